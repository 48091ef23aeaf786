/*
 * Translates between an event's kind and the index of the chosen radio button, with kKinds as the
 * table for both directions. SetKind runs before the dialog opens and GetKind after it closes.
 */
#include "CEventKindDlg.h"

#include "CEvent.h"
#include "EventListRes.h"

namespace {
// The radio buttons' kinds, in the order of their values.
const int kKinds[17] = {CEvent::Note,     CEvent::KeyAft, CEvent::Control, CEvent::Patch, CEvent::ChanAft,
                        CEvent::Wheel,    CEvent::RPN,    CEvent::NRPN,    CEvent::SysxBank, CEvent::SysxData,
                        CEvent::Text,     CEvent::Lyric,  CEvent::MCIcmd,  CEvent::Audio, CEvent::Exprsn,
                        CEvent::Hairpin,  CEvent::Chord};
}  // namespace

CEventKindDlg::CEventKindDlg(CWnd* pParent) : CGenDialog(IDD_EVENT_KIND, pParent), m_kind(0, 0, 16) {
  BindProperty(IDC_KIND_NOTE, &m_kind);
}

void CEventKindDlg::SetKind(int nKind) {
  // Zero is set first, so a kind that matches no entry leaves the Note button chosen.
  m_kind.m_int.m_nValue = 0;
  for (int i = 0; i < 17; i++)
    if (kKinds[i] == CEvent::TypeOfKind(nKind)) m_kind.m_int.m_nValue = i;
}

int CEventKindDlg::GetKind() const {
  const int v = m_kind.GetInt();
  return v >= 0 && v < 17 ? kKinds[v] : CEvent::Note;
}
