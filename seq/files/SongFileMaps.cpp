// Time-map chunks: tempo map, SMPTE format and offset, meter/key map and
// markers.
#include <string>

#include "CFile.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CSongLoadContext.h"
#include "CTempoMap.h"
#include "SongChunkIO.h"

namespace {

// Byte strides of the stored records. A tempo entry is 4 bytes of tick, 4 unused, 2 of tempo and 8
// unused; a meter entry is 2 of measure, then one each for beats, beat exponent and key.
enum { TempoEntrySize = 18, MeterEntrySize = 5, OldMeterEntrySize = 12 };

// nScale brings the stored tempo to hundredths of a BPM. With a scale of 100, a stored 120 becomes
// 12000; with a scale of 1, the file must already hold 12000.
void ReadTempoEntries(CChunkIn& in, CSeq* pSeq, int& r, int nScale) {
  CTempoMap* pMap = pSeq->m_pTempoMap;
  if (!pMap) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  // The song's tempo map is replaced, not merged: it restarts from a default tempo at tick 0,
  // which stands even if the chunk lists no entries.
  CTempoEntry first = {0, CTempoMap::DefaultTempo, 0};
  if (!pMap->Reset(first)) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  WORD n = in.U16(r);
  for (WORD i = 0; i < n && r == SEQFILE_SUCCESS; i++) {
    BYTE e[TempoEntrySize];
    if (!in.Bytes(e, sizeof e, r)) return;
    CTempoEntry entry = {};
    // The bytes are widened to DWORD before shifting, since a top byte of 0x80 or more would
    // overflow a signed int. FF FF FF FF thus becomes tick -1 and is refused below.
    entry.nTick = (LONG)((DWORD)e[0] | ((DWORD)e[1] << 8) | ((DWORD)e[2] << 16) | ((DWORD)e[3] << 24));
    entry.nTempo = (DWORD)(e[8] | (e[9] << 8)) * (DWORD)nScale;
    // A tempo the time conversions would divide by, or a time before the
    // song's start, is damage.
    if (entry.nTempo < CTempoMap::MinTempo || entry.nTick < 0) {
      SongFileFail(r, SEQFILE_READ_ERROR);
      return;
    }
    if (!pMap->Insert(entry)) {
      SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
      return;
    }
  }
  if (r != SEQFILE_SUCCESS) return;
  // Elapsed times are recalculated once, after the last insert. The loop is set again only then,
  // from a local copy, so that SetLoop works with the new tempo map.
  pMap->RecalcElapsed(0);
  SeqAutoShuttle loop = pSeq->m_Shuttle;
  pSeq->SetLoop(loop);
}

// Unlike the tempo reader, this clears nothing first: entries go into the map as it stands. A
// failure part way leaves the earlier ones inserted, without the final Recompute.
void ReadMeterEntries(CChunkIn& in, CSeq* pSeq, int& r, BOOL bOld) {
  CMeterKeyMap* pMap = pSeq->m_pMeterKeyMap;
  if (!pMap) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  CSongLoadContext* pCtx = CSongLoadContext::Current();
  WORD n = in.U16(r);
  for (WORD i = 0; i < n && r == SEQFILE_SUCCESS; i++) {
    CMeterEntry e = {};
    if (bOld) {
      BYTE b[OldMeterEntrySize];
      if (!in.Bytes(b, sizeof b, r)) return;
      e.nMeasure = (WORD)(b[4] | (b[5] << 8));
      e.nBeats = b[6];
      e.nBeatExp = b[7];
      // No key is taken from the old record, so each entry gets the one in the load context.
      // Whatever sets legacyKey must therefore run before this chunk is read.
      e.nKey = pCtx ? pCtx->legacyKey : 0;
    } else {
      BYTE b[MeterEntrySize];
      if (!in.Bytes(b, sizeof b, r)) return;
      e.nMeasure = (WORD)(b[0] | (b[1] << 8));
      e.nBeats = b[2];
      e.nBeatExp = b[3];
      // The sign matters: a stored 0xFD is key -3, not 253.
      e.nKey = (signed char)b[4];
    }
    // A meter the song cannot measure (no beats, a beat of no whole tick)
    // is damage, not a setting.
    if (!pMap->IsValidEntry(e)) {
      SongFileFail(r, SEQFILE_READ_ERROR);
      return;
    }
    if (!pMap->Insert(e)) {
      SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
      return;
    }
  }
  if (r == SEQFILE_SUCCESS) pMap->Recompute(0);
}

}  // namespace

void ReadTempoChunk(CChunkIn& in, CSeq* pSeq, int& r) { ReadTempoEntries(in, pSeq, r, 1); }
void ReadOldTempoChunk(CChunkIn& in, CSeq* pSeq, int& r) { ReadTempoEntries(in, pSeq, r, 100); }

void WriteTempoChunk(CFile& f, CSeq* pSeq, int& r) {
  const CTempoMap* pMap = pSeq->m_pTempoMap;
  if (!pMap) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  // The count field has 16 bits. The same limit bounds the loop, so count and entries agree and
  // anything past 65535 entries is left out.
  int n = pMap->GetCount() > 0xFFFF ? 0xFFFF : pMap->GetCount();
  CChunkOut o;
  o.U16(n);
  for (int i = 0; i < n; i++) {
    const CTempoEntry* e = pMap->GetEntry(i);
    o.U32((DWORD)e->nTick);
    o.U32(0);
    // The field holds 655.35 BPM at most; a faster tempo is kept as fast
    // as the file can say.
    o.U16(e->nTempo > 0xFFFF ? 0xFFFF : (int)e->nTempo);
    o.Zeros(8);
  }
  WriteSongChunk(f, 15, o, r);
}

// Both fields are read before the map is touched, so a short chunk changes neither format nor
// offset.
void ReadSmpteChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  WORD fps = in.U16(r);
  DWORD offset = in.U32(r);
  if (r != SEQFILE_SUCCESS) return;
  CTempoMap* pMap = pSeq->m_pTempoMap;
  if (!pMap) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  // An unknown rate does not fail the load; it falls back to Smpte30, as does 30 itself.
  int nFormat = fps == 24 ? CTempoMap::Smpte24 : fps == 25 ? CTempoMap::Smpte25 : fps == 29 ? CTempoMap::Smpte30Drop
                                                                                             : CTempoMap::Smpte30;
  pMap->SetSmpteFormat(nFormat);
  pMap->SetSmpteOffset((LONG)offset);
}

void WriteSmpteChunk(CFile& f, CSeq* pSeq, int& r) {
  const CTempoMap* pMap = pSeq->m_pTempoMap;
  if (!pMap) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  // Indexed by the CTempoMap format constants, so the order here must follow theirs. Drop-frame is
  // stored as 29, the value the reader looks for.
  static const int kFps[4] = {24, 25, 29, 30};
  int nFormat = pMap->GetSmpteFormat();
  CChunkOut o;
  o.U16(nFormat >= 0 && nFormat < 3 ? kFps[nFormat] : 30);
  o.U32((DWORD)pMap->GetSmpteOffset());
  WriteSongChunk(f, 11, o, r);
}

void ReadMeterKeyChunk(CChunkIn& in, CSeq* pSeq, int& r) { ReadMeterEntries(in, pSeq, r, FALSE); }
void ReadOldMeterKeyChunk(CChunkIn& in, CSeq* pSeq, int& r) { ReadMeterEntries(in, pSeq, r, TRUE); }

void WriteMeterKeyChunk(CFile& f, CSeq* pSeq, int& r) {
  const CMeterKeyMap* pMap = pSeq->m_pMeterKeyMap;
  if (!pMap) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  int n = pMap->GetCount() > 0xFFFF ? 0xFFFF : pMap->GetCount();
  CChunkOut o;
  o.U16(n);
  for (int i = 0; i < n; i++) {
    const CMeterEntry* e = pMap->GetEntry(i);
    o.U16(e->nMeasure);
    o.U8(e->nBeats);
    o.U8(e->nBeatExp);
    o.U8(e->nKey);
  }
  WriteSongChunk(f, 23, o, r);
}

// The count is not checked against the body size. A count that is too large ends the loop at the
// first failed read, and the markers added before it stay in the list.
void ReadMarkersChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  CMarkerList* pList = pSeq->m_pMarkers;
  if (!pList) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  DWORD n = in.U32(r);
  for (DWORD i = 0; i < n && r == SEQFILE_SUCCESS; i++) {
    WORD locked = in.U16(r);
    LONG ticks = in.I32(r);
    in.U32(r);
    std::string name;
    if (!in.Text8(name, r) || r != SEQFILE_SUCCESS) return;
    CMarkerEntry e;
    e.nTimeBase = locked ? CMarkerEntry::Frames : CMarkerEntry::Ticks;
    // Times are stored in ticks even for frame-locked markers, so the time base is set before
    // SetTime converts. A negative time is moved to 0 here, whereas in the tempo map it fails the
    // load.
    pList->SetTime(e, ticks < 0 ? 0 : ticks);
    e.strName = name;
    if (!pList->Add(e)) SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
  }
}

void WriteMarkersChunk(CFile& f, CSeq* pSeq, int& r) {
  const CMarkerList* pList = pSeq->m_pMarkers;
  // Having no markers is not an error: no chunk is written and r stays as it was.
  if (!pList || pList->GetCount() == 0) return;
  CChunkOut o;
  o.U32((DWORD)pList->GetCount());
  for (int i = 0; i < pList->GetCount(); i++) {
    const CMarkerEntry* e = pList->GetAt(i);
    o.U16(e->nTimeBase != CMarkerEntry::Ticks ? 1 : 0);
    // GetTicks undoes the conversion made by SetTime, so locked and unlocked markers share one
    // unit in the file.
    o.U32((DWORD)pList->GetTicks(*e));
    o.U32(0);
    o.Text8(e->strName);
  }
  WriteSongChunk(f, 21, o, r);
}
