/*
 * Binds the Copy settings to the dialog's controls, then enables only the kinds that
 * CCmdCopy::OfferedKinds reports for the selection.
 */
#include "CEditCopyDlg.h"

#include "CCmdCopy.h"
#include "CCmdCopyProps.h"
#include "CTrkEvtSelection.h"
#include "CWnd.h"
#include "EditCmdsRes.h"
#include "SelectionAudio.h"

CEditCopyDlg::CEditCopyDlg(CCmdCopyProps* p, CTrkEvtSelection* pSel, CWnd* pParent)
    : CGenDialog(IDD_EDIT_COPY, pParent), m_pSel(pSel) {
  BindProperty(IDC_EDIT_EVENTS, &p->m_bEvents);
  BindProperty(IDC_EDIT_TEMPOS, &p->m_bTempos);
  BindProperty(IDC_EDIT_METERKEYS, &p->m_bMeterKeys);
  BindProperty(IDC_EDIT_MARKERS, &p->m_bMarkers);
  BindProperty(IDC_EDIT_SPLITAUDIO, &p->m_bSplitAudio);
  BindProperty(IDC_EDIT_LINKED, &p->m_bLinkedClips);
  if (pSel) m_pSong = pSel->GetSeq();
}

BOOL CEditCopyDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  // Starts all FALSE, so without a selection the four kinds are disabled.
  BOOL offered[4] = {};
  if (m_pSel) CCmdCopy::OfferedKinds(m_pSel, offered);
  // Same order as the offered array; index 0 must stay the events, as the split test below relies
  // on it.
  const int ids[4] = {IDC_EDIT_EVENTS, IDC_EDIT_TEMPOS, IDC_EDIT_METERKEYS, IDC_EDIT_MARKERS};
  for (int i = 0; i < 4; i++) GetDlgItem(ids[i])->EnableWindow(offered[i]);
  GetDlgItem(IDC_EDIT_SPLITAUDIO)->EnableWindow(offered[0] && m_pSel && SelectionHasAudioInRange(m_pSel));
  // Linked copying does not depend on what is offered.
  GetDlgItem(IDC_EDIT_LINKED)->EnableWindow(TRUE);
  return TRUE;
}
