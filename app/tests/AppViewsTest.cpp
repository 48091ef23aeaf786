// The program's kinds of view in its main window: opening a kind on a song
// (one per song comes forward, restored; a new one opens maximised when the
// active window is, with the settings of the latest of its kind), showing
// frames, stored placements brought back into reach, layout names, the
// window-layout settings and the layouts and panels chosen by name. The
// frames: the advise sinks hear when the active window moves to another
// song (once, and never within a song); the click that activates an
// inactive window is swallowed while "WinEat1stClick" is on.
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <filesystem>
#include <string>

#include "AppTestSupport.h"
#include "AfxNotifyIcon.h"
#include "AppViews.h"
#include "CAppView.h"
#include "CAppViewFactory.h"
#include "CAudioMetersView.h"
#include "CEffectsView.h"
#include "CChildFrame.h"
#include "CMDIChildWnd.h"
#include "CMemFile.h"
#include "CRegKey.h"
#include "DocRes.h"
#include "DocTestSupport.h"
#include "TarvelinRes.h"
#include "ViewLayout.h"
#include "WindowLayoutFiles.h"
#include "win32/Resources.h"

using apptest::ShellTest;

namespace {

constexpr UINT kOneId = 32875;   // a kind of one view per song
constexpr UINT kManyId = 32801;  // a kind of any number

class CTestKindFactory : public CAppViewFactory {
 public:
  CTestKindFactory(BYTE kind, const CRuntimeClass* view, BOOL onePer) : m_kind(kind), m_view(view), m_onePer(onePer) {}
  void GetGUID(GUID* g) override { *g = {0x5EEDF00Du, 0x1234, 0x5678, {9, 8, 7, 6, 5, 4, 3, m_kind}}; }
  const CRuntimeClass* GetFrameClass() override { return RUNTIME_CLASS(CChildFrame); }
  const CRuntimeClass* GetViewClass() override { return m_view; }
  BOOL OnePerDocument() override { return m_onePer; }
  UINT GetIconId() override { return m_nIcon; }
  UINT m_nIcon = 0;
  BYTE m_kind;
  const CRuntimeClass* m_view;
  BOOL m_onePer;
};

CTestKindFactory* g_kinds[2];

// A view of a test kind; its layout is one byte, its setting.
template <int K>
class CTestKindView : public CAppView {
 public:
  static CObject* CreateObject() { return new CTestKindView<K>; }
  CBaseAppViewFactory* GetFactory() override { return g_kinds[K]; }
  UINT GetViewId() override { return K == 0 ? kOneId : kManyId; }
  BOOL SaveLayout(CFile* f) override {
    f->Write(&m_setting, 1);
    return TRUE;
  }
  BOOL LoadLayout(CFile* f, const LayoutChunkHeader*, DWORD n, int) override {
    if (n >= 1) f->Read(&m_setting, 1);
    return TRUE;
  }
  void OnLButtonDown(UINT, CPoint) override { ++m_nPresses; }
  void GetFrameTitle(CString& title) override {
    if (K == 1) title += " - Many";
  }
  BYTE m_setting = 0;
  int m_nPresses = 0;  // the presses that reached the view
};
const CRuntimeClass kOneClass = {"CTestOneView", (int)sizeof(CTestKindView<0>), &CTestKindView<0>::CreateObject,
                                 RUNTIME_CLASS(CAppView)};
const CRuntimeClass kManyClass = {"CTestManyView", (int)sizeof(CTestKindView<1>), &CTestKindView<1>::CreateObject,
                                  RUNTIME_CLASS(CAppView)};

class AppViewsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start());
    g_kinds[0] = new CTestKindFactory(0, &kOneClass, TRUE);
    g_kinds[1] = new CTestKindFactory(1, &kManyClass, FALSE);
    m_registry = {{kOneId, g_kinds[0]}, {kManyId, g_kinds[1]}};
    CBaseAppViewFactory::InitAll(&m_registry);
  }
  void TearDown() override {
    {
      CMessageBoxAnswer no(IDNO);
      for (CDocument* d : std::vector<CDocument*>(GetDocTemplate()->GetDocuments())) d->OnCloseDocument();
    }
    CBaseAppViewFactory::InitAll(nullptr);
    ShellTest::TearDown();
    delete g_kinds[0];
    delete g_kinds[1];
  }
  CTarvelinDoc* NewSong() {
    auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    // Touched, so that the next song does not close it.
    if (doc) doc->SetModifiedFlag(TRUE);
    AfxPumpMessages();
    return doc;
  }
  template <int K>
  std::vector<CTestKindView<K>*> Views() {
    std::vector<CTestKindView<K>*> out;
    for (CBaseAppView* v : CBaseAppView::LiveViews())
      if (auto* k = dynamic_cast<CTestKindView<K>*>(v)) out.push_back(k);
    return out;
  }
  static QMdiSubWindow* Sub(CBaseAppView* v) {
    auto* child = dynamic_cast<CMDIChildWnd*>(v->GetFrame());
    return child ? child->AfxGetSubWindow() : nullptr;
  }
  CBaseAppView* Active() { return CBaseAppView::FromWnd(GetActiveMDIChild()); }
  template <int K>
  CTestKindView<K>* OpenOn(CTarvelinDoc* doc) {
    auto* v = dynamic_cast<CTestKindView<K>*>(g_kinds[K]->OpenView(doc));
    AfxPumpMessages();
    return v;
  }
  static void Activate(CBaseAppView* v) {
    dynamic_cast<CMDIChildWnd*>(v->GetFrame())->MDIActivate();
    AfxPumpMessages();
  }
  static void Click(CView* v) {
    QTest::mouseClick(v->AfxGetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    AfxPumpMessages();
  }
  CRect Client() {
    CRect r;
    GetMDIClient()->GetClientRect(&r);
    return r;
  }

  CBaseAppViewFactory::Registry m_registry;
};

TEST_F(AppViewsTest, OnePerSongKindComesForwardRestoredAndEachSongHasItsOwn) {
  CTarvelinDoc* a = NewSong();
  ASSERT_NE(nullptr, a);
  ASSERT_TRUE(OpenViewOfKind(a, kOneId));
  ASSERT_EQ(1u, Views<0>().size());
  CTestKindView<0>* first = Views<0>()[0];
  EXPECT_TRUE(HasViewOfKind(a, kOneId));
  EXPECT_FALSE(HasViewOfKind(a, kManyId)) << "a kind of many views is never 'had'";
  first->ShowFrame(2);
  AfxPumpMessages();
  ASSERT_TRUE(IsIconic(first->GetFrame()->m_hWnd));
  // The menu command of the kind: the same view, restored and active.
  ASSERT_TRUE(a->OnCmdMsg(kOneId, CN_COMMAND, nullptr, nullptr));
  AfxPumpMessages();
  EXPECT_EQ(1u, Views<0>().size());
  EXPECT_FALSE(IsIconic(first->GetFrame()->m_hWnd));
  EXPECT_EQ(first, Active());
  // Another song gets one of its own.
  CTarvelinDoc* b = NewSong();
  ASSERT_TRUE(OpenViewOfKind(b, kOneId));
  EXPECT_EQ(2u, Views<0>().size());
  // A kind of many views opens another each time; an id without a factory
  // opens nothing.
  ASSERT_TRUE(OpenViewOfKind(a, kManyId));
  ASSERT_TRUE(OpenViewOfKind(a, kManyId));
  EXPECT_EQ(2u, Views<1>().size());
  size_t live = CBaseAppView::LiveViews().size();
  EXPECT_FALSE(OpenViewOfKind(a, 12345));
  EXPECT_TRUE(a->OnCmdMsg(ID_VIEW_NO_FACTORY, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(live, CBaseAppView::LiveViews().size());
}

// A window's icon as it shows, and an icon resource's own picture.
QImage IconImage(HICON icon) {
  QIcon* q = AfxIconOf(icon);
  return q ? q->pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
}
QImage ResourceIcon(UINT id) {
  const ResImage* r = ResFindImage(nullptr, RES_ICON, id);
  if (!r) return QImage();
  return QImage::fromData(r->pData, (int)r->cbData).scaled(32, 32).convertToFormat(QImage::Format_ARGB32);
}

// A new song's window (the template's own frame and view) shows the song
// icon, in the window and in its frame in the main window.
TEST_F(AppViewsTest, ASongsWindowShowsTheSongIcon) {
  CTarvelinDoc* doc = NewSong();
  ASSERT_NE(nullptr, doc);
  auto* frame = dynamic_cast<CMDIChildWnd*>(GetActiveMDIChild());
  ASSERT_NE(nullptr, frame);
  ASSERT_FALSE(ResourceIcon(IDR_SONGTYPE).isNull()) << "the song icon is a resource";
  EXPECT_NE(ResourceIcon(IDR_SONGTYPE), ResourceIcon(IDR_MAINFRAME));
  auto icon = (HICON)frame->SendMessage(WM_GETICON, ICON_SMALL, 0);
  ASSERT_NE(nullptr, icon);
  EXPECT_EQ(IconImage(icon), ResourceIcon(IDR_SONGTYPE));
  ASSERT_NE(nullptr, frame->AfxGetSubWindow());
  EXPECT_EQ(frame->AfxGetSubWindow()->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
            ResourceIcon(IDR_SONGTYPE));
}

TEST_F(AppViewsTest, FramesTakeTheirKindsIconAndTheTitleAsTheirViewFormatsIt) {
  g_kinds[1]->m_nIcon = IDR_MAINFRAME;
  CTarvelinDoc* doc = NewSong();
  ASSERT_TRUE(OpenViewOfKind(doc, kOneId));
  ASSERT_TRUE(OpenViewOfKind(doc, kManyId));
  CWnd* plain = Views<0>()[0]->GetFrame();
  CWnd* many = Views<1>()[0]->GetFrame();
  auto plainIcon = (HICON)plain->SendMessage(WM_GETICON, ICON_SMALL, 0);
  ASSERT_NE(nullptr, plainIcon) << "a kind without an icon shows the song icon";
  EXPECT_EQ(IconImage(plainIcon), ResourceIcon(IDR_SONGTYPE));
  auto icon = (HICON)many->SendMessage(WM_GETICON, ICON_SMALL, 0);
  ASSERT_NE(nullptr, icon);
  EXPECT_NE(nullptr, AfxIconOf(icon));
  EXPECT_FALSE(Sub(Views<1>()[0])->windowIcon().isNull());
  // The caption follows the document's title, as each view formats it (no
  // window number added).
  CString text;
  plain->GetWindowText(text);
  EXPECT_STREQ(doc->GetTitle(), text);
  doc->SetTitle("Song A");
  plain->GetWindowText(text);
  EXPECT_STREQ("Song A", text);
  many->GetWindowText(text);
  EXPECT_STREQ("Song A - Many", text);
  EXPECT_EQ(QString("Song A - Many"), Sub(Views<1>()[0])->windowTitle());
}

TEST_F(AppViewsTest, NewViewsOpenMaximisedWhenTheActiveIsAndStartWithTheLatestSettings) {
  CTarvelinDoc* doc = NewSong();
  ASSERT_TRUE(OpenViewOfKind(doc, kManyId));
  CTestKindView<1>* first = Views<1>()[0];
  first->m_setting = 77;
  first->ShowFrame(3);
  AfxPumpMessages();
  ASSERT_TRUE(IsIconic(first->GetFrame()->m_hWnd) == FALSE && IsZoomed(first->GetFrame()->m_hWnd));
  ASSERT_TRUE(OpenViewOfKind(doc, kManyId));
  AfxPumpMessages();
  ASSERT_EQ(2u, Views<1>().size());
  CTestKindView<1>* second = Views<1>()[1];
  EXPECT_EQ(second, Active());
  EXPECT_TRUE(IsZoomed(second->GetFrame()->m_hWnd));
  EXPECT_EQ(77, second->m_setting) << "the settings of the latest view of the kind";
  // Restored views open restored.
  second->ShowFrame(1);
  AfxPumpMessages();
  EXPECT_FALSE(IsZoomed(second->GetFrame()->m_hWnd));
  ASSERT_TRUE(OpenViewOfKind(doc, kManyId));
  AfxPumpMessages();
  EXPECT_FALSE(IsZoomed(Views<1>()[2]->GetFrame()->m_hWnd));
}

TEST_F(AppViewsTest, ShowFrameModes) {
  CTarvelinDoc* doc = NewSong();
  ASSERT_TRUE(OpenViewOfKind(doc, kManyId));
  ASSERT_TRUE(OpenViewOfKind(doc, kManyId));
  CTestKindView<1>* a = Views<1>()[0];
  CTestKindView<1>* b = Views<1>()[1];
  a->ShowFrame(3);
  AfxPumpMessages();
  EXPECT_TRUE(IsZoomed(a->GetFrame()->m_hWnd));
  EXPECT_EQ(a, Active());
  a->ShowFrame(1);
  AfxPumpMessages();
  EXPECT_FALSE(IsZoomed(a->GetFrame()->m_hWnd));
  b->ShowFrame(1);
  AfxPumpMessages();
  EXPECT_EQ(b, Active());
  EXPECT_FALSE(IsZoomed(b->GetFrame()->m_hWnd));
  b->ShowFrame(2);
  AfxPumpMessages();
  ASSERT_TRUE(IsIconic(b->GetFrame()->m_hWnd));
  // 7 activates and changes nothing else.
  a->ShowFrame(7);
  AfxPumpMessages();
  EXPECT_EQ(a, Active());
  EXPECT_FALSE(IsZoomed(a->GetFrame()->m_hWnd));
  EXPECT_TRUE(IsIconic(b->GetFrame()->m_hWnd));
}

TEST_F(AppViewsTest, StoredPlacementsComeBackWithinReachAndCascade) {
  CTarvelinDoc* doc = NewSong();
  ASSERT_TRUE(OpenViewOfKind(doc, kManyId));
  ASSERT_TRUE(OpenViewOfKind(doc, kManyId));
  CTestKindView<1>* a = Views<1>()[0];
  CTestKindView<1>* b = Views<1>()[1];
  CRect client = Client();
  ASSERT_GT(client.Width(), 200);
  // Saved on a larger screen: far right and below what this client shows.
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  wp.showCmd = SW_SHOWNORMAL;
  wp.rcNormalPosition = RECT{client.right + 900, client.bottom + 700, client.right + 1200, client.bottom + 900};
  wp.ptMinPosition = POINT{5000, 5000};
  a->RestorePlacement(&wp);
  AfxPumpMessages();
  WINDOWPLACEMENT got{};
  ASSERT_TRUE(GetWindowPlacement(a->GetFrame()->m_hWnd, &got));
  const int frame = GetSystemMetrics(SM_CYFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  CRect strip(got.rcNormalPosition.left + frame, got.rcNormalPosition.top + frame, got.rcNormalPosition.right - frame,
              got.rcNormalPosition.top + frame + caption);
  CRect meet;
  EXPECT_TRUE(meet.IntersectRect(strip, client)) << "its caption is inside the client";
  EXPECT_EQ(300, got.rcNormalPosition.right - got.rcNormalPosition.left) << "its size stays";
  // Two views of a kind restored at one corner step apart by a frame and a caption.
  wp.rcNormalPosition = RECT{10, 10, 210, 160};
  a->RestorePlacement(&wp);
  b->RestorePlacement(&wp);
  AfxPumpMessages();
  ASSERT_TRUE(GetWindowPlacement(a->GetFrame()->m_hWnd, &got));
  EXPECT_EQ(10, got.rcNormalPosition.left);
  ASSERT_TRUE(GetWindowPlacement(b->GetFrame()->m_hWnd, &got));
  EXPECT_EQ(10 + GetSystemMetrics(SM_CXFRAME) + caption, got.rcNormalPosition.left);
  EXPECT_EQ(10 + frame + caption, got.rcNormalPosition.top);
  // A maximised placement maximises, keeping its normal rectangle for later.
  wp.rcNormalPosition = RECT{40, 30, 240, 180};
  wp.showCmd = SW_SHOWMAXIMIZED;
  a->RestorePlacement(&wp);
  AfxPumpMessages();
  EXPECT_TRUE(IsZoomed(a->GetFrame()->m_hWnd));
  ASSERT_TRUE(GetWindowPlacement(a->GetFrame()->m_hWnd, &got));
  EXPECT_EQ(40, got.rcNormalPosition.left);
  EXPECT_EQ(30, got.rcNormalPosition.top);
}

struct CCountingSink : CChildFrame::IAdviseSink {
  void OnActiveDocumentChanged(CDocument* pNew, CDocument* pOld) override { calls.push_back({pNew, pOld}); }
  std::vector<std::pair<CDocument*, CDocument*>> calls;
};

TEST_F(AppViewsTest, SinksHearOfEachSwitchBetweenSongsOnlyOnce) {
  CTarvelinDoc* a = NewSong();
  CTestKindView<1>* a1 = OpenOn<1>(a);
  CTestKindView<1>* a2 = OpenOn<1>(a);
  CTarvelinDoc* b = NewSong();
  CTestKindView<1>* b1 = OpenOn<1>(b);
  ASSERT_TRUE(a1 && a2 && b1);
  auto* frame = dynamic_cast<CChildFrame*>(a1->GetFrame());
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(kManyId, frame->m_nViewId) << "the frame knows its kind";
  CCountingSink sink;
  CChildFrame::AddAdviseSink(&sink);
  Activate(a1);
  ASSERT_EQ(1u, sink.calls.size());
  EXPECT_EQ(a, sink.calls[0].first);
  EXPECT_EQ(b, sink.calls[0].second);
  Activate(a2);
  EXPECT_EQ(1u, sink.calls.size()) << "within one song nobody hears";
  Activate(b1);
  ASSERT_EQ(2u, sink.calls.size());
  EXPECT_EQ(b, sink.calls[1].first);
  CChildFrame::RemoveAdviseSink(&sink);
  Activate(a1);
  EXPECT_EQ(2u, sink.calls.size());
}

TEST_F(AppViewsTest, TheClickThatActivatesIsSwallowedWhileTheOptionIsOn) {
  CTarvelinDoc* a = NewSong();
  CTestKindView<1>* va = OpenOn<1>(a);
  CTarvelinDoc* b = NewSong();
  CTestKindView<1>* vb = OpenOn<1>(b);
  ASSERT_TRUE(va && vb);
  ASSERT_EQ(vb->GetFrame(), GetActiveMDIChild());
  app->m_bWinEat1stClick = TRUE;
  Click(va);
  EXPECT_EQ(va->GetFrame(), GetActiveMDIChild()) << "the click activates";
  EXPECT_EQ(0, va->m_nPresses) << "and goes no further";
  Click(va);
  EXPECT_EQ(1, va->m_nPresses) << "the next click acts";
  // Off: the activating click acts as well.
  app->m_bWinEat1stClick = FALSE;
  Click(vb);
  EXPECT_EQ(vb->GetFrame(), GetActiveMDIChild());
  EXPECT_EQ(1, vb->m_nPresses);
}

TEST_F(AppViewsTest, TheLayoutStreamKeepsTheWindowsStackingOrder) {
  CTarvelinDoc* doc = NewSong();
  for (BYTE setting : {1, 2, 3}) {
    ASSERT_NE(nullptr, OpenOn<1>(doc));
    Views<1>().back()->m_setting = setting;
  }
  Activate(Views<1>()[0]);  // the first opened is on top now
  CMemFile f;
  ASSERT_TRUE(SaveViewLayout(doc, &f));
  CBaseAppView::CloseDocumentViews(doc);
  ASSERT_TRUE(Views<1>().empty());
  f.SeekToBegin();
  ASSERT_TRUE(LoadViewLayout(doc, &f, 1));
  AfxPumpMessages();
  ASSERT_EQ(3u, Views<1>().size());
  auto* top = dynamic_cast<CTestKindView<1>*>(Active());
  ASSERT_NE(nullptr, top);
  EXPECT_EQ(1, top->m_setting);
  // Reopened bottom first: the views' opening order is the old stacking.
  EXPECT_EQ(2, Views<1>()[0]->m_setting);
  EXPECT_EQ(3, Views<1>()[1]->m_setting);
}

TEST(LayoutNames, TrimmedNamesWithoutReservedCharacters) {
  struct Case {
    const char* text;
    bool valid;
    const char* trimmed;
  } cases[] = {
      {"Mixing", true, "Mixing"},  {"  Mixing desk \t", true, "Mixing desk"}, {"", false, ""},
      {"   ", false, ""},          {"a.b", false, "a.b"},                     {"a/b", false, "a/b"},
      {"a\\b", false, "a\\b"},     {"why?", false, "why?"},                   {"x<y>", false, "x<y>"},
      {"one,two", false, "one,two"}, {"Take 2 (loud)", true, "Take 2 (loud)"},
  };
  for (const Case& c : cases) {
    CString name = c.text;
    EXPECT_EQ(c.valid, ValidateLayoutName(name) != FALSE) << c.text;
    EXPECT_STREQ(c.trimmed, (LPCSTR)name) << c.text;
  }
}

TEST_F(AppViewsTest, WindowLayoutSettingsComeFromTheRegistry) {
  EXPECT_TRUE(g_bLoadFromWrkFiles) << "on when never set";
  EXPECT_TRUE(g_bOnLoadCloseOld);
  {
    CRegKey key("Window Layouts", TRUE, REGHIVE_CURRENT_USER);
    key.SetDword("LoadFromWrkFiles", 0);
    key.SetDword("OnLoadCloseOld", 2);
  }
  ASSERT_TRUE(LoadWindowLayoutOptions());
  EXPECT_FALSE(g_bLoadFromWrkFiles);
  EXPECT_TRUE(g_bOnLoadCloseOld);
  g_bLoadFromWrkFiles = TRUE;
  g_bOnLoadCloseOld = FALSE;
  SaveWindowLayoutOptions();
  g_bOnLoadCloseOld = TRUE;
  LoadWindowLayoutOptions();
  EXPECT_TRUE(g_bLoadFromWrkFiles);
  EXPECT_FALSE(g_bOnLoadCloseOld);
  g_bOnLoadCloseOld = TRUE;
}

TEST_F(AppViewsTest, MetersAndEffectsOpenOnePerSongInFramesOfTheirOwn) {
  CTarvelinDoc* a = NewSong();
  CTarvelinDoc* b = NewSong();
  auto count = [](CTarvelinDoc* d, const CRuntimeClass* cls) {
    int n = 0;
    for (CView* v : d->GetViews()) n += v->IsKindOf(cls) ? 1 : 0;
    return n;
  };
  for (UINT id : {ID_VIEW_AUDIO_METERS, ID_VIEW_EFFECTS}) {
    const CRuntimeClass* cls = id == ID_VIEW_AUDIO_METERS ? RUNTIME_CLASS(CAudioMetersView) : RUNTIME_CLASS(CEffectsView);
    ASSERT_TRUE(a->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr));
    AfxPumpMessages();
    ASSERT_EQ(1, count(a, cls)) << id;
    CView* first = nullptr;
    for (CView* v : a->GetViews())
      if (v->IsKindOf(cls)) first = v;
    EXPECT_NE(nullptr, dynamic_cast<CChildFrame*>(first->GetParentFrame())) << id;
    // Another window comes forward; the command brings the view back, the
    // same one.
    ASSERT_TRUE(OpenViewOfKind(a, kManyId));
    ASSERT_TRUE(a->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr));
    AfxPumpMessages();
    EXPECT_EQ(1, count(a, cls)) << id;
    EXPECT_EQ(first->GetParentFrame(), GetActiveMDIChild()) << id;
    ASSERT_TRUE(b->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr));
    AfxPumpMessages();
    EXPECT_EQ(1, count(b, cls)) << "each song has its own";
  }
}

TEST_F(AppViewsTest, ChosenLayoutsCloseTheSongsViewsFirstAndPanelsNever) {
  std::string dir = fmtest::MakeTempDir("layouts");
  app->m_pathLayouts.SetCurrent(dir.c_str());
  app->m_pathPanels.SetCurrent(dir.c_str());
  CTarvelinDoc* doc = NewSong();
  ASSERT_TRUE(OpenViewOfKind(doc, kManyId));
  Views<1>()[0]->m_setting = 5;
  ASSERT_TRUE(SaveWindowLayoutFile(doc, (dir + "/Mix" + kLayoutExtension).c_str()));
  ASSERT_TRUE(SaveWindowLayoutFile(doc, (dir + "/Desk" + kPanelExtension).c_str()));
  ASSERT_TRUE(OpenViewOfKind(doc, kOneId));
  // A layout replaces the song's views (the setting on).
  g_bOnLoadCloseOld = TRUE;
  ASSERT_TRUE(LoadChosenLayout(doc, " Mix ", LAYOUT_KIND_WINDOWS));
  EXPECT_TRUE(Views<0>().empty());
  ASSERT_EQ(1u, Views<1>().size());
  EXPECT_EQ(5, Views<1>()[0]->m_setting);
  EXPECT_STREQ("", (LPCSTR)GetLastOpenedPath());
  // A panel joins the views there are.
  ASSERT_TRUE(OpenViewOfKind(doc, kOneId));
  ASSERT_TRUE(LoadChosenLayout(doc, "Desk", LAYOUT_KIND_PANEL));
  EXPECT_EQ(1u, Views<0>().size());
  EXPECT_EQ(2u, Views<1>().size());
  EXPECT_STREQ("Desk", (LPCSTR)GetLastOpenedPath());
  // The setting off keeps them for a layout too.
  g_bOnLoadCloseOld = FALSE;
  ASSERT_TRUE(LoadLayoutFileForDoc(doc, (dir + "/Mix" + kLayoutExtension).c_str(), FALSE));
  EXPECT_EQ(3u, Views<1>().size());
  g_bOnLoadCloseOld = TRUE;
  // Names that are not layout names, files that are not there and paths
  // too long to make load nothing and close nothing.
  size_t live = CBaseAppView::LiveViews().size();
  EXPECT_FALSE(LoadChosenLayout(doc, "../Mix", LAYOUT_KIND_WINDOWS));
  EXPECT_FALSE(LoadChosenLayout(doc, std::string(400, 'x').c_str(), LAYOUT_KIND_WINDOWS));
  EXPECT_EQ(live, CBaseAppView::LiveViews().size());
  EXPECT_FALSE(LoadChosenLayout(doc, "Missing", LAYOUT_KIND_PANEL));
  EXPECT_EQ(live, CBaseAppView::LiveViews().size());
}

}  // namespace
