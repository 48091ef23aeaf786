// The view of mixing strips that every console stands on: a scrolling row of
// strip windows side by side, the lock that guards the strip lists, scroll
// bars and keys, sizing the frame to the strips, eleven cached backgrounds,
// the meter schedule, the set of open consoles and the static entry points
// through which the transport tells the consoles of a song that recording,
// playback or a reset starts or stops.
//
// The meter schedule: each view adds one timer to the shared scheduling
// thread. The tick runs on that thread and touches no window and no lock the
// user-interface thread holds: it has the concrete view gather the engine's
// levels into the free one of two buffers, flips the index and posts one
// "levels ready" message; the view hands the levels to its strips on the
// user-interface thread (ShowLevels). A tick that comes while the last
// levels are not taken yet is skipped.
#pragma once

#include <atomic>

#include "AfxColl.h"
#include "CSet.h"
#include "CView.h"
#include "IScheduleClient.h"
#include "win32/Win32Sync.h"

class CBaseConsoleStrip;
class CBaseConsoleControl;
class CBaseConsoleGroupMgr;
class CBaseConsoleBtnGroupMgr;
class CBaseAppViewFactory;
class CBaseDocument;
class CScheduleThread;
class COffscreenDC;
class CFile;

class CBaseConsoleView : public CView, public IScheduleClient {
  DECLARE_DYNAMIC(CBaseConsoleView)
public:
  struct SStripInfo {
    CBaseConsoleStrip* strip;   // owned by the concrete view
    BOOL bKindHidden;           // the strip's kind is switched off (ShowStripKind)
    BOOL bInLayout;             // the strip takes part in the layout
  };

  static constexpr int kStripUnit = 60;       // horizontal scroll unit, the width of a strip
  static constexpr int kVLine = 15, kVPage = 30;
  static constexpr int kBackgroundKinds = 11;
  static constexpr int kMaxLevels = 256;      // levels one tick may gather

  CBaseConsoleView();
  ~CBaseConsoleView() override;

  // ---- virtual operations, in slot order
  virtual UINT GetViewCommandId() = 0;
  virtual UINT GetAcceleratorId() = 0;
  virtual CBaseAppViewFactory* GetViewFactory() = 0;
  virtual void GetTitle(CString& title) = 0;
  virtual BOOL WriteLayout(CFile* pFile) { return TRUE; }
  virtual BOOL ReadLayout(CFile* pFile, DWORD nLength) { return TRUE; }
  // cx: the smallest content width the frame is sized to; cy: the height
  // added to the frame.
  virtual void GetMinimumContentSize(CSize* pSize) = 0;
  // The fader-type control's menu (pop-up 1 of the console menu with the
  // "&Group" swatches in front) and the button-type control's own pop-up;
  // the control's group is checked.
  virtual void OnControlContextMenu(CBaseConsoleControl* pCtrl, int x, int y);
  virtual void OnButtonContextMenu(CBaseConsoleControl* pCtrl, int x, int y);
  virtual void OnStripContextMenu(CBaseConsoleStrip* pStrip, int x, int y) = 0;
  virtual CBaseConsoleControl* FindStripControl(int nKind, int nControlId, int nNumber) { return nullptr; }
  virtual void ChangeStripLayout(int nWhat, int nHow);
  virtual void OnActiveDocumentChanged(CDocument* pActivated, CDocument* pDeactivated) {}
  virtual void BuildStrips() = 0;
  virtual void OnRecordStart();
  virtual void OnTransportReset();
  virtual void OnPlayStart() = 0;
  virtual void OnStop() = 0;
  virtual void OnStopped() {}
  virtual void ApplyStripOptions();
  virtual void ShowInputLevels(const float* pLevels) {}
  virtual void ShowOutputLevels(const float* pLevels) {}
  virtual void SuspendStripMeters() {}
  virtual void ResumeStripMeters() {}
  virtual void StartInputMonitoring(BOOL bRemember) = 0;
  virtual void StopInputMonitoring() = 0;
  void OnDestroy() override = 0;
  void OnTimer(UINT_PTR nId) override = 0;
  void OnChar(UINT ch, UINT repeat, UINT flags) override { Default(); }
  virtual void OnRemoteControl() {}

  // ---- the meter schedule
  // On the scheduling thread: the engine's levels into the buffer (at most
  // nMax); how many. No window, no strip, no lock of the user interface.
  virtual int GatherLevels(float* pOut, int nMax) { return 0; }
  // On the user-interface thread with what a tick gathered; by default the
  // input and then the output levels.
  virtual void ShowLevels(const float* pLevels, int nCount);
  void OnSchedule(int nTimerId) final;
  BOOL StartMeterTimer();
  // Returns once no tick of this view runs any more.
  BOOL StopMeterTimer();
  // Tests: the scheduling thread the next StartMeterTimer takes (null: the
  // process's one).
  static void SetScheduleThreadForTests(CScheduleThread* pThread);
  DWORD GetTickCountSeen() const { return m_nTicks.load(); }

  // Stops the meter timer while it lives, when it ran.
  class CMeterScheduleSuspend {
  public:
    explicit CMeterScheduleSuspend(CBaseConsoleView* pView) : m_pView(pView), m_bStopped(pView->StopMeterTimer()) {}
    ~CMeterScheduleSuspend() {
      if (m_bStopped) m_pView->StartMeterTimer();
    }
    CMeterScheduleSuspend(const CMeterScheduleSuspend&) = delete;
    CMeterScheduleSuspend& operator=(const CMeterScheduleSuspend&) = delete;

  private:
    CBaseConsoleView* m_pView;
    BOOL m_bStopped;
  };

  // ---- the transport's entry points (doc: the song's document). Each
  // reaches every console open on the song.
  static CBaseConsoleView* FindForSeq(CDocument* pDoc);
  static CBaseConsoleView* FindForBaseDocument(CBaseDocument* pDoc);
  static CBaseConsoleView* FindMonitoringView();
  static void NotifyRecordStart(CDocument* pDoc);
  static void StartMeters(CDocument* pDoc);
  static void NotifyReset(CDocument* pDoc);
  static void NotifyPlayStart(CDocument* pDoc);
  static void ResumeMeters(CDocument* pDoc);
  static void NotifyStop(CDocument* pDoc);
  static void NotifyStopped(CDocument* pDoc);
  // The tuner's: TRUE when monitoring was active and is now suspended.
  BOOL SuspendMonitoring();
  // TRUE when monitoring is wanted and was started again.
  BOOL ResumeMonitoring();

  // ---- groups: 12 fader groups "A" to "L" in their colours, 12 button
  // groups "M" to "X"; owned.
  static constexpr int kGroups = 12;
  static const COLORREF kFaderGroupColors[kGroups];
  void CreateGroupManagers();
  // The menu commands on the context control: join group (the fader
  // groups' 40006 + i, the button groups' 40037 + i; a control first leaves
  // the group it is in, even when it is the same one), ungroup (40036,
  // 40069), and the group dialog on its group (40068) or the first (40001).
  // Each change marks the document modified.
  void OnJoinGroup(UINT nId);
  void OnUngroup();
  void OnGroupProperties(UINT nId);

  // ---- strips and layout
  void RebuildLayoutList();
  SStripInfo* FindStripInfo(CBaseConsoleStrip* pStrip);
  // The first strip whose stored rectangle holds the point of the view's
  // client area (the scroll position taken into account).
  CBaseConsoleStrip* StripFromPoint(int x, int y);
  // Shows or hides the strips of a kind; their places in the row stay.
  void ShowStripKind(int nKind, BOOL bShow);
  void LayoutStrips();
  void RecalcScrollBars(BOOL bScrollToPos, BOOL bGrewX, BOOL bGrewY);
  void FitFrameToStrips(BOOL bUnused);
  BOOL SizeFrameToStrips();
  BOOL SizeFrameTo(int cx, int cy);
  void ResetMetersExcept(CBaseConsoleStrip* pExcept);
  // Hands m_bZoomPopup to every zoom fader of every strip (the strips' lists
  // hold CBaseConsoleControl pointers); a test may put a setter of its own.
  void ApplyZoomPopupMode();
  typedef void (*ZoomPopupSetter)(CBaseConsoleControl* pControl, BOOL bPopup);
  static void SetZoomPopupSetter(ZoomPopupSetter fn);
  CFont* GetFont() { return &m_font; }
  int LinesToPixels(int n) const { return n * m_nLineHeight; }
  // Kinds 0 to 10, made on first request and kept; null above 10 (and for
  // kind 10 until the strips have a height).
  COffscreenDC* GetBackgroundImage(int nKind, CWnd* pWnd);
  // A strip's window width once it is laid out.
  static int StripWidthAfterLayout(CBaseConsoleStrip* s);
  // The scroll limit of commands and of the clamp after a resize.
  int GetHScrollLimit() const;
  int GetVScrollLimit() const;

  // ---- what the concrete consoles share
  // A window class of the view's own by that name: double-clicks, the arrow.
  static void UseViewClass(CREATESTRUCT& cs, LPCSTR pszName);
  // The console font, 8 points of a sans face (7 in a Japanese program),
  // with its average character width and line height (at least 8); the
  // height in pixels rounded (MulDiv) or cut.
  void CreateConsoleFont(BOOL bRoundHeight);
  // Every strip's window (a visible tab-stop child) and controls, then the
  // strips side by side from x 0 at the tallest height (kind 3 does not
  // count toward it); m_sizeStrips becomes their total width and that
  // height. The caller holds the strip lock.
  void CreateStripWindows();
  // Deletes every strip of the list; the records stay with the base.
  void DeleteStripObjects();
  // The strips in display order.
  int GetStripCount() const { return (int)m_allStrips.GetCount(); }
  CBaseConsoleStrip* GetStripAt(int i);

  // Strips enter and leave the lists here, under m_csStrips.
  SStripInfo* AddStrip(CBaseConsoleStrip* pStrip, BOOL bInLayout = TRUE);
  BOOL RemoveStrip(CBaseConsoleStrip* pStrip);

  // The decibel text of a linear gain: "-INF" for 0, else 20 log10 gain to
  // at most two decimals (truncated), then " dB"; "0 dB" for |dB| < 0.005.
  static void GainToDbText(CString& out, float gain);

  // ---- messages
  void OnDraw(CDC* pDC) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The meter timer stops before the window goes, whatever the concrete
  // view's OnDestroy does: no tick outlives the window it posts to.
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;

  // ---- fields
  BOOL m_bStripsCreated = FALSE;
  CSize m_sizeStrips{0, 0};
  UINT m_nMeterTimer = 0;
  BOOL m_bMonitorOption = FALSE;
  BOOL m_bMonitoring = FALSE;
  int m_nMonitorBlock = 0;
  CScheduleThread* m_pScheduleThread = nullptr;
  float* m_pLevels = nullptr;   // the levels last shown (the buffer the tick filled)
  CRITICAL_SECTION m_csStrips;
  CTypedPtrList<CPtrList, SStripInfo*> m_allStrips{10};
  CTypedPtrList<CPtrList, SStripInfo*> m_layoutStrips{10};
  COLORREF m_crStripBack[5];
  CTypedPtrArray<CPtrArray, CBaseConsoleGroupMgr*> m_faderGroups;
  CTypedPtrArray<CPtrArray, CBaseConsoleBtnGroupMgr*> m_btnGroups;
  int m_nFaderGroups = 12;
  int m_nBtnGroups = 12;
  BOOL m_bSkipNextSize = FALSE;
  int m_nHScrollPos = 0, m_nVScrollPos = 0;
  int m_nHScrollMax = 0, m_nVScrollMax = 0;
  CSize m_sizeClient{0, 0};
  int m_nHScrollPage = 0, m_nVScrollPage = 0;
  BOOL m_bOutputMeters = TRUE;
  BOOL m_bInputMeters = TRUE;
  BOOL m_bPeaksOnly = FALSE;
  int m_nMeterPeriod = 40;
  BOOL m_bZoomPopup = TRUE;
  CBaseConsoleControl* m_pContextControl = nullptr;
  CBaseConsoleStrip* m_pContextStrip = nullptr;
  CFont m_font;
  int m_nCharWidth = 0;
  int m_nLineHeight = 0;
  COffscreenDC* m_backgrounds[kBackgroundKinds] = {};
  int m_nStripBackHeight = 0;   // the height the strip background (kind 10) was made with

  static UINT s_cfStrip;   // the "TNSTRIP" clipboard format

private:
  void OnLevelsReady();
  void ScrollH(int nNewPos, BOOL bRecalcAfter);
  void ScrollV(int nNewPos);
  void SetBar(int nBar, int nPos, int nPage, int nMax, BOOL bDisableNoScroll);

  // Two level buffers: the tick writes the one not at m_nFront, only while
  // m_bPending is clear (the user interface has taken the last levels),
  // then flips m_nFront and sets m_bPending.
  float m_levelBuf[2][kMaxLevels] = {};
  int m_nLevelCount[2] = {0, 0};
  std::atomic<int> m_nFront{0};
  std::atomic<bool> m_bPending{false};
  std::atomic<DWORD> m_nTicks{0};
  UINT m_nLevelsMsg;
};
