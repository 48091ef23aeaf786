// The play list's window: its frame, the list of entries with a final End
// row, and the transport hook that plays the entries one after another:
// it picks the song when Play is pressed, opens the next one while the
// current one plays, waits by the next entry's delay when a song ends and
// starts it.
#pragma once

#include <functional>
#include <string>

#include "AfxCtrl.h"
#include "CMDIChildWnd.h"
#include "CView.h"

class CPlayListDoc;

class CPlayListViewFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CPlayListViewFrame)
};

class CPlayListBox : public CListBox {
 public:
  BOOL CreateBox(CWnd* pParent);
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

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(CWnd* old) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

  // The question of a key-press delay (TRUE: start) and the progress of a
  // wait in seconds (TRUE: go on), replaced by tests.
  static std::function<BOOL()>& AskStartNext();
  static std::function<BOOL(DWORD nDone, DWORD nTotal, LPCSTR caption)>& WaitProgress();
  // The single view there is, or null.
  static CPlayListView* Get();

  CPlayListBox m_box;
  BOOL m_bFullPath = TRUE;

 private:
  BOOL WaitForNext(int nIndex);
};
