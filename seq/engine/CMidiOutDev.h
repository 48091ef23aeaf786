// One MIDI output device of the system, as the engine keeps it: its name and
// capabilities and, while open, the timing core's handle for it. Every
// object is a member of the engine's output device list from construction to
// destruction; a device is open exactly when its handle is not 0.
#pragma once

#include "Collections.h"
#include "mme/MmSystem.h"
#include "win32/Win32Types.h"

class CMidiOutDev {
public:
  explicit CMidiOutDev(UINT uDeviceId);
  ~CMidiOutDev();
  CMidiOutDev(const CMidiOutDev&) = delete;
  CMidiOutDev& operator=(const CMidiOutDev&) = delete;

  BOOL Open();
  void Close();
  BOOL IsOpen() const { return m_hOut != nullptr; }
  BOOL SendShortMsg(DWORD dwMsg);
  BOOL SendMsg2(BYTE status, BYTE data1);
  BOOL SendMsg3(BYTE status, BYTE data1, BYTE data2);
  BOOL Reset();
  // With MIDI_CACHE_BESTFIT: TRUE only when the driver cached every patch
  // asked for on every channel but channel 10.
  BOOL CachePatches(UINT uBank, WORD* pPatches, UINT uFlags);
  BOOL CacheDrumPatches(UINT uPatch, WORD* pKeys, UINT uFlags);
  // The best-fit check: every word the driver gave back equals the one asked
  // for in every channel bit but channel 10's (bit 9).
  static BOOL BestFitKept(const WORD asked[128], const WORD got[128]);

  LPCSTR GetName() const { return m_szName; }
  UINT GetDeviceId() const { return m_uDeviceId; }
  HMIDIOUT GetHandle() const { return m_hOut; }

  UINT m_uDeviceId;          // MIDI_MAPPER for the mapper
  char m_szName[MAXPNAMELEN];
  HMIDIOUT m_hOut;           // the core's handle; null while closed
  BOOL m_bCanCache;
  BOOL m_bFMSynth;
  int m_nFMVoicesAndNotes;
};

typedef CWList<CMidiOutDev*> CMidiOutDevList;

// The engine's output device list (null before the engine opens it).
CMidiOutDevList* SeqGetMidiOutDevices();
BOOL SeqCreateMidiOutDeviceList();
// Mapper first (when the system reports one), then every device by number.
void SeqCreateMidiOutDevices();
// Deletes every device (closing it) and then the list.
void SeqDeleteMidiOutDevices();

// System-exclusive data to one device, synchronously; nonzero when sent.
BOOL SeqSendSysx(CMidiOutDev* pDev, const BYTE* pData, DWORD cb);
