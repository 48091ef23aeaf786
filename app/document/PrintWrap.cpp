/*
 * Breaks text into lines by byte position, asking the caller's measure function how wide each
 * candidate line is. SplitPrintParagraphs yields pieces that suit either wrapper: one breaks
 * between words, the other between characters under the rules of two code tables. Both take at
 * least one character a pass, so they end even when nothing fits the width.
 */
#include "PrintWrap.h"

#include "CodePage.h"

namespace {
// Length of the character at p (two bytes for a lead byte with its trail).
size_t CharLen(const std::string& s, size_t p, bool bDbcs) {
  // A lead byte at the very end of the text counts as one byte, so a position plus this length
  // never passes the end.
  return bDbcs && p + 1 < s.size() && IsDBCSLeadByteEx(CP_932, (BYTE)s[p]) ? 2 : 1;
}
}  // namespace

std::vector<std::string> SplitPrintParagraphs(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // Text after the last line feed still counts, but a closing line feed adds no empty paragraph:
  // "a\n\nb\n" gives "a", "" and "b".
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::vector<std::string> WrapPrintParagraph(const std::string& paragraph, int nWidth, const PrintMeasureFn& measure,
                                            bool bDbcs) {
  // Stays empty for a paragraph that is empty or all blanks.
  std::vector<std::string> lines;
  size_t p = 0;
  const size_t n = paragraph.size();
  while (p < n) {
    while (p < n && paragraph[p] == ' ') ++p;
    if (p >= n) break;
    // Whole words while they fit.
    size_t end = p, fit = p;
    // Each try measures the whole line from p, so the blanks between words count too. At one unit
    // a byte and width 5, "ab cd efg" gives "ab cd" and then "efg".
    while (end < n) {
      size_t wordEnd = end;
      while (wordEnd < n && paragraph[wordEnd] == ' ') ++wordEnd;
      while (wordEnd < n && paragraph[wordEnd] != ' ') wordEnd += CharLen(paragraph, wordEnd, bDbcs);
      if (measure(paragraph.data() + p, (int)(wordEnd - p)) > nWidth) break;
      fit = end = wordEnd;
    }
    if (fit == p) {
      // Not one word fits: as many characters as do, at least one.
      size_t c = p + CharLen(paragraph, p, bDbcs);
      while (c < n && paragraph[c] != ' ') {
        const size_t next = c + CharLen(paragraph, c, bDbcs);
        if (measure(paragraph.data() + p, (int)(next - p)) > nWidth) break;
        c = next;
      }
      fit = c;
    }
    std::string line = paragraph.substr(p, fit - p);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    p = fit;
  }
  return lines;
}

namespace {
// The character at p as a code: a byte, or lead << 8 | trail.
unsigned CodeAt(const std::string& s, size_t p) {
  // The BYTE casts stop bytes from 0x80 up being sign-extended where char is signed, which would
  // keep them from matching the tables. Bytes 0x81 0x41 give 0x8141.
  if (CharLen(s, p, true) == 2) return ((unsigned)(BYTE)s[p] << 8) | (BYTE)s[p + 1];
  return (BYTE)s[p];
}

bool MayNotBegin(unsigned c) {
  static const unsigned kCodes[] = {
      ')', ']', '}', ',', '.', '!', '?', ':', ';', 0xA1, 0xA3, 0xA4, 0xA5, 0xDE, 0xDF,
      0x8141, 0x8142, 0x8143, 0x8144, 0x8145, 0x8146, 0x8147, 0x8148, 0x8149, 0x814A, 0x814B, 0x8152, 0x8153,
      0x8154, 0x8155, 0x8158, 0x815B, 0x816A, 0x816C, 0x816E, 0x8170, 0x8172, 0x8174, 0x8176, 0x8178, 0x817A,
      0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC, 0x8340, 0x8342, 0x8344,
      0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396};
  for (unsigned k : kCodes)
    if (k == c) return true;
  return false;
}

bool MayNotEnd(unsigned c) {
  static const unsigned kCodes[] = {'(', '[', '{', '$', '\\', 0xA2, 0x8169, 0x816B, 0x816D, 0x816F, 0x8171,
                                    0x8173, 0x8175, 0x8177, 0x8179, 0x818F, 0x8190, 0x8192};
  for (unsigned k : kCodes)
    if (k == c) return true;
  return false;
}
}  // namespace

std::vector<std::string> WrapJapaneseParagraph(const std::string& paragraph, int nWidth, const PrintMeasureFn& measure) {
  std::vector<std::string> lines;
  const size_t n = paragraph.size();
  size_t p = 0;
  while (p < n) {
    while (p < n && paragraph[p] == ' ') ++p;
    if (p >= n) break;
    // The character starts of what fits, the first always.
    std::vector<size_t> starts{p};
    size_t end = p + CharLen(paragraph, p, true);
    while (end < n) {
      const size_t next = end + CharLen(paragraph, end, true);
      if (measure(paragraph.data() + p, (int)(next - p)) > nWidth) break;
      starts.push_back(end);
      end = next;
    }
    // Stands when the rest of the paragraph fits, and also when no permitted break is found below.
    size_t cut = end;
    if (end < n) {
      bool found = false;
      // A blank among the last 18 characters.
      for (size_t k = starts.size(); k-- > 1 && starts.size() - k <= 18;)
        if (paragraph[starts[k]] == ' ') {
          cut = starts[k];
          found = true;
          break;
        }
      // Else the last place the rule allows.
      for (size_t k = starts.size(); !found && k-- > 1;) {
        // The break tried lies after character k. At one unit a byte and width 4, "abcd)ef" cannot
        // break before the bracket, so it backs off one character and gives "abc" and "d)ef".
        const size_t at = k + 1 < starts.size() ? starts[k + 1] : end;
        if (!MayNotBegin(CodeAt(paragraph, at)) && !MayNotEnd(CodeAt(paragraph, starts[k]))) {
          cut = at;
          found = true;
        }
      }
    }
    std::string line = paragraph.substr(p, cut - p);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    p = cut;
  }
  return lines;
}
