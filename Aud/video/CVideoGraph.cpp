/*
 * Turns the clips of a video track into a DirectShow graph of one of three shapes, picked by
 * m_captureType: playback into a window, import of a clip's sound into the document, or export to
 * an AVI file. Connect builds the graph, Run, Pause and Stop drive it, and Disconnect takes it
 * down again once it is stopped. The position rests in m_llLast in 100 ns units; while a playback
 * graph runs, Now reads it from the graph instead. A thread pushes pictures during playback, so
 * methods that move, halt or free the graph join that thread first.
 */
#include "CVideoGraph.h"

#include <algorithm>
#include <cmath>

#include "AudError.h"
#include "AudMediaTypes.h"
#include "CAudDocument.h"
#include "CAudioFileRenderer.h"
#include "CGraphUtils.h"
#include "CVideoClip.h"
#include "CVideoTrack.h"
#include "afx/CWinApp.h"
#include "afx/CWnd.h"
#include "dshow/CMediaType.h"
#include "com/ObjBase.h"
#include "video/CEncoderFilter.h"
#include "video/CAviMuxFilter.h"
#include "video/CAviMuxPin.h"
#include "video/CCutListSource.h"
#include "video/CCutListStream.h"
#include "video/CMediaFileAudioStream.h"
#include "video/CMediaFileSource.h"
#include "video/CVideoFile.h"
#include "video/CVideoRenderer.h"
#include "video/CVideoWindow.h"
#include "win32/Win32PostQueue.h"

namespace {
// The pause between two pictures pushed by the playback thread. 20 ms allows at most 50 pushes a
// second, fewer when drawing takes time.
constexpr auto kTick = std::chrono::milliseconds(20);

// The media types of a file's streams: its source stream (an AVI or other
// stream), its pictures as 32-bit RGB of the file's size and rate, its sound
// as 16-bit PCM of the file's rate and channels.
void FillTypes(const VideoStreamInfo& in, int clipType, CMediaType* source, CMediaType* video, CMediaType* audio) {
  source->InitMediaType();
  source->SetType(&MEDIATYPE_Stream);
  source->SetSubtype(clipType == 1 ? &MEDIASUBTYPE_Avi : &GUID_NULL);
  // A stream the file lacks leaves its type just initialised, with no format block, so the caller
  // can tell it apart from a filled one.
  video->InitMediaType();
  if (in.hasVideo) {
    video->SetType(&MEDIATYPE_Video);
    video->SetSubtype(&MEDIASUBTYPE_RGB32);
    video->SetFormatType(&FORMAT_VideoInfo);
    VIDEOINFOHEADER vih{};
    vih.rcSource = vih.rcTarget = RECT{0, 0, in.width, in.height};
    // Frame times are in 100 ns units: 25 frames a second give 10,000,000 / 25 = 400,000. A rate
    // of zero or less gives 0 instead of a division by zero.
    vih.AvgTimePerFrame = in.frameRate > 0 ? std::llround(1e7 / in.frameRate) : 0;
    vih.bmiHeader.biSize = sizeof vih.bmiHeader;
    vih.bmiHeader.biWidth = in.width;
    vih.bmiHeader.biHeight = in.height;
    vih.bmiHeader.biPlanes = 1;
    vih.bmiHeader.biBitCount = 32;
    // Rows of 32-bit pixels need no padding, so the size is plain width x height x 4: 640 x 480
    // gives 1,228,800 bytes.
    vih.bmiHeader.biSizeImage = (DWORD)in.width * (DWORD)in.height * 4;
    video->SetFormat(reinterpret_cast<const BYTE*>(&vih), sizeof vih);
    video->SetSampleSize(vih.bmiHeader.biSizeImage);
  }
  audio->InitMediaType();
  if (in.hasAudio) {
    WAVEFORMATEX wf{};
    InitMediaType16PCM(in.sampleRate, in.channels, audio, &wf);
  }
}
}  // namespace

// Without a track from the caller the graph owns an empty one, so m_pTrack is set either way.
// Connect then succeeds without building anything until that track has clips.
CVideoGraph::CVideoGraph(CAudDocument* doc, CVideoTrack* track, HRESULT* status) : m_pDoc(doc), m_pTrack(track) {
  if (!m_pTrack) {
    m_pOwnTrack = std::make_unique<CVideoTrack>();
    m_pTrack = m_pOwnTrack.get();
  }
  if (status) *status = S_OK;
}

// Stop and Disconnect return early on a suspended graph, so the thread is joined and the graph
// released here once more without that test. The join must come before ReleaseGraph, because the
// thread pushes through m_pCutSource.
CVideoGraph::~CVideoGraph() {
  Stop();
  Disconnect();
  StopTicks();
  ReleaseGraph();   // a suspended graph too
  ReleaseCompressors();
  if (m_pSyncClock) m_pSyncClock->Release();
}

void CVideoGraph::ReleaseCompressors() {
  // The loop runs over the addresses of the two members, so clearing *f clears the member itself
  // and a second call finds nothing to release.
  for (IBaseFilter** f : {&m_options.pVideoCompressor, &m_options.pAudioCompressor})
    if (*f) {
      (*f)->Release();
      *f = nullptr;
    }
}

// Hands the options to the video compressor through whichever of two optional interfaces it
// offers. Without a compressor there is nothing to do and the call succeeds; a setting the
// compressor refuses does not fail it either. A negative option leaves the compressor's own value
// alone.
HRESULT CVideoGraph::ApplyCompressionSettings() {
  if (m_captureType != MEDIATYPE_Video) return AudFail(E_UNEXPECTED);
  IBaseFilter* c = m_options.pVideoCompressor;
  if (!c) return S_OK;
  IAMStreamConfig* config = nullptr;
  if (m_options.nDataRate >= 0 && SUCCEEDED(c->QueryInterface(IID_IAMStreamConfig, (void**)&config)) && config) {
    AM_MEDIA_TYPE* mt = nullptr;
    // The format block may be read as a VIDEOINFOHEADER only when both its type and its size say
    // so; otherwise the cast would reach past the block.
    if (SUCCEEDED(config->GetFormat(&mt)) && mt && mt->formattype == FORMAT_VideoInfo &&
        mt->cbFormat >= sizeof(VIDEOINFOHEADER)) {
      reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat)->dwBitRate = (DWORD)m_options.nDataRate;
      config->SetFormat(mt);
    }
    // GetFormat allocates the media type and the caller must free it. DeleteMediaType accepts
    // null, which covers a failed GetFormat.
    DeleteMediaType(mt);
    config->Release();
  }
  IAMVideoCompression* vc = nullptr;
  if (SUCCEEDED(c->QueryInterface(IID_IAMVideoCompression, (void**)&vc)) && vc) {
    // Stays 0 if GetInfo fails, so neither the key frame rate nor the quality is set on a
    // compressor that does not report the capability.
    long caps = 0;
    vc->GetInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &caps);
    if ((caps & CompressionCaps_CanKeyFrame) && m_options.nKeyFrameRate >= 0) vc->put_KeyFrameRate(m_options.nKeyFrameRate);
    if ((caps & CompressionCaps_CanQuality) && m_options.dQuality >= 0) vc->put_Quality(m_options.dQuality);
    vc->Release();
  }
  return S_OK;
}

// Works in locals and fills the caller's variables at the very end, so a failure leaves them
// untouched and any of the pointers may be null. The options serve as starting values that
// Describe may replace; a data rate of zero or less starts as 0.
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

// Success does not mean that a graph exists: a suspended graph or a track without clips also
// returns S_OK, and m_bBuilt tells the difference. A changed track (m_bDirty) forces a rebuild,
// which fails unless the graph is stopped, since Disconnect refuses otherwise.
HRESULT CVideoGraph::Connect(BOOL) {
  if (m_bSuspended) return S_OK;
  if (m_bDirty && m_bBuilt) {
    HRESULT hr = Disconnect();
    if (FAILED(hr)) return hr;
  }
  if (!m_pTrack) return AudFail(E_UNEXPECTED);
  if (m_bBuilt || m_pTrack->GetClipCount(TRUE) == 0) return S_OK;
  HRESULT hr = m_captureType == MEDIATYPE_Audio ? ConnectImport() : MakeCutListSource();
  if (SUCCEEDED(hr) && !IsCaptureGraph()) hr = ConnectPlayback();
  if (SUCCEEDED(hr) && m_captureType == MEDIATYPE_Video) hr = ConnectExport();
  if (FAILED(hr)) {
    // The build steps return at their first error and leave what they made in the members; it is
    // all freed here, so they need no cleanup of their own.
    ReleaseGraph();
    return AudFail(hr);
  }
  m_llDuration = m_pCutSource ? m_pCutSource->GetDuration() : m_pTrack->GetDuration(FALSE);
  const CVideoClip* first = m_pTrack->GetClip(0);
  // One untrimmed clip is a plain file; several clips, or one with a trim, make a cut list.
  m_bCutList = m_pTrack->GetClipCount(TRUE) > 1 || !first->IsFullTrim();
  m_bDirty = FALSE;
  m_bBuilt = TRUE;
  return S_OK;
}

// Makes one cut for each clip, in track order. A null clip goes in with an empty path but keeps
// its length and frame count, so it holds its place between its neighbours. A length or frame
// count of -1 means that the clip cannot tell it yet.
HRESULT CVideoGraph::MakeCutListSource() {
  std::vector<VideoCut> cuts;
  for (int i = 0; i < m_pTrack->GetClipCount(TRUE); ++i) {
    const CVideoClip* c = m_pTrack->GetClip(i);
    LONGLONG ts = 0, te = 0;
    c->GetTrim(&ts, &te);
    VideoCut cut;
    cut.fileStart = ts;
    cut.length = c->GetDuration(FALSE);
    // The frames the track counts for the clip; a file's own when not yet read.
    cut.frames = c->IsNull() || c->GetFrameCount(TRUE) > 0 ? c->GetFrameCount(FALSE) : -1;
    if (!c->IsNull()) {
      cut.path = c->GetPath();
      if (te == CVideoClip::kUnknownLength) cut.length = -1;   // to the file's end
    }
    cuts.push_back(std::move(cut));
  }
  return CCutListSource::Create(cuts, &m_pCutSource);
}

// Expects m_pGraph and m_pEvents to be null, as ReleaseGraph leaves them, because it overwrites
// both. If the events interface is not found, m_pGraph stays set for Connect to release.
HRESULT CVideoGraph::NewFilterGraph() {
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&m_pGraph);
  if (SUCCEEDED(hr)) hr = m_pGraph->QueryInterface(IID_IMediaEventEx, (void**)&m_pEvents);
  return hr;
}

HRESULT CVideoGraph::ConnectPlayback() {
  // The window is made once and outlives the graph: Disconnect just hides it, and the next build
  // uses it again. In windowless mode the renderer is created with a null window.
  if (!m_pWindow && !m_bWindowless) {
    AfxEnsureApplication();
    m_pWindow = std::make_unique<CVideoWindow>();
    m_pWindow->SetAutoShow(false);
    m_pWindow->hide();
  }
  HRESULT hr = NewFilterGraph();
  if (FAILED(hr)) return hr;
  const CVideoClip* first = m_pTrack->GetClip(0);
  const std::string name = m_pTrack->GetClipCount(TRUE) == 1 ? first->GetPath() : std::string("Cut list");
  if (FAILED(hr = m_pGraph->AddFilter(m_pCutSource, std::u16string(name.begin(), name.end()).c_str()))) return hr;
  if (FAILED(hr = CVideoRenderer::Create(m_pWindow.get(), &m_pRenderer))) return hr;
  if (FAILED(hr = m_pGraph->AddFilter(m_pRenderer, u"Video Renderer"))) return hr;
  // ConnectDirect joins the two pins without putting filters between them, and both filters must
  // already be in the graph.
  if (FAILED(hr = m_pGraph->ConnectDirect(m_pCutSource->GetStream(), m_pRenderer->GetPin(0), nullptr))) return hr;
  // The graph's stream time is the video's position: on the chosen clock,
  // else a clock of real time.
  IReferenceClock* clock = m_pSyncClock;
  if (clock) {
    // This reference matches the Release after UseClock, so a chosen clock and a newly created one
    // are handled alike. UseClock takes a reference of its own.
    clock->AddRef();
  } else if (FAILED(hr = CoCreateInstance(CLSID_SystemClock, nullptr, CLSCTX_INPROC_SERVER, IID_IReferenceClock,
                                          (void**)&clock))) {
    return hr;
  }
  hr = UseClock(clock);
  clock->Release();
  if (FAILED(hr)) return hr;
  IVideoWindow* window = nullptr;
  IBasicVideo* video = nullptr;
  if (FAILED(hr = GetVideoWindowInterface(&window)) || FAILED(hr = GetBasicVideo(&video))) return hr;
  window->put_Visible(FALSE);
  window->Release();
  video->Release();
  return S_OK;
}

// Imports the sound of the first clip that is not null; later clips are not read. No renderer is
// made, so Run starts this graph through IMediaControl and no picture thread runs.
HRESULT CVideoGraph::ConnectImport() {
  const CVideoClip* clip = nullptr;
  for (int i = 0; i < m_pTrack->GetClipCount(TRUE) && !clip; ++i)
    if (!m_pTrack->GetClip(i)->IsNull()) clip = m_pTrack->GetClip(i);
  if (!clip || !m_pDoc) return E_UNEXPECTED;
  HRESULT hr = NewFilterGraph();
  if (FAILED(hr)) return hr;
  // The sound comes at the document's rate, as its files are.
  if (FAILED(hr = CMediaFileSource::Create(clip->GetPath(), (int)m_pDoc->GetSampleRate(), &m_pSource))) return hr;
  const std::string& path = clip->GetPath();
  if (FAILED(hr = m_pGraph->AddFilter(m_pSource, std::u16string(path.begin(), path.end()).c_str()))) return hr;
  CMediaFileAudioStream* audio = m_pSource->GetAudioStream();
  if (!audio) return VFW_E_NOT_FOUND;
  if (FAILED(hr = CAudioFileRenderer::CreateInstance(&m_pWavRenderer, m_pDoc, audio->GetChannels(), TRUE))) return hr;
  if (FAILED(hr = m_pGraph->AddFilter(m_pWavRenderer, u"WAVFileWriter"))) return hr;
  if (FAILED(hr = m_pGraph->ConnectDirect(audio, m_pWavRenderer->GetPin(0), nullptr))) return hr;
  // No clock: the sound is written as fast as it decodes.
  IMediaFilter* mf = nullptr;
  if (SUCCEEDED(m_pGraph->QueryInterface(IID_IMediaFilter, (void**)&mf)) && mf) {
    mf->SetSyncSource(nullptr);
    mf->Release();
  }
  return S_OK;
}

HRESULT CVideoGraph::ConnectExport() {
  if (!m_pDoc) return E_UNEXPECTED;
  // Must come before GetEncoders, which asks the compressors for their values and should see the
  // options already applied. Its result is not needed, as GetEncoders does its own checking.
  ApplyCompressionSettings();
  AviEncoding enc;
  HRESULT hr = GetEncoders(&enc.videoEncoder, &enc.audioEncoder, &enc.bitRate, &enc.keyFrames, &enc.quality);
  if (FAILED(hr) || FAILED(hr = NewFilterGraph())) return hr;
  if (FAILED(hr = m_pGraph->AddFilter(m_pCutSource, u"Video source"))) return hr;
  if (FAILED(hr = CAviMuxFilter::Create(m_strOut, enc, &m_pMuxer))) return hr;
  if (FAILED(hr = m_pGraph->AddFilter(m_pMuxer, u"AVI Mux"))) return hr;
  if (FAILED(hr = m_pGraph->ConnectDirect(m_pCutSource->GetStream(), m_pMuxer->GetVideoPin(), nullptr))) return hr;
  // The sound is optional: without a path the multiplexer's audio pin stays unconnected and the
  // file gets pictures alone.
  if (!m_strAudio.empty()) {
    if (FAILED(hr = CMediaFileSource::Create(m_strAudio, (int)m_pDoc->GetSampleRate(), &m_pSource))) return hr;
    if (FAILED(hr = m_pGraph->AddFilter(m_pSource, u"Audio source"))) return hr;
    if (!m_pSource->GetAudioStream()) return VFW_E_NOT_FOUND;
    if (FAILED(hr = m_pGraph->ConnectDirect(m_pSource->GetAudioStream(), m_pMuxer->GetAudioPin(), nullptr))) return hr;
  }
  // No clock: the file is written as fast as the pictures and the sound come.
  IMediaFilter* mf = nullptr;
  if (SUCCEEDED(m_pGraph->QueryInterface(IID_IMediaFilter, (void**)&mf)) && mf) {
    mf->SetSyncSource(nullptr);
    mf->Release();
  }
  if (m_options.bShowProperties) {
    // The multiplexer's pages over the main window before anything is written.
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    DisplayFilterPropSheet(m_pMuxer, main ? main->m_hWnd : nullptr, "AVI Mux", 50, 50, FALSE);
  }
  return S_OK;
}

// Export has no thread to push pictures, so the caller drives it: Connect, Run, this call for each
// picture time, then DeliverEndOfVideo. Before Run or after Stop it fails.
HRESULT CVideoGraph::DeliverFrameAt(LONGLONG t) {
  if (!m_pMuxer || m_state != kRunning) return AudFail(E_UNEXPECTED);
  return m_pCutSource->PushFrameAt(t);
}

HRESULT CVideoGraph::DeliverEndOfVideo() {
  if (!m_pMuxer || m_state != kRunning) return AudFail(E_UNEXPECTED);
  return m_pCutSource->EndOfStream();
}

// Stops the graph first, since filters cannot be disconnected while they run, then takes them out,
// and last drops the references held here. Each pointer is tested and cleared, so a half-built
// graph or a second call is fine. m_state and m_bBuilt are left to the caller.
void CVideoGraph::ReleaseGraph() {
  if (m_pGraph) {
    if (IMediaControl* mc = Control()) {
      mc->Stop();
      mc->Release();
    }
    CGraphUtils::DisconnectAndRemoveAllFilters(m_pGraph);
  }
  auto drop = [](auto*& p) {
    if (p) p->Release();
    p = nullptr;
  };
  drop(m_pWavRenderer);
  drop(m_pMuxer);
  drop(m_pSource);
  drop(m_pRenderer);
  drop(m_pCutSource);
  drop(m_pClock);
  drop(m_pEvents);
  drop(m_pGraph);
  m_timeFormat = TIME_FORMAT_MEDIA_TIME;   // a new graph starts in media time
}

// The caller must release the interface returned; it is null when there is no graph.
IMediaControl* CVideoGraph::Control() const {
  IMediaControl* mc = nullptr;
  if (m_pGraph) m_pGraph->QueryInterface(IID_IMediaControl, (void**)&mc);
  return mc;
}

// Works on a playback graph only, as import and export have no renderer. The result is cleared
// before anything can fail, and on success the caller owns a reference.
HRESULT CVideoGraph::GetVideoWindowInterface(IVideoWindow** window) const {
  if (!window) return AudFail(E_POINTER);
  *window = nullptr;
  return m_pGraph && m_pRenderer ? m_pGraph->QueryInterface(IID_IVideoWindow, (void**)window) : E_NOINTERFACE;
}

HRESULT CVideoGraph::GetBasicVideo(IBasicVideo** video) const {
  if (!video) return AudFail(E_POINTER);
  *video = nullptr;
  return m_pGraph && m_pRenderer ? m_pGraph->QueryInterface(IID_IBasicVideo, (void**)video) : E_NOINTERFACE;
}

HRESULT CVideoGraph::GetFullScreenVideo(IFullScreenVideo** full) const {
  if (!full) return AudFail(E_POINTER);
  *full = nullptr;
  return m_pGraph && m_pRenderer ? m_pGraph->QueryInterface(IID_IFullScreenVideo, (void**)full) : E_NOINTERFACE;
}

HRESULT CVideoGraph::GetMediaSeeking(IMediaSeeking** seeking) const {
  if (!seeking) return AudFail(E_POINTER);
  *seeking = nullptr;
  return m_pGraph && m_pRenderer ? m_pGraph->QueryInterface(IID_IMediaSeeking, (void**)seeking) : E_NOINTERFACE;
}

// Refuses while the graph runs or is paused, so call Stop first. With nothing built, or while
// suspended, it succeeds and changes nothing.
HRESULT CVideoGraph::Disconnect() {
  if (m_bSuspended || !m_bBuilt) return S_OK;
  if (!m_pTrack || m_state != kStopped) return AudFail(E_UNEXPECTED);
  if (m_pWindow) {
    // The window's owner holds the renderer's interfaces: it lets go of
    // them now, while the renderer and the window it draws into still exist.
    OAHWND owner = 0;
    // SendMessage returns once the owner has handled the message, so its references are gone
    // before ReleaseGraph. A posted message would arrive too late.
    if (m_pRenderer && SUCCEEDED(m_pRenderer->get_Owner(&owner)) && owner)
      ::SendMessage((HWND)owner, WM_VIDEO_DISCONNECTED, 0, 0);
    m_pWindow->hide();
    m_pWindow->SetAutoShow(false);
  }
  ReleaseGraph();
  m_llLast = 0;
  m_bDirty = m_bBuilt = m_bCutList = FALSE;
  return S_OK;
}

// The old graph goes first, because its shape depends on the type changed here. Both paths are cut
// to 259 characters. Null options mean defaults without compressors.
HRESULT CVideoGraph::SetCaptureParams(REFGUID type, const char* outPath, const char* audioPath,
                                      const CVideoPlayer::COMPRESSION_OPTIONS* options) {
  Stop();
  Disconnect();
  m_strOut.assign(outPath ? outPath : "", 0, 259);
  m_strAudio.assign(audioPath ? audioPath : "", 0, 259);
  m_captureType = type;
  ReleaseCompressors();
  m_options = options ? *options : CVideoPlayer::COMPRESSION_OPTIONS{};
  // Copying the options copies bare pointers, so references are added here to match
  // ReleaseCompressors. The caller must hold its own until this returns: the old ones were
  // released just before, perhaps on the same compressors.
  for (IBaseFilter* f : {m_options.pVideoCompressor, m_options.pAudioCompressor})
    if (f) f->AddRef();
  return S_OK;
}

// While running, the graph's answer is converted to media time and held between 0 and the
// duration; if the graph cannot answer, m_llLast stands in. In other states m_llLast is the
// position, so callers that halt the graph must ask before they change m_state.
LONGLONG CVideoGraph::Now() const {
  if (m_state != kRunning || !m_pGraph || !m_pRenderer) return m_llLast;
  IMediaSeeking* s = nullptr;
  LONGLONG t = m_llLast;
  if (SUCCEEDED(m_pGraph->QueryInterface(IID_IMediaSeeking, (void**)&s)) && s) {
    LONGLONG p = 0;
    if (SUCCEEDED(s->GetCurrentPosition(&p))) t = Convert(s, p, m_timeFormat, TIME_FORMAT_MEDIA_TIME);
    s->Release();
  }
  return std::clamp<LONGLONG>(t, 0, m_llDuration);
}

// Equal formats return the value as it is, without needing the interface. A failed conversion
// gives 0, the start.
LONGLONG CVideoGraph::Convert(IMediaSeeking* s, LONGLONG p, REFGUID from, REFGUID to) {
  LONGLONG r = p;
  if (from != to && s && FAILED(s->ConvertTimeFormat(&r, &to, p, &from))) r = 0;
  return r;
}

HRESULT CVideoGraph::FromMedia(LONGLONG t, REFGUID format, LONGLONG* p) const {
  if (format == TIME_FORMAT_MEDIA_TIME) return *p = t, S_OK;
  IMediaSeeking* s = nullptr;
  HRESULT hr = GetMediaSeeking(&s);
  if (FAILED(hr)) return hr;
  hr = s->ConvertTimeFormat(p, &format, t, &TIME_FORMAT_MEDIA_TIME);
  if (hr == E_NOTIMPL) {
    // The format is switched for the reading, and back.
    GUID was = m_timeFormat;
    if (SUCCEEDED(hr = s->SetTimeFormat(&format))) {
      hr = s->GetCurrentPosition(p);
      s->SetTimeFormat(&was);
    }
  }
  s->Release();
  return hr;
}

// Stream time is the clock's time minus the start passed to Run, so starting m_llLast in the past
// resumes there. With the clock at 50,000,000 and m_llLast at 20,000,000 the start is 30,000,000,
// and a second later the stream time is 30,000,000, or 3 s. Needs a graph and m_pClock, and
// m_llLast up to date.
HRESULT CVideoGraph::RunFromPosition() {
  IMediaFilter* mf = nullptr;
  HRESULT hr = m_pGraph->QueryInterface(IID_IMediaFilter, (void**)&mf);
  if (FAILED(hr)) return hr;
  REFERENCE_TIME now = 0;
  m_pClock->GetTime(&now);
  hr = mf->Run(now - m_llLast);
  mf->Release();
  return hr;
}

// Changes the clock without moving the picture: a running graph notes its position on the old
// clock, pauses, takes the new clock and runs on from there. m_state stays at running throughout,
// which Now relies on here.
HRESULT CVideoGraph::UseClock(IReferenceClock* clock) {
  IMediaFilter* mf = nullptr;
  HRESULT hr = m_pGraph->QueryInterface(IID_IMediaFilter, (void**)&mf);
  if (FAILED(hr)) return hr;
  const bool running = m_state == kRunning;
  if (running) {
    StopTicks();
    m_llLast = Now();
    mf->Pause();
  }
  hr = mf->SetSyncSource(clock);
  mf->Release();
  if (SUCCEEDED(hr)) {
    // The new reference is taken before the old one is dropped, since both may be the same clock.
    // If the graph refused the clock, m_pClock keeps the old one and playback resumes on that.
    clock->AddRef();
    if (m_pClock) m_pClock->Release();
    m_pClock = clock;
  }
  if (running) {
    const HRESULT run = RunFromPosition();
    if (SUCCEEDED(hr)) hr = run;
    StartTicks();
  }
  return hr;
}

// Remembers the clock even when there is no playback graph or it is suspended; ConnectPlayback
// then uses it for the next one.
HRESULT CVideoGraph::SetSyncSource(IReferenceClock* clock) {
  if (!clock) return AudFail(E_POINTER);
  clock->AddRef();
  if (m_pSyncClock) m_pSyncClock->Release();
  m_pSyncClock = clock;
  if (!m_pGraph || !m_pRenderer || m_bSuspended) return S_OK;
  return AudFail(UseClock(clock));
}

// Forgets the chosen clock. A playback graph changes to a new system clock at once; otherwise
// ConnectPlayback makes one when it finds no choice.
HRESULT CVideoGraph::SetDefaultSyncSource() {
  if (m_pSyncClock) m_pSyncClock->Release();
  m_pSyncClock = nullptr;
  if (!m_pGraph || !m_pRenderer || m_bSuspended) return S_OK;
  IReferenceClock* clock = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_SystemClock, nullptr, CLSCTX_INPROC_SERVER, IID_IReferenceClock, (void**)&clock);
  if (FAILED(hr)) return AudFail(hr);
  hr = UseClock(clock);
  clock->Release();
  return AudFail(hr);
}

// Does nothing, successfully, when there is no playback graph to move. The format given becomes
// the graph's own, so it has to be set before the stop position is read: both values must be in
// the same unit to be compared.
HRESULT CVideoGraph::SetPosition(LONGLONG p, REFGUID format) {
  if (!m_bBuilt || m_bSuspended || IsCaptureGraph()) return S_OK;
  IMediaSeeking* s = nullptr;
  HRESULT hr = GetMediaSeeking(&s);
  if (FAILED(hr)) return AudFail(hr);
  // A new format is the graph's from now on; the position is kept to the stop.
  if (format != m_timeFormat) {
    if (FAILED(s->SetTimeFormat(&format))) {
      s->Release();
      return AudFail(E_INVALIDARG);
    }
    m_timeFormat = format;
  }
  LONGLONG stop = 0;
  if (SUCCEEDED(s->GetStopPosition(&stop))) p = std::min(p, stop);
  p = std::max<LONGLONG>(p, 0);
  // The same place in media time, the unit of m_llLast. With a stop at 100,000,000, a request for
  // 120,000,000 has already been cut to 100,000,000 here.
  const LONGLONG t = std::clamp<LONGLONG>(Convert(s, p, format, TIME_FORMAT_MEDIA_TIME), 0, m_llDuration);
  const bool running = m_state == kRunning;
  if (running) {
    // A running graph moves by pausing, seeking and running from there.
    StopTicks();
    if (IMediaControl* mc = Control()) {
      mc->Pause();
      mc->Release();
    }
  }
  s->SetPositions(&p, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning);
  s->Release();
  // Frames from before the seek, and an end already reached, are forgotten.
  m_pCutSource->GetStream()->DeliverBeginFlush();
  m_pCutSource->GetStream()->DeliverEndFlush();
  // Must be set before RunFromPosition, which works out the start time from it. A paused graph
  // shows the new picture at once; a stopped one waits for RefreshVideo or the next Pause or Run.
  m_llLast = t;
  if (running) {
    hr = RunFromPosition();
    if (FAILED(hr)) return AudFail(hr);
    StartTicks();
  } else if (m_state == kPaused) {
    Show(t);
  }
  return S_OK;
}

// With nothing built, or while suspended, the position is 0 and the call succeeds; GetDuration
// fails when nothing is built.
HRESULT CVideoGraph::GetPosition(LONGLONG* p, REFGUID format) {
  if (!p) return AudFail(E_POINTER);
  if (!m_bBuilt || m_bSuspended) return *p = 0, S_OK;
  return AudFail(FromMedia(Now(), format, p));
}

HRESULT CVideoGraph::GetDuration(LONGLONG* d, REFGUID format) const {
  if (!d) return AudFail(E_POINTER);
  *d = 0;
  return m_bBuilt ? AudFail(FromMedia(m_llDuration, format, d)) : AudFail(E_UNEXPECTED);
}

// The order matters: the thread is joined, the position is read while m_state still says running,
// and only then does the graph halt and the state change. With m_state set first, Now would return
// the old m_llLast and playback would jump back.
void CVideoGraph::Halt(long state) {
  StopTicks();
  m_llLast = Now();
  if (IMediaControl* mc = Control()) {
    if (state == kPaused)
      mc->Pause();
    else
      mc->Stop();
    mc->Release();
  }
  m_state = state;
}

HRESULT CVideoGraph::Pause() {
  if (!m_bBuilt || m_bSuspended || m_state == kPaused) return S_OK;
  if (m_state == kStopped) {
    // From stopped the graph starts where it was put.
    if (IMediaControl* mc = Control()) {
      const HRESULT hr = mc->Pause();
      mc->Release();
      if (FAILED(hr)) return AudFail(hr);
    }
    m_state = kPaused;
  } else {
    Halt(kPaused);
  }
  m_bPaused = TRUE;
  // Pushed once the graph is paused, so that the window shows the picture at the held position.
  Show(m_llLast);
  return S_OK;
}

HRESULT CVideoGraph::Run() {
  if (!m_bBuilt || m_bSuspended || m_state == kRunning) return S_OK;
  HRESULT hr = S_OK;
  // A playback graph starts at m_llLast on its clock. Import and export have no clock, so they
  // take the plain Run.
  if (m_pRenderer) {
    hr = RunFromPosition();
  } else if (IMediaControl* mc = Control()) {
    hr = mc->Run();
    mc->Release();
  }
  if (FAILED(hr)) return AudFail(hr);
  // Set before StartTicks: the thread asks Now, which gives the fixed m_llLast in any state but
  // running.
  m_state = kRunning;
  m_bPaused = FALSE;
  if (m_pWindow && m_pWindow->GetAutoShow()) m_pWindow->show();
  StartTicks();
  return S_OK;
}

// The position stays in m_llLast, so the next Run goes on from there; Disconnect is what puts it
// back to 0.
HRESULT CVideoGraph::Stop() {
  if (m_bSuspended || m_state == kStopped) return S_OK;
  Halt(kStopped);
  m_bPaused = FALSE;
  return S_OK;
}

// Answers from m_state at once; the timeout is not used, as nothing is waited for.
HRESULT CVideoGraph::GetState(DWORD, long* state) const {
  if (!state) return AudFail(E_POINTER);
  *state = m_state;
  return S_OK;
}

HRESULT CVideoGraph::RefreshVideo() {
  if (m_state != kStopped || !m_bBuilt || m_bSuspended || !m_pRenderer) return S_OK;
  // The frame goes through the paused graph, which then stops again.
  IMediaControl* mc = Control();
  if (!mc) return S_OK;
  HRESULT hr = mc->Pause();
  if (SUCCEEDED(hr)) Show(m_llLast);
  mc->Stop();
  mc->Release();
  return AudFail(hr);
}

void CVideoGraph::StartTicks() {
  // Joins an earlier thread first: assigning to a std::thread that is still joinable ends the
  // program. The stop flag may be cleared only after that join, or the old loop could miss it and
  // go on.
  StopTicks();
  if (!m_pRenderer || !m_bAnimate) return;
  m_bStopTicks = false;
  m_ticks = std::thread([this] {
    // Makes the end of the stream go out once. After it the loop just sleeps until StopTicks,
    // without pushing more pictures.
    bool ended = false;
    while (!m_bStopTicks) {
      // Now never goes past m_llDuration, so at the end the two are equal: the last picture is
      // pushed first, then the end of the stream.
      const LONGLONG t = Now();
      if (!ended) Show(t);
      // At the end the pictures end: the renderer tells the graph's events (EC_COMPLETE).
      if (!ended && t >= m_llDuration) {
        m_pCutSource->EndOfStream();
        ended = true;
      }
      std::this_thread::sleep_for(kTick);
    }
  });
}

// Waits for the picture being pushed and up to one tick of sleep. It must not be called from the
// thread itself, which cannot join itself. Without a thread it just sets the flag.
void CVideoGraph::StopTicks() {
  m_bStopTicks = true;
  if (m_ticks.joinable()) m_ticks.join();
}

// Used by the thread and by the methods that show a single picture. Those run when the thread is
// joined or was not started, so two pushes do not overlap.
void CVideoGraph::Show(LONGLONG t) {
  if (m_pRenderer && m_pCutSource) m_pCutSource->PushFrameAt(t);
}

void CVideoGraph::GetVideoSize(int* width, int* height) const {
  if (width) *width = 0;
  if (height) *height = 0;
  if (m_pCutSource) m_pCutSource->GetVideoSize(width, height);
}

// Reads the picture straight from the cut list, in any state and without touching m_llLast. An
// import graph has no cut list, so the call fails there.
HRESULT CVideoGraph::GetFrameAt(LONGLONG t, std::vector<uint32_t>& pixels, int* width, int* height) {
  if (!m_bBuilt || !m_pCutSource) return AudFail(E_UNEXPECTED);
  return m_pCutSource->GetFrameAt(t, pixels, width, height);
}

HRESULT CVideoGraph::GetStreamMediaTypes(LPCSTR path, CMediaType* source, CMediaType* video, CMediaType* audio) const {
  if (!path) return AudFail(E_POINTER);
  const VideoStreamInfo* in = m_pCutSource ? m_pCutSource->GetFileInfo(path) : nullptr;
  if (!in) return AudFail(VFW_E_NOT_FOUND);
  // The clip's kind decides the source stream's subtype.
  int type = 0;
  // Stops at the first clip with this path whose type is not 0. If there is none, type stays 0 and
  // the source stream gets the null subtype.
  for (int i = 0; i < m_pTrack->GetClipCount(TRUE) && !type; ++i)
    if (m_pTrack->GetClip(i)->GetPath() == path) type = m_pTrack->GetClip(i)->GetClipType();
  CMediaType s, v, a;
  FillTypes(*in, type, &s, &v, &a);
  if (source) *source = s;
  if (video) *video = v;
  if (audio) *audio = a;
  return S_OK;
}
