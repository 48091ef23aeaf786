// The panel's link to the engine. Inward (update mode): incoming MIDI and
// system-exclusive messages, track settings and the events the song plays
// move the widgets. Outward (record mode): the events a widget sends while
// the user holds it during playback are kept as a take and written into the
// tracks when the transport stops.
//
// Everything here runs on the user-interface thread: input reaches it
// through the panel input observer's thread message, and the commit runs
// from the transport's stop. The take list and the recording flag are shared
// by every panel, so that one widget move records at a time.
#include <algorithm>
#include <map>
#include <new>
#include <tuple>
#include <vector>

#include "CAction.h"
#include "CPanel.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CWCluster.h"
#include "CWidget.h"
#include "IDialvaneHostApp.h"

BOOL CPanel::s_bRecordingActive = FALSE;
CPanel::RecordTake* CPanel::s_pTakes = nullptr;

CPanel::RecordTake::~RecordTake() {
  for (RecordNode* n = pFirst; n;) {
    RecordNode* next = n->pNext;
    delete n;
    n = next;
  }
}

CPanel::TrkStreams::TrkStreams(int nTrack, CTrack* pTrack) : cursor(table) {
  table.Add(nTrack, pTrack);
  cursor.Reset(0);
}

void CPanel::FreeTakes(RecordTake* head) {
  while (head) {
    RecordTake* next = head->pNext;
    delete head;
    head = next;
  }
}

// ---------------------------------------------------------------------------
// Input

void CPanel::OnMidiEvent(const CEvent& e) {
  if (!m_header.nUpdateMode) return;
  InputPass pass(this);
  // Every matching action takes its value; a pass may change the index,
  // so the walk keeps to the actions that are still there.
  const std::vector<CAction*> actions(m_actions.begin(), m_actions.end());
  for (CAction* a : actions)
    if (m_actions.count(a) && a->MatchEvent(e, -1)) a->ValueFromEvent(e);
}

void CPanel::OnSysxMessage(const BYTE* bytes, int length) {
  if (!m_header.nUpdateMode || !bytes || length <= 0) return;
  InputPass pass(this);
  const std::vector<CAction*> actions(m_actions.begin(), m_actions.end());
  for (CAction* a : actions)
    if (m_actions.count(a) && a->MatchSysx(bytes, length)) a->ValuesFromSysx(bytes);
}

void CPanel::RefreshFromTracks(int nTrack) {
  if (!m_header.nUpdateMode) return;
  InputPass pass(this);
  // The track-parameter actions first (a panel has few); one may go while
  // another takes its value.
  std::vector<CAction*> actions;
  for (CAction* a : m_actions)
    if (a->IsTrackParameterFor(nTrack)) actions.push_back(a);
  for (CAction* a : actions)
    if (m_actions.count(a) && a->IsTrackParameterFor(nTrack)) a->SyncTrackParameter();
}

// ---------------------------------------------------------------------------
// Track streams

void CPanel::RebuildTrackStreams() {
  m_streams.clear();
  if (!m_pSeq) return;
  for (int i = 0; i < m_pSeq->m_Tracks.GetCount(); ++i) {
    const int n = m_pSeq->m_Tracks.GetKeyAt(i);
    CTrack* t = m_pSeq->m_Tracks.GetValueAt(i);
    if (!t) continue;
    auto s = std::unique_ptr<TrkStreams>(new (std::nothrow) TrkStreams(n, t));
    if (s) m_streams[n] = std::move(s);
  }
}

void CPanel::UpdateTrackStreams(LONG t, BOOL reset) {
  // The streams hold the tracks of the last rebuild: a track removed or
  // replaced since then makes them all new, as after a locate.
  bool stale = !m_pSeq ? !m_streams.empty() : (int)m_streams.size() != m_pSeq->m_Tracks.GetCount();
  if (!stale)
    for (auto& [n, s] : m_streams)
      if (m_pSeq->GetTrack(n) != s->table.GetValueAt(0)) {
        stale = true;
        break;
      }
  if (stale) {
    RebuildTrackStreams();
    reset = TRUE;
  }
  for (auto& [n, s] : m_streams) {
    // The clip table is taken afresh: clips and events may have come and
    // gone since the last update.
    s->cursor.Reset(t);
    const int p = s->cursor.SeekAfterTime(t);
    BOOL changed = reset || p != s->nLastPos;
    if (!changed && p >= 1) {
      LONG at = 0;
      if (s->cursor.GetEventRef(p - 1, &at) && at == s->nLastTime) changed = TRUE;
    }
    s->bChanged = changed ? 1 : 0;
    s->nLastPos = p;
    s->nLastTime = t;
  }
}

BOOL CPanel::GetTrackStream(int nTrack, CTrackEventIter** cursor, int* position) {
  auto it = m_streams.find(nTrack);
  if (it == m_streams.end()) return FALSE;
  if (cursor) *cursor = &it->second->cursor;
  if (position) *position = it->second->bChanged ? it->second->nLastPos : -1;
  return TRUE;
}

void CPanel::RefreshFromPlayback(LONG t, BOOL reset, int) {
  if (!m_header.nUpdateMode || !m_pSeq) return;
  if (t < m_nLastRefresh || reset) m_nLastRefresh = 0;
  UpdateTrackStreams(t, reset);
  // Every widget bound to a track whose stream changed looks at the events
  // since the last refresh; the chase passes over the widget the user holds.
  std::vector<CWidget*> widgets;
  for (CWidget* w : m_widgets) {
    const int n = w->GetTrackIndex();
    int position = -1;
    if (n >= 0 && GetTrackStream(n, nullptr, &position) && position != -1) widgets.push_back(w);
  }
  if (!widgets.empty()) {
    InputPass pass(this);
    CWidget::ChaseWidgets(m_pSeq, widgets, t, m_nLastRefresh);
  }
  m_nLastRefresh = t;
}

// ---------------------------------------------------------------------------
// Recording widget moves

BOOL CPanel::BeginRecording(CWidget*) {
  if (!m_pHost || !m_header.nRecordMode || s_bRecordingActive) return FALSE;
  if (!m_pHost->GetPlayingSong() || m_pHost->GetRecordingSong()) return FALSE;
  auto* take = new (std::nothrow) RecordTake;
  if (!take) return FALSE;
  take->nStart = take->nEnd = m_pSeq ? m_pSeq->GetNow() : 0;
  take->pPanel = this;
  take->pNext = s_pTakes;
  s_pTakes = take;
  s_bRecordingActive = TRUE;
  m_pHost->SetPanelRecording(TRUE);
  return TRUE;
}

namespace {
// The playback filter of one event of a take: held back on the track while
// the take records. Each (action, track) sets its filter once.
struct Filtered {
  CAction* action;
  int track;
};
std::vector<Filtered>& TakeFilters() {
  static std::vector<Filtered> filters;
  return filters;
}

CTrack* TrackOf(CPanel* panel, int n) {
  CSeq* song = panel ? panel->GetSeq() : nullptr;
  return song && n >= 0 ? song->GetTrack(n) : nullptr;
}
}  // namespace

BOOL CPanel::RecordEvent(CAction* action, int nTrack, const CEvent& e) {
  if (!s_bRecordingActive || !s_pTakes || !action) return FALSE;
  auto* node = new (std::nothrow) RecordNode;
  if (!node) return FALSE;
  node->pAction = action;
  node->nTrack = nTrack;
  node->event = e;
  RecordTake* take = s_pTakes;
  if (take->pLast) take->pLast->pNext = node;
  else take->pFirst = node;
  take->pLast = node;
  auto& filters = TakeFilters();
  const bool set = std::any_of(filters.begin(), filters.end(),
                               [&](const Filtered& f) { return f.action == action && f.track == nTrack; });
  if (!set)
    if (CTrack* t = TrackOf(action->GetPanel(), nTrack)) {
      action->SetPlaybackFilter(t, TRUE);
      filters.push_back({action, nTrack});
    }
  return TRUE;
}

BOOL CPanel::EndRecording() {
  if (!s_bRecordingActive) return FALSE;
  RecordTake* take = s_pTakes;
  CPanel* owner = take ? take->pPanel : this;
  if (take && owner && owner->m_pSeq) take->nEnd = owner->m_pSeq->GetNow();
  // Each filter goes with its action; an action its panel no longer holds
  // (the panel was read again meanwhile) has none to release.
  for (const Filtered& f : TakeFilters()) {
    CPanel* p = nullptr;
    for (CPanel* live : LivePanels())
      if (live->m_actions.count(f.action)) p = live;
    if (CTrack* t = TrackOf(p, f.track)) f.action->SetPlaybackFilter(t, FALSE);
  }
  TakeFilters().clear();
  s_bRecordingActive = FALSE;
  IDialvaneHostApp* host = owner && LivePanels().count(owner) ? owner->m_pHost : m_pHost;
  if (host) host->SetPanelRecording(FALSE);
  return TRUE;
}

void CPanel::EndAllRecordings() {
  const std::vector<CPanel*> panels(LivePanels().begin(), LivePanels().end());
  for (CPanel* p : panels) p->EndRecording();
  RecordTake* all = s_pTakes;
  s_pTakes = nullptr;
  if (!all) return;
  // Each panel's takes, newest first, go through that panel's own host into
  // its own song.
  for (CPanel* p : panels) {
    RecordTake *head = nullptr, **tail = &head, *rest = nullptr, **restTail = &rest;
    for (RecordTake* t = all; t;) {
      RecordTake* next = t->pNext;
      t->pNext = nullptr;
      if (t->pPanel == p) {
        *tail = t;
        tail = &t->pNext;
      } else {
        *restTail = t;
        restTail = &t->pNext;
      }
      t = next;
    }
    all = rest;
    if (head && p->m_pHost) p->m_pHost->CommitRecording(head);
    FreeTakes(head);
  }
  // Takes of a panel that is gone are never written anywhere.
  FreeTakes(all);
}

void CPanel::DropTakesOf(CPanel* panel) {
  if (s_bRecordingActive && s_pTakes && s_pTakes->pPanel == panel) panel->EndRecording();
  RecordTake** at = &s_pTakes;
  while (*at) {
    RecordTake* t = *at;
    if (t->pPanel == panel) {
      *at = t->pNext;
      t->pNext = nullptr;
      delete t;
    } else {
      at = &t->pNext;
    }
  }
}

BOOL CPanel::CommitRecording(RecordTake* take, CSeq* song) {
  if (!take || !song) return FALSE;
  CPanel* panel = take->pPanel;
  // Only actions the panel still holds: one that went since the take
  // (the panel was read again) matches nothing and its events are placed
  // as they were sent.
  auto live = [&](CAction* a) { return panel && LivePanels().count(panel) && panel->m_actions.count(a); };
  auto trackOf = [&](const RecordNode* n) { return n->nTrack >= 0 ? song->GetTrack(n->nTrack) : nullptr; };

  // 1. The clips that take events get event stores of their own: clips
  // linked to them elsewhere keep theirs.
  for (RecordNode* n = take->pFirst; n; n = n->pNext) {
    CTrack* t = trackOf(n);
    if (!t || t->GetClipCount() == 0) continue;
    if (CStream* clip = t->FindClipAt((LONG)n->event.GetTime()))
      if (!clip->Unlink()) return FALSE;
  }

  // 2. What the take replaces goes first: in the take's span, every run of
  // events that the node's action matches on the channel it sent on. Each
  // (track, action, channel) is removed once.
  std::vector<std::tuple<int, CAction*, int>> done;
  for (RecordNode* n = take->pFirst; n; n = n->pNext) {
    CTrack* t = trackOf(n);
    if (!t || !live(n->pAction)) continue;
    const int channel = n->event.IsChannelEvent() ? n->event.GetChannel() : -1;
    const auto key = std::make_tuple(n->nTrack, n->pAction, channel);
    if (std::find(done.begin(), done.end(), key) != done.end()) continue;
    done.push_back(key);
    CAction* a = n->pAction;
    auto matches = [&](const CEvent& e) {
      if (channel >= 0 && (!e.IsChannelEvent() || e.GetChannel() != channel)) return false;
      return a->MatchEvent(e, -1) != FALSE;
    };
    for (int c = 0; c < t->GetClipCount(); ++c) {
      CStream* clip = t->GetClip(c);
      int i = clip->FindFirstAtOrAfter(take->nStart);
      while (i >= 0 && i < clip->GetEventCount()) {
        LONG at = 0;
        const CEvent* e = clip->GetEventRef(i, &at);
        if (at > take->nEnd) break;
        if (!matches(*e)) {
          ++i;
          continue;
        }
        int j = i + 1;
        for (; j < clip->GetEventCount(); ++j) {
          const CEvent* f = clip->GetEventRef(j, &at);
          if (at > take->nEnd || !matches(*f)) break;
        }
        if (!clip->RemoveEvents(i, j - i)) return FALSE;
      }
    }
  }

  // 3. The recorded events go in; events of one track at one tick keep the
  // order they were sent in.
  CStream* keptClip = nullptr;
  int keptIndex = 0;
  for (RecordNode* n = take->pFirst; n; n = n->pNext) {
    CTrack* t = trackOf(n);
    if (!t || t->GetClipCount() == 0) return FALSE;
    const LONG time = (LONG)n->event.GetTime();
    CStream* clip = keptClip;
    int index = keptIndex;
    if (!clip) {
      clip = t->FindClipAt(time);
      if (!clip) clip = t->GetClip(0);
      index = clip->FindFirstAtOrAfter(time);
      if (index < 0) index = clip->GetEventCount();
    }
    if (!clip->InsertEvent(index, n->event)) return FALSE;
    const RecordNode* next = n->pNext;
    if (next && next->nTrack == n->nTrack && (LONG)next->event.GetTime() == time) {
      keptClip = clip;
      keptIndex = index + 1;
    } else {
      keptClip = nullptr;
    }
  }
  return TRUE;
}
