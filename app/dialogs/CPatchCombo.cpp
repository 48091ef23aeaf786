#include "CPatchCombo.h"

#include "CInstrument.h"

void CPatchCombo::Fill(int nPort, int nChannel, int nBank) {
  SetRedraw(FALSE);
  ResetContent();
  // The bank's list, else the list for any bank, else the default names; a
  // patch without a name of its own shows the one it inherits or its number.
  const CInstrument* inst = SeqGetInstrument(nPort, nChannel);
  const CNameList* list = inst ? inst->GetPatchNames(nBank) : SeqGetDefaultPatchNames();
  for (int n = 0; n < 128; ++n) {
    CString line;
    if (list) line = list->GetName(n);
    else line.Format("%d", n);
    AddString(line);
  }
  SetPatch(m_nPatch);
  SetRedraw(TRUE);
}

void CPatchCombo::SetPatch(int nPatch) {
  m_nPatch = nPatch;
  if (m_hWnd) SetCurSel(nPatch);
}

int CPatchCombo::GetPatch() {
  if (m_hWnd) m_nPatch = GetCurSel();
  return m_nPatch;
}

void CPatchCombo::OnDestroy() {
  GetPatch();
  CComboBox::OnDestroy();
}
