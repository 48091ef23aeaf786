// The notes on the fretboard bar's neck: markers, the chord at Now, the
// notes sounding during playback, the staff view's highlighted notes, notes
// played on a MIDI input, and the queue of auditioned notes.
#include <algorithm>
#include <climits>

#include "CBaseApp.h"
#include "CDC.h"
#include "CFrameWnd.h"
#include "CFretControlBar.h"
#include "CFretStaffNavigate.h"
#include "CGenTab.h"
#include "CMeterKeyMap.h"
#include "CPropPlain.h"
#include "CSeq.h"
#include "CStaffLayout.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CTrackEventIter.h"
#include "CTrackTuning.h"
#include "CView.h"
#include "ScreenColors.h"
#include "SeqEngine.h"
#include "win32/Win32Time.h"

namespace {
// No RGB colour has this value, so it can mark a clip or a highlight without a colour of its own.
const COLORREF kNoColor = (COLORREF)-1;
const int kNoteColorSlot = 17;
}  // namespace

CSeq* CFretControlBar::Seq() const { return m_pLayout ? m_pLayout->GetSeq() : nullptr; }

CTarvelinDoc* CFretControlBar::Doc() const {
  auto* v = dynamic_cast<CView*>(m_pView);
  return v ? dynamic_cast<CTarvelinDoc*>(v->GetDocument()) : nullptr;
}

// The setting is read at the first question and kept in m_nFollow, where a negative value means
// not read yet. Without an application object it counts as on.
BOOL CFretControlBar::FollowsPlayback() const {
  if (m_nFollow < 0) {
    CBaseApp* app = CBaseApp::Get();
    m_nFollow = app ? app->GetIniInt("UseNewTab", 1) != 0 : 1;
  }
  return m_nFollow != 0;
}

int CFretControlBar::KeyAtNow() const {
  CSeq* seq = Seq();
  if (!seq) return 0;
  const CMeterKeyMap* map = seq->GetMeterKeyMap();
  const int i = map->FindIndex(seq->GetNow());
  return i >= 0 ? (int)map->GetEntry(i)->nKey : 0;
}

// Compares the clip pointers in order, so a clip replaced by another is noticed even when the
// count stays the same. The track must not be null.
BOOL CFretControlBar::ClipsChanged() const {
  if ((int)m_CursorClips.size() != m_pTrack->GetClipCount()) return TRUE;
  for (int k = 0; k < m_pTrack->GetClipCount(); k++)
    if (m_CursorClips[(size_t)k] != m_pTrack->GetClip(k)) return TRUE;
  return FALSE;
}

// Compares addresses without touching *pClip, so a stored pointer may be asked about even after
// its clip has left the track.
BOOL CFretControlBar::OwnClip(const CStream* pClip) const {
  for (int k = 0; pClip && m_pTrack && k < m_pTrack->GetClipCount(); k++)
    if (m_pTrack->GetClip(k) == pClip) return TRUE;
  return FALSE;
}

CTrackEventIter* CFretControlBar::Cursor() {
  if (!m_pTrack) return nullptr;
  // A clip that came or went since the cursor was built (not every such
  // change reaches the bar as a hint) builds it again.
  if (!m_pCursor || m_bRebuildCursor || ClipsChanged()) {
    m_CursorClips.clear();
    for (int k = 0; k < m_pTrack->GetClipCount(); k++) m_CursorClips.push_back(m_pTrack->GetClip(k));
    // The walk holds pointers and indexes into the old clips, so it goes together with the cursor;
    // OnNow then seeks again.
    m_Walk.clear();
    // The cursor was built over the dictionary replaced below, so it is released first.
    m_pCursor.reset();
    m_pIterTracks = std::make_unique<CDict<int, CTrack*>>();
    m_pIterTracks->SetAt(m_nTrack, m_pTrack);
    m_pCursor = std::make_unique<CTrackEventIter>(*m_pIterTracks);
    m_pCursor->Reset(0);
    m_bRebuildCursor = FALSE;
  }
  return m_pCursor.get();
}

int CFretControlBar::FretIndexOn(int nString, int nPitch) const {
  if (nString < 1 || nString > m_nStrings) return NoFret;
  // Pitch 43 on a string open at 40 is fret 3 and gives index 2; the open string itself gives -1.
  // String 0, which callers pass for a note without a valid tab string, gives NoFret.
  const int fret = nPitch - m_nOpen[StringIndex(nString)];
  if (fret < 0 || fret > m_nFrets) return NoFret;
  return fret - 1;
}

COLORREF CFretControlBar::ClipColor(const CStream* pClip) const {
  const COLORREF c = pClip ? pClip->GetColor() : kNoColor;
  return c == kNoColor ? GetScreenColor(kNoteColorSlot) : c;
}

int CFretControlBar::ShownCount() const {
  int n = 0;
  for (int i = 0; i < m_nStrings; i++) n += m_nShownFret[i] != NoFret;
  return n;
}

int CFretControlBar::ActivePlayMarkers() const {
  int n = 0;
  for (const PlayMarker& m : m_Play) n += m.bActive ? 1 : 0;
  return n;
}

// ---- markers

CPoint CFretControlBar::MarkerCentre(int i, int nFret) const {
  const int row = RowOfString(m_nStrings - i);
  const int y = row * StringSpacing + StringSpacing / 2 + TopMargin;
  if (nFret == OpenFret) return CPoint(NutWidth / 2, y);
  // An x of -1 marks a fret outside the visible part, and callers must test for it. The last
  // condition also keeps nFret + 1 within the width table.
  if (nFret < m_nFirstFret || nFret >= m_nFirstFret + m_nVisibleFrets || nFret + 1 > MaxFrets) return CPoint(-1, y);
  const int x = (m_nFretWidth[nFret + 1] - WireWidth) / 2 + NutWidth + WireWidth + m_nFretPos[nFret] -
                m_nFretPos[m_nFirstFret];
  return CPoint(x, y);
}

namespace {
// The box that DrawMarker fills and EraseMarker restores, so both must use it. With a size of 13
// it runs from x - 6 to x + 7 and from y - 6 to y + 6.
CRect MarkerRect(CPoint c) {
  const int d = CFretControlBar::MinFretWidth;
  return CRect(c.x - d / 2, c.y - (d - 1) / 2, c.x - d / 2 + d, c.y - (d - 1) / 2 + d - 1);
}
}  // namespace

void CFretControlBar::DrawMarker(int i, int nFret, COLORREF cr, BOOL bSelected) {
  if (i < 0 || i >= m_nStrings) return;
  // Stored before the visibility tests, so that a marker which can't be drawn now gets its colour
  // when DrawNotes runs later.
  m_crMarker[i] = cr;
  if (!m_hWnd || !m_bShown || nFret == NoFret) return;
  const CPoint c = MarkerCentre(i, nFret);
  if (c.x < 0) return;
  CClientDC dc(this);
  const CRect r = MarkerRect(c);
  const int d = MinFretWidth;
  CBrush fill;
  fill.CreateSolidBrush(bSelected ? RGB(0, 0, 0) : cr);
  CPen edge;
  edge.CreatePen(PS_SOLID, 1, bSelected ? cr : RGB(0, 0, 0));
  CBrush* oldBrush = dc.SelectObject(&fill);
  CPen* oldPen = dc.SelectObject(&edge);
  dc.RoundRect(r.left, r.top, r.right, r.bottom, d / 2, (d - 1) / 2);
  // The old pen and brush go back before the local ones are destroyed, since GDI objects must not
  // be deleted while selected.
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
  // The note's letter and accidental, without its octave.
  CString name;
  CPropPitch(m_nOpen[i] + nFret + 1, KeyAtNow()).ToString(name, Seq());
  // "F#4" keeps two characters, "C4" one, and an empty name none.
  int n = name.GetLength() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : std::min(name.GetLength(), 1);
  CFont* oldFont = dc.SelectObject(&m_Font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(bSelected ? cr : GetSysColor(COLOR_BTNTEXT));
  dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
  dc.TextOut(c.x, r.bottom - 1, name.Left(n));
  dc.SelectObject(oldFont);
}

// Copies the bare neck back over the marker from m_NeckImage, which uses the same coordinates as
// the window. Without that image nothing is restored.
void CFretControlBar::EraseMarker(int i, int nFret) {
  if (!m_hWnd || nFret == NoFret || i < 0 || i >= m_nStrings || !m_NeckImage.GetSafeHandle()) return;
  const CPoint c = MarkerCentre(i, nFret);
  if (c.x < 0) return;
  CRect r = MarkerRect(c);
  // One pixel more on each side also takes away what the marker's outline leaves at the edges.
  r.InflateRect(1, 1);
  CClientDC dc(this);
  CDC mem;
  if (!mem.CreateCompatibleDC(&dc)) return;
  CBitmap* old = mem.SelectObject(&m_NeckImage);
  dc.BitBlt(r.left, r.top, r.Width(), r.Height(), &mem, r.left, r.top, SRCCOPY);
  mem.SelectObject(old);
}

void CFretControlBar::DrawNotes(CDC*) {
  if (IsPlaying() && FollowsPlayback()) {
    for (const PlayMarker& m : m_Play)
      if (m.bActive) DrawMarker(StringIndex(m.nString), m.nFret - 1, m.cr, FALSE);
    return;
  }
  for (int i = 0; i < m_nStrings; i++)
    if (m_nShownFret[i] != NoFret) DrawMarker(i, m_nShownFret[i], m_crMarker[i], m_nSelFret[i] != NoFret);
}

void CFretControlBar::ClearShown() {
  // All eight slots are reset, also those beyond the current string count, so nothing is left over
  // from a tuning with more strings. Only strings that exist are erased on screen.
  for (int i = 0; i < 8; i++) {
    if (i < m_nStrings && m_nShownFret[i] != NoFret) EraseMarker(i, m_nShownFret[i]);
    m_nShownFret[i] = NoFret;
    m_nShownPitch[i] = -1;
    m_nSelFret[i] = NoFret;
    m_nEvent[i] = -1;
    m_pClip[i] = nullptr;
    m_crMarker[i] = RGB(255, 255, 255);
  }
}

// Replaces what string i shows and records the event behind it, which later edits rely on. The
// string's selection is kept and decides how the marker looks.
void CFretControlBar::PlaceShown(int i, int nFret, int nPitch, CStream* pClip, int nEvent, COLORREF cr) {
  if (m_nShownFret[i] != NoFret) EraseMarker(i, m_nShownFret[i]);
  m_nShownFret[i] = nFret;
  m_nShownPitch[i] = nPitch;
  m_pClip[i] = pClip;
  m_nEvent[i] = nEvent;
  DrawMarker(i, nFret, cr, m_nSelFret[i] != NoFret);
}

// ---- the notes at Now

BOOL CFretControlBar::FindInLine(CStream* pClip, int nEvent, int* pRecord, int* pStaff, int* pPos) const {
  // Searches only the measures now in the staff line; FALSE means that the note is not displayed
  // there.
  if (!m_pLayout) return FALSE;
  for (int r = 1; r <= m_pLayout->m_nMeasuresInLine; r++) {
    CFretStaffNavigate nav(m_pLayout, m_nTrack, r);
    const int p = nav.PositionOf(pClip, nEvent);
    if (p < 0) continue;
    *pRecord = r;
    *pPos = p;
    if (pStaff) *pStaff = 0;
    return TRUE;
  }
  return FALSE;
}

// Shows the whole written chord at Now, and sounds it when bSound is set. The first note found
// from Now on leads to a staff position, and the notes of all voices there are placed.
void CFretControlBar::ShowNotesAtNow(BOOL bSound) {
  ClearShown();
  CSeq* seq = Seq();
  CTrackEventIter* c = Cursor();
  if (!seq || !c) return;
  const LONG now = seq->GetNow();
  LONG t = 0;
  int p = c->SeekTime(now);
  const CEvent* e = nullptr;
  for (; p < c->m_nTotal; p++) {
    e = c->GetEventRef(p, &t);
    if (e && e->GetType() == CEvent::Note) break;
    // Reset so that running off the end leaves null, not the last event that wasn't a note.
    e = nullptr;
  }
  if (!e) return;
  CStream* clip = nullptr;
  int index = -1;
  if (!c->GetAt(p, &clip, &index)) return;
  const CMeterKeyMap* map = seq->GetMeterKeyMap();
  int m1 = 0, b1 = 0, t1 = 0, m2 = 0, b2 = 0, t2 = 0;
  map->TicksToMbt(now, &m1, &b1, &t1);
  map->TicksToMbt(t, &m2, &b2, &t2);
  // The note must lie in Now's measure and beat: one 10 ticks later in the same beat is shown, one
  // in the next beat is not.
  if (m1 != m2 || b1 != b2) return;
  int record = 0, pos = 0;
  if (!FindInLine(clip, index, &record, nullptr, &pos)) return;
  CFretStaffNavigate nav(m_pLayout, m_nTrack, record);
  for (int v = 0; v < nav.GetVoiceCount(); v++) {
    for (const NoteNode* n = nav.ChordAt(v, pos); n; n = n->pNext) {
      if (!n->pClip) continue;
      LONG start = 0;
      const CEvent* note = n->pClip->GetEventRef(n->nEvent, &start);
      if (!note || note->GetType() != CEvent::Note) continue;
      const int s = note->IsTabStringValid() ? note->GetTabString() : 0;
      const int fret = FretIndexOn(s, note->GetKey());
      if (fret != NoFret) {
        PlaceShown(StringIndex(s), fret, note->GetKey(), n->pClip, n->nEvent, ClipColor(n->pClip));
      } else {
        // A note whose string can't be used gets no marker of its own, but a string already
        // showing its pitch takes over its event.
        for (int i = 0; i < m_nStrings; i++)
          if (m_nShownPitch[i] == note->GetKey()) {
            m_pClip[i] = n->pClip;
            m_nEvent[i] = n->nEvent;
            break;
          }
      }
      if (bSound && n->pClip->GetTrack() == m_pTrack) Audition(*note, start, n->pClip);
    }
  }
}

// ---- hints from the staff view

void CFretControlBar::OnDocumentChange(LPARAM lHint) {
  // Set even during the bar's own edits, because any change can make the cursor's indexes stale.
  // The shown notes, by contrast, are kept up to date by the editing code itself.
  m_bRebuildCursor = TRUE;
  m_lLastHint = lHint;
  m_nHints++;
  if (m_bEditing) return;
  ClearShown();
  if (lHint != 13 && !(IsPlaying() && FollowsPlayback())) ShowNotesAtNow(FALSE);
}

// Follows Now. During playback it walks the clips' events from the last tick to this one and keeps
// one marker per string; otherwise it shows the chord at Now.
void CFretControlBar::OnNow(LONG lFrom, LONG lNow) {
  if (!m_pTrack || m_bEditing) return;
  if (g_SeqEngine.bPlaying) {
    if (m_nFollow == 0 || (m_nFollow < 0 && !FollowsPlayback())) return;
    // Most ticks of playback start no note and end no marker.
    if (!m_bRebuildCursor && lFrom == m_lWalkedTo && lNow >= lFrom && lNow < m_lNextStart && lNow < m_lFirstEnd) {
      m_lWalkedTo = lNow;
      return;
    }
    // Each clip's own index walks on from where the last tick stopped; a
    // jump (a new start, a rebuilt cursor, Now moving back) seeks again.
    const BOOL fresh =
        m_bRebuildCursor || m_Walk.empty() || lFrom != m_lWalkedTo || lNow < lFrom || ClipsChanged();
    if (fresh) {
      // Called for its effect: it rebuilds the cursor if needed and clears m_bRebuildCursor,
      // without which each tick would seek afresh.
      Cursor();
      m_Walk.clear();
      for (int k = 0; k < m_pTrack->GetClipCount(); k++) {
        CStream* clip = m_pTrack->GetClip(k);
        // The walk starts at the jump's earlier end, so a note that began before that point gets
        // no marker.
        const int at = clip->FindFirstAtOrAfter(std::min(lFrom, lNow));
        m_Walk.push_back({clip, at, at < clip->GetEventCount() ? clip->GetEventTime(at) : INT_MAX});
      }
    }
    // Worked out anew on each walk as the earliest event still ahead in any clip, notes and other
    // events alike; the quick exit above depends on it.
    m_lNextStart = INT_MAX;
    for (ClipWalk& w : m_Walk) {
      if (w.lNext > lNow) {
        m_lNextStart = std::min(m_lNextStart, w.lNext);
        continue;
      }
      const int n = w.pClip->GetEventCount();
      // Stays at INT_MAX when the clip runs out of events, so that the clip no longer holds up the
      // quick exit.
      w.lNext = INT_MAX;
      for (; w.nIndex < n; w.nIndex++) {
        LONG t = 0;
        const CEvent* e = w.pClip->GetEventRef(w.nIndex, &t);
        if (!e) break;
        if (t > lNow) {
          // nIndex stays on this event, which has not been offered yet, and the next walk begins
          // with it.
          w.lNext = t;
          m_lNextStart = std::min(m_lNextStart, t);
          break;
        }
        if (e->GetType() == CEvent::Note) OfferPlaying(*e, t, w.pClip, lNow);
      }
    }
    m_lWalkedTo = lNow;
    if (lNow < m_lFirstEnd) return;
    // The earliest end may belong to a marker removed below, so it is gathered again from those
    // that remain.
    m_lFirstEnd = INT_MAX;
    for (PlayMarker& m : m_Play) {
      if (m.bActive && m.lEnd <= lNow) {
        EraseMarker(StringIndex(m.nString), m.nFret - 1);
        m = PlayMarker{};
      }
      if (m.bActive) m_lFirstEnd = std::min(m_lFirstEnd, m.lEnd);
    }
    return;
  }
  ShowNotesAtNow(FALSE);
}

void CFretControlBar::OfferPlaying(const CEvent& e, LONG lStart, CStream* pClip, LONG lNow) {
  const int s = e.IsTabStringValid() ? e.GetTabString() : 0;
  const int fi = FretIndexOn(s, e.GetKey());
  if (fi == NoFret) return;
  PlayMarker& m = m_Play[s - 1];
  const LONG end = lStart + e.GetNoteDuration();
  // The same note offered again, as after a new seek, keeps its marker without a redraw unless its
  // time is already up.
  if (m.bActive && m.nFret == fi + 1 && m.lStart == lStart) {
    if (m.lEnd <= lNow) {
      EraseMarker(StringIndex(s), m.nFret - 1);
      m = PlayMarker{};
    }
    return;
  }
  // A tick can jump past a short note: one from 480 to 500 gets no marker when Now is already at
  // 510.
  if (lNow >= end) return;
  if (m.bActive) EraseMarker(StringIndex(m.nString), m.nFret - 1);
  const COLORREF own = pClip ? pClip->GetColor() : kNoColor;
  m = PlayMarker{TRUE, s, fi + 1, lStart, end, own == kNoColor ? m_crPlayNote : own};
  // Brings the earliest end forward so that OnNow doesn't skip the tick at which this marker must
  // go.
  m_lFirstEnd = std::min(m_lFirstEnd, end);
  DrawMarker(StringIndex(s), fi, m.cr, FALSE);
}

void CFretControlBar::ClearPlayMarkers(BOOL bErase) {
  m_lWalkedTo = -1;  // the next walk seeks afresh
  // Looked up once here, so that OfferPlaying needs no colour lookup for each note.
  m_crPlayNote = GetScreenColor(kNoteColorSlot);
  for (PlayMarker& m : m_Play) {
    // The string is tested against the current tuning, which may have fewer strings than when the
    // marker was set.
    if (m.bActive && bErase && m.nString >= 1 && m.nString <= m_nStrings)
      EraseMarker(StringIndex(m.nString), m.nFret - 1);
    m = PlayMarker{};
  }
}

void CFretControlBar::NotifyAllPlayState(BOOL bPlaying) {
  for (CFretControlBar* b : s_Bars) {
    // The chord at Now gives way when playback starts. When it stops, the whole neck is marked for
    // redrawing.
    if (bPlaying) b->ClearShown();
    b->ClearPlayMarkers(TRUE);
    if (!bPlaying && b->m_hWnd) {
      b->m_bRedraw = TRUE;
      b->Invalidate();
    }
  }
}

void CFretControlBar::OnStaffHighlight(int nTrack, CStream* pClip, int nEvent, BOOL bHighlighted, COLORREF cr) {
  if ((IsPlaying() && FollowsPlayback()) || nTrack != m_nTrack || !pClip) return;
  if (bHighlighted) {
    const CEvent* e = pClip->GetEventRef(nEvent, nullptr);
    if (!e || e->GetType() != CEvent::Note) return;
    const int s = e->IsTabStringValid() ? e->GetTabString() : 0;
    const int fi = FretIndexOn(s, e->GetKey());
    if (fi != NoFret) {
      PlaceShown(StringIndex(s), fi, e->GetKey(), pClip, nEvent, cr == kNoColor ? GetScreenColor(kNoteColorSlot) : cr);
      return;
    }
    // Without a usable string, the highlighted note is tied to a string that already shows its
    // pitch, if there is one.
    for (int i = 0; i < m_nStrings; i++)
      if (m_nShownPitch[i] == e->GetKey()) {
        m_pClip[i] = pClip;
        m_nEvent[i] = nEvent;
        return;
      }
    return;
  }
  // The note is found by clip and index alone, without reading the event, so a highlight can end
  // even when the event is already gone.
  for (int i = m_nStrings - 1; i >= 0; i--)
    if (m_pClip[i] == pClip && m_nEvent[i] == nEvent) {
      m_pClip[i] = nullptr;
      m_nEvent[i] = -1;
      m_nShownPitch[i] = -1;
      // Must come before the fret is reset, which tells where the marker is.
      EraseMarker(i, m_nShownFret[i]);
      m_nShownFret[i] = NoFret;
      return;
    }
}

// Goes the way of a staff highlight, so the same conditions apply; kNoColor selects the standard
// note colour.
void CFretControlBar::ShowPlayingNote(CStream* pClip, int nEvent, BOOL bOn) {
  CTrack* t = pClip ? pClip->GetTrack() : nullptr;
  OnStaffHighlight(t ? t->m_nNumber : -1, pClip, nEvent, bOn, kNoColor);
}

// ---- sound

void CFretControlBar::SendNote(int nPitch, int nVelocity, int nDuration) {
  if (!m_pTrack) return;
  CEvent e;
  e.Init(CEvent::Note, 0);
  e.SetKey(nPitch);
  // Velocity 0 is how the callers end a note.
  e.SetVelocity(nVelocity);
  e.SetNoteDuration((WORD)nDuration);
  SeqSendTrackEvent(m_pTrack, e, 0, 0);
}

void CFretControlBar::Audition(const CEvent& e, LONG lStart, CStream*) {
  CSeq* seq = Seq();
  if (!seq || !m_pTrack) return;
  CTempoMap* map = seq->GetTempoMap();
  // Both ends are converted separately, so a tempo change within the note is counted.
  const LONG frames = map->TicksToFrames(lStart + e.GetNoteDuration()) - map->TicksToFrames(lStart);
  // A frame is a thirtieth of a second: 15 frames give 499 ms after truncation. At least 1 ms is
  // queued.
  const DWORD ms = (DWORD)std::max<double>(1.0, (double)(LONG)(frames * 33.3333));
  m_Audition.Add(e.GetKey(), timeGetTime(), ms);
  SeqSendTrackEvent(m_pTrack, e, 0, 0);
}

void CFretControlBar::StopAuditions(BOOL bAll) {
  const CFretAuditionQueue::NoteOff off = [this](int nPitch) { SendNote(nPitch, 0); };
  // StopAll reads the clock again for each sweep, so it gets a function; the timer's sweep uses
  // one reading and scale 1000, the full length.
  if (bAll) m_Audition.StopAll([] { return timeGetTime(); }, off);
  else m_Audition.StopDue(timeGetTime(), 1000, off);
}

// ---- MIDI input

int CFretControlBar::ChannelString(int nChannel) const {
  const CTrackTuning* tu = m_pTrack ? m_pTrack->m_pTuning : nullptr;
  if (!tu) return 0;
  // Packs the first channel, the skip flag and the string count into one number, so that the table
  // is rebuilt when one of them changes. First channel 1 with the flag and six strings gives 1 +
  // 32 + 384 = 417.
  const int key = (tu->m_nFirstChannel & 0x1F) | (tu->m_bSkipChannel10 ? 0x20 : 0) | (m_nStrings << 6);
  auto* self = const_cast<CFretControlBar*>(this);
  if (key != m_nChannelKey) {
    CGenTab gen;
    CWArray<DWORD> open;
    for (int s = 1; s <= m_nStrings; s++) open.Add((DWORD)tu->GetStringNote(s));
    gen.SetStrings(open);
    gen.SetParams(CTabLayout::MidiChannel, tu->m_nFingerSpan, tu->m_nLowestFret, tu->m_nFirstChannel,
                  tu->m_bSkipChannel10, tu->m_nFrets);
    for (int ch = 0; ch < 16; ch++) self->m_nChannelTable[ch] = gen.StringForChannel(ch);
    self->m_nChannelKey = key;
  }
  // 0 means no string, also for channels outside 0 to 15.
  return nChannel >= 0 && nChannel < 16 ? m_nChannelTable[nChannel] : 0;
}

void CFretControlBar::OnInputNote(int nChannel, int nKey, int nVelocity) {
  CSeq* seq = Seq();
  if (!seq || !m_pTrack || seq->m_Echo.m_nMode == CMidiEcho::ModeOff) return;
  if (nVelocity == 0) {
    // Velocity 0 is a note-off: each string showing this key is cleared, wherever the note came
    // from.
    for (int i = 0; i < m_nStrings; i++)
      if (m_nShownPitch[i] == nKey) {
        EraseMarker(i, m_nShownFret[i]);
        m_nShownPitch[i] = -1;
        m_nShownFret[i] = NoFret;
      }
    return;
  }
  int string = -1, fret = NoFret;
  const CTrackTuning* tu = m_pTrack->m_pTuning;
  const int first = tu ? tu->m_nFirstChannel : 0;
  // In this mode the channel names the string, and a note which doesn't fit there is dropped.
  // Other notes are placed by the search below.
  if (tu && tu->m_nMethod == CTabLayout::MidiChannel && nChannel >= first &&
      nChannel <= first + m_nStrings + (tu->m_bSkipChannel10 ? 1 : 0)) {
    const int s = ChannelString(nChannel);
    if (s < 1 || s > m_nStrings) return;
    fret = FretIndexOn(s, nKey);
    if (fret == NoFret) return;
    string = StringIndex(s);
  } else {
    for (int i = m_nStrings - 1; i >= 0; i--) {
      const int f = nKey - m_nOpen[i] - 1;
      if (m_nOpen[i] > nKey || f >= m_nFrets - 1) continue;
      // A string is taken when it is free or shows a lower fret. With index 5 open at 64 and index
      // 4 at 59, key 67 goes to index 5 as fret 3, but if key 69 is shown there it goes to index 4
      // as fret 8.
      if (m_nShownFret[i] == NoFret || m_nShownFret[i] < f) {
        string = i;
        fret = f;
        break;
      }
    }
    if (string < 0) return;
  }
  if (m_nShownFret[string] != NoFret) EraseMarker(string, m_nShownFret[string]);
  m_nShownFret[string] = fret;
  m_nShownPitch[string] = nKey;
  DrawMarker(string, fret, GetScreenColor(kNoteColorSlot), FALSE);
  CString name, text;
  CPropPitch(nKey, KeyAtNow()).ToString(name, seq);
  text.Format("%s (%d)", (LPCSTR)name, nKey);
  SetStatus(text);
}

void CFretControlBar::SetStatus(const CString& s) {
  if (CFrameWnd* f = GetParentFrame()) f->SetMessageText(s);
}

void CFretControlBar::OnTimer(UINT_PTR) {
  StopAuditions(FALSE);
  m_bWasPlaying = IsPlaying();
  // When the staff view's highlight has ended, the notes it left on the
  // neck give way to the chord at Now.
  const BOOL highlighting = m_Host.highlighting && m_Host.highlighting();
  // True only on the tick at which the highlight ends, so the chord is not rebuilt on every tick;
  // during playback the neck is left alone.
  if (m_bWasHighlighting && !highlighting && !m_bWasPlaying) {
    ClearShown();
    ShowNotesAtNow(FALSE);
    if (m_hWnd) Invalidate(FALSE);
  }
  // Stored last, since the test above needs the previous tick's state.
  m_bWasHighlighting = highlighting;
}
