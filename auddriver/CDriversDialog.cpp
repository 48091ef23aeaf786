/*
 * Fills two list boxes with the system's wave devices and, when the page is left, reads the
 * selections back into the configuration and saves it. The device number stored with each item
 * links both directions, so a row's place in the list does not matter.
 */
#include "CDriversDialog.h"

#include <algorithm>
#include <cstdio>

#include "CClassFactory.h"
#include "CDXConfig.h"
#include "CWaveDevices.h"
#include "SonadriveRes.h"
#include "afx/AfxCtrl.h"

CDriversDialog::CDriversDialog(CDXConfig& cfg) : CDXConfigPage(cfg, IDD_DX_DRIVERS, 1, 2) {}

BOOL CDriversDialog::OnInitDialog() {
  // Item values are device numbers: a device whose capabilities can not be
  // read has no item, and the ones after it keep their own settings.
  auto add = [&](int list, UINT format, int device, const char* name, BOOL used) {
    char text[64];
    snprintf(text, sizeof text, DXLoadString(format).c_str(), device + 1, name);
    LRESULT i = SendItem(list, LB_ADDSTRING, 0, (LPARAM)text);
    // The list box errors are negative; without a row there is nothing to tag or select.
    if (i < 0) return;
    SendItem(list, LB_SETITEMDATA, (WPARAM)i, device);
    SendItem(list, LB_SETSEL, used, i);
  };
  // Devices from kDXMaxDevices up get no row, the same limit OnKillActive tests before it writes.
  int ins = std::min(CWaveDevices::GetInDeviceCount(), kDXMaxDevices);
  for (int d = 0; d < ins; ++d) {
    WAVEINCAPS caps;
    if (waveInGetDevCaps((UINT)d, &caps, sizeof caps) == MMSYSERR_NOERROR)
      add(IDC_DX_INDRIVERS, IDS_DX_INPORT, d, caps.szPname, m_cfg.m_bUseWaveIn[d]);
  }
  int outs = std::min(CWaveDevices::GetOutDeviceCount(), kDXMaxDevices);
  for (int d = 0; d < outs; ++d) {
    WAVEOUTCAPS caps;
    if (waveOutGetDevCaps((UINT)d, &caps, sizeof caps) == MMSYSERR_NOERROR)
      add(IDC_DX_OUTDRIVERS, IDS_DX_OUTPORT, d, caps.szPname, m_cfg.m_bUseWaveOut[d]);
  }
  return TRUE;
}

BOOL CDriversDialog::OnKillActive() {
  auto read = [&](int list, BOOL* used) {
    LRESULT n = SendItem(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      LRESULT d = SendItem(list, LB_GETITEMDATA, (WPARAM)i, 0);
      // LB_GETSEL gives -1 on error, which counts as not selected. The range test keeps an error
      // value in d from being used as an index.
      if (d >= 0 && d < kDXMaxDevices) used[d] = SendItem(list, LB_GETSEL, (WPARAM)i, 0) > 0;
    }
  };
  read(IDC_DX_INDRIVERS, m_cfg.m_bUseWaveIn);
  read(IDC_DX_OUTDRIVERS, m_cfg.m_bUseWaveOut);
  m_cfg.Save();
  return TRUE;
}
