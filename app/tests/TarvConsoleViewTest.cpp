// The track console over a song document: which strips it builds and in
// which order, how it follows the song's hints, the automation track, the
// current strip, and its kind in the view registry.
#include "TarvConsoleTestSupport.h"

#include "CAudChannels.h"
#include "CAuxStrip.h"
#include "CMainStrip.h"
#include "AfxImageCompare.h"
#include "DocHints.h"

using namespace consoletest;

namespace {
using Strips = std::vector<std::pair<int, int>>;
}  // namespace

TEST_F(TarvConsoleTest, ViewConsoleOpensOneConsolePerSongWithTrackStripsInNumberOrder) {
  // The tracks are made in falling order, so the expected 1, 2 can only come from sorting by
  // number.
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
  // The comparison counts as 1 for a console and 0 for another kind of view, so the sum is the
  // number of consoles.
  for (CView* view : m_doc->GetViews()) consoles += dynamic_cast<CTarvConsoleView*>(view) != nullptr;
  EXPECT_EQ(1, consoles);
  EXPECT_EQ(v, CTarvConsoleView::FindForSeq(m_doc));
}

TEST_F(TarvConsoleTest, TheFactoryAcceptsBothLayoutGuidsAndOpensInModesZeroAndTwo) {
  CTarvConsoleViewFactory& f = GetTarvConsoleViewFactory();
  EXPECT_TRUE(f.AcceptsChunk(&CTarvConsoleView::kGuid, 0));
  EXPECT_TRUE(f.AcceptsChunk(&CTarvConsoleView::kOldGuid, 0));
  // One flipped bit in the first field is enough to make a GUID that the factory must refuse.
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
  // The automation track needs both the negative port and the flag. With the negative port alone,
  // a track gets a strip of kind 1.
  CTrack* a = Track(5, -1);
  a->m_bConsoleAutomation = TRUE;
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  const int mains = CAudChannels::GetMainBusCount();
  ASSERT_GT(mains, 0);
  // The aux container has no number of its own and reports -1; the main buses are numbered from 0.
  Strips want = {{0, 1}, {0, 2}, {3, -1}};
  for (int b = 0; b < mains; ++b) want.emplace_back(4, b);
  EXPECT_EQ(want, Order(v));
  // Two track strips and one container leave two places, so this also requires the card to have
  // exactly two main buses.
  EXPECT_EQ(5u, want.size()) << "two tracks, the container and the main buses";
  EXPECT_EQ(5, v->GetAutomationTrack());
  // From index 2 on come the container and the buses. They have no track of their own and carry
  // the automation track's number instead.
  for (int i = 2; i < v->GetStripCount(); ++i) EXPECT_EQ(5, v->GetStripAt(i)->GetTrackNumber()) << i;
}

// The console of a song with two MIDI tracks and the automation track on the
// audio engine's virtual card, against its reference; run again at
// QT_SCALE_FACTOR=2 (the test TarvConsoleAtScale2) against the "@2x" one.
TEST_F(TarvConsoleTest, TheConsoleOfTwoTracksMatchesItsPicture) {
  OpenEngine();
  Track(1)->m_strName = "Piano";
  Track(2, 0, 9)->m_strName = "Drums";
  Track(5, -1)->m_bConsoleAutomation = TRUE;
  CTarvConsoleView* v = Open(520, 470);
  ASSERT_NE(nullptr, v);
  // The window and its children are painted at once, so the grab does not catch a strip still
  // waiting for its paint message.
  v->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
  EXPECT_EQ(AfxCompareWithReference(v->AfxGrab(), std::string(FM_TEST_DATA_DIR) + (doubled ? "/track-console@2x.png" : "/track-console.png"), 16, 40),
            "");
}

TEST_F(TarvConsoleTest, HintSevenReplacesAStripWhoseTrackChangedKindInItsPlace) {
  Track(1);
  Track(2);
  Track(3);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CRect before;
  v->GetStripAt(1)->GetWindowRect(&before);
  // Changing the port tells nobody. The strip stays as it was until hint 7 names track 2, and then
  // becomes kind 1 at the same index.
  m_seq->GetTrack(2)->m_nPort = -1;
  m_doc->NotifyViews(nullptr, 7, 2);
  EXPECT_EQ(Strips({{0, 1}, {1, 2}, {0, 3}}), Order(v));
  CRect after;
  v->GetStripAt(1)->GetWindowRect(&after);
  // An equal left edge shows that the new strip took over the old one's place on screen as well as
  // its index.
  EXPECT_EQ(before.left, after.left);
  EXPECT_TRUE(v->GetStripAt(1)->IsWindowVisible());
  // And back.
  m_seq->GetTrack(2)->m_nPort = 0;
  m_doc->NotifyViews(nullptr, 7, 2);
  EXPECT_EQ(Strips({{0, 1}, {0, 2}, {0, 3}}), Order(v));
}

TEST_F(TarvConsoleTest, HintFourteenForEveryTrackMakesTheMissingStripsInNumberOrder) {
  Track(3);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  // Both tracks are added behind the console's back, the higher number first. The hint's -1 stands
  // for all tracks, and the strips must come out as 3, 9, 40.
  Track(40);
  Track(9, -1);
  m_doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, -1);
  EXPECT_EQ(Strips({{0, 3}, {1, 9}, {0, 40}}), Order(v));
  // The new strips are laid out side by side.
  CRect a, b;
  v->GetStripAt(1)->GetWindowRect(&a);
  v->GetStripAt(2)->GetWindowRect(&b);
  // A window rectangle's right edge is exclusive, so equal values mean the strips touch without
  // gap or overlap.
  EXPECT_EQ(a.right, b.left);
}

TEST_F(TarvConsoleTest, RemovingAndShiftingTracksMoveTheStripsAndTheAutomationTrack) {
  OpenEngine();
  Track(1);
  Track(3);
  Track(4);
  Track(5, -1)->m_bConsoleAutomation = TRUE;
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  const int mains = CAudChannels::GetMainBusCount();
  // Hint 18: tracks from 3 on move up by one, the automation track with them.
  m_doc->NotifyViews(nullptr, HINT_TRACKS_SHIFTED, (LPARAM)MAKELONG(3, 1));
  Strips want = {{0, 1}, {0, 4}, {0, 5}, {3, -1}};
  for (int b = 0; b < mains; ++b) want.emplace_back(4, b);
  EXPECT_EQ(want, Order(v));
  EXPECT_EQ(6, v->GetAutomationTrack());
  for (int i = 3; i < v->GetStripCount(); ++i) EXPECT_EQ(6, v->GetStripAt(i)->GetTrackNumber()) << i;
  // Hint 17 for the automation track: none any more, and the buses know.
  m_doc->NotifyViews(nullptr, HINT_TRACK_REMOVED, 6);
  EXPECT_EQ(-1, v->GetAutomationTrack());
  for (int i = 3; i < v->GetStripCount(); ++i) EXPECT_EQ(-1, v->GetStripAt(i)->GetTrackNumber()) << i;
  // Hint 17 for a track strip's track takes its strip out.
  m_doc->NotifyViews(nullptr, HINT_TRACK_REMOVED, 4);
  // The entry at index 1 is {0, 4}. The strip of track 5 keeps its number, as a removal does not
  // close the gap.
  want.erase(want.begin() + 1);
  EXPECT_EQ(want, Order(v));
  EXPECT_EQ(nullptr, v->FindTrackStrip(4));
}

TEST_F(TarvConsoleTest, RenumberingTwoHundredFiftyFiveTracksSortsTheStripsAndKeepsTheOthersLast) {
  OpenEngine();
  // Numbers 0 to 254 are used, so in the first 255 places a strip's index equals its track number.
  for (int n = 0; n < 255; ++n) Track(n);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  ASSERT_GE(v->GetStripCount(), 255);
  const Strips before = Order(v);
  const Strips others(before.begin() + 255, before.end());
  // The pointers are kept to show that renumbering moves the existing strips and does not build
  // new ones.
  std::vector<CBaseConsoleStrip*> strips;
  for (int i = 0; i < v->GetStripCount(); ++i) strips.push_back(v->GetStripAt(i));
  std::vector<int> table(256);
  // The table is indexed by old number and holds the new one: 0 becomes 254, 254 becomes 0, and
  // 255 stays. The hint carries only the address, so the table has to live through the call.
  for (int n = 0; n < 256; ++n) table[(size_t)n] = n < 255 ? 254 - n : n;
  m_doc->NotifyViews(nullptr, HINT_TRACKS_RENUMBERED, (LPARAM)table.data());
  const Strips order = Order(v);
  for (int i = 0; i < 255; ++i) {
    EXPECT_EQ(i, order[(size_t)i].second) << i;
    // After the reversal, index 0 must hold the strip that was at index 254, index 1 the one from
    // 253, and so on.
    EXPECT_EQ(strips[(size_t)(254 - i)], v->GetStripAt(i)) << "the strip of old track " << 254 - i;
  }
  for (size_t i = 255; i < strips.size(); ++i) EXPECT_EQ(strips[i], v->GetStripAt((int)i)) << i;
  EXPECT_EQ(others, Strips(order.begin() + 255, order.end()));
  // The layout follows the order.
  CRect first, last;
  v->GetStripAt(0)->GetWindowRect(&first);
  v->GetStripAt(254)->GetWindowRect(&last);
  EXPECT_LT(first.left, last.left);
}

TEST_F(TarvConsoleTest, TheCurrentStripFollowsTheDocumentAndTellsTheViews) {
  Track(1);
  Track(2);
  Track(4);
  // Chosen before the console opens, so the console has to pick up the current track while it
  // builds its strips.
  m_doc->SetCurrentTrack(2);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(v->FindTrackStrip(2)->strip, v->GetCurrentStrip());
  Log().hints.clear();
  v->SetCurrentStrip(static_cast<CTarvConsoleStrip*>(v->FindTrackStrip(4)->strip));
  EXPECT_EQ(4, m_doc->GetCurrentTrack());
  ASSERT_EQ(1u, Log().hints.size());
  EXPECT_EQ(21, Log().hints[0].first);
  // The hint packs the new track in the high word and the previous one in the low word: 4 and 2
  // give 262146.
  EXPECT_EQ((LPARAM)((4 << 16) | 2), Log().hints[0].second);
  // The same strip again tells nobody.
  v->SetCurrentStrip(v->GetCurrentStrip());
  EXPECT_EQ(1u, Log().hints.size());
}

TEST_F(TarvConsoleTest, EnsureAutomationTrackMakesOneAfterTheHighestTrack) {
  Track(1);
  Track(7);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  v->EnsureAutomationTrack();
  // The new track goes after the highest number, 7, and does not fill the gap from 2 to 6.
  EXPECT_EQ(8, v->GetAutomationTrack());
  CTrack* a = m_seq->GetTrack(8);
  ASSERT_NE(nullptr, a);
  EXPECT_LT(a->m_nPort, 0);
  EXPECT_TRUE(a->m_bConsoleAutomation);
  EXPECT_EQ("Console Automation Data", a->m_strName);
  // Once there it stays.
  v->EnsureAutomationTrack();
  EXPECT_EQ(8, v->GetAutomationTrack());
  // A second automation track would have landed on 9, so its absence shows that the second call
  // made nothing.
  EXPECT_EQ(nullptr, m_seq->GetTrack(9));
}

TEST_F(TarvConsoleTest, FindStripControlNamesAControlByKindIdAndNumber) {
  OpenEngine();
  Track(1);
  Track(2, -1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  auto* midi = static_cast<CTarvConsoleStrip*>(v->FindTrackStrip(1)->strip);
  auto* audio = static_cast<CTarvConsoleStrip*>(v->FindTrackStrip(2)->strip);
  CMainStrip* main0 = nullptr;
  // The first strip of kind 4 in display order is main bus 0, which the table below looks up by
  // that number.
  for (int i = 0; i < v->GetStripCount(); ++i)
    if (v->GetStripAt(i)->GetKind() == 4 && !main0) main0 = static_cast<CMainStrip*>(v->GetStripAt(i));
  ASSERT_NE(nullptr, main0);
  // A lookup needs all three parts to fit. Track 2 exists, but as kind 1, so asking for kind 0
  // with number 2 gives null; so does control 537 on the audio strip, though the MIDI strip has
  // it.
  struct Case {
    int kind, id, number;
    CBaseConsoleControl* want;
  } cases[] = {
      {0, 541, 1, midi->GetControl(541)},  {0, 537, 1, midi->GetControl(537)}, {0, 541, 2, nullptr},
      {1, 543, 2, audio->GetControl(543)}, {1, 537, 2, nullptr},               {4, 541, 0, &main0->GetLeftFader()},
      {2, 541, 0, nullptr},                {5, 541, 1, nullptr},               {9, 541, 1, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, v->FindStripControl(c.kind, c.id, c.number)) << c.kind << " " << c.id;
  // Without this, the row for control 537 could pass by comparing null with null.
  EXPECT_NE(nullptr, midi->GetControl(537));
}
