/*
 * Serves both Cut and Delete, which differ here in title and help id. Controls are bound to the
 * settings passed in, and UpdateEnabling decides what can be chosen, once at the start and again
 * after each click on the delete-hole box.
 */
#include "CEditCutDlg.h"

#include "CCmdCopy.h"
#include "CCmdCutOrDeleteProps.h"
#include "CTrkEvtSelection.h"
#include "CWnd.h"
#include "EditCmdsRes.h"
#include "SelectionAudio.h"

CEditCutDlg::CEditCutDlg(CCmdCutOrDeleteProps* p, CTrkEvtSelection* pSel, BOOL bCut, CWnd* pParent)
    : CGenDialog(IDD_EDIT_CUT, pParent), m_pSel(pSel), m_bCut(bCut) {
  BindProperty(IDC_EDIT_EVENTS, &p->m_bEvents);
  BindProperty(IDC_EDIT_TEMPOS, &p->m_bTempos);
  BindProperty(IDC_EDIT_METERKEYS, &p->m_bMeterKeys);
  BindProperty(IDC_EDIT_MARKERS, &p->m_bMarkers);
  BindProperty(IDC_EDIT_SPLITAUDIO, &p->m_bSplitAudio);
  BindProperty(IDC_EDIT_DELETEHOLE, &p->m_bDeleteHole);
  BindProperty(IDC_EDIT_ALIGN, &p->m_bAlignToMeasures);
  m_nIDHelp = bCut ? 178 : 538;
  if (pSel) m_pSong = pSel->GetSeq();
}

BOOL CEditCutDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  SetWindowText(m_bCut ? "Cut" : "Delete");
  // Comes after the base class has filled the check boxes, since the delete-hole box is read from
  // the window.
  UpdateEnabling();
  return TRUE;
}

void CEditCutDlg::UpdateEnabling() {
  const BOOL bHole = IsDlgButtonChecked(IDC_EDIT_DELETEHOLE) == BST_CHECKED;
  BOOL offered[4] = {};
  if (m_pSel) CCmdCopy::OfferedKinds(m_pSel, offered);
  const int ids[4] = {IDC_EDIT_EVENTS, IDC_EDIT_TEMPOS, IDC_EDIT_METERKEYS, IDC_EDIT_MARKERS};
  // With the hole deleted, every kind can be chosen even if the selection holds none of it.
  for (int i = 0; i < 4; i++) GetDlgItem(ids[i])->EnableWindow(bHole || offered[i]);
  GetDlgItem(IDC_EDIT_SPLITAUDIO)->EnableWindow(bHole || (offered[0] && m_pSel && SelectionHasAudioInRange(m_pSel)));
  GetDlgItem(IDC_EDIT_ALIGN)->EnableWindow(bHole);
}

BOOL CEditCutDlg::OnCommand(WPARAM w, LPARAM l) {
  // The base class handles the click first; its result is returned unchanged.
  const BOOL bDone = CGenDialog::OnCommand(w, l);
  if (LOWORD(w) == IDC_EDIT_DELETEHOLE && HIWORD(w) == BN_CLICKED) UpdateEnabling();
  return bDone;
}
