// The staff view: a set of a song's tracks as staff notation with
// tablature, lyrics, chord names, dynamics and pedal marks, one line of
// measures at a time. It is the layout engine and its painter (from which
// it derives) in a window: it binds to the staff state its song's staff
// views share, follows the document's change notifications, scrolls by
// beat, measure and staff, follows Now while the song plays, and keeps its
// state in window layouts. Its frame (CStaffViewFrame) carries the tool
// bars and the fields the view keeps up to date. Main thread only.
#pragma once

#include "CAppView.h"
#include "CPrintInfo.h"
#include <functional>

#include "CEvent.h"
#include "CSet.h"
#include "CStaffToolHost.h"
#include "StaffHitTest.h"

class CFretControlBar;
class CStaffTimeRulerWnd;
class CStaffTool;
class CStaffViewFrame;
class CTrack;

// Window messages of the staff views.
constexpr UINT WM_STAFF_NOWTIME = 0x80C8;       // wParam 1 play started, 0 stopped; lParam Now
constexpr UINT WM_STAFF_PEDALS_CHANGED = 0x80CA; // Show Pedal Events switched; wParam the new value
constexpr UINT WM_STAFF_RESOLUTION = 0x80CB;    // the options' resolution changed
constexpr UINT WM_STAFF_FILL_CHANGED = 0x80CC;  // Fill Durations switched
constexpr UINT WM_STAFF_TRIM_CHANGED = 0x80CD;  // Trim Durations switched

class CStaffView : public CAppView, public CStaffToolHost {
  DECLARE_DYNCREATE(CStaffView)
 public:
  CStaffView();
  ~CStaffView() override;

  // --- the application view
  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override;
  void GetFrameTitle(CString& strTitle) override;
  BOOL SaveLayout(CFile* pFile) override;
  BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) override;
  BOOL GetSelectedTracks(BOOL bAll, CSet<CTrack*>* pTracks) override;
  BOOL WantsOwnKeys() override { return TRUE; }

  // --- the window layout record
  // Version 2 (76 + 4N bytes) is written; version 1 (68 + 4N) is read.
  static constexpr DWORD kRecordV1 = 68, kRecordV2 = 76;
  // bSkip: the record is read past and nothing applied.
  BOOL ReadLayoutRecord(CFile* pFile, DWORD nLength, int nVersion, BOOL bSkip);

  // --- binding and the shown tracks
  void BindStaffDoc();
  using CAppView::GetDocument;
  using CStaffPainter::GetFont;
  using CStaffPainter::GetSeq;
  CStaffViewFrame* GetStaffFrame() const;
  CStaffTimeRulerWnd* GetRuler() const;
  CFretControlBar* GetFretBar() const;
  // Takes ownership of the set; FALSE (set deleted) when no staff list is made.
  BOOL SetTrackSet(CDict<int, CTrack*>* pTracks);
  int ShownTrackCount() const { return m_pTracks ? m_pTracks->GetCount() : 0; }
  BOOL IsTrackShown(int nTrack) const { return m_pTracks && m_pTracks->Lookup(nTrack); }
  // Whether a meter of the song reaches 16 quarter notes (128 32nds).
  static BOOL HasOverlongMeter(CSeq* pSeq);
  static void ShowStaffMessage(UINT nStringId);
  // The frame's title after the document's.
  void BuildFrameTitle(CString& strTitle);
  // Lays the line out from the view time's measure (one track or all) and
  // invalidates what it changed; FALSE when the layout failed.
  BOOL Relayout(int nTrack = STAFF_LAYOUT_ALL, BOOL bTellBar = FALSE, LPARAM lHint = 0, LPARAM lParam = 0);
  int ViewMeasure() const;
  int ClientWidth() const;
  // The point size of the notation (7..128, else 26); fonts made again.
  void SetPointSize(int nPoints);
  // The staves built again from the shown tracks' stored settings and the
  // line laid out and shown again.
  void RebuildStaves();
  // Staff View Layout: 1 on OK (the display switches stored), 0 on Cancel.
  // What the dialog changed in the tracks is one undoable step either way.
  int RunStaffLayoutDialog();

  // --- printing: the shown tracks as a score at the options' rastral size
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  // The music of one page from *pnFirstMeasure and *pnY down to nBottom in
  // lines nWidth wide; both advance past what the page holds. FALSE when
  // the page cannot be laid out (a measure too wide, a system too high, the
  // layout failing). *pbEnded: the page holds the song's last line.
  BOOL PrintPage(CDC* pDC, BOOL bDraw, UINT nPage, int* pnFirstMeasure, int nLastMeasure, int* pnY, int nWidth,
                 int nBottom, CPrintInfo* pInfo, BOOL* pbEnded);
  // One header line (alignment 0 at x, 1 centred, 2 right at the margin);
  // *pnY advances by its height unless the text is empty. Its length.
  int PrintHeaderLine(CDC* pDC, CFont* pFont, BOOL bDraw, int x, int* pnY, int nPageWidth, int nMargin,
                      const CString& strText, int nAlign);
  // The last measure to print: the song's end, extended over ties out of
  // the line's last measure; 0xFFFF when that lies past the laid-out line.
  WORD LastMeasureToPrint();
  // Stretches the laid-out line's measures to end at the line width.
  void JustifyLine(int nLineWidth);
  // Where the line's first nMeasures measures end.
  int LineEnd(int nMeasures) const;
  // Staff View Print Configure; File > Print Preview with the view's bar.
  void OnPrintConfigure();
  void OnFilePrintPreview();
  // The job being printed or previewed (null when none).
  static CPrintInfo* s_pPrintJob;
  // Lines drawn on paper so far (a benchmark compares the layout's calls).
  long m_nLinesPrinted = 0, m_nPagesPrinted = 0;

  // --- the tools and their palette
  // Switches the tool (a drag in progress is cancelled first).
  void ChooseTool(int nKind);
  // A note length of the palette (code 0 whole .. 5 thirty-second).
  void ChooseLength(int nCode);
  void ToggleDotted();
  void ToggleTriplet();
  // A text or symbol mode of the palette (the event kind it enters).
  void ChooseMode(int nKind);
  BOOL CanChooseLength(int nCode) const;
  // The view as its tools see it.
  CStaffToolHost* AsHost() { return this; }
  BOOL CanDot() const;
  BOOL CanTriplet() const;
  void ToggleFill(BOOL bTrim);
  // Zoom Out (nStep -1) and Zoom In (+1); Shift goes to the end of the range.
  void ZoomStep(int nStep, BOOL bShift);
  void ToggleSnap(BOOL bDialog);
  void PickTracks();
  // The tracks chosen for the view from those offered (numbers); FALSE on
  // Cancel. Stands in for the picker until the program installs one.
  static std::function<BOOL(CTarvelinDoc*, CSet<int>&)> s_pickTracks;
  // Edits a chord event in the chord dialog (the strum through the track's
  // output); FALSE on Cancel. Empty until the program installs it.
  static std::function<BOOL(CEvent&, CTrack*, CWnd*)> s_editChordEvent;
  // Ends a drag in progress as cancelled.
  void CancelDrag();

  // --- navigation, input and playback display
  BOOL ScrollHorz(UINT nCode, int nPos);
  BOOL ScrollVert(UINT nCode, int nPos);
  void SetVertPos(int nPos);
  void SetHorzBar(int nMeasure);
  void UpdatePosition(BOOL bSnap, LONG lTime, int nPitch = -1, int nStaff = -1, CTrack* pTrack = nullptr);
  void ShowSnap(LONG nGrid);
  void ShowDuration(LONG nTicks);
  void FitSnapToNote();
  // Snap Properties: the snap dialog on the view's grid.
  void OnSnapProperties();
  // A clicked note (hit code 1 or 19) or another hit: its length and position.
  void AdoptNoteLength(int nHitCode, int nBeatPos, int nNoteValue, BOOL bTie, LONG nDuration, int nChannel,
                       int nVelocity, BYTE nTuplet);
  static StaffPaletteEntry PaletteForLength(double d32);
  void ChoosePalette(StaffPaletteEntry e, BOOL bReset);
  void FollowNow(LONG lNow);
  BOOL DrawRecordingNotes(CDC* pDC, LONG lOld, LONG lNew);
  void OnResolutionChanged();
  void StepTime(BOOL bForward);
  void QuickTab();
  BOOL CanQuickTab() const;

  // --- the class library
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  BOOL OnEraseBkgnd(CDC* pDC) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnRButtonUp(UINT flags, CPoint p) override;
  // A right-click edits the event under the mouse in its dialog, offers
  // the frets of a tablature note's string, or opens the view's menu.
  void OnContextMenu(CWnd* pWnd, CPoint p) override;
  // A fret (0..24) for the saved tablature hit; FALSE when nothing changed.
  BOOL OnFretCommand(int nFret);
  BOOL HasSavedTabHit() const { return m_bTabHitSaved; }
  // Note Properties and Lyric Properties (the program installs them); FALSE
  // on Cancel. Note: the note, its track and the key signature to spell in.
  static std::function<BOOL(CEvent&, CTrack*, int, CWnd*)> s_editNote;
  static std::function<BOOL(CEvent&, CSeq*, CWnd*)> s_editLyric;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnTimer(UINT_PTR id) override;

  // The closing flag of the program: set while a staff frame is closed by
  // its view; the layout engine fails at once meanwhile.
  static BOOL IsClosingFrame() { return s_bClosingFrame; }

  BOOL m_bShowNotesDuringRecording = TRUE;
  BOOL m_bInitialised = FALSE;
  BOOL m_bPaintHeld = FALSE;
  BOOL m_bRepaintOwed = FALSE;
  int m_nPaints = 0;  // OnDraw calls that painted the line
  // Recording display: first index not yet drawn, first still to scan,
  // finished notes counted, and the clip they belong to.
  int m_nRecDrawn = 0, m_nRecScanned = 0, m_nRecFinished = 0;
  CStream* m_pRecClip = nullptr;
  // The position field's cache.
  LONG m_lShownTime = -2;
  int m_nShownPitch = -2;
  LONG m_nShownDuration = -1, m_nShownSnap = -1;


 protected:
  // The layout engine's and painter's hooks.
  void CloseFrame() override;
  void ShowMessage(UINT nStringId) override;
  CStream* GetRecordingClip() const override;
  BOOL ShowNotesDuringRecording() const override { return m_bShowNotesDuringRecording; }
  void GetPaintRect(CRect* pRect) const override;
  // While a page prints: the page's rectangle, the screen's view saved.
  CRect m_rcPrintPage;
  int m_nSavedFirstStaff = 0, m_nSavedXOrigin = 0, m_nSavedYOrigin = 0;
  BOOL m_bSavedLineStart = FALSE;
  LONG m_lSavedTimeLeft = 0;
  UINT m_nFitMessagePage = (UINT)-1;
  BOOL IsSongPlaying() const override;
  BOOL IsEventSelected(CStream* pClip, int nEvent) const override;
  void OnLineMoved() override;
  void TellFretBoard(CStream* pClip, int nEvent, BOOL bOn) override;
  // The tools' hooks.
  CWnd* ToolWindow() override { return this; }
  CTarvelinDoc* ToolDocument() const override { return GetDocument(); }
  void ShowToolPosition(LONG lTime, int nPitch, int nStaff, CTrack* pTrack) override;
  void AdoptHit(const CStaffHit& hit, int nCode) override;
  BOOL ScrollToolStep(int dx, int dy) override;
  void OnToolSelectionChanged() override;
  void ChooseModeOfKind(int nKind) override { ChooseMode(nKind); }
  void OnEditFailed() override;
  CDC* GetToolDC() override;
  void BeginTextEntry(const CStaffHit& hit) override;
  void ReleaseToolDC(CDC* pDC) override;

 private:
  void InstallCommands();
  void InstallToolCommands();
  // After Dotted or Triplet: the grid, the fields and the prompt.
  void LengthChanged();
  void InvalidateBand(int nTrack);
  void TellBar(LPARAM lHint, LPARAM lParam);
  void RenewFrameTitle();
  void OnNowTimeMessage(WPARAM w, LPARAM l);
  BOOL HasCapture() const;
  void SetBar(int nBar, int nPos, int nMax);
  LONG TimebaseTicks() const;
  static BOOL s_bClosingFrame;
  BOOL m_bSwallowRButtonUp = FALSE;
  // The hit of the last right-click on a fret number, until a fret command uses it.
  CStaffHit m_SavedTabHit;
  BOOL m_bTabHitSaved = FALSE;
  // The dialog of the hit event; TRUE with the edited event after OK.
  BOOL EditHitEvent(int nCode, const CStaffHit& hit, CEvent& e);
  void InstallContextCommands();
};

// Posts a message to every staff view of a song (all songs when null) but
// the one given.
void PostToStaffViews(CTarvelinDoc* pDoc, UINT nMsg, WPARAM w, LPARAM l, CStaffView* pExcept = nullptr);
// Playback started (1) or stopped (0) at the time: every staff view is told.
void NotifyStaffViewsTransport(BOOL bPlaying, LONG lTime);
