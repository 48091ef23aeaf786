/*
 * Binds the controls straight to the values inside the command's property object, so p has to
 * outlive the dialog and nothing is copied back afterwards.
 */
#include "CInsertTimeDlg.h"

#include "CCmdInsertTimeProps.h"
#include "EditCmdsRes.h"

CInsertTimeDlg::CInsertTimeDlg(CCmdInsertTimeProps* p, CSeq* pSong, CWnd* pParent)
    : CGenDialog(IDD_INSERT_TIME, pParent) {
  BindProperty(IDC_INSTIME_AT, &p->m_at);
  BindProperty(IDC_INSTIME_AMOUNT, &p->m_amount);
  BindProperty(IDC_INSTIME_MEASURES, &p->m_units);
  BindProperty(IDC_INSTIME_EVENTS, &p->m_bEvents);
  BindProperty(IDC_INSTIME_MARKERS, &p->m_bMarkers);
  BindProperty(IDC_INSTIME_METERKEYS, &p->m_bMeterKeys);
  BindProperty(IDC_INSTIME_TEMPOS, &p->m_bTempos);
  m_pSong = pSong;
}
