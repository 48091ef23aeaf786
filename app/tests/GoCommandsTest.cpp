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
  song->SetNow(bar + 10);
  Command(ID_GO_PREVMEASURE);
  EXPECT_EQ(song->GetNow(), bar);
  Command(ID_GO_PREVMEASURE);
  EXPECT_EQ(song->GetNow(), 0);
  Command(ID_GO_PREVMEASURE);
  EXPECT_EQ(song->GetNow(), 0) << "nothing before the first measure";
  SetMacroRecorder(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"(= Now From)", "(= Now Thru)", "(= Now End)", "(= Now 0)"}));
  // Go to Time answers only while the song does not play; the others always.
  for (UINT id : {ID_GO_TIME, ID_GO_FROM, ID_GO_THRU, ID_GO_BEGINNING, ID_GO_END, ID_GO_NEXTMEASURE, ID_GO_PREVMEASURE})
    EXPECT_TRUE(Update(id).enabled) << id;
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
