/*
 * Binds the four slide settings to their controls and greys the kinds that the caller says cannot
 * move.
 */
#include "CEditSlideDlg.h"

#include "CCmdSlideProps.h"
#include "EditCmdRes.h"

CEditSlideDlg::CEditSlideDlg(CCmdSlideProps* pProps, BOOL bEnableEvents, BOOL bEnableMarkers, CWnd* pParent)
    : CGenDialog(IDD_EDIT_SLIDE, pParent), m_bEnableEvents(bEnableEvents), m_bEnableMarkers(bEnableMarkers) {
  BindProperty(IDC_SLIDE_EVENTS, &pProps->m_bEvents);
  BindProperty(IDC_SLIDE_MARKERS, &pProps->m_bMarkers);
  BindProperty(IDC_SLIDE_BY, &pProps->m_amount);
  BindProperty(IDC_SLIDE_MEASURES, &pProps->m_units);
}

BOOL CEditSlideDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  // Greying leaves the check mark and its setting as they are, so a remembered choice is not
  // cleared here.
  if (CWnd* w = GetDlgItem(IDC_SLIDE_EVENTS)) w->EnableWindow(m_bEnableEvents);
  if (CWnd* w = GetDlgItem(IDC_SLIDE_MARKERS)) w->EnableWindow(m_bEnableMarkers);
  return TRUE;
}
