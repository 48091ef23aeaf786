// Song information strings and bags (chunks 26 and 25), and the frames of
// the chunks whose bodies the audio engine and its bridge own: the audio
// archive (33), the effects loops and masters (51, 56) and the video clips
// (66).
#include <cstring>
#include <string>

#include "CFile.h"
#include "CMemFile.h"
#include "CSeq.h"
#include "CSeqBag.h"
#include "CSongLoadContext.h"
#include "CStream.h"
#include "CTrack.h"
#include "SongChunkIO.h"
#include "SongFileHooks.h"

namespace {

enum { NameFieldSize = 32 };
const char kFadersBag[] = "FADERS";

struct InfoString {
  const char* name;
  std::string CSeq::*member;
};
const InfoString kInfoStrings[] = {
    {"Title", &CSeq::m_strTitle},       {"Subtitle", &CSeq::m_strSubtitle}, {"Instructions", &CSeq::m_strInstructions},
    {"Author", &CSeq::m_strAuthor},     {"Copyright", &CSeq::m_strCopyright}, {"Keywords", &CSeq::m_strKeywords},
};

void SetWarning(int& r, int nCode) {
  if (r == SEQFILE_SUCCESS) r = nCode;
}

// A bag read from the file: added, or, when the song holds a bag of that
// name already (a file merged into a song), its data replaces that bag's.
void TakeBag(CSeq* pSeq, const char* pszName, const BYTE* pData, size_t nSize, int& r) {
  CSeqBag* pOld = nullptr;
  if (pSeq->m_Bags.Find(pszName, &pOld)) {
    if (!pOld->SetData(pData, (DWORD)nSize)) {
      SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
      return;
    }
    if (CSongLoadContext* pCtx = CSongLoadContext::Current())
      if (pCtx->pReport) pCtx->pReport->replacedBags.push_back(pszName);
    return;
  }
  CSeqBag* pBag = CSeqBag::Create();
  if (!pBag) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  pBag->SetName(pszName);
  if (!pBag->SetData(pData, (DWORD)nSize) || !pSeq->m_Bags.Add(pBag)) {
    CSeqBag::Destroy(pBag);
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
  }
}

BOOL SongHasWaveEvents(CSeq* pSeq) {
  for (int i = 0; i < pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = pSeq->m_Tracks.GetValueAt(i);
    for (int c = 0; c < t->GetClipCount(); c++)
      if (t->GetClip(c)->GetAudioCount() > 0) return TRUE;
  }
  return FALSE;
}

// Hands a body to the audio side as a file that holds exactly that body.
class CBodyFile : public CMemFile {
 public:
  explicit CBodyFile(CChunkIn& in) : CMemFile(const_cast<BYTE*>(in.Ptr()), (UINT)in.Left()) {}
  ~CBodyFile() override { Detach(); }
};

}  // namespace

void ReadNamedBlockChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  // A block too short for its name is damaged.
  char name[NameFieldSize + 1] = {};
  if (!in.Bytes(name, NameFieldSize, r)) return;
  size_t n = in.Left();
  for (const InfoString& s : kInfoStrings) {
    if (std::strcmp(name, s.name) == 0) {
      std::string text;
      in.Text(n, text, r);
      if (r == SEQFILE_SUCCESS) pSeq->*(s.member) = text;
      return;
    }
  }
  if (n == 0) return;
  // A name always ends within its field, whatever the file holds.
  name[NameFieldSize - 1] = 0;
  TakeBag(pSeq, name, in.Ptr(), n, r);
  in.Skip(n, r);
}

void ReadFadersBagChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  size_t n = in.Left();
  if (n == 0) return;
  TakeBag(pSeq, kFadersBag, in.Ptr(), n, r);
  in.Skip(n, r);
}

void WriteInfoAndBagChunks(CFile& f, CSeq* pSeq, int& r) {
  for (const InfoString& s : kInfoStrings) {
    const std::string& text = pSeq->*(s.member);
    if (text.empty() || r != SEQFILE_SUCCESS) continue;
    CChunkOut o;
    char name[NameFieldSize] = {};
    std::strncpy(name, s.name, NameFieldSize - 1);
    o.Bytes(name, NameFieldSize);
    o.Bytes(text.data(), text.size());
    WriteSongChunk(f, 26, o, r);
  }
  for (int i = 0; i < pSeq->m_Bags.GetSize() && r == SEQFILE_SUCCESS; i++) {
    const CSeqBag* pBag = pSeq->m_Bags.GetAt(i);
    if (std::strcmp(pBag->szName, kFadersBag) == 0) {
      if (pBag->nSize > 0) WriteSongChunk(f, 25, pBag->pData, pBag->nSize, r);
      continue;
    }
    CChunkOut o;
    o.Bytes(pBag->szName, NameFieldSize);
    if (pBag->nSize) o.Bytes(pBag->pData, pBag->nSize);
    WriteSongChunk(f, 26, o, r);
  }
}

void ReadAudioArchiveChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  ISongAudioIO* pAudio = SeqGetSongAudioIO();
  CSongLoadContext* pCtx = CSongLoadContext::Current();
  if (!pAudio) {
    // Without the audio engine the song's audio cannot be had: the MIDI
    // part loads, the audio counts as missing, and the archive is kept as
    // it stands for the next save.
    if (pCtx && in.Left()) pCtx->missingAudio = 1;
    KeepSongChunk(pSeq->m_KeptChunks, 33, in.Ptr(), in.Left(), r);
    return;
  }
  CBodyFile body(in);
  pAudio->ReadArchive(body, pSeq);
  CheckAudioArchiveError(r);
}

void WriteAudioArchiveChunk(CFile& f, CSeq* pSeq, int& r) {
  if (WriteKeptSongChunks(f, pSeq->m_KeptChunks, 33, r)) return;
  ISongAudioIO* pAudio = SeqGetSongAudioIO();
  if (!pAudio || !SongHasWaveEvents(pSeq)) return;
  CMemFile body;
  if (!pAudio->WriteArchive(body, pSeq)) {
    SongFileFail(r, SEQFILE_WRITE_ERROR);
    return;
  }
  CheckAudioArchiveError(r);
  WriteSongChunk(f, 33, body.GetBufferPtr(), (size_t)body.GetLength(), r);
}

namespace {

// Chunks 51 and 56: the bridge's load gives 0 done, 1 effects lost and (for
// the loops only) 2 mono plug-ins replaced.
void ReadFxChunk(CChunkIn& in, CSeq* pSeq, int& r, int (ISongAudioIO::*pfnLoad)(CFile&, CSeq*), BOOL bLoops,
                 int nId) {
  if (!in.Left()) return;
  ISongAudioIO* pAudio = SeqGetSongAudioIO();
  if (!pAudio) {
    // The effects cannot run here; they are kept for the next save.
    if (KeepSongChunk(pSeq->m_KeptChunks, nId, in.Ptr(), in.Left(), r)) SetWarning(r, SEQFILE_EFFECTS_LOST);
    return;
  }
  CBodyFile body(in);
  int n = (pAudio->*pfnLoad)(body, pSeq);
  if (n == 1) SetWarning(r, SEQFILE_EFFECTS_LOST);
  else if (n == 2 && bLoops) SetWarning(r, SEQFILE_MONO_FX_REPLACED);
}

void WriteFxChunk(CFile& f, CSeq* pSeq, int& r, BOOL (ISongAudioIO::*pfnSave)(CFile&, CSeq*), int nId) {
  if (WriteKeptSongChunks(f, pSeq->m_KeptChunks, nId, r)) return;
  CMemFile body;
  ISongAudioIO* pAudio = SeqGetSongAudioIO();
  if (pAudio && !(pAudio->*pfnSave)(body, pSeq)) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  WriteSongChunk(f, nId, body.GetBufferPtr(), (size_t)body.GetLength(), r);
}

}  // namespace

void ReadFxLoopsChunk(CChunkIn& in, CSeq* pSeq, int& r) { ReadFxChunk(in, pSeq, r, &ISongAudioIO::LoadFxLoops, TRUE, 51); }
void ReadFxMastersChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  ReadFxChunk(in, pSeq, r, &ISongAudioIO::LoadFxMasters, FALSE, 56);
}
void WriteFxLoopsChunk(CFile& f, CSeq* pSeq, int& r) { WriteFxChunk(f, pSeq, r, &ISongAudioIO::SaveFxLoops, 51); }
void WriteFxMastersChunk(CFile& f, CSeq* pSeq, int& r) { WriteFxChunk(f, pSeq, r, &ISongAudioIO::SaveFxMasters, 56); }

void ReadVideoChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  const BYTE* pBody = in.Ptr();
  in.U16(r);
  if (r != SEQFILE_SUCCESS || !in.Left()) return;
  CSongLoadContext* pCtx = CSongLoadContext::Current();
  ISongAudioIO* pAudio = SeqGetSongAudioIO();
  if (!pAudio) {
    if (pCtx) pCtx->missingVideo = 1;
    KeepSongChunk(pSeq->m_KeptChunks, 66, pBody, in.Size(), r);
    return;
  }
  CBodyFile body(in);
  HRESULT hr = pAudio->LoadVideoClips(body, pSeq);
  if (hr == SONGAUDIO_VIDEO_OFFLINE) {
    if (pCtx) pCtx->missingVideo = 1;
  } else if (hr == E_FAIL) SongFileFail(r, SEQFILE_READ_ERROR);
  else if (FAILED(hr)) SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
  else if (hr == S_FALSE) {
    // The engine cannot take the video: it stays with the song as read.
    if (pCtx) pCtx->missingVideo = 1;
    KeepSongChunk(pSeq->m_KeptChunks, 66, pBody, in.Size(), r);
  }
}

void WriteVideoChunk(CFile& f, CSeq* pSeq, int& r) {
  if (WriteKeptSongChunks(f, pSeq->m_KeptChunks, 66, r)) return;
  CMemFile body;
  BYTE zero[2] = {0, 0};
  body.Write(zero, 2);
  if (ISongAudioIO* pAudio = SeqGetSongAudioIO()) {
    if (FAILED(pAudio->SaveVideoClips(body, pSeq))) {
      SongFileFail(r, SEQFILE_WRITE_ERROR);
      return;
    }
  }
  WriteSongChunk(f, 66, body.GetBufferPtr(), (size_t)body.GetLength(), r);
}
