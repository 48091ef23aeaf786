/*
 * Drives the video of a document: playing, seeking, scrubbing and looping in step with the sound,
 * reading a clip's properties, taking sound out of a clip, and writing an AVI. Playback calls look
 * up the document's graph, give up early when its track has no clips, and build the graph on
 * demand through Connect. The usual order is Pause (builds and cues), an optional seek, then
 * Start. Seek, start, pause and stop times are measured as they happen, and Loop uses three of
 * them to aim its jump. Property reading, import and export instead build a graph of their own on
 * the stack and drop it when done.
 */
#include "CVideoPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AudError.h"
#include "AudMediaTypes.h"
#include "AudSampleFormats.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudChannels.h"
#include "CAudioFileRenderer.h"
#include "CAudEventImp.h"
#include "CAudConfig.h"
#include "CGraphUtils.h"
#include "CAudProgress.h"
#include "CAudTransport.h"
#include "CVideoGraph.h"
#include "CVideoTrack.h"
#include "CFileRef.h"
#include "CRegion.h"
#include "CVideoClip.h"
#include "CAudTrackImp.h"
#include "CDosFileSys.h"
#include "IFile.h"
#include "IFileSys.h"
#include "com/ObjBase.h"
#include "video/CAviMuxFilter.h"
#include "video/CAviMuxPin.h"
#include "video/CCutListSource.h"
#include "win32/Win32Sync.h"
#include "video/CEncoderFilter.h"
#include "video/CVideoRenderer.h"
#include "video/CVideoFile.h"

// Must stay above the installer below: objects of one source file are constructed in the order
// they are written, so the player exists before its address is handed out.
CVideoPlayer g_theVideoPlayer;

namespace {
// The document and the transport reach the video through this player from
// the moment the library is loaded.
const bool s_bVideoSideInstalled = (AudSetVideoSide(&g_theVideoPlayer), true);
}  // namespace

// The caller owns the graph and gives it back through DeleteGraph. No status is asked for, so the
// caller does not learn here of a failed construction.
CVideoGraph* CVideoPlayer::NewGraph(CAudDocument* doc, CVideoTrack* track) {
  return new CVideoGraph(doc, track, nullptr);
}

void CVideoPlayer::DeleteGraph(CVideoGraph* graph) { delete graph; }

HRESULT CVideoPlayer::SetGraphSyncSource(CVideoGraph* graph, IReferenceClock* clock) {
  return graph ? graph->SetSyncSource(clock) : E_POINTER;
}

HRESULT CVideoPlayer::ConnectGraph(CVideoGraph* graph, BOOL allStreams) {
  return graph ? graph->Connect(allStreams) : E_POINTER;
}

BOOL CVideoPlayer::GetGraphAnimate(CVideoGraph* graph) { return graph && graph->GetAnimate(); }

void CVideoPlayer::SetGraphAnimate(CVideoGraph* graph, BOOL on) {
  if (graph) graph->SetAnimate(on);
}

namespace {

// A temporary track of one copy of the clip (validated when asked).
HRESULT TrackOfCopy(CVideoTrack* track, const CVideoClip& clip, BOOL validate) {
  // The track takes the copy over only when AddClip succeeds. Until then the unique_ptr holds it,
  // so a failure on the way frees it, and the release after success keeps it from being freed
  // twice.
  HRESULT hr = S_OK;
  auto copy = std::make_unique<CVideoClip>(clip, &hr, validate);
  if (SUCCEEDED(hr)) hr = track->AddClip(copy.get(), validate);
  if (SUCCEEDED(hr)) copy.release();   // the track's now
  return hr;
}

// Waits up to ms for the graph's events and takes them: the code of its
// end (EC_COMPLETE, EC_ERRORABORT, EC_USERABORT), or 0 while it goes on.
long WaitForEnd(IMediaEventEx* events, DWORD ms) {
  // The handle belongs to the filter graph and must not be closed here.
  OAEVENT handle = 0;
  events->GetEventHandle(&handle);
  WaitForSingleObject(reinterpret_cast<HANDLE>(handle), ms);
  long code = 0, c = 0;
  LONG_PTR p1 = 0, p2 = 0;
  // Empties the queue without waiting, also after an end code was found. Events of other kinds are
  // dropped, and if several end codes are queued the last one counts.
  while (events->GetEvent(&c, &p1, &p2, 0) == S_OK)
    if (c == EC_COMPLETE || c == EC_ERRORABORT || c == EC_USERABORT) code = c;
  return code;
}

}  // namespace

// Fills in the clip's media types, length and frame count by connecting a real playback graph and
// asking it. The clip is changed only after every query has succeeded, so a failure leaves it as
// it was. A null clip object (IsNull) succeeds with nothing set.
HRESULT CVideoPlayer::GetClipMediaProperties(CVideoClip* clip) {
  if (!clip) return AudFail(E_POINTER);
  if (clip->IsNull()) return S_OK;
  // A temporary playback graph over a track of a copy of the clip, all its
  // streams kept, without a window (songs validate their clips as they load).
  CVideoTrack track;
  HRESULT hr = TrackOfCopy(&track, *clip, FALSE);
  if (FAILED(hr)) return AudFail(hr);
  // Declared after the track so that it is destroyed first: the graph keeps a plain pointer to the
  // track.
  CVideoGraph graph(CAudTransport::m_pPlayDoc, &track, &hr);
  graph.SetWindowless(TRUE);
  if (FAILED(hr) || FAILED(hr = graph.Connect(TRUE))) return AudFail(hr);
  IMediaSeeking* s = nullptr;
  if (FAILED(graph.GetMediaSeeking(&s)) || !s) return AudFail(E_NOINTERFACE);
  // The length in media time, then in frames.
  LONGLONG duration = 0, frames = 0;
  hr = s->GetDuration(&duration);
  // The same GetDuration call answers in whatever format is set, hence the switch to frames and
  // back to media time around the second query.
  if (SUCCEEDED(hr) && SUCCEEDED(hr = s->SetTimeFormat(&TIME_FORMAT_FRAME))) {
    hr = s->GetDuration(&frames);
    s->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
  }
  s->Release();
  if (FAILED(hr)) return AudFail(hr);
  CMediaType source, video, audio;
  if (FAILED(hr = graph.GetStreamMediaTypes(clip->GetPath().c_str(), &source, &video, &audio))) return AudFail(hr);
  if (video.majortype != MEDIATYPE_Video) return AudFail(E_INVALIDARG);   // no pictures
  clip->SetMediaTypes(source, video, audio);
  clip->SetDuration(duration, FALSE);
  // The clip counts frames in a LONG, so a larger 64-bit count is capped at 0x7FFFFFFF instead of
  // wrapping to a negative number.
  clip->SetFrameCount((LONG)std::min<LONGLONG>(frames, 0x7FFFFFFF));
  return S_OK;
}

// Decodes the clip's sound into one file per channel and makes an event of each of the first two
// that the caller asked for. A clip without sound succeeds and leaves both outs null. The graph
// runs by itself while this thread polls for its end, so the call blocks until the sound is done,
// fails or is cancelled.
HRESULT CVideoPlayer::ImportAudio(CAudDocument* doc, CVideoClip* clip, CAudEvent** first, CAudEvent** second) {
  if (first) *first = nullptr;
  if (second) *second = nullptr;
  if (!clip || clip->GetAudioMediaType().majortype == GUID_NULL) return S_OK;
  if (clip->GetAudioMediaType().majortype != MEDIATYPE_Audio) return AudFail(E_INVALIDARG);
  if (!doc) return AudFail(E_POINTER);
  CAudProgress progress(27051, 0);
  // An import graph over a track of a copy of the clip.
  CVideoTrack track;
  HRESULT hr = TrackOfCopy(&track, *clip, TRUE);
  if (FAILED(hr)) return AudFail(hr);
  CVideoGraph graph(doc, &track, &hr);
  COMPRESSION_OPTIONS options;
  if (FAILED(hr) || FAILED(hr = graph.SetCaptureParams(MEDIATYPE_Audio, nullptr, nullptr, &options)) ||
      FAILED(hr = graph.Connect(FALSE)))
    return AudFail(hr);
  CAudioFileRenderer* renderer = graph.GetWAVRenderer();
  IMediaEventEx* events = graph.GetMediaEvent();
  if (!renderer || !events) return AudFail(E_UNEXPECTED);
  LONGLONG length = 0;
  // The length serves only the progress display, so when the graph cannot tell it the clip's own
  // length is good enough.
  if (FAILED(graph.GetDuration(&length, TIME_FORMAT_MEDIA_TIME)) || length <= 0) length = clip->GetDuration(TRUE);
  if (SUCCEEDED(hr = graph.Pause())) hr = graph.Run();
  long code = 0;
  bool cancelled = false;
  while (SUCCEEDED(hr) && code == 0) {
    // Waits at most half a second a round, which bounds how long a cancel goes unnoticed.
    code = WaitForEnd(events, 500);
    REFERENCE_TIME at = 0;
    if (FAILED(renderer->GetCurrentPosition(&at))) {
      hr = E_FAIL;
      break;
    }
    // A percentage of the length, held within 0 to 100: 30,000,000 of 120,000,000 units shows 25.
    // An unknown length shows 0 and avoids a division by zero.
    if (!progress.Update((LONG)std::clamp<LONGLONG>(length > 0 ? at * 100 / length : 0, 0, 100), 100)) {
      cancelled = true;
      break;
    }
  }
  graph.Stop();
  // Cancelling becomes an error code here so that the loop below makes no events and the common
  // failure path cleans up.
  if (cancelled) hr = E_ABORT;
  else if (SUCCEEDED(hr) && code != EC_COMPLETE) hr = E_FAIL;
  // Each file becomes a clip of the document; it goes with the last clip using it.
  CAudEvent** outs[2] = {first, second};
  CAudEvent* made[2] = {nullptr, nullptr};
  // A mono clip has one file, so a second event that was asked for stays null without being an
  // error.
  for (int i = 0; i < 2 && i < renderer->GetFileCount() && SUCCEEDED(hr); ++i) {
    if (!outs[i]) continue;
    char* name = nullptr;
    if (FAILED(hr = renderer->GetFileName(i, &name))) break;
    made[i] = CAudEvent::Create();
    if (!made[i]) hr = E_OUTOFMEMORY;
    else if (!made[i]->ImportNative(doc, name, nullptr)) hr = E_FAIL;
    CoTaskMemFree(name);
    if (SUCCEEDED(hr) && made[i]->GetImp()->GetSize() > 0)
      if (CFileRef* ref = made[i]->GetImp()->GetAt(0).GetFileRef()) {
        ref->SetExternal(FALSE);
        ref->SetAutoDelete(TRUE);
      }
  }
  // All or nothing: the events made so far are destroyed first, then the files they may refer to
  // are removed. The outs still hold the nulls stored at the start.
  if (FAILED(hr)) {
    for (CAudEvent* e : made) CAudEvent::Destroy(e);
    renderer->CleanupDestFiles();
    return AudFail(hr);
  }
  // The files no clip was asked for.
  for (int i = 0; i < 2; ++i)
    if (!outs[i] && i < renderer->GetFileCount()) {
      char* name = nullptr;
      if (SUCCEEDED(renderer->GetFileName(i, &name)) && name) CDosFileSys::GetBuiltIn()->Delete(name);
      CoTaskMemFree(name);
    }
  for (size_t c = 0; c < 2; ++c)
    if (outs[c]) *outs[c] = made[c];
  return S_OK;
}

// Sets the stretch that Loop repeats, in 100 ns units. An empty stretch (from equal to thru) is
// accepted. A negative start counts as no loop, which is how ResetLoop switches looping off.
HRESULT CVideoPlayer::SetLoop(LONGLONG from, LONGLONG thru) {
  if (thru < from) return AudFail(E_INVALIDARG);
  std::lock_guard<std::mutex> lock(m_loopLock);
  m_llLoopFrom = from;
  m_llLoopThru = thru;
  return S_OK;
}

HRESULT CVideoPlayer::GetLoop(LONGLONG* from, LONGLONG* thru) const {
  if (!from || !thru) return AudFail(E_POINTER);
  std::lock_guard<std::mutex> lock(m_loopLock);
  *from = m_llLoopFrom;
  *thru = m_llLoopThru;
  return S_OK;
}

void CVideoPlayer::ResetLoop() {
  std::lock_guard<std::mutex> lock(m_loopLock);
  m_llLoopFrom = m_llLoopThru = -1;
}

// ---- playing the document's track -------------------------------------------

CThumbnailPlayer g_theThumbnailPlayer;

namespace {

// Uses the steady clock, so a change of the system time cannot distort a measured latency.
LONG MsSince(std::chrono::steady_clock::time_point t0) {
  return (LONG)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

// The common guard of the playback calls: with no clips there is nothing to build, and most of
// them then report success without doing anything.
bool HasClips(CVideoGraph* g) { return g && g->GetVideoTrack() && g->GetVideoTrack()->GetClipCount(TRUE) > 0; }

}  // namespace

// A null document means the one the transport plays. The graph returned stays the document's
// property; callers must not delete it.
HRESULT CVideoPlayer::getVideoGraph(CAudDocument* doc, CVideoGraph** graph) {
  *graph = nullptr;
  if (!doc) doc = CAudTransport::m_pPlayDoc;
  if (!doc) return E_POINTER;
  *graph = doc->GetVideoGraph();
  return *graph ? S_OK : E_POINTER;
}

HRESULT CThumbnailPlayer::getVideoGraph(CAudDocument* doc, CVideoGraph** graph) {
  *graph = nullptr;
  if (!doc) doc = CAudTransport::m_pPlayDoc;
  if (!doc) return E_POINTER;
  *graph = doc->GetThumbnailGraph();
  return *graph ? S_OK : E_POINTER;
}

HRESULT CVideoPlayer::SetAnimate(CAudDocument* doc, BOOL on) {
  CVideoGraph* g = nullptr;
  if (SUCCEEDED(getVideoGraph(doc, &g))) g->SetAnimate(on);
  return S_OK;
}

BOOL CVideoPlayer::GetAnimate(CAudDocument* doc) {
  CVideoGraph* g = nullptr;
  return SUCCEEDED(getVideoGraph(doc, &g)) && g->GetAnimate();
}

BOOL CVideoPlayer::IsUsingCutList(CAudDocument* doc) {
  CVideoGraph* g = nullptr;
  return SUCCEEDED(getVideoGraph(doc, &g)) && g->IsUsingVideoCutlist();
}

CVideoTrack* CVideoPlayer::GetVideoTrack(CAudDocument* doc) {
  CVideoGraph* g = nullptr;
  return SUCCEEDED(getVideoGraph(doc, &g)) ? g->GetVideoTrack() : nullptr;
}

// A track without clips gives S_OK and a null window, so callers must check the pointer as well as
// the result. The window belongs to the graph and no reference is added.
HRESULT CVideoPlayer::GetVideoWindowInterface(CAudDocument* doc, CVideoWindow** window) {
  if (!window) return AudFail(E_POINTER);
  *window = nullptr;
  CVideoGraph* g = nullptr;
  if (FAILED(getVideoGraph(doc, &g)) || !HasClips(g)) return S_OK;
  HRESULT hr = g->Connect(FALSE);
  if (FAILED(hr)) return AudFail(hr);
  *window = g->GetVideoWindow();
  return *window ? S_OK : AudFail(E_NOINTERFACE);
}

HRESULT CVideoPlayer::GetVideoWindowInterface(CAudDocument* doc, IVideoWindow** window, IBasicVideo** video,
                                              IFullScreenVideo** full) {
  if (window) *window = nullptr;
  if (video) *video = nullptr;
  if (full) *full = nullptr;
  CVideoGraph* g = nullptr;
  // Unlike the overload above, a track without clips is a failure here.
  if (FAILED(getVideoGraph(doc, &g)) || !HasClips(g)) return E_NOINTERFACE;
  HRESULT hr = g->Connect(FALSE);
  if (FAILED(hr)) return AudFail(hr);
  if (window) hr = g->GetVideoWindowInterface(window);
  if (SUCCEEDED(hr) && video) hr = g->GetBasicVideo(video);
  if (SUCCEEDED(hr) && full) hr = g->GetFullScreenVideo(full);
  if (SUCCEEDED(hr)) return S_OK;
  // All or nothing: the caller holds no reference after a failure.
  if (window && *window) (*window)->Release(), *window = nullptr;
  if (video && *video) (*video)->Release(), *video = nullptr;
  if (full && *full) (*full)->Release(), *full = nullptr;
  return E_NOINTERFACE;
}

HRESULT CVideoPlayer::RefreshWindow(CAudDocument* doc) {
  CVideoGraph* g = nullptr;
  if (FAILED(getVideoGraph(doc, &g)) || !HasClips(g)) return S_OK;
  return AudFail(g->RefreshVideo());
}

HRESULT CVideoPlayer::GetMediaEventInterface(CAudDocument* doc, IMediaEventEx** events) {
  if (!events) return AudFail(E_POINTER);
  *events = nullptr;
  CVideoGraph* g = nullptr;
  if (FAILED(getVideoGraph(doc, &g)) || !HasClips(g)) return S_OK;
  HRESULT hr = g->Connect(FALSE);
  if (FAILED(hr)) return AudFail(hr);
  *events = g->GetMediaEvent();
  // GetMediaEvent adds no reference, so one is added for the caller, who must release it.
  if (!*events) return AudFail(E_NOINTERFACE);
  (*events)->AddRef();
  return S_OK;
}

HRESULT CVideoPlayer::DisplayProperties(CAudDocument* doc, HWND owner, int which, LPCSTR caption, int x, int y,
                                        BOOL query) {
  CVideoGraph* g = nullptr;
  if (FAILED(getVideoGraph(doc, &g)) || !HasClips(g)) return S_OK;
  if (which < 0 || which > 2) return AudFail(E_NOINTERFACE);
  HRESULT hr = g->Connect(FALSE);
  if (FAILED(hr)) return AudFail(hr);
  // Indexed by which: 0 the decoder, 1 the multiplexer, 2 the video renderer. A filter the graph
  // does not have is null and ends as E_NOINTERFACE.
  IBaseFilter* const filters[3] = {g->GetDecoder(), g->GetMuxer(), g->GetVideoRenderer()};
  if (!filters[which]) return AudFail(E_NOINTERFACE);
  return DisplayFilterPropSheet(filters[which], owner, caption, x, y, query);
}

// Seeks the track, building the graph first if it is stopped. The measured time covers that
// building as well, and Loop adds the latest value to its estimate.
HRESULT CVideoPlayer::SetVideoPosition(CAudDocument* doc, LONGLONG p, REFGUID format) {
  const auto t0 = std::chrono::steady_clock::now();
  CVideoGraph* g = nullptr;
  if (FAILED(getVideoGraph(doc, &g)) || !HasClips(g)) return S_OK;
  long state = 0;
  g->GetState(0, &state);
  if (state == CVideoGraph::kStopped) {
    HRESULT hr = g->Connect(FALSE);
    if (FAILED(hr)) return AudFail(hr);
  }
  GUID f = format;
  if (format == TIME_FORMAT_SAMPLE) {
    const LONG rate = g->GetDocument() ? g->GetDocument()->GetSampleRate() : 44100;
    // Samples become media time: sample 22050 at 44100 Hz gives 22050 * 10000000 / 44100 =
    // 5,000,000, half a second. Multiplying first keeps the precision.
    p = rate > 0 ? p * 10000000LL / rate : 0;
    f = TIME_FORMAT_MEDIA_TIME;
  }
  const HRESULT hr = g->SetPosition(p, f);
  m_lSeekLatency = MsSince(t0);
  return AudFail(hr);
}

HRESULT CVideoPlayer::GetVideoPosition(CAudDocument* doc, LONGLONG* p, REFGUID format) {
  if (!p) return AudFail(E_POINTER);
  *p = 0;
  CVideoGraph* g = nullptr;
  if (FAILED(getVideoGraph(doc, &g)) || !HasClips(g)) return S_OK;
  LONGLONG t = 0;
  // Always asks in media time and converts here with the document's rate or the track's own frame
  // count, so the result does not depend on the graph's seeking format.
  HRESULT hr = g->GetPosition(&t, TIME_FORMAT_MEDIA_TIME);
  if (FAILED(hr)) return AudFail(hr);
  if (format == TIME_FORMAT_SAMPLE) {
    const LONG rate = g->GetDocument() ? g->GetDocument()->GetSampleRate() : 44100;
    *p = t * rate / 10000000LL;
  } else if (format == TIME_FORMAT_FRAME) {
    const CVideoTrack* track = g->GetVideoTrack();
    // Scales by the track's average frame rate: with 250 frames in 100,000,000 units, a position
    // of 40,000,000 is frame 100. An empty duration gives 0.
    const LONGLONG d = track->GetDuration(FALSE);
    *p = d > 0 ? (LONGLONG)track->GetFrameCount(FALSE) * t / d : 0;
  } else {
    *p = t;
  }
  return S_OK;
}

// Cues the video for a later Start. A running graph is refused; a paused one is stopped first, so
// that the pause is carried out afresh.
HRESULT CVideoPlayer::PreRoll(CAudDocument* doc) {
  CVideoGraph* g = nullptr;
  if (FAILED(getVideoGraph(doc, &g)) || !HasClips(g)) return S_OK;
  HRESULT hr = g->Connect(FALSE);
  if (FAILED(hr)) return AudFail(hr);
  long state = 0;
  g->GetState(0, &state);
  if (state == CVideoGraph::kRunning) return AudFail(E_FAIL);
  if (state == CVideoGraph::kPaused) g->Stop();
  return Pause(doc);
}

// Only a paused graph can be started, so Pause or PreRoll must come first; a stopped one gives
// E_FAIL. With animation off or no clips it succeeds without running.
HRESULT CVideoPlayer::Start(CAudDocument* doc) {
  const auto t0 = std::chrono::steady_clock::now();
  CVideoGraph* g = nullptr;
  if (FAILED(getVideoGraph(doc, &g)) || !HasClips(g) || !g->GetAnimate()) return S_OK;
  long state = 0;
  g->GetState(0, &state);
  if (state == CVideoGraph::kRunning) return S_OK;
  if (state == CVideoGraph::kStopped) return AudFail(E_FAIL);
  const HRESULT hr = g->Run();
  m_lStartLatency = MsSince(t0);
  return AudFail(hr);
}

HRESULT CVideoPlayer::Stop(CAudDocument* doc) {
  const auto t0 = std::chrono::steady_clock::now();
  CVideoGraph* g = nullptr;
  if (FAILED(getVideoGraph(doc, &g)) || !HasClips(g)) return S_OK;
  const HRESULT hr = g->Stop();
  m_lStopLatency = MsSince(t0);
  return AudFail(hr);
}

// Also the step that builds the graph, so the first pause after a change can take far longer than
// later ones, and its recorded time includes the building.
HRESULT CVideoPlayer::Pause(CAudDocument* doc) {
  const auto t0 = std::chrono::steady_clock::now();
  CVideoGraph* g = nullptr;
  if (FAILED(getVideoGraph(doc, &g)) || !HasClips(g)) return S_OK;
  HRESULT hr = g->Connect(FALSE);
  if (SUCCEEDED(hr)) hr = g->Pause();
  m_lPauseLatency = MsSince(t0);
  return AudFail(hr);
}

BOOL CVideoPlayer::IsPlaying(CAudDocument* doc) {
  CVideoGraph* g = nullptr;
  long state = 0;
  return SUCCEEDED(getVideoGraph(doc, &g)) && SUCCEEDED(g->GetState(0, &state)) && state == CVideoGraph::kRunning;
}

BOOL CVideoPlayer::IsPaused(CAudDocument* doc) {
  CVideoGraph* g = nullptr;
  long state = 0;
  return SUCCEEDED(getVideoGraph(doc, &g)) && SUCCEEDED(g->GetState(0, &state)) && state == CVideoGraph::kPaused;
}

// Looks at the document being played. Once the graph is known to run and both values are read, the
// outs are filled even if the answer is FALSE; before that they are untouched.
BOOL CVideoPlayer::IsMoreVideoRemaining(LONGLONG* duration, LONGLONG* position) {
  CVideoGraph* g = nullptr;
  if (FAILED(getVideoGraph(nullptr, &g)) || !HasClips(g) || !IsPlaying(nullptr)) return FALSE;
  LONGLONG d = 0, p = 0;
  if (FAILED(g->GetDuration(&d, TIME_FORMAT_MEDIA_TIME)) || FAILED(g->GetPosition(&p, TIME_FORMAT_MEDIA_TIME)))
    return FALSE;
  if (duration) *duration = d;
  if (position) *position = p;
  const LONG frames = g->GetVideoTrack()->GetFrameCount(FALSE);
  // The last frame counts as already shown: with 250 frames in 100,000,000 units one frame lasts
  // 400,000, so nothing remains from 99,600,000 on.
  const LONGLONG end = frames > 0 ? d - d / frames : d;
  return p < end;
}

HRESULT CVideoPlayer::EnableScrubbing(BOOL on) {
  CVideoGraph* g = nullptr;
  if (FAILED(getVideoGraph(nullptr, &g)) || !HasClips(g) || !g->GetAnimate()) return S_FALSE;
  if (on) {
    m_bScrubbing = TRUE;
    // The highest LONG makes the first ScrubTo look like a step backwards, so it takes the pausing
    // way whatever the mode.
    m_lLastScrub = 0x7FFFFFFF;
    int mode = 1;
    const int def = 1;
    theAudCfg.Transfer(FALSE, "Video", "ScrubViaPause", INI_INT, &mode, &def);
    m_nScrubMode = mode;
    return S_OK;
  }
  Stop(nullptr);
  m_bScrubbing = FALSE;
  // A graph over a cut list is taken down after scrubbing; the next call that needs it connects it
  // again.
  if (g->IsUsingVideoCutlist()) g->Disconnect();
  return S_OK;
}

// Mode 1, or a step backwards, shows the still picture at the sample. Otherwise the video is
// started there and left running while the samples grow. In another mode, 1000, 2000, 3000, 2500
// means: pause at 1000, run from 2000, leave it running at 3000, pause at 2500.
HRESULT CVideoPlayer::ScrubTo(LONG samples) {
  std::lock_guard<std::mutex> lock(m_scrubLock);
  CVideoGraph* g = nullptr;
  if (FAILED(getVideoGraph(nullptr, &g)) || !HasClips(g) || !g->GetAnimate()) return S_FALSE;
  if (!m_bScrubbing) return AudFail(E_FAIL);
  const bool viaPause = m_nScrubMode == 1 || samples < m_lLastScrub;
  m_lLastScrub = samples;
  if (viaPause) {
    if (g->IsUsingVideoCutlist()) g->Stop();
    HRESULT hr = Pause(nullptr);
    return FAILED(hr) ? hr : SetVideoPosition(nullptr, samples, TIME_FORMAT_SAMPLE);
  }
  if (IsPlaying(nullptr)) return S_OK;
  HRESULT hr = Pause(nullptr);
  if (SUCCEEDED(hr)) hr = SetVideoPosition(nullptr, samples, TIME_FORMAT_SAMPLE);
  return SUCCEEDED(hr) ? AudFail(g->Run()) : hr;
}

// Jumps back to the loop's start once its end is reached. S_FALSE means the end is still ahead;
// S_OK also covers no loop set, no clips or animation off. The lock is held throughout and is not
// recursive, so SetLoop, GetLoop and ResetLoop must not be called from here.
HRESULT CVideoPlayer::Loop(BOOL forced, LONGLONG offset) {
  std::lock_guard<std::mutex> lock(m_loopLock);
  CVideoGraph* g = nullptr;
  if (m_llLoopFrom < 0 || FAILED(getVideoGraph(nullptr, &g)) || !HasClips(g) || !g->GetAnimate()) return S_OK;
  const auto t0 = std::chrono::steady_clock::now();
  LONGLONG p = m_llLoopThru;
  if (!forced) {
    g->GetPosition(&p, TIME_FORMAT_MEDIA_TIME);
    // At the track's end the position cannot tell the overshoot, so it counts as exactly the
    // loop's end.
    if (p >= g->GetVideoTrack()->GetDuration(FALSE)) p = m_llLoopThru;
    if (p < m_llLoopThru) return S_FALSE;
  }
  const bool cut = g->IsUsingVideoCutlist();
  if (cut)
    g->Stop();
  else
    g->Pause();
  // Time lost by the jump, in ms: what stopping just took, plus the last measured start and seek.
  // A cut list is stopped rather than paused and must be paused again before running, hence the
  // extra pause time.
  const LONGLONG e = MsSince(t0) + m_lStartLatency + m_lSeekLatency + (cut ? m_lPauseLatency : 0);
  // Lands where the video should be once it runs again. With a loop from 20,000,000 to 50,000,000,
  // a position of 50,300,000, 40 ms lost and no offset: 20,000,000 + 300,000 + 400,000 =
  // 20,700,000. A large offset cannot take it below 0.
  const LONGLONG at = std::max<LONGLONG>(0, m_llLoopFrom + (p - m_llLoopThru) + e * 10000 - offset);
  g->SetPosition(at, TIME_FORMAT_MEDIA_TIME);
  if (cut) g->Pause();
  return g->Run();
}

// Rebuilds the graph after an edit of the track and keeps the position, which therefore has to be
// read before the disconnect. If the edit removed the last clip, the graph stays down.
HRESULT CVideoPlayer::OnModifyTrack(CAudDocument* doc) {
  CVideoGraph* g = nullptr;
  if (FAILED(getVideoGraph(doc, &g))) return S_OK;
  g->Stop();
  LONGLONG p = 0;
  g->GetPosition(&p, TIME_FORMAT_MEDIA_TIME);
  g->Disconnect();
  if (!HasClips(g)) return S_OK;
  HRESULT hr = g->Connect(FALSE);
  if (FAILED(hr)) return AudFail(hr);
  g->SetPosition(p, TIME_FORMAT_MEDIA_TIME);
  if (g->IsUsingVideoCutlist()) g->Pause();
  return S_OK;
}

// ---- export ------------------------------------------------------------------

HRESULT CVideoPlayer::EnumerateCompressors(CDict<IMoniker*, CString*>* video, CDict<IMoniker*, CString*>* audio) {
  CEncoderFilter::RegisterAll();
  HRESULT hr = S_OK;
  // Either dictionary may be null to leave its category out; if the video category fails, the
  // audio one is not asked.
  if (video) hr = EnumerateDevicesByCategory(CLSID_VideoCompressorCategory, *video);
  if (SUCCEEDED(hr) && audio) hr = EnumerateDevicesByCategory(CLSID_AudioCompressorCategory, *audio);
  return hr;
}

namespace {

// The frames of a wave file the engine can read (0 when it cannot).
LONG WaveFrames(const char* name) {
  IFile* f = nullptr;
  if (FAILED(CDosFileSys::GetBuiltIn()->Open(name, AUDFILE_READ, 4, 0, &f)) || !f) return 0;
  const LONG n = f->GetDuration();
  f->Close();
  f->Release();
  return n;
}

// The mixdown's format: 16-bit PCM at the document's rate, one channel
// when the driver works in mono (one meter per output), else two.
WAVEFORMATEX MixFormat(CAudDocument* doc) {
  const WORD channels = CAudChannels::IsMonoOutput() ? 1 : 2;
  const DWORD rate = (DWORD)doc->GetSampleRate();
  // At 44100 Hz in stereo: 4 bytes a frame and 176,400 bytes a second.
  return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * 2 * channels, (WORD)(2 * channels), 16, 0};
}

// The document's tracks mixed by the engine itself into a new file of the
// mixdown's format (the caller deletes it).
HRESULT EngineMix(CAudDocument* doc, std::string& name) {
  const LONG frames = doc->CalcDuration();
  HRESULT hr = doc->MakeTempName(name, "MX");
  if (FAILED(hr)) return hr;
  IFileSys* fs = CDosFileSys::GetBuiltIn();
  const WAVEFORMATEX wf = MixFormat(doc);
  IFile* f = nullptr;
  hr = fs->Open(name.c_str(), AUDFILE_CREATE, 4, frames, &f);
  if (SUCCEEDED(hr) && f) {
    hr = f->SetWaveFormat(&wf);
    if (SUCCEEDED(hr) && !CAudTrackImp::Mix(f, &doc->GetTracks(), 0, frames, TRUE, wf.nChannels == 1)) hr = E_FAIL;
    // A failed close counts as a failed mix, but does not replace an earlier error.
    if (FAILED(f->Close()) && SUCCEEDED(hr)) hr = AUDERR_WRITE;
    f->Release();
  }
  // Clearing the name along with the file tells Mixdown's destructor that there is nothing left to
  // delete.
  if (FAILED(hr)) {
    fs->Delete(name.c_str());
    name.clear();
  }
  return hr;
}

// The driver's offline mixdown of its own output into a file of the
// mixdown's format (it goes when the mixdown ends).
HRESULT DriverMix(CAudDocument* doc, std::string& name) {
  const WAVEFORMATEX wf = MixFormat(doc);
  LPSTR file = nullptr;
  // Each step runs only if the one before it succeeded. The file name is copied before its buffer
  // is freed.
  const bool ok = CAudChannels::EnableOfflineMixdown(-1, TRUE) && CAudChannels::SetOfflineMixdownFormat(&wf, FALSE) &&
                  CAudChannels::DoOfflineMixdown() && CAudChannels::GetOfflineMixdownFiles(-1, &file, nullptr) && file;
  if (ok) name = file;
  CoTaskMemFree(file);
  return ok ? S_OK : E_FAIL;
}

// The offline mixdown of the document in a wave file (none for a document
// without sound), and how it goes when the export is done.
struct Mixdown {
  std::string file;
  bool driver = false;
  ~Mixdown() {
    if (driver)
      CAudChannels::AbortOfflineMixdown();
    else if (!file.empty())
      CDosFileSys::GetBuiltIn()->Delete(file.c_str());
  }
  HRESULT Make(CAudDocument* doc) {
    if (doc->CalcDuration() <= 0) return S_OK;
    // The driver can mix only what it plays, so any other document is mixed by the engine. The
    // flag is set before DriverMix runs, so a mixdown that fails halfway is still ended by the
    // destructor.
    driver = doc == CAudTransport::m_pPlayDoc && CAudChannels::IsOfflineMixdownSupported();
    return driver ? DriverMix(doc, file) : EngineMix(doc, file);
  }
};

}  // namespace

// Mixes the sound first, then pushes the pictures one by one into the multiplexer and waits until
// the file is whole. Blocks until done or cancelled. A document without clips succeeds and writes
// nothing.
HRESULT CVideoPlayer::ExportAVI(CAudDocument* doc, const char* path, const COMPRESSION_OPTIONS* options) {
  if (!path || !*path) return AudFail(E_INVALIDARG);
  if (!doc) return AudFail(E_POINTER);
  if (!HasClips(doc->GetVideoGraph())) return S_OK;
  // Declared before the graph so that it is destroyed after it: the graph lets go of the sound
  // file before the file is removed.
  Mixdown mix;
  if (FAILED(mix.Make(doc))) return AudFail(E_FAIL);
  HRESULT hr = S_OK;
  // An export graph of its own over the document's track, the mixdown its sound.
  CVideoGraph g(doc, doc->GetVideoTrack(), &hr);
  if (FAILED(hr) ||
      FAILED(hr = g.SetCaptureParams(MEDIATYPE_Video, path, mix.file.empty() ? nullptr : mix.file.c_str(), options)) ||
      FAILED(hr = g.Connect(FALSE)))
    return AudFail(hr);
  const LONG rate = doc->GetSampleRate();
  const int fps = g.GetMuxer()->GetVideoPin()->m_nFps;
  const LONG mixFrames = mix.file.empty() ? 0 : WaveFrames(mix.file.c_str());
  // The longer of pictures and sound, so that sound running past the last clip still has frames
  // beside it.
  const LONGLONG length = std::max<LONGLONG>(g.GetVideoTrack()->GetDuration(FALSE),
                                             rate > 0 ? (LONGLONG)mixFrames * 10000000LL / rate : 0);
  // Rounded up so that a last part of a frame is covered: 10,010,000 units at 25 fps are 25.025
  // frames and give 26.
  const LONGLONG frames = (length * fps + 9999999) / 10000000;
  CAudProgress progress(27052, 0);
  bool cancelled = false;
  // The graph must be running before the first frame is delivered.
  if (SUCCEEDED(hr = g.Pause())) hr = g.Run();
  for (LONGLONG k = 0; k < frames && SUCCEEDED(hr) && !cancelled; ++k) {
    // Each time is worked out from k, not summed up, so rounding does not build up: at 30 fps
    // frame 30 falls on 10,000,000, where adding 333,333 thirty times would give 9,999,990.
    hr = g.DeliverFrameAt(k * 10000000LL / fps);
    cancelled = !progress.Update((LONG)k, (LONG)frames);
  }
  if (SUCCEEDED(hr) && !cancelled) hr = g.DeliverEndOfVideo();
  // The sound may still be on its way: the multiplexer tells when the file is whole.
  long code = 0;
  while (SUCCEEDED(hr) && !cancelled && code == 0) {
    code = WaitForEnd(g.GetMediaEvent(), 500);
    cancelled = !progress.Update((LONG)frames, (LONG)frames);
  }
  g.Stop();   // before the end, the multiplexer leaves no file
  if (cancelled) return AudFail(E_ABORT);
  if (FAILED(hr) || code != EC_COMPLETE || !g.GetMuxer()->IsComplete()) return AudFail(E_FAIL);
  return S_OK;
}
