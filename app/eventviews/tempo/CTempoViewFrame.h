// The tempo view's MDI child frame: a tool bar (the tools, Snap to Grid,
// Stretch Audio, and at the right end Tempo List, Insert, Delete and Tempo
// Properties), an outer splitter of two columns (the graph's splitter and
// the list, hidden at zero width until Tempo List shows it at 24 character
// widths) and the inner splitter:
//   (0, 0) the corner text        (0, 1) the time ruler
//   (1, 0) the tempo scale        (1, 1) the tempo graph
// with the zoom buttons and faders set into the graph's scroll bars. The
// list keeps its width when the frame is resized: the graph's column takes
// the change.
#pragma once

#include <memory>

#include "AfxAccel.h"
#include "CAppViewMixIn.h"
#include "CChildFrame.h"
#include "CSplitterWndEx.h"
#include "CToolBar.h"

class CEmptyPaneView;
class COurToolTipCtrl;
class CTempoLabelView;
class CTempoListView;
class CTempoView;
class CTimeRulerView;
class IZoomControl;

// The body of the tempo view's layout chunk: 60 bytes of 32-bit
// little-endian fields.
struct TEMPOLAYOUT {
  WINDOWPLACEMENT placement;  // length field 44
  int nZoom;                  // the ruler's pixels per quarter note
  int nScale;                 // the graph's vertical scale, 1..100
  int bStretchAudio;          // written as it stands, always read back as 0
  int nReserved;              // 0
};
static_assert(sizeof(TEMPOLAYOUT) == 60, "a file record");

class CTempoViewFrame : public CChildFrame, public CAppViewMixIn, public CSplitterWndEx::IRecalcLayoutHook {
  DECLARE_DYNCREATE(CTempoViewFrame)
 public:
  CTempoViewFrame();
  ~CTempoViewFrame() override;

  // --- the panes ---
  CEmptyPaneView* GetCorner() const;
  CTimeRulerView* GetRuler() const;
  CTempoLabelView* GetLabels() const;
  CTempoView* GetGraph() const;
  CTempoListView* GetList() const;
  CSplitterWnd& GetOuterSplitter() { return m_outer; }
  CSplitterWndEx& GetSplitter() { return m_inner; }
  CToolBar& GetToolBar() { return m_toolBar; }

  // Tempo List: the list at 24 character widths, or hidden.
  void ToggleList();
  BOOL IsListShown() const;
  // The vertical fader shows a scale (and tells the graph, which ignores
  // its own scale).
  void ShowVerticalScale(int nScale);
  void CheckToolButton(int nKind);
  void SetLassoButton(BOOL bDown);
  // Whether the Lasso button holds lasso mode after a lasso zoom.
  BOOL IsLassoHeld() const;

  // --- the application view ---
  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override;
  CView* GetView() override;
  CWnd* GetFrame() override { return this; }
  void GetFrameTitle(CString& strTitle) override;
  BOOL SaveLayout(CFile* pFile) override;
  BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) override;
  void MakeLayout(TEMPOLAYOUT* pLayout);
  BOOL ApplyLayout(const TEMPOLAYOUT& layout);

  // --- the splitter's hook ---
  void OnRecalcLayout(CSplitterWndEx* pSplitter) override;
  int GetHScrollHeight() override { return 18; }
  int GetVScrollWidth() override { return 18; }

  // --- the frame ---
  BOOL CreatePanes(CCreateContext* pContext) override;
  CDocument* GetActiveDocument() const override;
  int OnCreate(LPCREATESTRUCT cs) override;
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
  void InstallCommands();
  void LayoutBars();
  void WidenListSeparator();

  BOOL m_bRegistered = FALSE;
  BOOL m_bShowingScale = FALSE;
  int m_cxLast = -1;
  HACCEL m_hAccel = nullptr;
  CToolBar m_toolBar;
  CSplitterWnd m_outer;
  CSplitterWndEx m_inner;
  std::unique_ptr<COurToolTipCtrl> m_toolTips;
  std::unique_ptr<CWnd> m_buttons[BTN_COUNT];
  std::unique_ptr<CWnd> m_vertFader, m_horzFader;
};
