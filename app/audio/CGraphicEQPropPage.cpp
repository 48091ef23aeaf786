/*
 * Shows one slider and one label for each band and keeps the gains in the CGraphEqProps passed in,
 * which must outlive the page. Loading goes through DoDataExchange, which clears disabled bands
 * before the sliders are set. After that OnVScroll stores each movement at once and updates that
 * band's label.
 */
#include "CGraphicEQPropPage.h"

#include <algorithm>

#include "AfxCtrl.h"
#include "AudioEqRes.h"
#include "CCmdAudGraphEq.h"

CGraphicEQPropPage::CGraphicEQPropPage(CGraphEqProps* pProps) : CGenPropertyPage(IDD_GRAPHIC_EQ), m_pProps(pProps) {
  // Slider and label ids must run without gaps in band order, because the band index is added to
  // the first id.
  for (int i = 0; i < CGraphEqProps::Count; i++) BindProperty(IDC_GEQ_SLIDER_FIRST + i, &m_pProps->m_aGain[i]);
}

CString CGraphicEQPropPage::FormatGain(int nGain) {
  CString s;
  // A negative number brings its own sign; zero counts as positive and shows "+0dB".
  s.Format(nGain < 0 ? "%ddB" : "+%ddB", nGain);
  return s;
}

BOOL CGraphicEQPropPage::OnInitDialog() {
  const BOOL r = CGenPropertyPage::OnInitDialog();
  for (int i = 0; i < CGraphEqProps::Count; i++) {
    auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_GEQ_SLIDER_FIRST + i));
    if (!slider) continue;
    slider->SendMessage(TBM_SETLINESIZE, 0, 1);
    // One position is one dB, so a page step moves the gain by 4 dB, the distance between two
    // ticks.
    slider->SendMessage(TBM_SETPAGESIZE, 0, 4);
    slider->SendMessage(TBM_SETTICFREQ, 4);
    const BOOL on = m_pProps->m_abEnabled[i];
    slider->EnableWindow(on);
    if (CWnd* label = GetDlgItem(IDC_GEQ_LABEL_FIRST + i)) label->EnableWindow(on);
  }
  RefreshLabels();
  return r;
}

void CGraphicEQPropPage::DoDataExchange(CDataExchange* dx) {
  if (!dx->m_bSaveAndValidate) {
    // A band the rate does not reach shows, and keeps, no gain.
    for (int i = 0; i < CGraphEqProps::Count; i++)
      if (!m_pProps->m_abEnabled[i]) m_pProps->m_aGain[i].m_nValue = 0;
  }
  CGenPropertyPage::DoDataExchange(dx);
  if (!dx->m_bSaveAndValidate) RefreshLabels();
}

void CGraphicEQPropPage::RefreshLabels() {
  for (int i = 0; i < CGraphEqProps::Count; i++)
    SetDlgItemText(IDC_GEQ_LABEL_FIRST + i, FormatGain(m_pProps->m_aGain[i].m_nValue).GetString());
}

void CGraphicEQPropPage::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  const int id = bar ? bar->GetDlgCtrlID() : 0;
  const int i = id - IDC_GEQ_SLIDER_FIRST;
  // A scroll without a bar gives id 0 and, like other controls, goes to the base class.
  if (i < 0 || i >= CGraphEqProps::Count) {
    CGenPropertyPage::OnVScroll(code, pos, bar);
    return;
  }
  // The top of the bar is the loudest: the gain is the negated position.
  const int at = code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? (int)pos : (int)bar->SendMessage(TBM_GETPOS);
  CPropInt& gain = m_pProps->m_aGain[i];
  // A position of -6 is stored as 6 and shown as "+6dB"; the property's own limits bound the
  // result.
  gain.m_nValue = std::clamp(-at, gain.m_nMin, gain.m_nMax);
  SetDlgItemText(IDC_GEQ_LABEL_FIRST + i, FormatGain(gain.m_nValue).GetString());
}
