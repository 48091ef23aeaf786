// The dialog bar and the print preview: a bar's controls at the template's
// places speak to the frame and follow its update handlers; the preview
// shows a view's pages one at a time in the MDI client the view was lent
// to, steps through them, passes the bar's other controls to the view,
// draws the page again afterwards, and closes with its view.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

#include "Afx.h"
#include "AfxFrame.h"
#include "AfxMsg.h"
#include "CDC.h"
#include "CDialogBar.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "CPreviewView.h"
#include "CPrintInfo.h"
#include "CView.h"
#include "win32/Resources.h"

namespace {

constexpr UINT kBarId = 9505, kConfigure = 9117, kOwn = 9118;

// A bar as a print view names it: the preview's four buttons and two of
// the view's own, one of which the view never enables.
const ResDialogItem kBarItems[] = {
    {(int)AFX_ID_PREVIEW_PRINT, "Button", "&Print...", 0, FALSE, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 2, 2, 44, 14},
    {(int)AFX_ID_PREVIEW_NEXT, "Button", "&Next Page", 0, FALSE, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 48, 2, 44, 14},
    {(int)AFX_ID_PREVIEW_PREV, "Button", "Pre&v Page", 0, FALSE, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 94, 2, 44, 14},
    {(int)kConfigure, "Button", "&Configure...", 0, FALSE, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 140, 2, 50, 14},
    {(int)kOwn, "Button", "&Other", 0, FALSE, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 192, 2, 30, 14},
    {(int)AFX_ID_PREVIEW_CLOSE, "Button", "&Close", 0, FALSE, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 224, 2, 40, 14},
};
const ResDialog kBarDialogs[] = {
    {kBarId, FALSE, 0, 0, 270, 18, WS_CHILD, 0, 0, "", "", 0, 0, 0, 0, 0, "", kBarItems, 6},
};
const ResModuleTable kTable = {RES_TABLE_VERSION, "AfxPrintPreviewTest", nullptr, 0, nullptr, 0, nullptr, 0,
                               kBarDialogs, 1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};
const ResAutoRegister kRegister(&kTable);

// A view of n pages, each with a black square at a place of its own; the
// Configure command makes it a view of fewer pages.
class CPagesView : public CView {
 public:
  explicit CPagesView(int pages) : m_nPages(pages) {
    OnCommandId(kConfigure, [this] {
      m_nConfigured++;
      m_nPages = m_nPagesAfterConfigure;
    });
    OnUpdateCommandUI(kOwn, [](CCmdUI* ui) { ui->Enable(FALSE); });
    OnCommandId(ID_FILE_PRINT, [this] { m_nPrintCommands++; });
  }
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    if (m_nPages == 0) return FALSE;
    return DoPreparePrinting(pInfo);
  }
  void OnBeginPrinting(CDC*, CPrintInfo*) override { m_parentsWhilePrinting.push_back(GetParent()); }
  void OnPrepareDC(CDC*, CPrintInfo* pInfo) override {
    if (pInfo) pInfo->m_bContinuePrinting = (int)pInfo->m_nCurPage <= m_nPages;
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    const int page = (int)pInfo->m_nCurPage;
    m_printed.push_back(page);
    pDC->FillSolidRect(MarkAt(page).x, MarkAt(page).y, 100, 100, RGB(0, 0, 0));
    if (page >= m_nPages) pInfo->SetMaxPage((UINT)page);
  }
  static CPoint MarkAt(int page) { return CPoint(100 + 150 * page, 200); }

  int m_nPages;
  int m_nPagesAfterConfigure = 2;
  int m_nConfigured = 0, m_nPrintCommands = 0;
  std::vector<int> m_printed;
  std::vector<CWnd*> m_parentsWhilePrinting;
};

CWnd* Button(CDialogBar* bar, UINT id) { return bar ? bar->GetDlgItem((int)id) : nullptr; }

void Click(CDialogBar* bar, UINT id) {
  ASSERT_NE(nullptr, Button(bar, id)) << id;
  Button(bar, id)->SendMessage(BM_CLICK);
  AfxPumpMessages();
}

// Whether the page image shows the mark of a page: black at the middle of
// its square, white where another page's square would be.
bool ShowsMarkOf(const QImage& img, int page) {
  for (int p = 1; p <= 4; p++) {
    const CPoint at = CPagesView::MarkAt(p) + CPoint(50, 50);
    if (at.x >= img.width() || at.y >= img.height()) return false;
    const bool black = qGray(img.pixel(at.x, at.y)) < 64;
    if (black != (p == page)) return false;
  }
  return true;
}

void IdleUpdate(CFrameWnd* frame) {
  frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
}

class AfxPrintPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    m_main = new CMDIFrameWnd;
    ASSERT_TRUE(m_main->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
    m_main->ShowWindow(SW_SHOW);
    m_child = new CMDIChildWnd;
    ASSERT_TRUE(m_child->Create(nullptr, "Pages", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), m_main));
    AfxPumpMessages();
  }
  void TearDown() override {
    if (CPreviewView* p = CPreviewView::GetCurrent()) p->Close();
    if (m_main) m_main->DestroyWindow();
    AfxPumpMessages();
  }
  CPagesView* MakeView(int pages) {
    auto* v = new CPagesView(pages);
    if (!v->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), m_child, AFX_IDW_PANE_FIRST))
      return nullptr;
    return v;
  }
  // The preview as a view starts it: lent to the MDI client meanwhile.
  BOOL Preview(CPagesView* v) {
    CWnd* frame = v->GetParent();
    v->SetParent(m_main->GetClientWindow());
    const BOOL ok = v->DoPrintPreview(kBarId, v);
    v->SetParent(frame);
    AfxPumpMessages();
    return ok;
  }
  // A view of n pages and its preview; null when either is missing.
  CPreviewView* PreviewOf(int pages, CPagesView** pView) {
    *pView = MakeView(pages);
    if (!*pView || !Preview(*pView)) return nullptr;
    return CPreviewView::GetCurrent();
  }
  CMDIFrameWnd* m_main = nullptr;
  CMDIChildWnd* m_child = nullptr;
};

}  // namespace

TEST(AfxDialogBar, ItsControlsStandAtTheTemplatesPlacesAndSpeakToTheFrame) {
  AfxEnsureApplication();
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Bar", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 300)));
  std::vector<UINT> heard;
  frame->OnCommandId(kConfigure, [&] { heard.push_back(kConfigure); });
  frame->OnCommandId(AFX_ID_PREVIEW_NEXT, [&] { heard.push_back(AFX_ID_PREVIEW_NEXT); });
  frame->OnUpdateCommandUI(kOwn, [](CCmdUI* ui) { ui->Enable(FALSE); });
  frame->ShowWindow(SW_SHOW);
  CDialogBar bar;
  ASSERT_TRUE(bar.Create(frame, kBarId, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_PREVIEW_BAR));
  AfxPumpMessages();
  // Every control, with its text, in template order; laid out in pixels of
  // the template's dialog units.
  const char* texts[] = {"&Print...", "&Next Page", "Pre&v Page", "&Configure...", "&Other", "&Close"};
  CRect prev(0, 0, 0, 0);
  for (int i = 0; i < 6; i++) {
    CWnd* b = Button(&bar, (UINT)kBarItems[i].nId);
    ASSERT_NE(nullptr, b) << texts[i];
    CString t;
    b->GetWindowText(t);
    EXPECT_STREQ(texts[i], t.GetString());
    CRect r;
    b->GetWindowRect(&r);
    bar.ScreenToClient(&r);
    EXPECT_GT(r.left, prev.left) << texts[i] << " stands right of the one before";
    EXPECT_GT(r.Width(), kBarItems[i].cx) << texts[i] << " in pixels, wider than its dialog units";
    prev = r;
  }
  // Along the top, the whole width, the template's height.
  CRect br, fr;
  bar.GetWindowRect(&br);
  frame->GetClientRect(&fr);
  EXPECT_EQ(fr.Width(), br.Width());
  EXPECT_EQ(bar.m_sizeDefault.cy, br.Height());
  EXPECT_GT(bar.m_sizeDefault.cy, 18);
  // The controls speak to the frame; the frame's handlers decide their state.
  Click(&bar, kConfigure);
  Click(&bar, AFX_ID_PREVIEW_NEXT);
  EXPECT_EQ((std::vector<UINT>{kConfigure, AFX_ID_PREVIEW_NEXT}), heard);
  IdleUpdate(frame);
  EXPECT_FALSE(Button(&bar, kOwn)->IsWindowEnabled()) << "its handler disables it";
  EXPECT_FALSE(Button(&bar, AFX_ID_PREVIEW_PREV)->IsWindowEnabled()) << "no handler: a button that cannot run";
  EXPECT_TRUE(Button(&bar, kConfigure)->IsWindowEnabled());
  bar.DestroyWindow();
  frame->DestroyWindow();
  AfxPumpMessages();
}

TEST(AfxDialogBar, AMissingTemplateMakesNoBar) {
  AfxEnsureApplication();
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Bar", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  CDialogBar bar;
  EXPECT_FALSE(bar.Create(frame, 9999, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_PREVIEW_BAR));
  EXPECT_EQ(nullptr, bar.m_hWnd);
  frame->DestroyWindow();
  AfxPumpMessages();
}

TEST_F(AfxPrintPreview, ShowsThePagesOneAtATimeInTheClientTheViewWasLentTo) {
  CPagesView* v = MakeView(3);
  ASSERT_NE(nullptr, v);
  ASSERT_TRUE(Preview(v));
  CPreviewView* p = CPreviewView::GetCurrent();
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(m_main->GetClientWindow(), p->GetPreviewFrame()->GetParent()) << "a frame in the MDI client";
  ASSERT_FALSE(v->m_parentsWhilePrinting.empty());
  EXPECT_EQ(m_main->GetClientWindow(), v->m_parentsWhilePrinting.front()) << "lent while the preview is set up";
  EXPECT_EQ(m_child, v->GetParent()) << "and given back";
  EXPECT_EQ(v, p->GetPrintView());
  // Only the page shown is drawn.
  EXPECT_EQ((std::vector<int>{1}), v->m_printed);
  EXPECT_EQ(1u, p->GetCurrentPage());
  EXPECT_TRUE(ShowsMarkOf(p->GetPageImage(), 1));
  CDialogBar* bar = p->GetToolBar();
  ASSERT_NE(nullptr, bar);
  IdleUpdate(m_main);
  EXPECT_FALSE(Button(bar, AFX_ID_PREVIEW_PREV)->IsWindowEnabled()) << "no page before the first";
  EXPECT_TRUE(Button(bar, AFX_ID_PREVIEW_NEXT)->IsWindowEnabled());
  EXPECT_FALSE(Button(bar, kOwn)->IsWindowEnabled()) << "the view's own handler decides";
  EXPECT_TRUE(Button(bar, kConfigure)->IsWindowEnabled());
  // Steps: each page drawn as it is shown, Next disabled on the last.
  const struct {
    UINT button;
    UINT page;
    BOOL prev, next;
  } steps[] = {{AFX_ID_PREVIEW_NEXT, 2, TRUE, TRUE},
               {AFX_ID_PREVIEW_NEXT, 3, TRUE, FALSE},
               {AFX_ID_PREVIEW_NEXT, 3, TRUE, FALSE},
               {AFX_ID_PREVIEW_PREV, 2, TRUE, TRUE},
               {AFX_ID_PREVIEW_PREV, 1, FALSE, TRUE},
               {AFX_ID_PREVIEW_PREV, 1, FALSE, TRUE}};
  for (const auto& s : steps) {
    // As a menu or key would send it: whatever the button shows.
    p->GetPreviewFrame()->OnCmdMsg(s.button, CN_COMMAND, nullptr, nullptr);
    IdleUpdate(m_main);
    EXPECT_EQ(s.page, p->GetCurrentPage());
    EXPECT_TRUE(ShowsMarkOf(p->GetPageImage(), (int)s.page)) << s.page;
    EXPECT_EQ(s.prev, Button(bar, AFX_ID_PREVIEW_PREV)->IsWindowEnabled()) << s.page;
    EXPECT_EQ(s.next, Button(bar, AFX_ID_PREVIEW_NEXT)->IsWindowEnabled()) << s.page;
    EXPECT_EQ(s.page, (UINT)v->m_printed.back());
  }
  // The pane shows the page: its middle is paper, its corner the backdrop.
  QImage shown = p->AfxGetWidget()->grab().toImage();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(qRgb(128, 128, 128), shown.pixel(2, 2) | 0xFF000000u);
  EXPECT_EQ(qRgb(255, 255, 255), shown.pixel(shown.width() / 2, shown.height() - 20) | 0xFF000000u);
  Click(bar, AFX_ID_PREVIEW_CLOSE);
  EXPECT_EQ(nullptr, CPreviewView::GetCurrent());
  EXPECT_EQ(m_child, v->GetParent());
}

// The view's own controls on the bar reach the view; the page shown is
// drawn again, and a page past the view's new end gives way to its last.
TEST_F(AfxPrintPreview, TheViewsOwnButtonReachesItAndThePageIsDrawnAgain) {
  CPagesView* v = nullptr;
  CPreviewView* p = PreviewOf(3, &v);
  ASSERT_NE(nullptr, p);
  Click(p->GetToolBar(), AFX_ID_PREVIEW_NEXT);
  Click(p->GetToolBar(), AFX_ID_PREVIEW_NEXT);
  ASSERT_EQ(3u, p->GetCurrentPage());
  Click(p->GetToolBar(), kConfigure);
  EXPECT_EQ(1, v->m_nConfigured);
  ASSERT_EQ(p, CPreviewView::GetCurrent());
  EXPECT_EQ(2u, p->GetCurrentPage()) << "the view now ends at page 2";
  EXPECT_TRUE(p->IsLastPage());
  EXPECT_TRUE(ShowsMarkOf(p->GetPageImage(), 2));
  // A view that prints nothing any more: the preview goes.
  v->m_nPagesAfterConfigure = 0;
  Click(p->GetToolBar(), kConfigure);
  EXPECT_EQ(nullptr, CPreviewView::GetCurrent());
}

TEST_F(AfxPrintPreview, PrintClosesThePreviewAndPrintsThroughTheViewsFrame) {
  CPagesView* v = nullptr;
  CPreviewView* p = PreviewOf(2, &v);
  ASSERT_NE(nullptr, p);
  Click(p->GetToolBar(), AFX_ID_PREVIEW_PRINT);
  EXPECT_EQ(nullptr, CPreviewView::GetCurrent());
  EXPECT_EQ(1, v->m_nPrintCommands) << "the frame routes Print to its view";
}

TEST_F(AfxPrintPreview, AViewThatPrintsNothingHasNoPreviewAndAClosingViewEndsIt) {
  CPagesView* empty = MakeView(0);
  ASSERT_NE(nullptr, empty);
  EXPECT_FALSE(Preview(empty));
  EXPECT_EQ(nullptr, CPreviewView::GetCurrent());
  empty->DestroyWindow();
  CPagesView* v = MakeView(2);
  ASSERT_NE(nullptr, v);
  ASSERT_TRUE(Preview(v));
  ASSERT_NE(nullptr, CPreviewView::GetCurrent());
  // A second preview takes the place of the first.
  ASSERT_TRUE(Preview(v));
  ASSERT_NE(nullptr, CPreviewView::GetCurrent());
  v->DestroyWindow();
  AfxPumpMessages();
  EXPECT_EQ(nullptr, CPreviewView::GetCurrent());
}
