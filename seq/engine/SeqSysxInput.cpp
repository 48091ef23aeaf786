#include "SeqSysxInput.h"

#include <atomic>

#include "CMidiInDev.h"
#include "CMidiInputMonitor.h"
#include "CMidiOutDev.h"
#include "ISeqCore.h"
#include "SeqEngine.h"
#include "SeqEngineLocks.h"
#include "SeqEngineOpen.h"
#include "SeqOptions.h"
#include "SeqPorts.h"
#include "SeqRecord.h"
#include "win32/Win32Sync.h"

namespace {

constexpr DWORD kBufferBytes = 255;

struct SysxState {
  BOOL bInit = FALSE;   // the options are read (from engine open to close)
  BOOL bRecordEnabled = TRUE;
  int nBuffers = 128;
  BOOL bEchoEnabled = FALSE;
  std::atomic<BOOL> bInputOpen{FALSE};
};
SysxState g_sysx;

// The poll's buffer: a message the core collected fits one input buffer.
BYTE g_message[kBufferBytes + 1];

BOOL RecordingInput() { return g_sysx.bInit && g_sysx.bRecordEnabled && SeqGetMidiInPortCount() > 0; }
BOOL EchoingOutput() { return g_sysx.bInit && g_sysx.bEchoEnabled && SeqGetMidiOutPortCount() > 0; }

}  // namespace

void SeqInitSysx() {
  g_sysx.bRecordEnabled = SeqGetOptionInt("SysxRecordEnabled", 1) != 0;
  int n = SeqGetOptionInt("SysxRecordBuffers", 128);
  g_sysx.nBuffers = n < 2 ? 2 : n;
  g_sysx.bEchoEnabled = SeqGetOptionInt("SysxEchoEnabled", 0) != 0;
  g_sysx.bInit = TRUE;
  SeqOpenSysxInput();
  SeqOpenSysxEcho();
}

void SeqCloseSysx() {
  SeqCloseSysxInput();
  SeqCloseSysxEcho();
  g_sysx.bInit = FALSE;
}

void SeqOpenSysxInput() {
  ISeqCore* core = SeqGetCore();
  if (!RecordingInput() || !core) return;
  CCritSecLock lock(SeqGetSysxLock());
  if (g_sysx.bInputOpen) return;
  int ports = SeqGetMidiInPortCount();
  if (!core->OpenSysxInput(ports * g_sysx.nBuffers)) return;
  g_sysx.bInputOpen = TRUE;
  for (int p = 0; p < ports; p++) {
    CMidiInDev* d = SeqGetMidiInPort(p);
    if (!d || !d->GetHandle() || core->AddSysxInputBuffers(g_sysx.nBuffers, d->GetHandle(), kBufferBytes) <= 0) break;
  }
}

void SeqCloseSysxInput() {
  ISeqCore* core = SeqGetCore();
  if (!RecordingInput() || !core) return;
  CCritSecLock lock(SeqGetSysxLock());
  if (!g_sysx.bInputOpen) return;
  g_sysx.bInputOpen = FALSE;
  for (int p = 0; p < SeqGetMidiInPortCount(); p++)
    if (CMidiInDev* d = SeqGetMidiInPort(p); d && d->GetHandle()) core->ResetSysxInput(d->GetHandle());
  core->CloseSysxInput();
}

void SeqOpenSysxEcho() {
  ISeqCore* core = SeqGetCore();
  if (!EchoingOutput() || !core) return;
  CCritSecLock lock(SeqGetSysxLock());
  int ports = SeqGetMidiOutPortCount();
  if (!core->OpenSysxOutput(ports, g_sysx.nBuffers)) return;
  for (int p = 0; p < ports; p++) {
    CMidiOutDev* d = SeqGetMidiOutPort(p);
    if (!d || !d->GetHandle() || core->AddSysxOutputBuffers(g_sysx.nBuffers, d->GetHandle(), kBufferBytes) <= 0) break;
  }
}

void SeqCloseSysxEcho() {
  ISeqCore* core = SeqGetCore();
  if (!g_sysx.bInit || !g_sysx.bEchoEnabled || !core) return;
  CCritSecLock lock(SeqGetSysxLock());
  core->CloseSysxOutput();
}

void SeqSetSysxRecordEnabled(BOOL bOn) {
  bOn = bOn ? TRUE : FALSE;
  if (bOn == g_sysx.bRecordEnabled) return;
  SeqCloseSysxInput();
  g_sysx.bRecordEnabled = bOn;
  SeqOpenSysxInput();
  SeqSetOptionInt("SysxRecordEnabled", bOn);
}

void SeqSetSysxEchoEnabled(BOOL bOn) {
  bOn = bOn ? TRUE : FALSE;
  if (bOn == g_sysx.bEchoEnabled) return;
  SeqCloseSysxEcho();
  g_sysx.bEchoEnabled = bOn;
  SeqOpenSysxEcho();
  SeqSetOptionInt("SysxEchoEnabled", bOn);
}

void SeqSetSysxRecordBuffers(int nBuffers) {
  if (nBuffers < 2) nBuffers = 2;
  if (nBuffers == g_sysx.nBuffers) return;
  SeqCloseSysxInput();
  g_sysx.nBuffers = nBuffers;
  SeqOpenSysxInput();
  SeqSetOptionInt("SysxRecordBuffers", nBuffers);
}

BOOL SeqGetSysxRecordEnabled() { return g_sysx.bRecordEnabled; }
BOOL SeqGetSysxEchoEnabled() { return g_sysx.bEchoEnabled; }
int SeqGetSysxRecordBuffers() { return g_sysx.nBuffers; }
BOOL SeqIsSysxInputOpen() { return g_sysx.bInputOpen; }

void SeqPollSysxInput(LONG lTime) {
  CCritSecLock lock(SeqGetSysxLock());
  ISeqCore* core = SeqGetCore();
  if (!g_sysx.bInputOpen || !core) return;
  WORD n = 0;
  // The buffer goes back to the device for the next message.
  if (!core->GetSysxInput(g_message, &n, TRUE) || n == 0) return;
  if (n > kBufferBytes) n = kBufferBytes;
  if (g_SeqEngine.bPlaying && g_SeqEngine.bRecording && g_message[0] == 0xF0 && g_message[n - 1] == 0xF7)
    SeqRecordSysxData(lTime, g_message, n);
  CMidiInputMonitor::DeliverSysx(g_message, n);
}
