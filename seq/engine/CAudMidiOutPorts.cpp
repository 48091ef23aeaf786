#include "CAudMidiOutPorts.h"

#include "CMidiOutDev.h"
#include "SeqEngine.h"
#include "SeqPorts.h"

#include <string>

CAudMidiOutPorts* CAudMidiOutPorts::Get() {
  static CAudMidiOutPorts s_ports;
  return &s_ports;
}

int CAudMidiOutPorts::GetCount() { return SeqGetMidiOutPortCount(); }

// A MIDI port's name is the device's own field, which lives as long as the
// device; an audio output's description is kept per calling thread until its
// next call.
LPCSTR CAudMidiOutPorts::GetName(int nPort) {
  if (nPort >= 0) {
    CMidiOutDev* d = SeqGetMidiOutPort(nPort);
    return d ? d->GetName() : "";
  }
  thread_local std::string s_name;
  s_name = SeqGetOutputPortName(nPort);
  return s_name.c_str();
}

BOOL CAudMidiOutPorts::IsOpen(int nPort) {
  CMidiOutDev* d = nPort >= 0 ? SeqGetMidiOutPort(nPort) : nullptr;
  return d && d->IsOpen();
}

BOOL CAudMidiOutPorts::SendShortMsg(int nPort, DWORD dwMsg) {
  CMidiOutDev* d = nPort >= 0 ? SeqGetMidiOutPort(nPort) : nullptr;
  return d ? d->SendShortMsg(dwMsg) : FALSE;
}

BOOL CAudMidiOutPorts::SendSysx(int nPort, const BYTE* pData, DWORD cb) {
  CMidiOutDev* d = nPort >= 0 ? SeqGetMidiOutPort(nPort) : nullptr;
  return d ? SeqSendSysx(d, pData, cb) : FALSE;
}
