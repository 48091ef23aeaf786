// Track chunks: the current track (36) with its bank-select method (54),
// percussion map (50), MIDI plug-in insert (63) and tuning (70); the old
// track chunks; and the lists that carry one entry per track (57, 58, 60,
// 59, 62).
#include <cstdint>
#include <string>
#include <vector>

#include "CFile.h"
#include "CMemFile.h"
#include "CPercussionMap.h"
#include "CSeq.h"
#include "CSongLoadContext.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "ISeqSongEngine.h"
#include "SongChunkIO.h"
#include "SongFileHooks.h"

namespace {

enum { AuxBusCount = 16, MaxFileTrack = 0xFFFF };

// The track of the number named by a chunk, made when absent; null (result
// 0) when it cannot be made. The track chunk stores its number in 16 bits,
// so a larger number in the chunks that store 32 is damage (result 4).
CTrack* ChunkTrack(CSeq* pSeq, int nNumber, int& r) {
  if (nNumber > MaxFileTrack) {
    SongFileFail(r, SEQFILE_READ_ERROR);
    return nullptr;
  }
  CTrack* pTrack = nullptr;
  if (!pSeq->FindOrCreateTrack(nNumber, &pTrack, TRUE) || !pTrack) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return nullptr;
  }
  return pTrack;
}

void TakeInstrumentBankSelMethod(CTrack* pTrack) {
  int method = SeqSongEngine()->GetBankSelMethod(pTrack->m_nPort, pTrack->m_nChannel);
  if (method != -1) pTrack->SetBankSelMethod(method);
}

// The tracks that settings given by position apply to: the file's tracks
// in ascending number, null where the song held the number already (a file
// merged into a song), so that entry n reaches the track made for the
// file's n-th track (every track of a song loaded afresh).
std::vector<CTrack*> ListTracks(CSeq* pSeq) {
  if (CSongLoadContext* pCtx = CSongLoadContext::Current()) return pCtx->FileTracksInOrder();
  std::vector<CTrack*> v;
  for (int i = 0; i < pSeq->m_Tracks.GetCount(); i++) v.push_back(pSeq->m_Tracks.GetValueAt(i));
  return v;
}

// A list chunk's entries must all lie inside it: a count beyond the body is
// damage (result 4), found before any entry is applied.
BOOL ListFits(const CChunkIn& in, size_t nTracks, size_t nEntrySize, int& r) {
  if (nTracks * nEntrySize > in.Left()) {
    SongFileFail(r, SEQFILE_READ_ERROR);
    return FALSE;
  }
  return TRUE;
}

// A body handed to a reader that takes a file, holding exactly that body.
class CBodyFile : public CMemFile {
 public:
  explicit CBodyFile(CChunkIn& in) : CMemFile(const_cast<BYTE*>(in.Ptr()), (UINT)in.Left()) {}
  ~CBodyFile() override { Detach(); }
};

}  // namespace

BOOL CSeq::FindOrCreateTrack(int nNumber, CTrack** ppTrack, BOOL bCreate) {
  CTrack* pTrack = GetTrack(nNumber);
  if (pTrack) {
    if (ppTrack) *ppTrack = pTrack;
    return TRUE;
  }
  if (!bCreate) return FALSE;
  pTrack = CTrack::Create(this, nNumber);
  if (ppTrack) *ppTrack = pTrack;
  if (pTrack)
    if (CSongLoadContext* pCtx = CSongLoadContext::Current()) pCtx->createdTracks.push_back(pTrack);
  return pTrack != nullptr;
}

// A layout code without a split is the clef alone, sign-extended (the
// default -127 among them); with a split the high half holds the split note.
void SongClefToFile(LONGLONG nClef, BYTE* pSplit, signed char* pClef) {
  BOOL bNoSplit = nClef >= INT32_MIN && nClef <= INT32_MAX;
  *pSplit = bNoSplit ? 0 : (BYTE)(((ULONGLONG)nClef >> 32) & 0xFF);
  *pClef = (signed char)(nClef & 0xFF);
}

LONGLONG SongClefFromFile(BYTE nSplit, signed char nClef) {
  if (nSplit != 0) return (LONGLONG)(((ULONGLONG)nSplit << 32) | (DWORD)(LONG)-127);
  return nClef;
}

// --- chunk 36 ---
void ReadTrackChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  WORD number = in.U16(r);
  if (r != SEQFILE_SUCCESS) return;
  if (CSongLoadContext* pCtx = CSongLoadContext::Current()) pCtx->NoteFileTrack(number);
  CTrack* t = ChunkTrack(pSeq, number, r);
  if (!t) return;
  std::string name;
  if (!in.Text8(name, r)) return;
  t->SetName(name.c_str());
  SHORT bank = in.I16(r), patch = in.I16(r), volume = in.I16(r), pan = in.I16(r);
  signed char keyPlus = in.I8(r), velPlus = in.I8(r);
  LONG timePlus = in.I32(r);
  BYTE split = in.U8(r);
  signed char clef = in.I8(r);
  if (r != SEQFILE_SUCCESS) return;
  t->SetBank(bank);
  t->SetPatch(patch);
  t->SetVolume(volume);
  t->SetPan(pan);
  t->SetKeyPlus(keyPlus);
  t->SetVelPlus(velPlus);
  t->SetTimePlus(timePlus);
  t->m_nClef = SongClefFromFile(split, clef);
  std::string second;
  if (!in.Text8(second, r)) return;
  int port = in.I8(r);
  signed char channel = in.I8(r);
  BYTE mute = in.U8(r), archive = in.U8(r);
  if (r != SEQFILE_SUCCESS) return;
  ISeqSongEngine* engine = SeqSongEngine();
  if (port < 0 && engine->PortToAudioOutput(port) == -1) port = engine->WrapAudioPort(0);
  t->SetPort(port);
  t->SetChannel(channel);
  t->SetMute(mute);
  t->SetArchive(archive);
  TakeInstrumentBankSelMethod(t);
}

// --- chunk 1 ---
void ReadOldTrackChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  WORD number = in.U16(r);
  if (r != SEQFILE_SUCCESS) return;
  if (CSongLoadContext* pCtx = CSongLoadContext::Current()) pCtx->NoteFileTrack(number);
  CTrack* t = ChunkTrack(pSeq, number, r);
  if (!t) return;
  std::string a, b;
  if (!in.Text8(a, r) || !in.Text8(b, r)) return;
  signed char channel = in.I8(r), keyPlus = in.I8(r), velPlus = in.I8(r), port = in.I8(r);
  BYTE flags = in.U8(r);
  if (r != SEQFILE_SUCCESS) return;
  if (!a.empty() && !b.empty())
    t->SetName((a + " | " + b).c_str());
  else if (!a.empty() || !b.empty())
    t->SetName((a.empty() ? b : a).c_str());
  t->SetChannel(channel);
  t->SetKeyPlus(keyPlus);
  t->SetVelPlus(velPlus);
  t->SetPort(port);
  t->SetMute((flags & 0x02) ? TRUE : FALSE);
  t->SetArchive((flags & 0x10) ? TRUE : FALSE);
  TakeInstrumentBankSelMethod(t);
}

// --- fixed-size old chunks ---
#define FIELD_CHUNK_TRACK()             \
  WORD number = in.U16(r);              \
  if (r != SEQFILE_SUCCESS) return;     \
  CTrack* t = ChunkTrack(pSeq, number, r); \
  if (!t) return

void ReadTrackFieldChunk9(CChunkIn& in, CSeq* pSeq, int& r) {
  FIELD_CHUNK_TRACK();
  SHORT v = in.I16(r);
  if (r == SEQFILE_SUCCESS) t->SetTimePlus(v);
}

void ReadTrackFieldChunk27(CChunkIn& in, CSeq* pSeq, int& r) {
  FIELD_CHUNK_TRACK();
  LONG v = in.I32(r);
  if (r == SEQFILE_SUCCESS) t->SetTimePlus(v);
}

void ReadTrackFieldChunk14(CChunkIn& in, CSeq* pSeq, int& r) {
  FIELD_CHUNK_TRACK();
  SHORT v = in.I16(r);
  if (r == SEQFILE_SUCCESS) t->SetPatch(v);
}

void ReadTrackFieldChunk30(CChunkIn& in, CSeq* pSeq, int& r) {
  FIELD_CHUNK_TRACK();
  SHORT v = in.I16(r);
  if (r == SEQFILE_SUCCESS) t->SetBank(v);
}

void ReadTrackFieldChunk19(CChunkIn& in, CSeq* pSeq, int& r) {
  FIELD_CHUNK_TRACK();
  SHORT volume = in.I16(r);
  if (r != SEQFILE_SUCCESS) return;
  t->SetVolume(volume);
  SHORT pan = in.I16(r);
  if (r == SEQFILE_SUCCESS) t->SetPan(pan);
}

void ReadTrackFieldChunk24(CChunkIn& in, CSeq* pSeq, int& r) {
  FIELD_CHUNK_TRACK();
  std::string name;
  if (in.Text8(name, r) && r == SEQFILE_SUCCESS) t->SetName(name.c_str());
}

void ReadTrackFieldChunk29(CChunkIn& in, CSeq* pSeq, int& r) {
  FIELD_CHUNK_TRACK();
  BYTE split = in.U8(r);
  signed char clef = in.I8(r);
  if (r == SEQFILE_SUCCESS) t->m_nClef = SongClefFromFile(split, clef);
}

void ReadTrackFieldChunk12(CChunkIn& in, CSeq* pSeq, int& r) {
  WORD number = in.U16(r);
  SHORT count = in.I16(r);
  if (r != SEQFILE_SUCCESS || count <= 1) return;
  CTrack* t = ChunkTrack(pSeq, number, r);
  CSongLoadContext* pCtx = CSongLoadContext::Current();
  if (!t || !pCtx || !pCtx->trackRepeats || pCtx->trackRepeats->Lookup(t)) return;
  if (!pCtx->trackRepeats->Add(t, count)) SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
}

#undef FIELD_CHUNK_TRACK

// --- chunk 54 ---
void ReadBankSelMethodChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  LONG number = in.I32(r);
  DWORD method = in.U32(r);
  if (r != SEQFILE_SUCCESS || number < 0) return;
  if (CTrack* t = ChunkTrack(pSeq, number, r)) t->SetBankSelMethod((int)method);
}

// --- chunk 50 ---
void ReadPercMapChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  WORD number = in.U16(r);
  if (r != SEQFILE_SUCCESS) return;
  CTrack* t = ChunkTrack(pSeq, number, r);
  if (!t) return;
  CPercussionMap* pMap = CPercussionMap::Create();
  if (!pMap) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  // The map checks its own counts against the bytes it is given: a map
  // longer than its chunk is refused before anything changes.
  if (!pMap->LoadFrom(in.Ptr(), (int)(in.Left() > 0x7FFFFFFF ? 0x7FFFFFFF : in.Left()))) {
    CPercussionMap::Destroy(pMap);
    SongFileFail(r, SEQFILE_READ_ERROR);
    return;
  }
  in.Skip(in.Left(), r);
  t->SetPercMap(pMap);
}

// --- chunk 63 ---
void ReadFxInsertChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  LONG number = in.I32(r);
  if (r != SEQFILE_SUCCESS) return;
  if (CTrack* t = ChunkTrack(pSeq, number, r)) ReadFxInsertBody(in, t, r);
}

// --- chunk 70 ---
void ReadTuningChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  LONG number = in.I32(r);
  if (r != SEQFILE_SUCCESS) return;
  CTrack* t = ChunkTrack(pSeq, number, r);
  if (!t || !t->m_pTuning) return;
  CBodyFile body(in);
  t->m_pTuning->Read(body, r);
  in.Skip((size_t)body.GetPosition(), r);
}

void WritePercMapChunk(CFile& f, CTrack* t, int& r) {
  if (!t->m_pPercMap || t->m_pPercMap->GetSaveSize() <= 0 || r != SEQFILE_SUCCESS) return;
  CChunkOut p;
  p.U16(t->m_nNumber);
  size_t at = p.Size();
  p.Zeros((size_t)t->m_pPercMap->GetSaveSize());
  t->m_pPercMap->SaveTo(p.Buffer().data() + at);
  WriteSongChunk(f, 50, p, r);
}

void WriteTrackChunks(CFile& f, CTrack* t, int& r) {
  // Numbers beyond the track chunk's 16 bits cannot be stored.
  if (t->m_nNumber < 0 || t->m_nNumber > MaxFileTrack) {
    SongFileFail(r, SEQFILE_WRITE_ERROR);
    return;
  }
  CChunkOut o;
  o.U16(t->m_nNumber);
  o.Text8(t->m_strName);
  o.U16(t->m_nBank);
  o.U16(t->m_nPatch);
  o.U16(t->m_nVolume);
  o.U16(t->m_nPan);
  o.U8(t->m_nKeyPlus);
  o.U8(t->m_nVelPlus);
  o.U32((DWORD)t->m_nTimePlus);
  BYTE split;
  signed char clef;
  SongClefToFile(t->m_nClef, &split, &clef);
  o.U8(split);
  o.U8(clef);
  o.U8(0);
  o.U8(t->m_nPort);
  o.U8(t->m_nChannel);
  o.U8(t->m_bMute ? 1 : 0);
  o.U8(t->m_bArchive ? 1 : 0);
  WriteSongChunk(f, 36, o, r);

  if (t->m_nNumber >= 0 && r == SEQFILE_SUCCESS) {
    CChunkOut m;
    m.U32((DWORD)t->m_nNumber);
    m.U32((DWORD)t->m_nBankSelMethod);
    WriteSongChunk(f, 54, m, r);
  }
  WritePercMapChunk(f, t, r);
  WriteFxInsertChunk(f, t, r);
  if (t->m_pTuning && r == SEQFILE_SUCCESS) {
    CMemFile body;
    BYTE n[4] = {(BYTE)t->m_nNumber, (BYTE)(t->m_nNumber >> 8), (BYTE)(t->m_nNumber >> 16),
                 (BYTE)(t->m_nNumber >> 24)};
    body.Write(n, 4);
    t->m_pTuning->Write(body);
    WriteSongChunk(f, 70, body.GetBufferPtr(), (size_t)body.GetLength(), r);
  }
}

// --- the lists of one entry per track ---
void ReadRecInputChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  std::vector<CTrack*> tracks = ListTracks(pSeq);
  if (!ListFits(in, tracks.size(), 4, r)) return;
  // Inputs beyond the audio engine's are dropped; without the engine
  // there is nothing to check against and the value is kept.
  ISongAudioIO* pAudio = SeqGetSongAudioIO();
  int nInputs = pAudio ? pAudio->GetInputCount() : -1;
  for (CTrack* t : tracks) {
    LONG v = in.I32(r);
    if (t && (nInputs < 0 || v < nInputs)) t->SetRecordInput(v);
  }
}

void ReadRecInputMaskChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  std::vector<CTrack*> tracks = ListTracks(pSeq);
  if (!ListFits(in, tracks.size(), 4, r)) return;
  for (CTrack* t : tracks) {
    DWORD v = in.U32(r);
    if (t) t->SetRecordInputMask(v, 0);
  }
}

void ReadAutomationChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  std::vector<CTrack*> tracks = ListTracks(pSeq);
  if (!ListFits(in, tracks.size(), 4, r)) return;
  for (CTrack* t : tracks) {
    DWORD v = in.U32(r);
    if (t) t->m_bConsoleAutomation = (BOOL)v;
  }
}

void ReadAuxSendsChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  std::vector<CTrack*> tracks = ListTracks(pSeq);
  if (!ListFits(in, tracks.size(), 4 * AuxBusCount, r)) return;
  for (CTrack* t : tracks)
    for (int bus = 0; bus < AuxBusCount; bus++) {
      DWORD v = in.U32(r);
      if (t && t->IsAudioTrack()) t->SetUseAuxBus(bus, v ? TRUE : FALSE);
    }
}

void ReadCtrlValuesChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  // The song's table, then one per track, for the audio engine's document
  // and tracks. Without the engine the body is kept as read for the next
  // save (when it holds any value).
  const BYTE* pBody = in.Ptr();
  const size_t nBody = in.Left();
  ISongAudioIO* pAudio = SeqGetSongAudioIO();
  std::vector<CTrack*> tracks = ListTracks(pSeq);
  ISongAudioIO::CtrlValueTable table;
  BOOL any = FALSE;
  for (size_t i = 0; i <= tracks.size() && r == SEQFILE_SUCCESS; i++) {
    DWORD n = in.U32(r);
    if (r != SEQFILE_SUCCESS) return;
    if ((ULONGLONG)n * 8 > in.Left()) {
      SongFileFail(r, SEQFILE_READ_ERROR);
      return;
    }
    any = any || n > 0;
    if (!pAudio || n == 0) {
      in.Skip((size_t)n * 8, r);
      continue;
    }
    table.resize(n);
    for (auto& [key, value] : table) {
      key = in.U32(r);
      value = in.U32(r);
    }
    if (r == SEQFILE_SUCCESS) pAudio->SetCtrlValues(pSeq, i == 0 ? nullptr : tracks[i - 1], table);
  }
  if (!pAudio && any && r == SEQFILE_SUCCESS) KeepSongChunk(pSeq->m_KeptChunks, 59, pBody, nBody, r);
}

namespace {

void PutCtrlValues(CChunkOut& o, ISongAudioIO* pAudio, CSeq* pSeq, CTrack* pTrack, ISongAudioIO::CtrlValueTable& t) {
  if (pAudio)
    pAudio->GetCtrlValues(pSeq, pTrack, t);
  else
    t.clear();
  o.U32((DWORD)t.size());
  for (const auto& [key, value] : t) {
    o.U32(key);
    o.U32(value);
  }
}

}  // namespace

void WriteTrackListChunks(CFile& f, CSeq* pSeq, int& r) {
  int n = pSeq->m_Tracks.GetCount();
  CChunkOut in57, in58, in60, in59, in62;
  ISongAudioIO* pAudio = SeqGetSongAudioIO();
  ISongAudioIO::CtrlValueTable table;
  PutCtrlValues(in59, pAudio, pSeq, nullptr, table);
  for (int i = 0; i < n; i++) {
    CTrack* t = pSeq->m_Tracks.GetValueAt(i);
    in57.U32((DWORD)t->m_nRecInput);
    in58.U32(t->m_nRecInputMask);
    in60.U32((DWORD)t->m_bConsoleAutomation);
    PutCtrlValues(in59, pAudio, pSeq, t, table);
    for (int bus = 0; bus < AuxBusCount; bus++)
      in62.U32(t->IsAudioTrack() && t->GetUseAuxBus(bus) ? 1 : 0);
  }
  WriteSongChunk(f, 57, in57, r);
  WriteSongChunk(f, 58, in58, r);
  WriteSongChunk(f, 60, in60, r);
  // Values a load without the audio engine kept go back as they came.
  if (!WriteKeptSongChunks(f, pSeq->m_KeptChunks, 59, r)) WriteSongChunk(f, 59, in59, r);
  WriteSongChunk(f, 62, in62, r);
}
