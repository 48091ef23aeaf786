// The single-document template, the topmost band and a window's limits.
#include <gtest/gtest.h>

#include <QWidget>

#include "Afx.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CSingleDocTemplate.h"
#include "CView.h"

namespace {

// Drives a single-document template through new, open and failed open, and checks that the same
// document, frame and view serve throughout. The document counts the calls it gets and can be told
// to fail, so the counters and the title show which path the template took. A second test works on
// a bare frame window: the size limits it gives by message must reach the Qt widget, and the
// topmost band must switch on and off without moving, resizing or hiding it.
class CCountDoc : public CDocument {
  DECLARE_DYNCREATE(CCountDoc)
public:
  int news = 0, opens = 0;
  // touchOnFail counts only together with failOpen: it sets the modified flag before the failure,
  // as a load that stopped half way would.
  bool failOpen = false, touchOnFail = false;
  BOOL OnNewDocument() override {
    ++news;
    return CDocument::OnNewDocument();
  }
  BOOL OnOpenDocument(LPCSTR) override {
    ++opens;
    if (failOpen) {
      if (touchOnFail) SetModifiedFlag(TRUE);
      return FALSE;
    }
    return TRUE;
  }
};
IMPLEMENT_DYNCREATE(CCountDoc, CDocument)

class CPlainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CPlainFrame)
};
IMPLEMENT_DYNCREATE(CPlainFrame, CObject)

class CPlainView : public CView {
  DECLARE_DYNCREATE(CPlainView)
};
IMPLEMENT_DYNCREATE(CPlainView, CView)

TEST(AfxSingleDoc, NewAndOpenReuseTheOneDocumentFrameAndView) {
  CSingleDocTemplate tpl(0, RUNTIME_CLASS(CCountDoc), RUNTIME_CLASS(CPlainFrame), RUNTIME_CLASS(CPlainView));
  auto* doc = dynamic_cast<CCountDoc*>(tpl.OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  CWnd* frame = tpl.GetOnlyFrame();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(doc->GetViews().size(), 1u);
  CView* view = doc->GetViews()[0];
  EXPECT_EQ(std::string(doc->GetTitle()), "Untitled");

  EXPECT_EQ(tpl.OpenDocumentFile("/tmp/some.list"), doc);
  EXPECT_EQ(std::string(doc->GetTitle()), "some.list");
  EXPECT_EQ(tpl.OpenDocumentFile(nullptr), doc);
  EXPECT_EQ(tpl.GetOnlyFrame(), frame);
  ASSERT_EQ(doc->GetViews().size(), 1u);
  EXPECT_EQ(doc->GetViews()[0], view);
  EXPECT_EQ(tpl.GetDocuments().size(), 1u);
  // Two calls with a null path give news 2 and the one call with a path gives opens 1, so opening
  // a file does not pass through OnNewDocument.
  EXPECT_EQ(doc->news, 2);
  EXPECT_EQ(doc->opens, 1);

  // A failed open that touched nothing leaves the document as it was; one
  // that emptied it half way makes it a new one.
  tpl.OpenDocumentFile("/tmp/kept.list");
  doc->failOpen = true;
  EXPECT_EQ(tpl.OpenDocumentFile("/tmp/bad.list"), nullptr);
  EXPECT_EQ(std::string(doc->GetTitle()), "kept.list");
  EXPECT_EQ(doc->news, 2);
  doc->touchOnFail = true;
  EXPECT_EQ(tpl.OpenDocumentFile("/tmp/bad.list"), nullptr);
  // The modified flag is what sets this failure apart from the one before: the template runs
  // OnNewDocument once more (2 to 3), and the title and the flag start afresh.
  EXPECT_EQ(std::string(doc->GetTitle()), "Untitled");
  EXPECT_EQ(doc->news, 3);
  EXPECT_FALSE(doc->IsModified());
  frame->DestroyWindow();
  tpl.CloseAllDocuments(TRUE);
}

TEST(AfxSingleDoc, TopmostBandKeepsPlaceAndMinMaxInfoLimitsTheSize) {
  class CLimitedFrame : public CFrameWnd {
  public:
    CLimitedFrame() {
      OnMessage(WM_GETMINMAXINFO, [](WPARAM, LPARAM l) {
        ((MINMAXINFO*)l)->ptMinTrackSize = {120, 90};
        return (LRESULT)0;
      });
    }
  };
  auto* frame = new CLimitedFrame;
  ASSERT_TRUE(frame->Create(nullptr, "limits", WS_OVERLAPPEDWINDOW, CRect(20, 30, 320, 330)));
  frame->ShowWindow(SW_SHOW);
  AfxApplyMinMaxInfo(frame->m_hWnd);
  QWidget* w = frame->AfxGetWidget();
  EXPECT_EQ(w->minimumSize(), QSize(120, 90));
  // 10 by 10 lies below the limit of 120 by 90, so the window must stop at the limit.
  frame->MoveWindow(20, 30, 10, 10);
  CRect r;
  frame->GetWindowRect(&r);
  EXPECT_GE(r.Width(), 120);
  EXPECT_GE(r.Height(), 90);

  frame->MoveWindow(20, 30, 300, 300);
  CRect before;
  frame->GetWindowRect(&before);
  EXPECT_FALSE(frame->GetExStyle() & WS_EX_TOPMOST);
  frame->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(frame->GetExStyle() & WS_EX_TOPMOST);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  // Qt hides a widget when its window flags change, so it has to be shown again after the switch;
  // the same holds for the way back below.
  EXPECT_TRUE(w->isVisible());
  CRect after;
  frame->GetWindowRect(&after);
  EXPECT_EQ(after.Size(), before.Size());
  EXPECT_EQ(after.TopLeft(), before.TopLeft());
  frame->SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(frame->GetExStyle() & WS_EX_TOPMOST);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w->isVisible());
  frame->DestroyWindow();
}

}  // namespace
