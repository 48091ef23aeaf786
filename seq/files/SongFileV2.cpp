// The version-2 writer: the song chunks both versions share, the older forms
// of the track, meter, metronome and bank chunks, and each track's clips
// flattened into one event list. What that generation could not hold (clip
// boundaries, the notation kinds, audio, effects, plug-ins, tunings, the
// per-track lists) is not written.
#include <algorithm>
#include <string>

#include "CFile.h"
#include "CMeterKeyMap.h"
#include "CPercussionMap.h"
#include "CSeq.h"
#include "CStream.h"
#include "CSysxBank.h"
#include "CTrack.h"
#include "SongChunkIO.h"

namespace {

// These are the sizes and limits of the older chunks. A track name goes out in two parts of at
// most 15 bytes. A bank numbered 64 or above, or holding more than 0xF000 bytes, goes to chunk 20
// instead of chunk 6.
enum { NamePartSize = 15, OldBankLimit = 64, OldBankDataLimit = 0xF000, OldMeterZeros = 4 };

// The holder of one save: a song of its own with track 1 and a clip, into
// which each track's clips are merged before its event list is written.
class CFlatteningHolder {
 public:
  // Each step runs only if the one before it made its object, so a failure at any point leaves
  // m_pClip null, which is what IsMade tests.
  CFlatteningHolder() {
    m_pSeq = CSeq::Create();
    if (m_pSeq) m_pTrack = CTrack::Create(m_pSeq, 1);
    if (m_pTrack) m_pClip = CStream::Create(m_pTrack, 1, TRUE);
  }
  ~CFlatteningHolder() {
    if (m_pSeq) CSeq::Destroy(m_pSeq);
  }
  // The destructor destroys the song, so a copied holder would destroy the same song twice.
  CFlatteningHolder(const CFlatteningHolder&) = delete;
  CFlatteningHolder& operator=(const CFlatteningHolder&) = delete;
  BOOL IsMade() const { return m_pClip != nullptr; }

  // The events of every clip of the track at their absolute times, sorted,
  // with the old-list records a load kept. FALSE for want of memory.
  BOOL Flatten(CTrack* pTrack) {
    m_pTrack->SetNumber(pTrack->m_nNumber);
    // A fresh store for each track: nothing of the last one stays.
    CStream* pFlat = CStream::Create(m_pTrack, 1, TRUE);
    // The new clip is made before the old one is destroyed, so a failure here leaves m_pClip
    // pointing at a live clip.
    if (!pFlat) return FALSE;
    CStream::Destroy(m_pClip);
    m_pClip = pFlat;
    pFlat->HoldCapacity(TRUE);
    BOOL ok = TRUE;
    // A failed insert ends both loops through ok rather than by returning, so HoldCapacity(FALSE)
    // below still pairs with the TRUE above.
    for (int c = 0; c < pTrack->GetClipCount() && ok; c++) {
      const CStream* pClip = pTrack->GetClip(c);
      for (int i = 0; i < pClip->GetEventCount() && ok; i++) {
        CEvent e;
        pClip->GetEvent(e, i);
        // Events are appended clip by clip and put in order only by SortEvents. Clips with events
        // at 0 and 960 and at 480 go in as 0, 960, 480 and come out as 0, 480, 960.
        ok = pFlat->InsertEvent(pFlat->GetEventCount(), e);
      }
      if (ok && pClip->GetKeptRecordForm() == CStream::KeptOldListRecords && pClip->GetKeptRecordCount() > 0)
        ok = pFlat->AddKeptRecords(pClip->GetKeptRecords().data(), pClip->GetKeptRecords().size(),
                                   pClip->GetKeptRecordCount(), CStream::KeptOldListRecords);
    }
    pFlat->HoldCapacity(FALSE);
    pFlat->SortEvents();
    return ok;
  }
  const CStream* Clip() const { return m_pClip; }

 private:
  CSeq* m_pSeq = nullptr;
  CTrack* m_pTrack = nullptr;
  CStream* m_pClip = nullptr;
};

// Only the low 16 bits count, and all ones means no value: -1 and 65535 are both unset, while 0 is
// a real setting.
BOOL IsSet16(int v) { return (v & 0xFFFF) != 0xFFFF; }

// A port as the old byte-wide fields store it.
int OldPort(int nPort) {
  if (nPort < 0) return -1;
  // Higher ports fold onto 0 to 15, so port 20 is stored as 4 and can't be told from port 4
  // afterwards.
  return nPort > 15 ? nPort % 16 : nPort;
}

void WriteOldMeterKeyChunk(CFile& f, CSeq* pSeq, int& r) {
  const CMeterKeyMap* pMap = pSeq->m_pMeterKeyMap;
  if (!pMap) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  // The count field has 16 bits. The same capped n drives the loop, so the count always agrees
  // with the entries that follow.
  int n = std::min(pMap->GetCount(), 0xFFFF);
  CChunkOut o;
  o.U16(n);
  for (int i = 0; i < n; i++) {
    const CMeterEntry* e = pMap->GetEntry(i);
    // An entry takes 12 bytes: four zeros, the measure in two, one each for beats and beat
    // exponent, and four more zeros. Only the meter is taken from it; WriteMeterKeyChunk runs
    // separately in the song's order.
    o.Zeros(OldMeterZeros);
    o.U16(e->nMeasure);
    o.U8(e->nBeats);
    o.U8(e->nBeatExp);
    o.Zeros(OldMeterZeros);
  }
  WriteSongChunk(f, 5, o, r);
}

// Five 16-bit fields and a 32-bit zero make 14 bytes, the least that kFixedBodies accepts for
// chunk 17. A negative port goes out as 0xFFFF.
void WriteOldMetronomeNoteChunk(CFile& f, CSeq* pSeq, int& r) {
  const CMetronome& m = pSeq->m_Metronome;
  CChunkOut o;
  o.U16(OldPort(m.nPort));
  o.U16(m.nChannel);
  o.U16(m.nOtherKey);
  o.U16(m.nOtherVelocity);
  o.U16(m.nNoteLength);
  o.U32(0);
  WriteSongChunk(f, 17, o, r);
}

void WriteOldTrackChunks(CFile& f, CTrack* t, int& r) {
  const std::string& name = t->m_strName;
  CChunkOut o1;
  o1.U16(t->m_nNumber);
  o1.Text8(name.substr(0, std::min<size_t>(name.size(), NamePartSize)));
  // The size test is needed because substr throws when its start lies past the end. A 40-byte name
  // gives two parts of 15 here, and its last 10 bytes go only into chunk 24, which takes the name
  // whole.
  o1.Text8(name.size() > NamePartSize ? name.substr(NamePartSize, NamePartSize) : std::string());
  o1.U8(t->m_nChannel);
  o1.U8(t->m_nKeyPlus);
  o1.U8(t->m_nVelPlus);
  o1.U8(OldPort(t->m_nPort));
  // Mute is bit 0x02 and archive bit 0x10, so a track with both stores 0x12.
  o1.U8((t->m_bMute ? 0x02 : 0) | (t->m_bArchive ? 0x10 : 0));
  WriteSongChunk(f, 1, o1, r);
  if (r != SEQFILE_SUCCESS) return;
  CChunkOut o24;
  o24.U16(t->m_nNumber);
  o24.Text8(name);
  WriteSongChunk(f, 24, o24, r);
}

void WriteOldTrackFieldChunks(CFile& f, CTrack* t, int& r) {
  // Writes a body of track number and value, 4 bytes in all, as kFixedBodies expects for chunks 9,
  // 14 and 30.
  auto field16 = [&](int nId, int v) {
    CChunkOut o;
    o.U16(t->m_nNumber);
    o.U16(v);
    WriteSongChunk(f, nId, o, r);
  };
  if (IsSet16(t->m_nBank)) field16(30, t->m_nBank);
  if (IsSet16(t->m_nPatch)) field16(14, t->m_nPatch);
  if (t->m_nTimePlus != 0) {
    // The offset is written twice, clamped to 16 bits in chunk 9 and then in full in chunk 27. An
    // offset of 40000 is stored as 32767 and then as 40000, so a reader taking chunks in file
    // order meets the exact value last.
    field16(9, std::clamp(t->m_nTimePlus, -32768, 32767));
    CChunkOut o;
    o.U16(t->m_nNumber);
    o.U32((DWORD)t->m_nTimePlus);
    WriteSongChunk(f, 27, o, r);
  }
  // One chunk carries both values, so it is written when either is set, and the other goes along
  // with its unset value.
  if (IsSet16(t->m_nVolume) || IsSet16(t->m_nPan)) {
    CChunkOut o;
    o.U16(t->m_nNumber);
    o.U16(t->m_nVolume);
    o.U16(t->m_nPan);
    WriteSongChunk(f, 19, o, r);
  }
  BYTE split;
  signed char clef;
  SongClefToFile(t->m_nClef, &split, &clef);
  CChunkOut o29;
  o29.U16(t->m_nNumber);
  o29.U8(split);
  o29.U8(clef);
  o29.U16(0);
  WriteSongChunk(f, 29, o29, r);
  WritePercMapChunk(f, t, r);
}

void WriteOldSysxBankChunks(CFile& f, CSeq* pSeq, int& r) {
  for (int i = 0; i < pSeq->m_SysxBanks.GetCount() && r == SEQFILE_SUCCESS; i++) {
    int number = pSeq->m_SysxBanks.GetKeyAt(i);
    const CSysxBank* b = pSeq->m_SysxBanks.GetValueAt(i);
    if (number < 0 || number > 255) continue;
    CChunkOut o;
    // Chunk 6 has one byte for the number, two for the length and no field for a port, so a bank
    // on any port but 0 takes the longer form below, however small it is.
    if (number < OldBankLimit && b->GetLength() <= OldBankDataLimit && b->GetPort() == 0) {
      o.U8(number);
      o.U16((int)b->GetLength());
      o.U8(b->GetSendWithSong() ? 1 : 0);
      o.Text8(b->GetName());
      if (b->GetLength()) o.Bytes(b->GetData(), b->GetLength());
      WriteSongChunk(f, 6, o, r);
      continue;
    }
    // A negative port becomes 0 and others keep their low four bits, which go into the upper half
    // of the flag byte. Port 18 with send-with-song set gives port 2 and the byte 0x21.
    int port = b->GetPort() < 0 ? 0 : b->GetPort() & 0x0F;
    o.U16(number);
    o.U32(b->GetLength());
    o.U8((b->GetSendWithSong() ? 1 : 0) | (port << 4));
    o.Text8(b->GetName());
    if (b->GetLength()) o.Bytes(b->GetData(), b->GetLength());
    WriteSongChunk(f, 20, o, r);
  }
}

}  // namespace

void WriteSongFileV2(CFile& file, CSeq* pSeq, int& nResult) {
  CFlatteningHolder holder;
  // The holder is tested before the header is written, so this failure puts nothing in the file.
  if (!holder.IsMade()) {
    SongFileFail(nResult, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  typedef void (*SongWriter)(CFile&, CSeq*, int&);
  static const SongWriter kHead[] = {
      WriteTimebaseChunk,       WriteSongVarsChunk, WriteInfoAndBagChunks,       WriteCommentChunk,
      WriteEventKindTableChunk, WriteMidiFileOptionChunk, WriteTempoChunk,     WriteOldMeterKeyChunk,
      WriteMeterKeyChunk,       WriteSmpteChunk,    WriteOldMetronomeNoteChunk, WriteMidiEchoChunk,
      WriteMarkersChunk,        WriteMmcChunk,
  };
  WriteSongFileHeader(file, nResult, SONG_FILE_V2);
  for (SongWriter w : kHead) {
    if (nResult != SEQFILE_SUCCESS) return;
    w(file, pSeq, nResult);
  }
  for (int i = 0; i < pSeq->m_Tracks.GetCount() && nResult == SEQFILE_SUCCESS; i++) {
    CTrack* t = pSeq->m_Tracks.GetValueAt(i);
    WriteOldTrackChunks(file, t, nResult);
    if (nResult != SEQFILE_SUCCESS) return;
    if (!holder.Flatten(t)) {
      SongFileFail(nResult, SEQFILE_OUT_OF_MEMORY);
      return;
    }
    // The choice is made for each track from its flattened clip, so one file can hold event lists
    // of both forms.
    if (CanWriteOldEventChunk(t, holder.Clip()))
      WriteOldEventListChunk(file, t, holder.Clip(), nResult);
    else
      WriteEventListChunk(file, t, holder.Clip(), nResult);
    if (nResult != SEQFILE_SUCCESS) return;
    WriteOldTrackFieldChunks(file, t, nResult);
  }
  if (nResult != SEQFILE_SUCCESS) return;
  WriteOldSysxBankChunks(file, pSeq, nResult);
  if (nResult != SEQFILE_SUCCESS) return;
  // ReadSongChunks ends its loop at this byte and reports a read error if the file stops without
  // it. It is written only after every chunk has succeeded.
  BYTE end = SONG_END_BYTE;
  file.Write(&end, 1);
}
