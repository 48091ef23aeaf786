/*
 * Records device input into one mono wave file per armed channel and, at the stop, cuts each file
 * into clips, one per take. A recording goes from Arm and StartRecord through Preroll, which opens
 * the files and sets the first take, and Run to TakeWindow and Append for each block, then Stop
 * and GetRecordEvents. The methods share m_bounds, a flat list of take starts and ends in which
 * m_nTakeIndex marks the current start; an odd length means an open take. The files hold only
 * recorded frames, back to back, so the bounds alone tell where each take belongs.
 */
#include "CRecordSide.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "AudError.h"
#include "AudMediaTypes.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudFileSys.h"
#include "CAudTrack.h"
#include "CFileRef.h"
#include "CFilterGraph.h"
#include "CRegion.h"
#include "CRiffWaveFile.h"
#include "IGraphDevices.h"

namespace sonadrive {

namespace {

// Takes are numbered from 1 for as long as the driver is loaded.
LONG g_lTakeCounter = 0;

// Free bytes a recording needs before it starts: ten wave buffers of every
// armed channel's file.
constexpr LONGLONG kBuffersOfRoom = 10;

void DeleteByName(const std::string& path) {
  if (!path.empty()) CAudFileSys::Delete(path.c_str());
}

}  // namespace

CRecordSide::CRecordSide(CFilterGraph* pGraph) : m_pGraph(pGraph) {}

// Files still open here belong to a recording that was not stopped, so they are deleted along with
// it.
CRecordSide::~CRecordSide() {
  DiscardFiles();
  for (Channel& c : m_channels) {
    // Clips the engine never collected go with the track.
    if (c.pTrack) c.pTrack->DestroyAndRemoveAll();
    delete c.pTrack;
  }
}

HRESULT CRecordSide::Init(int nChannels) {
  if (nChannels < 0) return AudFail(E_INVALIDARG);
  try {
    m_channels.resize((size_t)nChannels);
  } catch (const std::bad_alloc&) {
    return AudFail(E_OUTOFMEMORY);
  }
  return S_OK;
}

// While the transport scrubs, the start, stop, preroll and run calls return early and leave the
// recording state alone.
BOOL CRecordSide::IsScrubbing() const {
  IGraphDevices* dev = GetGraphDevices();
  return dev && dev->IsScrubbing();
}

int CRecordSide::ChannelsPerPort() const {
  IGraphDevices* dev = GetGraphDevices();
  return dev && dev->GetGraphConfig().nFs >= 5 ? 1 : 2;
}

// A channel is armed exactly when it has a track. Disarming therefore also destroys the clips not
// yet collected from it; arming twice keeps the existing track.
HRESULT CRecordSide::Arm(int nChannel, BOOL bArm) {
  if (m_channels.empty() || nChannel < 0) return AudFail(E_INVALIDARG);
  Channel& c = ChannelAt(nChannel);
  if (bArm && !c.pTrack) {
    c.pTrack = new (std::nothrow) CAudTrack();
    if (!c.pTrack) return AudFail(E_OUTOFMEMORY);
  } else if (!bArm && c.pTrack) {
    c.pTrack->DestroyAndRemoveAll();
    delete c.pTrack;
    c.pTrack = nullptr;
  }
  // Called for its side effect: it refreshes m_bArmed, which IsRecording and GetTakeToCome read.
  HasArmed();
  return S_OK;
}

// Channel numbers wrap around the channel count: with 4 channels, number 5 asks about channel 1.
BOOL CRecordSide::IsArmed(int nChannel) const {
  if (m_channels.empty() || nChannel < 0) return FALSE;
  return m_channels[(size_t)(nChannel % (int)m_channels.size())].pTrack != nullptr;
}

int CRecordSide::ArmedCount() const {
  int n = 0;
  for (const Channel& c : m_channels) n += c.pTrack ? 1 : 0;
  return n;
}

BOOL CRecordSide::HasArmed() {
  m_bArmed = ArmedCount() > 0;
  return m_bArmed;
}

// A punch start of -1 stands for no auto punch, so negative positions are refused. An empty range
// is accepted here, but Preroll makes no take of it.
HRESULT CRecordSide::SetAutoPunch(LONG lFrom, LONG lThru) {
  if (lFrom < 0 || lThru < lFrom) return AudFail(E_INVALIDARG);
  m_lPunchFrom = lFrom;
  m_lPunchThru = lThru;
  return S_OK;
}

HRESULT CRecordSide::ClearAutoPunch() {
  m_lPunchFrom = m_lPunchThru = -1;
  m_bounds.clear();
  m_nTakeIndex = 0;
  m_bAutoPunch = FALSE;
  return S_OK;
}

LONG CRecordSide::LoopFrom() const {
  LONG from = -1, thru = -1;
  if (IGraphDevices* dev = GetGraphDevices()) dev->GetLoop(&from, &thru);
  return from;
}

LONG CRecordSide::LoopThru() const {
  LONG from = -1, thru = -1;
  if (IGraphDevices* dev = GetGraphDevices()) dev->GetLoop(&from, &thru);
  return thru;
}

LONG CRecordSide::TakeStart() const {
  return (size_t)m_nTakeIndex < m_bounds.size() ? m_bounds[(size_t)m_nTakeIndex] : -1;
}

// Gives -1 both when there is no current take and when the take is open, so callers that must tell
// these apart also check TakeStart.
LONG CRecordSide::TakeEnd() const {
  return (size_t)m_nTakeIndex + 1 < m_bounds.size() ? m_bounds[(size_t)m_nTakeIndex + 1] : -1;
}

// With a punch range set, only the mode flags change here, since Preroll derives the take from the
// range; it is refused once running. Otherwise the transport position opens a new take, which over
// a loop gets its end at once.
HRESULT CRecordSide::StartRecord(BOOL bSwitch) {
  if (IsScrubbing()) return S_OK;
  if (m_lPunchFrom >= 0) {
    if (m_nState == 2) return AudFail(E_UNEXPECTED);
    m_bAutoPunch = TRUE;
    m_bLoopTakes = LoopFrom() >= 0;
  } else if (HasArmed()) {
    // An odd count means the last take is still open; another start would be read as its end.
    if (m_bounds.size() % 2) return AudFail(E_UNEXPECTED);
    IGraphDevices* dev = GetGraphDevices();
    const LONG p = dev ? dev->GetTransportPosition() : m_lStart;
    try {
      // The index must follow the pushes. From {100, 200}, a start at 300 gives {100, 200, 300}
      // and index 3 - 1 = 2; with a loop ending at 800 it gives {100, 200, 300, 800} and 4 - 2 =
      // 2.
      m_bounds.push_back(p);
      m_bLoopTakes = LoopFrom() >= 0;
      if (m_bLoopTakes) m_bounds.push_back(LoopThru());
    } catch (const std::bad_alloc&) {
      return AudFail(E_OUTOFMEMORY);
    }
    // The new take is the current one, with or without a loop.
    m_nTakeIndex = (int)(m_bounds.size() - (m_bLoopTakes ? 2 : 1));
    m_bTakeDone = FALSE;
  }
  // A switched start punches in; the take index has moved once, above.
  if (bSwitch) m_bPunchedIn = TRUE;
  return S_OK;
}

// Ends the current take at the transport position. A manual take is open and just gets its end,
// whereas an auto punch or loop take already has one, which is replaced if the stop falls inside
// the take. The bounds change only while running.
HRESULT CRecordSide::StopRecord(BOOL bSwitch) {
  if (IsScrubbing() || !HasArmed()) return S_OK;
  IGraphDevices* dev = GetGraphDevices();
  const LONG p = dev ? dev->GetTransportPosition() : m_lStart;
  const BOOL bOpen = m_bounds.size() % 2 == 1;
  BOOL bClose = bOpen, bDropEnd = FALSE;
  if (m_bAutoPunch || m_bLoopTakes) {
    const LONG s = TakeStart(), e = TakeEnd();
    if (s >= 0 && s <= p && e >= 0 && p < e) bDropEnd = bClose = TRUE;
  }
  if (m_nState == 2) {
    // The planned end goes before the real one is added: {1000, 5000} stopped at 3000 becomes
    // {1000, 3000}. Without the erase the list would hold three bounds and read as an open take.
    if (bDropEnd) m_bounds.erase(m_bounds.begin() + m_nTakeIndex + 1);
    if (bClose) {
      try {
        m_bounds.push_back(p);
      } catch (const std::bad_alloc&) {
        return AudFail(E_OUTOFMEMORY);
      }
      // The take ends here: none is to come.
      m_bTakeDone = TRUE;
    }
    m_bLoopTakes = FALSE;
  }
  if (bSwitch) m_bPunchedIn = FALSE;
  return S_OK;
}

void CRecordSide::SetStart(LONG lPosition) {
  if (IsScrubbing()) return;
  m_lStart = lPosition;
  // A manual take waiting to begin moves along with the start position and is left open. Auto
  // punch and loop takes are worked out from the start in Preroll instead.
  if (!m_bAutoPunch && !m_bLoopTakes && (size_t)m_nTakeIndex < m_bounds.size()) {
    m_bounds.assign(1, lPosition);
    m_nTakeIndex = 0;
    m_bTakeDone = FALSE;
  }
}

// State 0 is stopped, 1 prerolled and 2 running. The state moves to 1 before the checks, so that
// after a failure Stop still runs its cleanup.
HRESULT CRecordSide::Preroll() {
  if (IsScrubbing()) return S_OK;
  m_nState = 1;
  m_bDiskError = FALSE;
  if (!HasArmed()) return S_OK;
  CAudDocument* doc = m_pGraph ? m_pGraph->GetDocument() : nullptr;
  IGraphDevices* dev = GetGraphDevices();
  if (!doc || !dev) return AudFail(E_UNEXPECTED);
  // Room for ten wave buffers of every armed channel's file, in bytes.
  const WAVEFORMATEX& df = dev->GetFormat();
  const LONGLONG frames = df.nBlockAlign ? dev->GetOutputBufferBytes() / df.nBlockAlign : 0;
  const LONGLONG fileBytes = doc->GetBitDepth() > 16 ? 3 : 2;
  LONGLONG free = 0;
  // With 1024 frames a buffer, 3-byte samples and 4 armed channels, this asks for 10 * 1024 * 3 *
  // 4 = 122,880 bytes. A failed query counts as a full disk.
  if (!dev->GetDiskFree(&free) || free < kBuffersOfRoom * frames * fileBytes * ArmedCount()) {
    m_bDiskError = TRUE;
    return AudFail(AUDERR_WRITE);
  }
  HRESULT hr = OpenFiles();
  if (FAILED(hr)) return hr;
  try {
    // Sized for one device buffer now, so that AppendFrames has to allocate only if a larger block
    // arrives.
    const size_t samples = (size_t)std::max<LONGLONG>(frames, 1) * (size_t)df.nChannels;
    m_wide.resize(samples);
    m_block.resize(samples * 4);
  } catch (const std::bad_alloc&) {
    DiscardFiles();
    return AudFail(E_OUTOFMEMORY);
  }
  // The first take.
  LONG from = -1, thru = -1;
  // With a punch of 1000 to 9000, a loop ending at 8000 and a start at 3000, the first take
  // becomes 3000 to 8000: the start cuts its front and the loop its end.
  if (m_bAutoPunch) {
    from = m_lPunchFrom;
    thru = m_lPunchThru;
    if (m_bLoopTakes && from < m_lStart && m_lStart < thru) from = m_lStart;
    // Over a loop no position comes past its end: a take reaching beyond
    // it ends there, or it would never end and glue the passes together.
    if (m_bLoopTakes) thru = std::min(thru, LoopThru());
  } else if (m_bLoopTakes) {
    from = m_lStart;
    thru = LoopThru();
  }
  // A punch range that ends at or before the start position can be reached only by looping back,
  // so without a loop it makes no take.
  if (from >= 0 && from < thru && (m_lStart < thru || m_bLoopTakes)) {
    m_bounds.assign({from, thru});
    m_nTakeIndex = 0;
  }
  m_lFramesWritten = 0;
  m_bTakeDone = FALSE;
  const LONG s = TakeStart(), e = TakeEnd();
  if (s >= 0) {
    // A manual take is punched in only if it begins exactly at the start position; the others also
    // when the start lies inside them. Otherwise TakeWindow punches in when its window reaches the
    // take.
    if (!m_bAutoPunch && !m_bLoopTakes)
      m_bPunchedIn = s == m_lStart;
    else
      m_bPunchedIn = s <= m_lStart && (e < 0 || m_lStart < e);
  }
  return S_OK;
}

void CRecordSide::Run() {
  if (!IsScrubbing()) m_nState = 2;
}

// Files are mono PCM at the document's rate, 24-bit for documents deeper than 16 bits and 16-bit
// otherwise. One failure discards the files of all channels, so a recording has all its files or
// none.
HRESULT CRecordSide::OpenFiles() {
  CAudDocument* doc = m_pGraph->GetDocument();
  WAVEFORMATEX wf{WAVE_FORMAT_PCM, 1, (DWORD)doc->GetSampleRate(), 0, 0, (WORD)(doc->GetBitDepth() > 16 ? 24 : 16), 0};
  wf.nBlockAlign = (WORD)CalcBlockAlign(&wf);
  wf.nAvgBytesPerSec = wf.nBlockAlign * wf.nSamplesPerSec;
  for (Channel& c : m_channels) {
    if (!c.pTrack) continue;
    // Clips of an earlier recording that nobody collected.
    c.pTrack->DestroyAndRemoveAll();
    HRESULT hr = doc->MakeTempName(c.strPath, "RC");
    if (FAILED(hr)) {
      // No file was made under this name, so it is cleared before DiscardFiles, which deletes
      // whatever path it finds.
      c.strPath.clear();
      m_bDiskError = TRUE;
      DiscardFiles();
      return AudFail(hr);
    }
    c.pFile = new (std::nothrow) CRiffWaveFile();
    if (!c.pFile || FAILED(c.pFile->Open(c.strPath.c_str(), AUDFILE_CREATE | AUDFILE_DIRECT, wf.nBlockAlign, 0)) ||
        FAILED(c.pFile->SetWaveFormat(&wf))) {
      m_bDiskError = TRUE;
      DiscardFiles();
      return AudFail(AUDERR_WRITE);
    }
  }
  return S_OK;
}

// Each file is closed before it is deleted, as Windows refuses to delete a file held open without
// delete sharing. Paths already cleared by FinishChannel are passed over, which is what saves
// finished takes.
void CRecordSide::DiscardFiles() {
  for (Channel& c : m_channels) {
    if (c.pFile) {
      c.pFile->Close();
      c.pFile->Release();
      c.pFile = nullptr;
    }
    DeleteByName(c.strPath);
    c.strPath.clear();
  }
}

// Works out which part of the half-open window lFrom to lTo belongs to the current take and moves
// the punch state along. It changes state, so each window must be passed once and in order. The
// output pointers may be null.
HRESULT CRecordSide::TakeWindow(LONG lFrom, LONG lTo, LONG* plTakenFrom, LONG* plTakenTo, BOOL* pbTaken) {
  const LONG s = TakeStart(), e = TakeEnd();
  BOOL taken = m_bPunchedIn;
  LONG a = lFrom, b = lTo;
  // A start at lTo belongs to the next window, while an end at lTo closes the take in this one.
  // For the window 1000 to 1512, a take from 1200 to 1512 yields exactly 1200 to 1512 and punches
  // out.
  if (s >= 0 && lFrom <= s && s <= lTo - 1) {
    a = s;
    taken = m_bPunchedIn = TRUE;
  }
  if (e >= 0 && a <= e && e <= lTo) {
    b = e;
    taken = TRUE;
    m_bPunchedIn = FALSE;
    m_bTakeDone = TRUE;
    if (LoopFrom() >= 0) {
      // The next pass of the loop is the next take.
      LONG nf = -1, nt = -1;
      NextPass(&nf, &nt);
      // Under a loop of 0 to 8000 and a punch of 1000 to 3000, the list grows to {1000, 3000,
      // 1000, 3000} and the index moves to 2. An empty pass adds nothing and leaves the take
      // marked done.
      if (nf < nt) {
        try {
          m_bounds.push_back(nf);
          m_bounds.push_back(nt);
        } catch (const std::bad_alloc&) {
          return AudFail(E_OUTOFMEMORY);
        }
        m_nTakeIndex = (int)m_bounds.size() - 2;
        m_bTakeDone = FALSE;
      }
    }
  }
  m_bPieceTaken = taken && a < b;
  if (plTakenFrom) *plTakenFrom = a;
  if (plTakenTo) *plTakenTo = b;
  if (pbTaken) *pbTaken = m_bPieceTaken;
  return S_OK;
}

// The same step as TakeWindow, with an untaken window reported as the empty range lFrom to lFrom.
// Both output pointers are required here.
HRESULT CRecordSide::GetTakeRange(LONG lFrom, LONG lTo, LONG* plFirst, LONG* plEnd) {
  LONG a = lFrom, b = lFrom;
  BOOL taken = FALSE;
  HRESULT hr = TakeWindow(lFrom, lTo, &a, &b, &taken);
  if (!taken) a = b = lFrom;
  *plFirst = a;
  *plEnd = b;
  return hr;
}

HRESULT CRecordSide::Append(int nChannelBase, const BYTE* pFrames, LONG lCount, LONG) {
  return AppendFrames(nChannelBase, pFrames, lCount, FALSE);
}

// Converts a block of interleaved device frames to 32-bit words, then takes each armed channel out
// of them, narrows it to the file's depth and writes it. Missing devices, document or data make it
// a successful no-op. With bWide the samples are 32-bit words already left-justified.
HRESULT CRecordSide::AppendFrames(int c0, const BYTE* pData, LONG lFrames, BOOL bWide) {
  IGraphDevices* dev = GetGraphDevices();
  CAudDocument* doc = m_pGraph ? m_pGraph->GetDocument() : nullptr;
  if (!dev || !doc || !pData || lFrames <= 0 || m_channels.empty()) return S_OK;
  const CGraphConfig& cfg = dev->GetGraphConfig();
  const WAVEFORMATEX& df = dev->GetFormat();
  const int nch = std::max<int>(1, df.nChannels);
  const int cb = bWide ? 4 : std::max<int>(2, df.nBlockAlign / nch);
  const int b = std::clamp(cfg.nBitsPerSample, 16, 24);
  const int f = doc->GetBitDepth() > 16 ? 24 : 16;
  const size_t n = (size_t)lFrames;
  try {
    if (m_wide.size() < n * (size_t)nch) m_wide.resize(n * (size_t)nch);
    if (m_block.size() < n * 4) m_block.resize(n * 4);
  } catch (const std::bad_alloc&) {
    return AudFail(E_OUTOFMEMORY);
  }
  // Every sample as a left-justified 32-bit word.
  LONG* w = m_wide.data();
  for (size_t i = 0; i < n * (size_t)nch; i++) {
    const BYTE* s = pData + i * (size_t)cb;
    int32_t v;
    if (cb == 2) {
      int16_t x;
      std::memcpy(&x, s, 2);
      v = (int32_t)((uint32_t)(int32_t)x << 16);
    } else if (cb == 3) {
      // The three little-endian bytes go to the top of the word, so the sign bit lands in bit 31
      // and the lowest byte is zero.
      v = (int32_t)((uint32_t)s[0] << 8 | (uint32_t)s[1] << 16 | (uint32_t)s[2] << 24);
    } else {
      std::memcpy(&v, s, 4);
      // Right-justified samples move up by the unused bits, 8 for a 24-bit device. The shift is
      // done unsigned because a signed one could overflow.
      if (!bWide && !cfg.bLeftJustify) v = (int32_t)((uint32_t)v << (32 - b));
    }
    w[i] = v;
  }
  // Dither is used only where bits are lost, as from a 24-bit device to a 16-bit file.
  const BOOL dither = f < b && theAudCfg.m_nDither;
  for (int k = 0; k < nch; k++) {
    Channel& c = ChannelAt(c0 + k);
    if (!c.pTrack || !c.pFile) continue;
    BYTE* out = m_block.data();
    for (size_t i = 0; i < n; i++) {
      int64_t v = w[i * (size_t)nch + (size_t)k];
      if (dither) {
        // Triangular dither of the bits the file drops (16 of 32).
        m_nDitherSeed = m_nDitherSeed * 1664525u + 1013904223u;
        const uint32_t r1 = m_nDitherSeed >> 16;
        m_nDitherSeed = m_nDitherSeed * 1664525u + 1013904223u;
        const uint32_t r2 = m_nDitherSeed >> 16;
        // Two values of 0 to 65535 less 65536 give -65536 to 65534, about one 16-bit step either
        // way and most often near zero. The 64-bit sum and the clamp keep samples near full scale
        // from wrapping to the opposite sign.
        v += (int64_t)r1 + (int64_t)r2 - 65536;
        v = std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
      }
      const int32_t x = (int32_t)v;
      if (f == 16) {
        const int16_t y = (int16_t)(x >> 16);
        std::memcpy(out + i * 2, &y, 2);
      } else {
        const int32_t y = x >> 8;
        out[i * 3] = (BYTE)y;
        out[i * 3 + 1] = (BYTE)(y >> 8);
        out[i * 3 + 2] = (BYTE)(y >> 16);
      }
    }
    // A short write counts as a failure, and the frame counter then does not advance for this
    // block.
    if (c.pFile->Write(out, lFrames) != lFrames) {
      m_bDiskError = TRUE;
      return AudFail(AUDERR_WRITE);
    }
  }
  m_lFramesWritten += lFrames;
  return S_OK;
}

// Notes the path of a take file that stays on disk and hands the error through. Running out of
// memory here is swallowed, so the caller still gets the original failure.
HRESULT CRecordSide::KeepTakeFile(const std::string& path, HRESULT hr) {
  try {
    m_kept.push_back(path);
  } catch (const std::bad_alloc&) {
  }
  return AudFail(hr);
}

std::vector<std::string> CRecordSide::TakeKeptFiles() {
  std::vector<std::string> v;
  // The swap empties the member list, so each kept path is handed out once.
  v.swap(m_kept);
  return v;
}

// Closes the channel's file, reopens it to learn its length, wraps it whole in one clip and cuts a
// clone of that clip for each pair of bounds. The channel must have both a track and an open file.
HRESULT CRecordSide::FinishChannel(int nChannel) {
  Channel& c = m_channels[(size_t)nChannel];
  HRESULT hr = c.pFile->Close();
  c.pFile->Release();
  c.pFile = nullptr;
  // From here the file is no longer discarded with the recording: what
  // cannot become a clip stays on disk, the only copy of what was played.
  const std::string path = c.strPath;
  c.strPath.clear();
  LONG length = 0;
  if (SUCCEEDED(hr)) {
    CRiffWaveFile r;
    hr = r.Open(path.c_str(), AUDFILE_READ, 0, 0);
    if (SUCCEEDED(hr)) length = r.GetDuration();
    r.Close();
  }
  if (FAILED(hr)) return KeepTakeFile(path, hr);
  // Nothing was recorded, so the empty file is removed and the channel gets no clip.
  if (length <= 0) {
    DeleteByName(path);
    return S_OK;
  }
  // The take file is the engine's own: it goes when no clip uses it, unless
  // the take vault keeps it.
  CAudEvent* clip = CAudEvent::Create();
  if (!clip) return KeepTakeFile(path, E_OUTOFMEMORY);
  {
    CRegion region;
    if (!region.Init(m_pGraph->GetDocument(), path.c_str()) || !clip->GetImp()->PasteRegion(region, 0)) {
      // The file's reference must not take the file with it.
      if (CFileRef* ref = region.GetFileRef()) ref->SetAutoDelete(FALSE);
      CAudEvent::Destroy(clip);
      return KeepTakeFile(path, E_FAIL);
    }
    // Kept takes stay in the take vault: their file outlives the last clip
    // that plays it (the engine keeps takes and has not switched the vault off).
    IGraphDevices* dev = GetGraphDevices();
    if (theAudCfg.m_nKeepTakes && dev && dev->IsTakeVaultOn()) region.GetFileRef()->SetAutoDelete(FALSE);
  }
  hr = S_OK;
  // Offset o counts through the file, while the bounds are document positions. Bounds {1000, 3000,
  // 1000, 3000} over 4000 recorded frames give file parts 0 to 2000 and 2000 to 4000, both placed
  // at 1000; with 3000 frames the second take is 1000 long.
  LONGLONG o = 0;
  for (size_t i = 0; i < m_bounds.size() && o < length && SUCCEEDED(hr); i += 2) {
    const LONGLONG start = m_bounds[i];
    // A take still open at the stop runs to the end of what was recorded.
    const LONGLONG end = i + 1 < m_bounds.size() ? m_bounds[i + 1] : LLONG_MAX;
    const LONGLONG len = std::min(end - start, (LONGLONG)length - o);
    if (len <= 0) continue;
    CAudEvent* take = clip->CreateClone();
    if (!take) {
      hr = AudFail(E_OUTOFMEMORY);
      break;
    }
    // The head goes first, so that the take begins at 0 and the tail to cut begins at len.
    if (o > 0) take->Delete(0, (LONG)o);
    if (take->GetDuration() > len) take->Delete((LONG)len, take->GetDuration());
    if (take->GetDuration() <= 0) {
      CAudEvent::Destroy(take);
    } else {
      char name[64];
      // The take counter runs on across channels and recordings, so no number repeats while the
      // driver stays loaded.
      std::snprintf(name, sizeof name, "Take%ld/%u", (long)++g_lTakeCounter, (unsigned)nChannel);
      take->SetDescription(name);
      if (!c.pTrack->Add((LONG)start, take)) {
        CAudEvent::Destroy(take);
        hr = AudFail(E_OUTOFMEMORY);
      }
    }
    o += len;
  }
  CAudEvent::Destroy(clip);
  return hr;
}

// Finishes each armed channel even if an earlier one failed, and reports the first error. A second
// call finds state 0 and does nothing. While scrubbing, files are discarded without making clips.
HRESULT CRecordSide::Stop() {
  if (m_nState == 0) return S_OK;
  m_nState = 0;
  HRESULT hr = S_OK;
  if (!IsScrubbing())
    for (size_t i = 0; i < m_channels.size(); i++)
      if (m_channels[i].pTrack && m_channels[i].pFile) {
        HRESULT h = FinishChannel((int)i);
        if (FAILED(h) && SUCCEEDED(hr)) hr = h;
      }
  // Whatever a failure left behind is not a take.
  DiscardFiles();
  // Cleared only now, since FinishChannel reads the bounds for each channel.
  m_bounds.clear();
  m_nTakeIndex = 0;
  m_bPunchedIn = FALSE;
  m_bTakeDone = FALSE;
  // The next recording begins with its own record start.
  m_bAutoPunch = m_bLoopTakes = FALSE;
  return hr;
}

// Moves the finished clips into the caller's track at their positions. S_FALSE means the channel
// is not armed. The final RemoveAll drops the entries without destroying the clips, unlike
// DestroyAndRemoveAll.
HRESULT CRecordSide::GetRecordEvents(int nChannel, CAudTrack* pTrack) {
  if (!pTrack) return AudFail(E_INVALIDARG);
  if (!IsArmed(nChannel)) return S_FALSE;
  CAudTrack* t = ChannelAt(nChannel).pTrack;
  for (int i = 0; i < t->GetLength(); i++)
    if (!pTrack->Add(t->GetPositionAt(i), t->GetAt(i))) return AudFail(E_FAIL);
  // The clips are the caller's now: handed out once.
  t->RemoveAll();
  return S_OK;
}

BOOL CRecordSide::IsRecording() { return m_bArmed && m_nState != 0 && m_bPunchedIn; }

// Gives -1 when recording carries on without a gap. For a loop of 0 to 8000 and a take ending at
// 8000, the next pass starts at 0 and the answer is -1; with a punch start of 2000 there is a gap
// and it is 8000.
LONG CRecordSide::GetTakeEnd() {
  const LONG e = TakeEnd();
  const LONG loopFrom = LoopFrom(), loopThru = LoopThru();
  if (e < 0 || loopFrom < 0 || e < loopThru) return e;
  // The take runs to the loop's end: when the next pass's take begins at the
  // loop's start, the input records on over the loop's end.
  LONG nf = -1, nt = -1;
  NextPass(&nf, &nt);
  return nf == loopFrom && nf < nt ? -1 : e;
}

// The next pass is the loop, narrowed to the punch range if there is one: loop 0 to 8000 and punch
// 2000 to 9000 give 2000 to 8000. Ranges that do not meet leave the start at or past the end,
// which callers read as no pass.
void CRecordSide::NextPass(LONG* plFrom, LONG* plThru) const {
  *plFrom = LoopFrom();
  *plThru = LoopThru();
  if (m_bAutoPunch) {
    *plFrom = std::max(*plFrom, m_lPunchFrom);
    *plThru = std::min(*plThru, m_lPunchThru);
  }
}

// Reports a take that is planned but not yet begun, so a punched-in or finished one gives FALSE.
// The end comes back as -1 for an open take.
BOOL CRecordSide::GetTakeToCome(LONG* plStart, LONG* plEnd) {
  if (!m_bArmed || m_nState == 0 || m_bPunchedIn || m_bTakeDone || IsScrubbing()) return FALSE;
  const LONG s = TakeStart();
  if (s < 0) return FALSE;
  if (plStart) *plStart = s;
  if (plEnd) *plEnd = TakeEnd();
  return TRUE;
}

}  // namespace sonadrive
