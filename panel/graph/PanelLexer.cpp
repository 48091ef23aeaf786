/*
 * Turns expression text into tokens with one token of look-ahead. NextToken scans at the cursor
 * and keeps the token with its end, so repeated calls give the same token until Consume moves the
 * cursor there. The lexer points into the caller's text without copying it, so the text must
 * outlive the lexer. The two free functions judge a whole text, a lone name or a lone decimal
 * number, without building a lexer.
 */
#include "PanelLexer.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
// The C locale's classes, whatever locale the program runs in.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Letters count on from 10, so 'g' gives 16 and ends a hex number. 99 is above both letters and
// bases, so the closing NUL ends the digits too.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Digits of the base from p; the value saturates at INT_MAX however many
// digits follow, on every word size.
int ReadDigits(const char*& p, int base) {
  long long v = 0;
  for (int d; (d = DigitValue(*p)) < base; ++p) v = v * base + d > INT_MAX ? INT_MAX : v * base + d;
  return (int)v;
}
}  // namespace

namespace {
// The bytes a name goes on with: letters, digits and the underscore (a
// table, as every alias text read passes through here).
struct NameBytes {
  bool of[256] = {};
  constexpr NameBytes() {
    for (int c = 0; c < 256; ++c) of[c] = IsLetter((char)c) || IsDigit((char)c);
  }
};
constexpr NameBytes kNameBytes;
}  // namespace

size_t BareNameLength(const char* text) {
  if (!text || !IsLetter(*text)) return 0;
  const char* p = text + 1;
  while (kNameBytes.of[(unsigned char)*p]) ++p;
  // NUL is not a name byte, so the walk ends there at the latest; stopping on another byte means
  // the text is more than a name.
  return *p ? 0 : (size_t)(p - text);
}

bool ReadDecimalText(const char* text, int* value, size_t maxLength) {
  if (!text || !IsDigit(*text)) return false;
  // Saturating at INT_MAX as ReadDigits does, one decimal digit a step.
  const char* p = text;
  long long v = 0;
  for (; IsDigit(*p); ++p) v = std::min<long long>(v * 10 + (*p - '0'), INT_MAX);
  // Leading zeros count towards maxLength: "007" has length 3. *value is written only on success.
  if (*p || (size_t)(p - text) > maxLength) return false;
  *value = (int)v;
  return true;
}

PanelLexer::PanelLexer(const char* text) : m_pStart(text ? text : ""), m_pCursor(m_pStart) { SkipSpace(); }

void PanelLexer::SkipSpace() {
  while (IsSpace(*m_pCursor)) ++m_pCursor;
}

void PanelLexer::Rewind() {
  m_pCursor = m_pStart;
  m_pPeekEnd = nullptr;
  m_peeked.nCode = kTokNone;
  SkipSpace();
}

void PanelLexer::Consume() {
  // Without a peeked token only white space is skipped.
  if (m_pPeekEnd) m_pCursor = m_pPeekEnd;
  m_pPeekEnd = nullptr;
  m_peeked.nCode = kTokNone;
  SkipSpace();
}

BOOL PanelLexer::NextToken(PanelToken* out) {
  if (!m_pPeekEnd) {
    SkipSpace();
    const char* p = m_pCursor;
    PanelToken t;
    char c = *p;
    if (IsLetter(c)) {
      int n = 0;
      while ((IsLetter(*p) || IsDigit(*p)) && n < PanelToken::kMaxText) t.szText[n++] = *p++;
      t.szText[n] = '\0';
      t.nCode = kTokIdentifier;
    } else if (IsDigit(c) || c == '$' || c == '#') {
      // "0x1F", "$1F" and "#1F" all give 31, and "0b101" gives 5. A prefix with no digit after it
      // reads as 0.
      int base = 10;
      if (c == '$' || c == '#') {
        base = 16;
        ++p;
      } else if (c == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
      } else if (c == '0' && (p[1] == 'b' || p[1] == 'B')) {
        base = 2;
        p += 2;
      }
      t.nValue = ReadDigits(p, base);
      t.nCode = kTokNumber;
    } else if (c && strchr("%()*+-/:?^~", c)) {
      // c is tested before strchr, which would also find the string's terminating NUL.
      t.nCode = (unsigned char)c;
      ++p;
    } else if (c && strchr("!&<=>|", c)) {
      static const struct {
        char a, b;
        int code;
      } pairs[] = {{'=', '=', kTokEqual}, {'!', '=', kTokNotEqual}, {'&', '&', kTokAnd}, {'|', '|', kTokOr},
                   {'>', '>', kTokShiftRight}, {'>', '=', kTokGreaterEqual}, {'<', '<', kTokShiftLeft},
                   {'<', '=', kTokLessEqual}};
      // The single character stands unless a pair matches: ">=" starts as '>' and becomes
      // kTokGreaterEqual.
      t.nCode = (unsigned char)c;
      ++p;
      for (const auto& two : pairs)
        if (two.a == c && two.b == *p) {
          t.nCode = two.code;
          ++p;
          break;
        }
    }
    // Nothing is stored as peeked here, so the next call scans again from the same place.
    if (t.nCode == kTokNone) {
      if (out) *out = t;
      return FALSE;
    }
    m_peeked = t;
    m_pPeekEnd = p;
  }
  if (out) *out = m_peeked;
  return TRUE;
}
