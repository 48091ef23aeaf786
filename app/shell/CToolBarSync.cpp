/*
 * Shows the SMPTE format of the song's tempo map in a list and writes a choice back to it. The
 * list index is the format number in both directions, so the strings must keep the tempo map's
 * order. UpdateFields selects the format in force, and OnControl applies a new one.
 */
#include "CToolBarSync.h"

#include "CBaseApp.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTempoMap.h"
#include "ToolBarsRes.h"

BOOL CToolBarSync::CreateControls() {
  RemoveButtonOfCommand(ID_SYNC_TRANSMIT_MMC);
  if (!AddSeparator(4, CharWidths(7) + 8, {IDC_SMPTE_FORMAT_LIST})) return FALSE;
  CRect r = ControlRect(IDC_SMPTE_FORMAT_LIST);
  r.bottom = r.top + 6 * (g_nLineHeight > 0 ? g_nLineHeight : 13);
  if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_VSCROLL | CBS_DROPDOWNLIST, r, this, IDC_SMPTE_FORMAT_LIST))
    return FALSE;
  m_list.SendMessage(WM_SETFONT, (WPARAM)g_fontNormal.m_hObject, FALSE);
  // In the order of the tempo map's formats.
  for (LPCSTR s : {"24", "25", "30D", "30N"}) m_list.AddString(s);
  AddControl(IDC_SMPTE_FORMAT_LIST, &m_list, IDS_TIP_SMPTE_FORMAT);
  return TRUE;
}

void CToolBarSync::UpdateFields(CSeq* pSeq) {
  EnableControl(IDC_SMPTE_FORMAT_LIST, pSeq && !IsPlaying());
  if (!pSeq) return;
  const int format = pSeq->GetTempoMap()->GetSmpteFormat();
  if (m_list.GetCurSel() != format) m_list.SetCurSel(format);
}

void CToolBarSync::OnControl(UINT nId, WORD nCode) {
  if (nId != IDC_SMPTE_FORMAT_LIST) return;
  // Closing the list, with or without a new choice, gives the focus back to the main window.
  if (nCode == CBN_CLOSEUP) {
    FocusMainWindow();
    return;
  }
  if (nCode != CBN_SELCHANGE) return;
  CSeq* seq = TransportSeq();
  const int choice = m_list.GetCurSel();
  // Playback may have begun since the list was last enabled, so it is checked again before the
  // format changes.
  if (!seq || IsPlaying() || choice < 0 || choice == seq->GetTempoMap()->GetSmpteFormat()) return;
  // The song is marked as modified only when the tempo map reports that it took the format.
  if (seq->GetTempoMap()->SetSmpteFormat(choice))
    if (CTarvelinDoc* doc = CTarvelinDoc::FromSeq(seq)) doc->SetModifiedFlag(TRUE);
}
