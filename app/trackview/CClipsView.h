// The clips pane of the track view: time from left to right (the frame's
// time ruler converts ticks and pixels), one row for each track number on
// the grid's rows. Every clip is a filled rectangle over its time extent
// with its name, a mark when its events are linked and the shading of the
// selection; behind the clips the background and the measure rules, on top
// the Now line (drawn by inverting, so that drawing it twice removes it).
#pragma once

#include <memory>
#include <vector>

#include "AfxGdi.h"
#include "CClipPictureCache.h"
#include "CClipsViewDataSource.h"
#include "CGdiObject.h"
#include "COffscreenDC.h"
#include "COleDropTarget.h"
#include "CPendingPictures.h"
#include "CTextWidthCache.h"
#include "CView.h"
#include "CWavePictureCache.h"
#include "IForEach.h"

class CCommand;
class CStream;
class CTarvelinDoc;
class CTimeRulerView;
class CTrackView;
class CTrackViewFrame;

// The pane's display options: "Track View" values of the settings root and
// two of the profile (section WINTARV), read when a pane is made.
struct CLIPSVIEWOPTIONS {
  BOOL bDrawClipContents = TRUE;
  BOOL bDrawClipNames = TRUE;
  BOOL bVerticalRules = FALSE;
  BOOL bSetNowOnRightClick = TRUE;
  BOOL bDrawPlayingAudio = TRUE;
  BOOL bAudioAsDb = TRUE;
  BOOL bUseMinClipWidth = FALSE;
  int nMinClipWidth = 1;
  int nScanBack = 128;  // quarter notes before the left edge
  int nAudioViewer = 1;
  int nMidiViewer = 4;
};

class CClipsView : public CView, public IForEachTrack, public IForEachStream, public COleDropView {
  DECLARE_DYNCREATE(CClipsView)
 public:
  CClipsView();
  ~CClipsView() override;
  CTarvelinDoc* GetDocument() const;

  // The options as last read (every pane shares them).
  static CLIPSVIEWOPTIONS& GetOptions();
  static void ReadOptions();

  int GetRowHeight() const;
  // Pixel column of a time relative to the origin, and back (the ruler's).
  int TimeToX(LONG nTicks) const;
  LONG XToTime(int x) const;
  // The time at the right edge of the pane.
  LONG GetRightTime() const;
  CRect GetClipRect(CStream* pClip);
  void InvalidateClip(CStream* pClip);
  void InvalidateTrackRow(int nTrack);
  void InvalidateSelection();
  void DrawNowLine(CDC* pDC, LONG t);
  // The miniature of a clip's events inside its rectangle, in the text
  // colour (the background colour is borrowed for the fills).
  void DrawClipContents(CDC* pDC, CStream* pClip, const CRect& r);
  // Whether waveforms may be drawn now ("DrawPlayingAudio" or stopped).
  BOOL MayDrawAudio() const;
  static BOOL IsTransportRunning();

  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;

  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnTimer(UINT_PTR id) override;

  // --- editing (the mouse, the context menu, the pane's commands) ---
  // The clip of a track under a song time: the latest start wins, the first
  // in the track's array on equal starts.
  CStream* HitClipInTrack(LONG t, int nTrack);
  // The clip under a client point (inner: 4 pixels inside its edges when a
  // row has two lines or more); *pnTrack gets the row's track number.
  CStream* HitTest(int x, int y, BOOL bInner, int* pnTrack = nullptr);
  // Runs a command the pane made on the current selection; it enters the
  // undo history when it ran and can be undone, else it is deleted.
  void RunCommand(CCommand* pCmd);
  void OpenClipViewer(UINT nFlags, int x, int y);
  void OnViewOptions();
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  void OnContextMenu(CWnd* pWnd, CPoint p) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  // Ends a gesture (cancel mode, and the end of every button-up).
  void OnCancelMode();

  // --- drag and drop of clips (CClipsViewDrag.cpp) ---
  // The source side: the selection dragged from a press on a clip, until
  // the release; the effect the target reported.
  DROPEFFECT StartClipDrag(CPoint p, CStream* pClip);
  DROPEFFECT OnDragEnter(COleDataObject* pData, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(COleDataObject* pData, DWORD dwKeyState, CPoint point) override;
  void OnDragLeave() override;
  DROPEFFECT OnDropEx(COleDataObject* pData, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point) override;
  // The drag's sizes and grab point from the source pane when the data
  // names another live pane of this process; FALSE (and zeros) when it
  // names none.
  BOOL ReadDragInfo(COleDataObject* pData);
  // One file from the desktop: a wave file imported into the track under
  // the pointer at the snapped time, any other merged and pasted there.
  void OnDropFiles(HDROP hDrop);

  LONG m_nDragFrom = 0, m_nDragWidth = 0;  // ticks
  int m_nDragTrack = 0, m_nDragTracks = 0;
  int m_nGrabX = 0, m_nGrabY = 0;  // the press from the dragged block's top left
  int m_nSnapOffset = 0;           // pixels added to the snapped outline
  LONG m_nSnapTicks = 0;           // the same in ticks, for the drop (no pixel rounding)
  LONG m_nDropTime = -1;
  int m_nDropTrack = -1;
  DROPEFFECT m_nDropEffect = DROPEFFECT_NONE;  // of the outline shown
  BOOL m_bDropOK = FALSE;
  LONG m_nOutlineTime = 0;  // the outline's left edge, relative to m_nOrigin
  CClipsViewDataSource::Token m_token;
  COleDropTarget m_dropTarget;

  enum { MouseIdle = 0, MouseClipPress = 1, MouseLasso = 3 };
  int m_nMouseMode = MouseIdle;
  CRect m_rcTracker;  // left and right: song times in ticks; top and bottom: client y
  BOOL m_bAltDown = FALSE;
  BOOL m_bShiftDown = FALSE, m_bCtrlDown = FALSE;
  int m_nAnchorTrack = 0;
  int m_nLassoMode = 0;  // 0 free, 1 whole rows, 2 whole time columns
  BOOL m_bDblClkPending = FALSE;
  BOOL m_bLassoShown = FALSE;
  HCURSOR m_hMoveClip = nullptr, m_hLassoZoom = nullptr;
  // A press on a clip waiting to become a drag: where, and whether the clip
  // was selected before the press.
  CPoint m_ptClipPress;
  CStream* m_pPressedClip = nullptr;
  BOOL m_bPressedWasSelected = FALSE;

  CTimeRulerView* m_pRuler = nullptr;
  CTrackView* m_pTrackView = nullptr;
  int m_nTopTrack = 0;
  LONG m_nOrigin = 0;
  LONG m_nNow = 0;
  CRect m_rcClient;
  int m_nTimebase = 120;
  BOOL m_bLasso = FALSE;  // the frame's Lasso button: zoom-lasso mode

  std::unique_ptr<CWavePictureCache> m_pictureCache;
  CClipPictureCache m_clipPictures;  // MIDI clips as last drawn
  CPendingPictures m_pendingPictures;  // rows waiting for their waveform

 private:
  CTimeRulerView* Ruler() const;
  void DrawClip(CDC* pDC, CStream* pClip, BOOL bTrackSelected);
  // What a clip's picture holds: its fill, miniature, linked mark and name.
  void DrawClipBody(CDC* pDC, CStream* pClip, const CRect& r, COLORREF bk, COLORREF text, BOOL bLinked);
  // The key of a MIDI clip's picture on pDC, FALSE when it is drawn
  // straight into the pane (audio, or a printer's page).
  BOOL MakePictureKey(CDC* pDC, CStream* pClip, const CRect& r, COLORREF bk, COLORREF text, BOOL bLinked,
                      CLIPPICTUREKEY* pKey);
  void DrawGapMarks(CDC* pDC, int nRow, LONG nLastEnd, LONG nStart, LONG nBoxRight, BOOL bTrackSelected);
  void DrawWave(CDC* pDC, CStream* pClip, int nIndex, const CRect& r);
  void DrawPlaceholder(CDC* pDC, const CRect& w);
  // The lasso in client columns as drawn: snapped to the grid and to rows.
  CRect SnappedLasso(const CRect& tracker) const;
  void DrawLasso();
  void EndLassoOnClips(LONG tl, LONG tr, int nTop, int nBottom);
  void EndZoomLasso(LONG a, LONG tl, LONG tr, LONG b, int lo, int hi, int nHeight);
  void AutoScroll(CPoint& p);
  void ExtendSelectionTo(LONG t);
  // Repaints, changes and announces the selection.
  void SelectOnlyClip(CStream* pClip, BOOL bReset);
  void Announce();
  void InstallCommands();
  CTrackViewFrame* Frame() const;
  LONG SnapTime(LONG t) const;
  LONG SnapStep(LONG t) const;
  void ShadeDense(CDC* pDC, const CRect& r);
  // The snapped time of a client column (at least 0).
  LONG SnappedTimeAt(int x) const;
  // The 3-pixel outline of the dragged block at a drop position, drawn by
  // inverting (twice removes it).
  void DrawDragOutline(LONG t, int nRow);
  // The end of a press on a clip that was no drag: the click narrows the
  // selection to the clip (or, with Ctrl, takes it out).
  void EndClipClick(UINT flags);
  void InvalidateRange(int nTrack, LONG nFrom, LONG nThru);

  CBitmap m_bmpPattern;
  CBrush m_brPattern;
  COffscreenDC m_band;  // the gradient of one row, copied into every row
  CSize m_bandSize;
  COLORREF m_bandColor = 0;
  CTextWidthCache m_textWidths;
  LOGFONT m_passFont{};  // the names' font in this paint
  std::vector<RECT> m_waveColumns;  // one waveform's columns, reused
};
