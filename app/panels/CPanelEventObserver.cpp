#include "CPanelEventObserver.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "CPanel.h"

namespace {
const char kMessageName[] = "PanelInputMessage";

// A message that arrives after its object went: what it carried is freed.
void FreeLatePayload(WPARAM w, LPARAM l) {
  if (w == CPanelEventObserver::kSysx && l) {
    auto* r = reinterpret_cast<BYTE**>(l);
    std::free(r[0]);
    std::free(r);
  }
}
}  // namespace

CPanelEventObserver& CPanelEventObserver::Get() {
  static CPanelEventObserver observer;
  return observer;
}

CPanelEventObserver::CPanelEventObserver() : CThreadMsg(kMessageName), m_ring(kRingSize) {
  CThreadMsg::SetPayloadFree(kMessageName, FreeLatePayload);
}

CPanelEventObserver::~CPanelEventObserver() {
  if (!m_panels.IsEmpty()) CMidiInputMonitor::RemoveObserver(this);
  FreeSysx(m_pPendingSysx);
  m_pPendingSysx = nullptr;
}

void CPanelEventObserver::FreeSysx(SysxRecord* r) {
  if (!r) return;
  std::free(r->data);
  std::free(r);
}

void CPanelEventObserver::ResetQueueCounts() {
  m_nMaxDepth = m_nDepth.load();
  m_nDropped = 0;
}

// ---------------------------------------------------------------------------
// The panel set (user-interface thread)

BOOL CPanelEventObserver::AddPanel(CPanel* pPanel) {
  if (!pPanel || m_panels.Contains(pPanel)) return FALSE;
  const BOOL first = m_panels.IsEmpty();
  if (first && !CMidiInputMonitor::AddObserver(this)) return FALSE;
  if (!m_panels.Add(pPanel)) {
    if (first) CMidiInputMonitor::RemoveObserver(this);
    return FALSE;
  }
  return TRUE;
}

BOOL CPanelEventObserver::RemovePanel(CPanel* pPanel) {
  if (!pPanel || !m_panels.Contains(pPanel)) return FALSE;
  m_panels.Remove(pPanel);
  if (m_panels.IsEmpty()) CMidiInputMonitor::RemoveObserver(this);
  return TRUE;
}

// ---------------------------------------------------------------------------
// The input thread

BOOL CPanelEventObserver::PostCounted(WPARAM w, LPARAM l) {
  const int depth = ++m_nDepth;
  for (int seen = m_nMaxDepth.load(); depth > seen && !m_nMaxDepth.compare_exchange_weak(seen, depth);) {
  }
  if (Post(w, l)) return TRUE;
  --m_nDepth;
  return FALSE;
}

void CPanelEventObserver::OnMidiMessage(DWORD dwMsg, int nDevice) {
  // Only the control sources move widgets: a keyboard played into the
  // program plays, it does not turn knobs.
  if (!IsRemoteSource(nDevice)) return;
  const BYTE status = (BYTE)(dwMsg & 0xFF);
  const BYTE velocity = (BYTE)((dwMsg >> 16) & 0x7F);
  // A note-off (or a note-on of velocity 0) reaches the panels as a note of
  // velocity 0; the base observer passes none on.
  if ((status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && velocity == 0))
    PostCounted(kNoteOff, (LPARAM)(dwMsg & 0xFFFF));
  CEventObserver::OnMidiMessage(dwMsg, nDevice);
}

void CPanelEventObserver::OnSysxData(const BYTE* pData, DWORD dwLength) {
  const DWORD n = dwLength & 0xFFFF;
  if (!pData || n == 0) return;
  if (pData[0] == 0xF0) {
    // A new message: whatever was pending is incomplete and goes.
    FreeSysx(m_pPendingSysx);
    m_pPendingSysx = nullptr;
    auto* r = static_cast<SysxRecord*>(std::malloc(sizeof(SysxRecord)));
    BYTE* data = static_cast<BYTE*>(std::malloc(n));
    if (!r || !data) {
      std::free(r);
      std::free(data);
      return;
    }
    std::memcpy(data, pData, n);
    r->data = data;
    r->length = n;
    m_pPendingSysx = r;
  } else {
    // A continuation without a started message, or one that cannot grow,
    // drops the message.
    if (!m_pPendingSysx) return;
    BYTE* grown = static_cast<BYTE*>(std::realloc(m_pPendingSysx->data, m_pPendingSysx->length + n));
    if (!grown) {
      FreeSysx(m_pPendingSysx);
      m_pPendingSysx = nullptr;
      return;
    }
    std::memcpy(grown + m_pPendingSysx->length, pData, n);
    m_pPendingSysx->data = grown;
    m_pPendingSysx->length += n;
  }
  if (m_pPendingSysx && pData[n - 1] == 0xF7) {
    SysxRecord* r = m_pPendingSysx;
    m_pPendingSysx = nullptr;
    if (!PostCounted(kSysx, reinterpret_cast<LPARAM>(r))) FreeSysx(r);
  }
}

void CPanelEventObserver::OnEvent(const CEvent* pEvent, int nDevice) {
  // An event ends an unfinished system-exclusive message.
  FreeSysx(m_pPendingSysx);
  m_pPendingSysx = nullptr;
  if (!pEvent || pEvent->HasPayload() || !IsRemoteSource(nDevice)) return;
  const unsigned head = m_nHead.load(std::memory_order_relaxed);
  if (head - m_nTail.load(std::memory_order_acquire) >= (unsigned)kRingSize) {
    ++m_nDropped;
    return;
  }
  m_ring[head % kRingSize] = *pEvent;
  m_nHead.store(head + 1, std::memory_order_release);
  if (!PostCounted(kEvent, (LPARAM)head)) {
    // Not posted: the slot is given back only when no later one was taken,
    // which on the one input thread is always the case.
    m_nHead.store(head, std::memory_order_release);
    ++m_nDropped;
  }
}

// ---------------------------------------------------------------------------
// The user-interface thread

void CPanelEventObserver::Deliver(const CEvent& e) {
  // A panel may close while another handles the input (a script, a bound
  // command): each is asked only while it is still in the set.
  std::vector<CPanel*> panels;
  for (int i = 0; i < m_panels.GetCount(); ++i) panels.push_back(m_panels.GetAt(i));
  for (CPanel* p : panels)
    if (m_panels.Contains(p)) p->OnMidiEvent(e);
}

void CPanelEventObserver::OnThreadMessage(WPARAM w, LPARAM l) {
  --m_nDepth;
  switch (w) {
    case kEvent: {
      const unsigned tail = m_nTail.load(std::memory_order_relaxed);
      if (tail == m_nHead.load(std::memory_order_acquire)) return;
      const CEvent e = m_ring[tail % kRingSize];
      m_nTail.store(tail + 1, std::memory_order_release);
      Deliver(e);
      break;
    }
    case kSysx: {
      auto* r = reinterpret_cast<SysxRecord*>(l);
      if (!r) return;
      std::vector<CPanel*> panels;
      for (int i = 0; i < m_panels.GetCount(); ++i) panels.push_back(m_panels.GetAt(i));
      for (CPanel* p : panels)
        if (m_panels.Contains(p)) p->OnSysxMessage(r->data, (int)r->length);
      FreeSysx(r);
      break;
    }
    case kNoteOff: {
      const DWORD msg = (DWORD)l;
      CEvent e;
      e.Init(CEvent::Note, 0);
      e.SetChannel((int)(msg & 0x0F));
      e.SetKey((int)((msg >> 8) & 0x7F));
      e.SetVelocity(0);
      Deliver(e);
      break;
    }
    default: break;
  }
}
