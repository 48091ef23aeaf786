/*
 * Moves the page's settings between the controls and two stores: the driver's settings in m_cfg
 * and the engine's in theAudCfg. OnInitDialog fills the lists and shows the values; OnKillActive
 * reads them back, runs the duplex check and saves. A change of a timing master does not wait for
 * that: it goes into m_cfg at once through ReadMasters, which also reads the DMA profiles again.
 */
#include "CBasicDialog.h"

#include <cstdio>

#include "CAudConfig.h"
#include "CClassFactory.h"
#include "CDXConfig.h"
#include "CWaveDevices.h"
#include "SonadriveRes.h"
#include "WaveProfiler.h"
#include "afx/AfxCtrl.h"
#include "afx/CWnd.h"

namespace {

// The string resource must take the number first and the name second; the result is cut at 127
// characters.
std::string Format(UINT id, int number, const char* name) {
  char text[128];
  snprintf(text, sizeof text, DXLoadString(id).c_str(), number, name);
  return text;
}

}  // namespace

CBasicDialog::CBasicDialog(CDXConfig& cfg) : CDXConfigPage(cfg, IDD_DX_GENERAL, 0, 1) {}

BOOL CBasicDialog::OnInitDialog() {
  CDXConfig& c = m_cfg;
  // m_nFs holds rate and channels in one number: 0 to 4 are the five rates without mono, 5 to 9
  // the same rates in mono. So 7 checks the box here and selects rate item 2 below.
  SetCheck(IDC_DX_MONO, c.m_nFs >= 5);
  SetCheck(IDC_DX_DITHER, theAudCfg.m_nDither != 0);
  SetEditInt(IDC_DX_AUXBUSSES, c.m_nNumAuxBusses);
  FillComboBox(IDC_DX_BITS, DXLoadString(IDS_DX_BITS).c_str());
  // Two bits per step from 16 up: 24 bits select item 4.
  SetComboSel(IDC_DX_BITS, (c.m_nBitsPerSample - 16) / 2);
  FillComboBox(IDC_DX_FILEBITS, DXLoadString(IDS_DX_FILEBITS).c_str());
  SetComboSel(IDC_DX_FILEBITS, c.m_nFileBitDepth != 16 ? 1 : 0);
  SetRadioGroup(IDC_DX_VOLLINEAR, IDC_DX_VOLTAPER, theAudCfg.GetVolMethod() ? 1 : 0);
  // Square-root pan (2) has no button: neither is checked and it is kept.
  if (theAudCfg.m_nPanMethod == 0 || theAudCfg.m_nPanMethod == 1)
    SetRadioGroup(IDC_DX_PANBALANCE, IDC_DX_PANPOWER, theAudCfg.m_nPanMethod);
  for (int i = 0; i < 5; ++i) {
    char text[32];
    snprintf(text, sizeof text, DXLoadString(IDS_DX_RATE).c_str(), (long)CDXConfig::RateOf(i));
    AddComboItem(IDC_DX_RATE, text, i);
  }
  SetComboSel(IDC_DX_RATE, c.m_nFs % 5);
  AddComboItem(IDC_DX_MASTER, DXLoadString(IDS_DX_NONE), -1);
  for (int p = 0; p < CWaveDevices::GetOutPortCount(); ++p) {
    WAVEOUTCAPS caps;
    // Ports left out make the list shorter, but each item carries its port number as its value, so
    // the selection goes by value and not by place.
    if (CWaveDevices::GetOutPortCaps(p, &caps) != MMSYSERR_NOERROR || (caps.dwSupport & WAVECAPS_SYNC)) continue;
    AddComboItem(IDC_DX_MASTER, Format(IDS_DX_OUTPORT, p + 1, caps.szPname), p);
  }
  SelectComboValue(IDC_DX_MASTER, c.m_nDriverID);
  for (int p = 0; p < CWaveDevices::GetInPortCount(); ++p) {
    WAVEINCAPS caps;
    if (CWaveDevices::GetInPortCaps(p, &caps) != MMSYSERR_NOERROR) continue;
    AddComboItem(IDC_DX_RECMASTER, Format(IDS_DX_INPORT, p + 1, caps.szPname), p);
  }
  SelectComboValue(IDC_DX_RECMASTER, c.m_nWaveInID);
  EnableItem(IDC_DX_RECMASTER, c.m_nDriverID != -1);
  return TRUE;
}

void CBasicDialog::ReadMasters() {
  m_cfg.m_nDriverID = (int)GetComboValue(IDC_DX_MASTER, m_cfg.m_nDriverID);
  m_cfg.m_nWaveInID = (int)GetComboValue(IDC_DX_RECMASTER, m_cfg.m_nWaveInID);
  m_cfg.XferWaveProfile(FALSE, FALSE);
  m_cfg.XferWaveProfile(FALSE, TRUE);
  EnableItem(IDC_DX_RECMASTER, m_cfg.m_nDriverID != -1);
}

void CBasicDialog::OnCommand(int id, HWND, UINT code) {
  if ((id == IDC_DX_MASTER || id == IDC_DX_RECMASTER) && code == CBN_SELCHANGE) {
    ReadMasters();
  } else if (id == IDC_DX_PROFILER && code == BN_CLICKED) {
    CWnd* sheet = CWnd::FromHandle(GetSheet());
    if (sheet) sheet->EnableWindow(FALSE);
    RunWaveProfiler(FALSE, GetSheet());
    if (sheet) {
      sheet->EnableWindow(TRUE);
      if (CWnd* ok = sheet->GetDlgItem(IDOK)) ok->SetFocus();
    }
    m_cfg.XferWaveProfile(FALSE, FALSE);
    m_cfg.XferWaveProfile(FALSE, TRUE);
  }
}

BOOL CBasicDialog::OnKillActive() {
  CDXConfig& c = m_cfg;
  int aux = 0;
  // A bad count returns before any setting is changed here.
  if (!GetEditInt(IDC_DX_AUXBUSSES, &aux, 0, 17)) return FALSE;
  c.m_nNumAuxBusses = aux;
  int bits = GetComboSel(IDC_DX_BITS);
  if (bits >= 0) c.m_nBitsPerSample = 16 + 2 * bits;
  c.m_nFileBitDepth = GetComboSel(IDC_DX_FILEBITS) == 1 ? 24 : 16;
  int vol = GetRadioGroup(IDC_DX_VOLLINEAR, IDC_DX_VOLTAPER);
  if (vol >= 0) theAudCfg.m_nVolMethod = vol;
  int pan = GetRadioGroup(IDC_DX_PANBALANCE, IDC_DX_PANPOWER);
  if (pan >= 0) theAudCfg.m_nPanMethod = pan;
  theAudCfg.m_nDither = GetCheck(IDC_DX_DITHER) == BST_CHECKED ? 1 : 0;
  theAudCfg.UpdateData(TRUE);
  int rate = GetComboSel(IDC_DX_RATE);
  // Rate item 2 with the mono box checked is stored as 7.
  if (rate >= 0) c.m_nFs = rate + (GetCheck(IDC_DX_MONO) == BST_CHECKED ? 5 : 0);
  ReadMasters();
  // The duplex test always runs here: a pair that can not record and play
  // at once (or a failed check) turns half duplex on.
  if (!theWaveCore || !theWaveDevices.GetFormat() || FAILED(theWaveDevices.CheckDevices(TRUE)) ||
      theWaveDevices.m_bHalfDuplex)
    c.m_nHalfDuplex = 1;
  // Saved after the duplex test, so that a half duplex it turned on is stored too.
  c.Save();
  return TRUE;
}
