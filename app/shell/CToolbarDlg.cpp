/*
 * Ties the check boxes to the main window's bars through one table, kBoxes. OnInitDialog walks it
 * to set each box's state, and OnCommand searches it for the box that was clicked. A command of 0
 * marks the flat box, which stands for a setting of the frame instead of a bar.
 */
#include "CToolbarDlg.h"

#include "CMainFrame.h"
#include "TarvelinRes.h"
#include "ToolBarsRes.h"

const CToolbarDlg::Box CToolbarDlg::kBoxes[14] = {
    {IDC_TB_STANDARD, ID_VIEW_TB_STANDARD},     {IDC_TB_LOOP, ID_VIEW_TB_LOOP},
    {IDC_TB_MARKERS, ID_VIEW_TB_MARKERS},       {IDC_TB_METRONOME, ID_VIEW_TB_METRONOME},
    {IDC_TB_POSITION, ID_VIEW_TB_POSITION},     {IDC_TB_RECORD, ID_VIEW_TB_RECORD},
    {IDC_TB_SOLO, ID_VIEW_TB_SOLO},             {IDC_TB_SELECT, ID_VIEW_TB_SELECT},
    {IDC_TB_SYNC, ID_VIEW_TB_SYNC},             {IDC_TB_TEMPO, ID_VIEW_TB_TEMPO},
    {IDC_TB_TRANSPORT, ID_VIEW_TB_TRANSPORT},   {IDC_TB_LARGE_TRANSPORT, ID_VIEW_TB_LARGETRANSPORT},
    {IDC_TB_VIEWS, ID_VIEW_TB_VIEWS},           {IDC_TB_FLAT, 0},
};

CToolbarDlg::CToolbarDlg(CMainFrame* pFrame) : CGenDialog(IDD_TOOLBARS, pFrame), m_pFrame(pFrame) {}

// The flat box needs no bar, so it is never disabled.
BOOL CToolbarDlg::HasBar(const Box& box) const { return box.nCommand == 0 || m_pFrame->BarOfCommand(box.nCommand); }

BOOL CToolbarDlg::IsOn(const Box& box) const {
  if (box.nCommand == 0) return m_pFrame->m_bFlatToolbars;
  CControlBar* bar = m_pFrame->BarOfCommand(box.nCommand);
  // A bar that does not exist reads as off.
  return bar && bar->IsVisible();
}

BOOL CToolbarDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  for (const Box& b : kBoxes) {
    CheckDlgButton(b.nBox, IsOn(b) ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* w = GetDlgItem(b.nBox)) w->EnableWindow(HasBar(b));
  }
  return TRUE;
}

BOOL CToolbarDlg::OnCommand(WPARAM w, LPARAM l) {
  if (HIWORD(w) == BN_CLICKED) {
    for (const Box& b : kBoxes) {
      if (b.nBox != LOWORD(w)) continue;
      if (b.nCommand == 0) m_pFrame->OnToggleFlatToolbars();
      else m_pFrame->PostMessage(WM_COMMAND, b.nCommand, 0);
      return TRUE;
    }
  }
  // Clicks on controls outside the table, and notifications other than clicks, go to the base
  // class.
  return CGenDialog::OnCommand(w, l);
}
