/*
 * Sends a bank to its MIDI port packet by packet, and fills a bank from incoming system-exclusive
 * messages. Sending runs in the caller's loop, with the options cached in g_opt and the time of
 * the last packet kept across banks, so the delay also separates two sends in a row. Receiving
 * hangs an observer on the input monitor, which appends to the bank while the caller's loop asks
 * the progress object whether to go on.
 */
#include "SeqSysxBanks.h"

#include <algorithm>
#include <atomic>

#include "CMidiInputMonitor.h"
#include "CMidiOutDev.h"
#include "CSysxBank.h"
#include "ISysxReceive.h"
#include "ISysxSend.h"
#include "SeqEngine.h"
#include "SeqOptions.h"
#include "win32/Win32Memory.h"
#include "win32/Win32Sync.h"
#include "win32/Win32Time.h"

namespace {

struct SendOptions {
  std::atomic<bool> bRead{false};
  int nPacketSize = 1024;
  int nDelayMs = 60;
  BOOL bDelayAfterF7 = TRUE;
};
SendOptions g_opt;
std::atomic<DWORD> g_dwLastPacket{0};

// The longest single sleep of a wait between packets.
constexpr DWORD kWaitSliceMs = 5;

void ReadOptions() {
  if (g_opt.bRead.load()) return;
  // A packet size of 0 would never reduce what remains to be sent, so 1 is the least. A negative
  // delay would turn into a huge unsigned wait, so it becomes 0.
  int n = SeqGetOptionInt("SysxSendPacketSize", 1024);
  g_opt.nPacketSize = n < 1 ? 1 : n;
  int d = SeqGetOptionInt("SysxSendDelayMsecs", 60);
  g_opt.nDelayMs = d < 0 ? 0 : d;
  g_opt.bDelayAfterF7 = SeqGetOptionInt("SysxDelayAfterF7", 1) != 0;
  g_opt.bRead = true;
}

// The receiving observer: appends every message to the bank.
class COurSysxObserver final : public CMidiInputMonitor::CObserver {
 public:
  explicit COurSysxObserver(CSysxBank* pBank) : m_pBank(pBank) { InitializeCriticalSection(&m_lock); }
  ~COurSysxObserver() override { DeleteCriticalSection(&m_lock); }
  void OnMidiMessage(DWORD, int) override {}
  void OnSysx(const BYTE* pData, DWORD dwLength, int) override {
    DWORD n = dwLength & 0xFFFF;
    if (!n) return;
    CCritSecLock lock(&m_lock);
    // After one failed append later messages are dropped too, so the bank never continues past a
    // gap.
    if (m_bAppendOk) m_bAppendOk = m_pBank->AppendData(pData, n);
  }
  DWORD GetLength() {
    CCritSecLock lock(&m_lock);
    return m_pBank->GetLength();
  }
  BOOL AppendOk() {
    CCritSecLock lock(&m_lock);
    return m_bAppendOk;
  }

 private:
  CRITICAL_SECTION m_lock;
  CSysxBank* m_pBank;
  BOOL m_bAppendOk = TRUE;
};

}  // namespace

void SeqReloadSysxSendOptions() { g_opt.bRead = false; }

int SeqSendSysxBank(CSysxBank* pBank, ISysxSend* pProgress) {
  if (!pBank) return 3;
  ReadOptions();
  CMidiOutDev* dev = pBank->GetPort() >= 0 ? SeqGetMidiOutPort(pBank->GetPort()) : nullptr;
  if (!dev || !dev->GetHandle()) return 3;
  const BYTE* p = pBank->GetData();
  DWORD length = pBank->GetLength(), remaining = length;
  while (remaining > 0) {
    if (pProgress && !pProgress->OnCheckContinue(length - remaining)) return 1;
    DWORD n = std::min<DWORD>((DWORD)g_opt.nPacketSize, remaining);
    if (g_opt.bDelayAfterF7) {
      const BYTE* f7 = std::find(p, p + n, (BYTE)0xF7);
      // A packet ends at the first 0xF7 in it: with a packet size of 1024, messages of 300 and 500
      // bytes go out as two packets, not as one of 800.
      if (f7 != p + n) n = (DWORD)(f7 - p) + 1;
      for (;;) {
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps. With a
        // delay of 60 and 58 ms gone, the sleep is 2 ms rather than a full slice.
        DWORD since = GetTickCount() - g_dwLastPacket.load();
        if (since >= (DWORD)g_opt.nDelayMs) break;
        if (pProgress && !pProgress->OnCheckContinue(length - remaining)) return 1;
        Sleep(std::min<DWORD>(kWaitSliceMs, (DWORD)g_opt.nDelayMs - since));
      }
    }
    if (!SeqSendSysx(dev, p, n)) return 2;
    g_dwLastPacket = GetTickCount();
    p += n;
    remaining -= n;
  }
  // Even with every byte sent, a refusal at this last call reports 1, cancelled.
  if (pProgress) return pProgress->OnCheckContinue(length) ? 0 : 1;
  return 0;
}

int SeqReceiveSysxBank(CSysxBank* pBank, ISysxReceive* pProgress, const BYTE* pRequest, DWORD nRequestLength) {
  if (!pBank || !pProgress) return CSysxBank::NothingReceived;
  int result = CSysxBank::Received;
  MEMORYSTATUS ms{};
  GlobalMemoryStatus(&ms);
  // Capped before the cast: 5 GB free would otherwise wrap round to 1 GB.
  DWORD memoryLeft = (DWORD)std::min<SIZE_T>(ms.dwAvailPageFile, 0xFFFFFFFF);
  DWORD start = pBank->GetLength();
  COurSysxObserver obs(pBank);
  // The observer listens before the request goes out, so the start of a quick reply is not lost.
  if (!CMidiInputMonitor::AddObserver(&obs)) return CSysxBank::OutOfMemory;
  // The request asks the bank's own instrument, on the bank's port alone:
  // other gear on other ports is not told to dump.
  if (pRequest && nRequestLength && pBank->GetPort() >= 0 && pBank->GetPort() < SeqGetMidiOutPortCount())
    SeqSendSysx(SeqGetMidiOutPort(pBank->GetPort()), pRequest, nRequestLength);
  // The loop has no time limit of its own: it ends when the progress object says so, possibly
  // changing result, or when an append failed.
  for (;;) {
    DWORD n = obs.GetLength();
    if (!pProgress->OnCheckContinue(&result, n - start, memoryLeft)) break;
    if (!obs.AppendOk()) {
      result = CSysxBank::OutOfMemory;
      break;
    }
  }
  // Once removed, the observer is called no more: the bank is ours again.
  CMidiInputMonitor::RemoveObserver(&obs);
  if (result == CSysxBank::Received) {
    const BYTE* d = pBank->GetData();
    DWORD len = pBank->GetLength();
    // Done with nothing new is nothing received, whatever the bank held.
    if (len > start && d[0] == 0xF0 && d[len - 1] == 0xF7) return CSysxBank::Received;
    result = len > start ? CSysxBank::NotFramed : CSysxBank::NothingReceived;
  }
  // A failed receive leaves the bank as it was: if it held 100 bytes and grew to 150 without a
  // closing 0xF7, it goes back to 100.
  pBank->TruncateData(start);
  return result;
}
