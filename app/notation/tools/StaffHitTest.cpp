/*
 * Narrows a client point down in steps: window limits, staff, measure and tick, then fret numbers,
 * marks and note heads, and last the pitch of an empty position. HitTestStaff drives this and
 * hands one HitWalk to the helpers, whose searches fill the caller's CStaffHit and return a hit
 * code, 0 meaning go on. With snapping, a search that finds nothing at the raw point is repeated
 * at the snapped tick. The staff and measure must be set in the walk before its tick and band
 * helpers run. On percussion staves the result also depends on earlier hits, through g_perc.
 */
#include "StaffHitTest.h"

#include <algorithm>
#include <cstdlib>

#include "CBaseApp.h"
#include "CMeterKeyMap.h"
#include "CPercussionMap.h"
#include "CPitchStr.h"
#include "CSeq.h"
#include "CStaffOptions.h"
#include "CStaffToolHost.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "CWnd.h"
#include "TuningFrets.h"

namespace {

// The staff position of the previous percussion hit and the binding chosen
// there: shared by every staff view, so that one pointer steps one list.
struct PercussionStepping {
  int nPosition = 0;
  // Zero-based place in the list of bindings for that position.
  int nIndex = 0;
  int nCount = 0;
} g_perc;

const CPitchStr& Pitches() {
  static const CPitchStr s;
  return s;
}

// A staff position as a step whose accidental the key signature gives.
unsigned short InKey(int nStep) { return (unsigned short)(0x8000 | (nStep & 0xFF)); }

// Length in thirds of a slot unit, so that triplets stay whole numbers: a plain 8 gives 24, a
// triplet 8 gives 16, and three such triplets equal two plain 8s.
int SlotLen3(const RhythmSlot* s) { return s->nScale == STAFF_SCALE_TRIPLET ? s->nDuration * 2 : s->nDuration * 3; }

// The scale is the width of 32 thirty-seconds, and adding 16 rounds: scale 320 with a length of 24
// gives 240 pixels. The product is 64-bit so that it cannot overflow an int.
int MeasureEndX(const MeasureRecord& rec) { return rec.x + (int)(((long long)rec.scale * rec.Length32() + 16) >> 5); }

// The walk of one hit: the host, the point in line coordinates and the
// measure and staff found.
struct HitWalk {
  CStaffToolHost* v;
  CStaffHit* h;
  // Ticks per quarter and per thirty-second, both kept at 1 or more because they are divided by or
  // multiplied into lengths.
  int ppq, per32;
  int vx, vy;  // the point, line coordinates
  // Client coordinate plus origin gives the line coordinate; results are moved back by subtracting
  // it.
  int xOrigin, yOrigin;
  int r = 1;   // measure record
  int s = 0;   // staff
  int kind = STAFF_KIND_NOTE_WALK;
  BOOL bSearch = FALSE;
  // The first code set here wins; while it is 0 the walk goes on.
  int code = 0;

  static constexpr int STAFF_KIND_NOTE_WALK = CEvent::Note;

  const MeasureRecord& Rec() const { return v->m_Measures[r]; }
  const StaffRecord& St() const { return v->m_Staves[s]; }
  // The centre of a head at the tick, hence the half note width. With 480 ticks per quarter and
  // scale 320, tick 480 lies 80 pixels after the start of the measure.
  int TickX(int t) const {
    const MeasureRecord& rec = Rec();
    return (int)(((long long)t * rec.scale + 2 * ppq) / (4 * (long long)ppq)) + v->NoteWidth() / 2 + rec.x;
  }
  // Keeps a tick inside its measure, since the next tick would already belong to the following
  // one: 32 thirty-seconds of 60 ticks give 1919.
  int LastTick() const { return std::max(Rec().Length32() * per32 - 1, 0); }
  // The client x of the record's tick, checked against the window.
  void PlaceX(int t) {
    // Tick, event time and x are written together so that they agree, even when a code is already
    // set.
    h->nTick = t;
    h->event.SetTime((DWORD)(Rec().lTick + t));
    h->x = TickX(t) - xOrigin;
    CRect rc;
    v->ClientRect(&rc);
    if (!code && h->x < rc.left) code = HitLeftOfMusic;
    if (!code && h->x >= rc.right) code = HitRightOfWindow;
  }
  // The Resolution grid position of a tick in 32nds (triplet units while
  // entering triplets).
  int GridPos(int t) const {
    // Rounds to the nearest grid line: with a resolution of 120 and 60 ticks per thirty-second,
    // tick 170 becomes 120 and so position 2, or 3 in triplet units.
    const int res = v->ResolutionTicks();
    int pos = ((t + res / 2) / res) * res / std::max(per32, 1);
    if (v->IsTriplet()) pos = pos * 3 / 2;
    return pos;
  }
};

// FALSE while there is no recording clip, so a null clip never matches a missing take.
BOOL IsRecordTake(CStaffToolHost* v, CStream* pClip) {
  CStream* rec = v->RecordingClip();
  return rec && pClip == rec;
}

// For a split header the lyric, chord and expression bands hang on the first staff and the pedal
// band on the last. The order of the tests decides overlaps: a tall lyric font can reach into the
// expression band, and lyric then wins.
int BandOf(const HitWalk& w, int nFirst, int nLast) {
  const CStaffToolHost* v = w.v;
  const int S = v->StaffSpace();
  const CStaffOptions& o = v->Options();
  const StaffRecord& first = v->m_Staves[nFirst];
  const StaffRecord& last = v->m_Staves[nLast];
  const int y = w.vy;
  if (w.s == nFirst) {
    const int lyric = (o.m_Fonts[CStaffOptions::FONT_LYRIC].nHeight * 4 / 3) * S / 128;
    if (y >= first.nInkBottom && y <= first.nInkBottom + lyric) return STAFF_BAND_LYRIC;
    if (y >= first.nInkTop - 7 * S && y <= first.nInkTop - S) return STAFF_BAND_CHORD;
    const int expr = o.m_Fonts[CStaffOptions::FONT_EXPR].nHeight * S / 128;
    if (y >= first.nInkBottom + 2 * S && y <= first.nInkBottom + 2 * S + expr) return STAFF_BAND_EXPRESSION;
  }
  if (w.s == nLast && y >= last.nInkBottom + S / 2 && y <= last.nInkBottom + S / 2 + 2 * S) return STAFF_BAND_PEDAL;
  return STAFF_BAND_NONE;
}

// Marks of the band's kind under the point: the hit code, 0 for none.
int SearchMarks(HitWalk& w, int nFirst, int nLast, int nBand) {
  CStaffToolHost* v = w.v;
  const MeasureRecord& rec = w.Rec();
  // Slack on both sides of a mark, half a head rounded up.
  const int half = (v->NoteWidth() + 1) / 2;
  for (int s = nFirst; s <= nLast; s++)
    for (const EventMark* m = rec.pMarks[s]; m; m = m->pNext) {
      LONG t = 0;
      const CEvent* e = m->pClip ? m->pClip->GetEventRef(m->nEvent, &t) : nullptr;
      if (!e || IsRecordTake(v, m->pClip)) continue;
      const int x = w.TickX(m->nOffset);
      int xEnd = x;
      const int type = e->GetType();
      // A hairpin is hit along its whole length, the other marks just around their start.
      if (type == CEvent::Hairpin) xEnd = w.TickX(m->nOffset + e->GetNoteDuration());
      if (w.vx < x - half || w.vx > xEnd + half) continue;
      int code = 0;
      if (nBand == STAFF_BAND_LYRIC && type == CEvent::Lyric) code = w.bSearch ? HitLyric : HitLyricSlot;
      else if (nBand == STAFF_BAND_EXPRESSION && type == CEvent::Exprsn) code = HitExpression;
      else if (nBand == STAFF_BAND_EXPRESSION && type == CEvent::Hairpin) code = HitHairpin;
      else if (nBand == STAFF_BAND_CHORD && type == CEvent::Chord) code = HitChord;
      else if (nBand == STAFF_BAND_PEDAL && type == CEvent::Control && e->GetCtrlNum() == 64) code = HitPedal;
      if (!code) continue;
      CStaffHit* h = w.h;
      // The mark's own tick replaces the one under the point, while nStaff keeps the staff the
      // point was on.
      h->note.pClip = m->pClip;
      h->note.nEvent = m->nEvent;
      h->event = *e;
      h->event.SetTime((DWORD)t);
      h->nTick = m->nOffset;
      h->x = x - w.xOrigin;
      h->nSlotPos = w.GridPos(m->nOffset);
      return code;
    }
  return 0;
}

// The hit takes a copy of the slot and note and the note's event; the
// event's time.
LONG TakeNote(CStaffHit* h, const RhythmSlot* slot, const NoteNode* n) {
  // Stays 0 when the event cannot be fetched; h->event then keeps its former contents, and the
  // callers clamp the tick to 0.
  LONG t = 0;
  const CEvent* e = n->pClip ? n->pClip->GetEventRef(n->nEvent, &t) : nullptr;
  h->slot = *slot;
  // The copies are cut out of the layout lists, so the hit does not lead back into the chain of
  // slots.
  h->slot.pNext = nullptr;
  h->note = *n;
  h->note.pNext = nullptr;
  if (e) {
    h->event = *e;
    h->event.SetTime((DWORD)t);
  }
  return t;
}

// The head geometry of a slot as the painter draws it: the stem direction
// of the voice's rank or of the chord's own range.
BOOL StemUpOf(const CStaffToolHost* v, int s, const RhythmSlot* slot) {
  // The start values lie outside the step range, so the first note sets both. The caller skips
  // slots without notes, which would leave them unchanged.
  const StaffRecord& st = v->m_Staves[s];
  int lo = 1000, hi = -1000;
  for (const NoteNode* n = slot->pNotes; n; n = n->pNext) {
    lo = std::min<int>(lo, n->nStep);
    hi = std::max<int>(hi, n->nStep);
  }
  return CStaffPainter::StemGoesUp(lo, hi, st);
}

// Note heads under the point on the staves: the hit code, 0 for none.
int SearchHeads(HitWalk& w, int nFirst, int nLast, BOOL bLyricBand) {
  CStaffToolHost* v = w.v;
  const MeasureRecord& rec = w.Rec();
  CStaffHit* h = w.h;
  for (int s = nFirst; s <= nLast; s++) {
    const StaffRecord& st = v->m_Staves[s];
    int nVoices = 0;
    for (const VoiceNode* vo = rec.pVoices[s]; vo; vo = vo->pNext) nVoices++;
    for (const VoiceNode* vo = rec.pVoices[s]; vo; vo = vo->pNext) {
      // Runs in thirds of a slot unit. It advances in the loop header, so that slots skipped for
      // having no notes still take up their time.
      int pos3 = 0;
      for (const RhythmSlot* slot = vo->pSlots; slot; pos3 += SlotLen3(slot), slot = slot->pNext) {
        if (!slot->pNotes) continue;
        // A whole note is 96 thirds: scale 320 and pos3 24 give 80 pixels. This is the head's left
        // side, not its centre.
        const int x = rec.x + (int)(((long long)pos3 * rec.scale + 48) / 96);
        // With several voices the first one in the list gets stems down and the others up,
        // whatever their pitches.
        const BOOL bUp = nVoices > 1 ? vo != rec.pVoices[s] : StemUpOf(v, s, slot);
        for (const NoteNode* n = slot->pNotes; n; n = n->pNext) {
          CRect head;
          v->NoteHeadRect(n, slot->nDuration, st, x, bUp, &head);
          if (bLyricBand) {
            // The tail of a tie takes no syllable of its own, so the lyric band passes over it.
            // Below the staff the height says nothing about the head, and x alone decides.
            if (n->nFlags & NOTE_TIE_BACK) continue;
            if (w.vx < head.left || w.vx >= head.right) continue;
          } else if (!head.PtInRect(CPoint(w.vx, w.vy))) {
            continue;
          }
          // Back from thirds to the voice's own units: pos3 48 is 24 in triplet units and 16 in
          // plain ones.
          const int slotPos = slot->nScale == STAFF_SCALE_TRIPLET ? pos3 / 2 : pos3 / 3;
          if (bLyricBand) {
            // An existing lyric at the slot's position is hit before the head.
            if (w.bSearch) {
              for (int ls = nFirst; ls <= nLast; ls++)
                for (const EventMark* m = rec.pMarks[ls]; m; m = m->pNext) {
                  LONG t = 0;
                  const CEvent* e = m->pClip ? m->pClip->GetEventRef(m->nEvent, &t) : nullptr;
                  if (!e || e->GetType() != CEvent::Lyric) continue;
                  // Compares without division, as a quarter is 24 thirds: at 480 ticks per
                  // quarter, pos3 24 matches offset 480 exactly.
                  if ((long long)m->nOffset * 24 != (long long)pos3 * w.ppq) continue;
                  h->note.pClip = m->pClip;
                  h->note.nEvent = m->nEvent;
                  h->event = *e;
                  h->event.SetTime((DWORD)t);
                  h->nTick = m->nOffset;
                  h->x = x + v->NoteWidth() / 2 - w.xOrigin;
                  h->nSlotPos = slotPos;
                  return HitLyric;
                }
            }
            // Without the lyric tool an existing lyric can be hit here, but a head alone offers no
            // slot.
            if (w.kind != CEvent::Lyric) continue;
          }
          const LONG t = TakeNote(h, slot, n);
          h->nStaff = s;
          // Keeps the seven key bits and drops the top one.
          h->event.SetKey(h->event.GetKey() & 0x7F);
          h->x = head.CenterPoint().x - w.xOrigin;
          if (!bLyricBand) h->y = head.CenterPoint().y - w.yOrigin;
          // A note that began before this measure would give a negative tick; it counts as tick 0.
          h->nTick = std::max<int>((int)(t - rec.lTick), 0);
          h->nSlotPos = slotPos;
          h->nSlotX = x - w.xOrigin;
          h->nHeadLeft = head.left - w.xOrigin;
          h->nHeadKind = slot->nDuration >= 32 ? GLYPH_W : slot->nDuration >= 16 ? GLYPH_H : GLYPH_Q;
          if (n->nFlags & NOTE_TIE_BACK) return HitTiedNote;
          // A head of the take being recorded ends the search, so the place is not offered as an
          // empty position either.
          if (IsRecordTake(v, n->pClip)) return HitNothing;
          return bLyricBand ? HitLyricSlot : HitNote;
        }
      }
    }
  }
  return 0;
}

// Looks for a fret number under the point. On the way it leaves in the three out parameters the
// last note met on nString whose box ends left of the point; they stay untouched if there is none.
int SearchTabHeads(HitWalk& w, int nString, const NoteNode** ppPrev, const RhythmSlot** ppPrevSlot, int* pPrevTick) {
  CStaffToolHost* v = w.v;
  const MeasureRecord& rec = w.Rec();
  const StaffRecord& st = w.St();
  CStaffHit* h = w.h;
  const int T = v->StaffSpace() * 9 / 8;
  const int halfChar = std::max(1, (int)(g_nAveCharWidth / 2));
  for (const VoiceNode* vo = rec.pVoices[w.s]; vo; vo = vo->pNext) {
    int pos3 = 0;
    for (const RhythmSlot* slot = vo->pSlots; slot; pos3 += SlotLen3(slot), slot = slot->pNext) {
      const int x = rec.x + (int)(((long long)pos3 * rec.scale + 48) / 96);
      for (const NoteNode* n = slot->pNotes; n; n = n->pNext) {
        if ((n->nFlags & NOTE_TIE_BACK) || IsRecordTake(v, n->pClip)) continue;
        // String 0 means the note has no place in the tablature.
        const int str = TabWordString(n->wTab);
        if (!str) continue;
        const int top = st.nTabY + (str - 1) * T - T / 2;  // the number sits on its string's line
        CRect box(x - halfChar, top, x + v->NoteWidth() + halfChar, top + T);
        if (str == nString && box.right <= w.vx) {
          *ppPrev = n;
          *ppPrevSlot = slot;
          *pPrevTick = (int)((long long)pos3 * w.ppq / 24);
        }
        // With nString 0 a number on any string would match.
        if (!box.PtInRect(CPoint(w.vx, w.vy)) || (nString && str != nString)) continue;
        const LONG t = TakeNote(h, slot, n);
        // For tablature hits nStep carries the pitch instead of a staff position.
        h->note.nStep = (signed char)h->event.GetKey();
        h->x = box.CenterPoint().x - w.xOrigin;
        h->y = box.CenterPoint().y - w.yOrigin;
        h->nTick = std::max<int>((int)(t - rec.lTick), 0);
        h->nSlotX = x - w.xOrigin;
        h->bTab = TRUE;
        return HitTabNote;
      }
    }
  }
  return 0;
}

// Returns 0 when the staff has no strings or the point lies outside their rows, which lets
// HitTestStaff go on with the staff. Inside the rows the result is a fret number, a bare string or
// a window code.
int HitTestTablature(HitWalk& w, BOOL bSnap) {
  CStaffToolHost* v = w.v;
  const StaffRecord& st = w.St();
  CStaffHit* h = w.h;
  const int T = v->StaffSpace() * 9 / 8;
  if (st.nStrings < 1 || w.vy < st.nTabY - T / 2 || w.vy >= st.nTabY + (st.nStrings - 1) * T + T / 2) return 0;
  // Each string owns half a spacing above and below its line: with T 9 and nTabY 100, y 112 gives
  // 16 / 9 + 1 = string 2, whose line is at 109.
  int k = std::clamp((w.vy - st.nTabY + T / 2) / T + 1, 1, st.nStrings);
  // The low four bits hold the string; the rest, with the fret, stays, which a tablature drag
  // relies on.
  h->note.wTab = (WORD)((h->note.wTab & ~0x0F) | (k & 0x0F));
  const NoteNode* prev = nullptr;
  const RhythmSlot* prevSlot = nullptr;
  int prevTick = 0;
  int found = SearchTabHeads(w, k, &prev, &prevSlot, &prevTick);
  if (found && w.bSearch) return HitTabNote;
  if (!found && bSnap) {
    const int beat = w.per32 * w.Rec().nUnit;
    // The grid never exceeds one beat and never falls to 0, which would divide by zero below.
    const int grid = (int)std::clamp<LONG>(v->ToolGrid(), 1, std::max(beat, 1));
    int t = (h->nTick + grid / 2) / grid * grid;
    if (t > w.LastTick()) t -= grid;
    w.PlaceX(std::max(t, 0));
    if (w.code) return w.code;
    const int vxOld = w.vx;
    // Searches at the snapped x, then restores the real one.
    w.vx = h->x + w.xOrigin;
    // The first search may have noted a predecessor for the unsnapped x, which need not lie left
    // of the new one.
    prev = nullptr;
    found = SearchTabHeads(w, k, &prev, &prevSlot, &prevTick);
    w.vx = vxOld;
    if (found && w.bSearch) return HitTabNote;
  }
  h->bTab = TRUE;
  h->y = st.nTabY + (k - 1) * T - w.yOrigin;
  const CTrackTuning* tu = h->pTrack ? h->pTrack->m_pTuning : nullptr;
  if (found || !prev) {
    const int f = TabWordFret(h->note.wTab);
    // A missing fret counts as the open string, and a pitch that cannot be worked out becomes 0.
    const int pitch = PitchForFret(tu, f >= TAB_FRET_MISSING ? 0 : f, k);
    h->event.SetKey(pitch >= 0 ? pitch : 0);
  } else {
    // An empty spot takes slot, note and key from the preceding note on the string, so that a
    // click continues with its values.
    h->slot = *prevSlot;
    h->slot.pNext = nullptr;
    const NoteNode keep = h->note;
    h->note = *prev;
    h->note.pNext = nullptr;
    // Clip and index remain those of the hit, otherwise it would pass for the preceding note
    // itself.
    h->note.pClip = keep.pClip;
    h->note.nEvent = keep.nEvent;
    LONG t = 0;
    if (const CEvent* e = prev->pClip ? prev->pClip->GetEventRef(prev->nEvent, &t) : nullptr) h->event.SetKey(e->GetKey());
    h->note.wTab = (WORD)((h->note.wTab & ~0x0F) | (k & 0x0F));
  }
  (void)prevTick;
  h->note.nStep = (signed char)h->event.GetKey();
  return HitTabString;
}

// The diatonic step of a pitch and the spelling byte in the staff's key.
void SetStepOfKey(CStaffHit* h, int nKey) {
  // The low byte of the result is the step, the high byte the accidental.
  const unsigned short w = Pitches().PitchToDiatonic(h->event.GetKey(), nKey, IDiatonicString::esKeySignature);
  // No spelling for this pitch: the step and accidental already in the hit stay.
  if (w == 0xFFFF) return;
  h->note.nStep = (signed char)(w & 0xFF);
  const BYTE acc = (BYTE)(w >> 8);
  // The value 160 is kept whole, as masking would turn it into 32; other values lose their top
  // bit.
  h->note.nAccidental = acc == 160 ? acc : (BYTE)(acc & 0x7F);
}

}  // namespace

// Runs on construction and at the start of each hit test, so nothing of the previous hit remains
// unless the caller saved it first.
void CStaffHit::Clear() {
  slot = RhythmSlot{};
  note = NoteNode{};
  note.nEvent = -1;
  nHeader = nStaff = 0;
  nMeasure = 1;
  nTick = 0;
  pTrack = nullptr;
  x = y = 0;
  event = CEvent();
  event.Init(CEvent::Note, 0);
  nSlotPos = nSlotX = nHeadLeft = nHeadKind = 0;
  bTab = bTabDrag = FALSE;
  nBand = STAFF_BAND_NONE;
}

void ResetPercussionStepping() { g_perc = PercussionStepping{}; }

// The split pitch itself belongs to the first staff: with a split of 60, pitch 60 is wrong on the
// second staff and 59 on the first. A split of 0 means the header has one staff.
BOOL IsWrongStaffForPitch(const CStaffToolHost* v, int nHeader, int nStaff, int nPitch) {
  if (nHeader < 0 || nHeader >= v->m_nHeaders) return FALSE;
  const StaffHeader& hd = v->m_Headers[nHeader];
  if (!hd.nSplit) return FALSE;
  if (nStaff == hd.nFirstStaff) return nPitch < hd.nSplit;
  return nPitch >= hd.nSplit;
}

// Most codes end the walk where they arise. HitRefused is the exception: the walk still works out
// the pitch, so the caller gets a filled hit along with the refusal.
int HitTestStaff(CStaffToolHost* v, int nFirstMeasure, int x, int y, CStaffHit* h, BOOL bSearch, BOOL bChromatic,
                 BOOL bSnap, BOOL bKeepTab) {
  (void)nFirstMeasure;
  const CEvent kept = h->event;
  // Must be read before Clear wipes it; a tablature drag keeps its fret through this word.
  const WORD keptTab = h->note.wTab;
  h->Clear();
  h->x = x;
  h->y = y;
  HitWalk w{v, h, std::max<int>(v->Options().m_nTimebase, 1), 0, 0, 0, 0, 0};
  w.per32 = std::max(w.ppq / 8, 1);
  w.kind = v->PaletteKind();
  w.bSearch = bSearch;
  // A drag wants the string alone, so searching is off and the palette's kind is overridden to let
  // the tablature branch run.
  if (bKeepTab) {
    h->bTabDrag = TRUE;
    h->note.wTab = keptTab;
    w.bSearch = bSearch = FALSE;
    w.kind = CEvent::Note;
  }
  (void)kept;
  CRect rc;
  v->ClientRect(&rc);
  if (y < rc.top || y >= rc.bottom) return HitNothing;
  if (x < rc.left) return HitLeftOfMusic;
  if (x >= rc.right) return HitRightOfWindow;
  if (v->m_nHeaders < 1 || v->m_nStaves < 1 || v->m_nMeasuresInLine < 1) return HitNothing;
  w.xOrigin = v->ScreenXOrigin();
  w.yOrigin = v->m_nYOrigin;
  w.vx = x + w.xOrigin;
  w.vy = y + w.yOrigin;
  const int S = v->StaffSpace(), NW = v->NoteWidth();

  // Staff: the first whose boundary with the next lies below the point.
  int header = v->m_nHeaders - 1, staff = v->m_nStaves - 1;
  BOOL found = FALSE;
  for (int hd = 0; hd < v->m_nHeaders && !found; hd++) {
    const StaffHeader& H = v->m_Headers[hd];
    const int count = H.nSplit ? 2 : 1;
    for (int k = 0; k < count && !found; k++) {
      const int s = H.nFirstStaff + k;
      // The last staff has no neighbour below and takes all points that got this far.
      if (s + 1 >= v->m_nStaves) {
        header = hd, staff = s, found = TRUE;
        break;
      }
      int boundary;
      if (k == 0 && count == 2) {
        const StaffRecord& low = v->m_Staves[s + 1];
        const int step = CStaffLayout::PitchToStep(H.nSplit, v->m_Measures[1].nKey[s + 1], 0) & 0xFF;
        // Inside a split pair the border is the height of the split pitch on the lower staff, less
        // one space. With S 8 and a split step two above nTopStep it lies 7 + 8 = 15 pixels above
        // low.y.
        boundary = low.y + ((low.nTopStep - step) * S + 1) / 2 - S;
      } else {
        const StaffRecord& next = v->m_Staves[s + 1];
        // Between headers the border is the top of the room reserved above the next staff.
        boundary = next.y - next.nAbove;
      }
      if (w.vy < boundary) header = hd, staff = s, found = TRUE;
    }
  }
  w.s = staff;
  h->nHeader = header;
  h->nStaff = staff;
  const StaffHeader& H = v->m_Headers[header];
  const int nFirst = H.nFirstStaff, nLast = H.nFirstStaff + (H.nSplit ? 1 : 0);
  h->pTrack = v->GetSeq() ? v->GetSeq()->GetTrack(H.nTrack) : nullptr;

  // Measure and tick.
  int r = 1;
  // Measured, as the tick below, from the left of a head at the point.
  while (r < v->m_nMeasuresInLine && w.vx - NW / 2 >= MeasureEndX(v->m_Measures[r])) r++;
  w.r = r;
  h->nMeasure = r;
  const MeasureRecord& rec = v->m_Measures[r];
  const int key = rec.nKey[staff];
  // Guards the division below against a scale of 0.
  const int scale = std::max(rec.scale, 1);
  // The inverse of TickX: at scale 320 and 60 ticks per thirty-second, 80 pixels give tick 480.
  // Points left of the measure count as its start.
  int t = (int)(((long long)std::max(w.vx - NW / 2 - rec.x, 0) * 32 * w.per32 + scale / 2) / scale);
  t = std::min(t, w.LastTick());
  // Up to one head width before the first measure still counts as music.
  if (r == 1 && w.vx < v->m_Measures[1].x - NW) w.code = HitLeftOfMusic;
  w.PlaceX(t);

  const StaffRecord& st = v->m_Staves[staff];
  // Tablature is tried before the staff, and just for notes; a nonzero result ends the walk.
  if (st.bHasTab && !w.code && w.kind == CEvent::Note) {
    const int tab = HitTestTablature(w, bSnap);
    if (tab) return bKeepTab ? HitTabString : tab;
  }
  // A drag that has left the string rows still answers with a string, the one in the saved word.
  if (bKeepTab) return HitTabString;

  // Staff position: one a half staff space, growing upwards.
  int p = (st.nTopStep * S - 2 * w.vy + 2 * st.y + S / 2);
  // Rounds down for negative values too, where plain division would round towards zero: -1 with S
  // 8 must give -1, not 0.
  p = p >= 0 ? p / S : -((-p + S - 1) / S);
  // Positions outside 0 to 77 are refused, but clamped so that the pitch lookups below get a valid
  // step.
  if (p < 0 || p > 77) {
    p = std::clamp(p, 0, 77);
    if (!w.code) w.code = HitRefused;
  }
  h->note.nStep = (signed char)p;

  const int band = w.code ? STAFF_BAND_NONE : BandOf(w, nFirst, nLast);
  h->nBand = band;
  // Reads w.vx at the time of the call, which lets the snapping below reuse it for another x.
  auto search = [&]() -> int {
    if (!(w.bSearch || (w.kind == CEvent::Lyric && band == STAFF_BAND_LYRIC))) return 0;
    if (band != STAFF_BAND_NONE) {
      if (const int c = SearchMarks(w, nFirst, nLast, band)) return c;
    }
    // Lyrics belong to the whole header, so heads of both staves count here; outside the bands
    // just the staff under the point does.
    if (band == STAFF_BAND_LYRIC) return SearchHeads(w, nFirst, nLast, TRUE);
    if (band == STAFF_BAND_NONE) return SearchHeads(w, staff, staff, FALSE);
    return 0;
  };
  if (!w.code) w.code = search();

  if (!w.code && bSnap) {
    const int beat = w.per32 * rec.nUnit;
    const int grid = (int)std::clamp<LONG>(v->ToolGrid(), 1, std::max(beat, 1));
    int ts = (h->nTick + grid / 2) / grid * grid;
    // Rounding may reach the next measure: with grid 120 in a measure of 1920 ticks, tick 1900
    // gives 1920 and is set back to 1800.
    if (ts > w.LastTick()) ts -= grid;
    w.PlaceX(std::max(ts, 0));
    if (!w.code) {
      const int vxOld = w.vx;
      w.vx = h->x + w.xOrigin;
      w.code = search();
      w.vx = vxOld;
    }
  }
  if (w.code && w.code != HitRefused) return w.code;

  // An empty position: the pitch of the position in the staff's key.
  const BOOL perc = IsPercussionClef(st.nClef);
  h->note.pClip = nullptr;
  h->note.nEvent = -1;
  IDiatonicString::EnharmonicSpelling spell = IDiatonicString::esKeySignature;
  // Percussion positions are read without a key signature, because they name instruments and not
  // scale steps.
  int pitch = std::max(Pitches().DiatonicToPitch(InKey(p), perc ? 0 : key, &spell), 0);
  const int lineY = st.y + ((st.nTopStep - p) * S + 1) / 2;
  const int d = w.vy - lineY;  // below the line when positive
  h->y = lineY - w.yOrigin;
  int dir = 0;
  if (bChromatic || perc) {
    // About an eighth of a staff space off the line counts as between positions: 1 pixel at S 8, 2
    // at S 12.
    const int threshold = (S + 4) / 8;
    if (d >= threshold) {
      dir = -1;
      if (pitch > 0) {
        const int lower = Pitches().DiatonicToPitch(InKey(std::max(p - 1, 0)), perc ? 0 : key, &spell);
        // Goes half way to the neighbouring step: from 62 with 60 below it gives 61, while from 65
        // with 64 below it stays, as 1 / 2 is 0.
        pitch -= pitch == 1 ? 1 : (pitch - lower) / 2;
      }
    } else if (-d >= threshold) {
      dir = 1;
      if (pitch < 127) {
        const int upper = Pitches().DiatonicToPitch(InKey(std::min(p + 1, 77)), perc ? 0 : key, &spell);
        pitch += pitch == 126 ? 1 : std::max((upper - pitch) / 2, 0);
      }
    }
  }
  BOOL noBinding = FALSE;
  if (perc) {
    const int natural = Pitches().DiatonicToPitch(InKey(p), 0, &spell);
    const CPercussionMap* map = v->GetPercMap(h->pTrack);
    const int count = map ? map->CountForDisplayNote(natural) : 0;
    // Coming from below starts with the first binding, coming from above with the last, so a
    // steady movement passes through the list in order. The comparison needs the old position,
    // which is stored afterwards.
    if (p > g_perc.nPosition) {
      g_perc.nIndex = 0;
      g_perc.nCount = count;
    } else if (p < g_perc.nPosition) {
      g_perc.nCount = count;
      g_perc.nIndex = std::max(count - 1, 0);
    } else if (dir) {
      g_perc.nCount = count;
      // Stops at either end of the list instead of wrapping round; with no bindings the index is
      // 0.
      g_perc.nIndex = std::clamp(g_perc.nIndex + dir, 0, std::max(count - 1, 0));
      // The pointer goes back onto the line, so that small movements keep
      // stepping; nothing below relies on it having moved.
      if (CWnd* wnd = v->ToolWindow()) {
        CPoint pt(x, h->y);
        wnd->ClientToScreen(&pt);
        SetCursorPos(pt.x, pt.y);
      }
    }
    g_perc.nPosition = p;
    // A position without bindings is still usable when it is the map's default one; otherwise the
    // hit ends as HitNothing below.
    if (!count && (!map || map->GetDefaultBinding(nullptr, nullptr, nullptr) != natural)) noBinding = TRUE;
    pitch = count ? v->MapPercussionPosition(h->pTrack, natural, g_perc.nIndex, &h->note)
                  : map ? map->GetDefaultValue() : natural;
    // The mapping call was given the whole note, so the marks of an empty position are set again.
    h->note.pClip = nullptr;
    h->note.nEvent = -1;
  }
  h->event.SetKey(std::clamp(pitch, 0, 127));
  // A chromatic shift may move the pitch to another step, so step and accidental are derived again
  // from the final key. A percussion pitch says nothing about its position, which is why p stays
  // there.
  if (!perc) SetStepOfKey(h, key);
  else h->note.nStep = (signed char)p;
  // Here the code can only be HitRefused, from a position out of range.
  if (w.code) return w.code;

  switch (w.kind) {
    // A head that could take a syllable was already returned by the search, so nothing is left for
    // the lyric tool.
    case CEvent::Lyric: return HitNothing;
    case CEvent::Exprsn: return band == STAFF_BAND_EXPRESSION ? HitExpressionSlot : HitNothing;
    case CEvent::Hairpin: return band == STAFF_BAND_EXPRESSION ? HitHairpinSlot : HitNothing;
    case CEvent::Chord: return band == STAFF_BAND_CHORD ? HitChordSlot : HitNothing;
    case CEvent::Control: return band == STAFF_BAND_PEDAL ? HitPedalSlot : HitNothing;
    default: break;
  }
  if (noBinding) return HitNothing;
  // Tests the final key, after any chromatic shift or percussion mapping, since that is what a
  // click would enter.
  if (IsWrongStaffForPitch(v, header, staff, h->event.GetKey())) return HitRefused;
  return HitEmptyPosition;
}

LONG StaffTimeAtX(CStaffToolHost* v, int x, BOOL bSnap) {
  CStaffHit h;
  CRect rc;
  v->ClientRect(&rc);
  // The top edge passes the vertical check, and the time comes from x alone.
  HitTestStaff(v, v->m_nFirstMeasure, x, rc.top, &h, FALSE, FALSE, bSnap, FALSE);
  return h.Time();
}

int StaffTimeToX(CStaffToolHost* v, LONG lTime) {
  const int x = v->StaffXForTime(lTime, FALSE);
  if (x != STAFF_NO_X) return x;
  CRect rc;
  v->ClientRect(&rc);
  // The origin is added because the result is a line coordinate, not a client one.
  if (lTime < v->m_lTimeLeft) return v->ScreenXOrigin() - 1;
  return v->ScreenXOrigin() + rc.right;
}
