// The frame of a song's window: it holds one view (its pane, kept at the
// frame's size), captions itself with its document's title and asks the
// document whether it may close (the save prompt for its last frame). It
// joins its document's list of frames while its window lives.
#pragma once

#include "CWnd.h"
#include "CObject.h"

class CDocument;

class CChildFrame : public CWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  CChildFrame();

  CDocument* GetActiveDocument() const;
  CWnd* GetPane() const { return GetDlgItem(0xE900); }

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnClose() override;
  void OnSize(UINT type, int cx, int cy) override;

 protected:
  void PostNcDestroy() override { delete this; }

 private:
  CDocument* m_pDocument = nullptr;
};
