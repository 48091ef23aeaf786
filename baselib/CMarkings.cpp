/*
 * Stores and looks up single markings by a checked index; a store moves the serial even when the
 * values are the same.
 */
#include "CMarkings.h"

void CMarkings::SetMarking(int i, LPCSTR pszLabel, float fValue, int nFlags) {
  if (i < 0 || i >= GetMarkingCount()) return;
  CMarking& m = m_markings[(size_t)i];
  m.strLabel = pszLabel ? pszLabel : "";
  m.fValue = fValue;
  m.nFlags = nFlags;
  ++m_nMarkingsSerial;
}

const CMarkings::CMarking* CMarkings::GetMarking(int i) const {
  // The pointer may dangle after SetMarkingCount resizes the vector.
  return i >= 0 && i < GetMarkingCount() ? &m_markings[(size_t)i] : nullptr;
}
