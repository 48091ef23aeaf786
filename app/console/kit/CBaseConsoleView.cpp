/*
 * Base view of a mixing console: it keeps a row of strip windows, lays them out, scrolls them and
 * feeds them meter levels. m_allStrips holds a record for each strip, and m_layoutStrips points to
 * the subset of those same records that takes part in the row. The transport enters through static
 * functions, which find the open views on a document in a registry that the constructor and
 * destructor maintain. Levels are gathered on a schedule thread, handed over through two buffers
 * and a pending flag, and shown when a posted message reaches the window. Context menus store the
 * clicked control or strip first, because the command that acts on it arrives later.
 */
#include "CBaseConsoleView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "AfxClipboard.h"
#include "AfxCursor.h"
#include "CAppShell.h"
#include "CAudChannels.h"
#include "CAudTransport.h"
#include "CBaseConsoleControl.h"
#include "CBaseConsoleGroupMgr.h"
#include "CBaseManageGroupsDlg.h"
#include "CColorMenu.h"
#include "CMenu.h"
#include "CBaseApp.h"
#include "CBaseConsoleStrip.h"
#include "CBaseDocument.h"
#include "CDocument.h"
#include "CDocCommandHooks.h"
#include "CMDIFrameWnd.h"
#include "CWinApp.h"
#include "COffscreenDC.h"
#include "CScheduleThread.h"
#include "ConsoleKitRes.h"
#include "VnxDraw.h"
#include "win32/Win32Message.h"

IMPLEMENT_DYNAMIC(CBaseConsoleView, CView)

UINT CBaseConsoleView::s_cfStrip = 0;

namespace {

// The open console views, in pointer order.
CSet<CBaseConsoleView*>& OpenViews() {
  // Local to the function, so the set exists before the first view registers itself, whatever the
  // order of static initialisation.
  static CSet<CBaseConsoleView*> s_views(16);
  return s_views;
}

// Read at the next StartMeterTimer. A timer that is already running stays with the thread
// remembered in m_pScheduleThread.
CScheduleThread* g_pTestScheduleThread = nullptr;
// Null selects the built-in setter in ApplyZoomPopupMode.
CBaseConsoleView::ZoomPopupSetter g_pfnZoomPopup = nullptr;

// The consoles as they are now: a notification may open or close views.
std::vector<CBaseConsoleView*> OpenViewList() {
  std::vector<CBaseConsoleView*> out;
  for (int i = 0; i < OpenViews().GetCount(); ++i) out.push_back(OpenViews().GetAt(i));
  return out;
}

// Looks up the address without following it, so it may be asked about a view that has been
// destroyed since the pointer was taken.
bool IsOpen(CBaseConsoleView* v) { return OpenViews().Contains(v); }

CBaseDocument* BaseDocOf(CDocument* doc) { return dynamic_cast<CBaseDocument*>(doc); }

// Two pointers match when they are equal or when both lead to the same CBaseDocument. The test of
// b matters: without it, two unrelated documents that are not a CBaseDocument would match as null
// equals null.
bool ShowsDocument(CBaseConsoleView* v, CDocument* doc) {
  // A view without a document would otherwise match a null argument.
  if (!doc) return false;
  CDocument* mine = v->GetDocument();
  if (mine == doc) return true;
  CBaseDocument* b = BaseDocOf(doc);
  return b && BaseDocOf(mine) == b;
}

// Every console open on the document, in the set's order.
std::vector<CBaseConsoleView*> ConsolesOf(CDocument* doc) {
  std::vector<CBaseConsoleView*> out;
  for (CBaseConsoleView* v : OpenViewList())
    if (ShowsDocument(v, doc)) out.push_back(v);
  return out;
}

// The tuner's view of a console that monitors.
class CMonitoringSide final : public IMonitoringConsole {
public:
  BOOL IsMonitoring() override { return CBaseConsoleView::FindMonitoringView() != nullptr; }
  // The view to resume is found by its state after the suspension, not by the call above: it is
  // the last open view, in set order, whose monitor option is on while it is not monitoring. If
  // two views qualify, the later one is kept.
  void SuspendMonitoring() override {
    if (CBaseConsoleView* v = CBaseConsoleView::FindMonitoringView()) v->SuspendMonitoring();
    m_pSuspended = nullptr;
    for (CBaseConsoleView* v : OpenViewList())
      if (v->m_bMonitorOption && !v->m_bMonitoring) m_pSuspended = v;
  }
  void ResumeMonitoring() override {
    // The console may have closed between suspend and resume, so the stored pointer is checked
    // against the open views before it is used. It is cleared afterwards, and a second resume does
    // nothing.
    if (m_pSuspended && IsOpen(m_pSuspended)) m_pSuspended->ResumeMonitoring();
    m_pSuspended = nullptr;
  }

private:
  CBaseConsoleView* m_pSuspended = nullptr;
};

// One shared object, because m_pSuspended has to survive from the suspend call to the matching
// resume call.
CMonitoringSide g_monitoringSide;

}  // namespace

CBaseConsoleView::CBaseConsoleView() {
  // Must precede any use of the strip lists that takes the lock; the destructor deletes it last.
  InitializeCriticalSection(&m_csStrips);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  m_crStripBack[0] = m_crStripBack[1] = m_crStripBack[2] = m_crStripBack[4] = face;
  m_crStripBack[3] = 0;
  // Shared by the views: zero means that no view has registered the format yet.
  if (!s_cfStrip) s_cfStrip = RegisterClipboardFormat("TNSTRIP");
  m_nLevelsMsg = RegisterWindowMessage("FretmoraConsoleLevelsReady");
  // OnSchedule posts this message from the schedule thread, so the levels are shown on the thread
  // that owns the window.
  OnMessage(m_nLevelsMsg, [this](WPARAM, LPARAM) {
    OnLevelsReady();
    return (LRESULT)0;
  });
  // Uses m_nFaderGroups and m_nBtnGroups as they stand during this constructor, before a derived
  // class's constructor body has run.
  CreateGroupManagers();
  // The whole id range is claimed, whatever number of groups exists; OnJoinGroup rejects ids
  // beyond the actual count.
  OnCommandRange(ID_CONSOLE_GROUP_FIRST, ID_CONSOLE_GROUP_FIRST + kGroups - 1, [this](UINT id) { OnJoinGroup(id); });
  OnCommandRange(ID_CONSOLE_BTN_GROUP_FIRST, ID_CONSOLE_BTN_GROUP_FIRST + kGroups - 1,
                 [this](UINT id) { OnJoinGroup(id); });
  OnCommandId(ID_CONSOLE_UNGROUP, [this] { OnUngroup(); });
  OnCommandId(ID_CONSOLE_BTN_UNGROUP, [this] { OnUngroup(); });
  OnCommandId(ID_CONSOLE_GROUP_PROPS, [this] { OnGroupProperties(ID_CONSOLE_GROUP_PROPS); });
  OnCommandId(ID_CONSOLE_MANAGE_GROUPS, [this] { OnGroupProperties(ID_CONSOLE_MANAGE_GROUPS); });
  OnCommandId(ID_CONSOLE_REMOTE_CONTROL, [this] { OnRemoteControl(); });
  // Disabled until a console that has remote control says otherwise (it
  // installs its own update handler for the command).
  OnUpdateCommandUI(ID_CONSOLE_REMOTE_CONTROL, [](CCmdUI* ui) { ui->Enable(FALSE); });
  // The tuner finds the console that monitors through the document's hooks.
  CDocCommandHooks& hooks = CDocCommandHooks::Get();
  // The first view installs the hook and later ones leave it alone. The lambda captures nothing,
  // so it stays valid after the view that installed it is gone.
  if (!hooks.findMonitoringConsole)
    hooks.findMonitoringConsole = []() -> IMonitoringConsole* {
      return CBaseConsoleView::FindMonitoringView() ? &g_monitoringSide : nullptr;
    };
  // Comes last, so the static entry points find this view only when its members are set up.
  OpenViews().Add(this);
}

CBaseConsoleView::~CBaseConsoleView() {
  // The concrete view stopped the timer on destroy; a view that never had a
  // window may still hold one.
  StopMeterTimer();
  // The arrays hold plain pointers, so the managers are deleted before RemoveAll drops them. The
  // count and the array size are both checked, as either may be the smaller.
  for (int i = 0; i < m_nFaderGroups && i < m_faderGroups.GetSize(); ++i) delete m_faderGroups.GetAt(i);
  for (int i = 0; i < m_nBtnGroups && i < m_btnGroups.GetSize(); ++i) delete m_btnGroups.GetAt(i);
  m_faderGroups.RemoveAll();
  m_btnGroups.RemoveAll();
  for (COffscreenDC*& img : m_backgrounds) {
    delete img;
    img = nullptr;
  }
  // Leaves the registry before the strip lists go, so a lookup cannot return a view whose strips
  // are being freed.
  OpenViews().Remove(this);
  EnterCriticalSection(&m_csStrips);
  // The layout list shares its records with m_allStrips. It is emptied without deleting, and each
  // record is then freed once through the full list.
  m_layoutStrips.RemoveAll();
  while (!m_allStrips.IsEmpty()) delete m_allStrips.RemoveHead();
  LeaveCriticalSection(&m_csStrips);
  DeleteCriticalSection(&m_csStrips);
}

BOOL CBaseConsoleView::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  // The timer must stop while the window still exists, since a tick posts to m_hWnd from another
  // thread.
  if (msg == WM_DESTROY) StopMeterTimer();
  return CView::OnWndMsg(msg, w, l, result);
}

BOOL CBaseConsoleView::PreCreateWindow(CREATESTRUCT& cs) {
  // WS_CLIPCHILDREN keeps the background fill in OnDraw from painting over the strip windows.
  cs.style |= WS_CLIPCHILDREN | WS_HSCROLL;
  return CView::PreCreateWindow(cs);
}

// Meant for the time before the window is created. The structure keeps the pointer pszName itself,
// so the string must live until creation has finished.
void CBaseConsoleView::UseViewClass(CREATESTRUCT& cs, LPCSTR pszName) {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = AfxWndProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Win32 takes a system colour index plus one in place of a brush handle.
  wc.hbrBackground = (HBRUSH)(INT_PTR)(COLOR_WINDOW + 1);
  wc.lpszClassName = pszName;
  AfxRegisterClass(&wc);
  cs.lpszClass = pszName;
}

// Creates the view's font and measures it. If the font cannot be created, m_nCharWidth and
// m_nLineHeight keep their earlier values.
void CBaseConsoleView::CreateConsoleFont(BOOL bRoundHeight) {
  CClientDC dc(this);
  CAppShell* app = CAppShell::Get();
  const int points = app && app->m_bJapanese ? 7 : 8;
  const int dpi = dc.GetDeviceCaps(LOGPIXELSY);
  // A negative height asks for a character height rather than a cell height. At 96 dpi, 8 points
  // are 10.67 pixels: MulDiv rounds that to 11, while the integer division cuts it to 10. Some
  // layouts therefore differ by a pixel depending on bRoundHeight.
  const int height = bRoundHeight ? -MulDiv(points, dpi, 72) : -(points * dpi / 72);
  if (!m_font.CreateFont(height, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                         "MS Sans Serif"))
    return;
  // The metrics describe the selected font, so it is selected for the measurement and then taken
  // out again before the DC is released.
  CFont* old = dc.SelectObject(&m_font);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(old);
  m_nCharWidth = tm.tmAveCharWidth;
  m_nLineHeight = std::max(8, (int)(tm.tmHeight + tm.tmExternalLeading));
}

// Works in two passes, because the common height is known only when every strip has been created
// and measured. The second pass gives each strip that height and places it after the one before.
void CBaseConsoleView::CreateStripWindows() {
  m_sizeStrips = CSize(0, 0);
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_allStrips.GetNext(pos)->strip;
    // The empty rectangle is a placeholder until the second pass. A strip whose window cannot be
    // created is left out of the sizes here and skipped below by its null m_hWnd.
    if (!s->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 10, 10), this, 0)) continue;
    s->CreateControls(TRUE);
    // Strips of kind 3 add to the width but do not raise the height: with strips of 300 and 320
    // and a kind 3 strip of 500, the row is 320 high.
    if (s->GetKind() != 3) m_sizeStrips.cy = std::max<LONG>(m_sizeStrips.cy, s->GetStripRect()->Height());
    m_sizeStrips.cx += s->GetStripRect()->Width();
  }
  int x = 0;
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_allStrips.GetNext(pos)->strip;
    if (!s->m_hWnd) continue;
    const int w = s->GetStripRect()->Width();
    s->SetWindowPos(nullptr, x, 0, w, m_sizeStrips.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    s->SetOrigin(x, 0, TRUE);
    // A strip that tiles its parts to the height takes its width then.
    x += StripWidthAfterLayout(s);
  }
}

// SetWindowPos delivers the size change before it returns, so a strip that picks its own width has
// done so by now. The caller must use this value, not the width it asked for, to place the next
// strip.
int CBaseConsoleView::StripWidthAfterLayout(CBaseConsoleStrip* s) {
  CRect wr;
  s->GetWindowRect(&wr);
  return wr.Width();
}

// Deletes the strips but leaves their records in both lists with a null pointer. The loops that
// call through the record's strip, such as LayoutStrips or StripFromPoint, must not run after
// this.
void CBaseConsoleView::DeleteStripObjects() {
  EnterCriticalSection(&m_csStrips);
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) {
    SStripInfo* info = m_allStrips.GetNext(pos);
    delete info->strip;
    info->strip = nullptr;
  }
  LeaveCriticalSection(&m_csStrips);
}

// Counts from zero over m_allStrips, including strips outside the layout. An index past the end
// gives null, and so does a record whose strip was deleted.
CBaseConsoleStrip* CBaseConsoleView::GetStripAt(int i) {
  POSITION pos = m_allStrips.FindIndex(i);
  return pos ? m_allStrips.GetAt(pos)->strip : nullptr;
}

// ---- the transport's entry points

CBaseConsoleView* CBaseConsoleView::FindForSeq(CDocument* pDoc) {
  // With several consoles on one document the first in pointer order wins, so which one that is
  // depends on where the views were allocated.
  std::vector<CBaseConsoleView*> all = ConsolesOf(pDoc);
  return all.empty() ? nullptr : all.front();
}

// Compares the CBaseDocument alone. A null argument finds nothing, even if some view has no such
// document.
CBaseConsoleView* CBaseConsoleView::FindForBaseDocument(CBaseDocument* pDoc) {
  for (CBaseConsoleView* v : OpenViewList())
    if (pDoc && BaseDocOf(v->GetDocument()) == pDoc) return v;
  return nullptr;
}

CBaseConsoleView* CBaseConsoleView::FindMonitoringView() {
  for (CBaseConsoleView* v : OpenViewList())
    if (v->m_bMonitoring) return v;
  return nullptr;
}

void CBaseConsoleView::NotifyRecordStart(CDocument* pDoc) {
  // The list is a copy, and a handler of one view may close another, so each pointer is looked up
  // again just before it is used. The other notifications do the same.
  for (CBaseConsoleView* v : ConsolesOf(pDoc))
    if (IsOpen(v)) v->OnRecordStart();
}

void CBaseConsoleView::StartMeters(CDocument* pDoc) {
  for (CBaseConsoleView* v : ConsolesOf(pDoc))
    if (IsOpen(v)) v->StartMeterTimer();
}

// Does nothing at all when no console shows the document, not even for the active one. Otherwise a
// reset on a background document lets the consoles of the active document start monitoring.
void CBaseConsoleView::NotifyReset(CDocument* pDoc) {
  std::vector<CBaseConsoleView*> consoles = ConsolesOf(pDoc);
  if (consoles.empty()) return;
  for (CBaseConsoleView* v : consoles)
    if (IsOpen(v)) v->OnTransportReset();
  CDocument* active = GetActiveDocument();
  if (active && active != pDoc)
    for (CBaseConsoleView* v : ConsolesOf(active))
      if (IsOpen(v)) v->StartInputMonitoring(FALSE);
}

void CBaseConsoleView::NotifyPlayStart(CDocument* pDoc) {
  for (CBaseConsoleView* v : ConsolesOf(pDoc))
    if (IsOpen(v)) v->OnPlayStart();
}

// Starts the timer whatever the options say, but marks a view as monitoring only when its monitor
// option is on.
void CBaseConsoleView::ResumeMeters(CDocument* pDoc) {
  for (CBaseConsoleView* v : ConsolesOf(pDoc)) {
    if (!IsOpen(v)) continue;
    v->StartMeterTimer();
    v->m_bMonitoring = v->m_bMonitorOption;
  }
}

void CBaseConsoleView::NotifyStop(CDocument* pDoc) {
  for (CBaseConsoleView* v : ConsolesOf(pDoc))
    if (IsOpen(v)) v->OnStop();
}

// Input monitoring belongs to the active document. If that is the one that stopped, its consoles
// get OnStopped first and then monitor; if another document is active, only that one's consoles
// are started and pDoc's are not called.
void CBaseConsoleView::NotifyStopped(CDocument* pDoc) {
  CDocument* active = GetActiveDocument();
  if (pDoc == active) {
    for (CBaseConsoleView* v : ConsolesOf(pDoc)) {
      if (!IsOpen(v)) continue;
      v->OnStopped();
      // OnStopped may have closed the view, hence the second check.
      if (IsOpen(v)) v->StartInputMonitoring(TRUE);
    }
  } else if (active) {
    for (CBaseConsoleView* v : ConsolesOf(active))
      if (IsOpen(v)) v->StartInputMonitoring(TRUE);
  }
}

// The result tells whether there was anything to suspend.
BOOL CBaseConsoleView::SuspendMonitoring() {
  if (!m_bMonitoring) return FALSE;
  StopInputMonitoring();
  SuspendStripMeters();
  return TRUE;
}

// Depends on the monitor option, not on an earlier suspension, so it also starts a view that was
// not monitoring before.
BOOL CBaseConsoleView::ResumeMonitoring() {
  if (!m_bMonitorOption) return FALSE;
  StartInputMonitoring(TRUE);
  ResumeStripMeters();
  return TRUE;
}

void CBaseConsoleView::OnRecordStart() {
  if (m_bMonitoring) {
    // StopMeterTimer waits for a running tick, so no levels are being gathered when the input
    // monitor is switched off.
    StopMeterTimer();
    m_bMonitoring = FALSE;
    CAudChannels::EnableInputMonitor(FALSE);
  }
  for (POSITION pos = m_layoutStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_layoutStrips.GetNext(pos)->strip;
    s->StartMetering();
    s->OnPlayStart();
  }
}

// Counterpart of OnRecordStart for the strips in the layout: input monitoring ends first, then
// each strip stops metering and is told that playing has stopped.
void CBaseConsoleView::OnTransportReset() {
  StopInputMonitoring();
  SuspendStripMeters();
  for (POSITION pos = m_layoutStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_layoutStrips.GetNext(pos)->strip;
    s->StopMetering();
    s->OnPlayStop();
  }
  m_bMonitoring = FALSE;
}

// Each strip is asked, including those outside the layout, and the row is laid out at most once at
// the end, however many strips changed.
void CBaseConsoleView::ChangeStripLayout(int nWhat, int nHow) {
  BOOL changed = FALSE;
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;)
    if (m_allStrips.GetNext(pos)->strip->ChangeLayout(nWhat, nHow)) changed = TRUE;
  if (changed) LayoutStrips();
}

void CBaseConsoleView::ApplyStripOptions() {
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_allStrips.GetNext(pos)->strip;
    s->SetOutputMetering(m_bOutputMeters);
    s->SetPeaksOnly(m_bPeaksOnly);
    s->SetInputMetering(m_bInputMeters);
  }
}

// ---- the meter schedule

void CBaseConsoleView::SetScheduleThreadForTests(CScheduleThread* pThread) { g_pTestScheduleThread = pThread; }

// Runs on the schedule thread and is the producing half of the hand-over to OnLevelsReady. It
// fills the buffer that is not in front, then publishes it. While m_bPending is set neither buffer
// is written, so a slow user interface loses ticks rather than reading half-written levels.
void CBaseConsoleView::OnSchedule(int) {
  // Counts skipped ticks too. No other data is published through it, so relaxed order is enough.
  m_nTicks.fetch_add(1, std::memory_order_relaxed);
  // The user interface has not taken the last levels yet: skip this tick.
  if (m_bPending.load(std::memory_order_acquire)) return;
  // The buffers alternate: with 0 in front this tick writes 1, and the next accepted tick writes
  // 0.
  const int back = 1 - m_nFront.load(std::memory_order_relaxed);
  // Clamped because the count comes from an overridable source and is later used with a buffer of
  // kMaxLevels entries.
  m_nLevelCount[back] = std::clamp(GatherLevels(m_levelBuf[back], kMaxLevels), 0, kMaxLevels);
  m_nFront.store(back, std::memory_order_release);
  // Must follow the levels, their count and m_nFront: the release order makes them visible to a
  // reader that sees the flag set.
  m_bPending.store(true, std::memory_order_release);
  // m_hWnd is written once, before the timer starts; the post reads no
  // window data.
  ::PostMessage(m_hWnd, m_nLevelsMsg, 0, 0);
}

void CBaseConsoleView::OnLevelsReady() {
  if (!m_bPending.load(std::memory_order_acquire)) return;
  const int front = m_nFront.load(std::memory_order_acquire);
  // Stays usable after the flag is cleared. The next tick writes the other buffer, and further
  // ticks are skipped until this method runs again and moves the pointer.
  m_pLevels = m_levelBuf[front];
  ShowLevels(m_levelBuf[front], m_nLevelCount[front]);
  // Cleared last, since from here on the schedule thread may write again.
  m_bPending.store(false, std::memory_order_release);
}

void CBaseConsoleView::ShowLevels(const float* pLevels, int) {
  ShowInputLevels(pLevels);
  ShowOutputLevels(pLevels);
}

// FALSE means either that the timer was already running or that it could not be added. Zero in
// m_nMeterTimer stands for no timer.
BOOL CBaseConsoleView::StartMeterTimer() {
  if (m_nMeterTimer) return FALSE;
  m_pScheduleThread = g_pTestScheduleThread ? g_pTestScheduleThread : &GetScheduleThread();
  // The thread is started on demand; StopMeterTimer removes the timer but leaves the thread
  // running.
  if (!m_pScheduleThread->IsRunning()) m_pScheduleThread->Start(THREAD_PRIORITY_NORMAL);
  int id = 0;
  if (!m_pScheduleThread->AddTimer(this, (DWORD)std::max(1, m_nMeterPeriod), &id)) return FALSE;
  m_nMeterTimer = (UINT)id;
  return TRUE;
}

// May be called repeatedly; without a timer it just returns FALSE. As it waits for a running tick,
// calling it while holding a lock that GatherLevels needs would deadlock.
BOOL CBaseConsoleView::StopMeterTimer() {
  if (!m_nMeterTimer) return FALSE;
  // Waits for a tick that is running: afterwards none touches this view.
  m_pScheduleThread->RemoveTimer((int)m_nMeterTimer);
  m_nMeterTimer = 0;
  return TRUE;
}

// ---- strips and layout

CBaseConsoleView::SStripInfo* CBaseConsoleView::AddStrip(CBaseConsoleStrip* pStrip, BOOL bInLayout) {
  // The record goes into m_allStrips alone and bInLayout is merely noted, so RebuildLayoutList has
  // to run before the strip takes part in the row. The list owns the returned record; callers must
  // not delete it.
  auto* info = new SStripInfo{pStrip, FALSE, bInLayout};
  EnterCriticalSection(&m_csStrips);
  m_allStrips.AddTail(info);
  LeaveCriticalSection(&m_csStrips);
  return info;
}

BOOL CBaseConsoleView::RemoveStrip(CBaseConsoleStrip* pStrip) {
  EnterCriticalSection(&m_csStrips);
  SStripInfo* info = nullptr;
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) {
    // GetNext moves pos on, so the position of the current record is kept for RemoveAt.
    POSITION at = pos;
    SStripInfo* s = m_allStrips.GetNext(pos);
    if (s->strip != pStrip) continue;
    m_allStrips.RemoveAt(at);
    info = s;
    break;
  }
  // The record has to leave both lists before it is deleted, or the next walk over the layout
  // would follow a dangling pointer.
  if (info)
    if (POSITION at = m_layoutStrips.Find(info)) m_layoutStrips.RemoveAt(at);
  LeaveCriticalSection(&m_csStrips);
  // Keeps a menu command that is still to come from using a strip that has left the console.
  if (pStrip == m_pContextStrip) m_pContextStrip = nullptr;
  delete info;
  return info != nullptr;
}

// Refills the layout list in the order of m_allStrips. No window moves until LayoutStrips runs.
void CBaseConsoleView::RebuildLayoutList() {
  EnterCriticalSection(&m_csStrips);
  m_layoutStrips.RemoveAll();
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) {
    SStripInfo* s = m_allStrips.GetNext(pos);
    if (s->bInLayout) m_layoutStrips.AddTail(s);
  }
  LeaveCriticalSection(&m_csStrips);
}

CBaseConsoleView::SStripInfo* CBaseConsoleView::FindStripInfo(CBaseConsoleStrip* pStrip) {
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) {
    SStripInfo* s = m_allStrips.GetNext(pos);
    if (s->strip == pStrip) return s;
  }
  return nullptr;
}

// The point is in client coordinates. With the row scrolled by 200 pixels, a click at x = 30 is
// looked up at 230.
CBaseConsoleStrip* CBaseConsoleView::StripFromPoint(int x, int y) {
  // Stored rectangles are in the unscrolled row.
  const CPoint pt(x + m_nHScrollPos, y + m_nVScrollPos);
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) {
    SStripInfo* s = m_allStrips.GetNext(pos);
    if (s->strip->GetStripRect()->PtInRect(pt)) return s->strip;
  }
  return nullptr;
}

void CBaseConsoleView::ShowStripKind(int nKind, BOOL bShow) {
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) {
    SStripInfo* s = m_allStrips.GetNext(pos);
    if (s->strip->GetKind() != nKind) continue;
    // Recorded even when the strip has no window or is outside the layout. A window is shown or
    // hidden only if the strip is in the layout, and the row is not laid out again here.
    s->bKindHidden = !bShow;
    if (s->bInLayout && s->strip->m_hWnd) s->strip->ShowWindow(bShow ? SW_SHOWNORMAL : SW_HIDE);
  }
}

// Gives the strips in the layout one height and places them side by side from the left, then
// stores the resulting row size, which RecalcScrollBars and SizeFrameToStrips rely on.
void CBaseConsoleView::LayoutStrips() {
  m_sizeStrips = CSize(0, 0);
  BOOL allPreferred = TRUE;
  int preferredHeight = 0;
  for (POSITION pos = m_layoutStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_layoutStrips.GetNext(pos)->strip;
    // Preferred heights count only when every strip has one. A single strip without one switches
    // the row to the tallest of such strips: a preferred 300 beside a plain 340 gives 340.
    if (!s->HasPreferredSize()) {
      allPreferred = FALSE;
      m_sizeStrips.cy = std::max<LONG>(m_sizeStrips.cy, s->GetStripRect()->Height());
    } else {
      preferredHeight = s->GetPreferredSize().cy;
    }
  }
  if (allPreferred) m_sizeStrips.cy = preferredHeight;
  int x = 0;
  for (POSITION pos = m_layoutStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_layoutStrips.GetNext(pos)->strip;
    CRect wr;
    s->GetWindowRect(&wr);
    const int w = wr.Width();
    s->SetWindowPos(nullptr, x, 0, w, m_sizeStrips.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    s->SetOrigin(x, 0, TRUE);
    s->Invalidate();
    x += StripWidthAfterLayout(s);
  }
  // The sum of the widths after layout; an empty layout leaves both sizes at zero.
  m_sizeStrips.cx = x;
  Invalidate();
}

// The largest position Win32 lets a thumb reach. The page counts as at least 1, exactly as in
// RecalcScrollBars, so that the two formulas cancel out.
int CBaseConsoleView::GetHScrollLimit() const {
  return std::max(0, m_nHScrollMax - std::max(m_nHScrollPage, 1) + 1);
}

int CBaseConsoleView::GetVScrollLimit() const {
  return std::max(0, m_nVScrollMax - std::max(m_nVScrollPage, 1) + 1);
}

// Sends only the values that differ from what the bar holds. Returning when nothing differs
// matters, because a bar that appears or vanishes resizes the client area and leads back here
// through OnSize.
void CBaseConsoleView::SetBar(int nBar, int nPos, int nPage, int nMax, BOOL bDisableNoScroll) {
  SCROLLINFO cur{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  const BOOL known = GetScrollInfo(nBar, &cur, SIF_ALL);
  SCROLLINFO si{sizeof(SCROLLINFO), 0, 0, nMax, (UINT)nPage, nPos, 0};
  if (!known || cur.nMin != 0 || cur.nMax != nMax) si.fMask |= SIF_RANGE;
  if (!known || cur.nPage != (UINT)nPage) si.fMask |= SIF_PAGE;
  if (!known || cur.nPos != nPos) si.fMask |= SIF_POS;
  if (!si.fMask) return;
  // This flag greys the bar out instead of hiding it. The horizontal bar asks for it; the vertical
  // one does not and disappears when it has nothing to scroll.
  if (bDisableNoScroll && ((si.fMask & SIF_RANGE) || nMax == 0)) si.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(nBar, &si, TRUE);
}

void CBaseConsoleView::RecalcScrollBars(BOOL bScrollToPos, BOOL bGrewX, BOOL bGrewY) {
  // Before the strips exist there is no row size to scroll over.
  if (!m_bStripsCreated || !m_hWnd) return;
  CRect rc;
  GetClientRect(&rc);
  const int W = rc.Width(), H = rc.Height();
  // Positions run in pixels from 0 to the limit, max - page + 1, at which
  // the row's far edge meets the client area's.
  m_nHScrollPage = W / kStripUnit;
  // With a row of 1200, a client width of 500 and a page of 5, the maximum is 1200 - 500 + 5 - 1 =
  // 704, and the limit is 704 - 5 + 1 = 700, just the part that does not fit. If the row fits,
  // both are zero.
  m_nHScrollMax = std::max(0, (int)m_sizeStrips.cx - W + std::max(m_nHScrollPage, 1) - 1);
  int dx = 0;
  if (m_nHScrollPos > GetHScrollLimit()) {
    // Zero or negative: with the position at 300 and a new limit of 250, dx is -50, and the strips
    // later move 50 pixels to the right to close the gap.
    dx = GetHScrollLimit() - m_nHScrollPos;
    m_nHScrollPos = GetHScrollLimit();
  }
  m_nVScrollPage = H / kVPage;
  m_nVScrollMax = std::max(0, (int)m_sizeStrips.cy - H + std::max(m_nVScrollPage, 1) - 1);
  int dy = 0;
  if (m_nVScrollPos > GetVScrollLimit()) {
    dy = GetVScrollLimit() - m_nVScrollPos;
    m_nVScrollPos = GetVScrollLimit();
  }
  SetBar(SB_HORZ, m_nHScrollPos, m_nHScrollPage, m_nHScrollMax, TRUE);
  SetBar(SB_VERT, m_nVScrollPos, m_nVScrollPage, m_nVScrollMax, FALSE);
  // Moves the strips by the full position, which presumes they have just been placed as if
  // unscrolled. The other branch moves them only by the correction made above.
  if (bScrollToPos) {
    // Pending painting is finished first, so that ScrollWindow shifts up-to-date pixels.
    RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    ScrollWindow(-m_nHScrollPos, -m_nVScrollPos);
  } else if ((bGrewX || bGrewY) && (dx || dy)) {
    RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    ScrollWindow(-dx, -dy);
  }
}

void CBaseConsoleView::FitFrameToStrips(BOOL) {
  // Resizing the frame leads to OnSize, which would recalculate the bars in the middle of this.
  // The flag skips that one pass, and the call at the end does the work instead.
  m_bSkipNextSize = TRUE;
  CSize minimum(0, 0);
  GetMinimumContentSize(&minimum);
  if (m_sizeStrips.cx >= minimum.cx) {
    SizeFrameToStrips();
  } else {
    CRect rc;
    GetClientRect(&rc);
    SizeFrameTo(minimum.cx, rc.Height());
  }
  RecalcScrollBars(TRUE, FALSE, FALSE);
}

BOOL CBaseConsoleView::SizeFrameToStrips() { return SizeFrameTo(m_sizeStrips.cx, m_sizeStrips.cy); }

// Resizes the frame around a client area of cx by cy. The result is not a success flag: TRUE means
// that the frame already reached past the right edge of the screen, and FALSE is also returned
// when nothing was resized.
BOOL CBaseConsoleView::SizeFrameTo(int cx, int cy) {
  // A maximised child keeps its size.
  if (auto* main = AfxGetApp() ? dynamic_cast<CMDIFrameWnd*>(AfxGetApp()->m_pMainWnd) : nullptr) {
    BOOL maximized = FALSE;
    if (main->MDIGetActive(&maximized) && maximized) return FALSE;
  }
  CWnd* frame = GetParentFrame() ? GetParentFrame() : GetParent();
  if (!frame) return FALSE;
  CRect rc(0, 0, cx, cy);
  CalcWindowRect(&rc, adjustOutside);
  // CalcWindowRect grows the rectangle to the left and above zero; shifting it back leaves its
  // width and height unchanged.
  rc.OffsetRect(std::max<LONG>(0, -rc.left), std::max<LONG>(0, -rc.top));
  CRect wr, cr;
  frame->GetWindowRect(&wr);
  frame->GetClientRect(&cr);
  const int screen = GetSystemMetrics(SM_CXSCREEN);
  const int available = screen - wr.left;
  BOOL beyond = FALSE;
  int width = rc.Width();
  if (wr.right <= screen) {
    // With a screen of 1024 and the frame's left edge at 200, 824 pixels are available. A row
    // needing 900 is cut to 824, while one needing 600 gets the frame's borders added.
    if (width > available) width = available;
    else width += wr.Width() - cr.Width();
  } else {
    beyond = TRUE;
  }
  CSize minimum(0, 0);
  GetMinimumContentSize(&minimum);
  const int height = rc.Height() + (wr.Height() - cr.Height()) + minimum.cy;
  frame->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return beyond;
}

// Passing null resets each strip in the layout apart from those of kind 3.
void CBaseConsoleView::ResetMetersExcept(CBaseConsoleStrip* pExcept) {
  for (POSITION pos = m_layoutStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_layoutStrips.GetNext(pos)->strip;
    if (s != pExcept && s->GetKind() != 3) s->ResetMeter();
  }
}

void CBaseConsoleView::SetZoomPopupSetter(ZoomPopupSetter fn) { g_pfnZoomPopup = fn; }

void CBaseConsoleView::ApplyZoomPopupMode() {
  // Without a setter of its own the view hands the mode to every zoom fader
  // among the strips' continuous controls.
  ZoomPopupSetter set = g_pfnZoomPopup ? g_pfnZoomPopup : [](CBaseConsoleControl* c, BOOL popup) {
    if (auto* z = dynamic_cast<CZoomFader*>(c)) z->SetPopupMode(popup);
  };
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) {
    CPtrList controls(10);
    // The list stores void pointers, so the cast below is right only if GetFaderControls put in
    // pointers of exactly type CBaseConsoleControl.
    m_allStrips.GetNext(pos)->strip->GetFaderControls(&controls);
    for (POSITION c = controls.GetHeadPosition(); c;)
      set(static_cast<CBaseConsoleControl*>(controls.GetNext(c)), m_bZoomPopup);
  }
}

// Builds each kind once and caches it. The view owns the image and deletes it in its destructor,
// so callers must not.
COffscreenDC* CBaseConsoleView::GetBackgroundImage(int nKind, CWnd* pWnd) {
  if (nKind < 0 || nKind >= kBackgroundKinds) return nullptr;
  // The first window to ask fixes the size: later calls get the same image whatever pWnd is.
  if (m_backgrounds[nKind]) return m_backgrounds[nKind];
  CWnd* src = nKind == 10 ? this : pWnd;
  if (!src || !src->m_hWnd) return nullptr;
  CRect rc;
  if (nKind == 10) {
    // The strip background: made once the strips have their height.
    if (m_sizeStrips.cy <= 0) return nullptr;
    // The gradient runs vertically, so a fixed width of 100 is enough; the height is recorded for
    // later comparison.
    rc = CRect(0, 0, 100, m_sizeStrips.cy);
    m_nStripBackHeight = m_sizeStrips.cy;
  } else {
    src->GetClientRect(&rc);
  }
  auto* img = new (std::nothrow) COffscreenDC;
  if (!img) return nullptr;
  CClientDC dc(src);
  // At least one pixel each way, since a window may have an empty client area.
  img->Begin(&dc, std::max<LONG>(1, rc.Width()), std::max<LONG>(1, rc.Height()));
  const COLORREF btnFace = GetSysColor(COLOR_BTNFACE);
  if (nKind == 10) {
    GradientFillVert(img, &rc, ScaleColor(btnFace, 70, 100), btnFace, btnFace);
  } else {
    // With at most 256 colours the two ends swap their system colours. Kinds 4 to 9 then replace
    // one or both ends below.
    const bool fewColours = GetDisplayColorCount() <= 256;
    const COLORREF face = fewColours ? btnFace : GetSysColor(COLOR_BTNSHADOW);
    const COLORREF shade = fewColours ? GetSysColor(COLOR_BTNSHADOW) : btnFace;
    COLORREF top = face, bottom = shade;
    switch (nKind) {
      // The bytes after the leading 02 are blue, green and red: 0x0200FFFF is full yellow, and
      // 0x02C0FFFF is the same with blue added, a paler yellow.
      case 4: top = 0x0200FFFF; bottom = 0x02C0FFFF; break;
      case 5: top = btnFace; bottom = 0x02C0FFFF; break;
      case 6: top = 0x0200FF00; bottom = 0x02C0FFC0; break;
      case 7: top = 0x020000FF; bottom = 0x02C0C0FF; break;
      case 8: case 9: top = 0x02FF0000; bottom = 0x02FFC0C0; break;
      default: break;
    }
    GradientFillVertDithered(img, &rc, top, bottom, (COLORREF)-1);
  }
  m_backgrounds[nKind] = img;
  return img;
}

// ---- the decibel text

void CBaseConsoleView::GainToDbText(CString& out, float gain) {
  // The literal is used when the string resource cannot be loaded, so the text is complete without
  // resources.
  auto load = [](UINT id, LPCSTR fallback) {
    CString s;
    if (!s.LoadString(id)) s = fallback;
    return s;
  };
  // A gain of zero, a negative one and a NaN fail the comparison and end up as minus infinity. A
  // gain of 0.5 gives about -6.02.
  const double db = gain > 0.0f ? 20.0 * std::log10((double)gain) : -HUGE_VAL;
  if (!std::isfinite(db)) {
    out = load(IDS_DB_MINUS_INF, "-INF");
    return;
  }
  // The text is put together in a buffer of its own: a sign, at most six
  // digits and the point, and the suffix.
  char text[64];
  int n = 0;
  auto put = [&](LPCSTR s, int len) {
    // Stops at the end of the string or one short of the buffer, so long resource strings are cut
    // rather than overrun it.
    for (int i = 0; i < len && s[i] && n < (int)sizeof text - 1; ++i) text[n++] = s[i];
  };
  if (db < 0) text[n++] = '-';
  if (std::fabs(db) < 0.005) {
    // Rounding would print "-0": a level this close to unity is 0 dB.
    n = 0;
    put("0", 1);
  } else {
    // Three significant digits and the place of the decimal point, as a
    // conversion to 3 digits gives them: "6.02e+00" is 602 with the point
    // after the first digit.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2e", std::fabs(db));
    // Index 1 is skipped because it holds the decimal separator, whichever the locale uses. The
    // exponent starts at index 5, after the e.
    const char digits[4] = {buf[0], buf[2], buf[3], 0};
    const int p = std::atoi(buf + 5) + 1;
    const CString point = load(IDS_DB_ZERO_POINT, "0.");
    const int start = n;
    // From 1 dB up only whole digits are shown: 6.02 has p = 1 and gives "6", 20 has p = 2 and
    // gives "20".
    if (p > 0) {
      put(digits, std::min(p, 3));
      // From 0.1 up to 1 dB: a gain of 0.94 is about -0.537, has digits 537 and becomes "-0.53",
      // cut rather than rounded.
      for (int i = 3; i < p; ++i) put("0", 1);
    } else if (p == 0) {
      put(point, point.GetLength());
      put(digits, 2);
    } else if (p == -1) {
      // The first four characters of "0." + "0" + the digits.
      char tail[16];
      // A level of 0.05 has digits 500, which makes "0.0500" and is cut to "0.05".
      const int len = std::snprintf(tail, sizeof tail, "%s0%s", point.GetString(), digits);
      put(tail, std::min(len, 4));
    } else {
      // Below 0.01 dB, for example 0.007, only a zero remains; the check that follows then removes
      // a minus sign.
      put("0", 1);
    }
    // A text of zero carries no sign.
    if (std::strpbrk(std::string(text + start, (size_t)(n - start)).c_str(), "123456789") == nullptr) {
      n = 0;
      put("0", 1);
    }
  }
  const CString suffix = load(IDS_DB_SUFFIX, " dB");
  put(suffix, suffix.GetLength());
  // The length is passed because the buffer is not terminated.
  out = CString(text, n);
}

// ---- messages

void CBaseConsoleView::OnDraw(CDC* pDC) {
  // While the monitor option is on, repainting also pumps the transport's data.
  if (m_bMonitorOption == 1) CAudTransport::PumpData();
  CPalette* old = g_palHalftone.m_hObject ? pDC->SelectPalette(&g_palHalftone, FALSE) : nullptr;
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
  if (old) pDC->SelectPalette(old, FALSE);
}

void CBaseConsoleView::OnRButtonDown(UINT, CPoint point) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_CONSOLE_MENU)) return;
  // Stored before the menu opens, because the chosen command is posted and arrives after this
  // method has returned. A click beside the strips clears it and shows no menu.
  m_pContextStrip = StripFromPoint(point.x, point.y);
  if (!m_pContextStrip) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  ClientToScreen(&point);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CBaseConsoleView::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  // The high bit of the key state marks a pressed key, which makes the value negative.
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (ch) {
    case VK_ESCAPE:
      if (!m_layoutStrips.IsEmpty()) {
        CBaseConsoleStrip* first = m_layoutStrips.GetHead()->strip;
        first->SetFocus();
        first->FocusStrip(TRUE);
      }
      break;
    case VK_PRIOR: OnVScroll(SB_PAGEUP, 0, nullptr); break;
    case VK_NEXT: OnVScroll(SB_PAGEDOWN, 0, nullptr); break;
    case VK_HOME: OnVScroll(SB_TOP, 0, nullptr); break;
    case VK_END: OnVScroll(SB_BOTTOM, 0, nullptr); break;
    case VK_UP: OnVScroll(ctrl ? SB_TOP : SB_LINEUP, 0, nullptr); break;
    case VK_DOWN: OnVScroll(ctrl ? SB_BOTTOM : SB_LINEDOWN, 0, nullptr); break;
    // The vertical scroll codes serve here too: SB_LINEUP and SB_TOP have the same values as
    // SB_LINELEFT and SB_LEFT.
    case VK_LEFT: OnHScroll(ctrl ? SB_TOP : SB_LINEUP, 0, nullptr); break;
    case VK_RIGHT: OnHScroll(ctrl ? SB_BOTTOM : SB_LINEDOWN, 0, nullptr); break;
    default: break;
  }
  CView::OnKeyDown(ch, repeat, flags);
}

void CBaseConsoleView::OnSize(UINT, int cx, int cy) {
  if (m_bSkipNextSize) m_bSkipNextSize = FALSE;
  else RecalcScrollBars(FALSE, cx > m_sizeClient.cx, cy > m_sizeClient.cy);
  // Updated after the comparison above, which needs the previous size to see whether the view
  // grew.
  m_sizeClient = CSize(cx, cy);
}

// nNewPos must already lie between 0 and the limit: the distance is computed before
// RecalcScrollBars could correct it. Going from 100 to 132 moves the strips 32 pixels to the left.
// bRecalcAfter decides whether the bars follow the strips or go first.
void CBaseConsoleView::ScrollH(int nNewPos, BOOL bRecalcAfter) {
  const int d = nNewPos - m_nHScrollPos;
  m_nHScrollPos = nNewPos;
  if (!bRecalcAfter) RecalcScrollBars(FALSE, FALSE, FALSE);
  RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
  ScrollWindow(-d, 0);
  if (bRecalcAfter) RecalcScrollBars(FALSE, FALSE, FALSE);
}

void CBaseConsoleView::ScrollV(int nNewPos) {
  const int d = nNewPos - m_nVScrollPos;
  m_nVScrollPos = nNewPos;
  RecalcScrollBars(FALSE, FALSE, FALSE);
  RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
  ScrollWindow(0, -d);
}

void CBaseConsoleView::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  // The page is stored as a number of strip units, so a page step covers whole units in pixels.
  const int cur = m_nHScrollPos, limit = GetHScrollLimit(), page = m_nHScrollPage * kStripUnit;
  int np;
  switch (code) {
    // Near the left end the step shrinks to what is left, so the position stops at zero.
    case SB_LINEUP: np = cur - std::min(kStripUnit, cur); break;
    // The outer maximum stops a step to the right from turning into one to the left when the
    // position is beyond the limit.
    case SB_LINEDOWN: np = cur + std::max(0, std::min(kStripUnit, limit - cur)); break;
    case SB_PAGEUP: ScrollH(cur - std::min(page, cur), TRUE); return;
    case SB_PAGEDOWN: ScrollH(cur + std::max(0, std::min(page, limit - cur)), TRUE); return;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: np = std::clamp((int)pos, 0, limit); break;
    case SB_TOP: np = 0; break;
    case SB_BOTTOM: np = limit; break;
    // Other codes, such as the end of a scroll, change nothing.
    default: return;
  }
  ScrollH(np, FALSE);
}

void CBaseConsoleView::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  const int cur = m_nVScrollPos, limit = GetVScrollLimit();
  int np;
  switch (code) {
    case SB_LINEUP: np = cur - std::min(kVLine, cur); break;
    case SB_LINEDOWN: np = cur + std::max(0, std::min(kVLine, limit - cur)); break;
    // Unlike the horizontal page, this step has a fixed size that does not depend on the client
    // height.
    case SB_PAGEUP: np = cur - std::min(kVPage, cur); break;
    case SB_PAGEDOWN: np = cur + std::max(0, std::min(kVPage, limit - cur)); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: np = std::clamp((int)pos, 0, limit); break;
    case SB_TOP: np = 0; break;
    case SB_BOTTOM: np = limit; break;
    default: return;
  }
  ScrollV(np);
}

// ---- groups

// Red, green, blue, cyan, black, yellow, magenta, orange, rose, brown,
// violet, olive (palette-relative).
const COLORREF CBaseConsoleView::kFaderGroupColors[kGroups] = {
    0x020000FF, 0x0200FF00, 0x02FF0000, 0x02FFFF00, 0x02000000, 0x0200FFFF,
    0x02FF00FF, 0x020080FF, 0x028000FF, 0x02004080, 0x02FF0080, 0x02008080};

void CBaseConsoleView::CreateGroupManagers() {
  m_faderGroups.RemoveAll();
  m_btnGroups.RemoveAll();
  // The index in the array has to equal the group number, as OnJoinGroup finds a group by the
  // offset of its command id. A failed allocation therefore still adds a null entry, which the
  // users of the array check for.
  for (int i = 0; i < m_nFaderGroups; ++i) {
    const char name[2] = {(char)('A' + i), 0};
    m_faderGroups.Add(new (std::nothrow) CBaseConsoleGroupMgr(CBaseConsoleGroupMgr::Absolute, name, i, this,
                                                              kFaderGroupColors[i % kGroups]));
  }
  for (int i = 0; i < m_nBtnGroups; ++i) {
    // Button groups are lettered from M, so the one with index 2 is called "O".
    const char name[2] = {(char)('M' + i), 0};
    m_btnGroups.Add(new (std::nothrow) CBaseConsoleBtnGroupMgr(name, i, this));
  }
}

void CBaseConsoleView::OnControlContextMenu(CBaseConsoleControl* pCtrl, int x, int y) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_CONSOLE_MENU)) return;
  // Remembered for OnJoinGroup, OnUngroup and OnGroupProperties, which run after the menu has
  // closed.
  m_pContextControl = pCtrl;
  CMenu* popup = menu.GetSubMenu(1);
  if (!popup) return;
  CBaseConsoleGroupMgr* current = pCtrl ? pCtrl->GetGroup() : nullptr;
  CString group, ungroup;
  CColorMenu colors;
  if (group.LoadString(IDS_CONSOLE_GROUP) && ungroup.LoadString(IDS_CONSOLE_UNGROUP) && colors.CreatePopupMenu()) {
    for (int i = 0; i < m_nFaderGroups && i < m_faderGroups.GetSize(); ++i) {
      CBaseConsoleGroupMgr* g = m_faderGroups.GetAt(i);
      // Skipping an empty slot leaves the ids of the others unchanged, since they derive from i.
      if (!g) continue;
      colors.AppendColor(ID_CONSOLE_GROUP_FIRST + i, g->GetColor(), g->GetName());
      if (g == current) colors.CheckMenuItem(ID_CONSOLE_GROUP_FIRST + i, MF_BYCOMMAND | MF_CHECKED);
    }
    // The pop-up holding it destroys the swatches' handle.
    popup->InsertMenu(0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)colors.m_hMenu, group);
  }
  // A command this console does not handle shows disabled.
  AfxUpdateMenuPopup(popup->m_hMenu, this, TRUE);
  // x and y must be screen coordinates; unlike in OnRButtonDown, nothing converts them here.
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, this);
}

void CBaseConsoleView::OnButtonContextMenu(CBaseConsoleControl* pCtrl, int x, int y) {
  m_pContextControl = pCtrl;
  CMenu popup;
  if (!popup.CreatePopupMenu()) return;
  CString group, ungroup, remote;
  if (group.LoadString(IDS_CONSOLE_GROUP) && ungroup.LoadString(IDS_CONSOLE_UNGROUP) &&
      remote.LoadString(IDS_CONSOLE_REMOTE)) {
    CMenu groups;
    if (groups.CreatePopupMenu()) {
      CBaseConsoleGroupMgr* current = pCtrl ? pCtrl->GetGroup() : nullptr;
      for (int i = 0; i < m_nBtnGroups && i < m_btnGroups.GetSize(); ++i) {
        CBaseConsoleBtnGroupMgr* g = m_btnGroups.GetAt(i);
        if (!g) continue;
        groups.AppendMenu(MF_STRING | (g == current ? MF_CHECKED : 0), ID_CONSOLE_BTN_GROUP_FIRST + i, g->GetName());
      }
      // Detach hands the handle over to the outer pop-up. Without it the destructor of groups
      // would destroy the submenu before the menu is shown.
      popup.InsertMenu(0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)groups.Detach(), group);
    }
    popup.AppendMenu(MF_STRING, ID_CONSOLE_BTN_UNGROUP, ungroup);
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_STRING, ID_CONSOLE_REMOTE_CONTROL, remote);
  }
  AfxUpdateMenuPopup(popup.m_hMenu, this, TRUE);
  popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, this);
}

void CBaseConsoleView::OnUngroup() {
  CBaseConsoleControl* c = m_pContextControl;
  if (!c || !c->GetGroup()) return;
  // The control's own group pointer is cleared only afterwards, as it is what leads to the manager
  // here.
  c->GetGroup()->RemoveControl(c, TRUE);
  c->SetGroup(nullptr);
  if (CDocument* d = GetDocument()) d->SetModifiedFlag(TRUE);
}

void CBaseConsoleView::OnJoinGroup(UINT nId) {
  CBaseConsoleControl* c = m_pContextControl;
  if (!c) return;
  CBaseConsoleGroupMgr* g = nullptr;
  // The ids are checked against the number of groups in use. The first button id plus 2 selects
  // m_btnGroups entry 2; an id beyond the count leaves g null and the control keeps its group.
  if (nId >= ID_CONSOLE_BTN_GROUP_FIRST && nId < (UINT)(ID_CONSOLE_BTN_GROUP_FIRST + m_nBtnGroups)) {
    const int i = (int)(nId - ID_CONSOLE_BTN_GROUP_FIRST);
    if (i < m_btnGroups.GetSize()) g = m_btnGroups.GetAt(i);
  } else if (nId >= ID_CONSOLE_GROUP_FIRST && nId < (UINT)(ID_CONSOLE_GROUP_FIRST + m_nFaderGroups)) {
    const int i = (int)(nId - ID_CONSOLE_GROUP_FIRST);
    if (i < m_faderGroups.GetSize()) g = m_faderGroups.GetAt(i);
  }
  if (!g) return;
  // Leaves the old group first, so the control is not listed in two managers. Without a group this
  // does nothing.
  OnUngroup();
  c->SetGroup(g);
  g->AddControl(c);
  if (CDocument* d = GetDocument()) d->SetModifiedFlag(TRUE);
}

// Serves two commands: the properties command opens the dialog on the control's group, while the
// manage command passes no group. The document is marked as modified only when the dialog is
// closed with OK.
void CBaseConsoleView::OnGroupProperties(UINT nId) {
  CBaseConsoleGroupMgr* g = nId == ID_CONSOLE_GROUP_PROPS && m_pContextControl ? m_pContextControl->GetGroup() : nullptr;
  // A button group has no properties: the dialog shows the first fader group.
  if (g && g->GetType() == CBaseConsoleGroupMgr::Buttons) g = nullptr;
  CBaseManageGroupsDlg dlg(&m_faderGroups, m_nFaderGroups, this, g);
  if (dlg.DoModal() == IDOK)
    if (CDocument* d = GetDocument()) d->SetModifiedFlag(TRUE);
}
