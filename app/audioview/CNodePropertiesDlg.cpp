/*
 * Edits one envelope node through two bound properties, time and magnitude, and converts
 * magnitudes between the envelope's factor and hundredths of a display unit. A caller gets the
 * lowest value from LowerLimit, converts with ToDisplay, and after OnOK turns m_nMagnitude back
 * with FromDisplay. The same lowest value must be used both ways, since it stands for a volume of
 * zero.
 */
#include "CNodePropertiesDlg.h"

#include <climits>
#include <cmath>

#include "CAudioView.h"

int CNodePropertiesDlg::s_nTimeFormat = 2;

CNodePropertiesDlg::CNodePropertiesDlg(CSeq* pSong, int nTimeFormat, int nLowest, int nMagnitude, LONG nSample,
                                       DWORD dwParam, BOOL bTimeMayChange, CWnd* pParent)
    : CGenDialog(IDD, pParent),
      m_pTime(std::make_unique<CPropInt>((int)nSample, 0, INT_MAX)),
      m_pMagnitude(std::make_unique<CPropIntFix100>(nMagnitude, nLowest,
                                                    dwParam == CAudioView::kVolumeEnvelope ? 602 : 10000)),
      m_dwParam(dwParam),
      m_bTimeMayChange(bTimeMayChange),
      m_nSample(nSample),
      m_nMagnitude(nMagnitude) {
  (void)nTimeFormat;
  m_pSong = pSong;
  if (dwParam == CAudioView::kPanEnvelope) m_pMagnitude->m_nMin = -10000;
  if (!bTimeMayChange) m_pTime->SetRange(0, 0);
  BindProperty(IdTime, m_pTime.get());
  BindProperty(IdMagnitude, m_pMagnitude.get());
}

CNodePropertiesDlg::~CNodePropertiesDlg() = default;

void CNodePropertiesDlg::SetTimeRange(LONG nFirst, LONG nLast) {
  // A last sample before the first narrows the range to the first alone.
  if (m_bTimeMayChange) m_pTime->SetRange((int)nFirst, (int)std::max(nFirst, nLast));
}

int CNodePropertiesDlg::LowerLimit(DWORD dwParam, int nBitDepth) {
  // Each bit is worth 6 dB: 16 bits give -9600, or -96 dB.
  if (dwParam == CAudioView::kVolumeEnvelope) return nBitDepth * -600;
  if (dwParam == CAudioView::kPanEnvelope) return -10000;
  return 0;
}

// Volume 1.0 gives 0 and 0.5 gives -602; zero has no logarithm and takes nLowest. Pan 0.75 gives
// 5000.
int CNodePropertiesDlg::ToDisplay(DWORD dwParam, float fValue, int nLowest) {
  if (dwParam == CAudioView::kVolumeEnvelope)
    return fValue <= 0.0f ? nLowest : std::max((int)(20.0 * std::log10((double)fValue) * 100.0), nLowest);
  if (dwParam == CAudioView::kPanEnvelope) return (int)((fValue * 200.0 - 100.0) * 100.0);
  return 0;
}

// Volume at or below nLowest is exactly 0, not a tiny factor. Pan 5000 gives 150 * 0.005 = 0.75.
float CNodePropertiesDlg::FromDisplay(DWORD dwParam, int nDisplay, int nLowest) {
  if (dwParam == CAudioView::kVolumeEnvelope)
    return nDisplay > nLowest ? (float)std::pow(10.0, nDisplay * 0.01 * 0.05) : 0.0f;
  if (dwParam == CAudioView::kPanEnvelope) return (float)((nDisplay * 0.01 + 100.0) * 0.005);
  return 0.0f;
}

BOOL CNodePropertiesDlg::OnInitDialog() {
  if (CWnd* time = GetDlgItem(IdTime)) time->EnableWindow(m_bTimeMayChange);
  if (CWnd* units = GetDlgItem(IdUnits)) units->SetWindowText(m_dwParam == CAudioView::kVolumeEnvelope ? "dB" : "%");
  return CGenDialog::OnInitDialog();
}

void CNodePropertiesDlg::OnOK() {
  CGenDialog::OnOK();
  // OnCancel makes no such copy, so the constructor's values remain.
  m_nSample = m_pTime->m_nValue;
  m_nMagnitude = m_pMagnitude->m_nValue;
}

void CNodePropertiesDlg::OnCancel() { CGenDialog::OnCancel(); }

void CNodePropertiesDlg::OnDestroy() {
  s_nTimeFormat = m_nTimeFormat;
  CGenDialog::OnDestroy();
}
