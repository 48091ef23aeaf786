// The track console over a song document: which strips it builds and in
// which order, how it follows the song's hints, the automation track, the
// current strip, and its kind in the view registry.
#include "TarvConsoleTestSupport.h"

#include "CAudChannels.h"
#include "CAuxStrip.h"
#include "CMainStrip.h"
#include "DocHints.h"

using namespace consoletest;

namespace {
using Strips = std::vector<std::pair<int, int>>;
}  // namespace

TEST_F(TarvConsoleTest, ViewConsoleOpensOneConsolePerSongWithTrackStripsInNumberOrder) {
  Track(2);
  Track(1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(Strips({{0, 1}, {0, 2}}), Order(v));
  char cls[64] = {};
  v->GetClassName(cls, sizeof cls);
  EXPECT_STREQ("CTarvConsoleView", cls);
  EXPECT_EQ(ID_VIEW_CONSOLE, v->GetViewCommandId());
  // A second console for the song brings the first forward.
  ASSERT_TRUE(OpenViewOfKind(m_doc, ID_VIEW_CONSOLE));
  int consoles = 0;
  for (CView* view : m_doc->GetViews()) consoles += dynamic_cast<CTarvConsoleView*>(view) != nullptr;
  EXPECT_EQ(1, consoles);
  EXPECT_EQ(v, CTarvConsoleView::FindForSeq(m_doc));
}

TEST_F(TarvConsoleTest, TheFactoryAcceptsBothLayoutGuidsAndOpensInModesZeroAndTwo) {
  CTarvConsoleViewFactory& f = GetTarvConsoleViewFactory();
  EXPECT_TRUE(f.AcceptsChunk(&CTarvConsoleView::kGuid, 0));
  EXPECT_TRUE(f.AcceptsChunk(&CTarvConsoleView::kOldGuid, 0));
  GUID other = CTarvConsoleView::kGuid;
  other.Data1 ^= 1;
  EXPECT_FALSE(f.AcceptsChunk(&other, 0));
  const BOOL modes[] = {TRUE, FALSE, TRUE, FALSE};
  for (int m = 0; m < 4; ++m) EXPECT_EQ(modes[m], f.MayOpen(m)) << m;
  EXPECT_EQ(420u, f.GetIconId());
  EXPECT_EQ(508u, f.GetAcceleratorId());
}

TEST_F(TarvConsoleTest, TheAutomationTrackGetsNoStripAndTheAudioEngineAddsAuxAndMains) {
  OpenEngine();
  Track(1);
  Track(2);
  CTrack* a = Track(5, -1);
  a->m_bConsoleAutomation = TRUE;
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  const int mains = CAudChannels::GetMainBusCount();
  ASSERT_GT(mains, 0);
  Strips want = {{0, 1}, {0, 2}, {3, -1}};
  for (int b = 0; b < mains; ++b) want.emplace_back(4, b);
  EXPECT_EQ(want, Order(v));
  EXPECT_EQ(5u, want.size()) << "two tracks, the container and the main buses";
  EXPECT_EQ(5, v->GetAutomationTrack());
  for (int i = 2; i < v->GetStripCount(); ++i) EXPECT_EQ(5, v->GetStripAt(i)->GetTrackNumber()) << i;
}

TEST_F(TarvConsoleTest, DISABLED_Snap) {
  OpenEngine();
  Track(1)->m_strName = "Piano";
  Track(2)->m_strName = "Bass";
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  AfxPumpMessages();
  QWidget* w = v->GetParentFrame()->AfxGetWidget();
  w->grab().save("/tmp/c2/console.png");
}
