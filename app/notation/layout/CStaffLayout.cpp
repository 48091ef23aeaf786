/*
 * Turns the shown tracks into staves and stacks them in one line, and manages the node lists that
 * hold each measure's voices and marks. AttachSong supplies the song and options, BuildStaffList
 * makes headers and staff records from the tracks, and StackStaves places those records, first
 * with base margins and then with room for what the measures contain. Nodes come from a private
 * heap, so they must be freed through this class. Automatic clefs and percussion maps go to the
 * staff state, not the song.
 */
#include "CStaffLayout.h"

#include <algorithm>
#include <cstring>

#include "CBaseApp.h"
#include "CDC.h"
#include "CEvent.h"
#include "CInstrument.h"
#include "CPercussionMap.h"
#include "CSeq.h"
#include "CStaffDoc.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "TransportRes.h"

// --- clefs ---

int NormalizeClef(int nClef) {
  switch (nClef) {
    case CLEF_TREBLE: case CLEF_TREBLE_8VB: case CLEF_ALTO: case CLEF_TENOR: case CLEF_BASS:
    case CLEF_BASS_8VB: case CLEF_PERC_ONE_LINE: case CLEF_PERC_FIVE_LINE: return nClef;
    default: return CLEF_TREBLE;
  }
}

int ClefTopStep(int nClef) {
  switch (NormalizeClef(nClef)) {
    case CLEF_PERC_ONE_LINE: return 37;
    case CLEF_PERC_FIVE_LINE: return 45;
    // Pitched clef values double as offsets: the top line's step is 35 plus the value itself, so
    // renumbering the clefs would shift the staves.
    default: return 35 + NormalizeClef(nClef);
  }
}

int ClefKeyReferenceStep(int nClef) {
  switch (NormalizeClef(nClef)) {
    case CLEF_TREBLE: return 35;
    case CLEF_TREBLE_8VB: case CLEF_ALTO: case CLEF_TENOR: return 28;
    case CLEF_BASS: return 21;
    case CLEF_BASS_8VB: return 14;
    default: return -1;
  }
}

namespace {
const CStaffOptions& DefaultOptions() {
  static const CStaffOptions s_defaults = [] {
    CStaffOptions o;
    for (int i = 0; i < CStaffOptions::FONT_DESC_COUNT; i++) o.SetFontDefaults(i);
    o.SetTimebase(480);
    return o;
  }();
  return s_defaults;
}
}  // namespace

// --- life ---

CStaffLayout::CStaffLayout() : m_pOptions(&DefaultOptions()) {
  // Only the user-interface thread lays out: the heap needs no locking.
  m_hHeap = HeapCreate(HEAP_NO_SERIALIZE, 4096, 0);
  if (!m_hHeap) ShowMessage(IDS_OUT_OF_MEMORY);
}

CStaffLayout::~CStaffLayout() {
  DeleteFonts();
  delete m_pMemDC;
  delete m_pTracks;
  // The measures' nodes are not freed one by one: destroying the heap releases them all, so no
  // node pointer may be used afterwards.
  if (m_hHeap) HeapDestroy(m_hHeap);
}


void CStaffLayout::AttachSong(CSeq* pSeq, CStaffDoc* pStaffDoc) {
  m_pSeq = pSeq;
  m_pStaffDoc = pStaffDoc;
  // Points into the staff state instead of copying it, so changed options apply at once and the
  // staff state must outlive its use here.
  m_pOptions = pStaffDoc ? &pStaffDoc->m_Options : &DefaultOptions();
}

void CStaffLayout::ShowMessage(UINT nStringId) {
  if (CBaseApp* app = CBaseApp::Get()) app->MessageBoxId(nStringId, 0);
}

CDC* CStaffLayout::GetLayoutDC() {
  if (!m_pMemDC) {
    m_pMemDC = new CDC;
    m_pMemDC->CreateCompatibleDC(nullptr);
  }
  return m_pMemDC;
}

// --- nodes ---

template <class T>
T* CStaffLayout::AllocNode() {
  // Zeroed memory stands in for construction, so node types must be plain data for which null
  // links and zero fields are a valid start. A missing heap ends in the same exception as a full
  // one.
  void* p = m_hHeap ? HeapAlloc(m_hHeap, HEAP_ZERO_MEMORY, sizeof(T)) : nullptr;
  if (!p) throw CStaffLayoutError{IDS_OUT_OF_MEMORY};
  return static_cast<T*>(p);
}

void CStaffLayout::FreeNode(void* p) {
  if (p && m_hHeap) HeapFree(m_hHeap, 0, p);
}

RhythmSlot* CStaffLayout::NewSlot(int nDuration, int nScale) {
  RhythmSlot* s = AllocNode<RhythmSlot>();
  s->nDuration = nDuration;
  s->nScale = (BYTE)nScale;
  return s;
}

NoteNode* CStaffLayout::CopyNote(const NoteNode& n) {
  NoteNode* p = AllocNode<NoteNode>();
  *p = n;
  p->pNext = nullptr;
  return p;
}

// The voice starts as one slot as long as the measure. The unit counts thirty-seconds, so 4 beats
// of 8 give 32. In tick mode a timebase of 480 makes each of them 60 ticks, and the slot 60 * 4 *
// 8 = 1920. A negative numerator counts as 0.
VoiceNode* CStaffLayout::NewVoice(int nNumerator, int nUnit, BOOL bTickMode) {
  int nPPQ = Options().m_nTimebase;
  int n = std::max(nNumerator, 0);
  VoiceNode* v = AllocNode<VoiceNode>();
  try {
    v->pSlots = NewSlot(bTickMode ? (nPPQ >> 3) * n * nUnit : n * nUnit, STAFF_SCALE_PLAIN);
  } catch (...) {
    FreeNode(v);
    throw;
  }
  v->nChannel = -1;
  return v;
}

void CStaffLayout::FreeSlot(RhythmSlot* pSlot) {
  if (!pSlot) return;
  for (NoteNode* n = pSlot->pNotes; n;) {
    NoteNode* next = n->pNext;
    FreeNode(n);
    n = next;
  }
  FreeNode(pSlot);
}

// Frees one voice with its slots and notes but does not follow pNext, so a caller with a list must
// save or unlink that first.
void CStaffLayout::FreeVoice(VoiceNode* pVoice) {
  if (!pVoice) return;
  for (RhythmSlot* s = pVoice->pSlots; s;) {
    RhythmSlot* next = s->pNext;
    FreeSlot(s);
    s = next;
  }
  FreeNode(pVoice);
}

void CStaffLayout::FreeVoiceList(VoiceNode* pVoice) {
  while (pVoice) {
    VoiceNode* next = pVoice->pNext;
    FreeVoice(pVoice);
    pVoice = next;
  }
}

void CStaffLayout::FreeMarkList(EventMark* pMark) {
  while (pMark) {
    EventMark* next = pMark->pNext;
    FreeNode(pMark);
    pMark = next;
  }
}

void CStaffLayout::ClearMeasureStaff(int r, int nStaff, BOOL bTickMode) {
  MeasureRecord& m = m_Measures[r];
  FreeVoiceList(m.pVoices[nStaff]);
  // Cleared before NewVoice, which may throw: the measure is then left empty instead of pointing
  // at freed nodes.
  m.pVoices[nStaff] = nullptr;
  FreeMarkList(m.pMarks[nStaff]);
  m.pMarks[nStaff] = nullptr;
  m.pVoices[nStaff] = NewVoice(m.nNumerator, m.nUnit, bTickMode);
}

// Indexes take -1 rather than 0, because ScanStaffContent reads an index of 0 or more as a lyric
// or expression carried into the line.
void CStaffLayout::ResetStaffCarry(int nStaff) {
  StaffRecord& s = m_Staves[nStaff];
  s.pLyricClip = nullptr;
  s.nLyricIndex = -1;
  s.bLyricHyphen = FALSE;
  s.lLyricTime = -1;
  s.pExprClip = nullptr;
  s.nExprIndex = -1;
  s.bExprContinues = FALSE;
  s.lExprTime = -1;
}

void CStaffLayout::FreeAllLayout() {
  // Every staff slot, not only those in use: the staff count may already
  // have changed when the lists of the old staves are freed.
  for (auto& m : m_Measures) {
    for (int s = 0; s < STAFF_MAX_STAVES; s++) {
      FreeVoiceList(m.pVoices[s]);
      m.pVoices[s] = nullptr;
      FreeMarkList(m.pMarks[s]);
      m.pMarks[s] = nullptr;
    }
  }
}

void CStaffLayout::AddEventMark(int nStaff, int r, int nOffset, CStream* pClip, int nEvent) {
  EventMark* p = AllocNode<EventMark>();
  p->pClip = pClip;
  p->nEvent = nEvent;
  p->nOffset = nOffset;
  // Walking the links themselves makes the head an ordinary case. Equal offsets keep their order
  // of arrival: a new 10 added to 0, 10, 20 goes between the old 10 and 20.
  EventMark** pp = &m_Measures[r].pMarks[nStaff];
  while (*pp && (*pp)->nOffset <= nOffset) pp = &(*pp)->pNext;
  p->pNext = *pp;
  *pp = p;
}

// --- staff list ---

namespace {
// A value that fits a signed 32-bit integer is a plain clef. A wider one holds the split in bits
// 32 to 39 and the clef as a signed low byte, so 0x3C00000000 gives split 60 and clef 0.
void DecodeStoredClef(LONGLONG nStored, int* pClef, int* pSplit) {
  BOOL bNoSplit = nStored >= INT32_MIN && nStored <= INT32_MAX;
  *pSplit = bNoSplit ? 0 : (int)(((ULONGLONG)nStored >> 32) & 0xFF);
  *pClef = bNoSplit ? (int)nStored : (signed char)(nStored & 0xFF);
}

struct DrumRow {
  BYTE nInput, nDisplay, nHead, nFlag;
};
const DrumRow kDrumMap[] = {
    {35, 64, 0, 0}, {36, 65, 0, 0}, {38, 72, 0, 0}, {40, 72, 0, 0}, {41, 67, 0, 0}, {42, 79, 1, 0},
    {43, 69, 0, 0}, {44, 62, 1, 0}, {45, 71, 0, 0}, {46, 79, 1, 1}, {47, 74, 0, 0}, {48, 76, 0, 0},
    {49, 81, 1, 0}, {50, 77, 0, 0}, {51, 77, 1, 0}, {52, 86, 1, 0}, {53, 74, 1, 0}, {55, 84, 1, 0},
    {56, 76, 2, 0}, {57, 83, 1, 0}, {59, 74, 1, 0},
};
}  // namespace

CPercussionMap* CreateDefaultPercussionMap(int nKind) {
  CPercussionMap* p = CPercussionMap::Create();
  if (!p) return nullptr;
  if (nKind == 1) {
    p->SetDefault(58, 64, 0, 0, 0);
    return p;
  }
  for (const DrumRow& r : kDrumMap) {
    if (!p->SetBinding(r.nInput, r.nDisplay, r.nHead, 0, r.nFlag)) {
      CPercussionMap::Destroy(p);
      return nullptr;
    }
  }
  p->SetDefault(58, 60, 2, 0, 0);
  return p;
}

CPercussionMap* CStaffLayout::GetPercMap(const CTrack* pTrack) const {
  if (!pTrack) return nullptr;
  if (pTrack->m_pPercMap) return pTrack->m_pPercMap;
  return m_pStaffDoc ? m_pStaffDoc->GetAutoPercMap(pTrack) : nullptr;
}

// Tries the stored clef, then the choice already kept for the track, then a guess from its
// instrument and notes. The guess does not split the staff, and once kept it ignores later edits
// until ForgetTrack drops it.
void CStaffLayout::ChooseClef(int nTrack, int* pClef, int* pSplit) {
  *pClef = CLEF_TREBLE;
  *pSplit = 0;
  CTrack* t = m_pSeq ? m_pSeq->GetTrack(nTrack) : nullptr;
  if (!t) return;
  int nClef, nSplit;
  DecodeStoredClef(t->m_nClef, &nClef, &nSplit);
  if (nClef != CLEF_AUTOMATIC || nSplit != 0) {
    *pClef = nClef;
    *pSplit = nSplit;
    return;
  }
  // Chosen once; kept by the staff state so that laying out leaves the song alone.
  if (m_pStaffDoc && m_pStaffDoc->LookupAutoClef(t, pClef, pSplit)) return;
  int low = 0, high = 0, sum = 0, count = 0;
  BOOL bNotes = t->GetNoteRange(&low, &high, &sum, &count) && count > 0;
  BOOL bDrums = FALSE;
  if (CInstrument* inst = SeqGetInstrument(t->m_nPort, t->m_nChannel < 0 ? 0 : t->m_nChannel))
    bDrums = inst->IsDrumPatch(t->m_nBank, t->m_nPatch);
  if (bDrums) {
    *pClef = bNotes && low == high ? CLEF_PERC_ONE_LINE : CLEF_PERC_FIVE_LINE;
  } else if (!bNotes || (low < 49 && high > 71)) {
    *pClef = CLEF_TREBLE_8VB;
  } else {
    // This is the middle of the range, not the average note: 40 to 60 gives 50 and a bass clef, 36
    // to 44 gives 40 and CLEF_BASS_8VB.
    int m = (low + high) / 2;
    *pClef = m >= 60 ? CLEF_TREBLE : m >= 43 ? CLEF_BASS : CLEF_BASS_8VB;
  }
  if (m_pStaffDoc) m_pStaffDoc->SetAutoClef(t, *pClef, 0);
}

// Returns FALSE without a list or when a track cannot be ensured. Running out of staves still
// returns TRUE, so a caller learns of it only from the shortened list.
BOOL CStaffLayout::BuildStaffList(CDict<int, CTrack*>* pTracks) {
  if (pTracks != m_pTracks) {
    FreeAllLayout();
    delete m_pTracks;
    m_pTracks = pTracks;
  }
  m_nStaves = 0;
  m_nHeaders = 0;
  if (!m_pTracks || !m_pSeq) return m_pTracks != nullptr;
  BOOL bResult = TRUE;
  int i = 0;
  for (; i < m_pTracks->GetCount(); i++) {
    int nTrack = m_pTracks->GetKeyAt(i);
    if (!EnsureTrackExists(m_pSeq, nTrack, TRUE, TRUE, nullptr)) {
      bResult = FALSE;
      break;
    }
    CTrack* t = m_pSeq->GetTrack(nTrack);
    m_pTracks->SetValueAt(i, t);
    int nClef, nSplit;
    ChooseClef(nTrack, &nClef, &nSplit);
    int nNeed = nSplit ? 2 : 1;
    // A split track gets both staves or none. If only one is left, the track is dropped together
    // with those after it, even one that would fit.
    if (m_nStaves + nNeed > STAFF_MAX_STAVES || m_nHeaders >= STAFF_MAX_HEADERS) break;
    StaffHeader& h = m_Headers[m_nHeaders++];
    h.nTrack = (WORD)nTrack;
    h.nFirstStaff = (BYTE)m_nStaves;
    h.nSplit = (BYTE)nSplit;
    StaffRecord& s = m_Staves[m_nStaves];
    s = StaffRecord{};
    s.nClef = (signed char)(nSplit ? CLEF_TREBLE : NormalizeClef(nClef));
    s.nTopStep = (BYTE)ClefTopStep(s.nClef);
    ResetStaffCarry(m_nStaves);
    if (s.nClef == CLEF_PERC_ONE_LINE && !GetPercMap(t) && m_pStaffDoc) {
      if (CPercussionMap* p = CreateDefaultPercussionMap(1)) {
        // If the track plays a single pitch that the map does not bind, that pitch replaces 58 as
        // the map's default value.
        int low = 0, high = 0, sum = 0, count = 0;
        if (t->GetNoteRange(&low, &high, &sum, &count) && count > 0 && low == high && !p->HasBinding(low))
          p->SetDefaultValue(low);
        m_pStaffDoc->SetAutoPercMap(t, p);
      }
    } else if (s.nClef == CLEF_PERC_FIVE_LINE && !GetPercMap(t) && m_pStaffDoc) {
      if (CPercussionMap* p = CreateDefaultPercussionMap(5)) m_pStaffDoc->SetAutoPercMap(t, p);
    }
    CTrackTuning* pTuning = t->m_pTuning;
    s.bHasTab = pTuning && pTuning->m_bTablature && pTuning->GetStringCount() > 0;
    s.nStrings = s.bHasTab ? pTuning->GetStringCount() : 0;
    m_nStaves++;
    if (nSplit) {
      StaffRecord& s2 = m_Staves[m_nStaves];
      s2 = StaffRecord{};
      s2.nClef = CLEF_BASS;
      s2.nTopStep = (BYTE)ClefTopStep(CLEF_BASS);
      ResetStaffCarry(m_nStaves);
      m_nStaves++;
    }
  }
  // The tracks that did not fit leave the view's list.
  while (m_pTracks->GetCount() > i) m_pTracks->RemoveAt(m_pTracks->GetCount() - 1);
  OnStaffListBuilt();
  return bResult;
}

// First staves rise with the header index, so the first match from the end is the owner. With
// headers starting at staves 0, 2 and 3, staff 1 belongs to header 0, as its lower staff.
int CStaffLayout::HeaderOfStaff(int nStaff) const {
  for (int h = m_nHeaders - 1; h >= 0; h--)
    if (m_Headers[h].nFirstStaff <= nStaff) return h;
  return -1;
}

const CTrack* CStaffLayout::TrackOfStaff(int nStaff) const {
  int h = HeaderOfStaff(nStaff);
  return h >= 0 && m_pSeq ? m_pSeq->GetTrack(m_Headers[h].nTrack) : nullptr;
}

void CStaffLayout::ScanStaffContent(int nStaff, BOOL* pChords, BOOL* pGrids, BOOL* pLyrics, BOOL* pExpr,
                                    BOOL* pPedal) const {
  *pChords = *pGrids = *pLyrics = *pExpr = *pPedal = FALSE;
  const StaffRecord& s = m_Staves[nStaff];
  if (s.nLyricIndex >= 0) *pLyrics = TRUE;
  if (s.nExprIndex >= 0 && s.bExprContinues) *pExpr = TRUE;
  for (int r = 0; r <= m_nMeasuresInLine && r < STAFF_MAX_MEASURES; r++) {
    for (const EventMark* m = m_Measures[r].pMarks[nStaff]; m; m = m->pNext) {
      const CEvent* e = m->pClip ? m->pClip->GetEventRef(m->nEvent) : nullptr;
      if (!e) continue;
      switch (e->GetType()) {
        case CEvent::Lyric: *pLyrics = TRUE; break;
        case CEvent::Exprsn: case CEvent::Hairpin: *pExpr = TRUE; break;
        case CEvent::Chord:
          *pChords = TRUE;
          if (ShowChordGrids() && e->GetChordStringCount() > 0) *pGrids = TRUE;
          break;
        case CEvent::Control: *pPedal = TRUE; break;
        default: break;
      }
    }
  }
}

// A null pChanged sets the base margins and must come first. Later passes only widen them, so
// repeating settles. *pChanged is set on growth but not cleared here, which is left to the caller.
void CStaffLayout::StackStaves(BOOL* pChanged) {
  const int S = StaffSpace();
  const CStaffOptions& o = Options();
  int y = 0, prevY = 0, prevBelow = 0, prevClef = 0;
  int nStaff = 0;
  for (int h = 0; h < m_nHeaders; h++) {
    int nCount = m_Headers[h].nSplit ? 2 : 1;
    for (int k = 0; k < nCount; k++, nStaff++) {
      StaffRecord& s = m_Staves[nStaff];
      int baseAbove = nCount == 2 && k == 1 ? MulDiv(S, 7, 2) : 4 * S;
      int baseBelow = nCount == 2 && k == 0 ? MulDiv(S, 7, 2) : 4 * S;
      // The staff's own space below, before its tablature asks for more.
      int staffBelow = baseBelow;
      if (!pChanged) {
        s.nAbove = baseAbove;
        s.nBelow = baseBelow;
      } else {
        BOOL bChords, bGrids, bLyrics, bExpr, bPedal;
        ScanStaffContent(nStaff, &bChords, &bGrids, &bLyrics, &bExpr, &bPedal);
        int above = baseAbove +
                    (bChords ? MulDiv(MulDiv(o.m_Fonts[CStaffOptions::FONT_CHORD].nHeight, 4, 3), S, 128) : 0) +
                    (bGrids ? 3 * S : 0);
        int lyric = bLyrics ? MulDiv(MulDiv(o.m_Fonts[CStaffOptions::FONT_LYRIC].nHeight, 4, 3), S, 128) : 0;
        // Lyrics and pedal marks share one strip, so the larger of the two counts, while
        // expression text adds its own height.
        int below = baseBelow + std::max(lyric, bPedal ? 2 * S : 0) +
                    (bExpr ? MulDiv(o.m_Fonts[CStaffOptions::FONT_EXPR].nHeight, S, 128) : NoteWidth());
        if (above > s.nAbove) {
          s.nAbove = above;
          *pChanged = TRUE;
        }
        if (below > s.nBelow) {
          s.nBelow = below;
          *pChanged = TRUE;
        }
        staffBelow = below;
      }
      if (nStaff == 0) {
        y = s.nAbove + 2 * S;
      } else {
        // The 4 spaces are the height of the previous staff's five lines, which a one-line staff
        // does not have.
        y = prevY + prevBelow + s.nAbove + (prevClef == CLEF_PERC_ONE_LINE ? 0 : 4 * S);
      }
      s.y = y;
      if (s.bHasTab) {
        s.nTabY = y + 6 * S + staffBelow;
        // Built on this pass's staffBelow, because s.nBelow may already include tablature room and
        // would grow again on each pass. With a space of 8, six strings and 32 below, the need is
        // 32 + 5 * 9 + 32 = 109.
        int need = staffBelow + (s.nStrings - 1) * MulDiv(S, 9, 8) + 4 * S;
        if (need > s.nBelow) {
          s.nBelow = need;
          if (pChanged) *pChanged = TRUE;
        }
      }
      prevY = y;
      prevBelow = s.nBelow;
      prevClef = s.nClef;
    }
  }
  m_nLineHeight = m_nStaves ? prevY + prevBelow + 4 * S : 0;
}

void CStaffLayout::RegenerateShownTabs() {
  if (!m_pTracks) return;
  for (int i = 0; i < m_pTracks->GetCount(); i++) RegenerateOneTab(m_pTracks->GetKeyAt(i));
}

void CStaffLayout::RegenerateOneTab(int nTrack) {
  CTrack* t = m_pSeq ? m_pSeq->GetTrack(nTrack) : nullptr;
  // The tuning's automatic switch asks for regeneration as the view updates.
  if (t && t->m_pTuning && t->m_pTuning->m_bGenerated) RegenerateTrackTabUndoable(m_pSeq, nTrack, 0);
}
