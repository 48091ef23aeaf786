// The song windows' frames in the main window: the advise sinks hear when
// the active window moves to another song (once, and never within a song);
// the click that activates an inactive window is swallowed while
// "WinEat1stClick" is on.
#include <QMdiSubWindow>
#include <QTest>

#include "AppTestSupport.h"
#include "CAppView.h"
#include "CAppViewFactory.h"
#include "CChildFrame.h"
#include "CMDIChildWnd.h"
#include "CTarvelinDocTemplate.h"
#include "CTarvelinDoc.h"

using apptest::ShellTest;

namespace {

// Opens song windows of a small test view kind in the main window, then checks which activations
// the sinks hear of and which clicks reach a view. SetUp starts the program before it puts the
// kind into the registry, and the views find their factory through the shared g_kind. OpenOn,
// Activate and Click pump messages before they return, so a test can check the active frame, the
// sink's calls and the press counts straight away.
constexpr UINT kKindId = 32801;
// CreateObject takes no arguments, so a new view cannot be handed its factory and reads it here.
// It must be set before a view opens and stay valid until the views are gone.
CAppViewFactory* g_kind = nullptr;

// A view that counts the presses that reach it.
class CClickView : public CAppView {
 public:
  static CObject* CreateObject() { return new CClickView; }
  CBaseAppViewFactory* GetFactory() override { return g_kind; }
  UINT GetViewId() override { return kKindId; }
  void OnLButtonDown(UINT, CPoint) override { ++m_nPresses; }
  int m_nPresses = 0;
};
const CRuntimeClass kClickClass = {"CClickView", (int)sizeof(CClickView), &CClickView::CreateObject,
                                   RUNTIME_CLASS(CAppView)};

class CClickKind : public CAppViewFactory {
 public:
  void GetGUID(GUID* g) override { *g = {0xC11C0001u, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}; }
  const CRuntimeClass* GetFrameClass() override { return RUNTIME_CLASS(CChildFrame); }
  const CRuntimeClass* GetViewClass() override { return &kClickClass; }
  // The sink test needs two windows on one song, so the kind must allow more than one.
  BOOL OnePerDocument() override { return FALSE; }
};

struct CCountingSink : CChildFrame::IAdviseSink {
  void OnActiveDocumentChanged(CDocument* pNew, CDocument* pOld) override { calls.push_back({pNew, pOld}); }
  std::vector<std::pair<CDocument*, CDocument*>> calls;
};

class ChildFrameTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start());
    g_kind = new CClickKind;
    m_registry = {{kKindId, g_kind}};
    CBaseAppViewFactory::InitAll(&m_registry);
  }
  void TearDown() override {
    {
      // NewSong marks its songs as modified; the answer No lets them close without being saved and
      // without waiting for a user.
      CMessageBoxAnswer no(IDNO);
      // Closing a document takes it off the template's list, so the loop runs over a copy.
      for (CDocument* d : std::vector<CDocument*>(GetDocTemplate()->GetDocuments())) d->OnCloseDocument();
    }
    CBaseAppViewFactory::InitAll(nullptr);
    ShellTest::TearDown();
    // Deleted last, after the songs are closed and the registry is withdrawn, since both refer to
    // it.
    delete g_kind;
  }
  CTarvelinDoc* NewSong() {
    auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    if (doc) doc->SetModifiedFlag(TRUE);
    return doc;
  }
  CClickView* OpenOn(CTarvelinDoc* doc) {
    auto* v = dynamic_cast<CClickView*>(g_kind->OpenView(doc));
    AfxPumpMessages();
    return v;
  }
  static void Activate(CClickView* v) {
    dynamic_cast<CMDIChildWnd*>(v->GetFrame())->MDIActivate();
    AfxPumpMessages();
  }
  static void Click(CClickView* v) {
    // A real mouse event through Qt, not a direct call of OnLButtonDown, so the activation and the
    // swallowing take part.
    QTest::mouseClick(v->AfxGetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    AfxPumpMessages();
  }
  static CWnd* ActiveFrame() { return GetActiveMDIChild(); }

  CBaseAppViewFactory::Registry m_registry;
};

TEST_F(ChildFrameTest, SinksHearOfEachSwitchBetweenSongsOnlyOnce) {
  CTarvelinDoc* a = NewSong();
  CClickView* a1 = OpenOn(a);
  CClickView* a2 = OpenOn(a);
  CTarvelinDoc* b = NewSong();
  CClickView* b1 = OpenOn(b);
  ASSERT_TRUE(a1 && a2 && b1);
  auto* frame = dynamic_cast<CChildFrame*>(a1->GetFrame());
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(kKindId, frame->m_nViewId) << "the frame knows its kind";
  CCountingSink sink;
  // Added once all three windows are open, so the openings are not recorded; song b is active at
  // this point.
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
  // The sink is a local and must be taken off before it goes out of scope. The switch from b to a
  // below would otherwise be a third call.
  CChildFrame::RemoveAdviseSink(&sink);
  Activate(a1);
  EXPECT_EQ(2u, sink.calls.size());
}

TEST_F(ChildFrameTest, TheClickThatActivatesIsSwallowedWhileTheOptionIsOn) {
  CTarvelinDoc* a = NewSong();
  CClickView* va = OpenOn(a);
  CTarvelinDoc* b = NewSong();
  CClickView* vb = OpenOn(b);
  ASSERT_TRUE(va && vb);
  ASSERT_EQ(vb->GetFrame(), ActiveFrame());
  app->m_bWinEat1stClick = TRUE;
  Click(va);
  EXPECT_EQ(va->GetFrame(), ActiveFrame()) << "the click activates";
  EXPECT_EQ(0, va->m_nPresses) << "and goes no further";
  Click(va);
  EXPECT_EQ(1, va->m_nPresses) << "the next click acts";
  // Off: the activating click acts as well.
  app->m_bWinEat1stClick = FALSE;
  // va is active after its two clicks, so this click again has to activate a window first.
  Click(vb);
  EXPECT_EQ(vb->GetFrame(), ActiveFrame());
  EXPECT_EQ(1, vb->m_nPresses);
}

}  // namespace
