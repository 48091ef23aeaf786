// The tokens of the panel expression language and the lexer that peeks and
// consumes them over one NUL-terminated text.
#pragma once

#include <cstddef>

#include "win32/Win32Types.h"

// Token codes: a one-character token is its character's code; the others
// follow. 0 is "no token" (the end of the text, or a character that begins
// none).
enum EPanelToken {
  kTokNone = 0,
  kTokEqual = 256,       // ==
  kTokLessEqual = 257,   // <=
  kTokGreaterEqual = 258,  // >=
  kTokNotEqual = 259,    // !=
  kTokAnd = 260,         // &&
  kTokOr = 261,          // ||
  kTokShiftLeft = 262,   // <<
  kTokShiftRight = 263,  // >>
  kTokNegate = 264,      // unary minus: compiled code only
  kTokIdentifier = 265,
  kTokNumber = 266,
};

struct PanelToken {
  // The longest identifier a token holds; a longer name goes on as the
  // next token.
  static constexpr int kMaxText = 47;
  int nCode = kTokNone;
  int nValue = 0;  // a number's value
  char szText[kMaxText + 1] = {};
};

// The length of a text that is one name alone (a letter or '_', then
// letters, digits and '_'), 0 for any other text: such a text compiles to
// its alias, without the grammar, while it fits one identifier token.
size_t BareNameLength(const char* text);

// TRUE for a text of decimal digits alone, no more than maxLength of them,
// with their value as the lexer reads a number (saturating at INT_MAX).
bool ReadDecimalText(const char* text, int* value, size_t maxLength = (size_t)-1);

class PanelLexer {
 public:
  explicit PanelLexer(const char* text);

  // Peeks the next token without moving past it; FALSE with code 0 at the
  // end of the text or on a character that begins no token (the cursor
  // then stands on it).
  BOOL NextToken(PanelToken* out);
  // Moves past the peeked token and the white space after it.
  void Consume();
  // Back to the start of the text.
  void Rewind();
  BOOL AtEnd() const { return *m_pCursor == '\0'; }
  // The cursor's offset from the start of the text.
  int GetPos() const { return (int)(m_pCursor - m_pStart); }
  // Where the peeked token ends, as an offset; -1 when none is peeked.
  int GetPeekedEnd() const { return m_pPeekEnd ? (int)(m_pPeekEnd - m_pStart) : -1; }

 private:
  void SkipSpace();

  const char* m_pStart;
  const char* m_pCursor;
  // The end of the peeked token; null when none is peeked.
  const char* m_pPeekEnd = nullptr;
  PanelToken m_peeked;
};
