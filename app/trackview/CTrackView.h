// The track grid: one row for each track number 0..255 (rows of numbers
// without a track draw empty) and up to 16 cells a row, in the order and
// widths of the column table: number, name, mute, solo and arm buttons,
// record source, key, velocity and time offsets, port, channel, bank, patch,
// volume, pan and event count. It keeps a focus cell (a column and the
// document's current track) and scrolls column by column and track by
// track; its rows are the clips pane's rows (same top track, same height).
//
// Geometry: W and L are the application's average character width and line
// height; a row is the frame's track lines x L pixels high; columns are
// placed in characters, each followed by a one-character separator.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "AfxGdi.h"
#include "CGdiObject.h"
#include "COffscreenDC.h"
#include "CPartPictureCache.h"
#include "CSet.h"
#include "CString.h"
#include "CTextWidthCache.h"
#include "CView.h"

class CClipsView;
class CTarvelinDoc;
class CTrack;
class CProperty;
class CTrackPropsHeaderView;
class CTrackViewFrame;

// One entry of the column table, a file record (the "Column Layout 7.00.01"
// value is 16 of them): all four fields 32-bit little-endian.
struct TRACKCOLUMN {
  int nId;     // what the column shows (TRKCOL_...)
  int nTitle;  // string id of its title
  int nWidth;  // characters, without the separator
  int nStart;  // characters; derived from the widths
};
static_assert(sizeof(TRACKCOLUMN) == 16, "a file record");

constexpr int TRACK_COLUMN_COUNT = 16;
constexpr int TRACK_ROW_COUNT = 256;

// Column ids.
enum {
  TRKCOL_NUMBER = 0,
  TRKCOL_NAME = 1,
  TRKCOL_MUTE = 2,
  TRKCOL_SOURCE = 3,
  TRKCOL_KEYPLUS = 4,
  TRKCOL_VELPLUS = 5,
  TRKCOL_TIMEPLUS = 6,
  TRKCOL_PORT = 7,
  TRKCOL_CHANNEL = 8,
  TRKCOL_BANK = 9,
  TRKCOL_PATCH = 10,
  TRKCOL_VOLUME = 11,
  TRKCOL_PAN = 12,
  TRKCOL_SIZE = 13,
  TRKCOL_SOLO = 14,
  TRKCOL_ARM = 15,
};

class CTrackView : public CView {
  DECLARE_DYNCREATE(CTrackView)
 public:
  CTrackView();
  ~CTrackView() override;
  CTarvelinDoc* GetDocument() const;

  // --- the column table ---
  // The defaults in their order (the Japanese order and widths when asked).
  static void GetDefaultColumns(TRACKCOLUMN* pColumns, BOOL bJapanese);
  // Whether a stored table may replace the defaults: its ids are 0..15 each
  // once with 0 first, and every width lies in 1..255.
  static BOOL IsValidColumnTable(const TRACKCOLUMN* pColumns);
  // Reads "Track View"\"Column Layout 7.00.01" over the table: only a value
  // of exactly 256 bytes that is a valid table replaces it. TRUE when it did.
  BOOL LoadColumnLayout();
  void SaveColumnLayout();
  // Starts from widths: entry 0 at 0, each next one after its separator.
  void RecalcColumnPositions();
  // The table index of a column id; 0 when the id is not in the table.
  int FindColumn(int nId) const;
  BOOL HasColumn(int nId) const;

  // --- geometry ---
  static int GetCharWidth();   // W
  static int GetLineHeight();  // L
  int GetTrackLines() const;   // the frame's, 2 without a frame
  int GetRowHeight() const { return GetTrackLines() * GetLineHeight(); }
  int GetVisibleRows() const;
  // The cell of a column id on a track's row; empty when the id is not in
  // the table.
  CRect GetCellRect(int nId, int nTrack) const;
  // Invalidates (with erase) the row of the track in the pane (this view or
  // the clips pane) while it is on screen: the whole width, or only the
  // column's cell shrunk by a pixel on each side.
  void InvalidateTrackRow(CWnd* pPane, int nTrack, BOOL bOneColumn, int nId);
  void InvalidateCell(int nId);
  void InvalidateNumberColumn();
  void RefreshAll();

  // --- focus and selection ---
  // x in characters (0x7FFFFFFF keeps the focus column), row of the pane.
  void MoveFocus(int x, int nRow);
  // MoveFocus's x that keeps the focus column.
  static constexpr int kKeepFocusColumn = 0x7FFFFFFF;
  void SelectTrack(int nTrack, BOOL bSelect);
  BOOL IsTrackSelected(int nTrack);
  // The sweep over the number cells: the first call decides whether the
  // sweep selects or deselects.
  void SweepSelect(int nRow, BOOL bFirst);
  void DrawFocusFrame(CDC* pDC, int nTrack);
  void ShowFocusFrame();
  void HideFocusFrame();

  // "%d-" of port + 1 and the instrument's name for the port and channel
  // when one is assigned, else the port's name.
  static void FormatPortText(int nPort, int nChannel, CString& strText);
  // 0 audio input (value the input), 1 MIDI inputs (value the mask), 2 the
  // current track without a source, 3 nothing.
  int GetTrackSource(int nTrack, DWORD* pValue);
  // The text of a cell (empty for the picture-only ones).
  CString GetCellText(int nId, int nTrack);

  // --- cell editing ---
  // Edits (Enter, with the first character typed or 0), steps ("+", "-",
  // "[", "]") or toggles the focus cell of the current track.
  void DoCellAction(UINT nKey, UINT nChar = 0);
  // The in-place editor over the focus cell for Enter, else a step; TRUE
  // when the caller should apply the value.
  BOOL EditCellProperty(UINT nKey, UINT nChar, CProperty* pValue);
  // Makes a missing track (unmuted, the echo target); FALSE with a message
  // when it cannot be made.
  BOOL CreateTrackIfMissing(int nTrack, BOOL* pCreated);
  // The track properties dialog for the current track with the column's
  // field in front; TRUE on OK.
  BOOL EditTrackProperties(int nFocusId);
  void ApplySourceValue(int nValue);
  // The Source value: -17..-2 MIDI channel 1..16, -1 omni, 0 none, n audio
  // input n - 1. Returns 0 audio, 1 MIDI, 2 none (current track), 3 none.
  int SetTrackSource(int nTrack, int nValue);
  static int SourceValueOf(const CTrack* pTrack);
  // An internal-clock song that is not playing goes over to the audio clock.
  void UseAudioClock();

  // --- mouse and keys ---
  void MoveFocusByKey(UINT nKey);
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  void OnContextMenu(CWnd* wnd, CPoint p) override;

  // --- scrolling ---
  // The first visible column after a horizontal scroll code (the header
  // scrolls alike).
  static int ScrollColumns(int nFirst, UINT nCode, UINT nPos);
  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  void UpdateVScrollBar();
  void UpdateHScrollBar();

  // --- the application view's slots, through the frame ---
  // The current track (made when missing) and, with bAll, every selected one.
  BOOL GetSelectedTracks(BOOL bAll, CSet<CTrack*>* pTracks);
  // The number of every track of the song.
  BOOL GetAllTracks(BOOL bIgnored, CSet<int>* pNumbers);

  // --- drawing ---
  void RebuildCellBitmaps();
  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  // The track drag (a press on a name cell).
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnTimer(UINT_PTR id) override;
  void OnCancelMode();
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  // The column id under a client x; -1 past the last column.
  int ColumnIdAt(int x) const;
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  TRACKCOLUMN m_columns[TRACK_COLUMN_COUNT];
  int m_nFirstColumn = 0;
  int m_nFocusColumn = 2;
  int m_nTopTrack = 0;
  CRect m_rcClient;
  CClipsView* m_pClipsView = nullptr;
  CTrackPropsHeaderView* m_pHeaderView = nullptr;
  BOOL m_bFocusShown = TRUE;
  BOOL m_bSelectAll = FALSE;
  BOOL m_bSweeping = FALSE;
  int m_nSweepAnchor = 0;
  int m_nDragState = 0;  // 0 none, 1 pending, 2 dragging
  int m_nDragTrack = -1;
  CRect m_rcDrag;        // the drag frame, client coordinates
  CPoint m_ptDragPress;
  int m_nDragColumnX = 0;  // the pressed column, in characters
  int m_nSpinY = -1;
  BOOL m_bMouseDown = FALSE;
  BOOL m_bLassoKey = FALSE;
  BOOL m_bFreshShift = TRUE;
  int m_nNextInput = 1;
  BOOL m_bNumberSweep = FALSE;  // the button went down on a number cell
  BOOL m_bValueDrag = FALSE;  // a press on a value cell steps it as the pointer moves
  BOOL m_bRightHeld = FALSE;
  int m_nFontLineHeight = 8;  // the view font's, to centre text in a cell

  // The seven cell pictures, in the order of the enum.
  enum { PIC_NUMBER, PIC_BUTTON_UP, PIC_MUTE_DOWN, PIC_SOLO_DOWN, PIC_ARM_DOWN, PIC_ROW, PIC_CURRENT_ROW, PIC_COUNT };
  COffscreenDC m_pictures[PIC_COUNT];
  CSize m_pictureSizes[PIC_COUNT];
  // How often the pictures were rendered (they are copied, not redrawn).
  int m_nPictureBuilds = 0;

 private:
  CTrackViewFrame* GetTrackFrame() const;
  void DrawDragFrame();
  void BeginTrackDrag(CPoint p);
  void BeginNumberSweep(int nRow);
  void SweepTo(CPoint p);
  void ValueDragTo(CPoint p);
  void EndValueDrag();
  void AssignAudioInput();
  // Scrolls the pane (through the splitter when there is one).
  void ScrollBy(UINT nCode, UINT nPos = 0);
  void StartTrackDrag();
  void EndTrackDrag(BOOL bDrop);
  void SetHoverCursor(CPoint p);
  void CreateViewFont();
  void InstallCommands();
  void PostToFrame(UINT nId, int nCode);
  void DrawRow(CDC* pDC, int nRow, const CRect& rcClip);
  // A row's frame and cells as DrawRow draws them, at the row's place.
  void DrawRowCells(CDC* pDC, int nRow);
  // Everything a row's picture follows, as bytes: the layout, the fonts and
  // colours, and each cell's text and state. FALSE when the row is drawn
  // straight into the view (a printer's page).
  BOOL MakeRowKey(CDC* pDC, int nRow, std::string* pKey);
  void DrawCell(CDC* pDC, int nIndex, int nTrack, const CRect& rcCell, CTrack* pTrack, BOOL bCurrent);
  void DrawMark(CDC* pDC, const QImage& mark, int x, const CRect& rcCell, int* pRight);
  // The row's background with every cell's frame, one picture for all rows
  // (and one for the current row), made again when the layout changes.
  void EnsureRowFrames(int cx);
  BOOL AnyTrackArmed();

  CFont m_font;          // from the profile; else the standard font is used
  BOOL m_bOwnFont = FALSE;
  CBitmap m_bmpDestMidi, m_bmpDestAudio;
  QImage m_markMidi, m_markAudio;  // the marks with their key colour transparent
  COffscreenDC m_rowFrames[2];     // other rows, the current row
  std::vector<int> m_rowFramesKey;  // what they were drawn for
  CTextWidthCache m_textWidths;

 public:
  CPartPictureCache<std::string> m_rowPictures;  // the rows as last drawn, by track
};

// A pane's context menu at a screen point, its owner the main window: the
// pane's own commands go to the pane, the others as menu commands.
class CMenu;
void TrackPaneMenu(CMenu* pPopup, CPoint at, CWnd* pPane, CTarvelinDoc* pDoc);

// The decibel text of a gain factor ("-inf dB" for silence).
CString GainToDbText(double gain);
