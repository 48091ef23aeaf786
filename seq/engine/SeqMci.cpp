#include "SeqMci.h"

#include <atomic>
#include <string>

#include "CMidiOutDev.h"
#include "CSeq.h"
#include "CSysxBank.h"
#include "SeqEngine.h"
#include "mme/MmMci.h"

namespace {
std::string g_songFolder;
std::atomic<SEQSENDSYSXBANKPROC> g_pfnSendBank{nullptr};
}  // namespace

void SeqSetPlaySongFolder(LPCSTR pszFolder) { g_songFolder = pszFolder ? pszFolder : ""; }
LPCSTR SeqGetPlaySongFolder() { return g_songFolder.c_str(); }

DWORD SeqRunMciCommand(LPCSTR pszCommand) {
  if (!pszCommand) return MCIERR_UNRECOGNIZED_COMMAND;
  return FmMciSendSafeString(pszCommand, g_songFolder.c_str());
}

void SeqSetSysxBankSender(SEQSENDSYSXBANKPROC pfn) { g_pfnSendBank = pfn; }

// Without a sender of its own: the bank's messages one by one, each from
// 0xF0 to its 0xF7, to the bank's own port, at once.
void SeqSendSysxBankNow(CSysxBank* pBank) {
  if (!pBank || pBank->GetPort() < 0) return;
  CMidiOutDev* d = SeqGetMidiOutPort(pBank->GetPort());
  const BYTE* p = pBank->GetData();
  DWORD n = pBank->GetLength();
  if (!d || !p) return;
  DWORD start = 0;
  while (start < n) {
    while (start < n && p[start] != 0xF0) start++;
    DWORD end = start;
    while (end < n && p[end] != 0xF7) end++;
    if (end >= n) break;   // an unfinished message is not sent
    SeqSendSysx(d, p + start, end - start + 1);
    start = end + 1;
  }
}

void SeqSendPlaySongSysxBank(int nBank) {
  CSeq* song = SeqGetPlaySong();
  if (!song) return;
  CSysxBank* bank = nullptr;
  if (!song->m_SysxBanks.Lookup(nBank, bank) || !bank) return;
  SEQSENDSYSXBANKPROC send = g_pfnSendBank.load();
  (send ? send : SeqSendSysxBankNow)(bank);
}
