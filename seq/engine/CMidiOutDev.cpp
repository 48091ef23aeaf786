/*
 * Keeps the process-wide list of MIDI output devices and sends their messages, resets and patch
 * caching through the timing core. A device enters the list in its constructor, so the list has to
 * be created first, and it leaves in its destructor after closing. Sending needs both a core and
 * an open handle; without either the calls return FALSE and send nothing.
 */
#include "CMidiOutDev.h"

#include <cstring>
#include <new>

#include "ISeqCore.h"
#include "SeqEngineOpen.h"

namespace {
CMidiOutDevList* g_pOutDevs = nullptr;
}

CMidiOutDevList* SeqGetMidiOutDevices() { return g_pOutDevs; }

BOOL SeqCreateMidiOutDeviceList() {
  if (!g_pOutDevs) g_pOutDevs = new (std::nothrow) CMidiOutDevList;
  return g_pOutDevs != nullptr;
}

CMidiOutDev::CMidiOutDev(UINT uDeviceId)
    : m_uDeviceId(uDeviceId), m_hOut(nullptr), m_bCanCache(FALSE), m_bFMSynth(FALSE), m_nFMVoicesAndNotes(0) {
  std::memset(m_szName, 0, sizeof m_szName);
  MIDIOUTCAPS caps;
  std::memset(&caps, 0, sizeof caps);
  if (midiOutGetDevCaps(uDeviceId, &caps, sizeof caps) == MMSYSERR_NOERROR) {
    std::memcpy(m_szName, caps.szPname, sizeof m_szName);
    m_szName[sizeof m_szName - 1] = 0;
    // The mapper keeps the values of the initializer list, so it never counts as caching or as an
    // FM synth.
    if (uDeviceId != MIDI_MAPPER) {
      m_bCanCache = (caps.dwSupport & MIDICAPS_CACHE) ? TRUE : FALSE;
      m_bFMSynth = caps.wTechnology == MOD_FMSYNTH;
      m_nFMVoicesAndNotes = m_bFMSynth ? caps.wVoices + caps.wNotes : 0;
    }
  }
  if (g_pOutDevs) g_pOutDevs->AddTail(this);
}

CMidiOutDev::~CMidiOutDev() {
  Close();
  if (g_pOutDevs) g_pOutDevs->Remove(this);
}

BOOL CMidiOutDev::Open() {
  ISeqCore* core = SeqGetCore();
  // An open device answers TRUE without being opened twice, even when there is no core; a closed
  // one without a core answers FALSE.
  if (!core || m_hOut) return m_hOut != nullptr;
  HMIDIOUT h = nullptr;
  // The core takes the device number as a 16-bit value (the mapper is 0xFFFF).
  UINT id = m_uDeviceId == MIDI_MAPPER ? MIDI_MAPPER : (m_uDeviceId & 0xFFFF);
  MMRESULT r = core->OpenMidiOut(&h, id);
  if ((r & 0xFFFF) != 0) return FALSE;
  m_hOut = h;
  return m_hOut != nullptr;
}

void CMidiOutDev::Close() {
  if (!m_hOut) return;
  if (ISeqCore* core = SeqGetCore()) core->CloseMidiOut(m_hOut);
  m_hOut = nullptr;
}

BOOL CMidiOutDev::SendShortMsg(DWORD dwMsg) {
  ISeqCore* core = SeqGetCore();
  return core && m_hOut && core->SendShortMsg(m_hOut, dwMsg) == 0;
}

BOOL CMidiOutDev::SendMsg2(BYTE status, BYTE data1) { return SendShortMsg((DWORD)status | ((DWORD)(data1 & 0x7F) << 8)); }

BOOL CMidiOutDev::SendMsg3(BYTE status, BYTE data1, BYTE data2) {
  // Data bytes are cut to 7 bits so they cannot spill into the next field: 0x90, 60, 100 becomes
  // 0x00643C90.
  return SendShortMsg((DWORD)status | ((DWORD)(data1 & 0x7F) << 8) | ((DWORD)(data2 & 0x7F) << 16));
}

BOOL CMidiOutDev::Reset() {
  ISeqCore* core = SeqGetCore();
  return core && m_hOut && core->ResetMidiOut(m_hOut) == 0;
}

BOOL CMidiOutDev::CachePatches(UINT uBank, WORD* pPatches, UINT uFlags) {
  ISeqCore* core = SeqGetCore();
  if (!core || !m_hOut || !pPatches) return FALSE;
  if (uFlags != MIDI_CACHE_BESTFIT) return core->CachePatches(m_hOut, uBank, pPatches, uFlags) == 0;
  // A best-fit request makes the driver overwrite the array with what it really cached, so the
  // request is copied first. The comparison decides the result and the return code is not used.
  // The caller's array must hold 128 words.
  WORD asked[128];
  std::memcpy(asked, pPatches, sizeof asked);
  core->CachePatches(m_hOut, uBank, pPatches, MIDI_CACHE_BESTFIT);
  return BestFitKept(asked, pPatches);
}

// Asked 0x0201 and got 0x0001 passes, as only bit 9 differs; asked 0x0003 and got 0x0001 fails, as
// channel 2 lost its patch.
BOOL CMidiOutDev::BestFitKept(const WORD asked[128], const WORD got[128]) {
  for (int i = 0; i < 128; i++)
    if ((got[i] & ~0x0200) != (asked[i] & ~0x0200)) return FALSE;
  return TRUE;
}

BOOL CMidiOutDev::CacheDrumPatches(UINT uPatch, WORD* pKeys, UINT uFlags) {
  ISeqCore* core = SeqGetCore();
  return core && m_hOut && pKeys && core->CacheDrumPatches(m_hOut, uPatch, pKeys, uFlags) == 0;
}

void SeqCreateMidiOutDevices() {
  if (!g_pOutDevs) return;
  MIDIOUTCAPS caps;
  if (midiOutGetDevCaps(MIDI_MAPPER, &caps, sizeof caps) == MMSYSERR_NOERROR) new (std::nothrow) CMidiOutDev(MIDI_MAPPER);
  // The count is asked again after each device, as devices may come and go.
  for (UINT i = 0; i < midiOutGetNumDevs(); i++) new (std::nothrow) CMidiOutDev(i);
}

void SeqDeleteMidiOutDevices() {
  if (!g_pOutDevs) return;
  while (!g_pOutDevs->IsEmpty()) delete g_pOutDevs->GetAt(0);
  delete g_pOutDevs;
  g_pOutDevs = nullptr;
}

BOOL SeqSendSysx(CMidiOutDev* pDev, const BYTE* pData, DWORD cb) {
  ISeqCore* core = SeqGetCore();
  if (!core || !pDev || !pDev->m_hOut || !pData || cb == 0) return FALSE;
  // Here nonzero means success, while the core's other calls used by the device return 0 for it.
  return core->SendSysx(pDev->m_hOut, pData, cb) ? TRUE : FALSE;
}
