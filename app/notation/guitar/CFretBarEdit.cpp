// Editing on the fretboard bar's neck with the staff view's current tool
// (Draw, Select, Erase, Scrub), Delete for the selected notes, and Play
// Previous / Play Next from note position to note position with sound.
// Every change of the song is one of the document's undoable event actions.
#include <algorithm>

#include "AfxCursor.h"
#include "AfxRes.h"
#include "CDC.h"
#include "CFretControlBar.h"
#include "CFretStaffNavigate.h"
#include "CInsertEvent.h"
#include "CMeterKeyMap.h"
#include "CModifyEvent.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "CRemoveEvent.h"
#include "CSeq.h"
#include "CStaffLayout.h"
#include "CStaffOptions.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CView.h"
#include "DocHints.h"
#include "ScreenColors.h"
#include "win32/Win32Beep.h"

namespace {
// The staff view's tool commands: the bar reads which one is checked.
const UINT kSelectTool = 32810, kScrubTool = 32812, kDrawTool = 32814;
enum { ToolSelect = 0, ToolDraw = 1, ToolErase = 2, ToolScrub = 3 };
// How many further measures StepTarget searches after the one Now is in, so a search forward
// visits at most 12 measures and one backward at most 13.
const int kMaxNextMeasures = 11, kMaxPrevMeasures = 12;
}  // namespace

// The host's callback decides first. Otherwise the view's own command update is asked which tool
// is checked, and Erase is what remains when none of the three is. Without a view the tool is
// Draw.
int CFretControlBar::CurrentTool() const {
  if (m_Host.tool) return m_Host.tool();
  if (!m_pView) return ToolDraw;
  for (auto [id, kind] : {std::pair<UINT, int>{kDrawTool, ToolDraw}, {kScrubTool, ToolScrub}, {kSelectTool, ToolSelect}}) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(m_pView, TRUE);
    if (ui.m_nCheck) return kind;
  }
  return ToolErase;
}

// Turns a client point into a string index (-1 when off the strings) and a fret index. A fret
// index is one less than the fret number, so a cell's pitch is the open pitch + index + 1.
void CFretControlBar::HitCell(CPoint p, int* pString, int* pFret) const {
  *pString = -1;
  const int dy = p.y - TopMargin;
  // The test dy >= 1 is needed because integer division rounds towards zero: a point just above
  // the neck would otherwise count as row 0.
  if (dy >= 1 && dy / StringSpacing < m_nStrings) *pString = StringIndex(StringInRow(dy / StringSpacing));
  const int dx = p.x - NutWidth;
  if (dx < 1) {
    *pFret = OpenFret;
    return;
  }
  int f = m_nFirstFret;
  // The search stops at the last visible fret, so a point to the right of it still yields that
  // fret.
  const int last = std::min(m_nFirstFret + std::max(m_nVisibleFrets, 1), (int)MaxFrets);
  while (f + 1 < last && m_nFretPos[f + 1] - m_nFretPos[m_nFirstFret] <= dx) f++;
  *pFret = f;
}

// ---- the mouse

void CFretControlBar::OnLButtonDown(UINT nFlags, CPoint p) {
  if (!m_pTrack) {
    MessageBeep(0);
    return;
  }
  SetCapture();
  // Without Shift a press starts a new selection; with Shift the notes already selected stay and
  // ToolAct adds to them.
  if (!(nFlags & MK_SHIFT) && !IsPlaying()) {
    for (int i = 0; i < 8; i++) m_nSelFret[i] = NoFret;
    DrawNotes(nullptr);
  }
  int i = -1, f = OpenFret;
  HitCell(p, &i, &f);
  m_nHoverString = m_nDragString = i;
  m_nHoverFret = m_nDragFret = f;
  m_bMoved = FALSE;
  ToolAct(CurrentTool(), i, f, TRUE);
}

// Updates the status text first. With the mouse captured it then carries on the drag, and without
// capture it may switch the staff view's tool.
void CFretControlBar::OnMouseMove(UINT nFlags, CPoint p) {
  int i = -1, f = OpenFret;
  HitCell(p, &i, &f);
  CSeq* seq = Seq();
  CString now, text;
  if (seq) CPropTime(seq->GetNow()).ToString(now, seq);
  CRect client;
  GetClientRect(&client);
  if (i >= 0) {
    CString name;
    const int pitch = m_nOpen[i] + f + 1;
    CPropPitch(pitch, KeyAtNow()).ToString(name, seq);
    text.Format("%s  %s (%d)", (LPCSTR)now, (LPCSTR)name, pitch);
  } else if (p.x >= NutWidth && p.y < client.bottom - BottomMargin) {
    text.Format("%s  nFret %d", (LPCSTR)now, f + 1);
  } else if (p.x < NutWidth) {
    text.Format("%s  open", (LPCSTR)now);
  } else {
    text = now;
  }
  SetStatus(text);
  const int tool = CurrentTool();
  if (GetCapture() == this) {
    // The drag acts once per cell, so small movements inside a cell neither repeat a sound nor
    // edit again.
    if (i == m_nHoverString && f == m_nHoverFret) return;
    m_nHoverString = i;
    m_nHoverFret = f;
    if (tool == ToolDraw || tool == ToolScrub) {
      ToolAct(tool, i, f, FALSE);
    } else if (tool == ToolSelect && m_nDragFret != NoFret) {
      // Every selected note follows the drag by the same number of frets,
      // never below the open string nor past the last fret.
      for (int s = 0; s < m_nStrings; s++) {
        if (m_nSelFret[s] == NoFret) continue;
        // m_nSelFret keeps the fret from before the drag while m_nShownFret follows the mouse, so
        // offsets don't add up. A note selected at index 4, dragged from 5 to 8, is shown at 7.
        const int to = std::clamp(m_nSelFret[s] + (f - m_nDragFret), (int)OpenFret, m_nFrets - 1);
        if (to == m_nShownFret[s]) continue;
        EraseMarker(s, m_nShownFret[s]);
        SendNote(m_nOpen[s] + m_nShownFret[s] + 1, 0);
        m_nShownFret[s] = to;
        DrawMarker(s, to, m_crMarker[s], TRUE);
        SendNote(m_nOpen[s] + to + 1, 100);
        // So far only the neck and the sound have changed; the flag tells OnLButtonUp that there
        // is a move to write to the song.
        m_bMoved = TRUE;
      }
    }
    return;
  }
  // Without a drag the tool follows what is under the mouse.
  const BOOL onNote = i >= 0 && m_nShownFret[i] == f;
  if (tool == ToolDraw && onNote && m_pView) {
    m_pView->SendMessage(WM_COMMAND, kSelectTool, 0);
    m_bToolSwitched = TRUE;
  } else if (tool == ToolSelect && !onNote && m_bToolSwitched && m_pView) {
    // Draw comes back only if the bar itself had switched to Select over a note; a Select tool the
    // user chose stays.
    m_pView->SendMessage(WM_COMMAND, kDrawTool, 0);
    m_bToolSwitched = FALSE;
  }
}

void CFretControlBar::OnLButtonUp(UINT nFlags, CPoint p) {
  if (GetCapture() != this) return;
  int i = -1, f = OpenFret;
  HitCell(p, &i, &f);
  const int tool = CurrentTool();
  // The selection takes over the dragged frets, so that it matches the shown markers if it
  // outlives this release.
  if (m_bMoved)
    for (int s = 0; s < m_nStrings; s++)
      if (m_nSelFret[s] != NoFret) m_nSelFret[s] = m_nShownFret[s];
  ReleaseCapture();
  ReleaseSound();
  BOOL clear = FALSE;
  // A plain Select click keeps the selection only when it lands on a shown note. A finished drag
  // or a click elsewhere drops it.
  if (!(nFlags & MK_SHIFT) && tool == ToolSelect && (m_bMoved || i < 0 || m_nShownFret[i] != f)) clear = TRUE;
  // A drag released at the fret where it began writes nothing to the song, even if the markers
  // moved in between.
  if (tool == ToolSelect && m_bMoved && f != m_nDragFret) {
    // The selected notes move, highest index first so that the stored
    // indexes of the others stay right.
    for (;;) {
      int best = -1;
      for (int s = 0; s < m_nStrings; s++)
        if (m_nSelFret[s] != NoFret && m_pClip[s] && (best < 0 || m_nEvent[s] > m_nEvent[best])) best = s;
      if (best < 0) break;
      if (!ChangeNote(best, m_nShownFret[best])) MessageBeep(0);
      // Clearing the entry is what ends the loop, so it happens also when ChangeNote fails.
      m_nSelFret[best] = NoFret;
    }
    clear = TRUE;
  }
  if (clear)
    for (int s = 0; s < 8; s++) m_nSelFret[s] = NoFret;
  DrawNotes(nullptr);
  m_nHoverString = m_nHoverFret = -2;
  m_nDragFret = -2;
  m_nDragString = -1;
  m_bMoved = FALSE;
}

BOOL CFretControlBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (nHitTest != HTCLIENT) return CControlBar::OnSetCursor(pWnd, nHitTest, message);
  // The staff tools' own cursors (pencil, eraser, scrub), loaded once.
  static HCURSOR s_Cursors[3] = {};
  int n = -1;
  switch (CurrentTool()) {
    case ToolScrub: n = 2; break;
    case ToolDraw: n = 0; break;
    case ToolSelect: break;
    default: n = 1; break;
  }
  // A cursor that fails to load is tried again next time, and the arrow stands in for it. The
  // index gives the resource: 3150 draw, 3151 erase, 3152 scrub.
  if (n >= 0 && !s_Cursors[n]) s_Cursors[n] = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(3150 + n));
  HCURSOR c = n >= 0 ? s_Cursors[n] : nullptr;
  SetCursor(c ? c : LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

// Sends velocity 0 for each shown note, which ends whatever a press or a drag left sounding.
void CFretControlBar::ReleaseSound() {
  for (int s = 0; s < m_nStrings; s++)
    if (m_nShownFret[s] != NoFret) SendNote(m_nOpen[s] + m_nShownFret[s] + 1, 0);
}

// Applies the tool to one cell. bFirst is TRUE for the button press and FALSE for later cells of a
// drag: Draw and Scrub act on both, Select and Erase on the press alone.
void CFretControlBar::ToolAct(int nTool, int i, int nFret, BOOL bFirst) {
  // With a string hit, the action runs for that string. Off the strings it runs for each string
  // showing a note at nFret, so one click beside the strings can take a whole column of a chord.
  auto strings = [&](auto&& act) {
    if (i >= 0) {
      act(i);
      return;
    }
    for (int s = 0; s < m_nStrings; s++)
      if (m_nShownFret[s] == nFret) act(s);
  };
  switch (nTool) {
    case ToolDraw:
      if (i >= 0) DrawAt(i, nFret);
      return;
    case ToolSelect:
      if (!bFirst) return;
      strings([&](int s) {
        if (m_nShownFret[s] != nFret || nFret == NoFret) return;
        m_nSelFret[s] = nFret;
        DrawMarker(s, nFret, m_crMarker[s], TRUE);
      });
      return;
    case ToolScrub:
      strings([&](int s) {
        if (m_nShownFret[s] == NoFret) return;
        const int pitch = m_nOpen[s] + m_nShownFret[s] + 1;
        // The note-off comes first so that a pitch still sounding is struck again.
        SendNote(pitch, 0);
        SendNote(pitch, 120, 100);
        // The marker is drawn in the opposite of its selection look, which makes the scrubbed note
        // stand out until DrawNotes restores it.
        DrawMarker(s, m_nShownFret[s], m_crMarker[s], m_nSelFret[s] == NoFret);
      });
      return;
    default:
      if (!bFirst) return;
      strings([&](int s) {
        // On a string the clicked fret must be the note's own; a click elsewhere on that string
        // erases nothing.
        if (m_nShownFret[s] == NoFret || (i >= 0 && m_nShownFret[s] != nFret)) return;
        const int fret = m_nShownFret[s];
        SendNote(m_nOpen[s] + fret + 1, 0);
        EraseMarker(s, fret);
        if (!RemoveNote(s, fret)) MessageBeep(0);
        m_nShownFret[s] = NoFret;
        m_nShownPitch[s] = -1;
        m_nSelFret[s] = NoFret;
      });
      return;
  }
}

// ---- changing the song

void CFretControlBar::DrawAt(int i, int nFret) {
  CSeq* seq = Seq();
  if (!seq || !m_pTrack) {
    MessageBeep(0);
    return;
  }
  const int old = m_nShownFret[i];
  // Nothing to do for the same fret, which also keeps a drag from editing a note it has just
  // drawn.
  if (old == nFret) return;
  const LONG now = seq->GetNow();
  CStream* clip = m_pTrack->FindClipAt(now);
  const COLORREF cr = clip ? ClipColor(clip) : GetSysColor(COLOR_BTNFACE);
  if (old != NoFret) {
    EraseMarker(i, old);
    SendNote(m_nShownPitch[i], 0);
  }
  const int key = m_nOpen[i] + nFret + 1;
  m_nShownFret[i] = nFret;
  m_nShownPitch[i] = key;
  DrawMarker(i, nFret, cr, FALSE);
  BOOL ok = FALSE;
  // Inserts when the string is empty or its marker has no event of this track behind it, as when
  // OnInputNote placed it on an empty string. Otherwise the event already there is changed.
  if (old == NoFret || !OwnClip(m_pClip[i]) || m_nEvent[i] < 0) {
    if (clip) {
      CEvent e;
      e.Init(CEvent::Note, (DWORD)now);
      e.SetKey(key);
      e.SetVelocity(100);
      // Without a host setting the note lasts one timebase, a quarter note. The clamp keeps the
      // value within the WORD that stores it and above zero.
      const LONG d = m_Host.duration ? m_Host.duration() : seq->m_nTimebase;
      e.SetNoteDuration((WORD)std::clamp<LONG>(d, 1, 0xFFFF));
      // String numbers run against the indexes: with six strings, index 0 is string 6 and index 5
      // is string 1.
      e.SetTabString(m_nStrings - i);
      e.SetTabStringValid(TRUE);
      const int index = clip->FindFirstAtOrAfter(now);
      // While m_bEditing is set, OnDocumentChange and OnNow leave the shown notes alone. Without
      // it the hints of this very edit would clear the clips and indexes that are still in use
      // here.
      m_bEditing = TRUE;
      ok = CInsertEvent::DoUndoable(clip, index, e, nullptr);
      m_bEditing = FALSE;
      if (ok) {
        // The insertion pushes later events of the clip up by one. With the new note at 7, a
        // stored 7 becomes 8 and a stored 6 stays; string i gets its own index afterwards.
        for (int s = 0; s < m_nStrings; s++)
          if (m_pClip[s] == clip && m_nEvent[s] >= index) m_nEvent[s]++;
        m_pClip[i] = clip;
        m_nEvent[i] = index;
      }
    }
  } else {
    ok = ChangeNote(i, nFret);
  }
  if (!ok) MessageBeep(0);
  SendNote(key, 100);
}

// Rewrites the pitch and string of the event behind string i. The shown fret is the caller's to
// set; FALSE means there was no valid note event or the edit was refused.
BOOL CFretControlBar::ChangeNote(int i, int nNewFret) {
  CStream* clip = m_pClip[i];
  if (!OwnClip(clip) || m_nEvent[i] < 0 || m_nEvent[i] >= clip->GetEventCount()) return FALSE;
  CEvent e = clip->GetEventAt(m_nEvent[i]);
  if (e.GetType() != CEvent::Note) return FALSE;
  e.SetKey(m_nOpen[i] + nNewFret + 1);
  e.SetTabString(m_nStrings - i);
  e.SetTabStringValid(TRUE);
  // The edit may put the event at another index, which is reported here and stored, so that later
  // edits find the same note.
  int newIndex = m_nEvent[i];
  m_bEditing = TRUE;
  const BOOL ok = CModifyEvent::DoUndoable(clip, m_nEvent[i], clip, e, nullptr, FALSE,
                                           &newIndex, nullptr);
  m_bEditing = FALSE;
  if (ok) m_nEvent[i] = newIndex;
  return ok;
}

// Counts the notes of all voices at one position of measure record r, which tells RemoveNote
// whether it is taking the last one.
int CFretControlBar::NotesAtPosition(int r, int, int nPos) const {
  CFretStaffNavigate nav(m_pLayout, m_nTrack, r);
  int n = 0;
  for (int v = 0; v < nav.GetVoiceCount(); v++)
    for (const NoteNode* p = nav.ChordAt(v, nPos); p; p = p->pNext) n++;
  return n;
}

BOOL CFretControlBar::RemoveNote(int i, int nFret) {
  CStream* clip = m_pClip[i];
  const int index = m_nEvent[i];
  if (!OwnClip(clip) || index < 0 || index >= clip->GetEventCount()) return FALSE;
  const CEvent* e = clip->GetEventRef(index, nullptr);
  // The stored index must still lead to a note of the pitch shown; otherwise another event would
  // be deleted.
  if (!e || e->GetType() != CEvent::Note || e->GetKey() != m_nOpen[i] + nFret + 1) return FALSE;
  int record = 0, pos = 0;
  if (!FindInLine(clip, index, &record, nullptr, &pos)) return FALSE;
  const int count = NotesAtPosition(record, 0, pos);
  m_pClip[i] = nullptr;
  m_nEvent[i] = -1;
  // Indexes above the removed event drop by one: after removing 5, a stored 8 becomes 7.
  for (int s = 0; s < m_nStrings; s++)
    if (m_pClip[s] == clip && m_nEvent[s] > index) m_nEvent[s]--;
  // The last note of its position: Now goes on to the next one first, as
  // Play Next moves it.
  if (count == 1)
    if (CSeq* seq = Seq()) {
      // This must come before the removal, because StepTarget reads the note's position from the
      // layout. A negative target means there is no further note, and Now stays.
      const LONG t = StepTarget(seq->GetNow(), TRUE);
      if (t >= 0) MoveNow(t);
    }
  m_bEditing = TRUE;
  const BOOL ok = CRemoveEvent::DoUndoable(clip, index, nullptr);
  m_bEditing = FALSE;
  return ok;
}

void CFretControlBar::DeleteSelected() {
  for (;;) {
    int best = -1;
    for (int s = 0; s < m_nStrings; s++)
      if (m_nSelFret[s] != NoFret && (best < 0 || m_nEvent[s] > m_nEvent[best])) best = s;
    if (best < 0) return;
    const int fret = m_nShownFret[best];
    EraseMarker(best, fret);
    if (!RemoveNote(best, fret)) MessageBeep(0);
    m_nShownFret[best] = NoFret;
    m_nShownPitch[best] = -1;
    // Each pass clears one selection, also when RemoveNote fails, so the loop ends.
    m_nSelFret[best] = NoFret;
  }
}

// TRUE means the key was used up. Delete with nothing selected, or during playback, is left to the
// caller.
BOOL CFretControlBar::OnKeyDown(UINT nChar) {
  if (IsPlaying()) return FALSE;
  if (nChar != VK_DELETE) return FALSE;
  for (int s = 0; s < m_nStrings; s++)
    if (m_nSelFret[s] != NoFret) {
      DeleteSelected();
      return TRUE;
    }
  return FALSE;
}

BOOL CFretControlBar::OfferKey(UINT nChar, BOOL bDown) { return bDown ? OnKeyDown(nChar) : FALSE; }

// ---- Play Previous and Play Next

LONG CFretControlBar::NextNoteStart(LONG t, BOOL bNext) const {
  if (!m_pTrack) return -1;
  // Each clip offers its nearest note strictly after or before t, and the closest of these wins.
  // With t at 480 and notes at 470, 480 and 500, next gives 500 and previous 470; -1 means none.
  LONG best = -1;
  for (int c = 0; c < m_pTrack->GetClipCount(); c++) {
    CStream* clip = m_pTrack->GetClip(c);
    if (bNext) {
      for (int k = clip->FindFirstAfter(t); k < clip->GetEventCount(); k++) {
        LONG at = 0;
        const CEvent* e = clip->GetEventRef(k, &at);
        if (!e || e->GetType() != CEvent::Note) continue;
        if (best < 0 || at < best) best = at;
        break;
      }
    } else {
      for (int k = clip->FindFirstAtOrAfter(t) - 1; k >= 0; k--) {
        LONG at = 0;
        const CEvent* e = clip->GetEventRef(k, &at);
        if (!e || e->GetType() != CEvent::Note) continue;
        if (best < 0 || at > best) best = at;
        break;
      }
    }
  }
  return best;
}

void CFretControlBar::MoveNow(LONG t) {
  CSeq* seq = Seq();
  if (!seq) return;
  seq->SetNow(std::max<LONG>(t, 0));
  // The flag keeps the bar from answering its own hint, so callers that want the new chord shown
  // must do that themselves, as PlayStep does.
  m_bEditing = TRUE;
  if (CTarvelinDoc* doc = Doc()) doc->NotifyViews(nullptr, HINT_NOW_TIME, seq->GetNow());
  m_bEditing = FALSE;
}

namespace {
// The start of the notes of the chord at a position in one voice: the
// latest or the earliest.
LONG ChordStart(const NoteNode* n, BOOL bLatest) {
  LONG best = -1;
  for (; n; n = n->pNext) {
    if (!n->pClip) continue;
    const LONG t = n->pClip->GetEventTime(n->nEvent);
    if (best < 0 || (bLatest ? t > best : t < best)) best = t;
  }
  return best;
}
}  // namespace

// Finds where Play Next or Play Previous moves Now. The nearest note by time is the fallback; when
// it lies close by, the staff's positions are walked instead, so that notes written as one chord
// make one step.
LONG CFretControlBar::StepTarget(LONG t, BOOL bNext) {
  const LONG t2 = NextNoteStart(t, bNext);
  if (t2 < 0) return -1;
  CSeq* seq = Seq();
  if (!seq || !m_pLayout) return t2;
  const CMeterKeyMap* map = seq->GetMeterKeyMap();
  int m1 = 0, m2 = 0, b = 0, k = 0;
  map->TicksToMbt(t, &m1, &b, &k);
  map->TicksToMbt(t2, &m2, &b, &k);
  // A target two or more measures away is taken as it is, without searching the line.
  if (std::abs(m2 - m1) >= 2) return t2;
  // Scrolls the line by one step and reports whether it really moved. At either end of the song it
  // doesn't, and the search gives up.
  auto scroll = [this](int dir) {
    const LONG before = m_pLayout->m_lTimeLeft;
    if (m_Host.scrollMeasure) return m_Host.scrollMeasure(dir);
    if (!m_pView) return FALSE;
    m_pView->SendMessage(WM_HSCROLL, MAKEWPARAM(dir > 0 ? SB_PAGERIGHT : SB_PAGELEFT, 0), 0);
    return (BOOL)(m_pLayout->m_lTimeLeft != before);
  };
  // Records in the line count from 1, so 0 can mean that the measure is not displayed.
  auto recordOf = [this](int nMeasure) {
    for (int r = 1; r <= m_pLayout->m_nMeasuresInLine; r++)
      if (m_pLayout->m_Measures[r].nMeasure == nMeasure) return r;
    return 0;
  };
  auto lineRecord = [this](LONG at) {
    for (int r = m_pLayout->m_nMeasuresInLine; r >= 1; r--)
      if (m_pLayout->m_Measures[r].lTick <= at) return r;
    return 0;
  };
  // The measure of t in the line, scrolled back by one when t is before it.
  int r = lineRecord(t);
  if (r == 0) {
    if (m_pLayout->m_nMeasuresInLine < 1 || m_pLayout->m_Measures[1].nMeasure <= 1 || !scroll(-1)) return t2;
    r = lineRecord(t);
    if (r == 0) return t2;
  }
  // t's position in the measure as the view places times: on the grid of
  // its resolution, in 32nds.
  const LONG per32 = std::max<LONG>(m_pLayout->Options().m_nTimebase / 8, 1);
  const LONG res = std::max<LONG>(m_pLayout->Options().m_nResTicks, 1);
  const LONG within = t - m_pLayout->m_Measures[r].lTick;
  // With a timebase of 480 a 32nd is 60 ticks. At a resolution of 120, a time 250 ticks into the
  // measure rounds to 240 and gives position 4.
  int pos = (int)((within + res / 2) / res * res / per32);
  LONG found = -1;
  for (int n = 0; n <= (bNext ? kMaxNextMeasures : kMaxPrevMeasures) && found < 0; n++) {
    CFretStaffNavigate nav(m_pLayout, m_nTrack, r);
    if (!nav.IsValid()) break;
    const int voices = nav.GetVoiceCount();
    // pos is -1 in a measure just entered: forward then starts at position 0, backward at the last
    // one. Going back from position 0 leaves this loop empty and moves on to the previous measure.
    const int from = bNext ? pos + 1 : (pos < 0 ? nav.GetPositionCount() - 1 : pos - 1);
    for (int q = from; bNext ? q < nav.GetPositionCount() : q >= 0; q += bNext ? 1 : -1) {
      if (!nav.HasChordAt(q)) continue;
      BOOL usable = FALSE;
      // A position counts if at least one voice has a chord there that isn't tied to the side the
      // step comes from, so a held note is no stop of its own.
      for (int v = 0; v < voices; v++)
        if (nav.ChordAt(v, q) && !nav.ChordHasFlag(v, q, bNext ? NOTE_TIE_BACK : NOTE_TIE_FORWARD)) usable = TRUE;
      if (!usable) continue;
      if (voices < 2) {
        // Next goes to the chord's latest start and Previous to its earliest: for notes at 480 and
        // 484 that is 484 and 480.
        found = ChordStart(nav.ChordAt(0, q), bNext);
      } else {
        LONG latest = -1, earliest = -1;
        for (int v = 0; v < voices; v++) {
          const NoteNode* c = nav.ChordAt(v, q);
          if (!c) continue;
          const BOOL fwd = nav.ChordHasFlag(v, q, NOTE_TIE_FORWARD), back = nav.ChordHasFlag(v, q, NOTE_TIE_BACK);
          const LONG s = ChordStart(c, TRUE);
          // With several voices, Next looks at chords not tied onward, Previous at those that end
          // a tie. If no voice qualifies, the earliest start of them all is used.
          if (bNext ? !fwd : (back && !fwd)) latest = std::max(latest, s);
          const LONG e = ChordStart(c, FALSE);
          if (earliest < 0 || e < earliest) earliest = e;
        }
        found = latest >= 0 ? latest : earliest;
      }
      break;
    }
    if (found >= 0) break;
    // On to the next (previous) measure, scrolling the line at its end.
    const int want = m_pLayout->m_Measures[r].nMeasure + (bNext ? 1 : -1);
    if (want < 1) break;
    if (!recordOf(want) && !scroll(bNext ? 1 : -1)) break;
    // Looked up again because scrolling changes which record holds the measure.
    r = recordOf(want);
    if (r == 0) break;
    pos = -1;
  }
  // A result equal to t would leave Now standing still, so the plain time search decides.
  if (found < 0 || found == t) return t2;
  return found;
}

BOOL CFretControlBar::PlayStep(BOOL bNext) {
  // Silences the previous chord first, even if no step follows.
  StopAuditions(TRUE);
  CSeq* seq = Seq();
  if (!seq || !m_pTrack || IsPlaying()) return FALSE;
  const LONG t = seq->GetNow();
  if (bNext && m_pTrack->GetLastEventTime() <= t) return FALSE;
  const LONG to = StepTarget(t, bNext);
  if (to < 0) return FALSE;
  MoveNow(to);
  ClearShown();
  // Shown and sounded here because MoveNow suppressed the bar's own refresh. The result tells
  // whether Now has changed.
  ShowNotesAtNow(TRUE);
  return seq->GetNow() != t;
}
