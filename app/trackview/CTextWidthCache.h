// The widths of texts in a DC's current font, kept for one paint: the panes
// of the track view draw the same short texts many times a paint, and
// measuring a text costs as much as drawing it.
#pragma once

#include <string>
#include <unordered_map>

#include "CString.h"

class CDC;

class CTextWidthCache {
 public:
  // Forgets every width (at the start of a paint, or when the font changes).
  void Clear() { m_widths.clear(); }
  int Width(CDC* pDC, const CString& s);

 private:
  std::unordered_map<std::string, int> m_widths;
};
