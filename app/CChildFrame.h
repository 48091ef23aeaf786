// The frame of a song's window: it holds one view (its pane, kept at the
// frame's size), captions itself with its document's title and asks the
// document whether it may close (the save prompt for its last frame). It
// joins its document's list of frames while its window lives. Inside the
// main window it is an MDI child; without one (tests) a top-level window.
#pragma once

#include "CMDIChildWnd.h"
#include "CObject.h"

class CDocument;

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  CChildFrame();

  CDocument* GetActiveDocument() const;
  CWnd* GetPane() const { return GetDlgItem(0xE900); }
  // Makes the frame's window and its view from the context: an MDI child
  // of the program's main window when there is one.
  static BOOL LoadSongFrame(CWnd* pFrame, UINT nIDResource, struct CCreateContext* pContext);

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnClose() override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  CDocument* m_pDocument = nullptr;
};
