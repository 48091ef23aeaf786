// The event list: the events of one or more tracks as a table, one row per
// event in time order (track, SMPTE time, measure:beat:tick, channel, kind
// and three data columns). A cell cursor marks one cell; it follows the
// song's Now, and moving it moves Now. Every cell is edited in place, each
// change one undo step. Kinds can be hidden per view; a black mark in the
// first column shows the events of the document's selection. The row model
// is CFilteredEventIter; the frame (CEventViewFrame) adds the header, the
// tool bar, the title, the layout record and printing. Main thread only.
//
// Geometry is in units of the standard screen font: its line height H and
// average character width W. Row r is drawn at (r - topRow) x H; column c
// starts at (start(c) - start(firstCol)) x W.
#pragma once

#include <functional>

#include "CAppView.h"
#include "CDict.h"
#include "CFilteredEventIter.h"
#include "CGdiObject.h"
#include "CSet.h"

class CEvent;
class CPrintInfo;
class CProperty;
class CSeq;
class CStream;
class CTarvelinDoc;
class CTrack;

constexpr int EVL_COLUMNS = 9;

// The column layout, shared by every event list: widths in characters and
// the starts, each the previous start plus width plus 1.
struct EventListColumns {
  static int Width(int c);
  static int Start(int c);
  // The Japanese user interface has 14-character time columns.
  static void Compute(BOOL bJapanese);
};

// What the list calls outside itself, replaceable by tests: the dialogs of
// other parts of the program and the MIDI output. Each is empty until the
// part that owns it installs it; an empty one leaves its action out (the
// command it needs is disabled).
struct EventListHooks {
  // The tracks the user picks (in: the listed numbers); FALSE on Cancel.
  std::function<BOOL(CTarvelinDoc*, CSet<int>&)> pickTracks;
  // Edits a patch event's bank-select method (0), bank (1) or patch (2).
  std::function<BOOL(CSeq*, int, CEvent&, int)> editPatchEvent;
  // Asks for a wave file and imports it into the event (the second
  // channel of a stereo file into the second event); FALSE on Cancel.
  std::function<BOOL(CSeq*, CEvent&, CEvent&, LPCSTR)> readWaveFileInfo;
  // Edits a chord event in the chord dialog, its strum sounding through
  // the track's output; FALSE on Cancel.
  std::function<BOOL(CEvent&, CTrack*, CWnd*)> editChordEvent;
  std::function<void(CTrack*, const CEvent&, int, int)> sendTrackEvent;
  static EventListHooks& Get();
};

class CEventView : public CAppView {
  DECLARE_DYNCREATE(CEventView)
 public:
  CEventView();
  ~CEventView() override;

  // --- the application view
  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override;
  void GetFrameTitle(CString& strTitle) override;
  BOOL SaveLayout(CFile* pFile) override;
  BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) override;
  BOOL IsViewKind(int nKind) override { return nKind == 0; }
  // The latest list's settings give a new list its placement, never its
  // tracks (another song need not have them).
  void LoadViewData() override;
  BOOL GetSelectedTracks(BOOL bAll, CSet<CTrack*>* pTracks) override;
  BOOL WantsOwnKeys() override { return TRUE; }

  // --- cells
  // The text of one cell; right-aligned unless the column says otherwise,
  // clipped when a name list supplies it. The length of the text.
  int FormatCell(CTrack* pTrack, const CEvent& e, int nCol, CString& strText, BOOL* pbRight, BOOL* pbClipped);
  static int KindIndex(int nType);
  static int KindOfIndex(int nIndex);
  static int KindCommand(int nType);
  static int KindColorSlot(int nType);

  // --- rows and the cursor
  void ComputeTopRow(BOOL bCentred);
  void FollowNow(LONG nTick);
  BOOL SelectCellAt(int x, int y, CRect* pCell = nullptr);
  void DoNavigationKey(UINT nKey);
  void ToggleKindRows(int nKind);
  void ShowKindRows(int nKind, BOOL bShow, BOOL bRebuild);
  void Rebuild();
  void SetScrollBars();
  void ShowCursor(BOOL bShow);
  // The tracks from the numbers the song has (others skipped); FALSE when
  // none is left.
  BOOL SetTrackNumbers(const CSet<int>& numbers);
  void PickTrack();

  // --- editing
  void EditCell(UINT nKey, UINT nFirstChar);
  BOOL EditCellValue(UINT nKey, UINT nFirstChar, CProperty& value, BOOL bWide);
  // Whether the text column of a text or lyric event shows in the ANSI
  // variant of its font: in the Japanese interface while the text character
  // set is not Shift-JIS.
  static BOOL UsesAnsiTextFont(int nEventType, int nColumn);
  BOOL ModifyEvent(CStream* pClip, int nIndex, CStream* pNewClip, const CEvent& e, int* pnNewIndex = nullptr);
  BOOL EditEventKind(CStream* pClip, int nIndex, CEvent& e);
  void InsertEvent();
  void DeleteEvent();
  BOOL Audition(BOOL bRelease);

  // --- printing
  BOOL CreatePrintFonts(CDC* pDC);
  void DeletePrintFonts();
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnConfigurePrintFont();
  // The header of a printed page: the song's title and the page number.
  CString GetPrintHeader(int nPage);

  // --- the class library
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnRButtonUp(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnCancelMode();

  // The geometry of the standard screen font.
  static int LineHeight();
  static int CharWidth();
  int VisibleRows() const;
  int ColumnX(int c) const;

  CTarvelinDoc* GetDoc() const;
  CSeq* GetSeq() const;

  // State, in the order the design keeps it.
  CDict<int, CTrack*> m_tracks;
  CFilteredEventIter m_rows;
  int m_nTopRow = 0;
  int m_nCurRow = 0;
  int m_nCurCol = 2;
  int m_nFirstCol = 0;
  BOOL m_bCursorShown = TRUE;
  int m_nDragMode = 0;  // 0 none, 1 a value drag on a cell, 2 the selection mark
  CRect m_cellRect;
  int m_nLastDragY = -1;
  BOOL m_bMarkSelects = FALSE;
  int m_nMarkRow = 0;
  BOOL m_bAuditionPending = FALSE;
  // Printing.
  CFont m_printFont;
  CFont m_printFontAnsi;
  BOOL m_bPrintContinue = FALSE;
  int m_nLastPage = -1;
  LOGFONT m_printLogFont = {};
  int m_nPrintPoints = 10;
  BOOL m_bPrintFontChosen = FALSE;

 private:
  void DrawCursor(CDC* pDC);
  void InvalidateRow(int nRow);
  void InvalidateCell(int nRow, int nCol);
  void InvalidateFrom(int nRow);
  void InvalidateMark(int nRow);
  void Beep();
  BOOL IsPlaying() const;
  int Count() const { return m_rows.GetCount(); }
  // The event on the cursor row (the last one on the end row when bLast).
  BOOL CurrentEvent(CStream** ppClip, int* pIndex, CEvent* pEvent, BOOL bLast = FALSE);
  CTrack* TrackOf(CStream* pClip) const;
  void TimeEdit(CStream* pClip, int nIndex, CEvent& e, LONG nNewTick);
  void TrackEdit(CStream* pClip, int nIndex, CEvent& e, UINT nKey);
  void Commit(CStream* pClip, int nIndex, const CEvent& e);
  void ExtendSelection(int nOldRow, int nNewRow);
  void ToggleSelection(int nRow, BOOL* pbSelected = nullptr);
  void MarkDragTo(int y);
  void RenewFrameTitle();
  void CloseFrame();
  void ShowMessage(UINT nId);
  // The chord dialog opens once between two mouse-button changes.
  UINT m_nChordGate = 0;
  UINT m_nChordOpened = (UINT)-1;
  BOOL m_bRightHeld = FALSE;
  BOOL m_bPlacementOnly = FALSE;
};
