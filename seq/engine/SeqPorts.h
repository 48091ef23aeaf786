// MIDI ports: the enabled devices by port number, as VNXSEQ.INI lists them
// by name, and sending single events at once. A port number at or above the
// count wraps; a negative port is an audio output of the audio engine (-1 the
// last). The arrays never own a device; a device is in one only while open.
// They change only on the user-interface thread.
#pragma once

#include <string>

#include "SeqOptions.h"
#include "win32/Win32Types.h"

class CEvent;
class CMidiInDev;
class CMidiOutDev;
class CTrack;

BOOL SeqOpenMidiInPorts();
void SeqCloseMidiInPorts();
BOOL SeqLoadMidiInPorts();
BOOL SeqSaveMidiInDevices();
void SeqRebuildMidiInPorts();
BOOL SeqFindMidiInDevice(LPCSTR pszName);
int SeqGetMidiInPortCount();
int SeqGetFoundMidiInCount();
CMidiInDev* SeqGetMidiInPort(int nPort);
std::string SeqGetMidiInPortName(int nPort);

BOOL SeqOpenMidiOutPorts();
void SeqCloseMidiOutPorts();
BOOL SeqLoadMidiOutPorts();
BOOL SeqSaveMidiOutDevices();
void SeqRebuildMidiOutPorts();
BOOL SeqFindMidiOutDevice(LPCSTR pszName);
int SeqGetFoundMidiOutCount();
// SeqGetMidiOutPortCount, SeqGetMidiOutPort, SeqGetAudioOutputCount,
// SeqPortToAudioOutput and SeqWrapAudioPort: SeqEngine.h.
std::string SeqGetOutputPortName(int nPort);

void SeqSendMidiMsg(int nPort, DWORD dwMsg);
void SeqSendMidiMsg2(int nPort, BYTE status, BYTE data1);
void SeqSendMidiMsg3(int nPort, BYTE status, BYTE data1, BYTE data2);
// One song event to a port now; channel -1 is the event's own.
void SeqSendEvent(int nPort, int nChannel, const CEvent& rec, int nKeyPlus, int nVelPlus);
// Bank select and program change of a patch event, at once.
void SeqSendPatchEvent(const CEvent& rec, int nChannel, CMidiOutDev* pDev);

// Hooks of the system-exclusive queues, closed around every port change.
// Until system-exclusive input is built they do nothing.
void SeqCloseSysxInputQueue();
void SeqReopenSysxInputQueue();
void SeqCloseSysxEchoQueue();
void SeqReopenSysxEchoQueue();
