/*
 * Runs two system-exclusive queues in the timing core, one for input and one for echo to the
 * output ports. The options and open flags live in g_sysx; the open calls read the options, so a
 * setter closes its queue, stores the new value and reopens the queue only if the engine is open.
 * Opening, closing and polling hold one shared lock, so a poll finds the input queue either fully
 * set up or closed.
 */
#include "SeqSysxInput.h"

#include "CMidiInDev.h"
#include "CMidiOutDev.h"
#include "ISeqCore.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"
#include "SeqOptions.h"
#include "SeqPorts.h"
#include "win32/Win32Sync.h"

namespace {
constexpr DWORD kBufferBytes = 255;

struct CSysxState {
  BOOL bRecord = TRUE;
  BOOL bEcho = FALSE;
  int nBuffers = 128;
  BOOL bInputOpen = FALSE;
  BOOL bEchoOpen = FALSE;
};
CSysxState g_sysx;

// Guards both queues and the poll: the input thread polls while the user
// interface changes ports.
struct CSysxLock {
  CSysxLock() { InitializeCriticalSection(&cs); }
  CRITICAL_SECTION cs;
};
// Built on first use, so it is initialised however early the first caller comes, and it is not
// deleted at exit.
CRITICAL_SECTION& Lock() {
  static CSysxLock l;
  return l.cs;
}
struct CHold {
  CHold() { EnterCriticalSection(&Lock()); }
  ~CHold() { LeaveCriticalSection(&Lock()); }
};
}  // namespace

void SeqInitSysx() {
  g_sysx.bRecord = SeqGetOptionInt("SysxRecordEnabled", 1) != 0;
  g_sysx.nBuffers = SeqGetOptionInt("SysxRecordBuffers", 128);
  // Limited before the queues open, because the count is multiplied by the ports: 3 ports with 128
  // buffers ask for 384 input entries.
  if (g_sysx.nBuffers < 2) g_sysx.nBuffers = 2;
  if (g_sysx.nBuffers > SEQ_SYSX_MAX_BUFFERS) g_sysx.nBuffers = SEQ_SYSX_MAX_BUFFERS;
  g_sysx.bEcho = SeqGetOptionInt("SysxEchoEnabled", 0) != 0;
  SeqOpenSysxInput();
  SeqOpenSysxEcho();
}

void SeqCloseSysx() {
  SeqCloseSysxInput();
  SeqCloseSysxEcho();
}

void SeqOpenSysxInput() {
  ISeqCore* core = SeqGetCore();
  int ports = SeqGetMidiInPortCount();
  if (!core || !g_sysx.bRecord || ports < 1) return;
  CHold hold;
  if (g_sysx.bInputOpen) return;
  if (!core->OpenSysxInput(ports * g_sysx.nBuffers)) return;
  // Set before the buffers are added: if a port fails below, the queue counts as open and
  // SeqCloseSysxInput will still close it.
  g_sysx.bInputOpen = TRUE;
  for (int p = 0; p < ports; p++) {
    CMidiInDev* d = SeqGetMidiInPort(p);
    if (!d || !d->GetHandle() || core->AddSysxInputBuffers(g_sysx.nBuffers, d->GetHandle(), kBufferBytes) <= 0) break;
  }
}

void SeqCloseSysxInput() {
  ISeqCore* core = SeqGetCore();
  CHold hold;
  if (!g_sysx.bInputOpen) return;
  g_sysx.bInputOpen = FALSE;
  if (!core) return;
  // This walks the ports as they are now, so it must run before a port change, while the handles
  // are still those that were given buffers.
  for (int p = 0; p < SeqGetMidiInPortCount(); p++) {
    CMidiInDev* d = SeqGetMidiInPort(p);
    if (d && d->GetHandle()) core->ResetSysxInput(d->GetHandle());
  }
  core->CloseSysxInput();
}

void SeqOpenSysxEcho() {
  ISeqCore* core = SeqGetCore();
  int ports = SeqGetMidiOutPortCount();
  if (!core || !g_sysx.bEcho || ports < 1) return;
  CHold hold;
  if (g_sysx.bEchoOpen || !core->OpenSysxOutput(ports, g_sysx.nBuffers)) return;
  g_sysx.bEchoOpen = TRUE;
  for (int p = 0; p < ports; p++) {
    CMidiOutDev* d = SeqGetMidiOutPort(p);
    if (!d || !d->GetHandle() || core->AddSysxOutputBuffers(g_sysx.nBuffers, d->GetHandle(), kBufferBytes) <= 0) break;
  }
}

void SeqCloseSysxEcho() {
  ISeqCore* core = SeqGetCore();
  CHold hold;
  if (!g_sysx.bEchoOpen) return;
  g_sysx.bEchoOpen = FALSE;
  if (core) core->CloseSysxOutput();
}

BOOL SeqIsSysxInputOpen() { return g_sysx.bInputOpen; }
BOOL SeqGetSysxRecordEnabled() { return g_sysx.bRecord; }
BOOL SeqGetSysxEchoEnabled() { return g_sysx.bEcho; }
int SeqGetSysxRecordBuffers() { return g_sysx.nBuffers; }

void SeqSetSysxRecordEnabled(BOOL bOn) {
  // Brought to TRUE or FALSE first, so that a 2 passed while recording is on compares as no change
  // and the queue is not reopened for nothing.
  bOn = bOn ? TRUE : FALSE;
  if (bOn == g_sysx.bRecord) return;
  SeqCloseSysxInput();
  g_sysx.bRecord = bOn;
  if (SeqIsOpen()) SeqOpenSysxInput();
  SeqSetOptionInt("SysxRecordEnabled", bOn);
}

void SeqSetSysxEchoEnabled(BOOL bOn) {
  bOn = bOn ? TRUE : FALSE;
  if (bOn == g_sysx.bEcho) return;
  SeqCloseSysxEcho();
  g_sysx.bEcho = bOn;
  if (SeqIsOpen()) SeqOpenSysxEcho();
  SeqSetOptionInt("SysxEchoEnabled", bOn);
}

void SeqSetSysxRecordBuffers(int nBuffers) {
  if (nBuffers < 2) nBuffers = 2;
  if (nBuffers > SEQ_SYSX_MAX_BUFFERS) nBuffers = SEQ_SYSX_MAX_BUFFERS;
  // Compared after limiting: asking for 1 when the count is already 2 changes nothing.
  if (nBuffers == g_sysx.nBuffers) return;
  SeqCloseSysxInput();
  g_sysx.nBuffers = nBuffers;
  if (SeqIsOpen()) SeqOpenSysxInput();
  SeqSetOptionInt("SysxRecordBuffers", nBuffers);
}

WORD SeqPollSysxInput(BYTE* pBuf, WORD cbBuf) {
  // The core is not told the size of pBuf, so one shorter than a full queue buffer is refused
  // here, with the same 0 that an empty or closed queue gives.
  if (!pBuf || cbBuf < kBufferBytes) return 0;
  CHold hold;
  ISeqCore* core = SeqGetCore();
  if (!g_sysx.bInputOpen || !core) return 0;
  WORD len = 0;
  if (!core->GetSysxInput(pBuf, &len, TRUE)) return 0;
  return len;
}
