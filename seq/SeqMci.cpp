/*
 * Keeps the playing song's folder for its MCI commands and passes its system-exclusive banks to a
 * sender that another part registers.
 */
#include "SeqMci.h"

#include <atomic>
#include <string>

#include "CSeq.h"
#include "SeqEngine.h"
#include "mme/MmMci.h"

namespace {
std::string g_songFolder;
std::atomic<SEQSENDSYSXBANKPROC> g_pfnSendBank{nullptr};
}  // namespace

void SeqSetPlaySongFolder(LPCSTR pszFolder) { g_songFolder = pszFolder ? pszFolder : ""; }
// The pointer is valid only until the folder is set again.
LPCSTR SeqGetPlaySongFolder() { return g_songFolder.c_str(); }

DWORD SeqRunMciCommand(LPCSTR pszCommand) {
  if (!pszCommand) return MCIERR_UNRECOGNIZED_COMMAND;
  return FmMciSendSafeString(pszCommand, g_songFolder.c_str());
}

void SeqSetSysxBankSender(SEQSENDSYSXBANKPROC pfn) { g_pfnSendBank = pfn; }

void SeqSendPlaySongSysxBank(int nBank) {
  CSeq* song = SeqGetPlaySong();
  // One load serves both the test and the call, so a sender changed meanwhile cannot turn null in
  // between.
  SEQSENDSYSXBANKPROC send = g_pfnSendBank.load();
  if (!song || !send) return;
  CSysxBank* bank = nullptr;
  if (song->m_SysxBanks.Lookup(nBank, bank) && bank) send(bank);
}
