// The options the MIDI file reader and writer share, and the recognition of
// reset messages of outside standards held alone in a bank.
#include <atomic>
#include <cstring>
#include <mutex>

#include "CSysxBank.h"
#include "MidiFile.h"
#include "win32/Win32Profile.h"

namespace {

SeqMidiFileOptions g_Options;
// Set once the options are whole: reads on several threads at once read the
// file once, and never see half of the options.
std::atomic<bool> g_bOptionsRead{false};
std::mutex g_OptionsLock;

int ReadOption(const char* pszKey, int nDefault) {
  return (int)GetPrivateProfileInt("Options", pszKey, nDefault, "VNXSEQ.INI");
}

struct ResetMessage {
  const BYTE* pBytes;
  DWORD nLength;
  const char* pszName;
};

const BYTE kGmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
const BYTE kGsReset[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
const BYTE kXgOn[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
const BYTE kGsMode1[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0x00, 0x7F, 0x00, 0x01, 0xF7};

// In the order they are tested.
const ResetMessage kResets[] = {
    {kGmOn, sizeof kGmOn, "Turn General MIDI System On"},
    {kGsReset, sizeof kGsReset, "GS Reset"},
    {kXgOn, sizeof kXgOn, "XG Reset"},
    {kGsMode1, sizeof kGsMode1, "System Mode Set"},
};

}  // namespace

SeqMidiFileOptions& SeqGetMidiFileOptions() { return g_Options; }

void SeqResetMidiFileOptions() {
  std::lock_guard<std::mutex> lock(g_OptionsLock);
  g_bOptionsRead.store(false);
  g_Options = SeqMidiFileOptions();
}

void SeqLoadMidiFileOptions() {
  if (g_bOptionsRead.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(g_OptionsLock);
  if (g_bOptionsRead.load(std::memory_order_relaxed)) return;
  SeqMidiFileOptions o;
  o.bRolandStyleLyrics = ReadOption("RolandStyleLyrics", 1) != 0;
  o.bGeneralMidiSMFs = ReadOption("GeneralMidiSMFs", 1) != 0;
  o.bUseSysxBanksInSetup = ReadOption("UseSysxBanksInSetup", 1) != 0;
  o.bBankSysxInSameBeat = ReadOption("BankSysxInSameBeat", 1) != 0;
  o.bForceGMSystem = ReadOption("ForceGMSystem", 0) != 0;
  o.bUseCableMetaEvents = ReadOption("UseCableMetaEvents", 1) != 0;
  // The key counts tracks from 1; the index is held within 0..255.
  LONGLONG v = (LONGLONG)ReadOption("LyricTrack", 4) - 1;
  o.nLyricTrack = v < 0 ? 0 : v > 255 ? 255 : (int)v;
  g_Options = o;
  g_bOptionsRead.store(true, std::memory_order_release);
}

BOOL SeqBankDataEquals(const CSysxBank* pBank, const BYTE* pBytes, DWORD nLength) {
  if (!pBank || pBank->GetLength() != nLength) return FALSE;
  if (nLength == 0) return TRUE;
  return pBank->GetData() && std::memcmp(pBank->GetData(), pBytes, nLength) == 0;
}

BOOL SeqIsResetBank(CSysxBank* pBank, BOOL bRename) {
  for (const ResetMessage& r : kResets) {
    if (SeqBankDataEquals(pBank, r.pBytes, r.nLength)) {
      if (bRename) pBank->SetName(r.pszName);
      return TRUE;
    }
  }
  return FALSE;
}

CSysxBank* SeqFindSysxBank(const CDict<int, CSysxBank*>& banks, int nNumber) {
  for (int i = 0; i < banks.GetCount(); i++) {
    CSysxBank* b = banks.GetValueAt(i);
    if (b && b->GetNumber() == nNumber) return b;
  }
  return nullptr;
}
