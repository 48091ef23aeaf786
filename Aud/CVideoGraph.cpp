/*
 * Plays a track of video clips as one timeline against a software clock, and for audio capture
 * builds a filter graph that writes a clip's sound into the document. Connect lays the clips out
 * as segments with open files; Run starts a thread that asks Now for the position and has Show
 * draw the frame found by GetFrameAt. Position is m_llLast plus the time since m_runStart, in 100
 * ns units, guarded by m_clockLock, while m_fileLock serializes frame reads. Disconnect needs the
 * stopped state, so Stop comes before it.
 */
#include "CVideoGraph.h"

#include <algorithm>

#include "AudError.h"
#include "CAudDocument.h"
#include "CAudioFileRenderer.h"
#include "CGraphUtils.h"
#include "CVideoClip.h"
#include "CVideoTrack.h"
#include "afx/CWnd.h"
#include "dshow/CMediaType.h"
#include "com/ObjBase.h"
#include "video/CEncoderFilter.h"
#include "video/CMediaFileAudioStream.h"
#include "video/CMediaFileSource.h"
#include "video/CVideoFile.h"
#include "video/CVideoWindow.h"
#include "win32/Win32PostQueue.h"

namespace {
// The pause between two pictures, so playback draws at most 50 a second; decoding time comes on
// top.
constexpr auto kTick = std::chrono::milliseconds(20);
}

CVideoGraph::CVideoGraph(CAudDocument* doc, CVideoTrack* track, HRESULT* status) : m_pDoc(doc), m_pTrack(track) {
  if (!m_pTrack) {
    m_pOwnTrack = std::make_unique<CVideoTrack>();
    m_pTrack = m_pOwnTrack.get();
  }
  if (status) *status = S_OK;
}

// Stop comes first because Disconnect refuses any state but stopped, and because it joins the
// thread that reads the files Disconnect closes.
CVideoGraph::~CVideoGraph() {
  Stop();
  Disconnect();
  ReleaseCompressors();
}

// Gives back the references SetCaptureParams took. The pointers are nulled, so a second call does
// nothing.
void CVideoGraph::ReleaseCompressors() {
  for (IBaseFilter** f : {&m_options.pVideoCompressor, &m_options.pAudioCompressor})
    if (*f) {
      (*f)->Release();
      *f = nullptr;
    }
}

// Negative options leave the compressor's own setting alone. An interface the compressor lacks is
// skipped and the result is still S_OK.
HRESULT CVideoGraph::ApplyCompressionSettings() {
  if (m_captureType != MEDIATYPE_Video) return AudFail(E_UNEXPECTED);
  IBaseFilter* c = m_options.pVideoCompressor;
  if (!c) return S_OK;
  IAMStreamConfig* config = nullptr;
  if (m_options.nDataRate >= 0 && SUCCEEDED(c->QueryInterface(IID_IAMStreamConfig, (void**)&config)) && config) {
    AM_MEDIA_TYPE* mt = nullptr;
    // pbFormat is an untyped block, so both its type and its size must match before it is read as
    // a VIDEOINFOHEADER.
    if (SUCCEEDED(config->GetFormat(&mt)) && mt && mt->formattype == FORMAT_VideoInfo &&
        mt->cbFormat >= sizeof(VIDEOINFOHEADER)) {
      reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat)->dwBitRate = (DWORD)m_options.nDataRate;
      config->SetFormat(mt);
    }
    DeleteMediaType(mt);
    config->Release();
  }
  IAMVideoCompression* vc = nullptr;
  if (SUCCEEDED(c->QueryInterface(IID_IAMVideoCompression, (void**)&vc)) && vc) {
    // Stays 0 if GetInfo fails, and then neither setting below is attempted.
    long caps = 0;
    vc->GetInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &caps);
    if ((caps & CompressionCaps_CanKeyFrame) && m_options.nKeyFrameRate >= 0) vc->put_KeyFrameRate(m_options.nKeyFrameRate);
    if ((caps & CompressionCaps_CanQuality) && m_options.dQuality >= 0) vc->put_Quality(m_options.dQuality);
    vc->Release();
  }
  return S_OK;
}

// Works on local copies and writes the outputs only after both compressors were described, so a
// failure leaves the caller's values untouched.
HRESULT CVideoGraph::GetEncoders(std::string* video, std::string* audio, LONG* bitRate, LONG* keyFrames,
                                 double* quality) const {
  if (m_captureType != MEDIATYPE_Video) return AudFail(E_UNEXPECTED);
  std::string v, a;
  LONG rate = m_options.nDataRate > 0 ? m_options.nDataRate : 0, keys = m_options.nKeyFrameRate;
  double q = m_options.dQuality;
  // A compressor that is no encoder of ours cannot be written with.
  if (m_options.pVideoCompressor &&
      !CEncoderFilter::Describe(m_options.pVideoCompressor, &v, &rate, &keys, &q))
    return AudFail(E_INVALIDARG);
  if (m_options.pAudioCompressor && !CEncoderFilter::Describe(m_options.pAudioCompressor, &a, nullptr, nullptr, nullptr))
    return AudFail(E_INVALIDARG);
  if (video) *video = v;
  if (audio) *audio = a;
  if (bitRate) *bitRate = rate;
  if (keyFrames) *keyFrames = keys;
  if (quality) *quality = q;
  return S_OK;
}

// Does nothing when already built and not dirty; a dirty graph is taken down and built anew. An
// empty track gives S_OK without setting m_bBuilt, so a later call tries again.
HRESULT CVideoGraph::Connect(BOOL) {
  if (m_bSuspended) return S_OK;
  if (m_bDirty && m_bBuilt) {
    HRESULT hr = Disconnect();
    if (FAILED(hr)) return hr;
  }
  if (!m_pTrack) return AudFail(E_UNEXPECTED);
  if (m_bBuilt || m_pTrack->GetClipCount(TRUE) == 0) return S_OK;
  HRESULT hr = S_OK;
  m_segments.clear();
  m_files.clear();
  m_nWidth = m_nHeight = 0;
  // Running start of the next segment: clips of 20,000,000 and 30,000,000 units start at 0 and
  // 20,000,000 and give a duration of 50,000,000.
  LONGLONG at = 0;
  for (int i = 0; i < m_pTrack->GetClipCount(TRUE); ++i) {
    CVideoClip* c = m_pTrack->GetClip(i);
    LONGLONG ts = 0, te = 0;
    c->GetTrim(&ts, &te);
    // File index -1 marks a gap, which GetFrameAt skips and draws black.
    Segment s{at, c->GetDuration(FALSE), ts, -1};
    if (!c->IsNull()) {
      auto f = std::make_unique<CVideoFile>();
      if (FAILED(hr = f->Open(c->GetPath()))) break;
      // The first file with a nonzero width sets the size for the whole track.
      if (m_nWidth == 0) m_nWidth = f->GetInfo().width, m_nHeight = f->GetInfo().height;
      // With no known trim end the clip runs to the end of its file: 100,000,000 long and trimmed
      // by 30,000,000 leaves 70,000,000.
      if (te == CVideoClip::kUnknownLength) s.length = f->GetInfo().duration - ts;
      s.file = (int)m_files.size();
      m_files.push_back(std::move(f));
    }
    m_segments.push_back(s);
    // A negative length counts as 0, so start times never run backwards.
    at += std::max<LONGLONG>(0, s.length);
  }
  if (FAILED(hr)) {
    m_segments.clear();
    m_files.clear();
    return AudFail(hr);
  }
  m_llDuration = at;
  m_lFrames = m_pTrack->GetFrameCount(FALSE);
  const CVideoClip* first = m_pTrack->GetClip(0);
  // True for several clips or for a single trimmed one.
  m_bCutList = m_pTrack->GetClipCount(TRUE) > 1 || !first->IsFullTrim();
  if (m_captureType == MEDIATYPE_Video) ApplyCompressionSettings();
  if (m_captureType == MEDIATYPE_Audio && FAILED(hr = ConnectImport())) {
    ReleaseImport();
    m_segments.clear();
    m_files.clear();
    return AudFail(hr);
  }
  // The window is made once, hidden, and outlives Disconnect, so a rebuild reuses it. Capture
  // graphs get none, which also keeps the tick thread from starting.
  if (!IsCaptureGraph() && !m_pWindow) {
    AfxEnsureApplication();
    m_pWindow = std::make_unique<CVideoWindow>();
    m_pWindow->SetAutoShow(false);
    m_pWindow->hide();
  }
  m_bDirty = FALSE;
  m_bBuilt = TRUE;
  return S_OK;
}

// Fails while running or paused, since the tick thread may still be reading m_files. The position
// goes back to 0.
HRESULT CVideoGraph::Disconnect() {
  if (m_bSuspended || !m_bBuilt) return S_OK;
  if (!m_pTrack || m_state != kStopped) return AudFail(E_UNEXPECTED);
  if (m_pWindow) {
    m_pWindow->hide();
    if (m_hOwner) ::PostMessage(m_hOwner, WM_VIDEO_DISCONNECTED, 0, 0);
    m_hOwner = nullptr;
    m_pWindow->SetAutoShow(false);
  }
  ReleaseImport();
  m_segments.clear();
  m_files.clear();
  std::lock_guard<std::mutex> lock(m_clockLock);
  m_llLast = 0;
  m_bDirty = m_bBuilt = m_bCutList = FALSE;
  return S_OK;
}

// Takes the sound of the first clip that is no gap. On failure it leaves the members made so far
// in place; Connect calls ReleaseImport to drop them.
HRESULT CVideoGraph::ConnectImport() {
  const CVideoClip* clip = nullptr;
  for (int i = 0; i < m_pTrack->GetClipCount(TRUE) && !clip; ++i)
    if (!m_pTrack->GetClip(i)->IsNull()) clip = m_pTrack->GetClip(i);
  if (!clip || !m_pDoc) return E_UNEXPECTED;
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&m_pGraph);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = m_pGraph->QueryInterface(IID_IMediaEventEx, (void**)&m_pEvents))) return hr;
  // The sound comes at the document's rate, as its files are.
  if (FAILED(hr = CMediaFileSource::Create(clip->GetPath(), (int)m_pDoc->GetSampleRate(), &m_pSource))) return hr;
  const std::string& path = clip->GetPath();
  if (FAILED(hr = m_pGraph->AddFilter(m_pSource, std::u16string(path.begin(), path.end()).c_str()))) return hr;
  CMediaFileAudioStream* audio = m_pSource->GetAudioStream();
  if (!audio) return VFW_E_NOT_FOUND;
  if (FAILED(hr = CAudioFileRenderer::CreateInstance(&m_pWavRenderer, m_pDoc, audio->GetChannels(), TRUE))) return hr;
  if (FAILED(hr = m_pGraph->AddFilter(m_pWavRenderer, u"WAVFileWriter"))) return hr;
  // ConnectDirect inserts no converter between the pins, so the two must agree on a format
  // themselves.
  if (FAILED(hr = m_pGraph->ConnectDirect(audio, m_pWavRenderer->GetPin(0), nullptr))) return hr;
  // No clock: the sound is written as fast as it decodes.
  IMediaFilter* mf = nullptr;
  if (SUCCEEDED(m_pGraph->QueryInterface(IID_IMediaFilter, (void**)&mf)) && mf) {
    mf->SetSyncSource(nullptr);
    mf->Release();
  }
  return S_OK;
}

// The graph is the first object ConnectImport makes, so without it there is nothing to release.
// The filters leave the stopped graph before the references held here are dropped.
void CVideoGraph::ReleaseImport() {
  if (!m_pGraph) return;
  if (IMediaControl* mc = Control()) {
    mc->Stop();
    mc->Release();
  }
  CGraphUtils::DisconnectAndRemoveAllFilters(m_pGraph);
  if (m_pWavRenderer) m_pWavRenderer->Release();
  if (m_pSource) m_pSource->Release();
  if (m_pEvents) m_pEvents->Release();
  m_pGraph->Release();
  m_pWavRenderer = nullptr;
  m_pSource = nullptr;
  m_pEvents = nullptr;
  m_pGraph = nullptr;
}

// The caller must release the result. It is null without an import graph, and then Pause, Run and
// Stop only move the software clock.
IMediaControl* CVideoGraph::Control() const {
  IMediaControl* mc = nullptr;
  if (m_pGraph) m_pGraph->QueryInterface(IID_IMediaControl, (void**)&mc);
  return mc;
}

HRESULT CVideoGraph::SetCaptureParams(REFGUID type, const char* outPath, const char* audioPath,
                                      const CVideoPlayer::COMPRESSION_OPTIONS* options) {
  Stop();
  Disconnect();
  // Paths are cut to 259 bytes; null becomes an empty string.
  m_strOut.assign(outPath ? outPath : "", 0, 259);
  m_strAudio.assign(audioPath ? audioPath : "", 0, 259);
  m_captureType = type;
  ReleaseCompressors();
  // Copying the struct counts no references, so the loop below takes one for each compressor.
  m_options = options ? *options : CVideoPlayer::COMPRESSION_OPTIONS{};
  for (IBaseFilter* f : {m_options.pVideoCompressor, m_options.pAudioCompressor})
    if (f) f->AddRef();
  return S_OK;
}

// Half a second after a start at 10,000,000 is 500,000,000 ns, or 5,000,000 units, giving
// 15,000,000. The result stops at the duration. Takes m_clockLock, so callers must not hold it.
LONGLONG CVideoGraph::Now() const {
  std::lock_guard<std::mutex> lock(m_clockLock);
  if (m_state != kRunning) return m_llLast;
  const auto d = std::chrono::steady_clock::now() - m_runStart;
  const LONGLONG t = m_llLast + std::chrono::duration_cast<std::chrono::nanoseconds>(d).count() / 100;
  return std::min(t, m_llDuration);
}

// Frames scale by the track's average: with 300 frames over 100,000,000 units, frame 150 is at
// 50,000,000. Division rounds down.
LONGLONG CVideoGraph::ToMedia(LONGLONG p, REFGUID format) const {
  if (format == TIME_FORMAT_FRAME) return m_lFrames > 0 ? p * m_llDuration / m_lFrames : 0;
  return p;
}

LONGLONG CVideoGraph::FromMedia(LONGLONG t, REFGUID format) const {
  if (format == TIME_FORMAT_FRAME) return m_llDuration > 0 ? t * m_lFrames / m_llDuration : 0;
  return t;
}

HRESULT CVideoGraph::SetPosition(LONGLONG p, REFGUID format) {
  if (!m_bBuilt || m_bSuspended || IsCaptureGraph()) return S_OK;
  if (format != TIME_FORMAT_MEDIA_TIME && format != TIME_FORMAT_FRAME) return AudFail(E_INVALIDARG);
  const LONGLONG t = std::clamp<LONGLONG>(ToMedia(p, format), 0, m_llDuration);
  {
    std::lock_guard<std::mutex> lock(m_clockLock);
    // Both clock values change together; otherwise time already elapsed would be added to the new
    // position.
    m_llLast = t;
    m_runStart = std::chrono::steady_clock::now();
  }
  // While running, the next tick draws the new position; when stopped, RefreshVideo does.
  if (m_state == kPaused) Show(t);
  return S_OK;
}

HRESULT CVideoGraph::GetPosition(LONGLONG* p, REFGUID format) {
  if (!p) return AudFail(E_POINTER);
  if (!m_bBuilt || m_bSuspended) return *p = 0, S_OK;
  *p = FromMedia(Now(), format);
  return S_OK;
}

HRESULT CVideoGraph::GetDuration(LONGLONG* d, REFGUID format) const {
  if (!d) return AudFail(E_POINTER);
  *d = m_bBuilt ? FromMedia(m_llDuration, format) : 0;
  return m_bBuilt ? S_OK : AudFail(E_UNEXPECTED);
}

// The order matters: Now must run before the state changes, or it would return the old m_llLast,
// and before the lock is taken, because it locks the same mutex.
void CVideoGraph::Halt(long state) {
  StopTicks();
  const LONGLONG t = Now();
  std::lock_guard<std::mutex> lock(m_clockLock);
  m_llLast = t;
  m_state = state;
}

HRESULT CVideoGraph::Pause() {
  if (!m_bBuilt || m_bSuspended || m_state == kPaused) return S_OK;
  if (IMediaControl* mc = Control()) {
    const HRESULT hr = mc->Pause();
    mc->Release();
    if (FAILED(hr)) return AudFail(hr);
  }
  // Reached only once the import graph, if there is one, has accepted the pause, so a failure
  // leaves clock and state as they were.
  Halt(kPaused);
  m_bPaused = TRUE;
  Show(m_llLast);
  return S_OK;
}

HRESULT CVideoGraph::Run() {
  if (!m_bBuilt || m_bSuspended || m_state == kRunning) return S_OK;
  if (IMediaControl* mc = Control()) {
    const HRESULT hr = mc->Run();
    mc->Release();
    if (FAILED(hr)) return AudFail(hr);
  }
  {
    std::lock_guard<std::mutex> lock(m_clockLock);
    m_runStart = std::chrono::steady_clock::now();
    m_state = kRunning;
  }
  m_bPaused = FALSE;
  if (m_pWindow && m_pWindow->GetAutoShow()) m_pWindow->show();
  StartTicks();
  return S_OK;
}

// Keeps the position reached, so a following Run resumes there.
HRESULT CVideoGraph::Stop() {
  if (m_bSuspended || m_state == kStopped) return S_OK;
  if (IMediaControl* mc = Control()) {
    mc->Stop();
    mc->Release();
  }
  Halt(kStopped);
  m_bPaused = FALSE;
  return S_OK;
}

HRESULT CVideoGraph::GetState(DWORD, long* state) const {
  if (!state) return AudFail(E_POINTER);
  *state = m_state;
  return S_OK;
}

HRESULT CVideoGraph::RefreshVideo() {
  if (m_state != kStopped || !m_bBuilt || m_bSuspended) return S_OK;
  Show(m_llLast);
  return S_OK;
}

void CVideoGraph::StartTicks() {
  // Assigning to a std::thread that is still joinable would end the process, so the old one is
  // joined first.
  StopTicks();
  if (!m_pWindow || !m_bAnimate) return;
  // Must be cleared before the thread starts, or its loop would end at once.
  m_bStopTicks = false;
  m_ticks = std::thread([this] {
    while (!m_bStopTicks) {
      Show(Now());
      std::this_thread::sleep_for(kTick);
    }
  });
}

// Waits for the current frame and sleep to finish. The tick thread must not call this, as it would
// join itself.
void CVideoGraph::StopTicks() {
  m_bStopTicks = true;
  if (m_ticks.joinable()) m_ticks.join();
}

// Runs on the tick thread as well as on callers' threads. If the frame cannot be read, the window
// gets no new one.
void CVideoGraph::Show(LONGLONG t) {
  if (!m_pWindow) return;
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  if (SUCCEEDED(GetFrameAt(t, px, &w, &h))) m_pWindow->SetFrame(px.data(), w, h);
}

void CVideoGraph::GetVideoSize(int* width, int* height) const {
  if (width) *width = m_nWidth;
  if (height) *height = m_nHeight;
}

HRESULT CVideoGraph::GetFrameAt(LONGLONG t, std::vector<uint32_t>& pixels, int* width, int* height) {
  if (!m_bBuilt) return AudFail(E_UNEXPECTED);
  std::lock_guard<std::mutex> lock(m_fileLock);
  for (const Segment& s : m_segments) {
    // The end is exclusive, so a time on a cut belongs to the later clip. For a segment starting
    // at 20,000,000 with file start 5,000,000, time 23,000,000 reads the file at 8,000,000.
    if (t < s.start || t >= s.start + s.length || s.file < 0) continue;
    return m_files[(size_t)s.file]->ReadFrame(s.fileStart + (t - s.start), pixels, width, height);
  }
  // A gap, or past the end: black of the track's size.
  const int w = std::max(1, m_nWidth), h = std::max(1, m_nHeight);
  // Opaque black; a track without a known size gives a single pixel.
  pixels.assign((size_t)w * (size_t)h, 0xFF000000u);
  if (width) *width = w;
  if (height) *height = h;
  return S_OK;
}
