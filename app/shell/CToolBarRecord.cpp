/*
 * Joins the punch range and the record mode in one bar. The range fields are left to
 * CRangeFieldBar, with the punch times supplied by GetRange and SetRange, and the mode list is
 * handled here. The song stores no mode number, only two flags, which RecordMode and ChooseMode
 * translate. Changes to either the range or the mode are announced to the views of all open songs.
 */
#include "CToolBarRecord.h"

#include "CBaseApp.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "DocHints.h"
#include "ToolBarsRes.h"

namespace {
// Hint 1 with -1 to the views of every open song.
void BroadcastMarkers() {
  CTarvelinDocTemplate* tmpl = GetDocTemplate();
  if (!tmpl) return;
  for (CDocument* d : tmpl->GetDocuments())
    if (auto* song = dynamic_cast<CTarvelinDoc*>(d)) song->NotifyViews(nullptr, HINT_MARKERS, -1);
}
}  // namespace

BOOL CToolBarRecord::CreateControls() {
  FieldLook look;
  look.text = 0x8080FF;
  if (!CreateRangeFields(0, IDS_TIP_PUNCH_IN, IDS_TIP_PUNCH_OUT, look)) return FALSE;
  // The buttons are about as wide as they are tall.
  if (!AddSeparator(4, 5 * m_sizeButton.cx, {IDC_RECORD_MODE_LIST})) return FALSE;
  CRect r = ControlRect(IDC_RECORD_MODE_LIST);
  r.bottom = r.top + 6 * (g_nLineHeight > 0 ? g_nLineHeight : 13);
  if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_VSCROLL | CBS_DROPDOWNLIST, r, this, IDC_RECORD_MODE_LIST))
    return FALSE;
  m_list.SendMessage(WM_SETFONT, (WPARAM)g_fontNormal.m_hObject, FALSE);
  // The strings follow the order of the mode enum, because the list index is used directly as the
  // mode.
  for (LPCSTR s : {"Sound On Sound", "Overwrite", "Auto Punch"}) m_list.AddString(s);
  AddControl(IDC_RECORD_MODE_LIST, &m_list, IDS_TIP_RECORD_MODE);
  return TRUE;
}

int CToolBarRecord::RecordMode(const CSeq* pSeq) {
  // Auto punch is tested first, since ChooseMode sets the overwrite flag for that mode too.
  if (pSeq->m_bRecAutoPunch) return AutoPunch;
  return pSeq->m_bRecOverwrite ? Overwrite : SoundOnSound;
}

void CToolBarRecord::ChooseMode(CSeq* pSeq, int nMode) {
  // Also turns away the -1 that GetCurSel gives when nothing is selected.
  if (!pSeq || nMode < SoundOnSound || nMode > AutoPunch) return;
  // Mode 0 clears both flags, mode 1 sets overwrite alone, and mode 2 sets both.
  const BOOL overwrite = nMode != SoundOnSound, autoPunch = nMode == AutoPunch;
  // Choosing the mode already in force neither marks the song as modified nor redraws any view.
  if (pSeq->m_bRecOverwrite == overwrite && pSeq->m_bRecAutoPunch == autoPunch) return;
  pSeq->m_bRecOverwrite = overwrite;
  pSeq->m_bRecAutoPunch = autoPunch;
  if (CTarvelinDoc* doc = CTarvelinDoc::FromSeq(pSeq)) doc->SetModifiedFlag(TRUE);
  BroadcastMarkers();
}

void CToolBarRecord::GetRange(CSeq* pSeq, LONG* pFrom, LONG* pThru) {
  *pFrom = pSeq->m_nPunchIn;
  *pThru = pSeq->m_nPunchOut;
}

void CToolBarRecord::SetRange(CSeq* pSeq, LONG nFrom, LONG nThru) {
  pSeq->m_nPunchIn = nFrom;
  pSeq->m_nPunchOut = nThru;
  BroadcastMarkers();
}

void CToolBarRecord::UpdateFields(CSeq* pSeq) {
  CRangeFieldBar::UpdateFields(pSeq);
  EnableControl(IDC_RECORD_MODE_LIST, pSeq && !IsPlaying());
  // Setting the selection from code sends no CBN_SELCHANGE, so this refresh does not come back as
  // a choice.
  if (pSeq && m_list.GetCurSel() != RecordMode(pSeq)) m_list.SetCurSel(RecordMode(pSeq));
}

void CToolBarRecord::OnControl(UINT nId, WORD nCode) {
  // Notifications from the punch fields belong to the base class and must be passed on, or those
  // fields could not be edited.
  if (nId != IDC_RECORD_MODE_LIST) {
    CRangeFieldBar::OnControl(nId, nCode);
    return;
  }
  if (nCode == CBN_SELCHANGE) ChooseMode(TransportSeq(), m_list.GetCurSel());
  else if (nCode == CBN_CLOSEUP) FocusMainWindow();
}
