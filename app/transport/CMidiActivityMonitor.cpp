/*
 * Runs at most one monitor object, held in g_pMonitor, whose worker thread polls for MIDI activity
 * and swaps the notification icon. Start loads the icons, adds the first one and then creates the
 * thread; Stop undoes this in reverse, joining the thread before anything it uses is released. The
 * start-up and toggle functions wrap these two with the registry settings.
 */
#include "CMidiActivityMonitor.h"

#include <cstring>
#include <memory>

#include "AfxRes.h"
#include "CRegKey.h"
#include "SeqEngineOpen.h"
#include "TransportRes.h"
#include "win32/Win32Time.h"

namespace {
constexpr LPCSTR kKey = "MIDI Activity Monitor";
constexpr UINT kIconId = 1;
std::unique_ptr<CMidiActivityMonitor> g_pMonitor;
// Atomic because the worker reads it on each pass while another thread may replace it.
std::atomic<WORD (*)(DWORD)> g_pfnActivity{nullptr};

// The icon of each activity state (bit 0 in, bit 1 out).
const UINT kStateIcons[4] = {IDI_MIDI_ACTIVITY_NONE, IDI_MIDI_ACTIVITY_1, IDI_MIDI_ACTIVITY_2, IDI_MIDI_ACTIVITY_BOTH};

NOTIFYICONDATA IconData(HICON icon) {
  NOTIFYICONDATA d;
  d.uID = kIconId;
  d.uFlags = NIF_ICON | NIF_TIP;
  d.hIcon = icon;
  std::strncpy(d.szTip, AfxLoadResString(IDS_MIDI_ACTIVITY_TIP).c_str(), sizeof d.szTip - 1);
  return d;
}
}  // namespace

void CMidiActivityMonitor::StartMidiActivityMonitor() {
  CRegKey key(kKey, FALSE, REGHIVE_CURRENT_USER);
  if (key.GetDword("Enabled", 1) == 0) return;
  Start(key.GetDword("Residue", 200));
}

void CMidiActivityMonitor::StopMidiActivityMonitor() { Stop(); }

BOOL CMidiActivityMonitor::IsRunning() { return g_pMonitor != nullptr; }

HICON CMidiActivityMonitor::GetStateIcon(int nState) {
  return g_pMonitor && nState >= 0 && nState < 4 ? g_pMonitor->m_icons[nState] : nullptr;
}

void CMidiActivityMonitor::SetActivitySource(WORD (*pfn)(DWORD)) { g_pfnActivity = pfn; }

// The earlier state is read before anything changes, since Stop makes IsRunning return FALSE. The
// registry then gets its opposite.
void CMidiActivityMonitor::ToggleMidiActivityMonitor() {
  BOOL wasOn = IsRunning();
  if (wasOn) {
    Stop();
  } else {
    CRegKey key(kKey, FALSE, REGHIVE_CURRENT_USER);
    Start(key.GetDword("Residue", 200));
  }
  CRegKey key(kKey, TRUE, REGHIVE_CURRENT_USER);
  key.SetDword("Enabled", wasOn ? 0 : 1);
}

// When a monitor is already running this returns TRUE and the new residue time is ignored; Stop
// must come first for it to take effect.
BOOL CMidiActivityMonitor::Start(DWORD nResidueMs) {
  if (g_pMonitor) return TRUE;
  auto m = std::make_unique<CMidiActivityMonitor>();
  m->m_nResidueMs = nResidueMs;
  for (int i = 0; i < 4; ++i) m->m_icons[i] = LoadIcon(nullptr, MAKEINTRESOURCE(kStateIcons[i]));
  NOTIFYICONDATA d = IconData(m->m_icons[0]);
  // Adding fails if an icon with this id is already there; modifying it then takes that icon over.
  if (!Shell_NotifyIcon(NIM_ADD, &d) && !Shell_NotifyIcon(NIM_MODIFY, &d)) {
    for (HICON h : m->m_icons) DestroyIcon(h);
    return FALSE;
  }
  m->m_bStop = false;
  m->m_nLastState = 0;
  // The thread gets the raw object pointer. Moving the unique_ptr into g_pMonitor below leaves the
  // object at the same address, so the pointer stays valid until Stop resets it. The stop flag and
  // last state are set beforehand because the worker may run at once.
  m->m_hThread = CreateThread(nullptr, 0, ThreadMain, m.get(), 0, nullptr);
  if (!m->m_hThread) {
    Shell_NotifyIcon(NIM_DELETE, &d);
    for (HICON h : m->m_icons) DestroyIcon(h);
    return FALSE;
  }
  // In a real-time process even a below-normal thread outranks those of ordinary processes, so the
  // lowest level is used there.
  int priority = GetPriorityClass(GetCurrentProcess()) == REALTIME_PRIORITY_CLASS ? THREAD_PRIORITY_IDLE
                                                                                 : THREAD_PRIORITY_BELOW_NORMAL;
  SetThreadPriority(m->m_hThread, priority);
  g_pMonitor = std::move(m);
  return TRUE;
}

void CMidiActivityMonitor::Stop() {
  if (!g_pMonitor) return;
  CMidiActivityMonitor* m = g_pMonitor.get();
  m->m_bStop = true;
  // The worker has ended before its icon goes: no change of the icon can
  // come after its removal.
  WaitForSingleObject(m->m_hThread, INFINITE);
  CloseHandle(m->m_hThread);
  NOTIFYICONDATA d = IconData(nullptr);
  d.uFlags = 0;
  Shell_NotifyIcon(NIM_DELETE, &d);
  for (HICON h : m->m_icons) DestroyIcon(h);
  g_pMonitor.reset();
}

DWORD CMidiActivityMonitor::ThreadMain(LPVOID p) {
  static_cast<CMidiActivityMonitor*>(p)->Run();
  return 0;
}

void CMidiActivityMonitor::Run() {
  while (!m_bStop.load()) {
    WORD (*source)(DWORD) = g_pfnActivity.load();
    // The state indexes the icons directly: 1 is in, 2 is out, 3 is both. A value of 4 or more is
    // ignored and the current icon stays.
    int state = (source ? source(m_nResidueMs) : SeqGetMidiActivity(m_nResidueMs)) & 0xFFFF;
    if (state < 4 && state != m_nLastState) {
      NOTIFYICONDATA d = IconData(m_icons[state]);
      d.uFlags = NIF_ICON;
      Shell_NotifyIcon(NIM_MODIFY, &d);
      m_nLastState = state;
    }
    Sleep(20);
  }
}
