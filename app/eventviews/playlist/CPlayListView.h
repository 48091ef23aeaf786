// The play list's window: its frame, the list of entries with a final End
// row, and the transport hook that plays the entries one after another:
// it picks the song when Play is pressed, opens the next one while the
// current one plays, waits by the next entry's delay when a song ends and
// starts it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "CMDIChildWnd.h"
#include "CMenu.h"
#include "CToolBar.h"
#include "CView.h"

class CDC;
class CPlayListDoc;
class CPlayListView;

// The frame with tool bar 405 and keys 373; while it is the active child
// the main window shows menu 373 in place of its own. Its placement is kept
// under "Play List view" as "Layout" (a 44-byte WINDOWPLACEMENT): applied
// when its view is first shown, written when it goes.
class CPlayListViewFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CPlayListViewFrame)
 public:
  CPlayListViewFrame();
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  CToolBar& GetToolBar() { return m_toolBar; }
  // The stored placement applied (FALSE when none or not a placement).
  BOOL RestoreLayout();

 private:
  // Menu 373 on the main window (bShow), or the main window's own back.
  void ShowListMenu(BOOL bShow);
  CToolBar m_toolBar;
  CMenu m_menu;
  HMENU m_hMainMenu = nullptr;  // the main window's own while 373 shows
};

// The owner-drawn list: a row per entry and the End row. The left button
// drags rows: a move, or a copy with Ctrl held; Escape or a cancelled mode
// gives the source row back its selection.
class CPlayListBox : public CListBox {
 public:
  enum EDragMode { kNoDrag = 0, kDragMove = 1, kDragCopy = 2 };
  // One piece of a row's text where it is drawn, in its font.
  struct Piece {
    enum EFont { kRegular, kBold, kItalic };
    int x;  // from the row's left; a centred piece's middle
    std::string text;
    EFont font;
    bool centred = false;
    bool operator==(const Piece&) const = default;
  };

  BOOL CreateBox(CPlayListView* pView);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  EDragMode GetDragMode() const { return m_eDrag; }
  // The drag given up: the arrow back, the source row selected again.
  void CancelDrag();

  CPlayListView* m_pView = nullptr;

 private:
  void SetDragCursor();
  // The row at a point of the list, -1 below the rows.
  int RowAt(CPoint p) const;
  int m_nDragFrom = -1;
  BOOL m_bCtrlAtPress = FALSE;
  EDragMode m_eDrag = kNoDrag;
};

class CPlayListView : public CView {
  DECLARE_DYNCREATE(CPlayListView)
 public:
  CPlayListView();
  ~CPlayListView() override;

  CPlayListDoc* GetPlayList() const;
  // The text of a row: while a song plays "Current" or "Next" on their
  // rows, the entry number, the file (with its folder when full paths are
  // shown) and the delay; the End row's text on the last row.
  std::string RowText(int nRow) const;
  // What a row shows and where, character widths nChar apart: the End row
  // in italics; an entry's marker, its number centred, the folder and
  // extension (full paths only) in the regular font around the bold name,
  // one character, then the delay. measure gives a text's width in a font.
  std::vector<CPlayListBox::Piece> RowPieces(int nRow, int nChar,
                                             const std::function<int(const std::string&, CPlayListBox::Piece::EFont)>& measure) const;
  void Refill();
  int Selected() const;
  void Select(int nRow);

  // Transport events: 0 Play is about to start, 1 playback started, 2 the
  // engine started a pending song, 3 the song ended or was stopped, 4 the
  // user pressed Stop. TRUE: the list took it (for 0, the engine's play
  // song is the list's; for 3, the main frame leaves its end actions).
  BOOL OnTransportEvent(int nEvent);
  // Ends the list's run: no next entry, the preloaded song closed.
  void StopList();
  // Play: stops a playing song, else starts the list at the selected row.
  void OnPlay();
  // Enter or a double click on a row: while a song plays (the list
  // enabled) the entry becomes the next one; otherwise its song opens and
  // it becomes current and next. The End row beeps.
  void ChooseEntry(int nRow);
  // Remove Song: the selected entry goes, current and next stay on theirs.
  void OnRemove();
  // Add Song: a song file chosen in the file dialog becomes an entry.
  void OnAddSong();
  // Delay: the selected entry's delay through the Delay dialog.
  void OnDelay();
  void OnFullPath();
  // The song files among the paths (".wrk", ".mid", ".mff", ".bun", any
  // case) become entries with no delay at the selected row; the number
  // added. A failed insertion says so and ends the drop.
  int AddFiles(const std::vector<std::string>& paths);
  // An entry with no delay for the file at the selected row (row 0 when
  // none); the row after it is selected. FALSE when memory ran out.
  BOOL InsertAtSelection(const std::string& path);
  // The row dragged from nFrom dropped on nTo: moved before it (nothing
  // when nTo is the source or the row after it) or a copy inserted before
  // it; the entry's row is selected.
  void DropRow(int nFrom, int nTo, BOOL bCopy);

  // A thin border in place of the sunken edge.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(CWnd* old) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC*) override {}

  // The question of a key-press delay (TRUE: start) and the progress of a
  // wait in seconds (TRUE: go on), replaced by tests.
  static std::function<BOOL()>& AskStartNext();
  static std::function<BOOL(DWORD nDone, DWORD nTotal, LPCSTR caption)>& WaitProgress();
  // The single view there is, or null.
  static CPlayListView* Get();
  // The registry key of the view's settings.
  static constexpr const char* kSettingsKey = "Play List view";

  CPlayListBox m_box;
  BOOL m_bFullPath = TRUE;

 private:
  BOOL WaitForNext(int nIndex);
  // The list's frame in front again after a song of it opened or started.
  void ActivateListFrame();
};
