// A right-click on a chord name of the staff view edits the chord through
// the chord dialog's hook: OK replaces the event in one undo step and new
// chords copy it; Cancel changes nothing; elsewhere the click edits no chord.
#include "CChordPropsDlg.h"
#include "StaffTestSong.h"
#include "StaffToolsTestSupport.h"
#include "ViewDialogHooks.h"

using namespace stafftoolstest;

namespace {

class StaffChordEditTest : public StaffToolsTest {
 protected:
  void TearDown() override {
    CStaffView::s_editChordEvent = nullptr;
    StaffToolsTest::TearDown();
  }
  // A right-click at the client point, as the window reports it.
  void ContextAt(CPoint p) {
    m_view->ClientToScreen(&p);
    m_view->SendMessage(WM_CONTEXTMENU, (WPARAM)m_view->m_hWnd, MAKELPARAM(p.x, p.y));
  }
  int ChordIndex(const char* name) {
    for (int i = 0; i < Clip(kTreble)->GetEventCount(); ++i) {
      const CEvent* e = Clip(kTreble)->GetEventRef(i);
      if (e->GetType() == CEvent::Chord && std::string(e->GetText()) == name) return i;
    }
    return -1;
  }
};

}  // namespace

TEST_F(StaffChordEditTest, ARightClickOnAChordEditsItInOneStep) {
  InstallViewDialogHooks();
  ASSERT_TRUE(CStaffView::s_editChordEvent) << "the program installs the chord dialog";
  struct Seen {
    std::string name;
    CTrack* track = nullptr;
    int calls = 0;
  } seen;
  BOOL answer = TRUE;
  CStaffView::s_editChordEvent = [&](CEvent& e, CTrack* t, CWnd*) {
    seen = {e.GetText(), t, seen.calls + 1};
    e.SetText("Gmaj7");
    e.SetChordStringCount(6);
    return answer;
  };
  const int steps = Steps();
  answer = FALSE;
  ContextAt(CPoint(X(240), ChordY(kTreble)));
  EXPECT_EQ(seen.calls, 1);
  EXPECT_GE(ChordIndex("G"), 0) << "Cancel changes nothing";
  EXPECT_EQ(Steps(), steps);
  answer = TRUE;
  ContextAt(CPoint(X(240), ChordY(kTreble)));
  EXPECT_EQ(seen.calls, 2);
  EXPECT_EQ(seen.name, "G");
  EXPECT_EQ(seen.track, Track(kTreble)) << "the strum sounds through the chord's track";
  const int i = ChordIndex("Gmaj7");
  ASSERT_GE(i, 0);
  EXPECT_EQ(Clip(kTreble)->GetEventRef(i)->GetChordStringCount(), 6);
  EXPECT_EQ(ChordIndex("G"), -1);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_STREQ(CStaffToolHost::s_LastChord.GetText(), "Gmaj7") << "new chords copy the edited one";
  ContextAt(CPoint(X(120), LyricY(kTreble) + 200));
  EXPECT_EQ(seen.calls, 2) << "no chord there";
}
