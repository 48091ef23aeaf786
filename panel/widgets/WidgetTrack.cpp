// Widgets and their tracks' events: a locate brings the widgets to what the
// events before the new position say, and a snapshot writes the widgets'
// values into the tracks.
#include <algorithm>
#include <map>
#include <vector>

#include "CEvent.h"
#include "CPanel.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CWCluster.h"
#include "CWidget.h"
#include "CWidgetCtl.h"

namespace {
// A backward walk over the events of every clip of a track in merged time
// order, from the last event at or before a time.
class BackwardWalk {
 public:
  BackwardWalk(CTrack* t, long to) {
    for (int c = 0; c < t->GetClipCount(); ++c) {
      CStream* clip = t->GetClip(c);
      Place p{clip, clip->FindFirstAfter(to) - 1, nullptr, 0};
      Fetch(p);
      m_at.push_back(p);
    }
  }
  // The next event going back, with its time; null at the start.
  const CEvent* Next(LONG* time) {
    Place* best = nullptr;
    // At one time the later clip comes later in merged order, so first
    // going back.
    for (auto it = m_at.rbegin(); it != m_at.rend(); ++it)
      if (it->event && (!best || it->time > best->time)) best = &*it;
    if (!best) return nullptr;
    const CEvent* e = best->event;
    *time = best->time;
    --best->index;
    Fetch(*best);
    return e;
  }

 private:
  struct Place {
    CStream* clip;
    int index;
    const CEvent* event;  // the event at index, null before the first
    LONG time;
  };
  static void Fetch(Place& p) { p.event = p.index >= 0 ? p.clip->GetEventRef(p.index, &p.time) : nullptr; }
  std::vector<Place> m_at;
};

// TRUE for the widget the user drags and the members of its group.
bool InDrag(CWidget* w) {
  CWidget* d = CWidget::s_pDragged;
  if (!d) return false;
  CWidget* p = d;
  do {
    if (p == w) return true;
    p = p->m_pGroupNext;
  } while (p != d);
  return false;
}

bool Chases(CWidget* w) {
  return w->GetPanel() && !w->IsDirectToPort() && w->GetCtl() && w->GetCtl()->m_bEnabled && !w->AsCluster() &&
         w->GetTrackIndex() >= 0 && !InDrag(w);
}

void Collect(CWidget* w, std::vector<CWidget*>& out) {
  if (CWCluster* c = w->AsCluster()) {
    if (!c->GetCtl() || !c->GetCtl()->m_bEnabled) return;
    for (CWidget* child : c->GetChildren()) Collect(child, out);
  } else if (Chases(w)) {
    out.push_back(w);
  }
}
}  // namespace

void CWidget::ChaseWidgets(CSeq* song, const std::vector<CWidget*>& widgets, long to, long from) {
  if (!song) return;
  // Values taken from the tracks are not the user's changes: they go to
  // the widgets and their actions, never back into the tracks' settings.
  PanelValues own;
  // One backward walk per track serves every widget bound to it.
  std::map<int, std::vector<CWidget*>> byTrack;
  for (CWidget* w : widgets)
    if (Chases(w)) byTrack[w->GetTrackIndex()].push_back(w);
  for (auto& [index, waiting] : byTrack) {
    CTrack* t = song->GetTrack(index);
    if (!t) continue;
    std::vector<CWidget*> left = waiting;
    // The event types some waiting widget can take: every other event is
    // passed over at the cost of one look.
    bool wanted[256] = {};
    for (CWidget* w : left)
      for (CAction* a : {&w->m_primary, &w->m_return})
        if (a->GetMatchType() >= 0) wanted[a->GetMatchType() & 0xFF] = true;
    BackwardWalk walk(t, to);
    LONG at = 0;
    while (!left.empty()) {
      const CEvent* e = walk.Next(&at);
      if (!e || at < from) break;
      if (!wanted[e->GetType() & 0xFF]) continue;
      for (size_t i = 0; i < left.size();) {
        CWidget* w = left[i];
        // Each event by its own channel, as the action would send it.
        CAction* a = w->m_primary.MatchEvent(*e, -1)  ? &w->m_primary
                     : w->m_return.MatchEvent(*e, -1) ? &w->m_return
                                                      : nullptr;
        if (!a) {
          ++i;
          continue;
        }
        CEvent copy = *e;
        a->ValueFromEvent(copy);
        left.erase(left.begin() + (long)i);
      }
    }
    if (from != 0) continue;
    // Nothing found from the start: the track's own volume or pan.
    for (CWidget* w : left) {
      int cc = w->m_primary.GetControllerNumber();
      int v = cc == 7 ? t->m_nVolume : cc == 10 ? t->m_nPan : -1;
      if (v >= 0 && v <= 127 && v != w->m_nValue)
        w->SetValue(ClampToRange(v, w->GetMinValue(), w->GetMaxValue()), TRUE, nullptr, 0);
    }
  }
}

void CWidget::ChaseFromTrack(CSeq* song, long to, long from) { ChaseWidgets(song, {this}, to, from); }

BOOL CWidget::RecordEvent(CAction& action, const CEvent& e) { return CPanel::RecordEvent(&action, GetTrackIndex(), e); }

void CWCluster::ChaseFromTrack(CSeq* song, long to, long from) {
  std::vector<CWidget*> all;
  Collect(this, all);
  ChaseWidgets(song, all, to, from);
}

void CWidget::WriteToTrack(CSeq* song, long time) {
  if (m_bDirectToPort || !m_pCtl || !m_pCtl->m_bEnabled || !song || m_primary.GetActionKind() >= 0x100) return;
  int index = GetTrackIndex();
  CTrack* t = index >= 0 ? song->GetTrack(index) : nullptr;
  if (!t) return;
  for (int c = 0; c < t->GetClipCount(); ++c) {
    CStream* clip = t->GetClip(c);
    for (int i = clip->FindFirstAtOrAfter(time); i >= 0 && i < clip->GetEventCount();) {
      LONG at = 0;
      const CEvent* e = clip->GetEventRef(i, &at);
      if (at != time) break;
      if (m_primary.MatchEvent(*e, -1)) clip->RemoveEvents(i, 1);
      else ++i;
    }
  }
  int cc = m_primary.GetControllerNumber();
  if (time == 0 && (cc == 7 || cc == 10)) {
    int v = ClampToRange(m_nValue, -1, 127);
    if (cc == 7) t->SetVolume(v);
    else t->SetPan(v);
    return;
  }
  if (t->GetClipCount() == 0) return;
  CStream* clip = t->FindClipAt(time);
  if (!clip) clip = t->GetClip(0);
  int at = clip->FindFirstAtOrAfter(time);
  if (at < 0) at = clip->GetEventCount();
  int cursor = 0;
  do {
    CEvent e;
    if (!FireAction(e, &cursor)) break;
    e.SetTime((DWORD)time);
    if (!clip->InsertEvent(at++, e)) break;
  } while (cursor > 0);
}

void CWCluster::WriteToTrack(CSeq* song, long time) {
  if (!m_pCtl || !m_pCtl->m_bEnabled) return;
  for (CWidget* c : std::vector<CWidget*>(m_children)) c->WriteToTrack(song, time);
}
