// One MIDI input device of the system; a member of the engine's input device
// list from construction to destruction. Open starts it, Close stops it
// first.
#pragma once

#include "Collections.h"
#include "mme/MmSystem.h"
#include "win32/Win32Types.h"

class CMidiInDev {
public:
  explicit CMidiInDev(UINT uDeviceId);
  ~CMidiInDev();
  CMidiInDev(const CMidiInDev&) = delete;
  CMidiInDev& operator=(const CMidiInDev&) = delete;

  BOOL Open();
  void Close();
  BOOL Start();
  BOOL Stop();
  BOOL IsOpen() const { return m_hIn != nullptr; }

  LPCSTR GetName() const { return m_szName; }
  UINT GetDeviceId() const { return m_uDeviceId; }
  HMIDIIN GetHandle() const { return m_hIn; }

  UINT m_uDeviceId;
  char m_szName[MAXPNAMELEN];
  HMIDIIN m_hIn;
};

typedef CWList<CMidiInDev*> CMidiInDevList;

CMidiInDevList* SeqGetMidiInDevices();
BOOL SeqCreateMidiInDeviceList();
void SeqCreateMidiInDevices();
void SeqDeleteMidiInDevices();
// Stops every open input device (the transport's close).
void SeqStopMidiInDevices();
