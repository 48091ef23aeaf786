// What the staff tools work on: the laid-out line and its painter, the tool
// state the view keeps for them (current tool, palette entry, note length,
// snap grid, cursors, the dragged event) and a few hooks into the window.
// The staff view derives from it and fills the hooks in; without a window
// (the hit test's benchmark, headless tests) the hooks do nothing, so that
// hit testing runs on a bare layout.
//
// Units: the tools' points are client coordinates; the layout's are line
// coordinates (client + ScreenXOrigin(), client + m_nYOrigin). Durations
// are song ticks, note values 32nd notes.
#pragma once

#include "AfxGdi.h"
#include "CEvent.h"
#include "CStaffPainter.h"
#include "win32/Win32Types.h"

class CStaffPaletteButton;
class CStaffTool;
class CTarvelinDoc;
class CTrack;
class CWnd;
struct CStaffHit;

// The staff tools (the numbers a layout record keeps).
enum StaffToolKind { STAFF_TOOL_SELECT = 0, STAFF_TOOL_DRAW = 1, STAFF_TOOL_ERASE = 2, STAFF_TOOL_SCRUB = 3 };

// The palette entries of note values (the dotted ones stand for a length
// and its dot together, as a clicked note's length is adopted).
enum StaffPaletteEntry {
  PALETTE_WHOLE, PALETTE_HALF, PALETTE_QUARTER, PALETTE_EIGHTH, PALETTE_SIXTEENTH, PALETTE_THIRTYSECOND,
  PALETTE_DOTTED_WHOLE, PALETTE_DOTTED_HALF, PALETTE_DOTTED_QUARTER, PALETTE_DOTTED_EIGHTH, PALETTE_DOTTED_SIXTEENTH,
  PALETTE_NONE = -1
};

// The cursors loaded when a staff view is made, by their resource names.
enum StaffCursor {
  STAFF_CURSOR_NODROP, STAFF_CURSOR_DRAGMOVE, STAFF_CURSOR_DRAGCOPY, STAFF_CURSOR_TABLETOP, STAFF_CURSOR_MARKERDRAG,
  STAFF_CURSOR_MARKERCOPY, STAFF_CURSOR_MARKERMOVE, STAFF_CURSOR_XHAIR, STAFF_CURSOR_XHAIRCOPY,
  STAFF_CURSOR_XHAIRMOVE, STAFF_CURSOR_COUNT
};
extern const char* const g_szStaffCursorNames[STAFF_CURSOR_COUNT];

// The tuplet marker of the tool state.
constexpr BYTE STAFF_TUPLET_PLAIN = ' ', STAFF_TUPLET_TRIPLET = '0';

class CStaffToolHost : public CStaffPainter {
 public:
  CStaffToolHost();
  ~CStaffToolHost() override;

  // --- the tool state
  CStaffTool* m_pTool = nullptr;  // owned
  int m_nTool = STAFF_TOOL_DRAW;
  StaffPaletteEntry m_nPalette = PALETTE_NONE;
  int m_nNoteValue = 8;  // 32nds
  BOOL m_bDotted = FALSE;
  BOOL m_bTie = FALSE;
  BYTE m_nTuplet = 0;    // STAFF_TUPLET_TRIPLET while entering triplets, else plain (' ' or 0)
  LONG m_nDuration = 0;  // the current duration, ticks
  int m_nChannel = 0;
  int m_nVelocity = 100;
  BYTE m_nBeatPos = 0;
  BOOL m_bPaletteLength = FALSE;
  BOOL m_bSnapping = TRUE;  // the tools' copy of the snap grid's flag
  // The snap grid of the view (ticks; on flag).
  LONG m_nSnapLength = 0;
  BOOL m_bSnapOn = TRUE;
  BOOL m_bScrubbing = FALSE;
  HCURSOR m_hCursors[STAFF_CURSOR_COUNT] = {};

  BOOL IsTriplet() const { return m_nTuplet == STAFF_TUPLET_TRIPLET; }
  // The palette entry object (never null once a palette was chosen).
  CStaffPaletteButton* GetPalette() const { return m_pPalette; }
  // Replaces the palette entry (the old one destroyed).
  void SetPalette(CStaffPaletteButton* pEntry);
  // The event kind the Draw tool enters; a note for every other tool.
  int PaletteKind() const;
  // The snap grid the tools use: its length when snapping is on, else 1.
  LONG ToolGrid() const { return m_bSnapping && m_nSnapLength > 1 ? m_nSnapLength : 1; }
  // The ticks of a 32nd note (the song's timebase / 8, at least 1).
  int TicksPer32() const;
  // The Resolution grid in ticks (at least 1).
  int ResolutionTicks() const;
  // The client rectangle the line is shown in.
  void ClientRect(CRect* pRect) const { GetPaintRect(pRect); }
  CStream* RecordingClip() const { return ShowNotesDuringRecording() ? GetRecordingClip() : nullptr; }
  // Loads the ten cursors (missing resources stay null).
  void LoadCursors();
  void FreeCursors();
  // The cursor shown (the arrow for a cursor that did not load).
  void ShowCursor(StaffCursor c) const;

  // A message box of the view (a string id).
  void ToolMessage(UINT nStringId) { ShowMessage(nStringId); }
  // The templates the context menu's dialogs and the Draw tool share.
  static CEvent s_LastChord, s_LastHairpin, s_LastPedal, s_LastPedalDown;
  static void InitTemplates();

  // --- hooks of the window (the windowless defaults do nothing)
  virtual CWnd* ToolWindow() { return nullptr; }
  virtual CTarvelinDoc* ToolDocument() const { return nullptr; }
  // The position read-out: the time, and for a pitch the track and staff.
  virtual void ShowToolPosition(LONG lTime, int nPitch, int nStaff, CTrack* pTrack) {}
  // A clicked note's length, channel and velocity taken into the palette.
  virtual void AdoptHit(const CStaffHit& hit, int nCode) {}
  // Scrolls one step to the right (dx > 0), left, down (dy > 0) or up;
  // TRUE when it scrolled.
  virtual BOOL ScrollToolStep(int dx, int dy) { return FALSE; }
  // The selection's colouring changed.
  virtual void OnToolSelectionChanged() {}
  // The Draw tool switched to a text or symbol mode by itself (the palette
  // entry of the event kind).
  virtual void ChooseModeOfKind(int nKind) {}
  // Lyric or expression text entry at a hit (new when the clip is null).
  virtual void BeginTextEntry(const CStaffHit& hit) {}
  // A device context of the window in client coordinates (null: none).
  virtual CDC* GetToolDC() { return nullptr; }
  virtual void ReleaseToolDC(CDC*) {}
  // An edit failed: the message and the view's frame closed.
  virtual void OnEditFailed() {}

 private:
  CStaffPaletteButton* m_pPalette = nullptr;  // owned
};
