// The track view: a song's main window, a child frame holding a static
// 2 x 2 splitter whose panes share two axes. Column 0 is the track list,
// column 1 time; row 0 the headers, row 1 the tracks:
//   (0, 0) the column titles   (0, 1) the time ruler
//   (1, 0) the track grid      (1, 1) the clips pane
// The frame owns the height of a track row in text lines (the vertical
// zoom, with its history), the small controls set into the shared scroll
// bars (zoom buttons and faders, Lasso, Snap to Grid), the view's saved
// layout (a 68-byte record) and its title. Closing it is File Close.
#pragma once

#include <memory>
#include <vector>

#include "CAppViewMixIn.h"
#include "CChildFrame.h"
#include "CSplitterWndEx.h"

class CClipsView;
class CTimeRulerView;
class CToolTipCtrl;
class CTrackPropsHeaderView;
class CTrackView;
class IZoomControl;

// The body of the view's layout chunk and of its "View Data": 68 bytes of
// 32-bit little-endian fields.
struct TRACKVIEWLAYOUT {
  WINDOWPLACEMENT placement;  // length field 44
  int nTrackPaneChars;        // width of splitter column 0 in characters
  int nZoom;                  // the ruler's pixels per quarter note
  int nTrackLines;
  int bSnapOn;
  int bSnapMoveTo;
  int nSnapLength;            // ticks while snapping is on, else 1
};
static_assert(sizeof(TRACKVIEWLAYOUT) == 68, "a file record");
// The older track view's record: the first 60 bytes.
constexpr int TRACKVIEWLAYOUT_OLD_SIZE = 60;

class CTrackViewFrame : public CChildFrame,
                        public CAppViewMixIn,
                        public CSplitterWndEx::IRecalcLayoutHook,
                        public CSplitterWndEx::IDoubleClickHook {
  DECLARE_DYNCREATE(CTrackViewFrame)
 public:
  struct CZoomHistoryStep {
    int nTopTrack;
    int nTrackLines;
  };

  CTrackViewFrame();
  ~CTrackViewFrame() override;

  // --- the panes ---
  CTimeRulerView* GetRuler() const;
  CTrackView* GetTrackView() const;
  CClipsView* GetClipsView() const;
  CTrackPropsHeaderView* GetHeaderView() const;
  CSplitterWndEx& GetSplitter() { return m_splitter; }

  // --- vertical zoom ---
  void SetTrackLines(int n);
  void VertZoomBack();
  void ZoomToTracks(int nFirst, int nLast, BOOL bRedraw);
  void ZoomInVertical(BOOL bShift);
  void ZoomOutVertical(BOOL bShift);
  // A step of the vertical fader (its position truncated).
  void OnVertFader(int nPos);
  // The grid's keys that reach the ruler.
  void CenterRulerOnNow();
  void ZoomBackBoth();
  void SetLassoButton(BOOL bDown);

  // --- the application view ---
  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override;
  CView* GetView() override;
  CWnd* GetFrame() override { return this; }
  // The song's own window: it stays while the song's other views are
  // replaced, and closing it closes the song.
  BOOL ClosesWithDocument() override { return FALSE; }
  void GetFrameTitle(CString& strTitle) override;
  BOOL SaveLayout(CFile* pFile) override;
  BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) override;
  BOOL IsViewKind(int nKind) override { return nKind == 2; }
  BOOL GetSelectedTracks(BOOL bAll, CSet<CTrack*>* pTracks) override;
  BOOL GetAllTracks(BOOL bFlag, CSet<int>* pNumbers) override;
  // Fills the record from the panes.
  void MakeLayout(TRACKVIEWLAYOUT* pLayout);
  // Takes a record: FALSE, changing nothing, unless zoom 1..1000, track
  // lines 1..32, a width of 2 characters up to all columns and a grid
  // length the snap rules accept.
  BOOL ApplyLayout(const TRACKVIEWLAYOUT& layout);
  static BOOL IsValidLayout(const TRACKVIEWLAYOUT& layout);

  // --- the splitter's hooks ---
  void OnRecalcLayout(CSplitterWndEx* pSplitter) override;
  int GetHScrollHeight() override { return 0; }
  int GetVScrollWidth() override { return 0; }
  void OnDoubleClick(int nHit) override;
  // The width of column 0 that shows all 16 grid columns.
  int GetFullTrackPaneWidth() const;
  int GetTrackPaneWidth() const;
  void SetTrackPaneWidth(int cx);

  // --- the frame ---
  BOOL CreatePanes(CCreateContext* pContext) override;
  CDocument* GetActiveDocument() const override;
  void OnDestroy() override;
  void OnClose() override;
  void OnSetFocus(CWnd* pOld) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

  int m_nTrackLines = 2;
  int m_nTrackPaneWidth = 0;
  std::vector<CZoomHistoryStep> m_vertZoomHistory;  // newest first
  // The controls (children of the splitter, made by the console kit): zoom
  // in and out horizontal, Lasso, zoom in and out vertical, Snap to Grid.
  std::unique_ptr<CWnd> m_buttons[6];
  std::unique_ptr<CWnd> m_vertFader, m_horzFader;
  IZoomControl* VertFader() const;
  IZoomControl* HorzFader() const;

 private:
  void PushVertZoom();
  void AfterTrackLinesChanged(BOOL bRedraw);
  void PlaceControls();
  CWnd* ButtonOf(UINT nId) const;
  void InstallCommands();
  BOOL m_bRegistered = FALSE;
  CSplitterWndEx m_splitter;
  std::unique_ptr<CToolTipCtrl> m_toolTips;
};
