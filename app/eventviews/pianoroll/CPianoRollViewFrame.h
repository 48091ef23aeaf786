// The piano roll's MDI child frame: a tool bar with the five mouse tools,
// Snap to Grid and Pick Track (and the controller pane's three boxes on its
// widened separator), and a static 3 x 2 splitter:
//   (0, 0) the corner text        (0, 1) the time ruler
//   (1, 0) the keyboard           (1, 1) the note grid
//   (2, 0) the controller labels  (2, 1) the controller pane
// The frame owns the vertical zoom, the height of one key row shared by
// the keyboard and the grid, KH = 2 x line height / zoom (zoom 2, 3, 4, 6,
// 8 or 12), with its history, and the choice of mouse tool, which it gives
// to the grid and the controller pane together. The time ruler owns the
// horizontal zoom, the origin in time and the snap grid.
#pragma once

#include <memory>
#include <vector>

#include "AfxCtrl.h"
#include "CAppViewMixIn.h"
#include "CChildFrame.h"
#include "CSplitterWndEx.h"
#include "CToolBar.h"

class CControllerView;
class CEmptyPaneView;
class COurToolTipCtrl;
class CPianoRollLabelView;
class CPianoRollView;
class CTimeRulerView;
class CTrack;
class IZoomControl;

// The body of the piano roll's layout chunk and of its "View Data": 100
// bytes of 32-bit little-endian fields (96 under the older kind: without
// the snap mode).
struct PIANOROLLLAYOUT {
  WINDOWPLACEMENT placement;  // length field 44
  int nTrack;                 // 0-based
  int nControllerHeight;      // pixels of splitter row 2
  int nTopPitch;              // written, not read back (the top is centred)
  int nZoom;                  // the ruler's pixels per quarter note
  int nVertZoom;              // 2, 3, 4, 6, 8 or 12
  int nCtrlScale;             // the controller pane's vertical scale
  int bSnapOn;
  int nSnapLength;            // ticks; 1 while snapping is off
  int nTimebase;              // of the song when written; not read back
  int nCtrlKind;              // the controller pane's kind (0..5)
  int nCtrlNumber;            // controller, RPN or NRPN number
  int nCtrlChannel;           // written, not read back
  int nTool;                  // 5 Select .. 9 Draw Line
  int bSnapMoveTo;            // 1 Move To, 0 Move By
};
static_assert(sizeof(PIANOROLLLAYOUT) == 100, "a file record");
constexpr int PIANOROLLLAYOUT_OLD_SIZE = 96;

class CPianoRollViewFrame : public CChildFrame,
                            public CAppViewMixIn,
                            public CSplitterWndEx::IRecalcLayoutHook {
  DECLARE_DYNCREATE(CPianoRollViewFrame)
 public:
  struct CZoomHistoryStep {
    int nTopPitch;
    int nVertZoom;
  };
  // Tool indices (the layout record keeps them).
  enum { TOOL_SELECT = 5, TOOL_DRAW = 6, TOOL_ERASE = 7, TOOL_SCRUB = 8, TOOL_LINE = 9 };

  CPianoRollViewFrame();
  ~CPianoRollViewFrame() override;

  // --- the panes ---
  CEmptyPaneView* GetCorner() const;
  CTimeRulerView* GetRuler() const;
  CPianoRollLabelView* GetKeyboard() const;
  CPianoRollView* GetGrid() const;
  CView* GetControllerLabels() const;
  CControllerView* GetControllerView() const;
  CSplitterWndEx& GetSplitter() { return m_splitter; }
  CToolBar& GetToolBar() { return m_toolBar; }
  CComboBox& GetCombo(int i) { return m_combos[i]; }

  // --- the key rows ---
  int GetVerticalZoom() const { return m_nVertZoom; }
  // KH: the height of one key row in pixels at a zoom (the current one).
  int GetKeyHeight() const { return KeyHeightAt(m_nVertZoom); }
  static int KeyHeightAt(int nVertZoom);
  // The zoom step of a fader value or a lasso ratio (2.5 gives 3, 10 gives 12).
  static int ZoomStepFor(double f);
  // The nearest zoom step to any number (what a record's zoom is taken as).
  static int NearestZoomStep(int n);
  void SetVerticalZoom(int nZoom);
  void VerticalZoomBack();
  void ZoomInVertical(BOOL bShift);
  void ZoomOutVertical(BOOL bShift);
  void ZoomToPitchRange(int nVisibleTop, int nVisibleBottom, int nTop, int nBottom);
  void CenterOnPitch(int nPitch);
  // The top pitch of the grid and the keyboard, then the grid's bar.
  void SetTopPitch(int nTop);
  const std::vector<CZoomHistoryStep>& GetZoomHistory() const { return m_zoomHistory; }

  // --- tools and the rest ---
  void SelectTool(int nIndex);
  int GetToolIndex() const;
  void ToggleLasso();
  void SetLassoButton(BOOL bDown);
  void SetTrack(CTrack* pTrack);
  void ShowCornerText(LPCSTR text);
  BOOL IsOpenedForOneTrack() const { return m_bOneTrack; }
  void SetOpenedForOneTrack(BOOL b) { m_bOneTrack = b; }

  // --- the application view ---
  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override;
  CView* GetView() override;
  CWnd* GetFrame() override { return this; }
  void GetFrameTitle(CString& strTitle) override;
  BOOL SaveLayout(CFile* pFile) override;
  BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) override;
  BOOL IsViewKind(int nKind) override { return nKind == 1; }
  BOOL GetSelectedTracks(BOOL bAll, CSet<CTrack*>* pTracks) override;
  // The registry's view data start a new roll on the song's current track.
  void LoadViewData() override;
  void MakeLayout(PIANOROLLLAYOUT* pLayout);
  // Takes a record; bCurrentTrack: the document's current track in place of
  // the record's.
  BOOL ApplyLayout(const PIANOROLLLAYOUT& layout, BOOL bCurrentTrack);
  // The title's text (also the tests' way to read it).
  CString MakeTitle();

  // --- the splitter's hook ---
  void OnRecalcLayout(CSplitterWndEx* pSplitter) override;
  int GetHScrollHeight() override { return 18; }
  int GetVScrollWidth() override { return 18; }

  // --- the frame ---
  BOOL CreatePanes(CCreateContext* pContext) override;
  CDocument* GetActiveDocument() const override;
  int OnCreate(LPCREATESTRUCT cs) override;
  BOOL DestroyWindow() override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(CWnd* pOld) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

  IZoomControl* VertFader() const;
  IZoomControl* HorzFader() const;
  CWnd* Button(int i) const { return m_buttons[i].get(); }
  enum { BTN_ZOOM_IN_H, BTN_ZOOM_OUT_H, BTN_LASSO, BTN_ZOOM_IN_V, BTN_ZOOM_OUT_V, BTN_COUNT };

 private:
  template <class T>
  T* Pane(int row, int col) const;
  void InstallCommands();
  void PushZoomHistory();
  void AfterVerticalChange();
  void PlaceControls();
  void LayoutBars();
  BOOL CreateToolBarControls();

  int m_nVertZoom = 2;
  BOOL m_bOneTrack = FALSE;
  BOOL m_bRegistered = FALSE;
  BOOL m_bApplyingViewData = FALSE;
  std::vector<CZoomHistoryStep> m_zoomHistory;  // newest first
  // Kept while the lasso is on: the tool and the cursor before it.
  int m_nLassoTool = TOOL_SELECT;
  HCURSOR m_hLassoCursor = nullptr;
  int m_cyLast = -1;  // the client height of the last size message
  HACCEL m_hAccel = nullptr;
  CToolBar m_toolBar;
  CComboBox m_combos[3];
  CSplitterWndEx m_splitter;
  std::unique_ptr<COurToolTipCtrl> m_toolTips;
  std::unique_ptr<CWnd> m_buttons[BTN_COUNT];
  std::unique_ptr<CWnd> m_vertFader, m_horzFader;
};
