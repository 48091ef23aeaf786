// Lyrics and expression texts typed in place on the staff tools' fixture
// line: syllable by syllable over the notes, chords sharing one lyric, an
// emptied lyric removed, the ends of the track, Escape and the length.
#include <gtest/gtest.h>

#include <QTest>
#include <deque>

#include "CCellPropEditCtrl.h"
#include "StaffTextEntry.h"
#include "StaffToolsTestSupport.h"

using namespace stafftoolstest;

namespace {

// What one box of the entry gets: the text typed over its content, then
// the key that ends it (0: the text's own last character ends it).
struct Typing {
  std::string text;
  Qt::Key key;
  BOOL shift = FALSE;
};

class StaffTextEntryTest : public StaffToolsTest {
 protected:
  void TearDown() override {
    CCellPropEditCtrl::s_loopHook = nullptr;
    AfxSetAsyncKeyState(VK_SHIFT, false);
    StaffToolsTest::TearDown();
  }
  // Runs the entry from a target at t (existing when a text is there).
  void Enter(LONG t, std::deque<Typing> script, BOOL bLyric = TRUE) {
    m_shown.clear();
    CCellPropEditCtrl::s_loopHook = [this, &script](CCellPropEditCtrl* c) {
      CString now;
      c->GetWindowText(now);
      m_shown.push_back(std::string(now));
      QWidget* w = c->AfxGetWidget();
      if (script.empty()) {
        QTest::keyClick(w, Qt::Key_Escape);
        return;
      }
      const Typing step = script.front();
      script.pop_front();
      AfxSetAsyncKeyState(VK_SHIFT, step.shift != 0);
      QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
      if (step.text.empty()) QTest::keyClick(w, Qt::Key_Delete);
      else QTest::keyClicks(w, QString::fromStdString(step.text));
      if (step.key != Qt::Key_unknown) QTest::keyClick(w, step.key, step.shift ? Qt::ShiftModifier : Qt::NoModifier);
      // Shift is still held when the entry looks at the key that ended the box.
      AfxSetAsyncKeyState(VK_SHIFT, step.shift != 0);
    };
    CStaffHit hit;
    hit.pTrack = Track(kTreble);
    hit.nStaff = FirstStaff(kTreble);
    hit.event.InitText(bLyric ? CEvent::Lyric : CEvent::Exprsn, "");
    hit.event.SetTime((DWORD)t);
    hit.x = X(t);
    const int type = bLyric ? CEvent::Lyric : CEvent::Exprsn;
    for (int i = 0; i < Clip(kTreble)->GetEventCount(); i++) {
      LONG et = 0;
      const CEvent* e = Clip(kTreble)->GetEventRef(i, &et);
      if (e->GetType() == type && et == t) {
        hit.event = *e;
        hit.note.pClip = Clip(kTreble);
        hit.note.nEvent = i;
      }
    }
    EXPECT_TRUE(RunStaffTextEntry(m_view->AsHost(), hit, bLyric));
    CCellPropEditCtrl::s_loopHook = nullptr;
    AfxSetAsyncKeyState(VK_SHIFT, false);
  }
  std::vector<std::pair<LONG, std::string>> Texts(int nType) {
    std::vector<std::pair<LONG, std::string>> v;
    for (int c = 0; c < Track(kTreble)->GetClipCount(); c++)
      for (int i = 0; i < Track(kTreble)->GetClip(c)->GetEventCount(); i++) {
        LONG t = 0;
        const CEvent* e = Track(kTreble)->GetClip(c)->GetEventRef(i, &t);
        if (e->GetType() == nType) v.push_back({t, e->GetText()});
      }
    std::sort(v.begin(), v.end());
    return v;
  }
  void DropFixtureLyric() {
    for (int i = 0; i < Clip(kTreble)->GetEventCount(); i++)
      if (Clip(kTreble)->GetEventRef(i)->GetType() == CEvent::Lyric) Clip(kTreble)->RemoveEvents(i--, 1);
    Relaid();
  }
  std::vector<std::string> m_shown;  // what each box showed when it opened
};

// Four notes (one with a chord note 5 ticks later): each syllable lands on
// the next note, one step each.
TEST_F(StaffTextEntryTest, AVerseIsTypedSyllableBySyllable) {
  DropFixtureLyric();
  Note(kTreble, 245, 79, 60);  // within (120 + 8) / 16 = 8 ticks of D5
  Note(kTreble, 720, 72, 120);
  Relaid();
  const int steps = Steps();
  Enter(0, {{"Hap-", Qt::Key_unknown}, {"py", Qt::Key_Space}, {"birth-", Qt::Key_unknown}, {"day", Qt::Key_Return}});
  EXPECT_EQ(Texts(CEvent::Lyric),
            (std::vector<std::pair<LONG, std::string>>{{0, "Hap-"}, {240, "py"}, {360, "birth-"}, {720, "day"}}));
  EXPECT_EQ(Steps(), steps + 4);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Texts(CEvent::Lyric).size(), 3u);
}

TEST_F(StaffTextEntryTest, AnEmptiedLyricIsRemovedAndTheEntryMovesOn) {
  const int steps = Steps();
  Enter(0, {{"", Qt::Key_Tab}});
  ASSERT_EQ(m_shown.size(), 2u);
  EXPECT_EQ(m_shown[0], "la");
  EXPECT_EQ(m_shown[1], "");  // a new lyric at the next note, left by Escape
  EXPECT_EQ(Texts(CEvent::Lyric), (std::vector<std::pair<LONG, std::string>>{}));
  EXPECT_EQ(Steps(), steps + 1);
}

// Shift+Tab on the first note: a beep and the same lyric again.
TEST_F(StaffTextEntryTest, BackFromTheFirstNoteBeepsAndStays) {
  Enter(0, {{"la", Qt::Key_Tab, TRUE}});
  ASSERT_EQ(m_shown.size(), 2u);
  EXPECT_EQ(m_shown[1], "la");
  EXPECT_EQ(m_beeps.n, 1);
  EXPECT_EQ(Texts(CEvent::Lyric), (std::vector<std::pair<LONG, std::string>>{{0, "la"}}));
}

TEST_F(StaffTextEntryTest, EscapeWritesNothingAndATextStopsAtThirtyTwoCharacters) {
  const int steps = Steps();
  Enter(240, {{"never", Qt::Key_Escape}});
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(Texts(CEvent::Lyric).size(), 1u);
  Enter(240, {{std::string(40, 'o'), Qt::Key_Return}});
  EXPECT_EQ(Texts(CEvent::Lyric),
            (std::vector<std::pair<LONG, std::string>>{{0, "la"}, {240, std::string(STAFF_TEXT_MAX, 'o')}}));
}

// Expression texts: Tab goes to the next one; notes do not count.
TEST_F(StaffTextEntryTest, ExpressionTextsStepFromTextToText) {
  Text(kTreble, CEvent::Exprsn, 120, "dolce");
  Text(kTreble, CEvent::Exprsn, 600, "rit.");
  Relaid();
  Enter(120, {{"p dolce", Qt::Key_Tab}, {"a tempo", Qt::Key_Return}}, FALSE);
  EXPECT_EQ(Texts(CEvent::Exprsn), (std::vector<std::pair<LONG, std::string>>{{120, "p dolce"}, {600, "a tempo"}}));
}

// The Draw tool with the lyric palette opens the entry on a note.
TEST_F(StaffTextEntryTest, TheDrawToolsLyricClickOpensTheEntry) {
  DropFixtureLyric();
  m_view->ChooseTool(STAFF_TOOL_DRAW);
  m_view->ChooseMode(CEvent::Lyric);
  int boxes = 0;
  CCellPropEditCtrl::s_loopHook = [&boxes](CCellPropEditCtrl* c) {
    boxes++;
    QWidget* w = c->AfxGetWidget();
    QTest::keyClicks(w, "Hey");
    QTest::keyClick(w, Qt::Key_Return);
  };
  Click(CPoint(X(240), LyricY(FirstStaff(kTreble))));
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(Texts(CEvent::Lyric), (std::vector<std::pair<LONG, std::string>>{{240, "Hey"}}));
}

}  // namespace
