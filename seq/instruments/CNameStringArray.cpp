/*
 * Searches the list linearly for exact text; removal ignores an index outside the list.
 */
#include "CNameStringArray.h"

BOOL CNameStringArray::Contains(LPCSTR name) const {
  if (!name) return FALSE;
  for (const std::string& s : m_names)
    if (s == name) return TRUE;
  return FALSE;
}

void CNameStringArray::RemoveAt(int i) {
  if (i >= 0 && i < GetSize()) m_names.erase(m_names.begin() + i);
}
