// Word wrapping of printed text: the lines of a paragraph that fit a width,
// words added while the line fits, leading blanks skipped and trailing ones
// trimmed. A word wider than the line is broken by characters (at least
// one a line), so the layout always ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Width of the first n bytes of a text in the printer's units.
using PrintMeasureFn = std::function<int(const char* text, int n)>;
// bDbcs: lead bytes of code page 932 keep their trail byte.
std::vector<std::string> WrapPrintParagraph(const std::string& paragraph, int nWidth, const PrintMeasureFn& measure,
                                            bool bDbcs = false);
// A text's paragraphs: split at CR LF (or LF), CR dropped.
std::vector<std::string> SplitPrintParagraphs(const std::string& text);
// The Japanese line breaker (text in code page 932): a line breaks at a
// blank among its last 18 characters, else it backs off character by
// character to a place where the next character may begin a line and the
// previous one may end it (closing brackets, punctuation, iteration and
// prolonged-sound marks and small kana never begin one; opening brackets
// and currency signs never end one). Always at least one character a line.
std::vector<std::string> WrapJapaneseParagraph(const std::string& paragraph, int nWidth, const PrintMeasureFn& measure);
