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
// filled; a bank stored with no data is not created. A bank of that number
// that the song holds already (a merged file's) stays until the file's bank
// has been read whole; a damaged one leaves it as it was.
void MakeBank(CChunkIn& in, CSeq* pSeq, int nNumber, DWORD nLength, BOOL bSend, int nPort, BOOL bSetPort,
              const std::string& name, int& r) {
  if (nLength == 0 || r != SEQFILE_SUCCESS) return;
  // The data must lie inside the chunk before anything is allocated.
  if (nLength > in.Left()) {
    SongFileFail(r, SEQFILE_READ_ERROR);
    return;
  }
  // The bytes must be framed as system-exclusive data, as the bank takes them.
  const BYTE* pData = in.Ptr();
  if (pData[0] != 0xF0 || pData[nLength - 1] != 0xF7) {
    SongFileFail(r, SEQFILE_READ_ERROR);
    return;
  }
  CSysxBank* pOld = nullptr;
  if (pSeq->m_SysxBanks.Lookup(nNumber, &pOld)) pSeq->m_SysxBanks.RemoveKey(nNumber);
  CSysxBank* pBank = CSysxBank::Create(pSeq, nNumber);
  int n = 1;
  if (pBank) {
    pBank->SetSendWithSong(bSend);
    if (bSetPort) pBank->SetPort(nPort);
    pBank->SetName(name.c_str());
    CMemFile data(const_cast<BYTE*>(pData), (UINT)nLength);
    n = pBank->AppendFromFile(data, nLength);
    data.Detach();
  }
  if (n != 0) {
    // The song's own bank goes back in its place.
    CSysxBank::Destroy(pBank);
    if (pOld && !pSeq->m_SysxBanks.Add(nNumber, pOld)) {
      SeqDestroySysxBank(pOld);
      n = 1;
    }
    SongFileFail(r, n == 1 ? SEQFILE_OUT_OF_MEMORY : SEQFILE_READ_ERROR);
    return;
  }
  in.Skip(nLength, r);
  if (pOld) {
    // A merged file's bank takes the place of the song's bank of that
    // number; the caller hears of it through the load's report.
    SeqDestroySysxBank(pOld);
    if (CSongLoadContext* pCtx = CSongLoadContext::Current())
      if (pCtx->pReport) pCtx->pReport->replacedBanks.push_back(nNumber);
  }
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
