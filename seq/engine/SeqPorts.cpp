/*
 * Keeps the two arrays that give MIDI devices their port numbers, and sends song events at once to
 * a MIDI port or an audio output. Ports are loaded by name from the settings file, cleared by the
 * rebuild calls and added one at a time by the find calls; the system-exclusive queues are closed
 * before such a change. A negative port number stands for an audio output, others wrap into the
 * MIDI ports. SeqSendTrackEvent supplies the track's port and channel to SeqSendEvent and handles
 * audio tracks itself.
 */
#include "SeqPorts.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "CAudMidiOutPorts.h"
#include "CEvent.h"
#include "CMidiEcho.h"
#include "CMidiInDev.h"
#include "CMidiOutDev.h"
#include "CSeq.h"
#include "CTrack.h"
#include "SeqAudioLink.h"
#include "SeqDelayedCommands.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"
#include "SeqMci.h"
#include "SeqPatchEvents.h"
#include "SeqRecordSwitches.h"
#include "SeqSysxInput.h"
#include "win32/Win32Profile.h"

namespace {

const char kInSection[] = "MIDI Input Devices";
const char kOutSection[] = "MIDI Output Devices";

// The arrays only refer to devices; the device lists hold them, and the position here is the port
// number.
CWArray<CMidiInDev*>* g_pInPorts = nullptr;
CWArray<CMidiOutDev*>* g_pOutPorts = nullptr;
int g_nFoundIn = 0;
int g_nFoundOut = 0;

// Must follow each change of the output array, since the engine state keeps its own copy of the
// count.
void SyncOutCount() { g_SeqEngine.nMidiOutPorts = g_pOutPorts ? g_pOutPorts->GetCount() : 0; }

// The name must match exactly, case included, and the first match wins. An empty name, as read for
// a missing key, finds nothing.
template <class Dev>
Dev* FindByName(CWList<Dev*>* list, const char* name) {
  if (!list || !name || !*name) return nullptr;
  for (int i = 0; i < list->GetCount(); i++)
    if (std::strcmp(list->GetAt(i)->GetName(), name) == 0) return list->GetAt(i);
  return nullptr;
}

// Reads keys 0..Max of a section into the port array; returns the found count.
template <class Dev>
int LoadPorts(CWArray<Dev*>* ports, CWList<Dev*>* devs, const char* section, const char* maxKey) {
  int found = 0;
  // Without the max key, 0 to 15 are tried; a stored -1, as saved for no ports, tries none.
  int nMax = (int)GetPrivateProfileInt(section, maxKey, 15, SeqGetIniFile());
  for (int i = 0; i <= nMax; i++) {
    char key[16], name[MAXPNAMELEN];
    std::snprintf(key, sizeof key, "%d", i);
    GetPrivateProfileString(section, key, "", name, sizeof name, SeqGetIniFile());
    Dev* d = FindByName(devs, name);
    // A device that is not there takes no port number: with keys 0, 1 and 2 and the second device
    // missing, the third becomes port 1.
    if (!d) continue;
    found++;
    if (d->Open()) ports->Add(d);
  }
  return found;
}

template <class Dev>
void CloseAll(CWList<Dev*>* devs) {
  if (!devs) return;
  for (int i = 0; i < devs->GetCount(); i++) devs->GetAt(i)->Close();
}

void SendLocalControl(BYTE value) {
  CMidiOutDevList* devs = SeqGetMidiOutDevices();
  if (!devs) return;
  for (int i = 0; i < devs->GetCount(); i++) {
    CMidiOutDev* d = devs->GetAt(i);
    if (!d->IsOpen()) continue;
    // Controller 122 is local control, sent on each of the 16 channels: 0 turns it off, 127 on.
    for (int ch = 0; ch < 16; ch++) d->SendMsg3((BYTE)(0xB0 | ch), 122, value);
  }
}

// With four ports, 5 gives port 1; with none the result is -1, which the lookups turn into null.
int WrapPort(int nPort, int nCount) { return nCount > 0 ? nPort % nCount : -1; }

// Folds a key that leaves 0..127 back by whole octaves, so it stays the same note name: -1 becomes
// 131 % 12 = 11, and 128 becomes 120 % 12 + 116 = 116.
int ClampKey(int key, int plus) {
  if (plus == 0) return key;
  int k = key + plus;
  if (k < 0) return (k + 132) % 12;
  if (k > 127) return ((k - 8) % 12) + 116;
  return k;
}

// Velocity 0 is left alone because it means note-off, and a sounding note is not brought down to
// 0: 10 with -20 gives 1.
int ClampVel(int vel, int plus) {
  if (plus == 0 || vel == 0) return vel;
  int v = vel + plus;
  return v < 1 ? 1 : v > 127 ? 127 : v;
}

// Selects the parameter by its two number controllers, then sets it by data entry 6 and 38, high
// seven bits first: a value of 8192 goes out as 64 and 0.
void SendParameter(CMidiOutDev* d, BYTE status, BYTE numHi, BYTE numLo, int number, int value) {
  d->SendMsg3(status, numHi, (BYTE)((number >> 7) & 0x7F));
  d->SendMsg3(status, numLo, (BYTE)(number & 0x7F));
  d->SendMsg3(status, 6, (BYTE)((value >> 7) & 0x7F));
  d->SendMsg3(status, 38, (BYTE)(value & 0x7F));
}

// An MCI command for an audio output waits in the delayed command queue for
// its time while the engine plays, and runs at once otherwise.
void QueueMciCommand(const CEvent& rec) {
  SeqQueueEventCopyCommand((LONG)rec.GetTime(), rec);
  if (!SeqIsPlaying()) SeqRunAllCommands();
}

}  // namespace

// ---- the system-exclusive queues around changes of the ports ----
// While the engine opens, it sets the queues up itself once the ports are
// open (SeqInitSysx).
void SeqCloseSysxInputQueue() { SeqCloseSysxInput(); }
void SeqReopenSysxInputQueue() {
  if (SeqIsOpen()) SeqOpenSysxInput();
}
void SeqCloseSysxEchoQueue() { SeqCloseSysxEcho(); }
void SeqReopenSysxEchoQueue() {
  if (SeqIsOpen()) SeqOpenSysxEcho();
}

// ---- input ports ----
BOOL SeqOpenMidiInPorts() {
  if (!g_pInPorts) g_pInPorts = new (std::nothrow) CWArray<CMidiInDev*>(16);
  if (!g_pInPorts) return FALSE;
  SeqLoadMidiInPorts();
  return TRUE;
}

void SeqCloseMidiInPorts() {
  delete g_pInPorts;
  g_pInPorts = nullptr;
}

BOOL SeqLoadMidiInPorts() {
  if (!g_pInPorts) return TRUE;
  // Queue first, then array, then devices: nothing here may still refer to a device when it is
  // closed.
  SeqCloseSysxInputQueue();
  g_pInPorts->RemoveAll();
  CloseAll(SeqGetMidiInDevices());
  g_nFoundIn = LoadPorts(g_pInPorts, SeqGetMidiInDevices(), kInSection, "MaxInPort");
  SeqReopenSysxInputQueue();
  return TRUE;
}

BOOL SeqSaveMidiInDevices() {
  // The null key removes the whole section, so keys of an earlier, longer list do not come back at
  // the next load.
  WritePrivateProfileString(kInSection, nullptr, nullptr, SeqGetIniFile());
  int n = 0;
  CMidiInDevList* devs = SeqGetMidiInDevices();
  // Keys are numbered over the open devices in list order: if the first and third are open they
  // get 0 and 1, and MaxInPort is 1; with none open it is -1.
  for (int i = 0; devs && i < devs->GetCount(); i++) {
    CMidiInDev* d = devs->GetAt(i);
    if (!d->IsOpen()) continue;
    char key[16];
    std::snprintf(key, sizeof key, "%d", n++);
    WritePrivateProfileString(kInSection, key, d->GetName(), SeqGetIniFile());
  }
  WriteProfileInt(kInSection, "MaxInPort", n - 1, SeqGetIniFile());
  return TRUE;
}

// Leaves no input port; SeqFindMidiInDevice then adds devices, and the order of those calls gives
// the port numbers.
void SeqRebuildMidiInPorts() {
  SeqCloseSysxInputQueue();
  if (g_pInPorts) g_pInPorts->RemoveAll();
  CloseAll(SeqGetMidiInDevices());
  SeqReopenSysxInputQueue();
}

BOOL SeqFindMidiInDevice(LPCSTR pszName) {
  CMidiInDev* d = FindByName(SeqGetMidiInDevices(), pszName);
  if (!d || !g_pInPorts) return FALSE;
  SeqCloseSysxInputQueue();
  BOOL ok = d->Open();
  if (ok) g_pInPorts->Add(d);
  SeqReopenSysxInputQueue();
  return ok;
}

int SeqGetMidiInPortCount() { return g_pInPorts ? g_pInPorts->GetCount() : 0; }
int SeqGetFoundMidiInCount() { return g_nFoundIn; }

CMidiInDev* SeqGetMidiInPort(int nPort) {
  int i = WrapPort(nPort, SeqGetMidiInPortCount());
  return i >= 0 ? g_pInPorts->GetAt(i) : nullptr;
}

std::string SeqGetMidiInPortName(int nPort) {
  CMidiInDev* d = nPort >= 0 ? SeqGetMidiInPort(nPort) : nullptr;
  return d ? d->GetName() : "";
}

// ---- output ports ----
BOOL SeqOpenMidiOutPorts() {
  if (!g_pOutPorts) g_pOutPorts = new (std::nothrow) CWArray<CMidiOutDev*>(16);
  if (!g_pOutPorts) return FALSE;
  SeqLoadMidiOutPorts();
  g_SeqEngine.nAudioOutputs = SeqAudioGetOutputCount();
  // Sent after the load, because only open devices get it.
  if (SeqGetOptionInt("SendLocalOff", 1) != 0) SendLocalControl(0);
  return TRUE;
}

void SeqCloseMidiOutPorts() {
  // The switch back to local control needs the devices still open, so it comes first.
  if (SeqGetOptionInt("SendLocalOn", 0) != 0) SendLocalControl(127);
  delete g_pOutPorts;
  g_pOutPorts = nullptr;
  SyncOutCount();
}

BOOL SeqLoadMidiOutPorts() {
  if (!g_pOutPorts) return TRUE;
  SeqCloseSysxEchoQueue();
  g_pOutPorts->RemoveAll();
  CloseAll(SeqGetMidiOutDevices());
  g_nFoundOut = LoadPorts(g_pOutPorts, SeqGetMidiOutDevices(), kOutSection, "MaxOutPort");
  SyncOutCount();
  SeqReopenSysxEchoQueue();
  return TRUE;
}

BOOL SeqSaveMidiOutDevices() {
  WritePrivateProfileString(kOutSection, nullptr, nullptr, SeqGetIniFile());
  int n = SeqGetMidiOutPortCount();
  for (int i = 0; i < n; i++) {
    CMidiOutDev* d = g_pOutPorts->GetAt(i);
    if (!d->IsOpen()) continue;
    char key[16];
    std::snprintf(key, sizeof key, "%d", i);
    WritePrivateProfileString(kOutSection, key, d->GetName(), SeqGetIniFile());
  }
  WriteProfileInt(kOutSection, "MaxOutPort", n - 1, SeqGetIniFile());
  return TRUE;
}

void SeqRebuildMidiOutPorts() {
  SeqCloseSysxEchoQueue();
  // Emptied before the devices close, so that a port lookup already gives null for them.
  if (g_pOutPorts) g_pOutPorts->RemoveAll();
  SyncOutCount();
  // The core lets go of the sync output's handle before the device closes.
  if (SeqGetPlaySong()) SeqApplySyncOutput(SeqGetPlaySong()->m_MidiOut);
  CloseAll(SeqGetMidiOutDevices());
}

BOOL SeqFindMidiOutDevice(LPCSTR pszName) {
  CMidiOutDev* d = FindByName(SeqGetMidiOutDevices(), pszName);
  if (!d || !g_pOutPorts) return FALSE;
  SeqCloseSysxEchoQueue();
  BOOL ok = d->Open();
  if (ok) g_pOutPorts->Add(d);
  SyncOutCount();
  SeqReopenSysxEchoQueue();
  if (ok && SeqGetPlaySong()) {
    // Applied once the port is in the array and counted, since one more port changes where numbers
    // wrap: 3 is port 1 of two but port 0 of three.
    SeqGetPlaySong()->m_Echo.Apply();
    // The sync output may be this port again: the core gets its new handle.
    SeqApplySyncOutput(SeqGetPlaySong()->m_MidiOut);
  }
  return ok;
}

int SeqGetMidiOutPortCount() { return g_pOutPorts ? g_pOutPorts->GetCount() : 0; }
int SeqGetFoundMidiOutCount() { return g_nFoundOut; }

CMidiOutDev* SeqGetMidiOutPort(int nPort) {
  int i = WrapPort(nPort, SeqGetMidiOutPortCount());
  return i >= 0 ? g_pOutPorts->GetAt(i) : nullptr;
}

int SeqGetAudioOutputCount() { return g_SeqEngine.nAudioOutputs; }

int SeqPortToAudioOutput(int nPort) { return ISeqSongEngine::AudioOutputOfPort(nPort, g_SeqEngine.nAudioOutputs); }

int SeqWrapAudioPort(int n) { return ISeqSongEngine::AudioPortOf(n, g_SeqEngine.nAudioOutputs); }

std::string SeqGetOutputPortName(int nPort) {
  if (nPort < 0) {
    int o = SeqPortToAudioOutput(nPort);
    char buf[260];
    if (o < 0 || !SeqAudioGetOutputDescription(o, buf, sizeof buf)) return "";
    buf[sizeof buf - 1] = 0;
    return buf;
  }
  CMidiOutDev* d = SeqGetMidiOutPort(nPort);
  return d ? d->GetName() : "";
}

// ---- sending at once ----
void SeqSendMidiMsg(int nPort, DWORD dwMsg) {
  CMidiOutDev* d = nPort >= 0 ? SeqGetMidiOutPort(nPort) : nullptr;
  if (d) d->SendShortMsg(dwMsg);
}

void SeqSendMidiMsg2(int nPort, BYTE status, BYTE data1) {
  CMidiOutDev* d = nPort >= 0 ? SeqGetMidiOutPort(nPort) : nullptr;
  if (d) d->SendMsg2(status, data1);
}

void SeqSendMidiMsg3(int nPort, BYTE status, BYTE data1, BYTE data2) {
  CMidiOutDev* d = nPort >= 0 ? SeqGetMidiOutPort(nPort) : nullptr;
  if (d) d->SendMsg3(status, data1, data2);
}

void SeqSendPatchEvent(const CEvent& rec, int nChannel, CMidiOutDev* pDev) {
  if (!pDev) return;
  DWORD msgs[3];
  int n = SeqPatchMessages(rec, nChannel, msgs);
  for (int i = 0; i < n; i++) pDev->SendShortMsg(msgs[i]);
}

void SeqSendEvent(int nPort, int nChannel, const CEvent& rec, int nKeyPlus, int nVelPlus) {
  // Channel -1 keeps the event's own channel.
  int ch = (nChannel == -1 ? rec.GetChannel() : nChannel) & 0x0F;
  int type = rec.GetType();
  if (nPort < 0) {
    int out = SeqPortToAudioOutput(nPort);
    if (out < 0) return;
    if (type == CEvent::MCIcmd) {
      QueueMciCommand(rec);
    } else if (type == CEvent::Control) {
      int num = rec.GetCtrlNum();
      // Controllers 91 and 94 keep the event's own channel whatever the caller asks: with nChannel
      // 2 and an event on channel 5, controller 7 goes to 2 but 91 to 5.
      int c = (num == 91 || num == 94) ? rec.GetChannel() : ch;
      SeqAudioOnController(out, c, num, rec.GetCtrlValue());
    }
    return;
  }
  CMidiOutDev* d = SeqGetMidiOutPort(nPort);
  if (!d) return;
  switch (type) {
    case CEvent::Note:
      // Only the note-on goes out; the duration is not used and nothing here ends the note.
      d->SendMsg3((BYTE)(0x90 | ch), (BYTE)ClampKey(rec.GetKey(), nKeyPlus), (BYTE)ClampVel(rec.GetVelocity(), nVelPlus));
      break;
    case CEvent::KeyAft:
    case CEvent::Control:
      // These type values are the status bytes themselves, so only the channel is added.
      d->SendMsg3((BYTE)(type | ch), rec.GetByte(4), rec.GetByte(5));
      break;
    case CEvent::Patch:
      SeqSendPatchEvent(rec, ch, d);
      break;
    case CEvent::ChanAft:
      d->SendMsg2((BYTE)(0xD0 | ch), rec.GetByte(4));
      break;
    case CEvent::Wheel:
      d->SendMsg3((BYTE)(0xE0 | ch), rec.GetByte(4), rec.GetByte(5));
      break;
    case CEvent::RPN:
      SendParameter(d, (BYTE)(0xB0 | ch), 101, 100, rec.GetCtrlNum(), rec.GetCtrlValue());
      break;
    case CEvent::NRPN:
      SendParameter(d, (BYTE)(0xB0 | ch), 99, 98, rec.GetCtrlNum(), rec.GetCtrlValue());
      break;
    case CEvent::SysxData:
      SeqSendSysx(d, rec.GetSysxData(), (DWORD)rec.GetSysxDataLength());
      break;
    case CEvent::SysxBank:
      // Only the bank number is passed on, so nPort has no say in where the bank goes.
      SeqSendPlaySongSysxBank(rec.GetData1());
      break;
    case CEvent::MCIcmd:
      SeqRunMciCommand(rec.GetText());
      break;
    default:
      break;
  }
}

void SeqSendTrackEvent(CTrack* pTrack, const CEvent& rec, int nKeyPlus, int nVelPlus) {
  if (!pTrack) return;
  if (pTrack->m_nPort >= 0) {
    SeqSendEvent(pTrack->m_nPort, pTrack->m_nChannel, rec, nKeyPlus, nVelPlus);
    return;
  }
  if (SeqPortToAudioOutput(pTrack->m_nPort) < 0) return;
  if (rec.GetType() == CEvent::MCIcmd) {
    QueueMciCommand(rec);
  } else if (rec.GetType() == CEvent::Control) {
    // The controller goes to the track's own audio object, not to the output as in SeqSendEvent,
    // and a track without one sends nothing.
    CAudTrack* at = pTrack->GetAudTrack();
    if (!at) return;
    int num = rec.GetCtrlNum();
    int c = (num == 91 || num == 94 || pTrack->m_nChannel == -1) ? rec.GetChannel() : pTrack->m_nChannel;
    SeqAudioTrackOnController(at, c, num, rec.GetCtrlValue());
  }
}
