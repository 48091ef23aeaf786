// System-exclusive bank chunks: the current form 44 and the older 20 and 6.
#include <string>

#include "CFile.h"
#include "CMemFile.h"
#include "CSeq.h"
#include "CSongLoadContext.h"
#include "CSysxBank.h"
#include "SongChunkIO.h"

namespace {

// The common tail of the three readers: a bank with data is created and
// filled; a bank stored with no data is not created.
void MakeBank(CChunkIn& in, CSeq* pSeq, int nNumber, DWORD nLength, BOOL bSend, int nPort, BOOL bSetPort,
              const std::string& name, int& r) {
  if (nLength == 0 || r != SEQFILE_SUCCESS) return;
  // The data must lie inside the chunk before anything is allocated.
  if (nLength > in.Left()) {
    SongFileFail(r, SEQFILE_READ_ERROR);
    return;
  }
  CSysxBank* pOld = nullptr;
  if (pSeq->m_SysxBanks.Lookup(nNumber, &pOld)) {
    // A merged file's bank takes the place of the song's bank of that
    // number; the caller hears of it through the load's report.
    CSysxBank::Destroy(pOld);
    if (CSongLoadContext* pCtx = CSongLoadContext::Current())
      if (pCtx->pReport) pCtx->pReport->replacedBanks.push_back(nNumber);
  }
  CSysxBank* pBank = CSysxBank::Create(pSeq, nNumber);
  if (!pBank) {
    SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
    return;
  }
  pBank->SetSendWithSong(bSend);
  if (bSetPort) pBank->SetPort(nPort);
  pBank->SetName(name.c_str());
  CMemFile data(const_cast<BYTE*>(in.Ptr()), (UINT)nLength);
  int n = pBank->AppendFromFile(data, nLength);
  data.Detach();
  in.Skip(nLength, r);
  if (n == 1) SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
  else if (n != 0) SongFileFail(r, SEQFILE_READ_ERROR);
}

}  // namespace

namespace {

// The bank number, in 16 bits or (the oldest form) 8; out of range gives
// result 1 and the rest of the chunk is passed over.
BOOL ReadBankNumber(CChunkIn& in, BOOL bWide, int& nNumber, int& r) {
  nNumber = bWide ? in.U16(r) : in.U8(r);
  if (r != SEQFILE_SUCCESS) return FALSE;
  if (nNumber > (bWide ? CSysxBank::MaxNumber : 63)) {
    SongFileFail(r, SEQFILE_GENERAL_ERROR);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

void ReadSysxBankChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  int number;
  if (!ReadBankNumber(in, TRUE, number, r)) return;
  DWORD length = in.U32(r);
  SHORT port = in.I16(r);
  BYTE send = in.U8(r);
  std::string name;
  if (in.Text8(name, r)) MakeBank(in, pSeq, number, length, send, port, TRUE, name, r);
}

void ReadOldSysxBankChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  int number;
  if (!ReadBankNumber(in, TRUE, number, r)) return;
  DWORD length = in.U32(r);
  BYTE packed = in.U8(r);
  std::string name;
  if (in.Text8(name, r)) MakeBank(in, pSeq, number, length, packed & 1, packed >> 4, TRUE, name, r);
}

void ReadOldestSysxBankChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  int number;
  if (!ReadBankNumber(in, FALSE, number, r)) return;
  WORD length = in.U16(r);
  BYTE send = in.U8(r);
  std::string name;
  if (in.Text8(name, r)) MakeBank(in, pSeq, number, length, send, 0, FALSE, name, r);
}

void WriteSysxBankChunks(CFile& f, CSeq* pSeq, int& r) {
  for (int i = 0; i < pSeq->m_SysxBanks.GetCount() && r == SEQFILE_SUCCESS; i++) {
    const CSysxBank* pBank = pSeq->m_SysxBanks.GetValueAt(i);
    CChunkOut o;
    o.U16(pSeq->m_SysxBanks.GetKeyAt(i));
    o.U32(pBank->GetLength());
    o.U16(pBank->GetPort());
    o.U8(pBank->GetSendWithSong() ? 1 : 0);
    o.Text8(pBank->GetName());
    if (pBank->GetLength()) o.Bytes(pBank->GetData(), pBank->GetLength());
    WriteSongChunk(f, 44, o, r);
  }
}
