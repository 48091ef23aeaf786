/*
 * Shows the drag and drop options and restricts them to what the current drop allows. Bind ties
 * the controls to an options object, the program's own or one passed in; OnInitDialog disables
 * what the mode or selection rules out, and OnCommand keeps the align box in step with the chosen
 * behavior.
 */
#include "CDragDropPropPage.h"

#include <algorithm>

#include "AfxCtrl.h"
#include "AfxPlacement.h"
#include "CTrkEvtSelection.h"
#include "DragDropOptions.h"
#include "DragDropRes.h"
#include "EditCmdsRes.h"
#include "ISongDocument.h"
#include "SniffAudioEvents.h"

IMPLEMENT_DYNCREATE(CDragDropPropPage, CObject)

CDragDropPropPage::CDragDropPropPage() : CGenPropertyPage(IDD_DRAGDROP_OPTIONS) { Bind(&DragDropOptions()); }

CDragDropPropPage::CDragDropPropPage(CDragDropOptions* pOptions, ISongDocument* pDoc, int nMode, BOOL bTransposing)
    : CGenPropertyPage(IDD_DRAGDROP_OPTIONS), m_nMode(nMode), m_bTransposing(bTransposing), m_pDoc(pDoc) {
  Bind(pOptions);
}

// The page holds pointers into the options object, which must therefore outlive it.
void CDragDropPropPage::Bind(CDragDropOptions* o) {
  BindProperty(IDC_PASTE_BLEND, &o->m_DropBehavior);
  BindProperty(IDC_EDIT_SPLITAUDIO, &o->m_SplitAudio);
  BindProperty(IDC_EDIT_ALIGN, &o->m_MeasureAlign);
  BindProperty(IDC_DRAGDROP_ASK, &o->m_AskEveryTime);
  BindProperty(IDC_EDIT_LINKED, &o->m_LinkedClipsWhenPossible);
}

BOOL CDragDropPropPage::OnInitDialog() {
  const BOOL r = CGenPropertyPage::OnInitDialog();
  if (m_nMode == kDragDropAskMove || m_bTransposing) {
    // Cleared as well as disabled, so the box does not show a linked copy that cannot be made.
    CheckDlgButton(IDC_EDIT_LINKED, 0);
    if (CWnd* w = GetDlgItem(IDC_EDIT_LINKED)) w->EnableWindow(FALSE);
  }
  // Opened from the menu there is no drop to judge by, so splitting stays available. At a drop, a
  // missing document or selection counts as no audio.
  if (m_nMode != kDragDropFromMenu) {
    CTrkEvtSelection* sel = m_pDoc ? m_pDoc->GetSelection() : nullptr;
    if (!sel || !SniffAudioEvents(sel))
      if (CWnd* w = GetDlgItem(IDC_EDIT_SPLITAUDIO)) w->EnableWindow(FALSE);
  }
  // Runs after the base class has set the radio buttons, because it reads their state.
  EnableAlign();
  return r;
}

void CDragDropPropPage::EnableAlign() {
  const BOOL moves = IsDlgButtonChecked(IDC_PASTE_REPLACE) || IsDlgButtonChecked(IDC_PASTE_SLIDE);
  if (CWnd* w = GetDlgItem(IDC_EDIT_ALIGN)) w->EnableWindow(moves);
}

BOOL CDragDropPropPage::OnCommand(WPARAM w, LPARAM l) {
  const BOOL r = CGenPropertyPage::OnCommand(w, l);
  const int id = LOWORD(w);
  if (HIWORD(w) == BN_CLICKED && (id == IDC_PASTE_BLEND || id == IDC_PASTE_REPLACE || id == IDC_PASTE_SLIDE))
    EnableAlign();
  return r;
}

void CDragDropPropPage::PlaceNearPointer(CWnd* pSheet) {
  if (m_nMode == kDragDropFromMenu || !pSheet || !pSheet->m_hWnd) return;
  POINT at;
  GetCursorPos(&at);
  CRect r;
  pSheet->GetWindowRect(&r);
  // With the pointer at (500, 400) and a 300 by 200 sheet, the corner goes to (190, 190); a
  // pointer at x = 100 would give -210, held at 0.
  const int x = std::max<int>(0, at.x - 10 - r.Width()), y = std::max<int>(0, at.y - 10 - r.Height());
  pSheet->MoveWindow(x, y, r.Width(), r.Height());
  AfxKeepPlacement(pSheet->m_hWnd);
}
