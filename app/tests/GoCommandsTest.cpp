// The main frame's Go commands and the Solo bar's switches over a new song.
#include "CMeterKeyMap.h"
#include "MacroRecord.h"
#include "TransportTestSupport.h"

using transporttest::TransportTest;

namespace {
struct Ui {
  BOOL enabled;
  int check;
};
// Sends the command's update through the main frame and returns what it left in the CCmdUI. The
// TRUE asks for a command that nothing handles to be disabled, so an enabled result also shows
// that the command is handled.
Ui Update(UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(GetMainFrame(), TRUE);
  return {ui.m_bEnabled, ui.m_nCheck};
}
}  // namespace

TEST_F(TransportTest, GoCommandsMoveNowAndRecordTheirLines) {
  std::vector<std::string> lines;
  SetMacroRecorder([&](const char* l) { lines.push_back(l); });
  const LONG bar = song->GetMeterKeyMap()->GetTicksPerMeasure(0);
  // From and Thru are taken as they stand: Thru gives 959, the last tick of the range, not 960.
  doc->GetSelection()->SetTimeRange(480, 959);
  Command(ID_GO_FROM);
  EXPECT_EQ(song->GetNow(), 480);
  Command(ID_GO_THRU);
  EXPECT_EQ(song->GetNow(), 959);
  Command(ID_GO_END);
  EXPECT_EQ(song->GetNow(), song->GetEndTime());
  Command(ID_GO_BEGINNING);
  EXPECT_EQ(song->GetNow(), 0);
  // Measures: the next one's start; this one's start, or the one before
  // when Now is at a start already.
  Command(ID_GO_NEXTMEASURE);
  EXPECT_EQ(song->GetNow(), bar);
  // Ten ticks into the second measure, so the first step back lands on that measure's start and
  // only the second one reaches 0.
  song->SetNow(bar + 10);
  Command(ID_GO_PREVMEASURE);
  EXPECT_EQ(song->GetNow(), bar);
  Command(ID_GO_PREVMEASURE);
  EXPECT_EQ(song->GetNow(), 0);
  Command(ID_GO_PREVMEASURE);
  EXPECT_EQ(song->GetNow(), 0) << "nothing before the first measure";
  // The recorder writes into the local vector by reference, so it is removed before the test
  // returns.
  SetMacroRecorder(nullptr);
  // Four lines for eight commands: the measure steps move Now but record nothing.
  EXPECT_EQ(lines, (std::vector<std::string>{"(= Now From)", "(= Now Thru)", "(= Now End)", "(= Now 0)"}));
  // Go to Time answers only while the song does not play; the others always.
  for (UINT id : {ID_GO_TIME, ID_GO_FROM, ID_GO_THRU, ID_GO_BEGINNING, ID_GO_END, ID_GO_NEXTMEASURE, ID_GO_PREVMEASURE})
    EXPECT_TRUE(Update(id).enabled) << id;
  // Only the state that the update looks at is set here; no transport command is sent. The flag is
  // taken back at the end of the test.
  app->m_bPlaying = TRUE;
  SeqSetPlaySong(song);
  EXPECT_FALSE(Update(ID_GO_TIME).enabled);
  EXPECT_TRUE(Update(ID_GO_BEGINNING).enabled);
  app->m_bPlaying = FALSE;
}

TEST_F(TransportTest, SoloBarSwitchesEveryTrackOffWhenAnyHasItElseOn) {
  CTrack* a = Track(1, 0);
  CTrack* b = Track(2, 1);
  CTrack* c = Track(3, 2);
  // One soloed track of three is enough for the check mark, so the mark means "any", not "all".
  b->SetSolo(TRUE);
  EXPECT_EQ(Update(ID_SOLO_SOLOALL).check, 1);
  Command(ID_SOLO_SOLOALL);
  EXPECT_FALSE(a->m_bSolo || b->m_bSolo || c->m_bSolo) << "one soloed: all lose it";
  EXPECT_EQ(Update(ID_SOLO_SOLOALL).check, 0);
  Command(ID_SOLO_SOLOALL);
  EXPECT_TRUE(a->m_bSolo && b->m_bSolo && c->m_bSolo);
  Command(ID_SOLO_MUTEALL);
  EXPECT_TRUE(a->m_bMute && b->m_bMute && c->m_bMute);
  EXPECT_EQ(Update(ID_SOLO_MUTEALL).check, 1);
  Command(ID_SOLO_MUTEALL);
  EXPECT_FALSE(a->m_bMute || b->m_bMute || c->m_bMute);
  Command(ID_SOLO_ARMALL);
  EXPECT_TRUE(a->m_bArmed && b->m_bArmed && c->m_bArmed);
  Command(ID_SOLO_ARMALL);
  EXPECT_FALSE(a->m_bArmed || b->m_bArmed || c->m_bArmed);
  for (UINT id : {ID_SOLO_SOLOALL, ID_SOLO_MUTEALL, ID_SOLO_ARMALL}) EXPECT_TRUE(Update(id).enabled) << id;
}

TEST_F(TransportTest, GoCommandsStopTheActiveSongWhenItPlaysAndLeaveAnotherPlaying) {
  CStream* c = Clip(song->GetTrack(1));
  // Notes at 0, 480 and so on up to 9120 reach well past the Thru time of 1200 used below.
  for (LONG t = 0; t < 9600; t += 480) playtest::Add(c, playtest::Note(t, 0, 60, 90, 60));
  const LONG bar = song->GetMeterKeyMap()->GetTicksPerMeasure(0);
  doc->GetSelection()->SetTimeRange(240, 1200);
  // Each command on the playing active song: playback stops, then Now moves.
  const struct {
    UINT id;
    // -1 stands for the song's end, which is asked for when the result is compared.
    LONG now;
  } cases[] = {{ID_GO_FROM, 240}, {ID_GO_THRU, 1200}, {ID_GO_END, -1}, {ID_GO_BEGINNING, 0},
               {ID_GO_NEXTMEASURE, bar}, {ID_GO_PREVMEASURE, 0}};
  for (const auto& k : cases) {
    // From 10, the next measure is at bar and the start of the current one at 0. 600 differs from
    // the 240, 1200 and 0 expected of the other commands, so Now has to move.
    song->SetNow(k.id == ID_GO_NEXTMEASURE || k.id == ID_GO_PREVMEASURE ? 10 : 600);
    Command(ID_TRANSPORT_PLAY);
    ASSERT_TRUE(app->m_bPlaying) << k.id;
    Run(50);
    Command(k.id);
    EXPECT_FALSE(app->m_bPlaying) << k.id << ": playback stops first";
    EXPECT_FALSE(SeqIsPlaying()) << k.id;
    EXPECT_EQ(song->GetNow(), k.now < 0 ? song->GetEndTime() : k.now) << k.id;
  }

  // Another song active while the first plays: the active one's Now moves,
  // the playing one plays on.
  song->SetNow(0);
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  app->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  AfxPumpMessages();
  auto* other = dynamic_cast<CTarvelinDoc*>(GetActiveDocument());
  ASSERT_TRUE(other && other != doc);
  other->GetSelection()->SetTimeRange(720, 960);
  Run(50);
  // Read before the command and compared with "at least", since the song may or may not have
  // advanced by then.
  const LONG playingNow = song->GetNow();
  Command(ID_GO_FROM);
  EXPECT_TRUE(app->m_bPlaying) << "the song that plays is not the active one";
  EXPECT_EQ(other->GetSeq()->GetNow(), 720);
  EXPECT_GE(song->GetNow(), playingNow);
  Command(ID_TRANSPORT_STOP);
}
