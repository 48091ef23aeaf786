/*
 * Shows the song's count-in in a single field and stores an edited value in the song. UpdateFields
 * refreshes the field, and a click reaches EditCountIn through OnControl.
 */
#include "CToolBarMetronome.h"

#include "CBaseApp.h"
#include "CPropPlain.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "ToolBarsRes.h"

BOOL CToolBarMetronome::CreateControls() {
  if (!AddSeparator(0, CharWidths(4), {IDC_COUNT_IN})) return FALSE;
  FieldLook look;
  look.bPlainInHighContrast = FALSE;
  return AddField(IDC_COUNT_IN, TRUE, IDS_TIP_COUNT_IN, "0", look) != nullptr;
}

void CToolBarMetronome::UpdateFields(CSeq* pSeq) {
  // The count-in stays visible during playback but cannot be edited then; EditCountIn makes the
  // same check for itself.
  EnableControl(IDC_COUNT_IN, pSeq && !IsPlaying());
  if (!pSeq) return;
  const LONG n = pSeq->m_Metronome.nCountIn;
  CString text;
  text.Format("%ld", (long)n);
  ShowValue(IDC_COUNT_IN, n, text);
}

void CToolBarMetronome::EditCountIn() {
  CSeq* seq = TransportSeq();
  if (!seq || IsPlaying()) return;
  CPropInt prop(seq->m_Metronome.nCountIn, 0, 99);
  UINT key = 0;
  // A cancelled edit and an unchanged number both end here, so neither marks the song as modified.
  if (!EditField(IDC_COUNT_IN, prop, &key) || prop.m_nValue == seq->m_Metronome.nCountIn) return;
  seq->m_Metronome.nCountIn = prop.m_nValue;
  if (CTarvelinDoc* doc = CTarvelinDoc::FromSeq(seq)) doc->SetModifiedFlag(TRUE);
}

void CToolBarMetronome::OnControl(UINT nId, WORD nCode) {
  if (nId == IDC_COUNT_IN && nCode == 0) EditCountIn();
}
