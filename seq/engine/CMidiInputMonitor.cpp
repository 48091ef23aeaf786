/*
 * Passes incoming MIDI to the registered observers under one lock, which registration, removal and
 * counting take as well. For observers that want song events, a short message is split into its
 * bytes, built into an event on the stack and handed to OnEvent. That event is then kept as the
 * last one, so that a later controller can still amend it through the translator.
 */
#include "CMidiInputMonitor.h"

#include <new>

#include "CRpnTranslator.h"
#include "CSet.h"
#include "win32/Win32Sync.h"

namespace {

struct Monitor {
  CSet<CMidiInputMonitor::CObserver*> observers{16};
  CRITICAL_SECTION lock;
  Monitor() { InitializeCriticalSection(&lock); }
  ~Monitor() { DeleteCriticalSection(&lock); }
};

Monitor& Mon() {
  static Monitor s_monitor;
  return s_monitor;
}
// Builds the lock and the set during static initialization instead of at the first message or
// registration.
[[maybe_unused]] Monitor& g_madeEarly = Mon();

}  // namespace

BOOL CMidiInputMonitor::AddObserver(CObserver* pObserver) {
  if (!pObserver) return FALSE;
  CCritSecLock lock(&Mon().lock);
  return Mon().observers.Add(pObserver, TRUE);
}

BOOL CMidiInputMonitor::RemoveObserver(CObserver* pObserver) {
  CCritSecLock lock(&Mon().lock);
  return Mon().observers.Remove(pObserver);
}

void CMidiInputMonitor::Deliver(DWORD dwMsg, int nDevice) {
  CCritSecLock lock(&Mon().lock);
  const auto& set = Mon().observers;
  for (int i = 0; i < set.GetCount(); i++) set.GetAt(i)->OnMidiMessage(dwMsg, nDevice);
}

void CMidiInputMonitor::DeliverSysx(const BYTE* pData, DWORD dwLength, int nDevice) {
  CCritSecLock lock(&Mon().lock);
  const auto& set = Mon().observers;
  for (int i = 0; i < set.GetCount(); i++) set.GetAt(i)->OnSysx(pData, dwLength, nDevice);
}

int CMidiInputMonitor::GetObserverCount() {
  CCritSecLock lock(&Mon().lock);
  return Mon().observers.GetCount();
}

// ---- event observers ----

CMidiInputMonitor::CEventObserver::CEventObserver() : m_pTranslator(new CRpnTranslator) {}

CMidiInputMonitor::CEventObserver::~CEventObserver() {
  delete m_pTranslator;
  if (m_LastEvent.HasPayload()) m_LastEvent.FreePayload();
}

void CMidiInputMonitor::CEventObserver::OnMidiMessage(DWORD dwMsg, int nDevice) {
  int status = (int)(dwMsg & 0xFF), d1 = (int)((dwMsg >> 8) & 0x7F), d2 = (int)((dwMsg >> 16) & 0x7F);
  int ch = status & 0x0F;
  CEvent e;   // all twelve bytes zero
  switch (status & 0xF0) {
    case 0x90:
      // Returning here, as for the other messages that are dropped, leaves m_LastEvent as it was,
      // so it can still be amended.
      if (d2 == 0) return;
      e.Init(CEvent::Note | ch, 0);
      e.SetKey(d1);
      e.SetVelocity(d2);
      e.SetNoteDuration(0);
      OnEvent(&e, nDevice);
      break;
    case 0xA0:
      e.InitChannel(CEvent::KeyAft | ch, d1, d2);
      e.SetTime(0);
      OnEvent(&e, nDevice);
      break;
    case 0xB0:
      // Controller 123 is All Notes Off: it skips the translator, but the zero event still
      // replaces m_LastEvent below.
      if (d1 != 123) {
        // The translator either fills e or changes m_LastEvent in place; in the second case the
        // amended event is passed on before e replaces it.
        int r = m_pTranslator->Translate(0, ch, d1, d2, &m_LastEvent, &e);
        if (r == CRpnTranslator::Emit)
          OnEvent(&e, nDevice);
        else if (r == CRpnTranslator::AmendedPrevious)
          OnEvent(&m_LastEvent, nDevice);
      }
      break;
    case 0xD0:
      e.Init(CEvent::ChanAft | ch, 0);
      e.SetValue(d1);
      OnEvent(&e, nDevice);
      break;
    case 0xE0:
      e.Init(CEvent::Wheel | ch, 0);
      // The low 7 bits go to byte 4 and the high 7 to byte 5: a centred wheel, 0x2000, gives 0 and
      // 64.
      e.SetByte(4, (BYTE)d1);
      e.SetByte(5, (BYTE)d2);
      OnEvent(&e, nDevice);
      break;
    default:
      return;   // note-offs, program changes and system messages
  }
  // Channel events carry no payload: replacing the last event frees nothing.
  m_LastEvent = e;
}

void CMidiInputMonitor::CEventObserver::OnSysx(const BYTE* pData, DWORD dwLength, int nDevice) {
  CEvent e;
  e.InitSysxData(CEvent::SysxData, pData, (int)(dwLength & 0xFFFF));
  e.SetTime(0);
  OnEvent(&e, nDevice);
  if (e.HasPayload()) e.FreePayload();
}
