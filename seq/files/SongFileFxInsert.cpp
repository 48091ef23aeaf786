// Chunk 63: the MIDI plug-ins of a track's insert, in chain order, each as
// its effect record (152 bytes), a u32 byte count and the bytes its
// IPersistStream saved.
//
// A plug-in that cannot be made (not installed, or a class that is not a
// registered MIDI plug-in) or that refuses its saved state keeps its place
// in the chain as a placeholder with the file's record and bytes, so that a
// save writes them back unchanged; the load report names it once. Without a
// chain to load into (an audio track, or no engine to make inserts), the
// whole chunk is kept as it was and written back with the track.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CFile.h"
#include "CMidiFxPlaceholder.h"
#include "CSongLoadContext.h"
#include "CTrack.h"
#include "IFxChain.h"
#include "SongChunkIO.h"
#include "SongFile.h"

namespace {

struct FileEntry {
  FxInfo info;
  const BYTE* pState;
  DWORD nState;
};

void NoteMissing(const FxInfo& info) {
  CSongLoadContext* ctx = CSongLoadContext::Current();
  if (!ctx || !ctx->pReport) return;
  std::string name(info.szName, strnlen(info.szName, sizeof info.szName));
  if (name.empty()) name = GuidToString(info.clsid);
  for (const std::string& n : ctx->pReport->missingPlugIns)
    if (n == name) return;
  ctx->pReport->missingPlugIns.push_back(name);
}

// The record as the file holds it: little-endian whatever the machine.
void PutInfo(CChunkOut& o, const FxInfo& info) {
  BYTE id[16];
  GuidToBytes(info.clsid, id);
  o.Bytes(id, sizeof id);
  o.Bytes(info.szName, sizeof info.szName);
  o.U32((DWORD)info.nFlags);
  o.U32((DWORD)info.nFlags2);
}

// Restores the plug-in just inserted at nPos from its bytes; FALSE when it
// has no IPersistStream or refuses them.
BOOL LoadState(IFxChain* chain, int nPos, const FileEntry& e) {
  IUnknown* unk = nullptr;
  if (!chain->GetAt(nPos, &unk) || !unk) return FALSE;
  IPersistStream* ps = nullptr;
  HRESULT hr = unk->QueryInterface(IID_IPersistStream, (void**)&ps);
  unk->Release();
  if (FAILED(hr) || !ps) return FALSE;
  auto* stream = new (std::nothrow) CMemoryStream(std::vector<BYTE>(e.pState, e.pState + e.nState));
  hr = stream ? ps->Load(stream) : E_OUTOFMEMORY;
  if (stream) stream->Release();
  ps->Release();
  return SUCCEEDED(hr);
}

// The bytes one element of the chain is written as; FALSE when the
// element cannot be reached or fails to save.
BOOL SaveEntry(IFxChain* chain, int i, CChunkOut& o) {
  IUnknown* unk = nullptr;
  if (!chain->GetAt(i, &unk) || !unk) return FALSE;
  if (CMidiFxPlaceholder* p = CMidiFxPlaceholder::FromUnknown(unk)) {
    unk->Release();
    PutInfo(o, p->GetInfo());
    o.U32((DWORD)p->GetState().size());
    o.Bytes(p->GetState().data(), p->GetState().size());
    p->Release();
    return TRUE;
  }
  FxInfo info;
  IPersistStream* ps = nullptr;
  HRESULT hr = chain->GetInfo(i, &info) ? unk->QueryInterface(IID_IPersistStream, (void**)&ps) : E_FAIL;
  unk->Release();
  if (FAILED(hr) || !ps) return FALSE;
  auto* stream = new (std::nothrow) CMemoryStream;
  hr = stream ? ps->Save(stream, TRUE) : E_OUTOFMEMORY;
  ps->Release();
  // A plug-in with no settings saves no bytes: it is written with a count
  // of 0 and loads from an empty stream.
  if (SUCCEEDED(hr) && stream->Bytes().size() <= 0xFFFFFFFFu) {
    PutInfo(o, info);
    o.U32((DWORD)stream->Bytes().size());
    o.Bytes(stream->Bytes().data(), stream->Bytes().size());
  } else if (SUCCEEDED(hr)) {
    hr = E_FAIL;
  }
  if (stream) stream->Release();
  return SUCCEEDED(hr);
}

}  // namespace

void ReadFxInsertBody(CChunkIn& in, CTrack* t, int& r) {
  const BYTE* pRest = in.Ptr();
  size_t nRest = in.Left();
  DWORD count = in.U32(r);
  // The whole chunk is checked before anything is made.
  std::vector<FileEntry> entries;
  for (DWORD i = 0; i < count && r == SEQFILE_SUCCESS; i++) {
    FileEntry e{};
    BYTE raw[sizeof(FxInfo)];
    if (!in.Bytes(raw, sizeof raw, r)) return;
    e.info.clsid = GuidFromBytes(raw);
    memcpy(e.info.szName, raw + 16, sizeof e.info.szName);
    e.info.nFlags = (LONG)(raw[144] | raw[145] << 8 | raw[146] << 16 | (DWORD)raw[147] << 24);
    e.info.nFlags2 = (LONG)(raw[148] | raw[149] << 8 | raw[150] << 16 | (DWORD)raw[151] << 24);
    e.nState = in.U32(r);
    e.pState = in.Ptr();
    if (!in.Skip(e.nState, r)) return;
    try {
      entries.push_back(e);
    } catch (const std::bad_alloc&) {
      SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
      return;
    }
  }
  if (r != SEQFILE_SUCCESS || count == 0) return;

  IFxChain* chain = nullptr;
  if (!t->IsAudioTrack()) t->GetFxInsert(nullptr, &chain, TRUE);
  if (!chain) {
    if (KeepSongChunk(t->m_KeptChunks, 63, pRest, nRest, r) && r == SEQFILE_SUCCESS) r = SEQFILE_EFFECTS_LOST;
    return;
  }
  // Each goes after the last one placed, so a chain already holding
  // plug-ins keeps them in front.
  int pos = chain->GetCount();
  for (const FileEntry& e : entries) {
    if (chain->Insert(pos, e.info.clsid)) {
      if (LoadState(chain, pos, e)) {
        pos++;
        continue;
      }
      chain->Remove(pos);
    }
    CMidiFxPlaceholder* p = CMidiFxPlaceholder::Create(e.info, e.pState, e.nState);
    if (!p || !chain->InsertExisting(pos, p)) {
      if (p) p->Release();
      SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
      return;
    }
    NoteMissing(e.info);
    pos++;
  }
}

void WriteFxInsertChunk(CFile& f, CTrack* t, int& r) {
  // Inserts kept whole by a load that had no chain for them go back under
  // the track's number as it is now.
  for (const SeqKeptChunk& c : t->m_KeptChunks) {
    if (c.nId != 63 || r != SEQFILE_SUCCESS) continue;
    CChunkOut o;
    o.U32((DWORD)t->m_nNumber);
    o.Bytes(c.body.data(), c.body.size());
    WriteSongChunk(f, 63, o, r);
  }
  IFxChain* chain = nullptr;
  if (r != SEQFILE_SUCCESS || t->IsAudioTrack() || !t->GetFxInsert(nullptr, &chain, FALSE) || !chain ||
      chain->GetCount() <= 0)
    return;
  CChunkOut o;
  o.U32((DWORD)t->m_nNumber);
  o.U32((DWORD)chain->GetCount());
  for (int i = 0; i < chain->GetCount(); i++)
    if (!SaveEntry(chain, i, o)) {
      SongFileFail(r, SEQFILE_WRITE_ERROR);
      return;
    }
  WriteSongChunk(f, 63, o, r);
}
