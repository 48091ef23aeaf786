/*
 * Builds the console's strips from the chosen driver and passes meter levels from them and back to
 * them. OnInitialUpdate leads: BuildMixbridgeStrips runs first, the layout steps follow only if it
 * succeeds, and a timer set last starts the meter schedule. GatherLevels and ShowLevels walk
 * m_meterStrips in the same order with a fixed number of floats per strip, so position alone ties
 * a level to its strip. The strip lock is held while that list is rebuilt and while either meter
 * pass walks it.
 */
#include "CMixbridgeConsoleView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "AfxCursor.h"
#include "AppViews.h"
#include "CAppShell.h"
#include "CAudChannels.h"
#include "CBaseDocument.h"
#include "CConsoleChannelStrip.h"
#include "CConsoleMixbridgeBusBase.h"
#include "CMixbridgeConsoleViewFactory.h"
#include "CMixbridgeDriverDlg.h"
#include "CSeq.h"
#include "CSeqBag.h"
#include "CTarvelinDoc.h"
#include "ConsoleRes.h"
#include "DocHints.h"
#include "IMixbridgeMeterStrip.h"
#include "MixbridgeRes.h"

IMPLEMENT_DYNCREATE(CMixbridgeConsoleView, CBaseConsoleView)

const GUID CMixbridgeConsoleView::kGuid = {0xE3A2AEE0, 0x98C3, 0x11D2, {0x8C, 0xE5, 0x00, 0xC0, 0x4F, 0xF6, 0x54, 0x9D}};

namespace {
constexpr char kClassName[] = "CMixbridgeConsoleView";
// GatherLevels and ShowLevels must both step by this, or levels would land on the wrong strip.
constexpr int kLevelsPerStrip = 2;
// A strip whose read gave nothing this tick.
constexpr float kNoLevels = -1000.0f;

// Gives null for a strip without the meter interface; callers keep that null so the strip still
// takes up its slots.
IMixbridgeMeterStrip* MeterStrip(CBaseConsoleStrip* s) { return dynamic_cast<IMixbridgeMeterStrip*>(s); }
}  // namespace

CMixbridgeConsoleView::CMixbridgeConsoleView() = default;

CMixbridgeConsoleView::~CMixbridgeConsoleView() {
  if (m_bMonitorOption) CAudChannels::EnableInputMonitor(FALSE);
  if (m_pMixer) m_pMixer->Release();
  m_pMixer = nullptr;
  DeleteStripObjects();
}

CTarvelinDoc* CMixbridgeConsoleView::GetDoc() const { return dynamic_cast<CTarvelinDoc*>(m_pDocument); }

CSeq* CMixbridgeConsoleView::GetSeq() const {
  CTarvelinDoc* doc = GetDoc();
  return doc ? doc->GetSeq() : nullptr;
}

UINT CMixbridgeConsoleView::GetViewCommandId() { return ID_VIEW_MIXBRIDGE; }
UINT CMixbridgeConsoleView::GetAcceleratorId() { return IDR_MIXBRIDGE_CONSOLE_ACCEL; }
CBaseAppViewFactory* CMixbridgeConsoleView::GetViewFactory() { return &GetMixbridgeConsoleViewFactory(); }
CBaseAppViewFactory* CMixbridgeConsoleView::GetFactory() { return &GetMixbridgeConsoleViewFactory(); }
UINT CMixbridgeConsoleView::GetViewId() { return ID_VIEW_MIXBRIDGE; }

void CMixbridgeConsoleView::GetTitle(CString& title) {
  CTarvelinDoc* doc = GetDoc();
  title = doc ? doc->GetTitleString() : CString();
  CString suffix;
  suffix.LoadString(IDS_MIXBRIDGE_VIEW_TITLE);
  title += suffix;
}

void CMixbridgeConsoleView::GetMinimumContentSize(CSize* pSize) { *pSize = CSize(m_nToolBarCx, 0); }

BOOL CMixbridgeConsoleView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CBaseConsoleView::PreCreateWindow(cs)) return FALSE;
  UseViewClass(cs, kClassName);
  return TRUE;
}

BOOL CMixbridgeConsoleView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                                   UINT id, void* context) {
  if (!CBaseConsoleView::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  CWnd* frame = GetParentFrame();
  if (!frame) frame = parent;
  // Without its tool bar the console has no font and is not registered.
  if (!m_toolBar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS, IDW_MIXBRIDGE_TOOLBAR)) return TRUE;
  CString caption;
  caption.LoadString(IDS_CONSOLE_TOOLBAR);
  m_toolBar.SetWindowText(caption);
  CRect bar;
  m_toolBar.GetWindowRect(&bar);
  m_nToolBarCx = bar.Width();
  m_nToolBarCy = 0;
  CreateConsoleFont(TRUE);
  if (auto* base = dynamic_cast<CBaseDocument*>(m_pDocument)) RegisterWithDocument(base);
  return TRUE;
}

// The dialog and the driver's creation come before the strip lock is taken, so a meter pass does
// not wait while the user chooses.
BOOL CMixbridgeConsoleView::BuildMixbridgeStrips() {
  CMixbridgeDriverDlg dlg;
  if (dlg.DoModal() != IDOK) return FALSE;
  IMixbridgeMixer* mixer = nullptr;
  if (FAILED(MixbridgeCreateMixer(dlg.m_clsid, &mixer)) || !mixer) return FALSE;
  // The old mixer goes only once a new one is in hand; a cancelled dialog or a failed creation
  // leaves m_pMixer as it was.
  if (m_pMixer) m_pMixer->Release();
  m_pMixer = mixer;

  EnterCriticalSection(&m_csStrips);
  // Runs on through all three walks and does not restart at zero: with 2 channels, 1 bus and 1
  // return the return strip gets index 3. An object whose name cannot be read gets no strip but
  // still uses up its index.
  int index = 0;
  enum { kChannels, kBuses, kReturns };
  for (int walk = kChannels; walk <= kReturns; ++walk) {
    IMixbridgeEnum* e = nullptr;
    HRESULT hr = walk == kChannels ? mixer->EnumChannels(&e) : walk == kBuses ? mixer->EnumBuses(&e) : mixer->EnumReturns(&e);
    if (FAILED(hr) || !e) continue;
    IUnknown* obj = nullptr;
    while (e->Next(1, &obj, nullptr) == S_OK && obj) {
      // Every enumerated object is a bus-shaped one: slot 3 is its name.
      LPOLESTR name = nullptr;
      const HRESULT named = static_cast<IMixbridgeBus*>(obj)->GetName(&name);
      CoTaskMemFree(name);
      if (SUCCEEDED(named)) {
        CBaseConsoleStrip* s = nullptr;
        if (walk == kChannels)
          s = new (std::nothrow) CConsoleChannelStrip(this, mixer, static_cast<IMixbridgeChannel*>(obj), index);
        else if (walk == kBuses)
          s = new (std::nothrow) CConsoleMixbridgeBusStrip(this, obj, mixer, index);
        else
          s = new (std::nothrow) CConsoleMixbridgeBusReturnStrip(this, obj, mixer, index);
        if (s) AddStrip(s);
      }
      ++index;
      obj->Release();
      obj = nullptr;
    }
    e->Release();
  }
  CreateStripWindows();
  // The meter pass walks these, in the strips' order, with no cast per tick.
  m_meterStrips.clear();
  // One entry per strip, null included; dropping the nulls would shift the slots of the strips
  // after them.
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) m_meterStrips.push_back(MeterStrip(m_allStrips.GetNext(pos)->strip));
  LeaveCriticalSection(&m_csStrips);
  return TRUE;
}

void CMixbridgeConsoleView::OnInitialUpdate() {
  if (auto* base = dynamic_cast<CBaseDocument*>(m_pDocument); base && m_pFrame) {
    // The frame enters the document's list once, even if it is already there when the view is
    // initialised.
    if (std::find(base->m_frames.begin(), base->m_frames.end(), m_pFrame) == base->m_frames.end())
      base->m_frames.push_back(m_pFrame);
    RegisterWithDocument(base);
  }
  CBaseConsoleView::OnInitialUpdate();
  // With no strips there is nothing to lay out and the timer is not set, so this path starts no
  // meters.
  if (!BuildMixbridgeStrips()) return;
  ApplyStripOptions();
  RebuildLayoutList();
  LoadLayout();
  m_bStripsCreated = TRUE;
  LayoutStrips();
  SizeFrameToStrips();
  RecalcScrollBars(FALSE, FALSE, FALSE);
  SetTimer(1, 1000, nullptr);
}

void CMixbridgeConsoleView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  const int hint = (int)lHint;
  // Some hints carry a plain number in the object pointer; -1 there stands for all tracks, and
  // hints of the second group with another value are dropped.
  const LPARAM param = (LPARAM)pHint;
  const BOOL always = hint == HINT_NOW_TIME || hint == 16 || hint == 22 || hint == HINT_APPEARANCE;
  const BOOL allTracks = (hint == 7 || hint == HINT_TRACK_CONTENTS) && param == -1;
  if (!always && !allTracks) return;
  const BOOL paused = hint == 7 && m_bMonitoring;
  if (paused) StopInputMonitoring();
  // The strips are copied out first, so the walk does not depend on list positions while their
  // handlers run.
  std::vector<CBaseConsoleStrip*> strips;
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) strips.push_back(m_allStrips.GetNext(pos)->strip);
  for (CBaseConsoleStrip* s : strips) s->OnUpdate(pSender, lHint, pHint);
  if (paused) StartInputMonitoring(TRUE);
}

// With bRemember FALSE the monitoring flag stays as it is and only the meter timer may be started.
void CMixbridgeConsoleView::StartInputMonitoring(BOOL bRemember) {
  if (m_bMonitorOption && !m_bMonitoring && m_nMonitorBlock == 0 && bRemember) m_bMonitoring = TRUE;
  if (!m_nMeterTimer) StartMeterTimer();
}

void CMixbridgeConsoleView::StopInputMonitoring() { m_bMonitoring = FALSE; }

void CMixbridgeConsoleView::OnDestroy() {
  if (auto* base = dynamic_cast<CBaseDocument*>(m_pDocument)) UnregisterFromDocument(base);
  SaveLayout();
  StopMeterTimer();
  if (m_toolBar.m_hWnd) m_toolBar.DestroyWindow();
  Default();
}

void CMixbridgeConsoleView::OnTimer(UINT_PTR nId) {
  if (nId != 1) {
    Default();
    return;
  }
  // The timer would repeat every second; killing it on its first tick makes it a single delay.
  KillTimer(1);
  StartMeterTimer();
}

int CMixbridgeConsoleView::GatherLevels(float* pOut, int nMax) {
  int n = 0;
  EnterCriticalSection(&m_csStrips);
  for (IMixbridgeMeterStrip* m : m_meterStrips) {
    // Only whole strips are written: with nMax 5 two strips fit and 4 is returned, the fifth float
    // staying untouched.
    if (n + kLevelsPerStrip > nMax) break;
    if (!m || !m->ReadMeterLevels(pOut + n)) pOut[n] = pOut[n + 1] = kNoLevels;
    n += kLevelsPerStrip;
  }
  LeaveCriticalSection(&m_csStrips);
  return n;
}

void CMixbridgeConsoleView::ShowLevels(const float* pLevels, int nCount) {
  int n = 0;
  EnterCriticalSection(&m_csStrips);
  for (IMixbridgeMeterStrip* m : m_meterStrips) {
    if (n + kLevelsPerStrip > nCount) break;
    // The first slot alone decides, since GatherLevels marks both slots of a strip without levels.
    if (m && pLevels[n] != kNoLevels) m->UpdateMeters(pLevels + n);
    n += kLevelsPerStrip;
  }
  LeaveCriticalSection(&m_csStrips);
}

BOOL CMixbridgeConsoleView::SaveLayout() {
  CSeq* seq = GetSeq();
  if (!seq) return FALSE;
  CSeqBag* bag = seq->m_Bags.FindOrAdd(kBagName);
  if (!bag) return FALSE;
  // A later version's bytes after the kind id stay where they are.
  std::vector<BYTE> data(sizeof(GUID));
  std::memcpy(data.data(), &kGuid, sizeof(GUID));
  if (bag->pData && bag->nSize > sizeof(GUID)) data.insert(data.end(), bag->pData + sizeof(GUID), bag->pData + bag->nSize);
  return bag->SetData(data.data(), (DWORD)data.size());
}

// A missing song or bag counts as the current version and succeeds. A bag that is there but empty
// fails and leaves m_layoutVersion alone.
BOOL CMixbridgeConsoleView::LoadLayout() {
  CSeq* seq = GetSeq();
  CSeqBag* bag = nullptr;
  if (!seq || !seq->m_Bags.Find(kBagName, &bag) || !bag) {
    m_layoutVersion = kGuid;
    return TRUE;
  }
  if (!bag->pData || bag->nSize == 0) return FALSE;
  GUID v{};
  // A short bag fills only the front of the id: 10 bytes are copied and the other 6 stay zero.
  std::memcpy(&v, bag->pData, std::min<size_t>(sizeof(GUID), bag->nSize));
  m_layoutVersion = v;
  return TRUE;
}
