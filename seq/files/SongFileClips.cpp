// Clip and event chunks: the clip with its store (49, which also links
// clips that share a store), the compact clip (45, and the older ids 35 and
// 48), the tablature words of a store's notes (71), and the per-audio-event
// chunks (65 envelopes, 67 anchors); with the event record they share.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CFile.h"
#include "CMemFile.h"
#include "CRpnTranslator.h"
#include "CSeq.h"
#include "CSongLoadContext.h"
#include "CStoredRuns.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "SeqPatchEvents.h"
#include "SeqPlainRecord.h"
#include "SongChunkIO.h"
#include "SongFileHooks.h"

namespace {

enum { DefaultColor = 0xFFFFFFFFu, ExpressionReserved = 0x8001, HairpinReserved = 0x8001 };
// The smallest record: a head and one data byte.
enum { MinRecordSize = 5 };

void PutHead(CChunkOut& o, int nKind, LONG lTime) { o.U32(((DWORD)lTime & 0xFFFFFF) | ((DWORD)(nKind & 0xFF) << 24)); }

void PutControl(CChunkOut& o, int nChannel, LONG lTime, int nNumber, int nValue) {
  PutHead(o, CEvent::Control | nChannel, lTime);
  o.U8(nNumber & 127);
  o.U8(nValue & 127);
}

// A file that holds the rest of a chunk body, for the audio engine's own
// records inside a clip chunk.
class CRestFile : public CMemFile {
 public:
  explicit CRestFile(CChunkIn& in) : CMemFile(const_cast<BYTE*>(in.Ptr()), (UINT)in.Left()) {}
  ~CRestFile() override { Detach(); }
};

BOOL Insert(CStream* pClip, const CEvent& e, int& r) {
  if (!pClip->InsertEvent(pClip->GetEventCount(), e)) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return FALSE;
  }
  return TRUE;
}

// The event of a channel-kind or 0xF0 record (a controller as it stands,
// unfolded) into e, which holds no payload.
void ChannelEventOf(DWORD h, const BYTE* d, CEvent& e) {
  const int kind = (int)(h >> 24);
  const int type = kind & 0xF0;
  const DWORD t = h & 0xFFFFFF;
  // The data bytes are the event's bytes 4 and on as they stand (the
  // spelling bits of notes and key aftertouch included); a controller's are
  // 7-bit, a program change has no bank, a bank record no channel.
  DWORD data = d[0];
  switch (type) {
    case CEvent::Note:
      data |= (DWORD)d[1] << 8 | (DWORD)d[2] << 16 | (DWORD)d[3] << 24;
      break;
    case CEvent::KeyAft:
    case CEvent::Wheel:
      data |= (DWORD)d[1] << 8;
      break;
    case CEvent::Control:
      data = (DWORD)(d[0] & 0x7F) | (DWORD)(d[1] & 0x7F) << 8;
      break;
    case CEvent::Patch:
      data |= 0xFFFFu << 16;
      break;
    default:  // channel aftertouch, bank record
      break;
  }
  SeqSetPlainRecord(e, SeqKindTime(type == CEvent::SysxBank ? CEvent::SysxBank : kind, t), data);
}

// How the loader's tight loop takes a record of each kind: whether it stops
// there, takes the record as it is, or looks at a controller's number first;
// the record's length with the head, the kind of its event (every 0xF kind
// is the bank record), and the data bytes the event keeps.
// As ChannelEventOf decodes them; program changes (which may fold a bank
// select in) and the kinds below the channel kinds go the long way.
struct PlainKind {
  enum { Stop = 0, Plain = 1, Controller = 2 };
  BYTE nClass = Stop;
  BYTE nLength = 0;
  BYTE nKind = 0;
  DWORD dwData = 0;
};
struct PlainKinds {
  PlainKind k[256];
  constexpr PlainKinds() {
    for (int kind = CEvent::Note; kind < 256; kind++) {
      PlainKind& e = k[kind];
      e.nKind = (BYTE)(kind >= CEvent::SysxBank ? CEvent::SysxBank : kind);
      e.nClass = PlainKind::Plain;
      switch (kind & 0xF0) {
        case CEvent::Note: e.nLength = 8, e.dwData = 0xFFFFFFFFu; break;  // key, velocity (spelling bits and all), duration
        case CEvent::KeyAft:
        case CEvent::Wheel: e.nLength = 6, e.dwData = 0xFFFFu; break;
        case CEvent::Control: e.nLength = 6, e.dwData = 0x7F7Fu, e.nClass = PlainKind::Controller; break;  // 7-bit number and value
        case CEvent::Patch: e.nClass = PlainKind::Stop; break;
        default: e.nLength = 5, e.dwData = 0xFFu; break;  // channel aftertouch, bank record
      }
    }
  }
};
constexpr PlainKinds kPlainKinds;

DWORD LoadU32(const BYTE* p) {
  return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
}

// What the reader of one clip's records tracks across them.
struct RecordsState {
  // Channels with a bank select in the clip: only their program changes
  // search back for one.
  bool bBank[16];
  // Controllers 101 and 99 may begin a group that folds into one event
  // (CStoredRuns::Add holds them back); every other one, and every one
  // while folding is off, goes in as it stands when nothing is held.
  bool bFold;
  // The times read so far never went down, and the last of them: records
  // go in at the end in the order read (a held controller group before
  // anything read after it), so a clip read into empty is then in order.
  bool bInOrder = true;
  DWORD tLast = 0;
};

// The plain channel records from the chunk's place on, decoded straight
// into the clip's room (at most nMax of them): notes, aftertouch, wheels,
// bank records, and controllers that no group holds back. Stops before any
// other record, one before the clip's start (it moves the start), one that
// may reach the body's end, or when the room is full; the records are the
// clip's as when each went in alone. Only while no controller is held back.
DWORD ReadPlainRecords(CChunkIn& in, CStream* pClip, DWORD nMax, RecordsState& st, int& r) {
  // Each record is read as eight bytes, its longest form.
  if (in.Left() < 8) return 0;
  int nRoom = 0;
  CEvent* pOut = pClip->GetAppendRoom(&nRoom);
  if (!pOut) return 0;
  const DWORD nLimit = std::min<DWORD>(nMax, (DWORD)nRoom);
  const DWORD nStart = (DWORD)pClip->GetStart();
  const BYTE* const pFrom = in.Ptr();
  const BYTE* const pLast = pFrom + in.Left() - 8;
  const BYTE* p = pFrom;
  bool bInOrder = st.bInOrder;
  // Times before the start stop the loop; at or after it, one below the
  // time before it is out of order.
  DWORD tPrev = std::max(st.tLast, nStart);
  CEvent* const pOutFrom = pOut;
  CEvent* const pOutEnd = pOut + nLimit;
  bool bStopped = false;
  while (!bStopped && pOut < pOutEnd && p <= pLast) {
    // Records of eight bytes at most: this many stay inside the body.
    const size_t nBlock = std::min<size_t>((size_t)(pOutEnd - pOut), (size_t)(pLast - p) / 8 + 1);
    CEvent* const pBlockEnd = pOut + nBlock;
    for (; pOut < pBlockEnd; pOut++) {
      const DWORD h = LoadU32(p);
      const PlainKind& e = kPlainKinds.k[h >> 24];
      const DWORD d = LoadU32(p + 4);
      if (e.nClass != PlainKind::Plain) {
        if (e.nClass == PlainKind::Stop) {
          bStopped = true;
          break;
        }
        const unsigned num = d & 0x7F;  // a controller's number, as the clip keeps it
        if (num == 0 || num == 32) st.bBank[(h >> 24) & 0x0F] = true;
        if (st.bFold && (num == 101 || num == 99)) {
          bStopped = true;
          break;
        }
      }
      const DWORD t = h & 0xFFFFFF;
      if (t < tPrev) {
        if (t < nStart) {
          bStopped = true;
          break;
        }
        bInOrder = false;
      }
      tPrev = t;
      SeqSetPlainRecord(*pOut, e.nKind | (t - nStart) << 8, d & e.dwData);
      p += e.nLength;
    }
  }
  const DWORD k = (DWORD)(pOut - pOutFrom);
  st.bInOrder = bInOrder;
  st.tLast = tPrev;
  pClip->CommitAppendRoom((int)k);
  in.Skip((size_t)(p - pFrom), r);
  return k;
}

// R event records into the clip, its capacity held, then sorted once
// (unless they were read in order into an empty clip). The clip chunk's id
// names the chunk in the load's report of kept records.
void ReadRecords(CChunkIn& in, CStream* pClip, DWORD nRecords, int nChunkId, int& r) {
  CStoredRuns runs;
  RecordsState st;
  // Every channel counts as having bank selects in a clip that was not empty.
  const bool bWasEmpty = pClip->GetEventCount() == 0;
  std::fill(std::begin(st.bBank), std::end(st.bBank), !bWasEmpty);
  st.bFold = CRpnTranslator::IsFoldingOn() != FALSE;
  pClip->HoldCapacity(TRUE);
  // Room for the records the chunk says it holds, as far as what is left of
  // it can (a record takes five bytes at least): a damaged count reserves
  // no more than the bytes could give.
  pClip->ReserveWhileHeld((int)std::min<size_t>(nRecords, std::min<size_t>(in.Left() / 5, 0x7FFFFF00)));
  for (DWORD i = 0; i < nRecords && r == SEQFILE_SUCCESS; i++) {
    if (runs.IsEmpty()) {
      i += ReadPlainRecords(in, pClip, nRecords - i, st, r);
      if (i >= nRecords || r != SEQFILE_SUCCESS) break;
    }
    DWORD h = in.U32(r);
    if (r != SEQFILE_SUCCESS) break;
    int kind = (int)(h >> 24);
    DWORD t = h & 0xFFFFFF;
    st.bInOrder &= t >= st.tLast;
    st.tLast = t;
    if (kind >= 0x90) {
      int type = kind & 0xF0;
      size_t n = type == CEvent::Note ? 4 : (type == CEvent::KeyAft || type == CEvent::Control || type == CEvent::Wheel) ? 2 : 1;
      BYTE d[4] = {0, 0, 0, 0};
      if (!in.Bytes(d, n, r)) break;
      if (type == CEvent::Control && ((d[0] & 0x7F) == 0 || (d[0] & 0x7F) == 32)) st.bBank[kind & 0x0F] = true;
      AddChannelEventRecord(h, d, pClip, runs, r, st.bBank[kind & 0x0F]);
      continue;
    }
    if (!runs.Flush(pClip)) {
      SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
      break;
    }
    CEvent e;
    switch (kind) {
      case CEvent::Text:
      case CEvent::Lyric:
      case CEvent::MCIcmd:
      case CEvent::Exprsn: {
        if (kind == CEvent::Exprsn) in.U16(r);
        DWORD n = in.U32(r);
        std::string text;
        if (r != SEQFILE_SUCCESS || !in.Text(n, text, r)) break;
        e.InitText(kind, text.c_str());
        e.SetTime(t);
        Insert(pClip, e, r);
        break;
      }
      case CEvent::Audio: {
        ISongAudioIO* pAudio = SeqGetSongAudioIO();
        if (!pAudio) {
          // The audio engine's record has no length of its own: without the
          // engine the rest of this clip cannot be found. Its audio counts
          // as missing; what was read stays, and the records from this one
          // on are kept as they stand, for the writer to put back.
          CSongLoadContext* pCtx = CSongLoadContext::Current();
          if (pCtx) pCtx->missingAudio = 1;
          const BYTE* pFrom = in.Ptr() - 4;
          if (!pClip->AddKeptRecords(pFrom, in.Left() + 4, nRecords - i, CStream::KeptClipRecords)) {
            SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
            break;
          }
          if (pCtx) pCtx->NoteKeptChunk(nChunkId);
          in.Skip(in.Left(), r);
          i = nRecords;
          break;
        }
        CRestFile rest(in);
        CAudEvent* pAud = nullptr;
        BOOL ok = pAudio->ReadAudioRecord(rest, &pAud);
        in.Skip((size_t)rest.GetPosition(), r);
        if (ok && pAud) {
          e.InitWave(pAud);
          e.SetTime(t);
          Insert(pClip, e, r);
        }
        CheckAudioArchiveError(r);
        break;
      }
      case CEvent::Hairpin: {
        WORD dir = in.U16(r), dur = in.U16(r);
        in.U16(r);
        in.U16(r);
        if (r != SEQFILE_SUCCESS) break;
        e.Init(CEvent::Hairpin, t);
        e.SetFlag4(dir);
        e.SetNoteDuration(dur);
        Insert(pClip, e, r);
        break;
      }
      case CEvent::Chord: {
        DWORD n = in.U32(r);
        std::string name;
        if (r != SEQFILE_SUCCESS || !in.Text(n, name, r)) break;
        e.Init(CEvent::Chord, t);
        e.SetText(name.c_str());
        BYTE nStrings = in.U8(r);
        if (r != SEQFILE_SUCCESS) break;
        if ((size_t)nStrings * 2 > in.Left()) {
          SongFileFail(r, SEQFILE_READ_ERROR);
          break;
        }
        if (!e.SetChordStringCount(nStrings)) {
          SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
          break;
        }
        for (int s = 0; s < nStrings; s++) {
          e.SetChordFret(s, in.I8(r));
          e.SetChordFinger(s, in.I8(r));
        }
        Insert(pClip, e, r);
        break;
      }
      case CEvent::SysxData: {
        WORD n = in.U16(r);
        if (r != SEQFILE_SUCCESS) break;
        // A short message longer than the event can hold is damage.
        if (n > 255 || n > in.Left()) {
          SongFileFail(r, SEQFILE_READ_ERROR);
          break;
        }
        e.InitSysxData(CEvent::SysxData, in.Ptr(), n);
        in.Skip(n, r);
        e.SetTime(t);
        Insert(pClip, e, r);
        break;
      }
      default: {
        // A kind this program does not know: passed over by its length.
        DWORD n = in.U32(r);
        if (r == SEQFILE_SUCCESS) in.Skip(n, r);
        break;
      }
    }
  }
  if (!runs.Flush(pClip)) SongFileFail(r, SEQFILE_OUT_OF_MEMORY);  // what was read stays
  pClip->HoldCapacity(FALSE);
  if (bWasEmpty && st.bInOrder)
    pClip->SetEndStale();
  else
    pClip->SortEvents();
}

// The capacity to reserve for R records: never more than the body holds.
int RecordHint(const CChunkIn& in, DWORD nRecords) {
  size_t most = in.Left() / MinRecordSize;
  return (int)std::min<size_t>({(size_t)nRecords, most, (size_t)0x7FFFFFFF});
}

CTrack* ClipTrack(CSeq* pSeq, int nNumber, int& r) {
  CTrack* pTrack = nullptr;
  if (!pSeq->FindOrCreateTrack(nNumber, &pTrack, TRUE) || !pTrack) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return nullptr;
  }
  return pTrack;
}

// TRUE for a kind the compact clip chunk can carry: the texts, audio,
// hairpins and chords (1-7), RPN and NRPN of any channel (0x60-0x7F), the
// channel kinds (0x90-0xEF) and the bank record (0xF0).
constexpr bool IsCompactKind(int kind) {
  return (kind >= 0x90 && kind <= 0xF0) || (kind >= 0x60 && kind <= 0x7F) || (kind >= CEvent::Text && kind <= CEvent::Chord);
}

// The full-form record length of an event of each kind whose record is its
// head and data bytes alone (a note, key or channel aftertouch, controller,
// wheel or sysex bank event), or 0 for any other kind.
struct PlainRecordLengths {
  BYTE n[256] = {};
  constexpr PlainRecordLengths() {
    for (int kind = 0; kind < 256; kind++) {
      const bool bChannel = (kind >= 0x90 && kind <= 0xEF) || (kind >= 0x60 && kind <= 0x7F);
      switch (bChannel ? kind & 0xF0 : kind) {  // the event's type
        case CEvent::Note: n[kind] = 8; break;
        case CEvent::KeyAft:
        case CEvent::Control:
        case CEvent::Wheel: n[kind] = 6; break;
        case CEvent::ChanAft:
        case CEvent::SysxBank: n[kind] = 5; break;
        default: break;
      }
    }
  }
};
constexpr PlainRecordLengths kPlainRecordLengths;

// The full-form record of a plain event (kPlainRecordLengths) at its
// absolute time into p, which has room for 8 bytes: the head, low byte
// first, then bytes 4-7 of the event whole (what lies past its data is
// written over by the next record, or never sent).
inline void PutPlainRecord(BYTE* p, const CEvent& rec, LONG lAbsTime) {
  const DWORD h = ((DWORD)lAbsTime & 0xFFFFFF) | (DWORD)rec.GetKind() << 24;
  const BYTE b[4] = {(BYTE)h, (BYTE)(h >> 8), (BYTE)(h >> 16), (BYTE)(h >> 24)};
  std::memcpy(p, b, sizeof b);
  std::memcpy(p + 4, reinterpret_cast<const BYTE*>(&rec) + 4, 4);
}

// The records of every event of the clip's store, handed to emit(bytes,
// size) in order; their number. *pbCompact tells whether every event fits
// the compact clip chunk.
template <class Emit>
DWORD PutRecords(Emit&& emit, CTrack* pTrack, const CStream* pClip, bool* pbCompact, int& r) {
  DWORD nRecords = 0;
  const int n = pClip->GetEventCount();
  // The store's records lie in one block, times relative to the clip's start.
  const CEvent* pRecords = n > 0 ? pClip->GetEventRef(0) : nullptr;
  const LONG lStart = pClip->GetStart();
  bool bCompact = true;
  // Plain records gather here and go out a run at a time; anything else
  // goes out after the run before it, in order.
  constexpr ptrdiff_t RunRecords = 512;
  BYTE run[8 * RunRecords];
  CChunkOut one;
  const CEvent* e = pRecords;
  const CEvent* const pEnd = pRecords + n;
  while (e < pEnd && r == SEQFILE_SUCCESS) {
    // The plain events from here on, a run at a time: each is one record.
    const CEvent* const pBlockEnd = e + std::min<ptrdiff_t>(pEnd - e, RunRecords);
    const CEvent* const pFrom = e;
    BYTE* q = run;
    for (; e < pBlockEnd; e++) {
      const BYTE k = kPlainRecordLengths.n[e->GetKind()];
      if (k == 0) break;
      PutPlainRecord(q, *e, lStart + (LONG)e->GetTime());
      q += k;
    }
    if (q > run) emit(run, (size_t)(q - run));
    nRecords += (DWORD)(e - pFrom);
    if (e == pBlockEnd) continue;
    // Then the event that stopped the run, the long way.
    bCompact &= IsCompactKind(e->GetKind());
    one.Buffer().clear();
    nRecords += (DWORD)WriteEventRecord(one, pTrack, *e, lStart + (LONG)e->GetTime(), TRUE, r);
    if (one.Size() > 0) emit(one.Data(), one.Size());
    e++;
  }
  // Records a load kept unread follow the store's own, as the file held them.
  const std::vector<BYTE>& kept = pClip->GetKeptRecords();
  if (!kept.empty() && pClip->GetKeptRecordForm() == CStream::KeptClipRecords) {
    emit(kept.data(), kept.size());
    nRecords += pClip->GetKeptRecordCount();
  }
  *pbCompact = bCompact;
  return nRecords;
}

// The records of the store gathered in memory.
DWORD PutRecords(CChunkOut& o, CTrack* pTrack, const CStream* pClip, bool* pbCompact, int& r) {
  // Most records are 6 or 8 bytes: room for all of them at once.
  o.Buffer().reserve(o.Size() + (size_t)pClip->GetEventCount() * 8 + pClip->GetKeptRecords().size());
  return PutRecords([&](const BYTE* p, size_t n) { o.Bytes(p, n); }, pTrack, pClip, pbCompact, r);
}

// TRUE when every event of the clip's store fits the compact clip chunk.
bool HasOnlyCompactKinds(const CStream* pClip) {
  static constexpr struct Kinds {
    bool bOut[256] = {};
    constexpr Kinds() {
      for (int k = 0; k < 256; k++) bOut[k] = !IsCompactKind(k);
    }
  } kKinds;
  const int n = pClip->GetEventCount();
  const CEvent* e = n > 0 ? pClip->GetEventRef(0) : nullptr;
  const CEvent* const pEnd = e + n;
  // Four at a time without a branch per event.
  for (; pEnd - e >= 4; e += 4)
    if (kKinds.bOut[e[0].GetKind()] | kKinds.bOut[e[1].GetKind()] | kKinds.bOut[e[2].GetKind()] | kKinds.bOut[e[3].GetKind()])
      return false;
  for (; e < pEnd; e++)
    if (kKinds.bOut[e->GetKind()]) return false;
  return true;
}

// A clip chunk written straight into a file in memory: the frame, the head
// (which ends with the record count, written as 0), then the records as
// they are made; the length and the count go in last. Nothing is gathered
// or copied on the way. The records decide nothing here: the head was
// chosen before.
void StreamClipChunk(CMemFile& f, int nId, const CChunkOut& head, CTrack* pTrack, const CStream* pClip, int& r) {
  if (r != SEQFILE_SUCCESS) return;
  const ULONGLONG at = f.GetPosition();
  const BYTE frame[5] = {(BYTE)nId, 0, 0, 0, 0};
  f.Write(frame, sizeof frame);
  f.Write(head.Data(), (UINT)head.Size());
  ULONGLONG nBody = head.Size();
  bool bCompact = false;
  const DWORD n = PutRecords(
      [&](const BYTE* p, size_t k) {
        for (size_t done = 0; done < k;) {  // the file counts in 32-bit units
          const UINT m = k - done > 0x40000000 ? 0x40000000 : (UINT)(k - done);
          f.Write(p + done, m);
          done += m;
        }
        nBody += k;
      },
      pTrack, pClip, &bCompact, r);
  if (r != SEQFILE_SUCCESS) return;
  if (nBody > 0xFFFFFFFFull) {
    SongFileFail(r, SEQFILE_WRITE_ERROR);
    return;
  }
  const ULONGLONG end = f.GetPosition();
  const DWORD nLength = (DWORD)nBody;
  const BYTE length[4] = {(BYTE)nLength, (BYTE)(nLength >> 8), (BYTE)(nLength >> 16), (BYTE)(nLength >> 24)};
  const BYTE count[4] = {(BYTE)n, (BYTE)(n >> 8), (BYTE)(n >> 16), (BYTE)(n >> 24)};
  f.Seek((LONGLONG)at + 1, CFile::begin);
  f.Write(length, sizeof length);
  f.Seek((LONGLONG)(at + sizeof frame + head.Size() - sizeof count), CFile::begin);
  f.Write(count, sizeof count);
  f.Seek((LONGLONG)end, CFile::begin);
}

BOOL IsGeneratedTuning(const CTrack* pTrack) { return pTrack->m_pTuning && pTrack->m_pTuning->m_bGenerated; }

// Chunk 71 for a store just written: the index of each note as the reader
// of these records will see it (controller runs and bank selects fold back
// into single events there), so the records are read back into a scratch
// clip and its notes are matched with the store's in order.
void WriteTabWords(CFile& f, const CStream* pClip, DWORD nKey, const CChunkOut& records, size_t nRecordsAt,
                   DWORD nRecords, int& r) {
  CStream* pScratch = CStream::Create(nullptr, 0, FALSE);
  if (!pScratch) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  int rr = SEQFILE_SUCCESS;
  CChunkIn in(records.Data() + nRecordsAt, records.Size() - nRecordsAt);
  ReadRecords(in, pScratch, nRecords, 49, rr);
  CChunkOut o;
  o.U32(nKey);
  size_t countAt = o.Size();
  o.U32(0);
  DWORD nWords = 0;
  int j = 0, nRead = pScratch->GetEventCount();
  for (int i = 0; i < pClip->GetEventCount(); i++) {
    const CEvent* e = pClip->GetEventRef(i);
    if (e->GetType() != CEvent::Note) continue;
    while (j < nRead && pScratch->GetEventRef(j)->GetType() != CEvent::Note) j++;
    if (j >= nRead) break;
    o.U32((DWORD)j);
    o.U16(e->GetTabWord() & 0x07FF);
    nWords++;
    j++;
  }
  CStream::Destroy(pScratch);
  o.PatchU32(countAt, nWords);
  WriteSongChunk(f, 71, o, r);
}

// Walks every audio event of the song as chunks 65 and 67 store them.
template <class Visit>
void ForEachAudioEvent(CSeq* pSeq, Visit visit) {
  for (int i = 0; i < pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = pSeq->m_Tracks.GetValueAt(i);
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* pClip = t->GetClip(c);
      int nAudio = pClip->GetAudioCount();
      for (int k = 0; k < pClip->GetEventCount() && nAudio > 0; k++) {
        const CEvent* e = pClip->GetEventRef(k);
        if (e->GetType() != CEvent::Audio) continue;
        nAudio--;
        if (!visit(e->GetAudEvent())) return;
      }
    }
  }
}

}  // namespace

int WriteEventRecord(CChunkOut& o, CTrack* pTrack, const CEvent& rec, LONG lAbsTime, BOOL bFullForm, int& r) {
  if (bFullForm) {
    if (const BYTE k = kPlainRecordLengths.n[rec.GetKind()]) {
      BYTE b[8];
      PutPlainRecord(b, rec, lAbsTime);
      o.Bytes(b, k);
      return 1;
    }
  }
  int kind = rec.GetKind();
  int ch = rec.GetChannel();
  switch (rec.GetType()) {
    case CEvent::Note:
      PutHead(o, kind, lAbsTime);
      o.U8(bFullForm ? rec.GetByte(4) : rec.GetByte(4) & 127);
      o.U8(bFullForm ? rec.GetByte(5) : rec.GetByte(5) & 127);
      o.U16(rec.GetNoteDuration());
      return 1;
    case CEvent::KeyAft:
      PutHead(o, kind, lAbsTime);
      o.U8(bFullForm ? rec.GetByte(4) : rec.GetByte(4) & 127);
      o.U8(bFullForm ? rec.GetByte(5) : rec.GetByte(5) & 127);
      return 1;
    case CEvent::Control:
    case CEvent::Wheel:
      PutHead(o, kind, lAbsTime);
      o.U8(rec.GetByte(4));
      o.U8(rec.GetByte(5));
      return 1;
    case CEvent::ChanAft:
    case CEvent::SysxBank:
      PutHead(o, kind, lAbsTime);
      o.U8(rec.GetByte(4));
      return 1;
    case CEvent::Patch: {
      if (!pTrack) {
        PutHead(o, kind, lAbsTime);
        o.U8(rec.GetByte(4));
        return 1;
      }
      CEvent parts[3];
      // A bank the method cannot carry loses its bank select, never the
      // program change itself.
      int n = SeqExpandPatchEvent(rec, parts);
      int total = 0;
      for (int i = 0; i < n; i++) total += WriteEventRecord(o, nullptr, parts[i], lAbsTime, bFullForm, r);
      return total;
    }
    case CEvent::RPN:
    case CEvent::NRPN: {
      BOOL nrpn = rec.GetType() == CEvent::NRPN;
      PutControl(o, ch, lAbsTime, nrpn ? 99 : 101, rec.GetByte(4));
      PutControl(o, ch, lAbsTime, nrpn ? 98 : 100, rec.GetByte(5));
      PutControl(o, ch, lAbsTime, 6, rec.GetByte(6));
      PutControl(o, ch, lAbsTime, 38, rec.GetByte(7));
      return 4;
    }
    case CEvent::Text:
    case CEvent::Lyric:
    case CEvent::MCIcmd:
    case CEvent::Exprsn: {
      const char* psz = rec.GetText();
      size_t n = std::strlen(psz);
      PutHead(o, kind, lAbsTime);
      if (kind == CEvent::Exprsn) o.U16(ExpressionReserved);
      o.U32((DWORD)n);
      o.Bytes(psz, n);
      return 1;
    }
    case CEvent::Hairpin:
      PutHead(o, kind, lAbsTime);
      o.U16(rec.GetByte(4));
      o.U16(rec.GetNoteDuration());
      o.U16(HairpinReserved);
      o.U16(HairpinReserved);
      return 1;
    case CEvent::Chord: {
      const char* psz = rec.GetText();
      size_t n = std::strlen(psz);
      int nStrings = rec.GetChordStringCount();
      if (nStrings > 255) nStrings = 255;
      PutHead(o, kind, lAbsTime);
      o.U32((DWORD)n);
      o.Bytes(psz, n);
      o.U8(nStrings);
      for (int s = 0; s < nStrings; s++) {
        o.U8(rec.GetChordFret(s));
        o.U8(rec.GetChordFinger(s));
      }
      return 1;
    }
    case CEvent::SysxData: {
      int n = rec.GetSysxDataLength();
      PutHead(o, kind, lAbsTime);
      o.U16(n);
      if (n) o.Bytes(rec.GetSysxData(), (size_t)n);
      return 1;
    }
    case CEvent::Audio: {
      if (!bFullForm) {
        // The old lists carry the wave itself, at the rate of the song.
        if (!pTrack || !pTrack->m_pSeq) {
          SongFileFail(r, SEQFILE_WRITE_ERROR);
          return 0;
        }
        return WriteEmbeddedAudioRecord(pTrack->m_pSeq->GetSampleRate(), o, rec, lAbsTime, r);
      }
      ISongAudioIO* pAudio = SeqGetSongAudioIO();
      if (!pAudio || !rec.GetAudEvent()) return 0;
      CMemFile audio;
      if (!pAudio->WriteAudioRecord(audio, rec.GetAudEvent())) {
        SongFileFail(r, SEQFILE_WRITE_ERROR);
        return 0;
      }
      CheckAudioArchiveError(r);
      PutHead(o, kind, lAbsTime);
      o.Bytes(audio.GetBufferPtr(), (size_t)audio.GetLength());
      return 1;
    }
    default:
      return 0;
  }
}

BOOL ReadChannelEventRecord(CChunkIn& in, DWORD h, CStream* pClip, CStoredRuns& runs, int& r) {
  int type = (int)(h >> 24) & 0xF0;
  size_t n = type == CEvent::Note ? 4 : (type == CEvent::KeyAft || type == CEvent::Control || type == CEvent::Wheel) ? 2 : 1;
  BYTE d[4] = {0, 0, 0, 0};
  if (!in.Bytes(d, n, r)) return FALSE;
  AddChannelEventRecord(h, d, pClip, runs, r);
  return TRUE;
}

void AddChannelEventRecord(DWORD h, const BYTE* d, CStream* pClip, CStoredRuns& runs, int& r, BOOL bBankSelects) {
  int kind = (int)(h >> 24);
  int type = kind & 0xF0;
  int ch = kind & 0x0F;
  LONG t = (LONG)(h & 0xFFFFFF);
  BOOL ok;
  if (type == CEvent::Control) {
    ok = runs.Add(t, ch, d[0] & 127, d[1] & 127, pClip);
  } else if (!runs.Flush(pClip)) {
    ok = FALSE;
  } else if (type >= CEvent::Note && type <= CEvent::SysxBank) {
    CEvent e;
    ChannelEventOf(h, d, e);
    int nCount = pClip->GetEventCount();
    ok = type == CEvent::Patch ? SeqAddPatchEvent(e, pClip, nCount, TRUE, bBankSelects) : pClip->InsertEvent(nCount, e);
  } else {
    SongFileFail(r, SEQFILE_READ_ERROR);
    return;
  }
  if (!ok) SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
}

void ReadCompactClipChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  WORD number = in.U16(r);
  if (r != SEQFILE_SUCCESS) return;
  CTrack* pTrack = ClipTrack(pSeq, number, r);
  if (!pTrack) return;
  std::string name;
  if (!in.Text8(name, r) || r != SEQFILE_SUCCESS) return;
  DWORD nRecords = in.U32(r);
  if (r != SEQFILE_SUCCESS || nRecords == 0) return;
  CStream* pClip = CStream::Create(pTrack, RecordHint(in, nRecords), TRUE);
  if (!pClip) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  pClip->SetName(name.c_str());
  ReadRecords(in, pClip, nRecords, 45, r);
}

void ReadClipChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  WORD number = in.U16(r);
  LONG start = in.I32(r);
  DWORD key = in.U32(r);
  DWORD withEvents = in.U32(r);
  if (r != SEQFILE_SUCCESS) return;
  CTrack* pTrack = ClipTrack(pSeq, number, r);
  if (!pTrack) return;
  CSongLoadContext* pCtx = CSongLoadContext::Current();
  if (!withEvents) {
    CStream* pFirst = nullptr;
    if (!pCtx || !pCtx->sharedClips.Lookup(key, &pFirst)) return;
    CStream* pClip = pFirst->Clone(pTrack, CStream::CloneLinked, TRUE);
    if (!pClip) {
      SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
      return;
    }
    pClip->SetStartTime(start < 0 ? 0 : start);
    return;
  }
  std::string name;
  if (!in.Text8(name, r) || r != SEQFILE_SUCCESS) return;
  DWORD color = in.U32(r);
  in.Skip(16, r);
  DWORD nRecords = in.U32(r);
  if (r != SEQFILE_SUCCESS || nRecords == 0) return;
  CStream* pClip = CStream::Create(pTrack, RecordHint(in, nRecords), TRUE);
  if (!pClip) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  // A key seen twice keeps its first clip: later chunks link to that one.
  if (pCtx && !pCtx->sharedClips.Lookup(key) && !pCtx->sharedClips.Add(key, pClip)) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  pClip->SetName(name.c_str());
  pClip->SetColor(color);
  ReadRecords(in, pClip, nRecords, 49, r);
}

void ReadTabWordsChunk(CChunkIn& in, CSeq*, int& r) {
  DWORD key = in.U32(r);
  CSongLoadContext* pCtx = CSongLoadContext::Current();
  CStream* pClip = nullptr;
  if (r != SEQFILE_SUCCESS || !pCtx || !pCtx->sharedClips.Lookup(key, &pClip)) return;
  DWORD n = in.U32(r);
  for (DWORD i = 0; i < n && r == SEQFILE_SUCCESS; i++) {
    DWORD index = in.U32(r);
    WORD word = in.U16(r);
    if (r != SEQFILE_SUCCESS || index >= (DWORD)pClip->GetEventCount()) continue;
    CEvent e;
    pClip->GetEvent(e, (int)index);
    // Tablature belongs to notes only.
    if (e.GetType() != CEvent::Note) continue;
    e.SetTabStringValid((word & 0x10) == 0);
    e.SetTabString(word & 0x0F);
    e.SetTabAttr((word >> 5) & 0x3F);
    pClip->SetEvent((int)index, e);
  }
}

void WriteTrackClips(CFile& f, CTrack* pTrack, SongWrittenStores& written, int& r) {
  for (int c = 0; c < pTrack->GetClipCount() && r == SEQFILE_SUCCESS; c++) {
    CStream* pClip = pTrack->GetClip(c);
    // An empty clip has nothing to keep.
    if (pClip->GetEventCount() == 0 && pClip->GetKeptRecordCount() == 0) continue;
    const void* pStore = pClip->GetImp();
    auto known = written.linked.find(pStore);
    if (known == written.linked.end()) known = written.linked.emplace(pStore, pClip->HasLinkedClipInSong() != FALSE).first;
    BOOL linked = known->second;
    const bool bMayBeCompact = !linked && pClip->GetColor() == DefaultColor && !IsGeneratedTuning(pTrack);
    // Store keys number the stores in the order the file carries them.
    auto it = written.keys.find(pStore);
    // A store written already: its clip chunk only links to it.
    auto writeLink = [&]() {
      CChunkOut o;
      o.U16(pTrack->m_nNumber);
      o.U32((DWORD)pClip->GetStartTime());
      o.U32(it->second);
      o.U32(0);
      WriteSongChunk(f, 49, o, r);
    };
    if (!bMayBeCompact && it != written.keys.end()) {
      writeLink();
      continue;
    }
    // A file in memory takes the records as they are made, under a head
    // chosen first (their count goes in last). Elsewhere (and where the
    // tablature words read the records back) they are gathered first, and
    // the head they go under follows from the kinds met.
    CMemFile* pImage = IsGeneratedTuning(pTrack) ? nullptr : dynamic_cast<CMemFile*>(&f);
    CChunkOut records;
    DWORD n = 0;
    bool bCompact = false;
    if (pImage)
      bCompact = bMayBeCompact && HasOnlyCompactKinds(pClip);
    else
      n = PutRecords(records, pTrack, pClip, &bCompact, r);
    bCompact = bCompact && bMayBeCompact;
    if (!bCompact && it != written.keys.end()) {
      writeLink();
      continue;
    }
    CChunkOut o;
    o.U16(pTrack->m_nNumber);
    DWORD key = 0;
    if (!bCompact) {
      o.U32((DWORD)pClip->GetStartTime());
      key = (DWORD)written.keys.size() + 1;
      written.keys.emplace(pStore, key);
      o.U32(key);
      o.U32(1);
    }
    o.Text8(pClip->GetName() ? pClip->GetName() : "");
    if (!bCompact) {
      o.U32(pClip->GetColor());
      o.Zeros(16);
    }
    o.U32(n);
    const int nId = bCompact ? 45 : 49;
    if (pImage) {
      StreamClipChunk(*pImage, nId, o, pTrack, pClip, r);
      continue;
    }
    WriteSongChunk(f, nId, o, records, r);
    if (IsGeneratedTuning(pTrack) && r == SEQFILE_SUCCESS) WriteTabWords(f, pClip, key, records, 0, n, r);
  }
}

void ReadEnvelopesChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  ISongAudioIO* pAudio = SeqGetSongAudioIO();
  if (!in.Left()) return;
  // Without the audio engine the envelopes stay with the song unread.
  if (!pAudio) {
    KeepSongChunk(pSeq->m_KeptChunks, 65, in.Ptr(), in.Left(), r);
    return;
  }
  CRestFile rest(in);
  ForEachAudioEvent(pSeq, [&](CAudEvent* pAud) {
    if (pAud && !pAudio->LoadEnvelopes(rest, pAud)) {
      SongFileFail(r, SEQFILE_READ_ERROR);
      return false;
    }
    return true;
  });
}

void WriteEnvelopesChunk(CFile& f, CSeq* pSeq, int& r) {
  if (WriteKeptSongChunks(f, pSeq->m_KeptChunks, 65, r)) return;
  ISongAudioIO* pAudio = SeqGetSongAudioIO();
  CMemFile body;
  if (pAudio) {
    ForEachAudioEvent(pSeq, [&](CAudEvent* pAud) {
      if (pAud && !pAudio->SaveEnvelopes(body, pAud)) {
        SongFileFail(r, SEQFILE_WRITE_ERROR);
        return false;
      }
      return true;
    });
  }
  WriteSongChunk(f, 65, body.GetBufferPtr(), (size_t)body.GetLength(), r);
}

void ReadAnchorsChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  ISongAudioIO* pAudio = SeqGetSongAudioIO();
  if (!pAudio) {
    if (in.Left()) KeepSongChunk(pSeq->m_KeptChunks, 67, in.Ptr(), in.Left(), r);
    return;
  }
  ForEachAudioEvent(pSeq, [&](CAudEvent* pAud) {
    LONG v = in.I32(r);
    if (r != SEQFILE_SUCCESS) return false;
    if (pAud) pAudio->SetAnchor(pAud, v);
    return true;
  });
}

void WriteAnchorsChunk(CFile& f, CSeq* pSeq, int& r) {
  if (WriteKeptSongChunks(f, pSeq->m_KeptChunks, 67, r)) return;
  ISongAudioIO* pAudio = SeqGetSongAudioIO();
  CChunkOut o;
  if (pAudio) {
    ForEachAudioEvent(pSeq, [&](CAudEvent* pAud) {
      o.U32(pAud ? (DWORD)pAudio->GetAnchor(pAud) : 0);
      return true;
    });
  }
  WriteSongChunk(f, 67, o, r);
}
