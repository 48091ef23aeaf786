/*
 * Measures a text when it is first asked for and answers repeats from the map, keyed by the text
 * alone.
 */
#include "CTextWidthCache.h"

#include "CDC.h"

int CTextWidthCache::Width(CDC* pDC, const CString& s) {
  auto [it, fresh] = m_widths.try_emplace(std::string((LPCSTR)s), 0);
  if (fresh) it->second = pDC->GetTextExtent(s).cx;
  return it->second;
}
