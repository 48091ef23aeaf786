// Moving tracks between numbers: a drop on another row, Insert Track and
// Delete Track, each one undo step that Undo and Redo take back and repeat,
// and all refused while the transport plays.
#include <gtest/gtest.h>

#include <string>

#include "AfxMsgBox.h"
#include "CAppShell.h"
#include "CCmdTrackShift.h"
#include "CMoveTrack.h"
#include "CTarvelinApp.h"
#include "TrackCommandTestSupport.h"
#include "UndoTestSupport.h"
#include "win32/Win32Beep.h"

namespace {

class CCountBeeps : public IBeepSink {
 public:
  int tones = 0;
  void Tone(DWORD freq, DWORD) override {
    if (freq) ++tones;
  }
};

class TrackMoveTest : public CTrackDocTest {
 protected:
  void SetUp() override {
    CTrackDocTest::SetUp();
    m_oldSink = SetBeepSink(&m_beeps);
    // Tracks 3..7 named by their first numbers.
    for (int n = 3; n <= 7; n++) MakeTrack(n)->SetName(std::to_string(n).c_str());
  }
  void TearDown() override {
    SetBeepSink(m_oldSink);
    if (CAppShell* app = CAppShell::Get()) app->m_bPlaying = FALSE;
    CTrackDocTest::TearDown();
  }
  // The names on numbers first..last ("-" for an empty number).
  std::string UndoName() {
    int i;
    return m_doc->GetUndoHistory().GetUndoIndex(&i) ? m_doc->GetUndoHistory().GetAt(i)->GetName() : "";
  }
  std::string Rows(int first, int last) {
    std::string s;
    for (int i = first; i <= last; i++) s += std::string(i > first ? "," : "") + (Track(i) ? Track(i)->m_strName : "-");
    return s;
  }
  CCountBeeps m_beeps;
  IBeepSink* m_oldSink = nullptr;
};

TEST_F(TrackMoveTest, ADropMovesTheTrackAndTheOthersCloseUpAndUndoRedoFollow) {
  struct Case {
    int from, to;
    const char* want;  // numbers 2..8
  } cases[] = {
      {3, 7, "-,4,5,6,7,3,-"},
      {7, 3, "-,7,3,4,5,6,-"},
      {5, 8, "-,3,4,6,7,-,5"},
      {2, 6, "3,4,5,6,-,7,-"},  // an empty number moves as well: the tracks between close up over it
  };
  for (const Case& c : cases) {
    const std::string before = Rows(2, 8);
    ASSERT_TRUE(MoveTrackTo(m_doc, c.from, c.to)) << c.from << "->" << c.to;
    EXPECT_EQ(c.want, Rows(2, 8)) << c.from << "->" << c.to;
    EXPECT_EQ("Drag Move", UndoName());
    ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
    EXPECT_EQ(before, Rows(2, 8));
    ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
    EXPECT_EQ(c.want, Rows(2, 8));
    ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  }
  // A drop on its own row, on the last row or outside moves nothing.
  const int steps = m_doc->GetUndoHistory().GetCount();
  for (int to : {5, 255, -1, 256}) EXPECT_FALSE(MoveTrackTo(m_doc, 5, to)) << to;
  EXPECT_EQ(steps, m_doc->GetUndoHistory().GetCount());
  EXPECT_EQ("-,3,4,5,6,7,-", Rows(2, 8));
}

TEST_F(TrackMoveTest, InsertTrackOpensTheCurrentNumberAndUndoClosesIt) {
  m_doc->SetCurrentTrack(5);
  MakeTrack(200)->SetName("200");
  ASSERT_TRUE(InsertTrackAtCurrent(m_doc));
  EXPECT_EQ("3,4,-,5,6,7", Rows(3, 8));
  EXPECT_EQ("200", Track(201)->m_strName);
  EXPECT_EQ("Insert Track", UndoName());
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ("3,4,5,6,7,-", Rows(3, 8));
  EXPECT_EQ(nullptr, Track(201));
  ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
  EXPECT_EQ("3,4,-,5,6,7", Rows(3, 8));
}

TEST_F(TrackMoveTest, InsertTrackIsRefusedWhileTheLastNumberHoldsATrack) {
  MakeTrack(255)->SetName("last");
  m_doc->SetCurrentTrack(4);
  const std::string before = undotest::Bytes(Seq());
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  EXPECT_FALSE(InsertTrackAtCurrent(m_doc));
  EXPECT_EQ(before, undotest::Bytes(Seq())) << "no track moved, none left the numbers there are";
  ASSERT_FALSE(AfxMessageBoxLog().empty());
  EXPECT_EQ("Track 256 holds a track: inserting would move it past the last track.", AfxMessageBoxLog().back().text);
  EXPECT_EQ(1, m_beeps.tones);
}

TEST_F(TrackMoveTest, DeleteTrackKillsTheCurrentTrackAndClosesTheGapAsOneStep) {
  undotest::AddClip(Seq(), 5, {0, 120});
  m_doc->GetSelection()->SelectTrack(3, TRUE);  // another selected track stays
  m_doc->SetCurrentTrack(5);
  const std::string before = undotest::Bytes(Seq());
  ASSERT_TRUE(DeleteCurrentTrack(m_doc));
  EXPECT_EQ("3,4,6,7,-", Rows(3, 7));
  EXPECT_EQ("Delete Track", UndoName());
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(before, undotest::Bytes(Seq())) << "one Undo brings back the track with its events, and the order";
  ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
  EXPECT_EQ("3,4,6,7,-", Rows(3, 7));
  // On a row without a track only the gap closes.
  m_doc->SetCurrentTrack(2);
  ASSERT_TRUE(DeleteCurrentTrack(m_doc));
  EXPECT_EQ("3,4,6,7,-", Rows(2, 6));
}

// The application knows whether the transport plays.
class TrackMoveWithAppTest : public TrackMoveTest {
 protected:
  CTarvelinApp m_app;
};

TEST_F(TrackMoveWithAppTest, WhileThePlayerPlaysInsertAndDeleteOnlyBeep) {
  m_app.m_bPlaying = TRUE;
  m_doc->SetCurrentTrack(4);
  const std::string before = undotest::Bytes(Seq());
  EXPECT_FALSE(InsertTrackAtCurrent(m_doc));
  EXPECT_FALSE(DeleteCurrentTrack(m_doc));
  EXPECT_EQ(2, m_beeps.tones);
  EXPECT_EQ(before, undotest::Bytes(Seq()));
}

}  // namespace
