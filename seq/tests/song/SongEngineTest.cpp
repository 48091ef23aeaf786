/*
 * Checks what songs and tracks push to the installed engine and what they read from it.
 * Constructing a CStandInSongEngine installs it and its destructor puts the former engine back;
 * meanwhile it logs calls as text lines, which Take returns and clears. Tests set its state by
 * hand to make the song the play song or to have it playing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CMidiEcho.h"
#include "CSeq.h"
#include "CSysxBank.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "ISeqSongEngine.h"
#include "StandInSongEngine.h"

namespace {

using Lines = std::vector<std::string>;

struct SongEngine : ::testing::Test {
  CSeq* song = nullptr;
  CTrack* track = nullptr;
  void SetUp() override {
    song = CSeq::Create();
    ASSERT_NE(song, nullptr);
    track = CTrack::Create(song, 3);
    ASSERT_NE(track, nullptr);
  }
  void TearDown() override { CSeq::Destroy(song); }
};

}  // namespace

TEST_F(SongEngine, NoneInstalledIsAClosedEngine) {
  // With nothing installed there is still an object that gives neutral answers, so callers get no
  // null pointer.
  ISeqSongEngine* closed = SeqSongEngine();
  ASSERT_NE(closed, nullptr);
  SeqSongEngineState s = closed->GetState();
  EXPECT_EQ(s.pPlaySong, nullptr);
  EXPECT_FALSE(s.bPlaying);
  EXPECT_EQ(s.lPlayTime, 0);
  EXPECT_EQ(s.nMaxAudioTracks, 0x7FFFFFFF);
  EXPECT_EQ(s.nAudioOutputs, 0);
  EXPECT_FALSE(closed->AnyPortCachesPatches());
  EXPECT_TRUE(closed->UpdatePatchCache(song));
  EXPECT_EQ(closed->GetBankSelMethod(0, 0), -1);
  EXPECT_EQ(closed->CreateMidiFxInsert(song), nullptr);
  EXPECT_EQ(closed->PortToAudioOutput(-1), -1);
  EXPECT_EQ(closed->WrapAudioPort(5), 0);

  song->m_nNow = 40;
  EXPECT_EQ(song->GetNow(), 40);
  EXPECT_FALSE(track->IsInPlaySong());
  EXPECT_TRUE(song->IsAudioTrackCountAllowed());

  {
    CStandInSongEngine engine;
    EXPECT_EQ(SeqSongEngine(), &engine);
    CStandInSongEngine inner;
    EXPECT_EQ(SeqSongEngine(), &inner);
  }
  EXPECT_EQ(SeqSongEngine(), closed) << "each stand-in puts back what it found";
}

// Negative ports count down from the last audio output; a port beyond them
// is no output, and wrapping keeps a number within the outputs.
TEST_F(SongEngine, AudioPortsCountDownFromTheLastOutput) {
  struct Case {
    int port, outputs, output;
  } cases[] = {
      {-1, 4, 3}, {-4, 4, 0}, {-5, 4, -1}, {0, 4, -1}, {3, 4, -1}, {-1, 0, -1}, {-1, 1, 0},
  };
  // With four outputs, port -1 is 4 - 1 = 3 and port -4 is 0, while -5 falls below the first
  // output and gives -1. Ports from 0 up are not audio ports.
  for (const Case& c : cases)
    EXPECT_EQ(ISeqSongEngine::AudioOutputOfPort(c.port, c.outputs), c.output) << c.port << " of " << c.outputs;
  // The way back: output 0 of 4 is port 0 - 4 = -4. Output 5 wraps to 1 and gives -3, and with no
  // outputs the result is 0, which is no audio port.
  EXPECT_EQ(ISeqSongEngine::AudioPortOf(0, 4), -4);
  EXPECT_EQ(ISeqSongEngine::AudioPortOf(5, 4), -3);
  EXPECT_EQ(ISeqSongEngine::AudioPortOf(2, 0), 0);
}

TEST_F(SongEngine, TrackSettersPushTheOutputStateAndSendToThePlaySongOnly) {
  CStandInSongEngine engine;
  CTrack* other = CTrack::Create(song, 4);
  track->SetMute(TRUE);
  track->SetKeyPlus(2);
  track->SetVelPlus(-3);
  track->SetRecordArm(TRUE);
  // The song is not the play song yet, so these pushes do not depend on that; each setter causes
  // one.
  EXPECT_EQ(engine.Take(), (Lines{"output 3", "output 3", "output 3", "output 3"}));
  other->SetSolo(TRUE);
  EXPECT_EQ(engine.Take(), (Lines{"output 3", "output 4"})) << "a solo changes what every track sounds";

  // Sends and filters only reach the engine for its play song.
  track->SetVolume(90);
  track->SetPatch(5);
  track->SetNoteFilter(TRUE, -1, 60);
  EXPECT_EQ(engine.Take(), Lines{});
  // Becoming the play song replays nothing: volume 90 and patch 5 were stored without being sent,
  // and the log starts with the next setter.
  engine.state.pPlaySong = song;
  track->SetVolume(91);
  track->SetPan(-1);  // no value: nothing to send
  // Bank and patch go out together, so setting the bank sends it with patch 5 stored earlier.
  track->SetBank(2);
  track->SetNoteFilter(TRUE, -1, 60);
  track->SetWheelFilter(FALSE, 2);
  EXPECT_EQ(engine.Take(), (Lines{"send 3 controller 7 91", "send 3 patch 2 5 method 0",
                                  "filter 0 track 3 on -1 60", "filter 5 track 3 off 2 0"}));
}

TEST_F(SongEngine, SongSettingsTempoEchoAndBanksArePushed) {
  CStandInSongEngine engine;
  song->SetLoop(song->m_Shuttle);
  song->SetInputFilter(song->m_InputFilter);
  song->SetSyncSettings(song->m_MidiOut);
  EXPECT_EQ(engine.Take(), (Lines{"setting loop", "setting input filter", "setting sync output"}));

  CTempoMap* map = song->GetTempoMap();
  ASSERT_NE(map, nullptr);
  map->NotifyTempoChange(0);
  // The step modulo 3 gives a different index whichever ratio is current, for example 2 leads to
  // 0.
  int current = map->GetTempoRatioIndex(), other = (current + 1) % 3;
  ASSERT_TRUE(map->SetTempoRatio(current, 100));
  ASSERT_TRUE(map->SelectTempoRatio(other));
  EXPECT_EQ(engine.Take(), (Lines{"tempo entry 0", "tempo ratio 100",
                                  "tempo ratio " + std::to_string(map->GetTempoRatio(other))}));

  // The port is only stored here. The SetMode call below applies the whole echo state, which is
  // why its line shows port 1.
  song->m_Echo.SetPort(1, FALSE);
  EXPECT_EQ(engine.Take(), Lines{}) << "not applied when not asked to";
  song->m_Echo.SetMode(CMidiEcho::ModeManual, TRUE);
  EXPECT_EQ(engine.Take(), (Lines{"echo mode 1 port 1 channel 0 local-on " + std::to_string(CMidiEcho::GetLocalOnPort())}));

  ASSERT_NE(CSysxBank::Create(song, 7), nullptr);
  song->SendMarkedSysxBanks();
  EXPECT_EQ(engine.Take(), (Lines{"sysx 7"}));

  EXPECT_FALSE(song->AnyPortCachesPatches());
  engine.bCachingPort = TRUE;
  EXPECT_TRUE(song->AnyPortCachesPatches());
  EXPECT_TRUE(song->UpdatePatchCache());
  EXPECT_EQ(engine.Take(), (Lines{"patch cache"}));
}

TEST_F(SongEngine, ThePlayTimeIsTheEnginesWhileTheSongPlays) {
  CStandInSongEngine engine;
  engine.state.lPlayTime = 960;
  song->m_nNow = 10;
  EXPECT_EQ(song->GetNow(), 10) << "not the play song";
  engine.state.pPlaySong = song;
  EXPECT_EQ(song->GetNow(), 10) << "the play song, stopped";
  engine.state.bPlaying = TRUE;
  EXPECT_EQ(song->GetNow(), 960);
  // The state is changed directly, so nothing tells the song that playing ended. It can answer 960
  // only because the GetNow call made during play stored the engine's time.
  engine.state.bPlaying = FALSE;
  EXPECT_EQ(song->GetNow(), 960) << "the song keeps where playing left it";
}
