// The play-list window's view: the time display, the position bar, the six
// player buttons and the list, which the view's controller edits. It fills
// the main frame and lives for the whole run.
#pragma once

#include <memory>

#include "Afx.h"
#include "CPlaylistCtrl.h"
#include "CPlaylistListBox.h"
#include "CView.h"

class CCarousetDoc;

class CCarousetView : public CView {
  DECLARE_DYNCREATE(CCarousetView)
public:
  CCarousetView();
  ~CCarousetView() override;

  CCarousetDoc* GetDocument() const;
  CPlaylistCtrl* GetCtrl() const { return m_pCtrl.get(); }
  CPlaylistListBox& GetList() { return m_list; }
  CButton& GetButton(int row) { return m_buttons[row]; }
  CStatic& GetTimeDisplay() { return m_time; }
  CScrollBar& GetPositionBar() { return m_position; }

  // Enables the buttons for the list as it now is: Insert always, Prev,
  // Next, Play and Stop with an entry, Delete with an entry while nothing
  // plays. Play is drawn down while an entry plays.
  void UpdateButtons();
  // Adds the files of a drop that landed on the list (wave, MIDI and song
  // files only).
  void AddDroppedFiles(HDROP drop);

  struct ButtonRow {
    UINT id;
    int left, top, width, height;
    UINT tip;
  };
  static const ButtonRow kButtons[6];

protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDraw(CDC* pDC) override;
  // The list's notifications reach the controller.
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  // The position bar seeks the open entry.
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;

private:
  std::unique_ptr<CPlaylistCtrl> m_pCtrl;
  CPlaylistListBox m_list;
  CButton m_buttons[6];
  CStatic m_time;
  CScrollBar m_position;
};
