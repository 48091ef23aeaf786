/*
 * Plays audio at the pointer while the button is held, using a document of its own that borrows
 * the song's audio tracks. Attach creates that document. A press records each track's mute and
 * archive state, points the tracks and the transport at the scrub document and starts the pump
 * timer; moves pass on the position and pick the track that sounds, and the timer feeds the
 * transport and moves the Now line. Cancel hands the tracks and their states back, and both the
 * release and Detach go through it, as tracks left behind would still refer to the scrub document.
 */
#include "CAudioToolScrub.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "AfxCursor.h"
#include "AfxRes.h"
#include "AudioViewRes.h"
#include "CAppShell.h"
#include "CAudChannels.h"
#include "CAudDocument.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "CAudioView.h"
#include "CDocCommandHooks.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CSelectionHolder.h"
#include "CVideoPlayer.h"
#include "CVideoTrack.h"
#include "IFxFactory.h"
#include "SeqEngine.h"
#include "SeqTransport.h"
#include "VnxDraw.h"

namespace {
constexpr LONG kLane = CAudioView::kLaneUnits;

int ScreenWidth() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? std::max(s->virtualGeometry().width(), 1) : 1920;
}

BOOL SongBusy() {
  const CAppShell* app = CAppShell::Get();
  return SeqIsPlaying() || (app && (app->m_bPlaying || app->m_bRecording));
}

// One automation value at time 0, as the engine takes a mixer setting.
void SetAutomated(IFilterAutomation* p, DWORD dwParam, float fValue) {
  const AUTOMATIONPOINTREC pt{0, fValue, 0};
  p->SetParamPoints(&dwParam, 1, &pt);
}

BOOL HasVideoClips(CAudDocument* pDoc) {
  CVideoTrack* t = pDoc ? pDoc->GetVideoTrack() : nullptr;
  return t && t->GetClipCount(TRUE) > 0;
}
}  // namespace

CAudioToolScrub::CAudioToolScrub() : CAudioTool(ToolScrub) {
  m_hCursor = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_AUDV_SCRUB));
}

CAudioToolScrub::~CAudioToolScrub() {
  // In a destructor these virtual calls reach this class's own versions, so a running scrub still
  // gives its tracks back.
  Detach();
  if (m_hCursor) DestroyCursor(m_hCursor);
}

CSeq* CAudioToolScrub::Seq() const { return m_pView ? m_pView->GetSeq() : nullptr; }

LONG CAudioToolScrub::SampleAt(int x) const { return std::max<LONG>(m_pView->m_horz.FromPixel(std::max(x, 0)), 0); }

BOOL CAudioToolScrub::Attach(CAudioView* pView) {
  if (!pView) return FALSE;
  CAudDocument* doc = CAudDocument::Create();
  if (!doc) return FALSE;
  m_pScrubDoc = doc;
  m_pView = pView;
  return TRUE;
}

void CAudioToolScrub::Detach() {
  // Cancel still looks the tracks up in the scrub document, so it has to run before the list is
  // emptied.
  if (IsScrubbing()) Cancel();
  if (!m_pScrubDoc) return;
  // The tracks are the song's: the dictionary lets go of them unharmed.
  m_pScrubDoc->GetTracks().RemoveAll();
  delete m_pScrubDoc;
  m_pScrubDoc = nullptr;
  m_lanes.clear();
}

void CAudioToolScrub::MuteLanes(BOOL bMute) {
  CSeq* seq = Seq();
  for (const Lane& l : m_lanes)
    if (CTrack* t = seq ? seq->GetTrack(l.nTrack) : nullptr) t->SetMute(bMute);
}

void CAudioToolScrub::SoloTrack(int nTrack) {
  // Only the track that sounds and the new one change, which relies on the others being muted
  // already: from 3 to 5 mutes 3 and unmutes 5, and -1 mutes without a successor.
  if (nTrack == m_nSoloTrack || !m_pScrubDoc) return;
  if (CAudTrack* old = m_nSoloTrack >= 0 ? m_pScrubDoc->GetTrack(m_nSoloTrack, FALSE) : nullptr) old->SetMute(TRUE);
  if (CAudTrack* now = nTrack >= 0 ? m_pScrubDoc->GetTrack(nTrack, FALSE) : nullptr) now->SetMute(FALSE);
  m_nSoloTrack = nTrack;
}

void CAudioToolScrub::NeutralMix() {
  IMixAutomation* a = m_pScrubDoc->GetMixAutomation();
  if (!a || !a->ClearAutomation()) return;
  auto set = [](BOOL found, IFilterAutomation* p, DWORD param, float first, float second) {
    if (!p) return;
    if (found) {
      SetAutomated(p, param, first);
      SetAutomated(p, param + 1, second);
    }
    // The pointer is released even when nothing was found, since the lookup may have filled it in.
    p->Release();
  };
  CDict<int, CAudTrack*>& tracks = m_pScrubDoc->GetTracks();
  for (int i = 0; i < tracks.GetCount(); i++) {
    IFilterAutomation* p = nullptr;
    DWORD param = 0;
    const BOOL found = a->FindTrack(tracks.GetKeyAt(i), &p, &param);
    set(found, p, param, 1.0f, 0.5f);
  }
  for (int o = 0, n = CAudChannels::GetOutputCount(); o < n; o++) {
    IFilterAutomation* p = nullptr;
    DWORD param = 0;
    const BOOL found = a->FindMainControl(o, &p, &param);
    set(found, p, param, 1.0f, 1.0f);
  }
}

void CAudioToolScrub::OnLButtonDown(int, int x, int y, UINT nFlags) {
  CAudioView* v = m_pView;
  CSeq* seq = Seq();
  const int code = v ? v->m_nPaneCode : CAudioView::PaneNone;
  if (!v || !seq || !m_pScrubDoc || IsScrubbing() || SongBusy()) return;
  if (code != CAudioView::PaneLanes && code != CAudioView::PaneRuler) return;
  CAudDocument* songAud = seq->m_pAudDoc;
  if (!songAud) return;

  // The shown tracks with engine tracks, as they are at this press.
  m_pScrubDoc->GetTracks().RemoveAll();
  m_lanes.clear();
  for (int i = 0; i < v->GetLaneCount(); i++) {
    CTrack* t = v->GetLane(i)->m_pTrack;
    CAudTrack* at = t ? t->GetAudTrack() : nullptr;
    if (!at) continue;
    // The states are recorded before the archive and mute changes below; Cancel restores them from
    // here.
    m_lanes.push_back({t->m_nNumber, (WORD)((t->m_bMute ? WasMuted : 0) | (t->m_bArchive ? WasArchived : 0))});
    m_pScrubDoc->SetTrack(t->m_nNumber, at);
    at->SetDocument(songAud);  // the song's document still owns it
  }

  SeqSetPlaySong(seq);
  m_pSongAud = songAud;
  m_pScrubDoc->SetVideoGraph(songAud->GetVideoGraph(), FALSE);
  if (songAud->GetVideoTrack() && m_pScrubDoc->GetVideoTrack())
    songAud->GetVideoTrack()->CopyPropsTo(m_pScrubDoc->GetVideoTrack());
  g_theVideoPlayer.SetAnimate(m_pScrubDoc, g_theVideoPlayer.GetAnimate(songAud));
  for (const Lane& l : m_lanes)
    if (CAudTrack* at = m_pScrubDoc->GetTrack(l.nTrack, FALSE)) at->SetDocument(m_pScrubDoc);
  m_pScrubDoc->SetBitDepth(songAud->GetBitDepth(), TRUE);
  m_pScrubDoc->SetSampleRate(songAud->GetSampleRate(), TRUE);
  for (const Lane& l : m_lanes)
    if (CTrack* t = seq->GetTrack(l.nTrack)) t->SetArchive(FALSE);
  m_bRulerMode = code == CAudioView::PaneRuler;
  // A press in the lanes starts with every listed track muted, and the OnMouseMove at the end
  // unmutes the one under the pointer; a ruler press unmutes them all.
  MuteLanes(!m_bRulerMode);
  CAudTransport::EnableScrubbing(TRUE);
  CAudTransport::SetPlayDocument(m_pScrubDoc);
  m_bVideoFollows = FALSE;
  const auto& hooks = CDocCommandHooks::Get();
  if (HasVideoClips(m_pScrubDoc) && hooks.reattachVideoView) m_bVideoFollows = hooks.reattachVideoView(v->GetDoc());
  NeutralMix();

  const LONG s = SampleAt(x);
  CAudTransport::SetPosition(s);
  CAudTransport::ScrubTo(s);
  v->m_bScrubbing = TRUE;
  if (m_bRulerMode) {
    if (!SongBusy()) v->SetNowFromPixel(x, TRUE);
    CRect r;
    v->GetWindowRect(&r);
    // The pointer may go sideways across the screen but not above or below the view.
    const RECT confine{0, r.top, ScreenWidth(), r.bottom};
    ClipCursor(&confine);
  }
  v->m_pane.SetCapture();
  v->SetTimer(TimerPump, PumpMs, nullptr);
  // With a stale number SoloTrack could return early and leave the lane silent. The capture must
  // be set by now as well, because OnMouseMove does nothing without it.
  m_nSoloTrack = -1;
  OnMouseMove(x, y, nFlags);
}

void CAudioToolScrub::OnMouseMove(int x, int y, UINT nFlags) {
  CAudioView* v = m_pView;
  if (!v || !IsScrubbing() || CWnd::GetCapture() != &v->m_pane) {
    SetToolCursor();
    return;
  }
  // Above the lanes (scrolled to the top) every lane sounds.
  if (v->m_vert.m_nOrigin <= 0 && (y < 0) != (m_bRulerMode != FALSE)) {
    // Runs only when the pointer crosses the lanes' top edge. All mutes are set anew, so
    // m_nSoloTrack is reset for SoloTrack to unmute the next track afresh. With the lanes scrolled
    // down, a negative y changes no mode.
    m_bRulerMode = y < 0;
    MuteLanes(!m_bRulerMode);
    m_nSoloTrack = -1;
  }
  const BOOL scrolled = v->AutoScroll(&x, &y);
  if (!m_bRulerMode) {
    const LONG lane = v->m_vert.FromPixel(y) / kLane;
    int track = -1;
    if (lane >= 0 && lane < v->GetLaneCount())
      if (CTrack* t = v->GetLane((int)lane)->m_pTrack) track = t->m_nNumber;
    // -1, outside the lanes or on a lane without a track, silences the previous one.
    SoloTrack(track);
  }
  const LONG s = SampleAt(x);
  CAudTransport::ScrubTo(s);
  CAudTransport::PumpData();
  const auto& hooks = CDocCommandHooks::Get();
  if (m_bVideoFollows && hooks.drawVideoTimeNow) hooks.drawVideoTimeNow(v->GetDoc(), SeqSamplesToTicks(Seq(), s));
  if (scrolled) AutoRepeatMouse(v->m_pane.m_hWnd, v->m_pane.m_hWnd, 100);
}

void CAudioToolScrub::OnTimer(UINT_PTR nId) {
  if (nId != TimerPump || !IsScrubbing() || !m_pView) return;
  // Data keeps flowing while the mouse rests, when no move would pump it.
  CAudTransport::PumpData();
  const LONG pos = CAudTransport::GetPosition();
  if (pos >= 0) m_pView->MoveNowLine(pos, TRUE);
}

void CAudioToolScrub::OnLButtonUp(int x, int y, UINT nFlags) {
  CAudioView* v = m_pView;
  if (!v || !IsScrubbing() || CWnd::GetCapture() != &v->m_pane) return;
  const BOOL laneMode = !m_bRulerMode;
  // The song's tracks and play document are back before Now or the selection changes.
  Cancel();
  if (!SongBusy()) v->SetNowFromPixel(x, FALSE);
  if (!laneMode) return;
  CTrkEvtSelection* sel = v->GetSelection();
  if (!sel) return;
  v->HitTest(x, y, TRUE);
  const CAudioView::HitResult& hit = v->m_hit;
  v->InvalidateSelection();
  if (hit.bHit && hit.pClip) {
    // A plain click selects just this event, Shift adds it and Ctrl toggles it; a click on empty
    // space clears the selection whatever the keys.
    const BOOL shift = (nFlags & MK_SHIFT) != 0, ctrl = (nFlags & MK_CONTROL) != 0;
    if (!shift && !ctrl) sel->SelectNone();
    LONG a = 0, b = 0;
    const BOOL selected = sel->GetSelectedEventExtent(hit.pClip, hit.nIndex, 2, &a, &b);
    if (ctrl && selected) sel->DeselectEvent(hit.pClip, hit.nIndex);
    else sel->SelectEvent(hit.pClip, hit.nIndex);
  } else {
    sel->SelectNone();
  }
  v->InvalidateSelection();
  v->InvalidateLabels();
  v->InvalidateRuler();
  if (CTarvelinDoc* doc = v->GetDoc()) doc->GetSelectionHolder().NotifyRangeChanged(v);
  if (hit.bHit && hit.pEvent && v->m_snap.m_bZeroCrossing && !SongBusy()) {
    const LONG s = v->SnapSamples(SampleAt(x), 0);
    v->SetSongNow(v->m_snap.SnapToZeroCrossing(hit.pEvent, s - hit.nStart) + hit.nStart);
  }
}

void CAudioToolScrub::Cancel() {
  CAudioView* v = m_pView;
  if (!v) return;
  if (CWnd::GetCapture() == &v->m_pane) ReleaseCapture();
  if (!IsScrubbing()) {
    ClipCursor(nullptr);
    return;
  }
  if (v->m_hWnd) v->KillTimer(TimerPump);
  CSeq* seq = Seq();
  for (const Lane& l : m_lanes) {
    CTrack* t = seq ? seq->GetTrack(l.nTrack) : nullptr;
    if (t) t->SetArchive((l.wState & WasArchived) != 0);
    if (CAudTrack* at = m_pScrubDoc->GetTrack(l.nTrack, FALSE)) at->SetDocument(m_pSongAud);
  }
  // Mute goes back in a pass of its own, after every lane's archive state and document, so the
  // recorded value has the last word.
  for (const Lane& l : m_lanes)
    if (CTrack* t = seq ? seq->GetTrack(l.nTrack) : nullptr) t->SetMute((l.wState & WasMuted) != 0);
  CAudTransport::EnableScrubbing(FALSE);
  CAudTransport::SetPlayDocument(m_pSongAud);
  const auto& hooks = CDocCommandHooks::Get();
  // The play document is the song's again by now, and the scrub document is asked about clips
  // before it loses the video graph.
  if (m_bVideoFollows && HasVideoClips(m_pScrubDoc) && hooks.reattachVideoView) hooks.reattachVideoView(v->GetDoc());
  m_pScrubDoc->SetVideoGraph(nullptr, FALSE);
  m_bVideoFollows = FALSE;
  // Cleared this late because the track loop and SetPlayDocument above still need it.
  m_pSongAud = nullptr;
  m_nSoloTrack = -1;
  v->m_bScrubbing = FALSE;
  ClipCursor(nullptr);
}
