/*
 * Keeps the process-wide list of MIDI input devices and works each device through the timing core.
 * The list has to exist before the devices are made, because a device enters it in its constructor
 * and the creating loop keeps no pointer of its own. Deleting a device closes it and takes it out
 * of the list again.
 */
#include "CMidiInDev.h"

#include <cstring>
#include <new>

#include "ISeqCore.h"
#include "SeqEngineOpen.h"

namespace {
CMidiInDevList* g_pInDevs = nullptr;
}

CMidiInDevList* SeqGetMidiInDevices() { return g_pInDevs; }

BOOL SeqCreateMidiInDeviceList() {
  if (!g_pInDevs) g_pInDevs = new (std::nothrow) CMidiInDevList;
  return g_pInDevs != nullptr;
}

CMidiInDev::CMidiInDev(UINT uDeviceId) : m_uDeviceId(uDeviceId), m_hIn(nullptr) {
  std::memset(m_szName, 0, sizeof m_szName);
  MIDIINCAPS caps;
  std::memset(&caps, 0, sizeof caps);
  if (midiInGetDevCaps(uDeviceId, &caps, sizeof caps) == MMSYSERR_NOERROR) {
    std::memcpy(m_szName, caps.szPname, sizeof m_szName);
    m_szName[sizeof m_szName - 1] = 0;
  }
  if (g_pInDevs) g_pInDevs->AddTail(this);
}

CMidiInDev::~CMidiInDev() {
  Close();
  if (g_pInDevs) g_pInDevs->Remove(this);
}

BOOL CMidiInDev::Open() {
  ISeqCore* core = SeqGetCore();
  if (!core) return FALSE;
  if (m_hIn) return TRUE;
  HMIDIIN h = nullptr;
  // The error code is the low 16 bits of the result; a zero code with a null handle still counts
  // as a failure.
  if ((core->OpenMidiIn(&h, m_uDeviceId & 0xFFFF) & 0xFFFF) != 0 || !h) return FALSE;
  m_hIn = h;
  Start();
  return TRUE;
}

void CMidiInDev::Close() {
  if (!m_hIn) return;
  Stop();
  if (ISeqCore* core = SeqGetCore()) core->CloseMidiIn(m_hIn);
  m_hIn = nullptr;
}

BOOL CMidiInDev::Start() {
  ISeqCore* core = SeqGetCore();
  return core && m_hIn && core->StartMidiIn(m_hIn) == 0;
}

BOOL CMidiInDev::Stop() {
  ISeqCore* core = SeqGetCore();
  return core && m_hIn && core->StopMidiIn(m_hIn) == 0;
}

void SeqCreateMidiInDevices() {
  if (!g_pInDevs) return;
  for (UINT i = 0; i < midiInGetNumDevs(); i++) new (std::nothrow) CMidiInDev(i);
}

// Each delete removes the device from the list through its destructor, so the loop takes the first
// entry until none is left.
void SeqDeleteMidiInDevices() {
  if (!g_pInDevs) return;
  while (!g_pInDevs->IsEmpty()) delete g_pInDevs->GetAt(0);
  delete g_pInDevs;
  g_pInDevs = nullptr;
}

void SeqStopMidiInDevices() {
  if (!g_pInDevs) return;
  for (int i = 0; i < g_pInDevs->GetCount(); i++) {
    CMidiInDev* d = g_pInDevs->GetAt(i);
    if (d->IsOpen()) d->Stop();
  }
}
