// The frame of a song's window: it holds one view (its pane, kept at the
// frame's size), captions itself with its document's title and asks the
// document whether it may close (the save prompt for its last frame). It
// joins its document's list of frames while its window lives. Inside the
// main window it is an MDI child; without one (tests) a top-level window.
// Its icon is its view's kind's (the factory's), else the song icon; its caption the document's
// title as its view formats it. When the active window moves to another song, the advise sinks hear of
// it; the click that activates an inactive frame can be swallowed
// ("WinEat1stClick"), so that it does not also edit.
#pragma once

#include "CMDIChildWnd.h"
#include "CObject.h"

class CDocument;

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  // Told when the active window changes from one song to another.
  class IAdviseSink {
   public:
    virtual void OnActiveDocumentChanged(CDocument* pNewDoc, CDocument* pOldDoc) = 0;

   protected:
    ~IAdviseSink() = default;
  };
  static void AddAdviseSink(IAdviseSink* pSink);
  static void RemoveAdviseSink(IAdviseSink* pSink);

  CChildFrame();
  // The view id of the frame's kind (its factory's), 0 until its view exists.
  UINT m_nViewId = 0;

  CDocument* GetActiveDocument() const override;
  // The document's title as the frame's view formats it, when the frame adds
  // the document's title (FWS_ADDTOTITLE).
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  CWnd* GetPane() const { return GetDlgItem(0xE900); }
  // Makes the frame's window and its view from the context: an MDI child
  // of the program's main window when there is one.
  static BOOL LoadSongFrame(CWnd* pFrame, UINT nIDResource, struct CCreateContext* pContext);
  // Makes the frame's panes once its window exists: the context's view as
  // the one pane; frames of several panes make them their way.
  virtual BOOL CreatePanes(struct CCreateContext* pContext);

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnClose() override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;

 private:
  void OnMDIActivate(CWnd* pActivated, CWnd* pDeactivated);
  CDocument* m_pDocument = nullptr;
  BOOL m_bMdiActive = FALSE;  // between the MDI client's activation and deactivation
};
