/*
 * Runs the wave devices for playback and recording: it maps ports to system devices, settles one
 * common format, sizes the buffers and moves samples between the graph and the devices. Initialize
 * builds the records and the format; Prepare opens the devices and primes the inputs, Run starts
 * them and Stop closes them, with m_nState telling the stage. RenderBlock queues output, while
 * ProcessInputs hands recorded buffers on and queues them again. A device block is a ring: iDone
 * marks what the device has finished, iNext the buffer the driver takes next. With a time master,
 * the chase sums decide how far blocks are stretched.
 */
#include "CWaveDevices.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "AudError.h"
#include "AudSampleFormats.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudTrack.h"
#include "CAudMediaSample.h"
#include "CAudTransport.h"
#include "CAudAdviseSink.h"
#include "CBadFormatDlg.h"
#include "CCore32.h"
#include "CDXConfig.h"
#include "SonadriveRes.h"
#include "WaveProfiler.h"
#include "afx/AfxMsgBox.h"
#include "dshow/DShow.h"
#include "mme/MmDevices.h"
#include "mme/MmWaveDevices.h"
#include "win32/Resources.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"
#include "win32/Win32Time.h"

CWaveDevices theWaveDevices;
int CWaveDevices::s_nOutDevs = 0;
// The rate source is held as a pointer; a null pointer or a rate of 0 means that no server runs.
DWORD (*CWaveDevices::s_pfnServerRate)() = FmJackSampleRate;
int CWaveDevices::s_nInDevs = 0;
int CWaveDevices::s_nOutPorts = 0;
int CWaveDevices::s_nInPorts = 0;
// System device numbers indexed by port; entries from s_nOutPorts or s_nInPorts upwards are stale
// or unused.
UINT CWaveDevices::s_outPorts[128];
UINT CWaveDevices::s_inPorts[128];

HINSTANCE DXGetModule();
std::string DXLoadString(UINT id);

// Packs a multimedia error into a failing HRESULT: the high bit of the base marks failure and the
// error code fills the low bits, so WAVERR_BADFORMAT (32) becomes 0x8CA00020.
HRESULT DXMmError(MMRESULT e) { return AudFail((HRESULT)(0x8CA00000u | e)); }

namespace {

const char kUserKey[] = "Software\\Tarvelin Music Software\\Sonadrive";

// The per-user switch that hides every device (for a machine whose devices
// must not be touched, and for tests of the engine without hardware).
BOOL NoHardwareSetting() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kUserKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return FALSE;
  DWORD value = 0, cb = sizeof value, type = 0;
  LONG rc = RegQueryValueEx(key, "NoHardware", nullptr, &type, (LPBYTE)&value, &cb);
  RegCloseKey(key);
  // A failed read, a value of another type and a zero all count as not set, so the devices stay
  // visible unless the switch is plainly on.
  return rc == ERROR_SUCCESS && type == REG_DWORD && value != 0;
}

std::string Str(UINT id) { return DXLoadString(id); }

// The completion routines read these while the transport clears them.
void ClearFlags(DXDEVBLOCK* b) {
  DXStore(b->bAdvise, (WORD)0);
  DXStore(b->bMaster, (WORD)0);
  DXStore(b->bChase, (WORD)0);
}

void Notice(UINT id) { MessageBox(nullptr, Str(id).c_str(), Str(IDS_DX_CAPTION).c_str(), MB_OK); }

}  // namespace

// Dereferences theDXConfig without a test: the configuration must exist before a method that reads
// settings runs.
CDXConfig& CWaveDevices::Cfg() const { return *theDXConfig; }

// m_nState is 0 when stopped, 1 once Prepare has succeeded and 2 after Run.
bool CWaveDevices::IsRunning() { return theWaveDevices.m_nState == 2; }

// Numbers the devices in use without gaps. With devices 0, 1 and 2 and device 1 switched off, port
// 0 is device 0 and port 1 is device 2. Ports therefore shift when a device is enabled or
// disabled, and records built on the old tables must be rebuilt.
void CWaveDevices::BuildPortTables() {
  bool none = NoHardwareSetting();
  s_nOutDevs = none ? 0 : (int)waveOutGetNumDevs();
  s_nInDevs = none ? 0 : (int)waveInGetNumDevs();
  s_nOutPorts = s_nInPorts = 0;
  if (!theDXConfig) return;
  theDXConfig->XferDriverMap(FALSE);
  for (int i = 0; i < std::min(s_nOutDevs, kDXMaxDevices); ++i)
    if (theDXConfig->m_bUseWaveOut[i]) s_outPorts[s_nOutPorts++] = (UINT)i;
  for (int i = 0; i < std::min(s_nInDevs, kDXMaxDevices); ++i)
    if (theDXConfig->m_bUseWaveIn[i]) s_inPorts[s_nInPorts++] = (UINT)i;
}

UINT CWaveDevices::OutPortDevice(int port) {
  if (s_nOutPorts == 0) return (UINT)port;
  // Adding the count before the second remainder makes negative ports wrap as well: with three
  // ports, -1 gives -1, then 2, the last port.
  return s_outPorts[((port % s_nOutPorts) + s_nOutPorts) % s_nOutPorts];
}

UINT CWaveDevices::InPortDevice(int port) {
  if (s_nInPorts == 0) return (UINT)port;
  return s_inPorts[((port % s_nInPorts) + s_nInPorts) % s_nInPorts];
}

MMRESULT CWaveDevices::GetOutPortCaps(int port, WAVEOUTCAPS* caps) {
  // With an empty table OutPortDevice would hand back the port number itself, and the query would
  // reach a device that is not in use.
  if (s_nOutPorts == 0) return MMSYSERR_BADDEVICEID;
  return waveOutGetDevCaps(OutPortDevice(port), caps, sizeof *caps);
}

MMRESULT CWaveDevices::GetInPortCaps(int port, WAVEINCAPS* caps) {
  if (s_nInPorts == 0) return MMSYSERR_BADDEVICEID;
  return waveInGetDevCaps(InPortDevice(port), caps, sizeof *caps);
}

BOOL CWaveDevices::IsSync(int outPort) {
  WAVEOUTCAPS c;
  return GetOutPortCaps(outPort, &c) == MMSYSERR_NOERROR && (c.dwSupport & WAVECAPS_SYNC);
}

// Finds for each output an input on the same hardware, matched by manufacturer, product and driver
// version. Synchronous and unreadable outputs keep -1. It also sets the record counts, so the
// arrays must be allocated anew after it.
HRESULT CWaveDevices::PairPorts() {
  if (s_nOutPorts == 0 || s_nInPorts == 0) return AudFail(AUDERR_NOHARDWARE);
  m_nOutRecs = s_nOutPorts;
  m_nInRecs = s_nInPorts;
  std::vector<bool> taken((size_t)s_nInPorts, false);
  for (int o = 0; o < 128; ++o) m_pair[o] = -1;
  for (int o = 0; o < s_nOutPorts; ++o) {
    if (GetOutPortCaps(o, &m_outCaps) != MMSYSERR_NOERROR || (m_outCaps.dwSupport & WAVECAPS_SYNC)) continue;
    auto same = [&](int i) {
      return GetInPortCaps(i, &m_inCaps) == MMSYSERR_NOERROR && m_inCaps.wMid == m_outCaps.wMid &&
             m_inCaps.wPid == m_outCaps.wPid && m_inCaps.vDriverVersion == m_outCaps.vDriverVersion;
    };
    // The first search considers untaken inputs, so two identical cards pair one to one. The
    // second lets outputs share an input that is already taken, as on a card with more outputs
    // than inputs.
    for (int i = 0; i < s_nInPorts && m_pair[o] < 0; ++i)
      if (!taken[(size_t)i] && same(i)) {
        m_pair[o] = i;
        taken[(size_t)i] = true;
      }
    for (int i = 0; i < s_nInPorts && m_pair[o] < 0; ++i)
      if (same(i)) m_pair[o] = i;
  }
  return S_OK;
}

// Deleting a record also frees its device block. The timing pointers refer into these arrays and
// must be cleared with them, or a later position query would read a deleted record.
void CWaveDevices::DestroyRecords() {
  for (int i = 0; m_ppOut && i < m_nOutRecs; ++i) delete m_ppOut[i];
  for (int i = 0; m_ppIn && i < m_nInRecs; ++i) delete m_ppIn[i];
  delete[] m_ppOut;
  delete[] m_ppIn;
  m_ppOut = nullptr;
  m_ppIn = nullptr;
  m_pOutTiming = nullptr;
  m_pInTiming = nullptr;
  m_nPortsUsed = m_nArmed = 0;
}

HRESULT CWaveDevices::AllocateRecords() {
  // The trailing parentheses fill the arrays with null, so that after a failure halfway through
  // DestroyRecords can delete the entries that were never made.
  m_ppIn = new (std::nothrow) CWaveInDev*[(size_t)m_nInRecs]();
  m_ppOut = new (std::nothrow) CWaveOutDev*[(size_t)m_nOutRecs]();
  if (!m_ppIn || !m_ppOut) return AudFail(E_OUTOFMEMORY);
  for (int i = 0; i < m_nInRecs; ++i)
    if (!(m_ppIn[i] = new (std::nothrow) CWaveInDev(InPortDevice(i)))) return AudFail(E_OUTOFMEMORY);
  for (int i = 0; i < m_nOutRecs; ++i)
    if (!(m_ppOut[i] = new (std::nothrow) CWaveOutDev(OutPortDevice(i)))) return AudFail(E_OUTOFMEMORY);
  return S_OK;
}

void CWaveDevices::MakeFormat(WAVEFORMATEX* f, int rate, int channels, int bits) const {
  f->wFormatTag = bits == 32 ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
  f->nChannels = (WORD)channels;
  f->nSamplesPerSec = (DWORD)rate;
  f->wBitsPerSample = (WORD)bits;
  // Depths from 17 bits up take four bytes a channel when m_nUnpackWide is set, otherwise whole
  // bytes are packed: 24-bit stereo has a block of 8 or of 6, 16-bit stereo one of 4.
  if (bits == 32 || (Cfg().m_nUnpackWide && bits >= 17))
    f->nBlockAlign = (WORD)(channels * 4);
  else
    f->nBlockAlign = (WORD)(channels * ((bits + 7) / 8));
  // Bytes per second follow the block: a 24-in-32 frame is four bytes a channel.
  f->nAvgBytesPerSec = (DWORD)f->nBlockAlign * (DWORD)rate;
  f->cbSize = 0;
}

// Binds the shared blocks of the wave core, pairs the ports and repeats the format check until the
// user has no more devices to switch off. Both the wave core and the configuration must exist
// beforehand; CheckDevices then opens the configured device for real.
HRESULT CWaveDevices::Initialize() {
  if (!theWaveCore || !theDXConfig) return AudFail(E_FAIL);
  CDXConfig& c = Cfg();
  m_nRate = CDXConfig::RateOf(c.m_nFs);
  m_nBits = c.m_nBitsPerSample;
  m_nAuxBusses = c.m_nNumAuxBusses;
  m_pDrift = theWaveCore->GetDrift();
  m_pTiming = theWaveCore->GetTiming();
  m_pFormat = theWaveCore->GetFormat();
  if (!m_pDrift || !m_pTiming || !m_pFormat) return AudFail(E_OUTOFMEMORY);
  *m_pFormat = WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
  m_pControllers = theWaveCore->GetControllers();
  if (!m_pControllers) return AudFail(E_OUTOFMEMORY);
  m_pControllers->wLink = (WORD)c.m_nLinkSendPan;
  HRESULT hr = PairPorts();
  if (FAILED(hr)) return hr;
  for (;;) {
    DestroyRecords();
    m_nOutRecs = s_nOutPorts;
    m_nInRecs = s_nInPorts;
    if (FAILED(hr = AllocateRecords())) return hr;
    if (c.m_nDriverID == -1) return AudFail(AUDERR_NOHARDWARE);
    if (c.m_nProfiled == 0) {
      // The first use measures the devices once (the wave profiler); the
      // settings it wrote are read back.
      if (s_nOutPorts > 0 || s_nInPorts > 0) RunWaveProfiler(TRUE, nullptr);
      c.UpdateData(FALSE);
      c.m_nProfiled = 1;
      c.Save();
    }
    hr = CheckFormatAtPorts();
    if (FAILED(hr)) return hr;
    // S_OK ends the loop. S_FALSE means that devices were switched off in the dialog, so the port
    // tables, the pairs and the records no longer fit and are made again.
    if (hr == S_OK) break;
    // The records must go here, while m_nOutRecs and m_nInRecs still match the arrays; PairPorts
    // replaces both counts.
    DestroyRecords();
    BuildPortTables();
    if (FAILED(hr = PairPorts())) return hr;
  }
  return CheckDevices(FALSE);
}

// Collects the devices that refuse the format, keyed by system device number and not by port,
// since the dialog and the use flags work with device numbers. WAVE_FORMAT_QUERY asks without
// opening the device, hence the null handle.
void CWaveDevices::FindBadPorts(const WAVEFORMATEX& f) {
  m_badOut.clear();
  m_badIn.clear();
  for (int o = 0; o < s_nOutPorts; ++o) {
    UINT dev = OutPortDevice(o);
    if (waveOutGetDevCaps(dev, &m_outCaps, sizeof m_outCaps) != MMSYSERR_NOERROR ||
        (m_outCaps.dwSupport & WAVECAPS_SYNC) ||
        waveOutOpen(nullptr, dev, &f, 0, 0, WAVE_FORMAT_QUERY) != MMSYSERR_NOERROR)
      m_badOut.insert((int)dev);
  }
  for (int i = 0; i < s_nInPorts; ++i) {
    UINT dev = InPortDevice(i);
    if (waveInGetDevCaps(dev, &m_inCaps, sizeof m_inCaps) != MMSYSERR_NOERROR ||
        waveInOpen(nullptr, dev, &f, 0, 0, WAVE_FORMAT_QUERY) != MMSYSERR_NOERROR)
      m_badIn.insert((int)dev);
  }
}

// Gives -1 when no server runs or its output is not among the devices, so a result of 0 or more
// also proves that s_pfnServerRate can be called.
int CWaveDevices::ServerOutDevice() {
  return s_pfnServerRate && s_pfnServerRate() ? FmWaveFindOutDevice(kFmWaveJackOutName) : -1;
}

int CWaveDevices::ServerInDevice() {
  return s_pfnServerRate && s_pfnServerRate() ? FmWaveFindInDevice(kFmWaveJackInName) : -1;
}

namespace {
// The format index 0..4 of a rate, -1 for a rate outside the table.
int FsOfRate(DWORD rate) {
  for (int fs = 0; fs < 5; ++fs)
    if ((DWORD)CDXConfig::RateOf(fs) == rate) return fs;
  return -1;
}
}  // namespace

// Settles a difference between the server's rate and the configured one. The user either follows
// the server, which changes m_nFs, or keeps the stored rate, which is remembered so that the
// question is not asked on every start.
void CWaveDevices::CheckServerRate() {
  CDXConfig& c = Cfg();
  m_bKeepServerDevices = false;
  const DWORD server = s_pfnServerRate ? s_pfnServerRate() : 0;
  if (!server || (ServerOutDevice() < 0 && ServerInDevice() < 0)) return;
  const int stored = CDXConfig::RateOf(c.m_nFs);
  if ((DWORD)stored == server) {
    // The rates agree again, so the remembered refusal is dropped; a difference that appears later
    // will be asked about afresh.
    if (c.m_nKeptServerRate) {
      c.m_nKeptServerRate = 0;
      c.m_nKeptServerFs = -1;
      c.Save();
    }
    return;
  }
  // The refusal holds for this pair of server rate and format index. If either one changes, the
  // user is asked again.
  if ((DWORD)c.m_nKeptServerRate == server && c.m_nKeptServerFs == c.m_nFs) {
    m_bKeepServerDevices = true;
    return;
  }
  const int serverFs = FsOfRate(server);
  if (serverFs < 0) return;   // no format of ours: the format check offers the devices
  char text[512];
  snprintf(text, sizeof text, Str(IDS_DX_SERVERRATE).c_str(), (long)server, (long)stored, (long)server, (long)stored);
  if (MessageBox(nullptr, text, Str(IDS_DX_CAPTION).c_str(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
    c.m_nFs = serverFs + (c.m_nFs >= 5 ? 5 : 0);   // mono stays mono
    c.m_nKeptServerRate = 0;
    c.m_nKeptServerFs = -1;
  } else {
    c.m_nKeptServerRate = (int)server;
    c.m_nKeptServerFs = c.m_nFs;
    m_bKeepServerDevices = true;
  }
  c.Save();
}

void CWaveDevices::ChooseFirstFormat() {
  // The rate that the most ports take in stereo at the configured depth;
  // among equals the configured one (44.1 kHz unless set), then 48, 96,
  // 22.05 and 11.025 kHz. A device that takes only its own rate (a JACK
  // server's) so sets the rate on the first start rather than being offered
  // for disabling.
  CDXConfig& c = Cfg();
  // FsOfRate is reached only when a server device was found, which implies a non-null rate source.
  // A server rate outside the table gives -1 and falls through to the search by votes.
  const int serverFs = ServerOutDevice() >= 0 || ServerInDevice() >= 0 ? FsOfRate(s_pfnServerRate()) : -1;
  if (serverFs >= 0) {
    if (serverFs != c.m_nFs) {
      c.m_nFs = serverFs;
      c.Save();
    }
    return;
  }
  // The configured rate is tried first and then again at its own place in the list. The remainder
  // by 5 drops the mono half of the index, so index 7 is tried as 2.
  const int order[] = {c.m_nFs % 5, 3, 4, 2, 1, 0};
  int best = c.m_nFs % 5;
  size_t bestBad = SIZE_MAX;
  for (int fs : order) {
    WAVEFORMATEX f{};
    MakeFormat(&f, CDXConfig::RateOf(fs), 2, c.m_nBitsPerSample);
    f.wFormatTag = WAVE_FORMAT_PCM;
    FindBadPorts(f);
    const size_t bad = m_badOut.size() + m_badIn.size();
    // Strictly fewer, so that among equals the earlier entry in the order wins. Starting from
    // SIZE_MAX lets the first entry count even if all ports refuse it.
    if (bad < bestBad) {
      best = fs;
      bestBad = bad;
    }
  }
  // The sets now describe the last rate tried, not the one chosen; CheckFormatAtPorts fills them
  // again.
  m_badOut.clear();
  m_badIn.clear();
  if (best != c.m_nFs) {
    c.m_nFs = best;
    c.Save();
  }
}

// Checks the configured format at all ports, falling back from stereo to mono before it offers to
// switch devices off. S_OK lets the start go on, also when the user declines the dialog; S_FALSE
// tells Initialize to rebuild the ports. The failed sets left behind are what IsFormatSupported
// skips.
HRESULT CWaveDevices::CheckFormatAtPorts() {
  CDXConfig& c = Cfg();
  if (c.m_bFormatUnset) {
    c.m_bFormatUnset = FALSE;
    ChooseFirstFormat();
  }
  CheckServerRate();
  const int fs = c.m_nFs;
  bool switchedToMono = false;
  for (int pass = 0; pass < 2; ++pass) {
    WAVEFORMATEX f{};
    MakeFormat(&f, CDXConfig::RateOf(c.m_nFs), c.m_nFs < 5 ? 2 : 1, c.m_nBitsPerSample);
    f.wFormatTag = WAVE_FORMAT_PCM;
    FindBadPorts(f);
    // The devices of a server whose rate the user chose not to follow stay
    // enabled and out of the format checks (which skip the failed sets),
    // and are not offered for disabling.
    std::set<int> keptOut, keptIn;
    if (m_bKeepServerDevices) {
      // Without a server device the number is -1, which is not in the set, so nothing is erased or
      // kept.
      if (m_badOut.erase(ServerOutDevice())) keptOut.insert(ServerOutDevice());
      if (m_badIn.erase(ServerInDevice())) keptIn.insert(ServerInDevice());
    }
    auto restoreKept = [&] {
      m_badOut.insert(keptOut.begin(), keptOut.end());
      m_badIn.insert(keptIn.begin(), keptIn.end());
    };
    if (m_badOut.empty() && m_badIn.empty()) {
      restoreKept();
      if (switchedToMono) Notice(IDS_DX_NOSTEREO);
      return S_OK;
    }
    if (c.m_nFs < 5) {
      // Indexes 0 to 4 are stereo and 5 to 9 the same rates in mono: 44.1 kHz goes from 2 to 7.
      // The next pass then queries the ports again with one channel.
      c.m_nFs += 5;   // the same rate in mono
      c.Save();
      switchedToMono = true;
      continue;
    }
    // Mono did not help either, so the stored index goes back to what it was before the dialog is
    // shown.
    c.m_nFs = fs;
    c.Save();
    CBadFormatDlg dlg(DXGetModule(), nullptr, m_badOut, m_badIn);
    if (dlg.DoModal(FALSE) == IDOK) {
      for (int d : m_badOut)
        if (d < kDXMaxDevices) c.m_bUseWaveOut[d] = FALSE;
      for (int d : m_badIn)
        if (d < kDXMaxDevices) c.m_bUseWaveIn[d] = FALSE;
      // The refused devices leave the port tables on the rebuild, so their numbers must not linger
      // in the sets.
      m_badOut.clear();
      m_badIn.clear();
      c.Save();
      return S_FALSE;
    }
    restoreKept();
  }
  return S_OK;
}

// Proves the configured output by opening it, with fallbacks to 44.1 kHz at 16 bits and to mono,
// and finds out whether the card can play and record at once. forceDuplex starts from full duplex
// whatever the configuration says, though the open test below may still turn it off.
HRESULT CWaveDevices::CheckDevices(BOOL forceDuplex) {
  CDXConfig& c = Cfg();
  if (c.m_nDriverID == -1) return AudFail(AUDERR_NOHARDWARE);
  MMRESULT e = GetOutPortCaps(c.m_nDriverID, &m_outCaps);
  if (e) return DXMmError(e);
  // A synchronous driver holds the caller until its buffer has played, which buffer-ring playback
  // cannot use; the choice is dropped from the configuration.
  if (m_outCaps.dwSupport & WAVECAPS_SYNC) {
    c.m_nDriverID = -1;
    c.Save();
    return AudFail(AUDERR_NOHARDWARE);
  }
  if (c.m_nWaveInID != -1 && (e = GetInPortCaps(c.m_nWaveInID, &m_inCaps))) return DXMmError(e);
  int rate = CDXConfig::RateOf(c.m_nFs), bits = c.m_nBitsPerSample;
  HRESULT hr = SetFormat(rate, bits);
  if (hr == AUDERR_BADFORMAT) {
    // At 44.1 kHz and 16 bits or below there is nothing simpler to fall back to. A request for 96
    // kHz at 24 bits is retried at 44.1 kHz and 16 bits, and the configuration follows when that
    // works.
    if (rate <= 44100 && bits <= 16) return hr;
    if (FAILED(SetFormat(44100, 16))) {
      Notice(IDS_DX_ALLDISABLED);
      return AudFail(AUDERR_NOHARDWARE);
    }
    c.m_nFs = 2;
    c.m_nBitsPerSample = 16;
    c.Save();
    Notice(IDS_DX_RESETFORMAT);
  } else if (FAILED(hr)) {
    return hr;
  }
  WAVEFORMATEX copy = *m_pFormat;
  HWAVEOUT out = nullptr;
  UINT dev = OutPortDevice(c.m_nDriverID);
  e = waveOutOpen(&out, dev, &copy, 0, 0, CALLBACK_NULL);
  if (e == WAVERR_BADFORMAT) {
    // One retry in mono: 44.1 kHz at 16 bits goes from a block of 4 bytes and 176400 bytes a
    // second to 2 and 88200. The copy is changed, so the shared format stays as it was.
    if (copy.nChannels != 2) return AudFail(AUDERR_NOHARDWARE);
    copy.nChannels = 1;
    copy.nBlockAlign /= 2;
    copy.nAvgBytesPerSec = (DWORD)copy.nBlockAlign * copy.nSamplesPerSec;
    e = waveOutOpen(&out, dev, &copy, 0, 0, CALLBACK_NULL);
    if (e == WAVERR_BADFORMAT) return AudFail(AUDERR_NOHARDWARE);
  }
  if (e == MMSYSERR_ALLOCATED) return AudFail(AUDERR_NOHARDWARE);
  if (e) return DXMmError(e);
  m_bHalfDuplex = forceDuplex ? FALSE : c.m_nHalfDuplex;
  if (!m_bHalfDuplex) {
    // The wave profile settles the question when both directions are marked duplex for this
    // format. Otherwise it is tried out below.
    int fi = GetFormatIndex(nullptr);
    bool profiled = fi >= 0 && c.m_playProfile.group[fi].nDuplex && c.m_recProfile.group[fi].nDuplex;
    if (!profiled && c.m_nWaveInID != -1) {
      // The input is opened while the output is still open: a refusal here means that the two
      // exclude each other. Closing the output first would make the test meaningless.
      HWAVEIN in = nullptr;
      if (waveInOpen(&in, InPortDevice(c.m_nWaveInID), &copy, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        m_bHalfDuplex = TRUE;
      else
        waveInClose(in);
    }
  }
  waveOutClose(out);
  return S_OK;
}

// Asks all ports not already known as bad. AUDERR_BADFORMAT is kept apart from other failures
// because CheckDevices answers that code with a simpler format.
HRESULT CWaveDevices::IsFormatSupported(const WAVEFORMATEX* f) {
  if (!f) return AudFail(E_POINTER);
  for (int o = 0; o < s_nOutPorts; ++o) {
    UINT dev = OutPortDevice(o);
    if (m_badOut.count((int)dev)) continue;
    MMRESULT e = waveOutOpen(nullptr, dev, f, 0, 0, WAVE_FORMAT_QUERY);
    if (e == WAVERR_BADFORMAT) return AudFail(AUDERR_BADFORMAT);
    if (e) return AudFail(E_FAIL);
  }
  for (int i = 0; i < s_nInPorts; ++i) {
    UINT dev = InPortDevice(i);
    if (m_badIn.count((int)dev)) continue;
    MMRESULT e = waveInOpen(nullptr, dev, f, 0, 0, WAVE_FORMAT_QUERY);
    if (e == WAVERR_BADFORMAT) return AudFail(AUDERR_BADFORMAT);
    if (e) return AudFail(E_FAIL);
  }
  return S_OK;
}

// Switches the shared format and rebuilds the buffers, whose sizes depend on its block. The result
// is the verdict of the ports, unless the allocation failed; the buffers are allocated even if the
// format is refused.
HRESULT CWaveDevices::SetFormat(int rate, int bits) {
  if (!m_pFormat) return AudFail(E_FAIL);
  int channels = Cfg().m_nFs < 5 ? 2 : 1;
  if (rate == m_nLastRate && bits == m_nLastBits && channels == m_nLastChannels) return S_OK;
  // The chase lock counts in samples, so its sums mean nothing at another rate.
  if (rate != m_nLastRate && m_pDrift) ResetChase(m_lStartPos);
  HRESULT hr = FreeBuffers();
  if (FAILED(hr)) return hr;
  m_nLastRate = rate;
  m_nLastBits = bits;
  m_nLastChannels = channels;
  m_nRate = rate;
  m_nBits = bits;
  MakeFormat(m_pFormat, rate, channels, bits);
  HRESULT check = IsFormatSupported(m_pFormat);
  if (FAILED(check) && channels == 2) {
    // A device that takes the rate in mono alone is good enough here, as CheckDevices opens with
    // its own mono retry. The stereo format is put back after the query.
    WAVEFORMATEX stereo = *m_pFormat;
    MakeFormat(m_pFormat, rate, 1, bits);
    check = IsFormatSupported(m_pFormat);
    *m_pFormat = stereo;
  }
  // The unknown tag makes GetFormatIndex fall back to the configured index.
  if (FAILED(check)) m_pFormat->wFormatTag = WAVE_FORMAT_UNKNOWN;
  hr = AllocateBuffers();
  return FAILED(hr) ? hr : check;
}

// The DMA size in bytes from the measured profile, given there in milliseconds, frames or bytes.
// 50 ms at 44.1 kHz with a block of 4 is 2205 frames, so 8820 bytes.
DWORD CWaveDevices::GetDmaBytes(BOOL record) {
  int rate = 0;
  int fi = GetFormatIndex(&rate);
  // A rate outside the table borrows the profile group of index 2, while the real rate still goes
  // into the arithmetic.
  if (fi < 0) fi = 2;
  const DXDMAGROUP& g = (record ? Cfg().m_recProfile : Cfg().m_playProfile).group[fi];
  int64_t a = m_pFormat && m_pFormat->nBlockAlign ? m_pFormat->nBlockAlign : 4;
  int64_t bytes;
  switch (g.nSizeUnit) {
  case 0: bytes = (int64_t)rate * g.lSize / 1000 * a; break;
  case 1: bytes = (int64_t)g.lSize * a; break;
  case 2: bytes = g.lSize; break;
  default: bytes = 4; break;
  }
  // At least 1, because AllocateBuffers divides by this value.
  return (DWORD)std::clamp<int64_t>(bytes, 1, 0x7FFFFFFF);
}

// The profile's offset in frames, which may be negative. Unit 3 counts whole DMA sizes: an offset
// of 2 with 8820 bytes and a block of 4 is 4410 frames.
LONG CWaveDevices::GetDmaOffset(BOOL record) {
  int rate = 0;
  int fi = GetFormatIndex(&rate);
  if (fi < 0) fi = 2;
  const DXDMAGROUP& g = (record ? Cfg().m_recProfile : Cfg().m_playProfile).group[fi];
  int64_t a = m_pFormat && m_pFormat->nBlockAlign ? m_pFormat->nBlockAlign : 4;
  int64_t v;
  switch (g.nOffsetUnit) {
  case 0: v = (int64_t)rate * g.lOffset / 1000; break;
  case 1: v = g.lOffset; break;
  case 2: v = g.lOffset / a; break;
  case 3: v = (int64_t)GetDmaBytes(record) * g.lOffset / a; break;
  default: v = 0; break;
  }
  return (LONG)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
}

// The index 0 to 9 of the current format, mono adding 5: 48 kHz in mono is 3 + 5 = 8. It returns
// -1 for a rate outside the table and still reports that rate. Without a usable format the
// configuration answers.
int CWaveDevices::GetFormatIndex(int* rate) {
  if (m_pFormat && m_pFormat->wFormatTag != WAVE_FORMAT_UNKNOWN && m_pFormat->nSamplesPerSec) {
    int r = (int)m_pFormat->nSamplesPerSec;
    if (rate) *rate = r;
    const int rates[5] = {11025, 22050, 44100, 48000, 96000};
    for (int i = 0; i < 5; ++i)
      if (rates[i] == r) return i + (m_pFormat->nChannels == 1 ? 5 : 0);
    return -1;
  }
  if (rate) *rate = CDXConfig::RateOf(Cfg().m_nFs);
  return Cfg().m_nFs;
}

// Derives the buffer sizes from the DMA size and the configured kilobytes, gives blocks to the
// records that have none, and opens the devices once. Records that already own a block keep it, so
// a change of size needs FreeBuffers first.
HRESULT CWaveDevices::AllocateBuffers() {
  CDXConfig& c = Cfg();
  if (!m_pFormat || !theWaveCore) return AudFail(E_FAIL);
  DWORD d = GetDmaBytes(FALSE);
  int64_t want = (int64_t)c.m_nWaveBufferSize * 1024;
  // Whole DMA blocks, as many as fit: 64 KB with a DMA size of 8820 gives 7 * 8820 = 61740 bytes,
  // or 15435 frames of 4 bytes. If not even one fits, the smaller of the two sizes is taken.
  int64_t b = want / d * d;
  if (b == 0) b = std::min<int64_t>(d, want);
  int64_t a = m_pFormat->nBlockAlign ? m_pFormat->nBlockAlign : 4;
  int64_t channels = m_pFormat->nChannels ? m_pFormat->nChannels : 2;
  m_cbWaveBuf = (DWORD)b;
  // The chase lock may lengthen a block by a sixteenth at most, and the output buffers get that
  // much spare room. For 61740 bytes and a block of 4 it is 964 frames, making 65596 bytes.
  m_lMaxCorrection = (LONG)(b / (a * 16));
  m_cbOutBuf = (DWORD)(b + a * m_lMaxCorrection);
  m_cbHalfMargin = (DWORD)(b + a * (b / (a * 2)));
  // Input buffers have room for one and a half wave buffers, 23152 frames in the example. Samples
  // other than 16-bit are reckoned at four bytes, which also covers the packed three-byte form.
  m_cbInBuf = (DWORD)((b / a + b / (a * 2)) * (m_nBits != 16 ? 4 : 2) * channels);
  m_cbScrub = (DWORD)((int64_t)m_nRate * c.m_lScrubMS / 1000 * a);
  // A scrub block can be longer than a normal one, and both use the same output buffers.
  m_cbOutBuf = std::max(m_cbOutBuf, m_cbScrub);
  auto count = [](int n, DWORD size) {
    // Small buffers get more headers, enough to cover 128 KB, up to 32, and always at least one
    // more than configured. 4 buffers of 65596 bytes give 5; 4 of 4096 bytes give 32; 40
    // configured ones give 41.
    int64_t k = std::max<int64_t>(n, 131072 / std::max<DWORD>(size, 1)) + 1;
    k = std::min<int64_t>(k, 32);
    return (int)std::max<int64_t>(k, n + 1);
  };
  for (int i = 0; i < m_nOutRecs; ++i) {
    if (m_ppOut[i]->m_pBlock) continue;
    if (c.m_nWaveOutBuffers < 1 || m_cbOutBuf < 1) return AudFail(E_INVALIDARG);
    m_ppOut[i]->m_pBlock = theWaveCore->AllocDeviceBlock(count(c.m_nWaveOutBuffers, m_cbOutBuf),
                                                         c.m_nWaveOutBuffers, m_cbOutBuf);
    if (!m_ppOut[i]->m_pBlock) return AudFail(E_OUTOFMEMORY);
  }
  for (int i = 0; i < m_nInRecs; ++i) {
    if (m_ppIn[i]->m_pBlock) continue;
    if (c.m_nWaveInBuffers < 1 || m_cbInBuf < 1) return AudFail(E_INVALIDARG);
    m_ppIn[i]->m_pBlock =
        theWaveCore->AllocDeviceBlock(count(c.m_nWaveInBuffers, m_cbInBuf), c.m_nWaveInBuffers, m_cbInBuf);
    if (!m_ppIn[i]->m_pBlock) return AudFail(E_OUTOFMEMORY);
    // The start positions run parallel to the headers, one for each buffer, so they must be sized
    // with the block.
    m_ppIn[i]->m_starts.assign(m_ppIn[i]->m_pBlock->nBuffers, 0);
  }
  // Eight bytes a frame: two floats for one and a half wave buffers. RenderBlock works in the
  // first buffer, the input stretch in the second.
  SIZE_T scratch = (SIZE_T)(m_cbHalfMargin / a * 8);
  if (!m_scratch[0].Realloc(scratch) || !m_scratch[1].Realloc(scratch)) return AudFail(E_OUTOFMEMORY);
  m_pOutTiming = nullptr;
  m_pInTiming = nullptr;
  // Opening the devices once chooses the timing devices; everything stops again.
  if (m_nOutRecs || m_nInRecs) {
    // The result is dropped on purpose: a device that cannot be opened at this moment does not
    // make the allocation fail.
    HRESULT hr = Prepare();
    Stop();
    (void)hr;
  }
  return S_OK;
}

// Frees the blocks but keeps the records, so ports in use and armed inputs survive a format
// change. The devices must be closed by then, because the open handle lives in the block.
HRESULT CWaveDevices::FreeBuffers() {
  for (int i = 0; i < m_nOutRecs; ++i)
    if (m_ppOut && m_ppOut[i]->m_pBlock) {
      theWaveCore->FreeDeviceBlock(m_ppOut[i]->m_pBlock);
      m_ppOut[i]->m_pBlock = nullptr;
    }
  for (int i = 0; i < m_nInRecs; ++i)
    if (m_ppIn && m_ppIn[i]->m_pBlock) {
      theWaveCore->FreeDeviceBlock(m_ppIn[i]->m_pBlock);
      m_ppIn[i]->m_pBlock = nullptr;
    }
  m_scratch[0].Free();
  m_scratch[1].Free();
  return S_OK;
}

// Takes the set back to its state before Initialize. Devices are closed before their blocks are
// freed, and blocks before the records. The format pointer is merely cleared, since its memory
// came from the wave core.
void CWaveDevices::CloseAll() {
  if (m_ppOut || m_ppIn) {
    CloseOutputs();
    StopInputs();
    FreeBuffers();
  }
  DestroyRecords();
  m_nOutRecs = m_nInRecs = 0;
  // Zeros match no real format, so the next SetFormat cannot return early and does allocate.
  m_nLastRate = m_nLastBits = m_nLastChannels = 0;
  m_nState = 0;
  m_pAdvise = nullptr;
  m_pMaster = nullptr;
  m_pRecord = nullptr;
  m_pFormat = nullptr;
  m_lLoopFrom = m_lLoopThru = -1;
  // The drift block was the closed core's: the next lock starts afresh.
  m_dwChaseFrames = 0;
}

HRESULT CWaveDevices::Reconfigure() {
  FreeBuffers();
  HRESULT hr = AllocateBuffers();
  m_bHalfDuplex = Cfg().m_nHalfDuplex;
  if (CAudDocument* doc = CAudTransport::m_pPlayDoc) {
    // A document without any recorded or placed material takes on the new depth and rate; one
    // track with a length above zero is enough to keep the document as it is.
    bool empty = true;
    CDict<int, CAudTrack*>& tracks = doc->GetTracks();
    for (int i = 0; i < tracks.GetCount(); ++i)
      if (CAudTrack* t = tracks.GetValueAt(i); t && t->GetLength() > 0) empty = false;
    if (empty) {
      doc->SetBitDepth(Cfg().m_nBitsPerSample, TRUE);
      doc->SetSampleRate(CDXConfig::RateOf(Cfg().m_nFs), TRUE);
    }
  }
  // A built graph sized its stream buffers and rings by the old wave
  // buffers: every graph builds again before it next plays.
  sonadrive::CAudAdviseSink::InvalidateLiveGraphs();
  return hr;
}

HRESULT CWaveDevices::GetOutputDescription(int index, LPSTR text, int length) {
  if (!text || length <= 0) return AudFail(E_INVALIDARG);
  if (m_nOutRecs == 0) return AudFail(E_FAIL);
  // Any index is accepted and wraps, negative ones included: -1 describes the last output.
  int port = ((index % m_nOutRecs) + m_nOutRecs) % m_nOutRecs;
  MMRESULT e = GetOutPortCaps(port, &m_outCaps);
  if (e) return DXMmError(e);
  snprintf(text, (size_t)length, "%s", m_outCaps.szPname);
  return S_OK;
}

// Inputs are numbered by channel. In stereo index 3 is port 1, right, and with two ports index 4
// wraps to port 0, left. In mono there is one entry a port.
HRESULT CWaveDevices::GetInputDescription(int index, LPSTR text, int length) {
  if (!text || length <= 0) return AudFail(E_INVALIDARG);
  int channels = m_pFormat && m_pFormat->nChannels == 1 ? 1 : (Cfg().m_nFs < 5 ? 2 : 1);
  int n = m_nInRecs * channels;
  if (n == 0) return AudFail(E_FAIL);
  int i = ((index % n) + n) % n;
  int port = channels == 2 ? i / 2 : i;
  std::string prefix = Str(channels == 2 ? (i % 2 ? IDS_DX_RIGHT : IDS_DX_LEFT) : IDS_DX_MONO);
  if (prefix.empty()) return AudFail(E_FAIL);
  MMRESULT e = GetInPortCaps(port, &m_inCaps);
  if (e) return DXMmError(e);
  snprintf(text, (size_t)length, "%s%s", prefix.c_str(), m_inCaps.szPname);
  return S_OK;
}

// --- transport and timing ---------------------------------------------------

HRESULT CWaveDevices::SetTimeAdvise(CAudTimeAdvise* advise, DWORD cookie) {
  // The pointer is stored and also handed to the timing blocks at once, so it takes effect while
  // they run. The object must stay valid until it is replaced or CloseAll clears it.
  m_pAdvise = advise;
  m_dwAdviseCookie = cookie;
  if (m_pOutTiming && m_pOutTiming->m_pBlock) m_pOutTiming->m_pBlock->pAdvise = advise;
  if (m_pInTiming && m_pInTiming->m_pBlock) m_pInTiming->m_pBlock->pAdvise = advise;
  return S_OK;
}

HRESULT CWaveDevices::SetTimeMaster(CAudTimeMaster* master, DWORD cookie) {
  m_pMaster = master;
  m_dwMasterCookie = cookie;
  if (m_pOutTiming && m_pOutTiming->m_pBlock) m_pOutTiming->m_pBlock->pMaster = master;
  if (m_pInTiming && m_pInTiming->m_pBlock) m_pInTiming->m_pBlock->pMaster = master;
  return S_OK;
}

HRESULT CWaveDevices::SetLoop(LONG from, LONG thru) {
  // With both bounds set, an empty or reversed loop is refused: LoopFold and LoopAdvance take a
  // remainder by the loop's length. A bound of -1 skips the test.
  if (from != -1 && thru != -1 && from >= thru) return AudFail(E_INVALIDARG);
  m_lLoopFrom = from;
  m_lLoopThru = thru;
  return S_OK;
}

HRESULT CWaveDevices::GetLoop(LONG* from, LONG* thru) {
  if (!from || !thru) return AudFail(E_POINTER);
  *from = m_lLoopFrom;
  *thru = m_lLoopThru;
  return S_OK;
}

HRESULT CWaveDevices::ArmInput(int port, BOOL arm) {
  if (m_nInRecs == 0 || port < 0 || port >= m_nInRecs) return AudFail(E_INVALIDARG);
  CWaveInDev* r = m_ppIn[port];
  // Arming twice must not count twice; m_nArmed moves only on a real change. A new state reaches
  // the device when OpenInputs next runs.
  if (!!r->m_bEnabled == !!arm) return S_OK;
  r->m_bEnabled = arm ? TRUE : FALSE;
  m_nArmed += arm ? 1 : -1;
  return S_OK;
}

void CWaveDevices::SetStartPosition(LONG samples) {
  // The renderer's thread moves the start when it switches a half-duplex
  // card while the engine reads the position.
  DXStore(m_lStartPos, samples);
  // The pump position is relative to the start of the stream, unlike the song positions beside it,
  // and so begins at 0.
  DXStore(m_lPumpPos, (LONG)0);
  // GetPosition does not go below the last position it gave; without this store a move backwards
  // would be held at the old place.
  DXStore(m_lLastPos, samples);
  if (m_pOutTiming && m_pOutTiming->m_pBlock) DXStore(m_pOutTiming->m_pBlock->lPosition, samples);
  if (m_pInTiming && m_pInTiming->m_pBlock) DXStore(m_pInTiming->m_pBlock->lPosition, samples);
}

// Opens the devices in the configured order and picks one output and one input to keep time. The
// configured device is preferred; if it did not open, the last one that did takes over. Fails when
// there is neither.
HRESULT CWaveDevices::ChooseTimingDevices() {
  CDXConfig& c = Cfg();
  m_bHalfDuplex = c.m_nHalfDuplex;
  bool special = (m_outCaps.wMid == 24 && m_outCaps.wPid == 13) || (m_inCaps.wMid == 24 && m_inCaps.wPid == 13);
  // A setting of 1 opens inputs first and 0 does so unless the capabilities read last match the
  // listed ids; other values open outputs first.
  bool inputsFirst = c.m_nFirstWaveOpen == 1 || (c.m_nFirstWaveOpen == 0 && !special);
  int outReported = -1, inReported = -1;
  HRESULT hr = S_OK;
  if (inputsFirst) {
    hr = OpenInputs(&inReported);
    if (SUCCEEDED(hr)) hr = OpenOutputs(&outReported);
  } else {
    hr = OpenOutputs(&outReported);
    if (SUCCEEDED(hr)) hr = OpenInputs(&inReported);
  }
  if (FAILED(hr)) return hr;
  int outIdx = c.m_nDriverID;
  if (outReported >= 0 && c.m_nDriverID != -1 && c.m_nDriverID < m_nOutRecs && !m_ppOut[c.m_nDriverID]->IsOpen())
    outIdx = outReported;
  int inIdx = c.m_nWaveInID;
  if (!(inReported < 0 || c.m_nWaveInID == -1 || (c.m_nWaveInID < m_nInRecs && m_ppIn[c.m_nWaveInID]->IsOpen())))
    inIdx = inReported;
  m_pOutTiming = nullptr;
  m_pInTiming = nullptr;
  if (outIdx >= 0 && outIdx < m_nOutRecs) {
    m_pOutTiming = m_ppOut[outIdx];
    // Blocks are wired here because the timing device may differ from the one chosen at the last
    // start.
    if (DXDEVBLOCK* b = m_pOutTiming->m_pBlock) {
      b->pAdvise = m_pAdvise;
      b->pMaster = m_pMaster;
    }
  }
  if (inIdx >= 0 && inIdx < m_nInRecs) {
    m_pInTiming = m_ppIn[inIdx];
    if (DXDEVBLOCK* b = m_pInTiming->m_pBlock) {
      b->pAdvise = m_pAdvise;
      b->pMaster = m_pMaster;
    }
  }
  if (!m_pOutTiming && !m_pInTiming) return AudFail(E_FAIL);
  return S_OK;
}

// Gets everything ready short of starting. The order matters: the chase sums are set before
// PrimeInputs asks for corrections, and the devices are open before buffers are prepared on them.
// After a failure some devices may be open, and Stop closes them.
HRESULT CWaveDevices::Prepare() {
  if (m_pMaster && Cfg().m_nSmpteMode == 1) {
    InitChase();
    ResetChase(m_lStartPos);
  }
  HRESULT hr = ChooseTimingDevices();
  if (FAILED(hr)) return hr;
  if (FAILED(hr = PrimeInputs())) return hr;
  if (FAILED(hr = PrepareOutputs())) return hr;
  m_nState = 1;
  return S_OK;
}

HRESULT CWaveDevices::Run() {
  CDXConfig& c = Cfg();
  // The master clock is read right before the start, so that the first ChaseStep measures from
  // here and not from an older start.
  if (m_pMaster && c.m_nSmpteMode == 1 && m_pDrift) m_pDrift->dwLastClock = m_pMaster->GetClockCount();
  if (m_pOutTiming && m_pOutTiming->IsOpen() && m_pAdvise) m_pAdvise->OnStart((DWORD)m_pOutTiming->m_pBlock->lPosition);
  HRESULT hr = S_OK;
  for (int i = 0; i < m_nOutRecs; ++i) {
    CWaveOutDev* r = m_ppOut[i];
    if (!r->IsOpen()) continue;
    DXStore(r->m_pBlock->dwLastTime, (DWORD)timeGetTime());
    MMRESULT e = theWaveCore->OutRestart(r->m_pBlock);
    if (e) hr = DXMmError(e);
    // With alternate timing the device's own counter is the clock. Its reading at the start is
    // later subtracted; without m_nCalcOffsets the counter is taken to begin at 0.
    if (c.m_nAltTiming) r->m_lStartPos = c.m_nCalcOffsets ? (LONG)r->GetPosition() : 0;
  }
  for (int i = 0; i < m_nInRecs; ++i) {
    CWaveInDev* r = m_ppIn[i];
    if (!r->IsOpen()) continue;
    DXStore(r->m_pBlock->dwLastTime, (DWORD)timeGetTime());
    MMRESULT e = theWaveCore->InStart(r->m_pBlock);
    if (e) hr = DXMmError(e);
    if (c.m_nAltTiming) r->m_lStartPos = c.m_nCalcOffsets ? (LONG)r->GetPosition() : 0;
  }
  int a = m_pFormat && m_pFormat->nBlockAlign ? m_pFormat->nBlockAlign : 4;
  // One buffer's play time in milliseconds: 61740 bytes with a block of 4 at 44.1 kHz are 15435
  // frames, or 350 ms.
  if (m_nRate) theWaveCore->SetBufferTime((DWORD)((int64_t)m_cbWaveBuf / a * 1000 / m_nRate));
  m_nState = 2;
  return hr;
}

// Closes outputs, then inputs, and reports the first failure of the two. OnStop is sent only after
// a real run, so the trial opening in AllocateBuffers goes unnoticed by the listener.
HRESULT CWaveDevices::Stop() {
  if (theWaveCore) theWaveCore->Stopped();
  HRESULT hr = CloseOutputs();
  HRESULT hi = StopInputs();
  if (m_pAdvise && m_nState == 2) m_pAdvise->OnStop();
  // The state may drop only now: StopInputs hands on the last recorded buffers, and
  // ProcessInputBuffer ignores them unless the state is 2.
  m_nState = 0;
  return FAILED(hr) ? hr : hi;
}

void CWaveDevices::ClearTimingFlags() {
  for (int i = 0; i < m_nOutRecs; ++i)
    if (DXDEVBLOCK* b = m_ppOut[i]->m_pBlock) ClearFlags(b);
  for (int i = 0; i < m_nInRecs; ++i)
    if (DXDEVBLOCK* b = m_ppIn[i]->m_pBlock) ClearFlags(b);
}

HRESULT CWaveDevices::OpenInputs(int* reported) {
  m_nOpenInputs = 0;
  if (reported) *reported = -1;
  bool recording = m_pRecord && m_pRecord->IsRecording();
  // A half-duplex card that is there to play must not have its inputs opened, or its outputs would
  // be refused. Monitoring and recording take precedence over playing.
  if (m_bHalfDuplex && !m_bMonitor && !recording && m_nPortsUsed > 0) return S_OK;
  HRESULT hr = S_OK;
  for (int i = 0; i < m_nInRecs; ++i) {
    CWaveInDev* r = m_ppIn[i];
    if (!r->m_bEnabled || !r->m_pBlock) continue;
    FmWaveSetAlsaPeriodBytes(GetDmaBytes(TRUE));   // an ALSA device's period is the profile's DMA size
    MMRESULT e = theWaveCore->InOpen(r->m_pBlock, r->m_nDevice, CALLBACK_FUNCTION);
    // One failing input does not keep the others closed; the last error is returned after all were
    // tried.
    if (e) hr = DXMmError(e);
    if (r->IsOpen()) {
      if (reported) *reported = i;
      // Opened but held: nothing is recorded until Run starts the inputs.
      theWaveCore->InStop(r->m_pBlock);
      m_nOpenInputs++;
    }
  }
  return hr;
}

// Resets the state of the open inputs and queues their empty buffers. For each buffer the song
// position where it starts and the frame count it stands for are planned here, before any data
// arrives; ProcessInputBuffer relies on both.
HRESULT CWaveDevices::PrimeInputs() {
  CDXConfig& c = Cfg();
  HRESULT hr = S_OK;
  m_nLoopPasses = 0;   // a new start: no pass of the loop has been recorded
  int a = m_pFormat && m_pFormat->nBlockAlign ? m_pFormat->nBlockAlign : 4;
  bool outOpen = m_pOutTiming && m_pOutTiming->IsOpen();
  const LONG recordEnd = RecordOnlyEnd();
  for (int i = 0; i < m_nInRecs; ++i) {
    CWaveInDev* r = m_ppIn[i];
    if (!r->IsOpen()) continue;
    DXDEVBLOCK* b = r->m_pBlock;
    b->iDone = b->iNext = b->nQueued = 0;
    b->bChase = 1;
    b->bAdvise = b->bMaster = 0;
    b->bFirst = 1;
    b->bLate = 0;
    DXStore(b->dwLastTime, (DWORD)timeGetTime());
    b->lDmaOffset = 0;
    DXStore(b->lPosition, m_lStartPos);
    b->nIgnore = (SHORT)c.m_nOldPreSync;
    b->bTrace = (WORD)c.m_nTraceISR;
    b->bAltTiming = (WORD)c.m_nAltTiming;
    r->m_lRunPos = m_lStartPos;
    if (r == m_pInTiming) {
      // The input reports time only when the output timing device is closed; two devices reporting
      // would advance the listener and the chase lock twice.
      b->bAdvise = m_pAdvise && !outOpen;
      b->bMaster = m_pMaster && c.m_nSmpteMode == 1 && !outOpen;
    }
    LONG frames = (LONG)(m_cbWaveBuf / a);
    LONG primed = 0;   // frames of song time the queued buffers reach
    for (int k = 0; k < b->nBuffers; ++k) {
      WAVEHDR& h = b->Header(k);
      h.dwBufferLength = (DWORD)(frames * a);
      LONG corr = 0, drift = 0, raw = 0;
      HRESULT ch = ChaseCorrection(frames, &corr, &drift, &raw);
      if (FAILED(ch)) return ch;
      // The planned count follows the master's speed, but the share that removes an existing
      // offset is taken out again.
      b->pFrames[k] = (DWORD)(frames + corr - drift);
      // Advancing by 0 frames folds a position at or past the loop's end back to its start, so a
      // buffer is not planned to begin at the end.
      r->m_starts[(size_t)k] = LoopAdvance(r->m_lRunPos, 0);
      r->m_lRunPos = LoopAdvance(r->m_lRunPos, (LONG)b->pFrames[k]);
      b->pEnds[k] = r->m_lRunPos;
      MMRESULT e = theWaveCore->InPrepare(b, &h);
      if (!e) e = theWaveCore->InAddBuffer(b, &h);
      if (e) hr = DXMmError(e);
      // Recording only up to a take's end: the buffer that reaches it is the last.
      primed += (LONG)b->pFrames[k];
      if (recordEnd >= 0 && primed >= LoopDistance(m_lStartPos, recordEnd)) break;
    }
  }
  CLockedMemBuf::TouchAll();
  return hr;
}

// The song position where a half-duplex card that is only recording may stop, as it must turn back
// to playing. -1 means no limit: full duplex, monitoring, open outputs or no port in use.
LONG CWaveDevices::RecordOnlyEnd() {
  if (!m_bHalfDuplex || !m_pRecord || m_nOpenOutputs > 0 || m_nPortsUsed == 0 || m_bMonitor) return -1;
  return m_pRecord->GetTakeEnd();
}

bool CWaveDevices::RecordsPast(const CWaveInDev* r, int k) {
  // Measured from where the input started: over a loop the buffers' song
  // positions go back to its start.
  const LONG end = RecordOnlyEnd();
  return end >= 0 && LoopDistance(m_lStartPos, r->m_starts[(size_t)k]) >= LoopDistance(m_lStartPos, end);
}

// Brings a position back into the loop. For a loop from 1000 to 5000, 5500 becomes 1000 + 500 =
// 1500 and 5000 becomes 1000; positions before the end are left alone.
LONG CWaveDevices::LoopFold(LONG pos) const {
  if (!IsLooping() || pos < m_lLoopThru) return pos;
  return m_lLoopFrom + (pos - m_lLoopThru) % (m_lLoopThru - m_lLoopFrom);
}

LONG CWaveDevices::LoopDistance(LONG from, LONG to) const {
  if (!IsLooping() || to >= from) return to - from;
  // Before the loop's start nothing comes back.
  if (to < m_lLoopFrom) return std::numeric_limits<LONG>::max();
  // Once round the loop: from 4500 to 1200 in a loop of 1000 to 5000 it is 500 frames to the end
  // and 200 from the start, 700 in all.
  return (m_lLoopThru - from) + (to - m_lLoopFrom);
}

// Tells whether a block running from one position to another gets into the take without also
// passing its end. The end of the block is not folded, so that its length stays known; takeTo
// below 0 means a take without an end.
bool CWaveDevices::ReachesTake(LONG from, LONG to, LONG takeFrom, LONG takeTo) const {
  if (!IsLooping()) return to >= takeFrom && (takeTo < 0 || to < takeTo);
  const LONG n = to - from;
  const LONG a = LoopFold(from);
  const LONG length = takeTo < 0 ? std::numeric_limits<LONG>::max() : LoopDistance(takeFrom, takeTo);
  const LONG ahead = LoopDistance(a, takeFrom);   // from the block's first frame to the take's
  // With a loop of 1000 to 5000, a block from 4800 to 5300 meets a take at 1100 after 300 frames
  // and goes 200 frames into it. That is a hit for a take up to 2000, but not for one that ends at
  // 1200.
  if (ahead <= n) return n - ahead < length;
  // The block begins inside the take (an earlier one reached it).
  const LONG into = LoopDistance(takeFrom, a);
  return into < length && n < length - into;
}

LONG CWaveDevices::LoopAdvance(LONG pos, LONG frames) const {
  if (!IsLooping()) return pos + frames;
  if (pos >= m_lLoopThru) pos = m_lLoopFrom;
  // A step that lands exactly on the end goes round: in a loop of 1000 to 5000, 4800 plus 200
  // gives 1000, and 4800 plus 500 gives 1300. The remainder also covers steps longer than the
  // loop.
  if (frames < m_lLoopThru - pos) return pos + frames;
  return m_lLoopFrom + (frames - (m_lLoopThru - pos)) % (m_lLoopThru - m_lLoopFrom);
}

// Works off the buffers between iNext and iDone, which the completion side moves on, and queues
// them again. A failing buffer does not stop the loop, as the device would run out of buffers; the
// first failure is reported at the end.
HRESULT CWaveDevices::ProcessInputs() {
  HRESULT result = S_OK;
  for (int i = 0; i < m_nInRecs; ++i) {
    CWaveInDev* r = m_ppIn[i];
    if (!r->IsOpen()) continue;
    DXDEVBLOCK* b = r->m_pBlock;
    while (b->iNext != DXLoad(b->iDone)) {
      int k = b->iNext;
      // While monitoring the data is not handed on, but the buffers still go back to the device so
      // that the meters keep moving.
      if (!m_bMonitor) {
        HRESULT hr = ProcessInputBuffer(i, k);
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
      }
      WAVEHDR& h = b->Header(k);
      // Once StopInputs has cleared bChase, or the take's end is covered, the buffer stays with
      // the driver and the device runs out.
      if (DXLoad(b->bChase) && h.dwBufferLength && !RecordsPast(r, k)) theWaveCore->InAddBuffer(b, &h);
      b->iNext = (WORD)((k + 1) % b->nBuffers);
    }
  }
  return result;
}

// Hands one recorded buffer to the recorder, stretched to its planned length and split at the
// loop's end, then plans the same buffer's next turn. Recorder errors are returned, yet the
// bookkeeping is finished in any case so that later positions stay right.
HRESULT CWaveDevices::ProcessInputBuffer(int input, int k) {
  if (m_nState != 2) return S_OK;
  CDXConfig& c = Cfg();
  CWaveInDev* r = m_ppIn[input];
  DXDEVBLOCK* b = r->m_pBlock;
  WAVEHDR& h = b->Header(k);
  int a = m_pFormat->nBlockAlign ? m_pFormat->nBlockAlign : 4;
  int channels = m_pFormat->nChannels;
  LONG recorded = (LONG)(h.dwBytesRecorded / a);
  // The part the device did not fill is cleared, because the meters may read the whole buffer.
  if (h.dwBytesRecorded < h.dwBufferLength)
    memset(h.lpData + h.dwBytesRecorded, 0, h.dwBufferLength - h.dwBytesRecorded);
  bool chase = m_pMaster && c.m_nSmpteMode == 1;
  // The device counter advanced by the recorded frames, while the song moved by the planned ones;
  // the base position takes up the difference.
  if (c.m_nAltTiming && chase && r == m_pInTiming) DXAdd(b->lPosition, (LONG)b->pFrames[k] - recorded);
  const BYTE* data = reinterpret_cast<const BYTE*>(h.lpData);
  HRESULT hrRecord = S_OK;
  // Locked to a time master, the buffer stands for its planned frame count
  // of song time (the device's frames corrected by the lock): the recorded
  // frames are stretched to it before they are handed on. A buffer cut
  // short (the stop) plans its share of the count.
  LONG frames = recorded;
  if (chase && recorded > 0) {
    const LONG full = (LONG)(h.dwBufferLength / (DWORD)a);
    LONG planned = (LONG)b->pFrames[k];
    // If 15435 frames were planned as 15450 and the stop came after 5145, the part stands for
    // 15450 * 5145 / 15435 = 5150 frames.
    if (recorded < full && full > 0) planned = (LONG)((int64_t)planned * recorded / full);
    if (planned > 0 && planned != recorded && m_pRecord) {
      BYTE* work = static_cast<BYTE*>(m_scratch[1].GetData());
      // The stretch works in place, so the memory must hold the longer of the two lengths.
      const size_t need = (size_t)std::max(planned, recorded) * (size_t)a;
      if (work && m_scratch[1].GetSize() >= need) {
        memcpy(work, data, (size_t)recorded * (size_t)a);
        const int extra = (int)(planned - recorded);
        if (m_pFormat->wFormatTag == WAVE_FORMAT_IEEE_FLOAT)
          StretchBufferFloat(channels, reinterpret_cast<float*>(work), (int)recorded, extra);
        else if (m_pFormat->wBitsPerSample == 16)
          StretchBuffer16(channels, reinterpret_cast<SHORT*>(work), (int)recorded, extra);
        else
          StretchBuffer32(channels, work, (int)recorded, extra, a == channels * 4);
        data = work;
      } else {
        hrRecord = AudFail(E_OUTOFMEMORY);   // the song time goes on; nothing is handed on
      }
    }
    if (planned > 0) frames = planned;
  }
  // The frames run from the buffer's start position; over a loop they go
  // on at the loop's start each time they reach its end, so one buffer may
  // be handed on in several pieces.
  const bool loop = IsLooping();
  LONG p = r->m_starts[(size_t)k];
  LONG left = frames, offset = 0;   // frames still to hand on, frames handed on
  const bool hand = SUCCEEDED(hrRecord);
  // In a loop of 1000 to 5000, 500 frames from 4800 go out as 200 at 4800 and 300 at 1000, and one
  // pass is counted.
  while (left > 0) {
    if (loop && p >= m_lLoopThru) p = m_lLoopFrom;
    const LONG n = loop ? std::min(left, m_lLoopThru - p) : left;
    if (m_pRecord && hand) {
      LONG first = p, end = p + n;
      // The recorder narrows the piece to the part inside its take. The clamps after it keep the
      // result within the piece, so that the data pointer cannot leave the buffer.
      HRESULT hr = m_pRecord->GetTakeRange(p, p + n, &first, &end);
      first = std::max(first, p);
      end = std::min(end, p + n);
      if (SUCCEEDED(hr) && first < end)
        hr = m_pRecord->Append(input * channels, data + (size_t)(offset + first - p) * a, end - first, first);
      // The buffer's bookkeeping goes on; the failure ends the recording.
      if (FAILED(hr) && SUCCEEDED(hrRecord)) hrRecord = hr;
    }
    offset += n;
    left -= n;
    p += n;
    if (loop && p >= m_lLoopThru) m_nLoopPasses++;
  }
  // Queued again behind the others, for as many frames of song time as it
  // plans (without a lock, the frames it records).
  LONG corr = 0, drift = 0, raw = 0;
  ChaseCorrection(recorded, &corr, &drift, &raw);
  LONG next;
  // The block that drives the lock notes the offset it is about to remove, so that ChaseCorrection
  // does not remove it twice. Other inputs follow the speed but leave the offset out.
  if (chase && r == m_pInTiming && DXLoad(b->bMaster)) {
    AddChaseSample(drift);
    next = corr;
  } else {
    next = std::clamp(raw - drift, -m_lMaxCorrection, m_lMaxCorrection);
  }
  b->pFrames[k] = (DWORD)(next + recorded);
  r->m_starts[(size_t)k] = LoopAdvance(r->m_lRunPos, 0);
  r->m_lRunPos = LoopAdvance(r->m_lRunPos, (LONG)b->pFrames[k]);
  b->pEnds[k] = r->m_lRunPos;
  return hrRecord;
}

// Ends recording in a fixed order: flags off, devices reset, data handed on, headers unprepared,
// devices closed. m_lock keeps the meters from reading a buffer meanwhile.
HRESULT CWaveDevices::StopInputs() {
  std::lock_guard<std::recursive_mutex> g(m_lock);
  HRESULT hr = S_OK;
  // First of all bChase goes to 0. The reset returns the pending buffers, and with the flag still
  // set ProcessInputs would queue them again on a device about to close.
  for (int i = 0; i < m_nInRecs; ++i)
    if (DXDEVBLOCK* b = m_ppIn[i]->m_pBlock) ClearFlags(b);
  for (int i = 0; i < m_nInRecs; ++i) {
    CWaveInDev* r = m_ppIn[i];
    if (!r->IsOpen()) continue;
    MMRESULT e = theWaveCore->InReset(r->m_pBlock);
    if (!e) e = theWaveCore->InStop(r->m_pBlock);
    if (e) hr = DXMmError(e);
  }
  // The reset has marked partly filled buffers as done; this pass saves the last frames before the
  // stop.
  if (!m_bMonitor) ProcessInputs();
  for (int i = 0; i < m_nInRecs; ++i) {
    CWaveInDev* r = m_ppIn[i];
    if (!r->IsOpen()) continue;
    for (int k = 0; k < r->m_pBlock->nBuffers; ++k) theWaveCore->InUnprepare(r->m_pBlock, &r->m_pBlock->Header(k));
    theWaveCore->InClose(r->m_pBlock);
    m_nOpenInputs--;
  }
  return hr;
}

DXDEVBLOCK* CWaveDevices::TimingBlock() {
  bool recording = m_pRecord && m_pRecord->IsRecording();
  CWaveDev* r = nullptr;
  // A half-duplex card that records has no output running, so the input keeps the time.
  if (recording && m_bHalfDuplex)
    r = m_pInTiming;
  else if (m_pOutTiming && m_pOutTiming->IsOpen())
    r = m_pOutTiming;
  else
    r = m_pInTiming;
  return r ? r->m_pBlock : nullptr;
}

// The song position now, estimated between buffer completions. Outside a run, while scrubbing, or
// without both timing devices it is the start position.
LONG CWaveDevices::GetPosition() {
  if (m_pOutTiming && m_pInTiming && m_nState == 2 && !m_bScrub) {
    bool recording = m_pRecord && m_pRecord->IsRecording();
    CWaveDev* r;
    if (recording && m_bHalfDuplex)
      r = m_pInTiming;
    else
      r = m_pOutTiming->IsOpen() ? static_cast<CWaveDev*>(m_pOutTiming) : m_pInTiming;
    DXDEVBLOCK* b = r->m_pBlock;
    if (!b) return DXLoad(m_lStartPos);
    LONG pos;
    if (Cfg().m_nAltTiming) {
      // The device's counter less its reading at the start, added to the block's base position.
      pos = DXLoad(b->lPosition) + ((LONG)r->GetPosition() - r->m_lStartPos);
    } else {
      pos = DXLoad(b->lPosition);
      // Time since the last completion turned into samples: 20 ms at 44.1 kHz adds 882. The
      // difference is taken as DWORD, so it stays right when timeGetTime wraps.
      if (r->IsOpen()) pos += (LONG)((int64_t)(DWORD)(timeGetTime() - DXLoad(b->dwLastTime)) * m_nRate / 1000);
      // The estimate can overshoot before the next completion corrects it; holding the last value
      // keeps the position from jumping back.
      pos = std::max(pos, DXLoad(m_lLastPos));
    }
    DXStore(m_lLastPos, pos);
    return pos;
  }
  return DXLoad(m_lStartPos);
}

void CWaveDevices::PumpTiming() {
  bool recording = m_pRecord && m_pRecord->IsRecording();
  CWaveDev* r;
  if (recording && m_bHalfDuplex)
    r = m_pInTiming;
  else
    r = m_pOutTiming && m_pOutTiming->IsOpen() ? static_cast<CWaveDev*>(m_pOutTiming) : m_pInTiming;
  if (!r || !r->m_pBlock) return;
  DXDEVBLOCK* b = r->m_pBlock;
  // Frames moved since the start, without the song position.
  LONG p = (LONG)r->GetPosition() - r->m_lStartPos;
  if (m_pMaster && Cfg().m_nSmpteMode == 1 && DXLoad(b->bMaster)) {
    ChaseStep(b, p);
    DXStore(m_lPumpPos, p);
    return;
  }
  if (DXLoad(b->bAdvise)) {
    p += DXLoad(b->lPosition);
    int a = m_pFormat->nBlockAlign ? m_pFormat->nBlockAlign : 4;
    LONG perBuffer = std::max<LONG>(1, (LONG)(m_cbWaveBuf / a));
    // The listener hears about the time roughly twice a second if the pump runs once a buffer.
    // With 4410 frames at 44.1 kHz the limit is 10 / 2 = 5, so the sixth pass reports.
    if (++m_nPumpCount > m_nRate / perBuffer / 2) {
      if (b->pAdvise) b->pAdvise->OnNewTime((DWORD)p, timeGetTime());
      m_nPumpCount = 0;
    }
    DXStore(m_lPumpPos, p);
  }
}

void CWaveDevices::SimulateCompletions() {
  bool late = false;
  for (int i = 0; i < m_nOutRecs; ++i) {
    CWaveOutDev* r = m_ppOut[i];
    if (!r->m_bEnabled || !r->IsOpen()) continue;
    DXDEVBLOCK* b = r->m_pBlock;
    // Every buffer the device has handed back (done, no longer queued).
    // A buffer taken is marked no longer done, so that it is taken once.
    for (int guard = 0; guard < b->nBuffers; ++guard) {
      std::atomic_ref<DWORD> f(b->Header(DXLoad(b->iDone)).dwFlags);
      DWORD now = f.load();
      if (!(now & WHDR_DONE) || (now & WHDR_INQUEUE)) break;
      // The index is read before OnOutputDone, which may move iDone; the done mark must come off
      // the buffer just taken and not off its successor.
      int i = DXLoad(b->iDone);
      CCore32::OnOutputDone(b);
      std::atomic_ref<DWORD>(b->Header(i).dwFlags).fetch_and(~WHDR_DONE);
      if (b->bLate) late = true;
    }
  }
  // The wakeup is counted unless a block taken in this pass was marked late.
  if (!late && m_pTiming) DXAdd(m_pTiming->wWakeups, 1);
}

// --- chase lock -------------------------------------------------------------

void CWaveDevices::InitChase() {
  if (!m_pMaster || !m_pDrift || !m_pFormat) return;
  int a = m_pFormat->nBlockAlign ? m_pFormat->nBlockAlign : 4;
  DWORD frames = m_cbWaveBuf / (DWORD)a;
  // With the buffer length unchanged the measured speed is kept, so a new start need not learn the
  // master's rate again.
  if (m_dwChaseFrames && frames == m_dwChaseFrames) return;
  m_dwChaseFrames = frames;
  LONG n = m_nRate ? (LONG)((int64_t)frames * m_pMaster->GetClocksPerSec() / m_nRate) : 0;
  m_lNominal = m_lCorrected = 8 * n;
  m_pDrift->lClockSum = 8 * n;
  for (int i = 0; i < 8; ++i) {
    m_pDrift->lClock[i] = n;
    m_lNominalRing[i] = n;
  }
}

// Forgets the offset from the master but keeps the measured speed. Used at a new start position or
// another rate.
void CWaveDevices::ResetChase(LONG position) {
  if (!m_pDrift) return;
  m_pDrift->lMasterPos = position;
  m_pDrift->lDiff = 0;
  m_pDrift->lDriftSum = 0;
  for (LONG& d : m_pDrift->lDrift) d = 0;
  m_pDrift->iDrift = 0;
}

// Stores a correction that has been ordered but not yet heard. The slot is expected to be empty:
// ChaseStep subtracts and clears the old value before its turn comes round, which keeps lDriftSum
// equal to the ring.
HRESULT CWaveDevices::AddChaseSample(LONG d) {
  if (!m_pMaster || Cfg().m_nSmpteMode != 1 || !m_pDrift) return AudFail(E_UNEXPECTED);
  m_pDrift->lDrift[m_pDrift->iDrift] = d;
  m_pDrift->lDriftSum += d;
  m_pDrift->iDrift = (WORD)((m_pDrift->iDrift + 1) % 8);
  return S_OK;
}

// One measuring step for a completed stretch of audio. It retires the oldest ordered correction,
// moves the master's song position on by the clocks passed, and notes the new offset along with
// the speed over the last eight steps.
void CWaveDevices::ChaseStep(DXDEVBLOCK* b, LONG position) {
  DXDRIFT* d = m_pDrift;
  if (!d || !m_pMaster) return;
  d->lDriftSum -= d->lDrift[d->iDrift];
  d->lDrift[d->iDrift] = 0;
  d->iDrift = (WORD)((d->iDrift + 1) % 8);
  DWORD clock = m_pMaster->GetClockCount();
  // The unsigned difference stays right when the clock count wraps.
  LONG dclock = (LONG)(clock - d->dwLastClock);
  d->dwLastClock = clock;
  LONG daudio = position - DXLoad(m_lPumpPos);
  DWORD perSec = m_pMaster->GetClocksPerSec();
  if (perSec) d->lMasterPos += (LONG)((int64_t)dclock * m_nRate / perSec);
  // Positive when the master is ahead of the audio; a positive value leads to longer blocks.
  d->lDiff = d->lMasterPos - (position + b->lPosition);
  d->iClock = (WORD)((d->iClock + 1) % 8);
  // The slot that falls out is replaced in the sum, so the total covers eight steps without adding
  // the ring up each time.
  d->lClockSum += dclock - d->lClock[d->iClock];
  d->lClock[d->iClock] = dclock;
  // The clocks this much audio should have taken at nominal speed, the counterpart of dclock.
  LONG nominal = m_nRate ? (LONG)((int64_t)daudio * perSec / m_nRate) : 0;
  m_nNominalIndex = (m_nNominalIndex + 1) % 8;
  m_lNominal += nominal - m_lNominalRing[m_nNominalIndex];
  m_lNominalRing[m_nNominalIndex] = nominal;
}

// Works out by how many frames a block should be lengthened or shortened. drift is the part that
// removes an offset; correction and raw hold the total with the speed difference, limited to
// m_lMaxCorrection. Without a master all three are 0.
HRESULT CWaveDevices::ChaseCorrection(LONG frames, LONG* correction, LONG* drift, LONG* raw) {
  *correction = *drift = *raw = 0;
  CDXConfig& cfg = Cfg();
  if (!m_pMaster || cfg.m_nSmpteMode != 1 || !m_pDrift) return S_OK;
  LONG c = 0;
  if (m_nState == 2) {
    int64_t t = (int64_t)m_nRate * cfg.m_nSyncMaxErr / 1000;
    // Corrections already under way are taken off the measured offset, or each step would order
    // them again. With m_nSyncMaxErr at 10 and 44.1 kHz, offsets up to 441 frames are tolerated.
    int64_t dd = (int64_t)m_pDrift->lDiff - m_pDrift->lDriftSum;
    if (std::llabs(dd) > t) c = (LONG)(dd / std::max(1, cfg.m_nSyncDivisor));
    // The speed follows the measured clocks by half the difference, and only beyond one clock
    // period, so jitter in single readings does not reach the audio.
    if (std::llabs((int64_t)m_pDrift->lClockSum - m_lCorrected) > (int64_t)m_pMaster->GetClockPeriod())
      m_lCorrected += (m_pDrift->lClockSum - m_lCorrected) / 2;
  }
  // With sums of 2808 corrected to 2800 nominal, 15435 frames become 15479, or 44 more; a drift
  // part of 10 makes 54.
  int64_t r = c + (m_lNominal ? (int64_t)frames * m_lCorrected / m_lNominal : frames) - frames;
  *drift = c;
  if (std::llabs(r) <= m_lMaxCorrection)
    *raw = *correction = (LONG)r;
  else
    *raw = *correction = r > 0 ? m_lMaxCorrection : -m_lMaxCorrection;
  return S_OK;
}

// --- outputs ----------------------------------------------------------------

HRESULT CWaveDevices::SetPortUsed(int port, BOOL used) {
  if (m_nOutRecs == 0 || port < 0 || port >= m_nOutRecs) return AudFail(E_INVALIDARG);
  CWaveOutDev* r = m_ppOut[port];
  // Repeated calls must not count a port twice, since OpenInputs and RecordOnlyEnd judge by
  // m_nPortsUsed.
  if (!!r->m_bEnabled == !!used) return S_OK;
  r->m_bEnabled = used ? TRUE : FALSE;
  m_nPortsUsed += used ? 1 : -1;
  return S_OK;
}

HRESULT CWaveDevices::OpenOutputs(int* reported) {
  m_nOpenOutputs = 0;
  if (reported) *reported = -1;
  bool recording = m_pRecord && m_pRecord->IsRecording();
  // Monitoring, and recording on a half-duplex card, leave the outputs closed for the inputs'
  // sake.
  if (m_bMonitor || (m_bHalfDuplex && recording)) return S_OK;
  HRESULT hr = S_OK;
  CDXConfig& c = Cfg();
  // The timing output wakes the renderer through the wave event; the others
  // complete silently and are taken as the renderer passes. When the
  // configured one plays nothing, the timing falls to the last output that
  // opens (ChooseTimingDevices), which must then set the event: without it
  // the renderer woke only at its timeout, after the buffer had run dry.
  auto enabled = [&](int i) { return i >= 0 && i < m_nOutRecs && m_ppOut[i]->m_bEnabled && m_ppOut[i]->m_pBlock; };
  int timingIdx = -1;
  if (c.m_nDriverID >= 0) {
    timingIdx = c.m_nDriverID % std::max(1, m_nOutRecs);
    // Searched from the top, because the last output to open is the one ChooseTimingDevices falls
    // back on. If none is enabled the index ends at -1 and no event is set.
    if (!enabled(timingIdx))
      for (timingIdx = m_nOutRecs - 1; timingIdx >= 0 && !enabled(timingIdx); --timingIdx) {
      }
  }
  for (int i = 0; i < m_nOutRecs; ++i) {
    CWaveOutDev* r = m_ppOut[i];
    if (!enabled(i)) continue;
    DWORD flags = i == timingIdx ? CALLBACK_EVENT : CALLBACK_NULL;
    FmWaveSetAlsaPeriodBytes(GetDmaBytes(FALSE));
    MMRESULT e = theWaveCore->OutOpen(r->m_pBlock, r->m_nDevice, flags);
    if (e && SUCCEEDED(hr)) hr = DXMmError(e);
    if (SUCCEEDED(hr) && r->IsOpen()) {
      if (reported) *reported = i;
      // Held until Run, so that the blocks queued during the preroll start together.
      if ((e = theWaveCore->OutPause(r->m_pBlock))) hr = DXMmError(e);
      m_nOpenOutputs++;
    }
  }
  return hr;
}

// Resets the open outputs and prepares their headers. Nothing is queued here, unlike with the
// inputs: RenderBlock writes the buffers as the data comes.
HRESULT CWaveDevices::PrepareOutputs() {
  CDXConfig& c = Cfg();
  DWORD t = timeGetTime();
  int a = m_pFormat && m_pFormat->nBlockAlign ? m_pFormat->nBlockAlign : 4;
  // Cut down to whole frames, as the scrub or wave size need not divide by the block.
  DWORD bytes = (m_bScrub ? m_cbScrub : m_cbWaveBuf) / (DWORD)a * (DWORD)a;
  HRESULT hr = S_OK;
  LONG dma = GetDmaOffset(FALSE);
  for (int i = 0; i < m_nOutRecs; ++i) {
    CWaveOutDev* r = m_ppOut[i];
    if (!r->IsOpen()) continue;
    DXDEVBLOCK* b = r->m_pBlock;
    b->iDone = b->iNext = b->nQueued = 0;
    b->bAdvise = b->bMaster = 0;
    b->bChase = 1;
    b->bTrace = (WORD)c.m_nTraceISR;
    b->bAltTiming = (WORD)c.m_nAltTiming;
    b->bScrub = (WORD)m_bScrub;
    b->bFirst = 1;
    b->bLate = 0;
    DXStore(b->dwLastTime, (DWORD)t);
    b->lDmaOffset = dma;
    b->nIgnore = (SHORT)c.m_nOldPreSync;
    DXStore(b->lPosition, m_lStartPos);
    r->m_lRunPos = m_lStartPos;
    if (r == m_pOutTiming) {
      b->bAdvise = m_pAdvise != nullptr;
      b->bMaster = m_pMaster && c.m_nSmpteMode;
    }
    for (int k = 0; k < b->nBuffers; ++k) {
      WAVEHDR& h = b->Header(k);
      h.dwBufferLength = bytes;
      MMRESULT e = theWaveCore->OutPrepare(b, &h);
      if (e) hr = DXMmError(e);
    }
  }
  CLockedMemBuf::TouchAll();
  return hr;
}

// Turns one block of float samples into the device's format and queues it. A normal block leaves
// here with exactly one wave buffer of frames, by stretching under a master or by adding silence;
// a scrub block keeps its own length. A null sample gives S_FALSE.
HRESULT CWaveDevices::RenderBlock(int port, IMediaSample* sample) {
  if (!sample) return S_FALSE;
  CWaveOutDev* r = GetOutputRecord(port);
  if (!r || !r->m_pBlock) return AudFail(E_INVALIDARG);
  DXDEVBLOCK* b = r->m_pBlock;
  // After the stop, or once the block before a take is queued, further blocks are dropped without
  // an error so that the graph can run on.
  if (!DXLoad(b->bChase)) return S_OK;
  CDXConfig& c = Cfg();
  const int channels = m_pFormat->nChannels ? m_pFormat->nChannels : 2;
  const int a = m_pFormat->nBlockAlign ? m_pFormat->nBlockAlign : 4;
  // Asked before the data: a deferred sample fills itself when its memory is asked for.
  const bool silent = IsDeferredZerofill(sample);
  BYTE* src = nullptr;
  if (!silent) sample->GetPointer(&src);
  LONG n = sample->GetActualDataLength() / 4;
  LONG F = n / channels;
  const LONG D = (LONG)(m_cbWaveBuf / (DWORD)a);
  WAVEHDR& h = b->Header(b->iNext);
  BYTE* dst = reinterpret_cast<BYTE*>(h.lpData);
  bool chase = m_pMaster && c.m_nSmpteMode;
  // The device is still playing this buffer: wait for it, at most two
  // buffer times, so that a stuck device fails the block instead of
  // holding the streaming thread for ever.
  DWORD limit = m_nRate ? (DWORD)std::max<int64_t>(2, (int64_t)2 * D * 1000 / m_nRate) : 2000;
  for (DWORD waited = 0; std::atomic_ref<DWORD>(h.dwFlags).load() & WHDR_INQUEUE; ++waited) {
    if (waited >= limit) return AudFail(DXMmError(WAVERR_STILLPLAYING));
    Sleep(1);
  }
  // The song moves by the frames rendered while the device counts those it plays; the base
  // position carries the difference.
  if (c.m_nAltTiming && !m_bScrub && chase) DXAdd(b->lPosition, F - D);
  // The meters read the buffer the device plays next under this lock: a
  // buffer filled while none plays (a preroll) is that buffer.
  std::unique_lock<std::recursive_mutex> filling(m_lock);
  if (silent || !src) {
    LONG frames = m_bScrub ? F : D;
    memset(dst, 0, std::min<size_t>((size_t)frames * a, m_cbOutBuf));
    F = frames;
  } else {
    // Work happens in the page-locked scratch buffer (room for one and a
    // half device buffers of stereo floats): the streaming thread never
    // allocates, and the sample's own data stays as it was.
    float* work = static_cast<float*>(m_scratch[0].GetData());
    const LONG cap = work ? (LONG)(m_scratch[0].GetSize() / sizeof(float)) / channels : 0;
    // The scratch memory must hold at least a full wave buffer, as both the stretch and the
    // silence write up to D frames.
    if (!work || cap < D) return AudFail(E_OUTOFMEMORY);
    F = std::min(F, cap);
    n = F * channels;
    memcpy(work, src, (size_t)n * sizeof(float));
    if (!m_bScrub) {
      if (chase && F != D && F > 0) {
        // Under a master the renderer delivers the frames that the song needs, and these are
        // fitted to the fixed length the device plays.
        StretchBufferFloat(channels, work, F, D - F);
      } else if (F < D) {
        // A short block: its own frames, then silence for the rest.
        memset(work + n, 0, (size_t)(D - F) * channels * sizeof(float));
      }
      F = D;
      n = channels * D;
    } else if (n > 200) {
      // The scrub fade goes by frames, so that every channel fades alike.
      for (int k = 0; k < 50 && 2 * k < F; ++k)
        for (int ch = 0; ch < channels; ++ch) {
          work[(size_t)k * channels + ch] *= (float)(k * 0.02);
          work[(size_t)(F - 1 - k) * channels + ch] *= (float)(k * 0.02);
        }
    }
    const int bps = a / channels;
    // A scrub block can hold more than the device buffer, so it is cut at the last whole frame
    // that fits.
    if ((DWORD)n * (DWORD)bps > m_cbOutBuf) {
      F = (LONG)(m_cbOutBuf / (DWORD)a);
      n = F * channels;
    }
    float* data = work;
    if (theAudCfg.m_nDither) AudDither(data, n, 24 - m_nBits);
    // Full scale of the depth: 32768 for 16 bits, 8388608 for 24.
    double scale = std::ldexp(1.0, m_nBits - 1);
    const bool clip = theAudCfg.GetClipMix();
    switch (bps) {
    case 2:
      (clip ? CopyFloatToInt16Clip : CopyFloatToInt16Wrap)(reinterpret_cast<SHORT*>(dst), data, n, scale);
      break;
    case 3:
      (clip ? CopyFloatToInt24Clip : CopyFloatToInt24Wrap)(dst, data, n, scale);
      break;
    default: {
      LONG* out = reinterpret_cast<LONG*>(dst);
      (clip ? CopyFloatToInt32Clip : CopyFloatToInt32Wrap)(out, data, n, scale);
      // Moves the sample to the top of its 32-bit word, by 8 places for 24 bits. The shift is done
      // unsigned, as negative samples would be a problem for a signed one in older language rules.
      if (c.m_nLeftJustify && m_nBits < 32)
        for (LONG k = 0; k < n; ++k) out[k] = (LONG)((uint32_t)out[k] << (32 - m_nBits));
      break;
    }
    }
  }
  r->m_lRunPos += F;
  b->pFrames[b->iNext] = (DWORD)F;
  b->pEnds[b->iNext] = r->m_lRunPos;
  h.dwBufferLength = (DWORD)F * (DWORD)a;
  // Filling and bookkeeping are finished, so the meters need not wait for the device call.
  filling.unlock();
  MMRESULT e = theWaveCore->OutWrite(b, &h);
  if (e) return DXMmError(e);
  // A half-duplex card plays up to the block that reaches the next take's
  // start and then nothing more: it runs dry there, and the renderer turns
  // it over to recording.
  LONG takeFrom = -1, takeTo = -1;
  if (m_bHalfDuplex && m_pRecord && m_pRecord->GetTakeToCome(&takeFrom, &takeTo) &&
      ReachesTake(r->m_lRunPos - F, r->m_lRunPos, takeFrom, takeTo))
    DXStore(b->bChase, (WORD)0);
  b->iNext = (WORD)((b->iNext + 1) % b->nBuffers);
  return S_OK;
}

// Resets, unprepares and closes the open outputs under m_lock, so that the meters cannot read a
// header meanwhile. The flags are cleared first, which keeps RenderBlock from queuing more.
HRESULT CWaveDevices::CloseOutputs() {
  std::lock_guard<std::recursive_mutex> g(m_lock);
  for (int i = 0; i < m_nOutRecs; ++i)
    if (DXDEVBLOCK* b = m_ppOut[i]->m_pBlock) ClearFlags(b);
  for (int i = 0; i < m_nOutRecs; ++i) {
    CWaveOutDev* r = m_ppOut[i];
    if (!r->IsOpen()) continue;
    DXDEVBLOCK* b = r->m_pBlock;
    WORD done = DXLoad(b->iDone);
    MMRESULT e = theWaveCore->OutReset(b);
    if (e) return DXMmError(e);
    // The reset completes the queued buffers without playing them; the index is put back so that
    // it still tells which buffer was really reached.
    DXStore(b->iDone, done);
    for (int k = 0; k < b->nBuffers; ++k) theWaveCore->OutUnprepare(b, &b->Header(k));
    if ((e = theWaveCore->OutClose(b))) return DXMmError(e);
    m_nOpenOutputs--;
  }
  return S_OK;
}

namespace {

// A 16-bit peak in dB of full scale (32767); silence is -1e30.
float PeakLevel(double peak) {
  // The factor is 1/32767. A peak of 16384 is about 0.5 and gives -6 dB; the test below keeps zero
  // away from the logarithm.
  double x = peak * 3.051851e-05;
  return x < 1e-30 ? -1e30f : (float)(20.0 * std::log10(x));
}

}  // namespace

// Reads the peaks around the play position straight from the device buffers. levels needs one
// float for each channel of each output record; closed or empty outputs get -1e30.
HRESULT CWaveDevices::GetOutputLevels(float* levels) {
  if (!levels || !m_pFormat) return AudFail(E_POINTER);
  const int channels = m_pFormat->nChannels ? m_pFormat->nChannels : 2;
  const int a = m_pFormat->nBlockAlign ? m_pFormat->nBlockAlign : 4;
  LONG w = (LONG)(GetDmaBytes(FALSE) / (DWORD)a);
  if (w <= 0) return AudFail(E_FAIL);
  const int bps = a / channels;
  std::lock_guard<std::recursive_mutex> g(m_lock);
  for (int i = 0; i < m_nOutRecs; ++i) {
    float* slot = levels + (size_t)i * channels;
    for (int ch = 0; ch < channels; ++ch) slot[ch] = -1e30f;
    CWaveOutDev* r = m_ppOut[i];
    if (!r->IsOpen()) continue;
    DXDEVBLOCK* b = r->m_pBlock;
    WAVEHDR& h = b->Header(DXLoad(b->iDone));
    LONG B = (LONG)(h.dwBufferLength / (DWORD)a);
    if (B == 0) continue;
    LONG p;
    if (Cfg().m_nAltTiming)
      p = (LONG)(((int64_t)r->GetPosition() - r->m_lStartPos) % B);
    else
      p = (LONG)((int64_t)(DWORD)(timeGetTime() - DXLoad(b->dwLastTime)) * m_nRate / 1000);
    // The window lies inside the buffer: never past its end, never before 0.
    p = std::max<LONG>(0, std::min(p, B - w));
    // Steps the window in whole DMA sizes: with 2205 frames, position 5000 is measured from 4410,
    // so calls within one DMA block see the same stretch.
    p = p / w * w;
    LONG frames = std::min(w, B - p);
    int peak[2] = {0, 0};
    const BYTE* base = reinterpret_cast<const BYTE*>(h.lpData) + (size_t)p * a;
    for (LONG f = 0; f < frames; ++f)
      for (int ch = 0; ch < channels; ++ch) {
        const BYTE* s = base + (size_t)f * a + (size_t)ch * bps;
        int v;
        if (bps == 2)
          v = *reinterpret_cast<const int16_t*>(s);
        else if (bps == 3)
          v = (int8_t)s[2] * 256 + s[1];
        else
          v = (int)((*reinterpret_cast<const int32_t*>(s)) >> ((Cfg().m_nLeftJustify ? 32 : m_nBits) - 16));
        // The even and odd channels share two peaks.
        peak[ch & 1] = std::max(peak[ch & 1], std::abs(v));
      }
    auto level = [](int q) { return PeakLevel(q); };
    if (channels == 1)
      slot[0] = level(std::max(peak[0], peak[1]));
    else
      for (int ch = 0; ch < channels; ++ch) slot[ch] = level(peak[ch & 1]);
  }
  return S_OK;
}

// Reads the peaks of the most recently recorded stretch, ending at the current position. levels is
// laid out as in GetOutputLevels, by input record.
HRESULT CWaveDevices::GetInputLevels(float* levels) {
  if (!levels || !m_pFormat) return AudFail(E_POINTER);
  const int channels = m_pFormat->nChannels ? m_pFormat->nChannels : 2;
  const int a = m_pFormat->nBlockAlign ? m_pFormat->nBlockAlign : 4;
  const int bps = a / channels;
  std::lock_guard<std::recursive_mutex> g(m_lock);
  LONG w = (LONG)(GetDmaBytes(TRUE) / (DWORD)a);
  if (w < 1) return AudFail(E_FAIL);
  // While monitoring nothing else hands the recorded buffers back.
  if (m_bMonitor) ProcessInputs();
  for (int i = 0; i < m_nInRecs; ++i) {
    float* slot = levels + (size_t)i * channels;
    for (int ch = 0; ch < channels; ++ch) slot[ch] = -1e30f;
    CWaveInDev* r = m_ppIn[i];
    if (!r->IsOpen()) continue;
    DXDEVBLOCK* b = r->m_pBlock;
    int k = DXLoad(b->iDone);
    WAVEHDR* h = &b->Header(k);
    LONG L = (LONG)(h->dwBufferLength / (DWORD)a);
    if (L < 1) continue;
    LONG p;
    if (Cfg().m_nAltTiming)
      p = (LONG)(((int64_t)r->GetPosition() - r->m_lStartPos) % L);
    else
      p = (LONG)((int64_t)(DWORD)(timeGetTime() - DXLoad(b->dwLastTime)) * m_nRate / 1000);
    // The window lies inside the buffer: its end never past the buffer's,
    // its start never before the buffer's.
    LONG win = std::min(w, L);
    p = std::max<LONG>(0, std::min(p, L - win));
    p = p / win * win;
    if (p == 0) {
      // The current buffer has no full window yet, so the tail of the one before it is used;
      // adding nBuffers first keeps the index from going below 0.
      k = (k + b->nBuffers - 1) % b->nBuffers;
      h = &b->Header(k);
      p = std::min(L, (LONG)(h->dwBufferLength / (DWORD)a));
      win = std::min(win, p);
    }
    if (win < 1 || p < win) continue;
    const BYTE* base = reinterpret_cast<const BYTE*>(h->lpData) + (size_t)(p - win) * a;
    // The scanners read stereo frames: a mono window is scanned as pairs.
    const int frames = channels == 2 ? (int)win : (int)(win / 2);
    DWORD peaks;
    if (bps == 2)
      peaks = ScanPeaks_16S(reinterpret_cast<const SHORT*>(base), frames);
    else if (bps == 3)
      peaks = ScanPeaks_24S(base, frames);
    else
      peaks = ScanPeaks_32S(reinterpret_cast<const LONG*>(base), frames, Cfg().m_nLeftJustify ? 32 : m_nBits);
    auto level = [](DWORD q) { return PeakLevel((double)q); };
    // The scanners return two 16-bit peaks in one value, left in the low half and right in the
    // high half. In mono these are the even and odd samples, so the larger one counts.
    const DWORD left = peaks & 0xFFFF, right = peaks >> 16;
    if (channels == 1) {
      slot[0] = level(std::max(left, right));
    } else {
      slot[0] = level(left);
      slot[1] = level(right);
    }
  }
  return S_OK;
}

// --- stretch routines -------------------------------------------------------

namespace {

template <class T, class Lerp>
void Stretch(int channels, T* data, int n, int extra, Lerp lerp) {
  if (n <= 0 || extra == 0) return;
  int m = n + extra;
  if (m <= 0) return;
  // Output frame i reads from i * n / m. With 4 frames stretched to 6, frame 4 takes 16 / 6:
  // source frame 2, two thirds of the way to frame 3. Frames that map to the last source frame
  // repeat it.
  auto target = [&](int i) {
    int64_t num = (int64_t)i * n;
    int src = (int)(num / m);
    double frac = (double)(num % m) / m;
    for (int ch = 0; ch < channels; ++ch) {
      T a = data[(size_t)std::min(src, n - 1) * channels + ch];
      T b = src + 1 < n ? data[(size_t)(src + 1) * channels + ch] : a;
      data[(size_t)i * channels + ch] = src >= n - 1 ? data[(size_t)(n - 1) * channels + ch] : lerp(a, b, frac);
    }
  };
  // The work is done in place, so the direction matters. Growing reads at or below the frame being
  // written and goes from the end down; shrinking reads at or above it and goes up. Either one
  // reversed would read frames already overwritten.
  if (extra > 0)
    for (int i = m - 1; i >= 0; --i) target(i);
  else
    for (int i = 0; i < m; ++i) target(i);
}

}  // namespace

// No blending here: the earlier of the two neighbours is taken, so a stretch repeats samples and a
// shrink drops some. The buffer must have room for frames + extra.
void StretchBuffer16(int channels, SHORT* data, int frames, int extra) {
  Stretch(channels, data, frames, extra, [](SHORT a, SHORT, double) { return a; });
}

void StretchBufferFloat(int channels, float* data, int frames, int extra) {
  Stretch(channels, data, frames, extra, [](float a, float b, double f) { return (float)(a + (b - a) * f); });
}

void StretchBuffer32(int channels, BYTE* data, int frames, int extra, BOOL unpacked) {
  // In double: two full-scale samples of opposite sign lie more than 2^31 apart.
  auto lerp = [](int32_t a, int32_t b, double f) { return (int32_t)std::lround(a + ((double)b - a) * f); };
  if (unpacked) {
    Stretch(channels, reinterpret_cast<int32_t*>(data), frames, extra, lerp);
    return;
  }
  // Packed 24-bit: widened into 32-bit words for the work, packed again after.
  int m = frames + extra;
  // Sized for the longer of the two lengths, since the stretch runs in place. This path allocates.
  std::vector<int32_t> wide((size_t)std::max(frames, m) * channels);
  for (size_t k = 0; k < (size_t)frames * channels; ++k)
    wide[k] = (int32_t)((uint32_t)data[3 * k] << 8 | (uint32_t)data[3 * k + 1] << 16 | (uint32_t)data[3 * k + 2] << 24) >> 8;
  Stretch(channels, wide.data(), frames, extra, lerp);
  for (size_t k = 0; k < (size_t)m * channels; ++k) {
    // The reverse of the widening: the shift by 8 puts the 24 bits at the top of the word, from
    // where they go out lowest byte first.
    uint32_t v = (uint32_t)(wide[k] << 8);
    data[3 * k] = (BYTE)(v >> 8);
    data[3 * k + 1] = (BYTE)(v >> 16);
    data[3 * k + 2] = (BYTE)(v >> 24);
  }
}
