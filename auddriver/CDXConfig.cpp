/*
 * Loads, saves and edits the driver's settings. UpdateData runs one list of transfers in both
 * directions: XferInt either reads a bounded number or hands its text to WriteValue, which gathers
 * values by section until FlushBatch merges them into the file. The DMA profiles of the current
 * play and record ports travel along, with a seed file and then built-in figures behind them.
 * UserConfigure runs a three-page sheet over the live object, then reconfigures the devices or
 * puts its snapshots back. The constructor only sets starting values; UpdateData(FALSE) fills in
 * what the file holds.
 */
#include "CDXConfig.h"

#include <dirent.h>
#include <strings.h>

#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "AudError.h"
#include "CAdvancedDialog.h"
#include "CAudConfig.h"
#include "CAudTransport.h"
#include "CBasicDialog.h"
#include "CClassFactory.h"
#include "CDriversDialog.h"
#include "SonadriveRes.h"
#include "afx/AfxGdi.h"
#include "afx/AfxMsgBox.h"
#include "afx/AfxPropSheet.h"
#include "afx/CWnd.h"
#include "win32/Win32Module.h"
#include "CWaveDevices.h"
#include "IDXWaveCore.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Settings.h"

CDXConfig* theDXConfig = nullptr;

namespace {

const char kWave[] = "Wave";
const char kDebug[] = "Debug";
const char kDriverMap[] = "DriverMap";
const int kRates[5] = {11025, 22050, 44100, 48000, 96000};

// The entry of dir whose name equals name without regard to case, else name.
std::string FindNoCase(const std::string& dir, const char* name) {
  // A name without a match comes back unchanged, so the caller still gets a usable path for a file
  // not yet created.
  std::string found = name;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (strcasecmp(e->d_name, name) == 0) {
        found = e->d_name;
        break;
      }
    closedir(d);
  }
  return found;
}

// Numbers separated by blanks, tabs or commas; at most max of them.
int ParseNumbers(const char* text, long long* out, int max) {
  int n = 0;
  const char* p = text;
  while (n < max) {
    while (*p == ' ' || *p == '\t' || *p == ',') ++p;
    if (!*p) break;
    char* end = nullptr;
    long long v = strtoll(p, &end, 10);
    // With no number at p, strtoll leaves end there. Stopping keeps what was read so far: "8192 2
    // x 3" yields two numbers, where going on would store zeros up to max.
    if (end == p) break;
    out[n++] = v;
    p = end;
  }
  return n;
}

}  // namespace

// Indexes 0 to 4 and 5 to 9 share the five rates: 7 gives 44100, as 2 does. Adding 5 keeps a
// negative index inside the table: -1 becomes 4, so 96000.
int CDXConfig::RateOf(int fs) { return kRates[((fs % 5) + 5) % 5]; }

std::string CDXConfig::WaveProfPath() {
  std::string dir = FmGetDataDir();
  // The empty string tells XferWaveProfile that there is no seed file to look in.
  if (dir.empty()) return "";
  return dir + "/" + FindNoCase(dir, "WAVEPROF.INI");
}

std::string CDXConfig::SettingsFile(const char* name) {
  std::string dir = FmGetSettingsDir();
  return dir + "/" + FindNoCase(dir, name);
}

CDXConfig::CDXConfig(IUnknown* owner)
    : CIniFile(FindNoCase(FmGetSettingsDir(), "Sonadrive.INI")), m_pOwner(owner) {
  // DXSETTINGS gives these two arrays no initializers, and XferDriverMap reads only the devices
  // present, so the other elements get their value here.
  for (int i = 0; i < kDXMaxDevices; ++i) m_bUseWaveIn[i] = m_bUseWaveOut[i] = TRUE;
  DefaultProfile(&m_playProfile);
  DefaultProfile(&m_recProfile);
  theDXConfig = this;
}

CDXConfig::~CDXConfig() {
  // Only the object that is still registered clears the pointer; a newer configuration stays in
  // place.
  if (theDXConfig == this) theDXConfig = nullptr;
}

void CDXConfig::DefaultProfile(DXPROFILE* p) {
  // 8192 bytes, an offset of -1 buffers, not duplex: the same figures XferWaveProfile falls back
  // on, so change both together.
  for (auto& g : p->group) g = DXDMAGROUP{8192, 2, -1, 3, 0};
}

// When writing, def, the bounds and bad play no part. When reading, a missing or empty key gives
// def, while text that is no number or lies outside lo..hi gives bad, which can differ from def.
void CDXConfig::XferInt(BOOL write, LPCSTR section, LPCSTR key, int* value, int def, long long lo, long long hi,
                        int bad) {
  if (write) {
    char text[32];
    snprintf(text, sizeof text, "%d", *value);
    WriteValue(section, key, text);
    return;
  }
  char text[64];
  GetPrivateProfileString(section, key, "", text, sizeof text, GetPath());
  if (!text[0]) {
    *value = def;
    return;
  }
  char* end = nullptr;
  errno = 0;
  // Parsing in 64 bits lets a number too large for int be seen and refused before the cast. Text
  // after the digits is ignored.
  long long v = strtoll(text, &end, 10);
  *value = (end == text || errno == ERANGE || v < lo || v > hi) ? bad : (int)v;
}

void CDXConfig::WriteValue(LPCSTR section, LPCSTR key, const char* value) {
  // Outside UpdateData a value goes to the file at once; inside, it waits in m_batch, grouped by
  // section without regard to case.
  if (!m_bBatching) {
    WritePrivateProfileString(section, key, value, GetPath());
    return;
  }
  for (auto& [name, keys] : m_batch)
    if (strcasecmp(name.c_str(), section) == 0) {
      keys.emplace_back(key, value);
      return;
    }
  m_batch.push_back({section, {{key, value}}});
}

void CDXConfig::FlushBatch() {
  // Batching ends before the writes, so a later WriteValue goes directly to the file again.
  m_bBatching = false;
  for (auto& [name, keys] : m_batch) {
    // The section as it stands, with the batch's values in place and its new
    // keys after the others; entries that are not ours are kept.
    std::vector<char> buf(65536);
    DWORD n = GetPrivateProfileSection(name.c_str(), buf.data(), (DWORD)buf.size(), GetPath());
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t i = 0; i < n && buf[i];) {
      std::string e(buf.data() + i);
      i += e.size() + 1;
      size_t eq = e.find('=');
      if (eq == std::string::npos) continue;
      entries.emplace_back(e.substr(0, eq), e.substr(eq + 1));
    }
    // Values are applied in the order they were queued, so a key queued twice ends with its later
    // value.
    for (auto& [k, v] : keys) {
      bool found = false;
      for (auto& e : entries)
        if (strcasecmp(e.first.c_str(), k.c_str()) == 0) {
          e.second = v;
          found = true;
          break;
        }
      if (!found) entries.emplace_back(k, v);
    }
    std::string data;
    for (auto& [k, v] : entries) {
      // The section call takes key=value strings that each end in a null, with one more null
      // closing the list; data therefore holds embedded nulls.
      data += k + "=" + v;
      data += '\0';
    }
    data += '\0';
    WritePrivateProfileSection(name.c_str(), data.data(), GetPath());
  }
  m_batch.clear();
}

BOOL CDXConfig::UpdateData(BOOL write) {
  // Reading batches too: XferWaveProfile may queue default figures for a device the file does not
  // know, so even UpdateData(FALSE) can write the file.
  m_bBatching = true;
  m_batch.clear();
  XferDriverMap(write);
  const long long kAny = 0x7FFFFFFFll;
  // With no port of a kind the master reads as none; the file keeps the
  // choice made with the devices present, for when they are back.
  const int outs = CWaveDevices::GetOutPortCount(), ins = CWaveDevices::GetInPortCount();
  int driver = write && outs == 0 && m_nDriverID == -1 ? m_nStoredDriverID : m_nDriverID;
  XferInt(write, kWave, "DriverID", &driver, 0, -kAny - 1, kAny, 0);
  int waveIn = write && ins == 0 && m_nWaveInID == -1 ? m_nStoredWaveInID : m_nWaveInID;
  // The input master falls back on the output master's number: with DriverID=1 and no WaveInID,
  // waveIn reads 1.
  XferInt(write, kWave, "WaveInID", &waveIn, driver, -kAny - 1, kAny, driver);
  if (!write) {
    m_nStoredDriverID = driver;
    m_nStoredWaveInID = waveIn;
    // The number is clamped to the ports present: a stored 3 with two ports becomes 1, and with no
    // ports -1. The stored members keep the 3.
    m_nDriverID = std::max(-1, std::min(driver, outs - 1));
    m_nWaveInID = std::max(-1, std::min(waveIn, ins - 1));
  }
  if (m_nDriverID != -1) {
    XferWaveProfile(write, FALSE);
    XferWaveProfile(write, TRUE);
  }
  if (!write) {
    // Unset, the timing follows the device when it counts its frames exactly.
    char text[64];
    GetPrivateProfileString(kWave, "AltTiming", "", text, sizeof text, GetPath());
    int def = 0;
    if (!text[0] && m_nDriverID >= 0) {
      WAVEOUTCAPS caps;
      if (CWaveDevices::GetOutPortCaps(m_nDriverID, &caps) == MMSYSERR_NOERROR)
        def = (caps.dwSupport & WAVECAPS_SAMPLEACCURATE) ? 1 : 0;
    }
    // Here def also serves as the value for bad text, so AltTiming=7 acts like a missing key.
    XferInt(write, kWave, "AltTiming", &m_nAltTiming, def, 0, 1, def);
  } else {
    XferInt(write, kWave, "AltTiming", &m_nAltTiming, 0, 0, 1, 0);
  }
  // XferInt works on an int, while the member is a LONG, so the value passes through a local both
  // ways.
  int scrub = (int)m_lScrubMS;
  XferInt(write, kWave, "ScrubMS", &scrub, 100, 1, 250, 100);
  m_lScrubMS = scrub;
  XferInt(write, kWave, "HalfDuplex", &m_nHalfDuplex, 1, 0, 1, 1);
  if (!write) {
    char fs[16];
    GetPrivateProfileString(kWave, "Fs", "", fs, sizeof fs, GetPath());
    // This must be noticed before XferInt turns the missing key into index 2, after which the two
    // cases look alike.
    if (!fs[0]) m_bFormatUnset = TRUE;
  }
  XferInt(write, kWave, "Fs", &m_nFs, 2, 0, 9, 2);
  XferInt(write, kWave, "KeptServerRate", &m_nKeptServerRate, 0, 0, 1000000, 0);
  XferInt(write, kWave, "KeptServerFs", &m_nKeptServerFs, -1, -1, 9, -1);
  XferInt(write, kWave, "SyncMaxErr", &m_nSyncMaxErr, 10, 1, 1000000, 10);
  XferInt(write, kWave, "SyncDivisor", &m_nSyncDivisor, 8, 1, 1000000, 8);
  XferInt(write, kWave, "Profiled", &m_nProfiled, 0, 0, 1, 0);
  XferInt(write, kWave, "FirstWaveOpen", &m_nFirstWaveOpen, 0, -kAny - 1, kAny, 0);
  XferInt(write, kWave, "SmpteMode", &m_nSmpteMode, 1, -kAny - 1, kAny, 1);
  // The two fallbacks differ here: a missing WaveInBuffers gives 6, but an out-of-range one such
  // as 200 gives 4.
  XferInt(write, kWave, "WaveInBuffers", &m_nWaveInBuffers, 6, 2, 127, 4);
  XferInt(write, kWave, "WaveOutBuffers", &m_nWaveOutBuffers, 2, 2, 127, 4);
  XferInt(write, kWave, "WaveBufferSize", &m_nWaveBufferSize, 48, -kAny - 1, kAny, 48);
  XferInt(write, kWave, "LinkSendPan", &m_nLinkSendPan, 1, 0, 1, 1);
  XferInt(write, kWave, "NumAuxBusses", &m_nNumAuxBusses, 2, 0, 16, 2);
  XferInt(write, kWave, "BitsPerSample", &m_nBitsPerSample, 16, 16, 24, 16);
  XferInt(write, kWave, "FileBitDepth", &m_nFileBitDepth, 16, 16, 24, 16);
  XferInt(write, kWave, "ExtraStreamBufs", &m_nExtraStreamBufs, 4, 0, 32, 4);
  XferInt(write, kWave, "UnpackWide", &m_nUnpackWide, 0, 0, 1, 0);
  XferInt(write, kWave, "LeftJustify", &m_nLeftJustify, 0, 0, 1, 0);
  XferInt(write, kWave, "CalcOffsets", &m_nCalcOffsets, 1, 0, 1, 1);
  XferInt(write, kWave, "OldPreSync", &m_nOldPreSync, 1, 0, 1000, 1);
  if (!write) {
    // These two keys are read over the full int range and then clamped to the nearest limit:
    // WaveBufferSize=5000 becomes 1024, where a bound in XferInt would have given 48.
    if (m_nSmpteMode > 1) m_nSmpteMode = 1;
    if (m_nSmpteMode < 0) m_nSmpteMode = 0;
    if (m_nWaveBufferSize < 1) m_nWaveBufferSize = 1;
    if (m_nWaveBufferSize > 1024) m_nWaveBufferSize = 1024;
    // Even depths from 16 to 24 pass, so 20 stays and 17 becomes 16; the file depth accepts 16 or
    // 24 alone.
    if (m_nBitsPerSample % 2) m_nBitsPerSample = 16;
    if (m_nFileBitDepth != 16 && m_nFileBitDepth != 24) m_nFileBitDepth = 16;
  }
  XferInt(write, kDebug, "TraceISR", &m_nTraceISR, 0, -kAny - 1, kAny, 0);
  XferInt(write, kDebug, "Core", &m_nCore, 0, -kAny - 1, kAny, 0);
  XferInt(write, kDebug, "RecBufFill", &m_nRecBufFill, 0, -kAny - 1, kAny, 0);
  FlushBatch();
  return TRUE;
}

void CDXConfig::XferDriverMap(BOOL write) {
  // The limit keeps the loops within the two arrays when more devices are present.
  int outs = std::min(CWaveDevices::GetOutDeviceCount(), kDXMaxDevices);
  int ins = std::min(CWaveDevices::GetInDeviceCount(), kDXMaxDevices);
  char key[32];
  for (int i = 0; i < outs; ++i) {
    // Keys count from 1, so device 0 is UseWaveOut1.
    snprintf(key, sizeof key, "UseWaveOut%d", i + 1);
    int v = m_bUseWaveOut[i] ? 1 : 0;
    // Any nonzero number means in use, and a device the file does not mention is in use as well.
    XferInt(write, kDriverMap, key, &v, 1, -0x80000000ll, 0x7FFFFFFFll, 1);
    m_bUseWaveOut[i] = v != 0;
  }
  for (int i = 0; i < ins; ++i) {
    snprintf(key, sizeof key, "UseWaveIn%d", i + 1);
    int v = m_bUseWaveIn[i] ? 1 : 0;
    XferInt(write, kDriverMap, key, &v, 1, -0x80000000ll, 0x7FFFFFFFll, 1);
    m_bUseWaveIn[i] = v != 0;
  }
}

BOOL CDXConfig::XferWaveProfile(BOOL write, BOOL record) {
  int port = record ? m_nWaveInID : m_nDriverID;
  int count = record ? CWaveDevices::GetInPortCount() : CWaveDevices::GetOutPortCount();
  // With no port there is no device to name the section after; the profile in memory stays as it
  // is, and this counts as success.
  if (port == -1 || count == 0) return TRUE;
  WORD mid, pid;
  DWORD version;
  char name[MAXPNAMELEN];
  if (record) {
    WAVEINCAPS c;
    if (CWaveDevices::GetInPortCaps(port % count, &c) != MMSYSERR_NOERROR) return FALSE;
    mid = c.wMid, pid = c.wPid, version = c.vDriverVersion;
    memcpy(name, c.szPname, sizeof name);
  } else {
    WAVEOUTCAPS c;
    if (CWaveDevices::GetOutPortCaps(port % count, &c) != MMSYSERR_NOERROR) return FALSE;
    mid = c.wMid, pid = c.wPid, version = c.vDriverVersion;
    memcpy(name, c.szPname, sizeof name);
  }
  name[MAXPNAMELEN - 1] = 0;
  char section[64];
  // The section is named after the device's identity, not its port number, so the figures follow
  // the device when ports are renumbered. Maker 1, product 100, version 0x0400 gives "1.100.0400".
  snprintf(section, sizeof section, "%u.%u.%04x", (unsigned)mid, (unsigned)pid, (unsigned)version);
  DXPROFILE& p = record ? m_recProfile : m_playProfile;
  if (write) WriteValue(section, "Name", name);
  const std::string seed = WaveProfPath();
  // Each key 0 to 4 holds one rate, with ten numbers for two groups: index i for stereo and i + 5
  // for mono.
  for (int i = 0; i < 5; ++i) {
    char key[4] = {(char)('0' + i), 0};
    DXDMAGROUP& st = p.group[i];
    DXDMAGROUP& mo = p.group[i + 5];
    char text[256];
    if (write) {
      snprintf(text, sizeof text, "%ld %d %ld %d %ld %d %ld %d %d %d", (long)st.lSize, st.nSizeUnit, (long)st.lOffset,
               st.nOffsetUnit, (long)mo.lSize, mo.nSizeUnit, (long)mo.lOffset, mo.nOffsetUnit, st.nDuplex,
               mo.nDuplex);
      WriteValue(section, key, text);
      continue;
    }
    bool writeBack = false;
    GetPrivateProfileString(section, key, "", text, sizeof text, GetPath());
    if (!text[0] && !seed.empty()) {
      GetPrivateProfileString(section, key, "", text, sizeof text, seed.c_str());
      // Seed figures are copied into the settings file straight away, past the batch. FlushBatch
      // reads the section afterwards, so they survive the merge.
      if (text[0]) WritePrivateProfileString(section, key, text, GetPath());
    }
    if (!text[0]) writeBack = true;
    long long v[10];
    int n = ParseNumbers(text, v, 10);
    // Missing numbers at the end take defaults; numbers outside what the
    // pages accept take them too.
    auto get = [&](int k, long long def, long long lo, long long hi) {
      // Each number is judged alone: one that is missing or out of range takes its default, and
      // the others still count.
      return k < n && v[k] >= lo && v[k] <= hi ? v[k] : def;
    };
    const long long kMaxSize = 2147483646ll, kMinOff = -2147483648ll;
    st.lSize = (LONG)get(0, 8192, 1, kMaxSize);
    st.nSizeUnit = (int)get(1, 2, 0, 2);
    st.lOffset = (LONG)get(2, -1, kMinOff, kMaxSize);
    st.nOffsetUnit = (int)get(3, 3, 0, 3);
    // The mono group defaults to the stereo figures just read, so the order matters: "4096 2 0 1"
    // gives both groups 4096 bytes at offset 0 samples, neither duplex.
    mo.lSize = (LONG)get(4, st.lSize, 1, kMaxSize);
    mo.nSizeUnit = (int)get(5, st.nSizeUnit, 0, 2);
    mo.lOffset = (LONG)get(6, st.lOffset, kMinOff, kMaxSize);
    mo.nOffsetUnit = (int)get(7, st.nOffsetUnit, 0, 3);
    st.nDuplex = (int)get(8, 0, 0, 1);
    mo.nDuplex = (int)get(9, 0, 0, 1);
    // Neither file knew this key, so the defaults are queued and the device's section is complete
    // after the first read.
    if (writeBack) {
      snprintf(text, sizeof text, "%ld %d %ld %d %ld %d %ld %d %d %d", (long)st.lSize, st.nSizeUnit, (long)st.lOffset,
               st.nOffsetUnit, (long)mo.lSize, mo.nSizeUnit, (long)mo.lOffset, mo.nOffsetUnit, st.nDuplex,
               mo.nDuplex);
      WriteValue(section, key, text);
    }
  }
  return TRUE;
}

namespace {

// The sheet loses its context-help button and is centred on the work area.
int SheetCallback(HWND sheet, UINT msg, LPARAM) {
  if (msg != PSCB_INITIALIZED || !sheet) return 0;
  SetWindowLongPtr(sheet, GWL_EXSTYLE, GetWindowLongPtr(sheet, GWL_EXSTYLE) & ~(LONG_PTR)WS_EX_CONTEXTHELP);
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT area;
  // The full screen stands in when the work area can not be had.
  if (SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0)) work = area;
  RECT r;
  if (GetWindowRect(sheet, &r)) {
    int w = r.right - r.left, h = r.bottom - r.top;
    // The size stays and half the spare room goes on each side: a sheet 400 wide in a work area
    // 1280 wide starts 440 from its left edge.
    MoveWindow(sheet, work.left + (work.right - work.left - w) / 2, work.top + (work.bottom - work.top - h) / 2, w, h,
               FALSE);
  }
  return 0;
}

}  // namespace

HRESULT CDXConfig::UserConfigure(HWND parent) {
  // Settings must not change under running devices that play a document. Devices running without a
  // play document do not block the sheet.
  if (CAudTransport::m_pPlayDoc && CWaveDevices::IsRunning()) return AudFail(E_FAIL);
  // Input monitoring stays off while the sheet is open.
  const BOOL monitor = theWaveDevices.m_bMonitor;
  theWaveDevices.m_bMonitor = FALSE;
  char module[1024] = {0};
  GetModuleFileName(DXGetModule(), module, sizeof module);
  std::string dir = module;
  // The help file is looked for beside the module; a path without a slash leaves the bare file
  // name.
  size_t slash = dir.find_last_of('/');
  dir = slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
  m_strHelpFile = dir + "Sonadrive.HLP";

  // Both snapshots must be taken before the pages exist, because the pages work on the live
  // objects.
  const DXSETTINGS before = *this;
  const CAudConfig audBefore = theAudCfg;

  CBasicDialog general(*this);
  CDriversDialog drivers(*this);
  CAdvancedDialog advanced(*this);
  // Each page structure points back to its dialog object, so the three dialogs must live until
  // PropertySheet returns.
  PROPSHEETPAGE pages[3] = {general.MakePage(), drivers.MakePage(), advanced.MakePage()};
  const std::string caption = DXLoadString(IDS_DX_CAPTION);
  PROPSHEETHEADER h;
  h.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP | PSH_USECALLBACK;
  h.hwndParent = parent;
  h.hInstance = DXGetModule();
  h.pszCaption = caption.c_str();
  h.nPages = 3;
  h.nStartPage = (UINT)(m_nLastPage >= 0 && m_nLastPage < 3 ? m_nLastPage : 0);
  h.ppsp = pages;
  h.pfnCallback = &SheetCallback;
  INT_PTR result = PropertySheet(&h);

  HRESULT hr;
  // A result of 1 means the sheet was closed with OK; anything else, an error included, takes the
  // path that restores.
  if (result == 1) {
    // Without a device set (no core, no hardware) there is nothing to apply to.
    hr = theWaveCore && theWaveDevices.GetFormat() ? theWaveDevices.Reconfigure() : S_OK;
    // A changed bus count or device map calls for a restart, and the user is told so only when the
    // new settings were taken.
    bool restart = m_nNumAuxBusses != before.m_nNumAuxBusses;
    for (int i = 0; i < kDXMaxDevices; ++i)
      restart = restart || m_bUseWaveIn[i] != before.m_bUseWaveIn[i] || m_bUseWaveOut[i] != before.m_bUseWaveOut[i];
    if (SUCCEEDED(hr) && restart) MessageBox(parent, DXLoadString(IDS_DX_RESTART).c_str(), caption.c_str(), MB_OK);
  } else {
    // Every page saved what it took when it was left: both files go back.
    static_cast<DXSETTINGS&>(*this) = before;
    theAudCfg = audBefore;
    UpdateData(TRUE);
    theAudCfg.UpdateData(TRUE);
    // A cancel returns 1, which SUCCEEDED accepts, so a caller has to compare the value to tell it
    // from S_OK.
    hr = 1;
  }
  theWaveDevices.m_bMonitor = monitor;
  return hr;
}
