// The staff view's Erase and Scrub tools on the staff tools' fixture line:
// a sweep removes each event it meets once, a tied note's second head is
// passed over; the scrub line starts and stops notes on the capture device.
#include <gtest/gtest.h>

#include <map>

#include "EngineTestSupport.h"
#include "MmDevices.h"
#include "SeqEngine.h"
#include "StaffToolsTestSupport.h"

using namespace stafftoolstest;

namespace {

class StaffEraseScrubTest : public StaffToolsTest {
 protected:
  CPoint Head(LONG t, int nPitch) { return At(FirstStaff(kTreble), t, nPitch); }
  // Where the head of the note at t stands on the line as it is laid out now.
  CPoint HeadNow(LONG t, int nPitch) {
    const CPoint p = Head(t, nPitch);
    for (int x = 0; x < m_view->ClientWidth(); x++) {
      CStaffHit h;
      if (Hit(CPoint(x, p.y), &h) == HitNote && h.Key() == nPitch && h.Time() == t) return CPoint(x, p.y);
    }
    return CPoint(-100, p.y);
  }
  LONG TimeAt(int x) { return StaffTimeAtX(m_view->AsHost(), x, FALSE); }
  // Opens the engine on the capture device.
  void Capture() {
    SeqClose();
    enginetest::SetOutPorts({"Fretmora Capture"});
    const int r = SeqOpen("Sonadrive", 16, FALSE);
    ASSERT_TRUE(r == 0 || r == 2) << r;
    FmCaptureTake();
  }
  // The keys turned on (+key) and off (-key) on the capture device since
  // the last look.
  std::vector<int> Sent() {
    std::vector<int> out;
    for (const FmCapturedMidi& m : FmCaptureTake()) {
      if (!m.msg || ((m.msg & 0xF0) != 0x90 && (m.msg & 0xF0) != 0x80)) continue;
      const int key = (int)((m.msg >> 8) & 0x7F);
      const BOOL quiet = (m.msg & 0xF0) == 0x80 || ((m.msg >> 16) & 0x7F) == 0;
      out.push_back(quiet ? -key : key);
    }
    return out;
  }
  static std::vector<int> Only(const std::vector<int>& sent, std::initializer_list<int> keys) {
    std::vector<int> out;
    for (int k : sent)
      for (int want : keys)
        if (k == want || k == -want) out.push_back(k);
    return out;
  }
};

TEST_F(StaffEraseScrubTest, ASweepRemovesEachNoteItMeetsOnce) {
  m_view->ChooseTool(STAFF_TOOL_ERASE);
  const int steps = Steps();
  const CPoint b4 = HeadNow(0, B4);
  Press(b4);
  MoveTo(b4);  // already gone: nothing more
  MoveTo(HeadNow(240, D5));
  const CPoint g4 = HeadNow(360, G4);
  MoveTo(g4);
  MoveTo(g4);
  Release(g4);
  EXPECT_EQ(Notes(kTreble), (std::vector<NoteAt>{}));
  EXPECT_EQ(Steps(), steps + 3);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Notes(kTreble).size(), 1u);
}

TEST_F(StaffEraseScrubTest, APressOnATiesSecondHeadRemovesNothing) {
  m_view->ChooseTool(STAFF_TOOL_ERASE);
  const auto before = Notes(kTreble);
  const int steps = Steps();
  CStaffHit h;
  ASSERT_EQ(HitTiedNote, Hit(Head(480, G4), &h));
  Click(Head(480, G4));
  EXPECT_EQ(Notes(kTreble), before);
  EXPECT_EQ(Steps(), steps);
  // Without the button a move only shows where it is.
  m_view->OnMouseMove(0, Head(0, B4));
  EXPECT_EQ(Notes(kTreble), before);
  // Other marks go too: the lyric.
  Click(CPoint(X(0), LyricY(FirstStaff(kTreble))));
  EXPECT_EQ(Steps(), steps + 1);
}

// Back and forth over D5 (240..359): on as the line enters, off as it
// leaves; the release silences everything the scrub started.
TEST_F(StaffEraseScrubTest, ScrubbingStartsAndStopsTheNotesTheLineCrosses) {
  Capture();
  m_view->ChooseTool(STAFF_TOOL_SCRUB);
  const int outside = X(180), inside = X(300);
  ASSERT_LT(TimeAt(outside), 240);
  ASSERT_GE(TimeAt(inside), 240);
  ASSERT_LT(TimeAt(inside), 360);
  Press(CPoint(outside, 50));
  EXPECT_TRUE(m_view->m_bScrubbing);
  MoveTo(CPoint(inside, 50));
  MoveTo(CPoint(outside, 50));
  MoveTo(CPoint(inside, 50));
  Release(CPoint(inside, 50));
  const std::vector<int> sent = Sent();
  SeqClose();
  EXPECT_FALSE(m_view->m_bScrubbing);
  EXPECT_EQ(Only(sent, {D5, B4, G4}), (std::vector<int>{D5, -D5, D5, -D5}));
  // Every key that was started was stopped.
  std::map<int, int> balance;
  for (int k : sent) balance[std::abs(k)] += k > 0 ? 1 : -1;
  for (const auto& [key, n] : balance) EXPECT_EQ(n, 0) << key;
  EXPECT_EQ(CStaffToolScrub::s_nLineX, CStaffToolScrub::kNoLine);
}

// A one-tick note keeps sounding while the line stays within the
// painter's highlight length after it.
TEST_F(StaffEraseScrubTest, AVeryShortNoteSoundsForTheHighlightLength) {
  const int E5 = 76;
  Note(kTreble, 600, E5, 1);
  Relaid();
  const LONG minDur = m_view->HighlightMinTicks();
  ASSERT_GT(minDur, 4);
  int at = -1, near = -1, past = -1;
  for (int x = X(560); x < X(720); x++) {
    const LONG t = TimeAt(x);
    if (at < 0 && t == 600) at = x;
    if (near < 0 && t > 601 && t < 600 + minDur) near = x;
    if (past < 0 && t >= 600 + minDur) past = x;
  }
  ASSERT_GE(at, 0);
  ASSERT_GE(near, 0);
  ASSERT_GE(past, 0);
  Capture();
  m_view->ChooseTool(STAFF_TOOL_SCRUB);
  Press(CPoint(at, 50));
  MoveTo(CPoint(near, 50));
  EXPECT_EQ(Only(Sent(), {E5}), (std::vector<int>{E5}));
  MoveTo(CPoint(past, 50));
  EXPECT_EQ(Only(Sent(), {E5}), (std::vector<int>{-E5}));
  Release(CPoint(past, 50));
  SeqClose();
}

}  // namespace
