// The audio view: the audio clips of a set of tracks as waveform lanes, one
// lane per track, top to bottom by track number, against sample time. It
// owns the lanes, the two axes (samples across, lane units of 32768 a lane
// down), the lane pane it paints in, the picture cache, the Now line, the
// snap grid and the current tool, and it routes the panes' mouse input,
// its keys and dropped wave files. Its frame (CAudioViewFrame) holds the
// tool bar, the accelerators and the status text.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "AfxCtrl.h"
#include "CAppView.h"
#include "CAudViewTrk.h"
#include "CAudioLabelWnd.h"
#include "CAudioPaneWnd.h"
#include "CAudioRulerWnd.h"
#include "CAudioViewAxis.h"
#include "CDict.h"
#include "CMenu.h"
#include "CPendingPictures.h"
#include "CPictureCache.h"
#include "CSet.h"
#include "CSnapGrid.h"
#include "IActiveAudioView.h"
#include "IForEach.h"

class CAudEvent;
struct CAudioLayoutRecord;
class CAutomationTrack;
class CCommand;
class CEvent;
class CAudioTool;
class CAudioViewFrame;
class CSeq;
struct SeqAutoShuttle;
class CStream;
class CTempoMap;
class CTarvelinDoc;
class CTrack;
struct CMarkerEntry;
class CTrkEvtSelection;

class CAudioView : public CAppView, public IForEachTrack, public IActiveAudioView {
  DECLARE_DYNCREATE(CAudioView)
 public:
  static constexpr LONG kLaneUnits = 32768;
  // The pane codes of a forwarded mouse message.
  enum { PaneNone = 0, PaneRuler = 1, PaneLabels = 2, PaneLanes = 3 };
  // The view's cursors (m_cursors).
  enum {
    CurDragMove, CurDragCopy, CurMoveClip, CurLassoZoom, CurTableTop, CurMarkerDrag, CurMarkerCopy, CurMarkerMove,
    CurFourWay, CurUpDown, CurLeftRight, CurSizeWE, CurSizeNS
  };
  // Child window ids.
  enum { IdRuler = 1, IdLabels = 2, IdVertBar = 4, IdHorzBar = 5, IdPane = 6, IdSizeBox = 8 };

  struct CZoomHistoryStep {
    float fVertScale;
    float fHorzScale;
    LONG nHorzCentre;  // samples
    LONG nVertCentre;  // lane units
  };

  // The clip under a point (HitTest).
  struct HitResult {
    BOOL bHit = FALSE;
    BOOL bInside = FALSE;
    BOOL bOnName = FALSE;
    BOOL bNameRow = FALSE;
    CStream* pClip = nullptr;
    int nIndex = -1;
    LONG nStart = 0, nEnd = 0;
    CAudEvent* pEvent = nullptr;
    CRect rcClip, rcLane;
    int nLane = -1;
  };

  // A Line-tool preview over one lane (start -1: none); heights in lane
  // units from the centre line.
  struct LinePreview {
    int nLane = -1;
    LONG nStart = -1, nEnd = -1;
    LONG nStartHeight = 0, nHeightChange = 0;
  };

  CAudioView();
  ~CAudioView() override;

  // --- the application view (answered by the frame)
  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override;
  void GetFrameTitle(CString& strTitle) override;
  BOOL SaveLayout(CFile* pFile) override;
  BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) override;
  BOOL GetSelectedTracks(BOOL bAll, CSet<CTrack*>* pTracks) override;
  BOOL WantsOwnKeys() override { return TRUE; }

  CTarvelinDoc* GetDoc() const;
  CSeq* GetSeq() const;
  CTrkEvtSelection* GetSelection() const;
  CAudioViewFrame* GetAudioFrame() const { return m_pAudioFrame; }
  void SetAudioFrame(CAudioViewFrame* p) { m_pAudioFrame = p; }
  CAudioPaneWnd& GetPane() { return m_pane; }

  // --- the settings every new view starts from
  static void ResetSharedSettings();
  static float s_fHorzScale, s_fVertScale;
  static int s_nTimeFormat;
  // The widest picture the cache builds: the screen's width unless set
  // (benchmarks of panes wider than a test's screen).
  static int s_nScreenWidth;

  // --- screen metrics (scroll-bar width W and height H, row unit U, ruler
  // height R, label column L)
  static int MetricW();
  static int MetricH();
  static int MetricU();
  static int MetricR();
  static int MetricL();

  // --- lanes
  void SetShownTracks(const std::vector<int>& numbers);
  BOOL RebuildLanes();
  BOOL FillLane(int nLane);
  BOOL UpdateLayout(int nTrack);
  void ComputeExtent();
  void RequestRebuild();
  int FindLane(int nTrack) const;
  int GetLaneCount() const { return (int)m_lanes.size(); }
  CAudViewTrk* GetLane(int i) const { return m_lanes[(size_t)i].get(); }
  // The lane's band in the pane (pixels, the pane's width).
  CRect LaneBand(int nLane) const;

  // --- scrolling and zooming
  BOOL ZoomStep(int nAxis, BOOL bIn, BOOL bShift);
  BOOL ZoomHorizontal(BOOL bIn, BOOL bShift = FALSE);
  BOOL ZoomVertical(BOOL bIn, BOOL bShift = FALSE);
  void ZoomToTimeRange(LONG a, LONG b, BOOL bPush);
  void ZoomToRows(int y0, int y1, BOOL bPush);
  void PushZoom();
  void PopZoom();
  void CenterOnTime(LONG nSamples, BOOL bRedraw);
  void CenterVertical(LONG nUnits, BOOL bRedraw);
  void SyncCurLaneToScroll();
  BOOL AutoScroll(int* pX, int* pY);
  void UpdateFaders();

  // --- Now
  void MoveNowLine(LONG nTime, BOOL bSamples);
  void DrawNowLine(CDC* pDC);
  // The sample of pane pixel max(0, x), snapped with bSnap, becomes Now
  // while playback is suspended (a playing song goes on from there).
  void SetNowFromPixel(int x, BOOL bSnap);
  void SetSongNow(LONG nSample);

  // --- the ruler and its marker band
  // The height of the ruler's upper band (markers, loop, punch).
  int RulerBand() const;
  void SetTimeFormat(int nFormat);
  // "hh:mm:ss:ff" of a sample through the map's frame rate and offset.
  void FormatSmpte(const CTempoMap* pMap, LONG nSample, CString& out) const;
  BOOL LoopShown() const;
  void LoopSamples(LONG* pFrom, LONG* pThru) const;
  // The marker under a ruler pixel (flag and the start of its name): the
  // last marker at or before the pixel's tick, or -1.
  int HitMarkerAt(int x) const;
  void MarkerBandPress(int x, UINT flags);
  void MarkerBandMove(int x, UINT flags);
  void MarkerBandRelease(int x, UINT flags);
  void RulerRightPress(CPoint p);
  // Keys of the view and its panes; TRUE when used.
  BOOL OnViewKey(UINT nKey, BOOL bDown, UINT nRepeat, UINT nFlags);
  // Ends the mouse gesture in progress (the marker band's or the tool's).
  void CancelGesture();

  // --- snapping
  LONG SnapToTicks(LONG nSamples, int nMode);
  LONG SnapSamples(LONG nSamples, int nMode);
  void SnapRange(LONG* pFrom, LONG* pThru);
  LONG NearestEventEdge(LONG nSamples) const;

  // --- hit testing
  void HitTest(int x, int y, BOOL bFull);
  void ClearHit();
  void GetEventRect(int nLane, LONG nStart, LONG nEnd, CRect* prcClip, CRect* prcLane) const;

  // --- selection
  void SelectTrack(int nTrack, BOOL bOn);
  BOOL IsTrackSelected(int nTrack);
  void ToggleLane(int nLane);
  void InvalidateSelection();
  CRect ComputeSelectionRect();
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;

  // --- painting
  void PaintLanes(CDC* pDC, const CRect& rect, int nLane);
  struct DrawContext {
    CStream* pClip = nullptr;
    int nIndex = -1;
    int nLane = -1;
    LONG nStart = 0, nEnd = 0;
    CRect rc;  // the clip's pixel rectangle in its lane
    COLORREF crBack = 0, crSelBack = 0;
    COLORREF crWave = 0, crSelWave = 0;
    BOOL bSelected = FALSE;
    LONG nSelFrom = 0, nSelThru = 0;  // samples
  };
  void DrawEvent(CDC* pDC, DrawContext& ctx, LONG nFrom, LONG nTo);
  void DrawEventName(CAudEvent* pEvent, DrawContext& ctx, CDC* pDC);
  // The clip's name label: the first 63 characters of its description.
  static CString GetNameLabel(const CAudEvent* pEvent);
  void ShowPulses(const std::vector<std::pair<LONG, LONG>>& pulses) override;
  void HidePulses() override;
  void CreateSlotObjects();
  BOOL IsTransportRunning() const;

  // --- envelopes
  static constexpr DWORD kVolumeEnvelope = 0xFFFF0007, kPanEnvelope = 0xFFFF000A;
  enum { EnvHitNone = 0, EnvHitNode = 1, EnvHitSegment = 2 };
  // The node menus' shape commands and the shapes they set.
  struct ShapeCommand {
    UINT nId;
    int nShape;
  };
  static const ShapeCommand kShapeCommands[4];
  // The display kind of an envelope: 0 volume (0..2 upwards), 1 pan with
  // right at the top, 2 pan with right at the bottom.
  int EnvelopeKind(DWORD dwParam) const;
  static int EnvValueToY(int nKind, double fValue, const CRect& rc);
  static double EnvYToValue(int nKind, int y, const CRect& rc);
  CAutomationTrack* GetEnvelope(CAudEvent* pEvent, DWORD dwParam) const;
  CAutomationTrack* GetOrCreateEnvelope(CAudEvent* pEvent, DWORD dwParam);
  void BeginEnvelopeChange();
  void EndEnvelopeChange(BOOL bCommit, UINT nUndoName);
  int HitTestEnvelopes(LONG nSample, LONG nEventStart, int y, CAudEvent* pEvent, const CRect& rcLane);
  void DrawEnvelope(CAutomationTrack* pEnv, DWORD dwParam, const CRect& rcLane, LONG nEventStart, LONG nLength,
                    CDC* pDC, BOOL bXor);
  void AddNodeAt(int x, int y);
  void SetNodeShape(int nShape);
  void DeleteNode();
  void ResetNode();
  void ClearEnvelope();
  void ToggleEnvelope(DWORD dwParam);
  void DeleteEnvelope();
  void EditNodeProperties();
  void BeginNodeDrag();
  void MoveNode(int x, int y);
  void BeginSegmentDrag(int y);
  void MoveSegment(int x, int y);
  void FormatVolumeAt(CString& out, int y, const CRect& rcLane) const;
  void FormatPanAt(CString& out, int y, const CRect& rcLane) const;
  void ShowEnvelopeMenu(CPoint p);
  void SetEnvelopeCursor();
  // The envelope under a lane-pane point of the clip the last hit test
  // found (sets the envelope hit and the event it is on).
  int HitEnvelopeAt(CPoint p);
  // The lane rectangle envelopes are drawn in for the clip (pane pixels).
  CRect EnvelopeRect(int nLane, LONG nStart, LONG nEnd) const;
  void InvalidateEnvelopeEvent();
  // The clip's payload takes the envelopes of the event as it was.
  static void RestoreEnvelopes(CStream* pClip, int nIndex, const CEvent& before);
  // The view's own envelope gestures; TRUE when the message was theirs.
  BOOL EnvelopeMove(UINT flags, CPoint p);
  BOOL EnvelopeRelease(UINT flags, CPoint p);

  // --- tools
  // Makes the tool with the id current (one not built yet leaves the
  // current tool); FALSE when the tool stays as it was.
  BOOL SelectTool(int nId);
  // 10 the Split Selection tool, 11 Draw Line, 12 Scrub, any other id the
  // Select tool.
  BOOL SetToolById(int nId);
  void RegisterCommands();
  // The view's own commands (tools, snapping, zoom, formats, tracks, the
  // selection's ends, the loop) with their update handlers.
  void RegisterViewCommands();

  // --- view commands
  // The Snap to Grid dialog at a screen point (null: not positioned);
  // snapping goes on, with the dialog's grid, only when it is confirmed.
  BOOL SnapPropertiesAt(const POINT* pAt);
  // Runs a command the view made on the document's selection; the undo
  // history keeps it when it succeeded and can be undone, else it is
  // destroyed. TRUE when it succeeded.
  BOOL RunViewCommand(CCommand* pCmd);
  void SetFromToNow();
  void SetThruToNow();
  void SetLoopToSelection();
  void PickTracks();
  // The properties dialog of the clip the last hit test found; on OK the
  // edited event replaces it as one undo step. TRUE when it changed.
  // nFocusId: the dialog control that has the focus on opening (0 the first).
  BOOL EditEventProperties(int nFocusId = 0);
  // The Pick Tracks dialog over a set of track numbers (installed by the
  // shell): TRUE on OK with the set holding the picked numbers.
  static std::function<BOOL(CTarvelinDoc*, CSet<int>&)> s_pickTracks;
  // A zoom fader moved to a position (1 .. its steps).
  void OnZoomFader(BOOL bHorizontal);
  static int FaderPos(const CAudioViewAxis& a);
  static float FaderScale(const CAudioViewAxis& a, int nPos);

  // --- the window-layout record (the frame reads and writes it)
  BOOL SaveLayoutRecord(CFile* pFile);
  // The record of nLength bytes; with bKeepTracks the shown tracks stay.
  // The stored placement comes back for the frame to apply. FALSE, with
  // the view unchanged, for a damaged record.
  BOOL LoadLayoutRecord(CFile* pFile, DWORD nLength, BOOL bKeepTracks, WINDOWPLACEMENT* pPlacement);
  BOOL LoadOldLayoutRecord(CFile* pFile, DWORD nLength, BOOL bKeepTracks, WINDOWPLACEMENT* pPlacement);
  void ApplyLayoutRecord(const CAudioLayoutRecord& rec, BOOL bKeepTracks, WINDOWPLACEMENT* pPlacement);
  void LoadViewData() override;

  // The audio view whose frame is the active one (null when another view
  // is active); the commands see it as IActiveAudioView::Get().
  static CAudioView* GetActive() { return s_pActive; }
  CTarvelinDoc* GetAudioViewDoc() const override { return GetDoc(); }
  LONG GetNowSample() const override { return m_nNow; }
  int GetRulerFormat() const override { return m_nTimeFormat; }

  // --- text, drops, renaming
  void ShowStatusText(CPoint p);
  // The status text for the pointer at p in the pane of the pane code.
  CString StatusTextAt(CPoint p);
  CString FormatTime(LONG nSamples);
  void OnDropFiles(HDROP hDrop, CPoint p);
  // The drop of the files at a point of the lane pane; TRUE when they
  // reached the song.
  BOOL DropFiles(const std::vector<std::string>& paths, CPoint p);
  void RenameEvent();
  void EndRename(BOOL bConfirm);
  // The context menu at a point of the view's client area.
  void ShowContextMenu(int x, int y);
  void DeleteSelection();

  // Runs fn as a message of the pane with the code: the view's pane code is
  // that pane's for the call, unless a message of another pane set it.
  template <class Fn>
  void AsPane(int nCode, Fn fn) {
    const BOOL set = m_nPaneCode == PaneNone;
    if (set) m_nPaneCode = nCode;
    fn();
    if (set) m_nPaneCode = PaneNone;
  }

  // --- mouse, keys, the class library (the pane forwards with its code)
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
  void OnTimer(UINT_PTR id) override;
  void OnContextMenu(CWnd* wnd, CPoint p) override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnDestroy() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  void OnCancelMode();

  // State, in the order the design keeps it.
  int m_nCurLane = 0;
  std::vector<CZoomHistoryStep> m_zoomHistory;
  CAudioPaneWnd m_pane;
  CAudioRulerWnd m_ruler;
  CAudioLabelWnd m_labels;
  CScrollBar m_hBar, m_vBar, m_sizeBox;
  std::unique_ptr<CWnd> m_zoomButtons[4];  // in/out horizontal, in/out vertical
  std::unique_ptr<CWnd> m_lassoButton;
  std::unique_ptr<CWnd> m_horzFader, m_vertFader;
  std::unique_ptr<CAudioTool> m_pTool;
  CAudioViewAxis m_horz, m_vert;
  int m_nTimeFormat = 0;  // 0 measure:beat:tick, 1 h:m:s:f, 2 samples
  LONG m_nAudioEnd = 0;
  std::vector<std::unique_ptr<CAudViewTrk>> m_lanes;
  CPictureCache m_cache;
  CPendingPictures m_pending;
  CDict<int, CTrack*> m_shown;
  LONG m_nNow = -1;
  LONG m_nSampleRate = 44100;
  BOOL m_bNowDrawn = FALSE;
  int m_nNowPixel = -1;
  BOOL m_bPainting = FALSE;
  BOOL m_bScrubbing = FALSE;  // the Scrub tool drives the transport
  BOOL m_bIgnoreNextNow = FALSE;
  BOOL m_bRebuildPending = FALSE;
  HitResult m_hit;
  BOOL m_bShowVolEnv = TRUE, m_bShowPanEnv = TRUE;
  BOOL m_bPanRightAtBottom = TRUE;
  HCURSOR m_cursors[13] = {};
  CMenu m_contextMenu;
  std::vector<std::pair<LONG, LONG>> m_pulses;
  std::unique_ptr<QImage> m_pulseStrip;
  std::set<LONG> m_eventEdges;
  CSnapGrid m_snap;
  int m_nSnapMode = 1;  // 1 move to, 0 move by
  BOOL m_bLasso = FALSE;
  // The lasso's zoom: 0 both axes, 1 vertical only, 2 horizontal only;
  // whether the mode came with the view's key (Z held) or was latched on
  // the lasso button, so that one zoom does not end it.
  int m_nZoomKind = 0;
  BOOL m_bLassoByKey = FALSE;
  BOOL m_bLassoLatched = FALSE;
  // The tool that lasso-zoom mode from its button replaced.
  int m_nToolBeforeLasso = 9;
  // While the kind's stored settings are read into a new view: the view
  // keeps the tracks it opened with.
  BOOL m_bLoadingViewData = FALSE;
  BOOL m_bButtonDown = FALSE;
  CPoint m_ptDown;
  int m_nPaneCode = PaneNone;
  CRect m_selRect;
  LinePreview m_linePreview;
  // The marker band's gesture: 0 none, 1 pressed on a marker or the empty
  // band, 2 dragging a marker, 3 pressed on a loop point, 4 dragging it, 5
  // pressed on a punch point, 6 dragging it; the pressed marker (-1 none or
  // a new one), the loop or punch point (1 start, 2 end), the press and the
  // current x (the drag line's, snapped).
  int m_nBandMode = 0;
  int m_nBandMarker = -1;
  int m_nBandPoint = 0;
  int m_nBandPressX = 0, m_nBandX = 0;
  // The last envelope hit (kind, parameter, node; a segment's first node),
  // the clip it is on with its start and lane rectangle (bottom reduced by
  // 2), the press, the node drag's limits (sample offsets in the clip), the
  // segment drag's offsets, the locks and the gesture's flags.
  int m_nEnvHit = EnvHitNone;
  DWORD m_dwEnvParam = 0;
  int m_nEnvNode = -1;
  CStream* m_pEnvClip = nullptr;
  int m_nEnvIndex = -1;
  CAudEvent* m_pEnvEvent = nullptr;
  LONG m_nEnvStart = 0, m_nEnvLength = 0;
  CRect m_rcEnvLane;
  CPoint m_ptEnvPress;
  LONG m_nNodeMin = 0, m_nNodeMax = 0;
  int m_nSegUp = 0, m_nSegDown = 0;
  BOOL m_bLockHorz = FALSE, m_bLockVert = FALSE;
  BOOL m_bNodePressed = FALSE, m_bSegmentPressed = FALSE, m_bEnvDragStarted = FALSE;
  // The change under way: the clip and index of the event, the event as it
  // was, and the payload being changed.
  struct EnvelopeEdit {
    CStream* pClip = nullptr;
    int nIndex = -1;
    std::unique_ptr<CEvent> pBefore;
    CAudEvent* pEvent = nullptr;
  } m_envEdit;
  CMenu m_segmentMenu, m_nodeMenu;
  BOOL m_bDrawPlayingAudio = TRUE;
  int m_nCharWidth = 8, m_nCharHeight = 13;  // of "M" in the pane's font
  int m_nScreenWidth = 1920;
  CBitmap m_patternBitmap;
  CBrush m_patternBrush;
  // The in-place name editor and the clip it renames.
  std::unique_ptr<CEdit> m_pRenameEdit;
  CStream* m_pRenameClip = nullptr;
  int m_nRenameIndex = -1;
  CWnd* m_pRenameFocus = nullptr;
  // The command id last offered to the view by its frame (tests follow the
  // frame's routing with it).
  UINT m_nLastOfferedCommand = 0;
  // Paint statistics (tests, benchmarks): full paints and strip paints.
  int m_nLastPaintWidth = 0;

  void InvalidateRuler();
  void InvalidateLabels();

 private:
  static CAudioView* s_pActive;
  CAudioViewFrame* m_pAudioFrame = nullptr;
  void AfterHorzChange(BOOL bRedraw);
  void DrawBandLine(int x);
  void MarkerCursor(BOOL bCtrl);
  BOOL EditMarker(CMarkerEntry& marker);
  void AddMarkerAt(LONG nTicks);
  void SetLoopPoint(LONG nSample);
  // The song's loop (paused playback when it holds audio), the audio
  // document's in samples, and the views told.
  void StoreLoop(const SeqAutoShuttle& loop, LONG nFromSample, LONG nThruSample);
  void SetPunchPoint(LONG nTicks);
  void SelectBandRegion(LONG nTicks);
};
