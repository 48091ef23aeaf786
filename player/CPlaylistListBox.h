// The play list's list box: owner-drawn lines of fixed height (number, kind
// and mode symbols, name), keys that work the player's buttons, dragging to
// move or duplicate an entry or to hand it to another program, and a context
// menu that sets the mode of the selected entry.
#pragma once

#include <string>

#include "Afx.h"

class CPlaylistCtrl;

// Drag modes while the left button is held in the list.
enum PlaylistDragMode : int { PLDRAG_NONE = 0, PLDRAG_MOVE = 1, PLDRAG_DUPLICATE = 2 };

class CPlaylistListBox : public CListBox {
public:
  CPlaylistListBox();
  ~CPlaylistListBox() override;

  // Child 1 of the view, owner-drawn with lines of the list font's height.
  BOOL Create(CWnd* parent, const RECT& r, UINT id);
  void SetController(CPlaylistCtrl* ctrl) { m_pCtrl = ctrl; }

  // Set when the left button goes down in the list; the controller clears it
  // when it opens an entry (a clicked Time Delay entry does not count down).
  BOOL m_bSelectedByClick = FALSE;
  int GetDragMode() const { return m_nDragMode; }
  int GetDragSource() const { return m_nDragSource; }

  // The window under the pointer, or its nearest ancestor that takes dropped
  // files; null when no window of that chain takes them.
  CWnd* WindowUnderCursor() const;
  // Hands the selected entry's file to whatever lies under the pointer
  // outside the program, by the desktop's drag and drop.
  void DropEntryOnWindow();

  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  // The line that a click at a point of the client area falls on, -1 below
  // the last line.
  int LineAt(CPoint p) const;

protected:
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

private:
  // The selection is an entry (not the end line).
  BOOL SelectionIsEntry() const;
  BOOL Playing() const;
  // The view's player button of a command; null when there is none.
  CButton* Button(UINT id) const;
  // A player button drawn pressed (or up again); whether it is enabled.
  BOOL PressButton(UINT id, BOOL down);
  void SendButtonCommand(UINT id);
  // Presses the button and, when it is enabled, sends its command to the
  // main frame.
  void PressAndSend(UINT id);
  void CancelDrag();
  // Whether the window under the pointer is the list or the main frame.
  BOOL OverListOrFrame() const;
  void SetEntryMode(int mode);
  void OnMenuSelect(UINT id, UINT flags, HMENU menu);
  // The status text through the main frame.
  void SetStatus(LPCSTR text) const;

  CPlaylistCtrl* m_pCtrl = nullptr;
  int m_nDragMode = PLDRAG_NONE;
  int m_nDragSource = -1;
  // The left button went down in the list and is still held.
  BOOL m_bTracking = FALSE;
  HCURSOR m_hDuplicate = nullptr, m_hMove = nullptr, m_hDrop = nullptr;
  CMenu m_menu;
  CBitmap m_symbols[7];
};
