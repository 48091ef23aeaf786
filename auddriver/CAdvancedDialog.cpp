/*
 * Shows the advanced audio settings as a dialog page and writes them back when the page is left.
 * The values live in two places, the shared m_cfg and the global theAudCfg. The DMA size and
 * offset belong to the chosen device, so LoadDma and StoreDma move them between the fields and
 * that device's profiles, and a change of device stores the old values before it loads the new
 * ones. Leaving the page checks the numeric fields before the other settings are taken over, and
 * saves last.
 */
#include "CAdvancedDialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AudError.h"
#include "CAudConfig.h"
#include "CClassFactory.h"
#include "CDXConfig.h"
#include "CWaveDevices.h"
#include "SonadriveRes.h"
#include "afx/AfxCtrl.h"
#include "afx/AfxFolderBrowser.h"

CAdvancedDialog::CAdvancedDialog(CDXConfig& cfg) : CDXConfigPage(cfg, IDD_DX_ADVANCED, 2, 3) {}

BOOL CAdvancedDialog::OnInitDialog() {
  CDXConfig& c = m_cfg;
  // A card seen twice (by name) is listed once.
  std::vector<std::string> names;
  // Ports whose capabilities can't be read, and synchronous drivers, are left out. Each row
  // carries its port number, because rows and ports can differ: if port 1 of 0, 1 and 2 is
  // skipped, rows 0 and 1 stand for ports 0 and 2.
  for (int p = 0; p < CWaveDevices::GetOutPortCount(); ++p) {
    WAVEOUTCAPS caps;
    if (CWaveDevices::GetOutPortCaps(p, &caps) != MMSYSERR_NOERROR || (caps.dwSupport & WAVECAPS_SYNC)) continue;
    if (std::find(names.begin(), names.end(), caps.szPname) != names.end()) continue;
    names.push_back(caps.szPname);
    AddComboItem(IDC_DX_DEVICE, caps.szPname, p);
  }
  SelectComboValue(IDC_DX_DEVICE, c.m_nDriverID);
  FillComboBox(IDC_DX_SIZEUNIT, DXLoadString(IDS_DX_SIZEUNITS).c_str());
  FillComboBox(IDC_DX_OFFSETUNIT, DXLoadString(IDS_DX_OFFSETUNITS).c_str());
  // This must follow the device selection and the filling of the unit lists, since it reads the
  // first and selects rows in the others.
  LoadDma();
  SetEditLong(IDC_DX_SCRUB, c.m_lScrubMS);
  SetRadioGroup(IDC_DX_CHASETRIGGER, IDC_DX_CHASELOCK, c.m_nSmpteMode ? 1 : 0);
  SetCheck(IDC_DX_ALTTIMING, c.m_nAltTiming != 0);
  SetCheck(IDC_DX_UNPACK, c.m_nUnpackWide != 0);
  SetCheck(IDC_DX_LEFTJUSTIFY, c.m_nLeftJustify != 0);
  SetEditInt(IDC_DX_PLAYBUFFERS, c.m_nWaveOutBuffers);
  SetEditInt(IDC_DX_RECBUFFERS, c.m_nWaveInBuffers);
  SetEditInt(IDC_DX_WAVEBUFSIZE, c.m_nWaveBufferSize);
  // m_bHalfDuplex is read only after CheckDevices has succeeded. If any test fails, the box is
  // cleared and disabled, which OnKillActive later stores as half duplex.
  bool together = theWaveCore && theWaveDevices.GetFormat() && SUCCEEDED(theWaveDevices.CheckDevices(TRUE)) &&
                  !theWaveDevices.m_bHalfDuplex;
  SetCheck(IDC_DX_SIMULTANEOUS, together && c.m_nHalfDuplex == 0);
  EnableItem(IDC_DX_SIMULTANEOUS, together);
  SetEditText(IDC_DX_DATADIR, theAudCfg.m_szDataDir);
  SetEditText(IDC_DX_PICTUREDIR, theAudCfg.m_szPictureDir);
  SetCheck(IDC_DX_READCACHE, theAudCfg.m_nReadCache != 0);
  SetCheck(IDC_DX_WRITECACHE, theAudCfg.m_nWriteCache != 0);
  SetCheck(IDC_DX_COPYIMPORT, theAudCfg.m_nCopyOnImport != 0);
  SetCheck(IDC_DX_CLIPMIX, theAudCfg.m_nClipMix != 0);
  SetEditInt(IDC_DX_DISKBUFSIZE, theAudCfg.m_nDiskBufSize);
  SetEditInt(IDC_DX_DISKBUFFERS, theAudCfg.m_nDiskBuffers);
  return TRUE;
}

// The group shown depends on m_nFs in the shared settings, so the fields are read afresh each time
// the page comes up.
BOOL CAdvancedDialog::OnSetActive() {
  LoadDma();
  return TRUE;
}

void CAdvancedDialog::LoadDma() {
  CDXConfig& c = m_cfg;
  // The chosen port and its paired input go into m_cfg at once, before the profiles are fetched.
  // Only the play profile is shown, as StoreDma gives the record profile the same values.
  LPARAM port = GetComboValue(IDC_DX_DEVICE, c.m_nDriverID);
  c.m_nDriverID = (int)port;
  c.m_nWaveInID = theWaveDevices.GetPairedInput((int)port);
  c.XferWaveProfile(FALSE, FALSE);
  c.XferWaveProfile(FALSE, TRUE);
  const DXDMAGROUP& g = c.m_playProfile.group[c.m_nFs];
  SetEditLong(IDC_DX_DMASIZE, g.lSize);
  SetComboSel(IDC_DX_SIZEUNIT, g.nSizeUnit);
  SetEditLong(IDC_DX_DMAOFFSET, g.lOffset);
  SetComboSel(IDC_DX_OFFSETUNIT, g.nOffsetUnit);
}

BOOL CAdvancedDialog::StoreDma() {
  CDXConfig& c = m_cfg;
  LONG size = 0, offset = 0;
  // The upper ends the settings file takes are refused here (high is exclusive).
  const LONG kTop = 2147483647, kBottom = -2147483647 - 1;
  // Both numbers are read into locals first, so a bad offset does not leave a new size in the
  // profile.
  if (!GetEditLong(IDC_DX_DMASIZE, &size, 1, kTop)) return FALSE;
  if (!GetEditLong(IDC_DX_DMAOFFSET, &offset, kBottom, kTop)) return FALSE;
  DXDMAGROUP& g = c.m_playProfile.group[c.m_nFs];
  g.lSize = size;
  g.lOffset = offset;
  int unit = GetComboSel(IDC_DX_SIZEUNIT);
  // A negative row means that nothing is selected, and the unit stored before is kept.
  if (unit >= 0) g.nSizeUnit = unit;
  unit = GetComboSel(IDC_DX_OFFSETUNIT);
  if (unit >= 0) g.nOffsetUnit = unit;
  DXDMAGROUP& r = c.m_recProfile.group[c.m_nFs];
  r.lSize = g.lSize;
  r.nSizeUnit = g.nSizeUnit;
  r.lOffset = g.lOffset;
  r.nOffsetUnit = g.nOffsetUnit;
  c.XferWaveProfile(TRUE, FALSE);
  c.XferWaveProfile(TRUE, TRUE);
  return TRUE;
}

void CAdvancedDialog::Browse(int field, UINT title, char* setting) {
  std::string path = setting;
  // The longest path taken has 259 characters, which with its terminating zero fills 260 bytes. A
  // cancelled or longer choice leaves the setting and the field alone.
  if (!AfxBrowseForFolder(GetSheet(), DXLoadString(title).c_str(), &path) || path.size() >= 260) return;
  strcpy(setting, path.c_str());
  SetEditText(field, setting);
}

void CAdvancedDialog::OnCommand(int id, HWND, UINT code) {
  if (id == IDC_DX_DEVICE && code == CBN_SELCHANGE) {
    // The fields belong to the device chosen before; a bad one keeps it.
    int chosen = GetComboSel(IDC_DX_DEVICE);
    SelectComboValue(IDC_DX_DEVICE, m_cfg.m_nDriverID);
    if (!StoreDma()) return;
    SetComboSel(IDC_DX_DEVICE, chosen);
    LoadDma();
  } else if (id == IDC_DX_BROWSEDATA && code == BN_CLICKED) {
    Browse(IDC_DX_DATADIR, IDS_DX_DATADIR, theAudCfg.m_szDataDir);
  } else if (id == IDC_DX_BROWSEPICTURE && code == BN_CLICKED) {
    Browse(IDC_DX_PICTUREDIR, IDS_DX_PICTUREDIR, theAudCfg.m_szPictureDir);
  }
}

BOOL CAdvancedDialog::OnKillActive() {
  CDXConfig& c = m_cfg;
  // Both ends included; the settings file itself takes one more at the top.
  LONG scrub = 0;
  int play = 0, rec = 0, size = 0, ioSize = 0, ioBuffers = 0;
  // StoreDma comes last because it writes to the profiles: a bad value in an earlier field stops
  // the chain before anything is stored. FALSE keeps the page active.
  if (!GetEditLong(IDC_DX_SCRUB, &scrub, 1, 251) || !GetEditInt(IDC_DX_PLAYBUFFERS, &play, 2, 128) ||
      !GetEditInt(IDC_DX_RECBUFFERS, &rec, 2, 128) || !GetEditInt(IDC_DX_WAVEBUFSIZE, &size, 1, 1024) ||
      !GetEditInt(IDC_DX_DISKBUFSIZE, &ioSize, 1, 2048) || !GetEditInt(IDC_DX_DISKBUFFERS, &ioBuffers, 1, 1024) ||
      !StoreDma())
    return FALSE;
  c.m_lScrubMS = scrub;
  c.m_nWaveOutBuffers = play;
  c.m_nWaveInBuffers = rec;
  c.m_nWaveBufferSize = size;
  HWND together = GetDlgItem(IDC_DX_SIMULTANEOUS);
  bool enabled = together && CWnd::FromHandle(together)->IsWindowEnabled();
  // The setting is the reverse of the box: enabled and checked gives 0, while cleared or disabled
  // gives 1.
  c.m_nHalfDuplex = enabled && GetCheck(IDC_DX_SIMULTANEOUS) == BST_CHECKED ? 0 : 1;
  c.m_nAltTiming = GetCheck(IDC_DX_ALTTIMING) == BST_CHECKED;
  int mode = GetRadioGroup(IDC_DX_CHASETRIGGER, IDC_DX_CHASELOCK);
  if (mode >= 0) c.m_nSmpteMode = mode;
  c.m_nUnpackWide = GetCheck(IDC_DX_UNPACK) == BST_CHECKED;
  c.m_nLeftJustify = GetCheck(IDC_DX_LEFTJUSTIFY) == BST_CHECKED;
  char dir[260];
  GetEditText(IDC_DX_DATADIR, dir, sizeof dir);
  strcpy(theAudCfg.m_szDataDir, dir);
  GetEditText(IDC_DX_PICTUREDIR, dir, sizeof dir);
  strcpy(theAudCfg.m_szPictureDir, dir);
  theAudCfg.m_nReadCache = GetCheck(IDC_DX_READCACHE) == BST_CHECKED;
  theAudCfg.m_nWriteCache = GetCheck(IDC_DX_WRITECACHE) == BST_CHECKED;
  theAudCfg.m_nCopyOnImport = GetCheck(IDC_DX_COPYIMPORT) == BST_CHECKED;
  theAudCfg.m_nClipMix = GetCheck(IDC_DX_CLIPMIX) == BST_CHECKED;
  theAudCfg.m_nDiskBufSize = ioSize;
  theAudCfg.m_nDiskBuffers = ioBuffers;
  // Engine error 259 is reported at the data folder field and keeps the page open, before Save is
  // reached. Other failures do not hold the page.
  if (!theAudCfg.UpdateData(TRUE)) {
    UINT code = 0;
    if (AudGetLastError(&code, nullptr) == AUDSTAT_ENGINE && code == 259) {
      OnBadData(IDC_DX_DATADIR);
      return FALSE;
    }
  }
  c.Save();
  return TRUE;
}
