// The event chunks of the generation before clips: one list per track, as
// fixed 8-byte channel records (2) or as variable records that also carry
// texts and whole wave files (18), with the table of the kind codes that the
// second form uses (22). Each list read becomes one clip of its track.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "CSeq.h"
#include "CSongLoadContext.h"
#include "CStoredRuns.h"
#include "CStream.h"
#include "CTrack.h"
#include "SeqPatchEvents.h"
#include "SongChunkIO.h"
#include "SongFileHooks.h"

namespace {

// The order of the kind codes in the load context and in the table.
enum { KindMci = 0, KindText = 1, KindLyric = 2, KindWave = 3 };
const char* const kKindNames[4] = {"MCICmd", "Text", "Lyric", "Wave"};
const BYTE kKindTypes[4] = {CEvent::MCIcmd, CEvent::Text, CEvent::Lyric, CEvent::Audio};
enum { OldRecordSize = 8, MaxOldRecords = 30000, MaxOldTrack = 256, LongestKindName = 35 };

// The list's clip, named after its track as the track is named now.
CStream* ListClip(CSeq* pSeq, int nNumber, DWORD nRecords, size_t nLeft, size_t nMinRecord, int& r) {
  CTrack* pTrack = nullptr;
  if (!pSeq->FindOrCreateTrack(nNumber, &pTrack, TRUE) || !pTrack) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return nullptr;
  }
  // Never reserve more than the body could hold.
  size_t most = nLeft / nMinRecord;
  int nHint = (int)(nRecords < most ? nRecords : most);
  CStream* pClip = CStream::Create(pTrack, nHint, TRUE);
  if (!pClip) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return nullptr;
  }
  pClip->SetName(pTrack->m_strName.c_str());
  pClip->HoldCapacity(TRUE);
  return pClip;
}

void EndList(CStream* pClip) {
  pClip->HoldCapacity(FALSE);
  pClip->SortEvents();
}

// The wave file of an embedded audio record, handed to the audio engine
// through a private temporary file (exclusive create), removed after use.
void ReadEmbeddedAudioRecord(CChunkIn& in, DWORD nTime, CStream* pClip, CSeq* pSeq, int& r) {
  const BYTE* pRecord = in.Ptr() - 4;
  DWORD n = in.U32(r);
  if (r != SEQFILE_SUCCESS) return;
  if (n > in.Left()) {
    SongFileFail(r, SEQFILE_READ_ERROR);
    return;
  }
  CSongLoadContext* pCtx = CSongLoadContext::Current();
  ISongAudioIO* pAudio = SeqGetSongAudioIO();
  if (!pAudio) {
    // Without the audio engine the wave stays with the clip as the file
    // held it; the audio counts as missing.
    if (pCtx) pCtx->missingAudio = 1;
    if (!pClip->AddKeptRecords(pRecord, 8 + (size_t)n, 1, CStream::KeptOldListRecords)) {
      SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
      return;
    }
    if (pCtx) pCtx->NoteKeptChunk(18);
    in.Skip(n, r);
    return;
  }
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  std::string name = (ec ? std::filesystem::path("/tmp") : dir).string() + "/fretmora-wave-XXXXXX";
  int fd = mkstemp(name.data());
  if (fd < 0) {
    SongFileFail(r, SEQFILE_READ_ERROR);
    return;
  }
  const BYTE* p = in.Ptr();
  size_t left = n;
  while (left > 0) {
    ssize_t w = write(fd, p, left);
    if (w <= 0) break;
    p += w;
    left -= (size_t)w;
  }
  close(fd);
  CAudEvent* pFirst = nullptr;
  CAudEvent* pSecond = nullptr;
  BOOL ok = left == 0 && pAudio->ImportWaveFile(name.c_str(), pCtx && pCtx->bHasPath ? pCtx->path.c_str() : nullptr,
                                                pSeq, &pFirst, &pSecond);
  unlink(name.c_str());
  if (!ok) {
    SongFileFail(r, SEQFILE_READ_ERROR);
  } else {
    for (CAudEvent* pAud : {pFirst, pSecond}) {
      if (!pAud) continue;
      CEvent e;
      e.InitWave(pAud);
      e.SetTime(nTime);
      if (!pClip->InsertEvent(pClip->GetEventCount(), e)) SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    }
  }
  if (r == SEQFILE_SUCCESS) in.Skip(n, r);
  CheckAudioArchiveError(r);
}

// Removes a private temporary folder and what an export left in it.
void RemoveTempFolder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// One 8-byte record of chunk 2; FALSE for a kind that is no channel kind.
BOOL PackOldEventRecord(BYTE out[OldRecordSize], const CEvent& e, LONG lAbsTime) {
  std::memset(out, 0, OldRecordSize);
  int type = e.GetType();
  int kind = e.GetKind();
  DWORD head = ((DWORD)lAbsTime & 0xFFFFFF) | ((DWORD)kind << 24);
  switch (type) {
    case CEvent::Note:
      out[4] = e.GetByte(4) & 127;
      out[5] = e.GetByte(5) & 127;
      out[6] = (BYTE)e.GetNoteDuration();
      out[7] = (BYTE)(e.GetNoteDuration() >> 8);
      break;
    case CEvent::KeyAft:
      out[4] = e.GetByte(4) & 127;
      out[5] = e.GetByte(5) & 127;
      out[6] = e.GetByte(6);
      out[7] = e.GetByte(7);
      break;
    case CEvent::Control:
    case CEvent::Wheel:
      out[4] = e.GetByte(4);
      out[5] = e.GetByte(5);
      break;
    case CEvent::Patch:
    case CEvent::ChanAft:
    case CEvent::SysxBank:
      out[4] = e.GetByte(4);
      break;
    default:
      return FALSE;
  }
  for (int i = 0; i < 4; i++) out[i] = (BYTE)(head >> (8 * i));
  return TRUE;
}

void PutOldControl(CChunkOut& o, int nChannel, LONG t, int nNumber, int nValue) {
  CEvent c;
  c.Init(CEvent::Control | nChannel, (DWORD)t);
  c.SetByte(4, (BYTE)nNumber);
  c.SetByte(5, (BYTE)(nValue & 127));
  BYTE b[OldRecordSize];
  PackOldEventRecord(b, c, t);
  o.Bytes(b, OldRecordSize);
}

// The records of one event in chunk 2; their number.
int WriteOldEventRecords(CChunkOut& o, CTrack* pTrack, const CEvent& e, LONG t, int& r) {
  switch (e.GetType()) {
    case CEvent::RPN:
    case CEvent::NRPN: {
      BOOL nrpn = e.GetType() == CEvent::NRPN;
      int ch = e.GetChannel();
      PutOldControl(o, ch, t, nrpn ? 99 : 101, e.GetByte(4));
      PutOldControl(o, ch, t, nrpn ? 98 : 100, e.GetByte(5));
      PutOldControl(o, ch, t, 6, e.GetByte(6));
      PutOldControl(o, ch, t, 38, e.GetByte(7));
      return 4;
    }
    case CEvent::Patch:
      if (pTrack) {
        CEvent parts[3];
        int n = SeqExpandPatchEvent(e, parts);
        int total = 0;
        for (int i = 0; i < n; i++) total += WriteOldEventRecords(o, nullptr, parts[i], t, r);
        return total;
      }
      [[fallthrough]];
    case CEvent::Note:
    case CEvent::KeyAft:
    case CEvent::Control:
    case CEvent::ChanAft:
    case CEvent::Wheel:
    case CEvent::SysxBank: {
      BYTE b[OldRecordSize];
      if (!PackOldEventRecord(b, e, t)) {
        SongFileFail(r, SEQFILE_WRITE_ERROR);
        return 0;
      }
      o.Bytes(b, OldRecordSize);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

int WriteEmbeddedAudioRecord(LONG lRate, CChunkOut& o, const CEvent& rec, LONG lAbsTime, int& r) {
  const CAudEvent* pAud = rec.GetAudEvent();
  if (!pAud || r != SEQFILE_SUCCESS) return 0;
  ISongAudioIO* pAudio = SeqGetSongAudioIO();
  if (!pAudio) {
    SongFileFail(r, SEQFILE_WRITE_ERROR);
    return 0;
  }
  // The engine exports into a folder of this save's own (exclusive create),
  // so that no other file can be taken for the wave; it goes afterwards.
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  std::string dir = (ec ? std::filesystem::path("/tmp") : tmp).string() + "/fretmora-embed-XXXXXX";
  if (!mkdtemp(dir.data())) {
    SongFileFail(r, SEQFILE_WRITE_ERROR);
    return 0;
  }
  const std::string wave = dir + "/wave.wav";
  BOOL exported = pAudio->ExportWaveFile(pAud, lRate, wave.c_str());
  CheckAudioArchiveError(r);
  if (!exported || r != SEQFILE_SUCCESS) {
    SongFileFail(r, SEQFILE_WRITE_ERROR);
    RemoveTempFolder(dir);
    return 0;
  }
  // Head, length, then the wave file's bytes as they are.
  const size_t at = o.Size();
  o.U32(((DWORD)lAbsTime & 0xFFFFFF) | ((DWORD)CEvent::Audio << 24));
  o.U32(0);
  BOOL ok = FALSE;
  int fd = open(wave.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    BYTE block[4096];
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0) o.Bytes(block, (size_t)n);
    ok = n == 0;
    close(fd);
  }
  RemoveTempFolder(dir);
  const size_t nWave = o.Size() - at - 8;
  if (!ok || nWave > 0xFFFFFFFFull) {
    // Nothing of a record half read stays in the list.
    o.Buffer().resize(at);
    SongFileFail(r, SEQFILE_WRITE_ERROR);
    return 0;
  }
  o.PatchU32(at + 4, (DWORD)nWave);
  return 1;
}

void ReadEventKindTableChunk(CChunkIn& in, CSeq*, int& r) {
  CSongLoadContext* pCtx = CSongLoadContext::Current();
  if (pCtx)
    for (BYTE& b : pCtx->eventKindCodes) b = 0xFF;
  WORD n = in.U16(r);
  for (WORD i = 0; i < n && r == SEQFILE_SUCCESS; i++) {
    std::string name;
    if (!in.Text8(name, r)) return;
    BYTE code = in.U8(r);
    if (r != SEQFILE_SUCCESS || !pCtx || name.size() > LongestKindName) continue;
    for (int k = 0; k < 4; k++)
      if (name == kKindNames[k]) pCtx->eventKindCodes[k] = code;
  }
}

void ReadOldEventListChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  WORD number = in.U16(r);
  WORD nRecords = in.U16(r);
  if (r != SEQFILE_SUCCESS || nRecords == 0) return;
  CStream* pClip = ListClip(pSeq, number, nRecords, in.Left(), OldRecordSize, r);
  if (!pClip) return;
  CStoredRuns runs;
  for (WORD i = 0; i < nRecords && r == SEQFILE_SUCCESS; i++) {
    BYTE b[OldRecordSize];
    if (!in.Bytes(b, OldRecordSize, r)) break;
    DWORD h = (DWORD)b[0] | ((DWORD)b[1] << 8) | ((DWORD)b[2] << 16) | ((DWORD)b[3] << 24);
    BYTE d[4] = {b[4], b[5], b[6], b[7]};
    // A pitch wheel keeps seven bits of each byte.
    if ((h >> 24 & 0xF0) == CEvent::Wheel) d[1] &= 127;
    // Kinds below the channel kinds are damage here (result 4).
    AddChannelEventRecord(h, d, pClip, runs, r);
  }
  if (!runs.Flush(pClip)) SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
  EndList(pClip);
}

void ReadEventListChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  WORD number = in.U16(r);
  DWORD nRecords = in.U32(r);
  if (r != SEQFILE_SUCCESS || nRecords == 0) return;
  CStream* pClip = ListClip(pSeq, number, nRecords, in.Left(), 5, r);
  if (!pClip) return;
  CSongLoadContext* pCtx = CSongLoadContext::Current();
  const BYTE* codes = pCtx ? pCtx->eventKindCodes : nullptr;
  CStoredRuns runs;
  for (DWORD i = 0; i < nRecords && r == SEQFILE_SUCCESS; i++) {
    DWORD h = in.U32(r);
    if (r != SEQFILE_SUCCESS) break;
    int kind = (int)(h >> 24);
    DWORD t = h & 0xFFFFFF;
    if (kind >= 0x90) {
      if (!ReadChannelEventRecord(in, h, pClip, runs, r)) break;
      continue;
    }
    if (!runs.Flush(pClip)) {
      SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
      break;
    }
    int which = -1;
    for (int k : {KindText, KindLyric, KindMci, KindWave})
      if (which < 0 && codes && codes[k] != 0xFF && codes[k] == kind) which = k;
    if (which == KindWave) {
      ReadEmbeddedAudioRecord(in, t, pClip, pSeq, r);
      if (r == SEQFILE_SUCCESS && pSeq->m_eClock == CSeq::ClockInternal) pSeq->SetClock(CSeq::ClockAudio);
      continue;
    }
    DWORD n = in.U32(r);
    if (r != SEQFILE_SUCCESS) break;
    if (which < 0) {
      in.Skip(n, r);
      continue;
    }
    std::string text;
    if (!in.Text(n, text, r)) break;
    CEvent e;
    e.InitText(kKindTypes[which], text.c_str());
    e.SetTime(t);
    if (!pClip->InsertEvent(pClip->GetEventCount(), e)) SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
  }
  if (!runs.Flush(pClip)) SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
  EndList(pClip);
}

BOOL CanWriteOldEventChunk(CTrack* pTrack, const CStream* pClip) {
  if (pTrack->m_nNumber > MaxOldTrack || pClip->GetEventCount() > MaxOldRecords) return FALSE;
  // Kept wave records need the variable records of chunk 18.
  if (pClip->GetKeptRecordForm() == CStream::KeptOldListRecords && pClip->GetKeptRecordCount() > 0) return FALSE;
  int nRecords = 0;
  for (int i = 0; i < pClip->GetEventCount(); i++) {
    const CEvent* e = pClip->GetEventRef(i);
    switch (e->GetType()) {
      case CEvent::Note:
      case CEvent::KeyAft:
      case CEvent::Control:
      case CEvent::ChanAft:
      case CEvent::Wheel:
      case CEvent::SysxBank:
        nRecords += 1;
        break;
      case CEvent::RPN:
      case CEvent::NRPN:
        nRecords += 4;
        break;
      case CEvent::Patch: {
        CEvent parts[3];
        nRecords += SeqExpandPatchEvent(*e, parts);
        break;
      }
      default:
        return FALSE;
    }
    if (nRecords > MaxOldRecords) return FALSE;
  }
  return TRUE;
}

void WriteEventKindTableChunk(CFile& f, CSeq*, int& r) {
  CChunkOut o;
  o.U16(4);
  for (int k = 0; k < 4; k++) {
    o.Text8(kKindNames[k]);
    o.U8(kKindTypes[k]);
  }
  WriteSongChunk(f, 22, o, r);
}

void WriteOldEventListChunk(CFile& f, CTrack* pTrack, const CStream* pClip, int& r) {
  CChunkOut o;
  o.U16(pTrack->m_nNumber);
  o.U16(pClip->GetEventCount());
  DWORD n = 0;
  for (int i = 0; i < pClip->GetEventCount() && r == SEQFILE_SUCCESS; i++) {
    CEvent e;
    pClip->GetEvent(e, i);
    n += (DWORD)WriteOldEventRecords(o, pTrack, e, (LONG)e.GetTime(), r);
  }
  if (n > MaxOldRecords) {
    SongFileFail(r, SEQFILE_READ_ERROR);
  } else {
    o.Buffer()[2] = (BYTE)n;
    o.Buffer()[3] = (BYTE)(n >> 8);
  }
  WriteSongChunk(f, 2, o, r);
}

void WriteEventListChunk(CFile& f, CTrack* pTrack, const CStream* pClip, int& r) {
  CChunkOut o;
  o.U16(pTrack->m_nNumber);
  o.U32(0);
  DWORD n = 0;
  for (int i = 0; i < pClip->GetEventCount() && r == SEQFILE_SUCCESS; i++) {
    CEvent e;
    pClip->GetEvent(e, i);
    int type = e.GetType();
    // The notation kinds and short system-exclusive data have no old form.
    if (type == CEvent::Exprsn || type == CEvent::Hairpin || type == CEvent::Chord || type == CEvent::SysxData) continue;
    n += (DWORD)WriteEventRecord(o, pTrack, e, (LONG)e.GetTime(), FALSE, r);
  }
  // Wave records a load kept unread go back as they came.
  if (pClip->GetKeptRecordForm() == CStream::KeptOldListRecords) {
    const std::vector<BYTE>& kept = pClip->GetKeptRecords();
    if (!kept.empty()) o.Bytes(kept.data(), kept.size());
    n += pClip->GetKeptRecordCount();
  }
  o.PatchU32(2, n);
  WriteSongChunk(f, 18, o, r);
}
