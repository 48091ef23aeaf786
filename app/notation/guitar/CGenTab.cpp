/*
 * Chooses strings for notes one at a time while remembering what occupies each string.
 * AssignString keeps a string that fits, maps the channel to one, or searches a window of frets;
 * that search looks for a free string, then tries to push sounding notes aside, and otherwise
 * marks the note unplayable. Rearrangements are worked out in a local Slot table and reach the
 * records and streams through StoreSlots. SetSong must come before the notes, since durations,
 * overlap and the test for simultaneous starts depend on it.
 */
#include "CGenTab.h"

#include <cstdlib>
#include <new>

#include "CBaseApp.h"
#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"

namespace {

// The channel method's sequences: string s of a first channel found at
// position p gets the channel at p + s - 1, so channels run up and wrap.
const int kChannels[24] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7};
// Twenty-four entries let a start as high as index 15 still run on for eight strings.
const int kChannelsSkip10[24] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7, 8};

// Two strings far apart on the neck swap their notes when that brings the
// frets closer; a fixed hand stretch, whatever the finger span.
const int kExchangeStretch = 4;

BOOL IsNoteOn(const CEvent& e) { return e.GetType() == CEvent::Note; }

}  // namespace

CGenTab::CGenTab() = default;

CGenTab::~CGenTab() { ClearAnalyzers(); }

void CGenTab::ClearAnalyzers() {
  for (Analyzer*& p : m_pAnalyzers) {
    delete p;
    p = nullptr;
  }
}

void CGenTab::SetStrings(const CWArray<DWORD>& open) {
  int n = open.GetSize();
  if (n > MaxStrings) n = MaxStrings;
  for (int i = 0; i < MaxStrings; i++) m_nOpen[i] = i < n ? (int)open.GetAt(i) : 0;
  m_nStrings = n;
}

void CGenTab::SetParams(int nMethod, int nFingerSpan, int nLowestFret, int nFirstChannel, BOOL bSkipChannel10,
                        int nFrets) {
  // Channel 9 is not in the skipping table, so without this step no channel would get a string.
  if (bSkipChannel10 && nFirstChannel == 9) nFirstChannel = 10;
  m_nMethod = nMethod;
  m_nFingerSpan = nFingerSpan;
  m_nLowestFret = nLowestFret;
  m_nFirstChannel = nFirstChannel;
  m_bSkipChannel10 = bSkipChannel10;
  m_nFrets = nFrets;
  BuildChannelTable();
}

void CGenTab::SetSong(CSeq* pSeq) {
  m_pSeq = pSeq;
  CBaseApp* app = CBaseApp::Get();
  int nPercent = app ? (int)app->GetIniInt("TabDurationOverlap", 10) : 10;
  m_nOverlap = pSeq ? pSeq->m_nTimebase * nPercent / 100 : 0;
}

int CGenTab::FretForPitch(int nPitch, int nString) const {
  if (nString < 1 || nString > m_nStrings) return -1;
  int f = nPitch - m_nOpen[nString - 1];
  return f >= 0 && f <= m_nFrets ? f : -1;
}

int CGenTab::StringForChannel(int nChannel) const {
  return nChannel >= 0 && nChannel < 16 ? m_nChannelTable[nChannel] : 0;
}

void CGenTab::BuildChannelTable() {
  for (int& s : m_nChannelTable) s = 0;
  const int* seq = m_bSkipChannel10 ? kChannelsSkip10 : kChannels;
  int p = 0;
  while (p < 16 && seq[p] != m_nFirstChannel) p++;
  if (p == 16) return;  // channel 10 while it is skipped
  // First channel 7 with channel 10 skipped gives strings 1 to 6 the zero-based channels 7, 8, 10,
  // 11, 12 and 13.
  for (int s = 1; s <= m_nStrings; s++) m_nChannelTable[seq[p + s - 1]] = s;
}

BOOL CGenTab::StartTogether(LONG a, LONG b) const {
  // At a time base of 480 the limit is 120: starts 119 ticks apart count as together, 120 do not.
  // Without a song nothing does.
  int nSixteenth = m_pSeq ? m_pSeq->m_nTimebase / 4 : 0;
  return std::labs(a - b) < nSixteenth;
}

void CGenTab::RegisterKeptNote(CEvent& note, CStream* pStream, int nIndex) {
  if (!IsNoteOn(note)) return;
  int s = note.GetTabString();
  if (s == 0 || !note.IsTabStringValid()) return;
  int f = FretForPitch(note.GetKey(), s);
  if (f < 0) note.SetTabStringValid(FALSE);
  if (s > MaxStrings) return;
  Analyzer* a = m_pAnalyzers[s];
  if (!a) {
    a = new (std::nothrow) Analyzer();
    if (!a) return;
    m_pAnalyzers[s] = a;
  }
  LONG t = (LONG)note.GetTime();
  *a = Analyzer{TRUE, TRUE, s, 0, f, t, t + note.GetDuration(m_pSeq), pStream, nIndex};
}

int CGenTab::AssignString(CEvent& note, CStream* pStream, int nIndex, BOOL bRegenerate) {
  if (!IsNoteOn(note)) return 0;
  if (!bRegenerate && note.GetTabString() != 0) {
    int s = note.GetTabString();
    if (s <= m_nStrings && FretForPitch(note.GetKey(), s) >= 0) {
      RegisterKeptNote(note, pStream, nIndex);
      return 0;
    }
    // A stored string that cannot play the pitch is dropped, and the note is placed like a new
    // one.
    note.SetTabString(0);
  }
  switch (m_nMethod) {
    case CTabLayout::Fixed:
      PlaceInWindow(note, pStream, nIndex, m_nLowestFret, m_nFingerSpan);
      break;
    case CTabLayout::Floating:
      PlaceInWindow(note, pStream, nIndex, 0, m_nFrets);
      break;
    case CTabLayout::MidiChannel:
      PlaceByChannel(note);
      break;
    default:
      break;
  }
  return 1;
}

void CGenTab::PlaceByChannel(CEvent& note) {
  int s = StringForChannel(note.GetChannel());
  note.SetTabString(s);
  note.SetTabStringValid(s >= 1 && s <= m_nStrings && FretForPitch(note.GetKey(), s) >= 0);
}

void CGenTab::PlaceInWindow(CEvent& note, CStream* pStream, int nIndex, int nStart, int nWidth) {
  const LONG t = (LONG)note.GetTime();
  const int nPitch = note.GetKey();

  // The hand is where the latest sounding note was played.
  int nRef = nStart;
  LONG lLatest = -1;
  // Among notes with equal starts the highest-numbered string wins; with none active the hand is
  // taken to be at nStart.
  for (int s = 1; s <= MaxStrings; s++)
    if (Analyzer* a = m_pAnalyzers[s])
      if (a->bActive && a->lStart >= lLatest) nRef = a->nFret, lLatest = a->lStart;

  int nFret[MaxStrings + 1];
  for (int s = 1; s <= MaxStrings; s++) nFret[s] = FretForPitch(nPitch, s);

  int nBest = 0, nBestFret = 127, nBusy = 0;
  for (;;) {
    for (int s = 1; s <= m_nStrings; s++) {
      int f = nFret[s];
      if (f < nStart || f > nStart + nWidth) continue;
      if (Analyzer* a = m_pAnalyzers[s]; a && a->bActive) {
        // A note that started together with this one always holds its
        // string; one that ends within the overlap lets it go.
        if (!StartTogether(a->lStart, t) && a->lEnd <= t + m_nOverlap) {
          // Records are retired here, when a later note wants the string, and not as time passes,
          // so an active one may already have ended.
          a->bActive = FALSE;
        } else {
          if (!nBest && !nBusy) nBusy = s;
          continue;
        }
      }
      // A later string must be both nearer the hand and lower in fret. With the hand at 8 and fret
      // 5 chosen, fret 7 is nearer but higher, so 5 stays.
      if (!nBest || (std::abs(f - nRef) < std::abs(nBestFret - nRef) && f < nBestFret)) nBest = s, nBestFret = f;
    }
    if (nBest) break;
    // Lowering the start by one and adding two to the width moves both edges: 5..9 becomes 4..10.
    // At fret 0 only the top rises, until it reaches m_nFrets and the search ends.
    if (nStart > 0) {
      nStart--;
      nWidth += 2;
    } else if (nStart + nWidth < m_nFrets) {
      nWidth++;
    } else {
      break;
    }
  }

  if (!nBest) {
    int s = 0;
    if (nBusy && Displace(note, pStream, nIndex, nBusy, nFret[nBusy], &s)) {
      note.SetTabString(s);
      note.SetTabStringValid(TRUE);
      return;
    }
    // No free string, and the sounding notes cannot make room: two notes
    // never share a string, so this one is not playable.
    note.SetTabString(0);
    note.SetTabStringValid(FALSE);
    return;
  }

  Analyzer* a = m_pAnalyzers[nBest];
  if (!a) {
    a = new (std::nothrow) Analyzer();
    if (!a) return;
    m_pAnalyzers[nBest] = a;
  }
  *a = Analyzer{TRUE, FALSE, nBest, 0, nBestFret, t, t + note.GetDuration(m_pSeq), pStream, nIndex};
  NarrowChord(a, nPitch);
  // NarrowChord may have moved the new note, so the string comes from its record and not from
  // nBest.
  note.SetTabString(a->nString);
  note.SetTabStringValid(TRUE);
}

int CGenTab::FillSlots(Slot* pSlots, LONG lStart) {
  int nActive = 0;
  for (int s = 0; s <= MaxStrings; s++) pSlots[s] = Slot{};
  for (int s = 1; s <= MaxStrings; s++) {
    Analyzer* a = m_pAnalyzers[s];
    if (!a) continue;
    if (!a->bActive) {
      delete a;
      m_pAnalyzers[s] = nullptr;
      continue;
    }
    int nPitch = 0;
    if (a->pStream) nPitch = a->pStream->GetEventAt(a->nIndex).GetKey();
    pSlots[s] = Slot{TRUE, a->nFret, nPitch, a->bKept, !a->bKept && StartTogether(a->lStart, lStart), FALSE, s, a};
    nActive++;
  }
  return nActive;
}

void CGenTab::ExchangeStrings(Slot* pSlots, BOOL bMembersOnly) {
  for (int j = 1; j <= m_nStrings; j++)
    for (int k = j + 1; k <= m_nStrings; k++) {
      Slot& sj = pSlots[j];
      Slot& sk = pSlots[k];
      if (!sj.bUsed || !sk.bUsed) continue;
      if (bMembersOnly ? !(sj.bMember && sk.bMember) : (sj.bKept || sk.bKept)) continue;
      // With open pitches 64 and 59 on strings 1 and 2, pitch 64 at fret 0 and pitch 66 at fret 7
      // lie 7 apart. Swapped, they take frets 5 and 2, only 3 apart, so they trade strings. A
      // small or negative gap is left alone.
      int d = sk.nFret - sj.nFret;
      if (d <= kExchangeStretch) continue;
      int a = FretForPitch(sj.nPitch, k), b = FretForPitch(sk.nPitch, j);
      if (a < 0 || b < 0 || std::abs(a - b) >= d) continue;
      Slot tmp = sj;
      sj = sk;
      sj.nFret = b;
      sk = tmp;
      sk.nFret = a;
    }
}

void CGenTab::StoreSlots(Slot* pSlots) {
  Analyzer* pKeep[MaxStrings + 1] = {};
  for (int s = 1; s <= MaxStrings; s++) {
    Slot& slot = pSlots[s];
    if (!slot.bUsed || !slot.pRec) continue;
    Analyzer* a = slot.pRec;
    if (slot.nFromString != s) {
      a->nString = s;
      a->nFret = slot.nFret;
      // The new note's event is not rewritten here, because the caller writes back the copy it
      // holds.
      if (!slot.bNew && a->pStream) {
        CEvent e;
        a->pStream->GetEvent(e, a->nIndex);
        e.SetTabString(s);
        a->pStream->SetEvent(a->nIndex, e);
      }
    }
    pKeep[s] = a;
  }
  // A record no slot holds any more stopped being tracked.
  for (int s = 1; s <= MaxStrings; s++) {
    Analyzer* a = m_pAnalyzers[s];
    if (!a) continue;
    // The record is compared with every kept slot, since it may now belong to another string.
    BOOL bHeld = FALSE;
    for (Analyzer* k : pKeep) bHeld = bHeld || k == a;
    if (!bHeld) delete a;
  }
  for (int s = 0; s <= MaxStrings; s++) m_pAnalyzers[s] = pKeep[s];
}

void CGenTab::NarrowChord(Analyzer* pNew, int nPitch) {
  Slot table[MaxStrings + 1];
  int nActive = FillSlots(table, pNew->lStart);
  Slot& self = table[pNew->nString];
  self.nPitch = nPitch;  // its event is written by the caller, after this
  self.bMember = TRUE;
  self.bNew = TRUE;
  if (nActive > 1) ExchangeStrings(table, TRUE);
  StoreSlots(table);
}

// Puts the new note on nString and pushes its occupant to the next higher-numbered string, and so
// on until an unused string takes the last one. With strings 2 and 3 taken and 4 free, the note on
// 3 goes to 4 and the one on 2 goes to 3.
BOOL CGenTab::Displace(CEvent& note, CStream* pStream, int nIndex, int nString, int nFret, int* pnNewString) {
  Slot table[MaxStrings + 1];
  // The table is filled from the records as they are; nothing changes
  // until the whole chain is known to fit.
  int nActive = FillSlots(table, (LONG)note.GetTime());
  if (nActive + 1 > MaxStrings) return FALSE;

  Slot cur = table[nString];
  table[nString] = Slot{TRUE, nFret, note.GetKey(), FALSE, FALSE, TRUE, 0, nullptr};
  for (int s = nString + 1;; s++) {
    // A kept note never moves, and a chain that runs off the last string
    // would leave two notes on one string: either way there is no room.
    if (cur.bKept || s > m_nStrings) return FALSE;
    int f = FretForPitch(cur.nPitch, s);
    if (f < 0) return FALSE;
    Slot next = table[s];
    cur.nFret = f;
    table[s] = cur;
    if (!next.bUsed) break;
    cur = next;
  }
  ExchangeStrings(table, FALSE);

  // The exchange may have carried the new note off nString, so it is found again by its flag.
  int s0 = 0;
  for (int s = 1; s <= MaxStrings; s++)
    if (table[s].bUsed && table[s].bNew) s0 = s;
  // Allocating before StoreSlots means a failure leaves the tracked notes on their strings.
  Analyzer* a = new (std::nothrow) Analyzer();
  if (!a) return FALSE;
  LONG t = (LONG)note.GetTime();
  *a = Analyzer{TRUE, FALSE, s0, 0, table[s0].nFret, t, t + note.GetDuration(m_pSeq), pStream, nIndex};
  // StoreSlots ignores a slot without a record, so the record must be attached first; the matching
  // nFromString marks the slot as unmoved.
  table[s0].pRec = a;
  table[s0].nFromString = s0;
  StoreSlots(table);
  *pnNewString = s0;
  return TRUE;
}
