/*
 * Types texts under a staff in a loop, one edit box per pass. A pass looks up the event at the
 * current time, opens the box, writes the accepted text as an insert, change or removal, and lets
 * the key that ended the box choose the next time. Between passes the position is kept as a time
 * and an "existing" flag, not as a clip and index, because a write can shift the indices. The two
 * target searches walk a list of the track's events merged from its clips, so clip borders do not
 * matter to them.
 */
#include "StaffTextEntry.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "CBaseApp.h"
#include "CCellPropEditCtrl.h"
#include "CDC.h"
#include "CEvent.h"
#include "CInsertEvent.h"
#include "CPropPlain.h"
#include "CRemoveEvent.h"
#include "CSeq.h"
#include "CStaffTool.h"
#include "CStaffToolHost.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CWnd.h"
#include "TransportRes.h"
#include "win32/Win32Beep.h"

namespace {

constexpr UINT kEntryId = 0x7F10;

// pClip and nIndex point into the live track, so an item is good only until the next edit of that
// clip.
struct TrackItem {
  LONG t;
  int nType;
  CStream* pClip;
  int nIndex;
};

// The track's events of the kinds the search looks at, in time order.
std::vector<TrackItem> TrackItems(const CTrack* pTrack) {
  std::vector<TrackItem> items;
  if (!pTrack) return items;
  for (int c = 0; c < pTrack->GetClipCount(); c++) {
    CStream* clip = pTrack->GetClip(c);
    for (int i = 0; i < clip->GetEventCount(); i++) {
      LONG t = 0;
      const int type = clip->GetEventRef(i, &t)->GetType();
      if (type == CEvent::Note || type == CEvent::Lyric || type == CEvent::Exprsn) items.push_back({t, type, clip, i});
    }
  }
  // The sort must be stable: events at one time keep their clip and index order, so FindText
  // returns the same one of several equals on every call.
  std::stable_sort(items.begin(), items.end(), [](const TrackItem& a, const TrackItem& b) { return a.t < b.t; });
  return items;
}

// The text of the kind at t in the track, or none.
BOOL FindText(const CTrack* pTrack, int nType, LONG t, CStream** ppClip, int* pnIndex) {
  for (const TrackItem& it : TrackItems(pTrack))
    if (it.nType == nType && it.t == t) {
      *ppClip = it.pClip;
      *pnIndex = it.nIndex;
      return TRUE;
    }
  return FALSE;
}

// An edit box whose text cannot grow beyond the entry's length.
class CTextEntryEdit : public CCellPropEditCtrl {
 public:
  using CCellPropEditCtrl::CCellPropEditCtrl;
  int OnCreate(LPCREATESTRUCT cs) override {
    // The edit window has to exist before its limit can be set, so the base creates it first.
    const int r = CCellPropEditCtrl::OnCreate(cs);
    LimitText(STAFF_TEXT_MAX);
    return r;
  }
};

void DrawCaret(CStaffToolHost* v, int x, int top) {
  CDC* dc = v->GetToolDC();
  if (!dc) return;
  const int nw = v->NoteWidth(), s = v->StaffSpace();
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* old = dc->SelectObject(&pen);
  const int rop = dc->SetROP2(R2_XORPEN);
  dc->MoveTo(x - nw / 2 + 1, top - 1);
  dc->LineTo(x, top - s);
  dc->LineTo(x + nw / 2, top);
  dc->SetROP2(rop);
  dc->SelectObject(old);
  v->ReleaseToolDC(dc);
}

}  // namespace

// A lyric found before any usable note wins; otherwise the first note beyond the window is the
// target. With timebase 120 the window is 128 / 16 = 8 ticks: from t = 0, a note at 5 still counts
// as part of the chord at 0, a note at 120 is taken, and a lyric at 124 is returned as that note's
// own text.
BOOL FindLyricTarget(const CTrack* pTrack, int nTimebase, LONG t, BOOL bForward, LONG* pTime, BOOL* pbExisting) {
  const LONG window = (std::max(nTimebase, 1) + 8) / 16;
  std::vector<TrackItem> items = TrackItems(pTrack);
  // Reversing the list lets one loop serve both directions; the comparisons below switch with
  // bForward.
  if (!bForward) std::reverse(items.begin(), items.end());
  BOOL haveNote = FALSE;
  LONG note = 0;
  for (const TrackItem& it : items) {
    if (it.nType == CEvent::Exprsn) continue;
    if (!haveNote) {
      // Strict comparison: an event at t itself is never its own next target, so the entry cannot
      // stay in place.
      const BOOL beyond = bForward ? it.t > t : it.t < t;
      if (!beyond) continue;
      if (it.nType == CEvent::Lyric) {
        *pTime = it.t;
        *pbExisting = TRUE;
        return TRUE;
      }
      if (bForward ? it.t >= t + window : it.t <= t - window) {
        haveNote = TRUE;
        note = it.t;
      }
      continue;
    }
    // Past the target note's window: a new lyric at the note.
    if (bForward ? it.t >= note + window : it.t < note - window) break;
    if (it.nType == CEvent::Lyric) {
      *pTime = it.t;
      *pbExisting = TRUE;
      return TRUE;
    }
  }
  // The list may end inside the target note's window, so a remembered note still counts here.
  if (!haveNote) return FALSE;
  *pTime = note;
  *pbExisting = FALSE;
  return TRUE;
}

BOOL FindExpressionTarget(const CTrack* pTrack, LONG t, BOOL bForward, LONG* pTime) {
  std::vector<TrackItem> items = TrackItems(pTrack);
  if (!bForward) std::reverse(items.begin(), items.end());
  for (const TrackItem& it : items)
    if (it.nType == CEvent::Exprsn && (bForward ? it.t > t : it.t < t)) {
      *pTime = it.t;
      return TRUE;
    }
  return FALSE;
}

// TRUE covers a finished entry, a cancelled one and a missing window, track or sequence alike;
// texts written before a cancel stay written.
BOOL RunStaffTextEntry(CStaffToolHost* v, const CStaffHit& target, BOOL bLyric) {
  CWnd* wnd = v->ToolWindow();
  CTrack* track = target.pTrack;
  CSeq* seq = v->GetSeq();
  if (!wnd || !track || !seq) return TRUE;
  const int type = bLyric ? CEvent::Lyric : CEvent::Exprsn;
  const int nStaff = target.nStaff;
  LONG t = target.Time();
  BOOL existing = target.Clip() != nullptr;
  int x = target.x;
  CFont* font = v->GetFont(bLyric ? CStaffLayout::FONT_LYRIC : CStaffLayout::FONT_EXPR);
  int fontHeight = 12;
  {
    CClientDC dc(wnd);
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    TEXTMETRIC tm{};
    if (dc.GetTextMetrics(&tm)) fontHeight = tm.tmHeight;
    if (old) dc.SelectObject(old);
  }
  for (;;) {
    wnd->UpdateWindow();
    CStream* clip = nullptr;
    int index = -1;
    // The lookup is repeated on each pass since the last write may have moved the event. If no
    // text is left at t, the pass goes on as a new entry.
    if (existing && !FindText(track, type, t, &clip, &index)) existing = FALSE;
    CEvent work;
    // Lyrics end a syllable on Space and the hyphen; expressions take them.
    CPropLyric lyric("", STAFF_TEXT_MAX);
    CPropText expr("", STAFF_TEXT_MAX);
    CString oldText;
    if (existing) {
      // A copy, so that SetText below leaves the track's event alone until the undoable step runs.
      work = *clip->GetEventRef(index);
      oldText = CString(work.GetText()).Left(STAFF_TEXT_MAX);
      lyric.m_strText = expr.m_strText = oldText;
    } else {
      work.InitText(type, "");
      work.SetTime((DWORD)t);
      // This can be null where no clip covers t; typing a text there then counts as a failed
      // write.
      clip = track->FindClipAt(t);
    }
    // The box under the staff, on its lyric or expression line.
    CRect client;
    v->ClientRect(&client);
    const int w = (bLyric ? 8 : 10) * v->NoteWidth();
    const int h = fontHeight + 2 * GetSystemMetrics(SM_CYBORDER) + 2;
    const StaffRecord& st = v->m_Staves[std::clamp(nStaff, 0, std::max(v->m_nStaves - 1, 0))];
    // Staff positions are document based, so the scroll origin is taken off. Expressions sit two
    // staff spaces below the lyric line.
    const int lineY = st.nInkBottom + 2 - v->m_nYOrigin + (bLyric ? 0 : 2 * v->StaffSpace());
    CRect box;
    // The upper bound is kept at 1 or more because std::clamp needs low <= high even in a tiny
    // window. With a client width of 300, a box width of 80 and x = 290, left is cut from 250 to
    // 219.
    box.left = std::clamp(x - w / 2, 1, std::max(1, (int)client.Width() - w - 1));
    box.top = std::clamp(lineY, 1, std::max(1, (int)client.Height() - h - 1));
    box.right = box.left + w;
    box.bottom = box.top + h;
    DrawCaret(v, x, box.top);
    CTextEntryEdit edit(dynamic_cast<CTarvelinDoc*>(v->ToolDocument()), bLyric ? (CProperty*)&lyric : &expr);
    edit.m_pSeq = seq;
    const BOOL accepted = edit.Edit(wnd, box, WS_BORDER | ES_AUTOHSCROLL, 0, 0, font, kEntryId);
    DrawCaret(v, x, box.top);
    if (!accepted) break;
    const UINT key = edit.m_nEndKey;
    // GetKeyState tells the state at the last message read and GetAsyncKeyState the state now;
    // Shift counts if either has it down.
    const BOOL shift = GetKeyState(VK_SHIFT) < 0 || GetAsyncKeyState(VK_SHIFT) < 0;
    // Writing: each text its own step.
    BOOL ok = TRUE;
    const CString typed = bLyric ? lyric.m_strText : expr.m_strText;
    // Emptying an existing text removes its event; an empty new text writes nothing and is no
    // failure.
    if (typed.IsEmpty()) {
      if (existing) ok = CRemoveEvent::DoUndoable(clip, index, nullptr);
      existing = FALSE;
    } else if (!existing) {
      work.SetText(typed);
      // Inserting before the first event at or after t keeps the clip in time order.
      ok = clip && CInsertEvent::DoUndoable(clip, clip->FindFirstAtOrAfter(t), work, nullptr);
      existing = TRUE;
    } else if (std::strncmp(typed, oldText, STAFF_TEXT_MAX - 1) != 0) {
      work.SetText(typed);
      ok = ModifyStaffEvent(v, clip, index, clip, work);
    }
    if (!ok) {
      v->OnEditFailed();
      return FALSE;
    }
    BOOL forward;
    if (key == 9) forward = !shift;
    else if (key == ' ' || key == '-' || key == VK_RIGHT) forward = TRUE;
    else if (key == VK_LEFT) forward = FALSE;
    else break;
    LONG next = t;
    BOOL nextExisting = FALSE;
    // An expression target is by nature an existing text, so the search result also serves as the
    // flag; a lyric target may be a bare note.
    const BOOL found = bLyric ? FindLyricTarget(track, seq->m_nTimebase, t, forward, &next, &nextExisting)
                              : (nextExisting = FindExpressionTarget(track, t, forward, &next));
    if (!found) {
      // Nothing further: the same text (or place) opens again.
      MessageBeep(0);
      continue;
    }
    t = next;
    existing = nextExisting;
    const int lx = v->StaffXForTime(t, TRUE);
    // If the time has no place on the staff, the box keeps its former x.
    if (lx != STAFF_NO_X) x = lx - v->ScreenXOrigin();
  }
  if (CWnd::GetFocus() == wnd)
    if (CWnd* parent = wnd->GetParent()) parent->SetFocus();
  return TRUE;
}
