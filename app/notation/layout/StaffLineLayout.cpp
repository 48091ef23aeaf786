// The line layout of the staff engine: gathering a line's events into the
// records, measure by measure, then spelling and spacing each measure.
#include <algorithm>
#include <cstring>

#include "CEvent.h"
#include "CMeterKeyMap.h"
#include "CPercussionMap.h"
#include "CPitchStr.h"
#include "CSeq.h"
#include "CStaffDoc.h"
#include "CStaffLayout.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "TuningFrets.h"

namespace {
LONG MeasureTick(const CSeq* pSeq, int m) { return pSeq->GetMeterKeyMap()->MbtToTicks(m, 1, 0); }

// The first line of a text, up to the first line feed.
int FirstLineLength(const char* psz) {
  if (!psz) return 0;
  // A carriage return ends the line too, so "one\r\ntwo" gives 3.
  const char* nl = std::strpbrk(psz, "\r\n");
  return nl ? (int)(nl - psz) : (int)std::strlen(psz);
}
}  // namespace

// The result packs two values: AddNoteEvent takes the staff step from the low byte, as a signed
// number, and the accidental from the high byte.
WORD CStaffLayout::PitchToStep(int nPitch, int nKey, int nSpelling) {
  return g_pitchStr.PitchToDiatonic(std::clamp(nPitch, 0, 127), nKey,
                                    (IDiatonicString::EnharmonicSpelling)std::clamp(nSpelling, 0, 3));
}

void CStaffLayout::MarkGhostNote(NoteNode* pNote, int nVelocity) {
  // Bit 7 is the one PercAttr leaves clear. MapPercussionNote overwrites the whole byte, so the
  // mark has to be set after it.
  if (nVelocity < 32) pNote->nPercAttr |= 0x80;
}

namespace {
// Bits 0 to 2 hold the head, 3 to 5 the articulation and 6 the circle: head 2, articulation 3,
// circled gives 2 + 24 + 64 = 90.
BYTE PercAttr(int nHead, int nArtic, BOOL bCircled) {
  return (BYTE)((nHead & 7) | ((nArtic & 7) << 3) | (bCircled ? 0x40 : 0));
}
}  // namespace

// Returns the note at whose position the pitch is shown, or 0 without a percussion map;
// AddNoteEvent then keeps the note's own pitch. An unbound pitch takes the map's default binding.
int CStaffLayout::MapPercussionNote(const CTrack* pTrack, int nPitch, NoteNode* pNote) const {
  const CPercussionMap* p = GetPercMap(pTrack);
  if (!p) return 0;
  int nHead = 0, nArtic = 0;
  BOOL bCircled = FALSE;
  int nDisplay = p->HasBinding(nPitch) ? p->GetBinding(nPitch, &nHead, &nArtic, &bCircled)
                                       : p->GetDefaultBinding(&nHead, &nArtic, &bCircled);
  if (pNote) pNote->nPercAttr = PercAttr(nHead, nArtic, bCircled);
  return nDisplay;
}

// The way back from MapPercussionNote: several pitches can share one display note, and n, counted
// from 0, picks one of them. Returns -1 without a map or when n is out of range.
int CStaffLayout::MapPercussionPosition(const CTrack* pTrack, int nDisplay, int n, NoteNode* pNote) const {
  const CPercussionMap* p = GetPercMap(pTrack);
  if (!p || n < 0 || n >= p->CountForDisplayNote(nDisplay)) return -1;
  int nHead = 0, nArtic = 0;
  BOOL bCircled = FALSE;
  int nInput = p->GetReverse(nDisplay, n, &nHead, &nArtic, &bCircled);
  if (pNote) pNote->nPercAttr = PercAttr(nHead, nArtic, bCircled);
  return nInput;
}

// Strings count from 1, and 0 means no choice. A string number beyond the tuning gives the last
// string and a negative one the first; otherwise the pitch decides. With open notes 64, 59, 55,
// 50, 45, 40, pitch 60 gives string 2, the first whose open note lies below it.
int DefaultStringForPitch(const CTrackTuning* pTuning, int nPitch, int nString) {
  int n = pTuning ? pTuning->GetStringCount() : 0;
  if (n <= 0) return 0;
  if (nString > n) return n;
  if (nString < 0) return 1;
  if (nPitch > pTuning->GetStringNote(1) + 24) return 1;
  if (nPitch < pTuning->GetStringNote(n)) return n;
  for (int s = 1; s <= n; s++)
    if (pTuning->GetStringNote(s) < nPitch) return s;
  return 0;
}

int CStaffLayout::RecordTicks(int r) const {
  const MeasureRecord& m = m_Measures[r];
  // The timebase counts a quarter note, so the shift gives a thirty-second: 480 gives 60, and a
  // length of 32 gives 1920 ticks.
  return (Options().m_nTimebase >> 3) * m.Length32();
}

int CStaffLayout::GridTicks(int r) const {
  // A measure shorter than the grid (an eighth at quarter resolution) is
  // its own grid: half a grid must stay inside the measure.
  int G = std::max<int>(Options().m_nResTicks, 1);
  int L = RecordTicks(r);
  // A measure without length keeps the plain grid, so the result is at least 1.
  return L > 0 ? std::min(G, L) : G;
}

// Prepares the records before events are gathered. For all tracks it also rebuilds meter, key and
// initial spacing; for one track it clears just that track's staves, because the measure data is
// shared with the staves that keep their contents.
void CStaffLayout::InitLineMeasures(int nTrack, int nMeasureBefore) {
  const BOOL bFirst = nMeasureBefore + 1 == 1;
  if (nTrack == STAFF_LAYOUT_ALL) {
    for (int s = 0; s < m_nStaves; s++) ResetStaffCarry(s);
    const CMeterKeyMap* map = m_pSeq->GetMeterKeyMap();
    const int NW = NoteWidth();
    for (int r = 0; r < STAFF_MAX_MEASURES; r++) {
      MeasureRecord& m = m_Measures[r];
      // Record 0 is the measure before the line. For a line starting at measure 1 there is none,
      // and records 0 and 1 both describe measure 1.
      int nMeasure = std::max(nMeasureBefore + r, 1);
      int idx = map->FindIndexByMeasure(nMeasure);
      LONG nBeats = 4, nExp = 2, nKey = 0;
      if (idx >= 0) {
        const CMeterEntry* e = map->GetEntry(idx);
        nBeats = e->nBeats;
        nExp = e->nBeatExp;
        nKey = e->nKey;
      }
      m.nMeasure = nMeasure;
      m.lTick = MeasureTick(m_pSeq, nMeasure);
      m.nNumerator = (signed char)std::clamp<LONG>(nBeats, 0, 127);
      // The beat's length in thirty-seconds: exponent 2 (a quarter) gives 8, exponent 3 (an
      // eighth) gives 4.
      m.nUnit = (BYTE)(32 >> std::clamp<LONG>(nExp, 0, 5));
      m.nFlags = (BYTE)(m.nNumerator > 0 && m.nNumerator % 3 == 0 ? MEAS_COMPOUND : 0);
      for (int s = 0; s < STAFF_MAX_STAVES; s++) {
        m.nKeyChange[s] = 0;
        m.nKey[s] = 0;
        if (s >= m_nStaves || IsPercussionClef(m_Staves[s].nClef)) continue;
        const CTrack* t = TrackOfStaff(s);
        m.nKey[s] = (signed char)CPitchStr::KeysigOfs((int)nKey, t ? t->m_nKeyPlus : 0);
      }
      m.lead = 2 * NW;
      // Starts from two note widths per beat, expressed per whole note. With a note width of 10,
      // 4/4 gets scale 80; 12/8 gets 160, which the reduction for more than 8 beats brings to 107.
      m.scale = MulDiv(2 * NW, 32, m.nUnit);
      if (m.nNumerator > 8) {
        m.lead = MulDiv(m.lead, 8, m.nNumerator);
        m.scale = MulDiv(m.scale, 8, m.nNumerator);
      }
      m.x = 0;
      for (int s = 0; s < m_nStaves; s++) ClearMeasureStaff(r, s, r != 0 || !bFirst);
    }
    StackStaves(nullptr);
    return;
  }
  for (int h = 0; h < m_nHeaders; h++) {
    if (m_Headers[h].nTrack != nTrack) continue;
    int first = m_Headers[h].nFirstStaff, count = m_Headers[h].nSplit ? 2 : 1;
    for (int s = first; s < first + count; s++) {
      ResetStaffCarry(s);
      for (int r = 0; r < STAFF_MAX_MEASURES; r++) ClearMeasureStaff(r, s, r != 0 || !bFirst);
    }
  }
}

// Snaps an event to the grid of its record and stores it there, as a mark or as a note cut at the
// barlines into tied parts. With a grid of 120 and measures of 1920 ticks, a note of 480 at 1800
// becomes 120 ticks in this record and 360 in the next.
void CStaffLayout::AddNoteEvent(const CEvent& e, int nHeader, CStream* pClip, int nEvent, int nStaff, int r,
                                LONG lRecordStart) {
  const CStaffOptions& o = Options();
  int G = GridTicks(r), H = G / 2;
  int L = RecordTicks(r);
  int t = (int)((LONG)e.GetTime() - lRecordStart);
  if (t < H) t = 0;
  // A start within half a grid of the barline belongs to the next measure: with L = 1920 and H =
  // 60, a start at 1860 moves to its beginning.
  if (t + H >= L) {
    if (++r >= STAFF_MAX_MEASURES) return;
    t = 0;
    L = RecordTicks(r);
    G = GridTicks(r);
    H = G / 2;
  }
  if (e.GetType() != CEvent::Note) {
    AddEventMark(nStaff, r, t, pClip, nEvent);
    return;
  }
  const CTrack* pTrack = m_pSeq->GetTrack(m_Headers[nHeader].nTrack);
  int d = std::max<int>(e.GetNoteDuration(), G);
  NoteNode n{};
  n.pClip = pClip;
  n.nEvent = nEvent;
  const BOOL bPerc = IsPercussionClef(m_Staves[nStaff].nClef);
  const int nPitch = e.GetKey();
  int nStepPitch = nPitch;
  if (bPerc) {
    int nDisplay = MapPercussionNote(pTrack, nPitch, &n);
    if (nDisplay > 0) nStepPitch = nDisplay;
    MarkGhostNote(&n, e.GetVelocity());
  }
  // Runs again for each measure a pitched note is tied into, since the key may change at the
  // barline. Percussion uses no key, so its step is set once.
  auto setStep = [&](int rec) {
    WORD w = bPerc ? PitchToStep(nStepPitch, 0, 0) : PitchToStep(nPitch, m_Measures[rec].nKey[nStaff], e.GetEnharmonic());
    n.nStep = (signed char)(w & 0xFF);
    n.nAccidental = (BYTE)(w >> 8);
  };
  setStep(r);
  const CTrackTuning* pTuning = pTrack ? pTrack->m_pTuning : nullptr;
  // Without a playable fret, m_bDisplayMissingTab decides between an empty tablature word and a
  // missing-fret mark on the string DefaultStringForPitch picks.
  int s = e.GetTabString();
  int f = FretForPitch(pTuning, nPitch, s);
  if (f >= 0)
    n.wTab = MakeTabWord(s, std::min(f, 29), e.GetTabAttr());
  else if (!o.m_bDisplayMissingTab)
    n.wTab = MakeTabWord(0, TAB_FRET_NONE, 0);
  else
    n.wTab = MakeTabWord(DefaultStringForPitch(pTuning, nPitch, s), TAB_FRET_MISSING, 0);
  const int nChannel = e.GetChannel();
  // Goes on while the note passes the barline by at least half a grid; a smaller overhang is cut
  // off after the loop.
  while (t + d >= L + H) {
    int part = L - t;
    n.nFlags |= NOTE_TIE_FORWARD;
    InsertNoteTicks(nStaff, r, t, part, n, nChannel);
    // The part just stored keeps its forward tie, although no record is left to receive the
    // remainder.
    if (++r >= STAFF_MAX_MEASURES) return;
    t = 0;
    n.nFlags = (BYTE)((n.nFlags | NOTE_TIE_BACK) & ~NOTE_TIE_FORWARD);
    if (!bPerc) setStep(r);
    L = RecordTicks(r);
    G = GridTicks(r);
    H = G / 2;
    // What is left may be shorter than the grid and is raised to it, so a remainder of 70 with a
    // grid of 120 becomes 120.
    d = std::max(d - part, G);
  }
  // An end within half a grid of the barline, on either side, is moved onto it: with L = 1920 and
  // H = 60, both 1870 and 1950 become 1920.
  if (t + d >= L - H) d = L - t;
  n.nFlags &= ~NOTE_TIE_FORWARD;
  InsertNoteTicks(nStaff, r, t, d, n, nChannel);
}

void CStaffLayout::InsertNoteTicks(int nStaff, int r, int t, int d, const NoteNode& tmpl, int nChannel) {
  // A measure without length (a meter of no beats) shows no notes.
  if (RecordTicks(r) <= 0 || d <= 0) return;
  // A copy is stored because the caller reuses its template for the next tied part. Once
  // PlaceInVoiceTicks returns TRUE, the copy belongs to the voice.
  NoteNode* p = CopyNote(tmpl);
  // PlaceInVoiceTicks gets no record number and reads this field for its grid, so it has to be set
  // before the first attempt.
  m_nPlaceRecord = r;
  VoiceNode** pp = &m_Measures[r].pVoices[nStaff];
  // When no voice accepts the note, pp ends on the last null link, where the new voice is
  // attached.
  for (; *pp; pp = &(*pp)->pNext)
    if (PlaceInVoiceTicks(*pp, t, d, p, nChannel)) return;
  MeasureRecord& m = m_Measures[r];
  VoiceNode* v = nullptr;
  try {
    v = NewVoice(m.nNumerator, m.nUnit, TRUE);
  } catch (...) {
    FreeNode(p);
    throw;
  }
  *pp = v;
  // A voice just made should accept a note that fits its measure; a refusal becomes a layout
  // error, which LayoutLine catches.
  if (!PlaceInVoiceTicks(v, t, d, p, nChannel)) {
    FreeNode(p);
    throw CStaffLayoutError{17146};
  }
}

// A voice is a chain of slots whose durations follow one another without gaps; a slot without
// notes is a rest. The note joins a chord whose start and end agree within half a grid, or takes
// its place in a rest. FALSE sends the caller to the next voice.
BOOL CStaffLayout::PlaceInVoiceTicks(VoiceNode* pVoice, int t, int d, NoteNode* pNote, int nChannel) {
  const CStaffOptions& o = Options();
  const int G = GridTicks(m_nPlaceRecord), H = G / 2;
  const BOOL bEmpty = !pVoice->pSlots->pNotes && !pVoice->pSlots->pNext;
  if (o.m_bChanSeparateVoices && !bEmpty && pVoice->nChannel != nChannel) return FALSE;
  // The slot in which t + H falls.
  RhythmSlot* prev = nullptr;
  RhythmSlot* slot = pVoice->pSlots;
  int start = 0;
  // Adding H lets a slightly early note reach the slot it is meant for: with slots meeting at 480
  // and H = 60, a start at 430 falls in the second one.
  while (slot && !(t + H < start + slot->nDuration)) {
    start += slot->nDuration;
    prev = slot;
    slot = slot->pNext;
  }
  if (!slot) return FALSE;
  const int e = t + d;
  BOOL startsNear = t < start + H;
  BOOL endsNear = start + slot->nDuration <= e + H;
  if (o.m_bDurationTrim && slot->pNotes && endsNear && (!slot->pNext || !slot->pNext->pNotes)) {
    BOOL bTied = FALSE;
    for (NoteNode* n = slot->pNotes; n; n = n->pNext)
      if (n->nFlags & NOTE_TIE_FORWARD) bTied = TRUE;
    int len = slot->nDuration, end = start + len;
    // Cuts the earlier chord only for a small overlap. With a grid of 120 and a chord of 480 ticks
    // the overlap must be under (480 + 240) / 4 = 180. A chord tied forward is left alone, since
    // it has to reach the barline.
    if (!bTied && t > start && (end - t) * 4 < len + std::min(len, 2 * G)) {
      // The earlier chord is cut where the new note starts.
      slot->nDuration = t - start;
      // The ticks taken from the chord go to the rest after it, or to a new one, so the voice
      // keeps its total length.
      if (slot->pNext) {
        slot->pNext->nDuration += end - t;
      } else {
        RhythmSlot* rest = NewSlot(end - t, STAFF_SCALE_PLAIN);
        slot->pNext = rest;
      }
      prev = slot;
      slot = slot->pNext;
      start = t;
      startsNear = TRUE;
      endsNear = start + slot->nDuration <= e + H;
    }
  }
  const int end = start + slot->nDuration;
  // A note is not spread over several slots, so one that outlasts this slot by half a grid or more
  // is refused.
  if (e >= end + H) return FALSE;
  if (!(startsNear && endsNear)) {
    if (slot->pNotes) return FALSE;
    if (!startsNear) {
      // A rest before the note.
      RhythmSlot* note = NewSlot(endsNear ? end - t : d, STAFF_SCALE_PLAIN);
      RhythmSlot* after = nullptr;
      if (!endsNear) {
        // The chain is not touched until both slots exist, so a failed allocation has just the
        // unlinked note slot to free.
        try {
          after = NewSlot(end - e, STAFF_SCALE_PLAIN);
        } catch (...) {
          FreeNode(note);
          throw;
        }
      }
      note->pNext = after ? after : slot->pNext;
      if (after) after->pNext = slot->pNext;
      slot->pNext = note;
      slot->nDuration = t - start;
      slot = note;
    } else {
      // Starts near, ends early: the note's slot, then a rest.
      int from = prev ? t : start;
      // The boundary with the previous slot moves to t, by a negative amount when the note starts
      // early. The first slot has no neighbour to adjust and keeps its start.
      if (prev) prev->nDuration += t - start;
      RhythmSlot* after = NewSlot(end - e, STAFF_SCALE_PLAIN);
      after->pNext = slot->pNext;
      slot->pNext = after;
      slot->nDuration = e - from;
    }
  } else if (!slot->pNotes && prev && t > start) {
    // The note fills the whole rest but starts a little late, so the previous slot is lengthened
    // up to it and the sum stays the same.
    prev->nDuration += t - start;
    slot->nDuration -= t - start;
  }
  // Into the chord, before the first note whose step is not lower.
  NoteNode** pp = &slot->pNotes;
  while (*pp && (*pp)->nStep < pNote->nStep) pp = &(*pp)->pNext;
  pNote->pNext = *pp;
  *pp = pNote;
  pVoice->nChannel = nChannel;
  return TRUE;
}

// Returns the track actually laid out, which becomes STAFF_LAYOUT_ALL when a single-track pass had
// to be widened, or STAFF_LAYOUT_FAILED. Callers should therefore use the result, not their
// argument, to decide what to redraw.
WORD CStaffLayout::LayoutLine(int nTrack, int nFirstMeasure, int nLineWidth, CDC* pPrintDC) {
  m_nLinesLaidOut++;
  if (m_bClosing) return STAFF_LAYOUT_FAILED;
  if (!m_pSeq) return STAFF_LAYOUT_FAILED;
  if (nFirstMeasure < 1) nFirstMeasure = 1;
  m_nFirstMeasure = nFirstMeasure;
  m_bLineStart = nFirstMeasure == 1 || pPrintDC != nullptr;
  try {
    BOOL bChanged = FALSE;
    PassLayout(nTrack, nFirstMeasure, nLineWidth, pPrintDC, &bChanged);
    if (nTrack != STAFF_LAYOUT_ALL && bChanged) {
      // A wider measure or a taller staff concerns every staff.
      nTrack = STAFF_LAYOUT_ALL;
      PassLayout(nTrack, nFirstMeasure, nLineWidth, pPrintDC, &bChanged);
    }
    return (WORD)nTrack;
  } catch (const CStaffLayoutError& err) {
    // Set before the message and the closing, so that a layout requested while they run fails at
    // the top instead of starting again.
    m_bClosing = TRUE;
    ShowMessage(err.nStringId);
    CloseFrame();
    return STAFF_LAYOUT_FAILED;
  }
}

// Gathers events measure by measure, F being the line's first measure and W its width. Measures
// before F share record 0, and F itself is record 1. With F = 20 and a pre-scan of 16, reading
// starts at measure 4.
void CStaffLayout::PassLayout(int nTrack, int F, int W, CDC* pPrintDC, BOOL* pChanged) {
  const CStaffOptions& o = Options();
  const int P = GetPreScanMeasures();
  InitLineMeasures(nTrack, F - 1);
  int m = F > P ? F - P : 1;
  // At measure 1 the loop starts with record 1, so record 0 would otherwise never be spaced.
  if (F == 1) SpaceMeasure(0, F, W, pChanged, pPrintDC);
  // The start of the measure before the line. Held notes are shortened to begin here, and of
  // earlier texts just the latest per staff is remembered.
  const LONG tStart = MeasureTick(m_pSeq, std::max(F - 1, 1));
  CStream* pRecording = ShowNotesDuringRecording() ? GetRecordingClip() : nullptr;
  int reached = 0;
  for (; m < F || m - F + 1 < STAFF_MAX_MEASURES; m++) {
    const int r = m < F ? 0 : m - F + 1;
    const LONG lFrom = MeasureTick(m_pSeq, m), lTo = MeasureTick(m_pSeq, m + 1);
    for (int h = 0; h < m_nHeaders; h++) {
      const StaffHeader& hd = m_Headers[h];
      if (nTrack != STAFF_LAYOUT_ALL && hd.nTrack != nTrack) continue;
      const CTrack* pTrack = m_pSeq->GetTrack(hd.nTrack);
      if (!pTrack) continue;
      const int nClips = pTrack->GetClipCount();
      const BOOL bVisitRecording = pRecording && pRecording->GetTrack() == pTrack;
      for (int c = 0; c < nClips + (bVisitRecording ? 1 : 0); c++) {
        CStream* pClip = c < nClips ? pTrack->GetClip(c) : pRecording;
        // The recording clip has its own turn after the track's clips; skipping it here keeps its
        // events from being entered twice.
        if (c < nClips && pClip == pRecording) continue;
        const int nEvents = pClip->GetEventCount();
        for (int i = pClip->FindFirstAtOrAfter(lFrom); i >= 0 && i < nEvents; i++) {
          LONG lTime = 0;
          const CEvent* pe = pClip->GetEventRef(i, &lTime);
          if (!pe || lTime >= lTo) break;
          // Texts and chords become marks: their payload is not copied.
          const int nType = pe->GetType();
          CEvent e;
          // AddNoteEvent makes a mark of whatever is not a Note, so this type is enough; nType and
          // pe still give the real type and text.
          if (pe->HasPayload()) e.Init(CEvent::Hairpin, (DWORD)lTime);
          else e = *pe;
          e.SetTime((DWORD)lTime);
          int nStaff = hd.nFirstStaff;
          switch (nType) {
            case CEvent::Lyric:
            case CEvent::Exprsn: {
              if (lTime < tStart) {
                StaffRecord& s = m_Staves[nStaff];
                const char* psz = pe->GetText();
                int nLen = FirstLineLength(psz);
                BOOL bLyric = nType == CEvent::Lyric;
                LONG& lLast = bLyric ? s.lLyricTime : s.lExprTime;
                // With equal times the text visited later wins. The length test also guards the
                // look at the last character, whose hyphen tells that the text continues.
                if (nLen > 0 && lTime >= lLast) {
                  lLast = lTime;
                  if (bLyric) {
                    s.pLyricClip = pClip;
                    s.nLyricIndex = i;
                    s.bLyricHyphen = psz[nLen - 1] == '-';
                  } else {
                    s.pExprClip = pClip;
                    s.nExprIndex = i;
                    s.bExprContinues = psz[nLen - 1] == '-';
                  }
                }
                continue;
              }
              break;
            }
            case CEvent::Hairpin: {
              LONG lEnd = lTime + e.GetNoteDuration();
              if (lEnd < tStart) continue;
              if (lTime < tStart) e.SetTime((DWORD)tStart);
              break;
            }
            case CEvent::Chord:
              if (lTime < tStart) continue;
              break;
            case CEvent::Note: {
              if (pClip == pRecording && e.GetNoteDuration() == 0xFFFF) e.SetNoteDuration((WORD)o.m_nResTicks);
              LONG lEnd = lTime + e.GetNoteDuration();
              if (lEnd < tStart) continue;
              if (hd.nSplit && e.GetKey() < hd.nSplit) nStaff++;
              if (lTime < tStart) {
                // Keeps the part that sounds after tStart. With F = 20, a note held from measure
                // 17 into 20 is entered at the start of 19, and AddNoteEvent ties it into the
                // line.
                e.SetNoteDuration((WORD)std::min<LONG>(lEnd - tStart, 0xFFFF));
                e.SetTime((DWORD)tStart);
              }
              break;
            }
            case CEvent::Control:
              // Controller 64 is the MIDI sustain pedal; its marks go to the lower staff of a
              // split track.
              if (!o.m_bShowPedalEvents || e.GetCtrlNum() != 64 || lTime < tStart) continue;
              if (hd.nSplit) nStaff++;
              break;
            default: continue;
          }
          const BOOL bTimed = nType == CEvent::Note || nType == CEvent::Hairpin;
          // A held note or hairpin may have been moved to tStart, so its offset is counted from
          // there; from the start of an earlier measure it would be too large.
          AddNoteEvent(e, h, pClip, i, nStaff, r, bTimed ? std::max(lFrom, tStart) : lFrom);
        }
      }
      // Record 0 collects several measures and is complete only after F - 1. Later measures are
      // complete at once, because AddNoteEvent carries parts forward, never back.
      if (m >= F - 1) {
        for (int s = hd.nFirstStaff; s < hd.nFirstStaff + (hd.nSplit ? 2 : 1); s++) SpellMeasure(s, r);
      }
    }
    reached = r;
    if (m >= F - 1 && !SpaceMeasure(r, F, W, pChanged, pPrintDC)) break;
  }
  // The record at which the loop stopped is not counted as part of the line.
  m_nMeasuresInLine = std::clamp(reached - 1, 0, 30);
  StackStaves(pChanged);
}
