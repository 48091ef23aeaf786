/*
 * Shows and changes which event kinds one event list displays. The boxes are filled from the
 * view's row list when the dialog opens; after that a click goes straight to the view, either for
 * one kind or, through SetGroup, for a whole group.
 */
#include "CEventListManagerDlg.h"

#include "CEvent.h"
#include "CEventView.h"
#include "EventListRes.h"

namespace {
struct Box {
  int nControl;
  int nKind;
  int nGroup;
};
// The order matters inside a group: SetGroup takes its direction from the group's first entry and
// rebuilds the list at its last.
const Box kBoxes[17] = {
    {IDC_EVM_NOTE, CEvent::Note, 0},           {IDC_EVM_KEYAFT, CEvent::KeyAft, 0},
    {IDC_EVM_CONTROL, CEvent::Control, 0},     {IDC_EVM_PATCH, CEvent::Patch, 0},
    {IDC_EVM_CHANAFT, CEvent::ChanAft, 0},     {IDC_EVM_WHEEL, CEvent::Wheel, 0},
    {IDC_EVM_RPN, CEvent::RPN, 0},             {IDC_EVM_NRPN, CEvent::NRPN, 0},
    {IDC_EVM_SYSXBANK, CEvent::SysxBank, 1},   {IDC_EVM_SYSXDATA, CEvent::SysxData, 1},
    {IDC_EVM_TEXT, CEvent::Text, 1},           {IDC_EVM_LYRIC, CEvent::Lyric, 1},
    {IDC_EVM_MCI, CEvent::MCIcmd, 1},          {IDC_EVM_AUDIO, CEvent::Audio, 1},
    {IDC_EVM_EXPRESSION, CEvent::Exprsn, 2},   {IDC_EVM_HAIRPIN, CEvent::Hairpin, 2},
    {IDC_EVM_CHORD, CEvent::Chord, 2},
};
const int kGroupButtons[3] = {IDC_EVM_MIDI, IDC_EVM_SPECIAL, IDC_EVM_NOTATION};
}  // namespace

CEventListManagerDlg::CEventListManagerDlg(CEventView* pView, CWnd* pParent)
    : CGenDialog(IDD_EVENT_MANAGER, pParent), m_pView(pView) {}

BOOL CEventListManagerDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  for (const Box& b : kBoxes)
    CheckDlgButton(b.nControl, m_pView && m_pView->m_rows.IsKindShown(b.nKind) ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CEventListManagerDlg::SetGroup(int nGroup) {
  const Box* first = nullptr;
  const Box* last = nullptr;
  for (const Box& b : kBoxes)
    if (b.nGroup == nGroup) {
      if (!first) first = &b;
      last = &b;
    }
  if (!first || !m_pView) return;
  // The first box decides for the group: with Note checked and Wheel unchecked, the MIDI button
  // hides both.
  const BOOL show = IsDlgButtonChecked(first->nControl) != BST_CHECKED;
  for (const Box& b : kBoxes)
    if (b.nGroup == nGroup) {
      // Only the last kind of the group asks for a rebuild, so eight MIDI kinds cost one rebuild
      // and not eight.
      m_pView->ShowKindRows(b.nKind, show, &b == last);
      CheckDlgButton(b.nControl, show ? BST_CHECKED : BST_UNCHECKED);
    }
}

BOOL CEventListManagerDlg::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w);
  if (HIWORD(w) == BN_CLICKED) {
    for (int g = 0; g < 3; g++)
      if (id == kGroupButtons[g]) {
        SetGroup(g);
        return TRUE;
      }
    for (const Box& b : kBoxes)
      if (id == b.nControl) {
        if (m_pView) m_pView->ToggleKindRows(b.nKind);
        // The box is set from the list's own state after the toggle, so the two agree; without a
        // view it stays unchecked.
        CheckDlgButton(b.nControl, m_pView && m_pView->m_rows.IsKindShown(b.nKind) ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
      }
  }
  return CGenDialog::OnCommand(w, l);
}
