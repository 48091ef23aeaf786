/*
 * Shows a song range in two time fields and stores edits through the derived bar's GetRange and
 * SetRange. OnControl leads to EditRange, which reads the range afresh, edits one end and writes
 * both.
 */
#include "CRangeFieldBar.h"

#include "CBaseApp.h"
#include "CPropTime.h"
#include "ToolBarsRes.h"

BOOL CRangeFieldBar::CreateRangeFields(int nIndex, UINT nTipFrom, UINT nTipThru, const FieldLook& look) {
  if (!AddSeparator(nIndex, CharWidths(22), {IDC_BAR_FROM, IDC_BAR_THRU})) return FALSE;
  return AddField(IDC_BAR_FROM, TRUE, nTipFrom, "1:1:000", look) && AddField(IDC_BAR_THRU, TRUE, nTipThru, "1:1:000", look);
}

void CRangeFieldBar::UpdateFields(CSeq* pSeq) {
  const BOOL on = CanEdit(pSeq);
  EnableControl(IDC_BAR_FROM, on);
  EnableControl(IDC_BAR_THRU, on);
  if (!pSeq) return;
  LONG from = 0, thru = 0;
  GetRange(pSeq, &from, &thru);
  ShowValue(IDC_BAR_FROM, from, TimeText(pSeq, from));
  ShowValue(IDC_BAR_THRU, thru, TimeText(pSeq, thru));
}

void CRangeFieldBar::EditRange(UINT nFieldId) {
  CSeq* seq = TransportSeq();
  if (!CanEdit(seq)) return;
  LONG from = 0, thru = 0;
  GetRange(seq, &from, &thru);
  CPropTime prop(nFieldId == IDC_BAR_FROM ? from : thru);
  UINT key = 0;
  if (!EditField(nFieldId, prop, &key)) return;
  const LONG v = prop.m_nValue;
  // The typed end wins and pulls the other along, keeping start <= end: with 100 to 200, a start
  // of 300 stores 300 to 300.
  if (nFieldId == IDC_BAR_FROM) SetRange(seq, v, thru > v ? thru : v);
  else SetRange(seq, from < v ? from : v, v);
  // Key 9 is Tab. The refresh shows an end that was just moved before its field opens.
  if (nFieldId == IDC_BAR_FROM && key == 9) {
    UpdateFields(seq);
    EditRange(IDC_BAR_THRU);
  }
}

void CRangeFieldBar::OnControl(UINT nId, WORD nCode) {
  if (nCode == 0 && (nId == IDC_BAR_FROM || nId == IDC_BAR_THRU)) EditRange(nId);
}
