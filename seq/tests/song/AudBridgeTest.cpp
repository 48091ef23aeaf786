// The audio bridge: wave events mirrored into the audio document's tracks at
// their sample positions, MIDI tracks turned into audio tracks by their first
// audio, solo tracks, tempo changes, the play document and the loop.
#include <gtest/gtest.h>

#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudMixer.h"
#include "CAudTransport.h"
#include "CSeq.h"
#include "CSeqAudBridge.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CVideoClip.h"
#include "CVideoTrack.h"
#include "IFxFactory.h"
#include "StandInSongEngine.h"
#include "TestEnv.h"
#include "AudGainLaws.h"
#include "CAutomationTrack.h"
#include "../../../Aud/tests/lib/FxTestLog.h"

#include <algorithm>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class AudBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
    engine.state.nAudioOutputs = 2;
    song = CSeq::Create();
    ASSERT_NE(song->m_pAudDoc, nullptr);
    song->SetTimebase(120);
    song->GetTempoMap()->Reset(CTempoEntry{0, 12000, 0});   // 120 BPM: a tick is 183.75 samples
  }
  void TearDown() override {
    CSeq::Destroy(song);
    while (AudGetFileSys()) AudClose();
  }
  // A wave event of n silent samples at a tick of a new clip of the track.
  CAudEvent* AddWave(int nTrack, LONG lTick, LONG n = 1000) {
    CTrack* t = nullptr;
    song->FindOrCreateTrack(nTrack, &t, TRUE);
    CStream* c = CStream::Create(t, 1, TRUE);
    CEvent w;
    w.Init(CEvent::Audio, lTick);
    CAudEvent* a = w.GetAudEvent();
    a->InsertSilence(0, n);
    EXPECT_TRUE(c->InsertEvent(0, w));
    return c->GetEventRef(0)->GetAudEvent();
  }
  CStandInSongEngine engine;
  CSeq* song = nullptr;
};

TEST_F(AudBridge, TheFirstAudioOfAMidiTrackMakesItAnAudioTrack) {
  CTrack* t3 = nullptr;
  song->FindOrCreateTrack(3, &t3, TRUE);
  t3->SetPort(1);
  CAudEvent* a = AddWave(3, 480);
  EXPECT_EQ(t3->m_nPort, ISeqSongEngine::AudioPortOf(3, 2));
  EXPECT_TRUE(t3->IsAudioTrack());
  EXPECT_EQ(t3->m_nPan, 127);
  AddWave(4, 0);
  EXPECT_EQ(song->GetTrack(4)->m_nPan, 0);
  CAudTrack* at = song->m_pAudDoc->GetTrack(3, FALSE);
  ASSERT_NE(at, nullptr);
  ASSERT_EQ(at->GetLength(), 1);
  EXPECT_EQ(at->GetAt(0), a);
  EXPECT_EQ(at->GetPositionAt(0), 88200) << "tick 480 at 120 BPM, timebase 120";
  EXPECT_TRUE(song->HasAudio());
  // A track with its record input takes the input's port.
  CTrack* t5 = nullptr;
  song->FindOrCreateTrack(5, &t5, TRUE);
  t5->SetRecordInput(0);
  AddWave(5, 0);
  EXPECT_EQ(t5->m_nPort, ISeqSongEngine::AudioPortOf(0, 2));
  EXPECT_EQ(t5->m_nPan, 0);
}

TEST_F(AudBridge, OffsetsPastTheStartAreDropped) {
  CTrack* t = nullptr;
  song->FindOrCreateTrack(1, &t, TRUE);
  CStream* c = CStream::Create(t, 1, TRUE);
  CEvent w;
  w.Init(CEvent::Audio, 1);   // 183 samples in
  CAudEvent* a = w.GetAudEvent();
  a->InsertSilence(0, 100);
  a->SetAnchorPoint(100);
  a->SetHotSpot(100);
  ASSERT_TRUE(c->InsertEvent(0, w));
  a = c->GetEventRef(0)->GetAudEvent();
  EXPECT_EQ(a->GetAnchorPoint(), 0);
  EXPECT_EQ(a->GetHotSpot(), 0);
}

TEST_F(AudBridge, ASoloGivesAMidiTrackAnAudioEngineTrack) {
  CTrack* t = nullptr;
  song->FindOrCreateTrack(7, &t, TRUE);
  EXPECT_EQ(song->m_pAudDoc->GetTrack(7, FALSE), nullptr);
  t->SetSolo(TRUE);
  CAudTrack* at = song->m_pAudDoc->GetTrack(7, FALSE);
  ASSERT_NE(at, nullptr);
  EXPECT_TRUE(at->GetSolo());
  EXPECT_FALSE(t->IsAudioTrack());
}

// A track silent only because another is soloed starts muted in the audio
// engine; later the mirror follows the track's own mute flag.
TEST_F(AudBridge, ANewAudioTrackStartsSilentAndThenFollowsTheMuteFlag) {
  CTrack* t1 = nullptr;
  song->FindOrCreateTrack(1, &t1, TRUE);
  t1->SetSolo(TRUE);
  AddWave(2, 0);
  CTrack* t2 = song->GetTrack(2);
  ASSERT_TRUE(t2->IsAudioTrack());
  CAudTrack* at = song->m_pAudDoc->GetTrack(2, FALSE);
  ASSERT_NE(at, nullptr);
  EXPECT_TRUE(at->GetMute()) << "silent while track 1 is soloed";
  t2->SetMute(TRUE);
  t2->SetMute(FALSE);
  EXPECT_FALSE(at->GetMute()) << "the flag, not the silent state";
  EXPECT_TRUE(at->IsMuteOrNotSolo()) << "still not soloed";
  t2->SetMute(TRUE);
  EXPECT_TRUE(at->GetMute());
}

TEST_F(AudBridge, ATempoChangePlacesTheAudioAgain) {
  AddWave(1, 480);
  CAudTrack* at = song->m_pAudDoc->GetTrack(1, FALSE);
  ASSERT_EQ(at->GetPositionAt(0), 88200);
  song->GetTempoMap()->Reset(CTempoEntry{0, 6000, 0});   // 60 BPM
  ASSERT_EQ(at->GetLength(), 1);
  EXPECT_EQ(at->GetPositionAt(0), 176400);
}

TEST_F(AudBridge, RemovedAndMovedEventsLeaveTheTrack) {
  CAudEvent* a = AddWave(1, 480);
  CAudTrack* at = song->m_pAudDoc->GetTrack(1, FALSE);
  CStream* c = song->GetTrack(1)->GetClip(0);
  c->SetStartTime(960);
  at = song->m_pAudDoc->GetTrack(1, FALSE);   // rebuilt
  ASSERT_EQ(at->GetLength(), 1);
  EXPECT_EQ(at->GetAt(0), a);
  EXPECT_EQ(at->GetPositionAt(0), 176400);
  c->RemoveAllEvents();
  at = song->m_pAudDoc->GetTrack(1, FALSE);
  EXPECT_EQ(at->GetLength(), 0) << "no clip the records freed";
}

TEST_F(AudBridge, ThePlayDocumentAndTheLoop) {
  song->m_pAudBridge->SetPlayDocument();
  EXPECT_EQ(CAudTransport::GetPlayDocument(), song->m_pAudDoc);
  SeqAutoShuttle loop = {1, 0, 1, 120, 239};
  song->SetLoop(loop);
  EXPECT_EQ(song->m_pAudDoc->GetLoopFrom(), 22050);
  EXPECT_EQ(song->m_pAudDoc->GetLoopThru(), 44100);
  loop.bLoop = 0;
  song->SetLoop(loop);
  EXPECT_EQ(song->m_pAudDoc->GetLoopFrom(), -1);
  // A song that goes takes its document off the transport.
  CSeq::Destroy(song);
  song = CSeq::Create();
  EXPECT_EQ(CAudTransport::GetPlayDocument(), nullptr);
}

// The song lasts as long as its video when that runs on past its clips:
// the video's played length (its clips' trims) in ticks of the tempo map.
TEST_F(AudBridge, TheSongEndsNoEarlierThanItsVideo) {
  CTrack* t = nullptr;
  song->FindOrCreateTrack(1, &t, TRUE);
  CStream* c = CStream::Create(t, 1, TRUE);
  CEvent n;
  n.Init(CEvent::Note, 240);
  n.SetKey(60);
  n.SetNoteDuration(240);
  ASSERT_TRUE(c->InsertEvent(0, n));
  const LONG clipEnd = song->GetEndTime();
  ASSERT_EQ(clipEnd, t->GetEndTime());
  ASSERT_LT(clipEnd, 720);

  CVideoTrack* video = song->m_pAudDoc->GetVideoTrack();
  auto* gap = new CVideoClip();
  gap->SetDuration(20000000, TRUE);   // 2 s
  ASSERT_EQ(video->AddClip(gap, FALSE), S_OK);
  auto* trimmed = new CVideoClip();
  trimmed->SetDuration(40000000, TRUE);   // 4 s of which 1 s plays
  ASSERT_EQ(trimmed->SetTrim(10000000, 20000000), S_OK);
  ASSERT_EQ(video->AddClip(trimmed, FALSE), S_OK);
  EXPECT_EQ(song->GetEndTime(), 720) << "3 s at 120 BPM, timebase 120";

  // A clip that ends later is the end again.
  CEvent late = n;
  late.SetTime(2000);
  ASSERT_TRUE(c->InsertEvent(1, late));
  EXPECT_EQ(song->GetEndTime(), t->GetEndTime());
  EXPECT_GT(song->GetEndTime(), 720);
  video->RemoveAllClips();
}

// The mix automation of the test driver finds every control (parameter
// 10 x index) and logs the points it is given.
class AudBridgeMix : public AudBridge {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(AudOpen("FmFxTestDriver", FALSE, 0x7FFFFFFF), 0);
    log = FxTestDriverLog();
    ASSERT_NE(log, nullptr);
    log->bFindControls = true;
    log->points.clear();
    engine.state.nAudioOutputs = 2;
    song = CSeq::Create();
    ASSERT_NE(song->m_pAudDoc, nullptr);
    song->SetTimebase(120);
    song->GetTempoMap()->Reset(CTempoEntry{0, 12000, 0});
  }
  void TearDown() override {
    log->bFindControls = false;
    CAudTransport::SetPlayDocument(nullptr);
    AudBridge::TearDown();
  }
  void AddControl(CTrack* t, LONG lTick, int nChannel, int nController, int nValue) {
    CStream* c = CStream::Create(t, 1, TRUE);
    CEvent e;
    e.Init(CEvent::Control, (DWORD)lTick);
    e.SetChannel(nChannel);
    e.SetCtrlNum(nController);
    e.SetCtrlValue(nValue);
    ASSERT_TRUE(c->InsertEvent(0, e));
  }
  static std::string Point(const char* what, int index, int param, long long t, float v) {
    char b[128];
    snprintf(b, sizeof b, "%s %d p%d t%lld v%.6g s0", what, index, param, t, (double)v);
    return b;
  }
  bool Has(const std::string& p) const { return std::find(log->points.begin(), log->points.end(), p) != log->points.end(); }
  CFxTestLog* log = nullptr;
};

TEST_F(AudBridgeMix, ThePlayDocumentsAutomationComesFromTheSong) {
  AddWave(1, 0);
  CTrack* t1 = song->GetTrack(1);
  ASSERT_TRUE(t1->IsAudioTrack());
  t1->SetVolume(100);
  t1->SetPan(30);
  // Tick 480 is sample 88200, 2 s: 20,000,000 in 100 ns units.
  AddControl(t1, 480, 0, 7, 64);
  AddControl(t1, 240, 1, 91, 100);
  AddControl(t1, 480, 0, 10, 127);
  AddControl(t1, 480, 3, 41, 90);
  CTrack* console = nullptr;
  song->FindOrCreateTrack(5, &console, TRUE);
  console->SetPort(-1);
  console->m_bConsoleAutomation = TRUE;
  AddControl(console, 240, 0, 95, 50);
  CTrack* archived = nullptr;
  AddWave(6, 0);
  archived = song->GetTrack(6);
  archived->SetArchive(TRUE);
  song->m_pAudDoc->SetCurrentCtrlValue(1, 92, 80);

  song->m_pAudBridge->SetPlayDocument();
  EXPECT_EQ(CAudTransport::GetPlayDocument(), song->m_pAudDoc);
  const std::vector<std::string> want = {
      // The buses' values now: aux master and return of each loop, the main bus.
      Point("auxmaster", 0, 0, 0, AudMidiVolToGain(127)), Point("auxmaster", 0, 1, 0, 64.0f / 127),
      Point("auxreturn", 1, 10, 0, AudMidiVolToGain(80)), Point("main", 0, 0, 0, AudMidiVelToGain(103)),
      // The track's level, then its controllers at their times.
      Point("track", 1, 10, 0, AudMidiVolToGain(100)),
      Point("track", 1, 10, 20000000, AudMidiVolToGain(64)),
      Point("send", 1 << 16 | 1, (1 << 16 | 1) * 10, 10000000, AudMidiVolToGain(100)),
      Point("main", 9, 91, 20000000, AudMidiVelToGain(90)),
      // The pan: the track's where its clip begins, the controller's later.
      Point("track", 1, 11, 0, 30.0f / 127), Point("track", 1, 11, 20000000, 1.0f),
      // The console's controllers drive the buses.
      Point("auxmaster", 0, 0, 10000000, AudMidiVolToGain(50)),
  };
  for (const std::string& p : want) EXPECT_TRUE(Has(p)) << p;
  for (const std::string& p : log->points) EXPECT_EQ(p.rfind("track 6 ", 0), std::string::npos) << "archived: " << p;
  // The pan points go last first.
  auto at = [&](const std::string& p) { return std::find(log->points.begin(), log->points.end(), p); };
  EXPECT_LT(at(Point("track", 1, 11, 20000000, 1.0f)), at(Point("track", 1, 11, 0, 30.0f / 127)));
}

// What a track's volume, pan and controller filter reach, by whether its
// song is the play song and whether it is an audio track: the engine (sends
// and filters), the audio-engine track's level, and the play document's mix
// automation (held while a control moves; on release the audio-engine
// track's value is applied again).
TEST_F(AudBridgeMix, VolumePanAndControllerFiltersReachTheAudioEngineOnlyInThePlaySong) {
  const int kSame = -100;   // the audio-engine track's value as it was (11 volume, 22 pan)
  auto gain = [](const char* what, int param, float v) {
    char b[96];
    snprintf(b, sizeof b, "%s p%d %.6g", what, param, (double)v);
    return std::string(b);
  };
  const std::string filter = "filter " + std::to_string(SEQ_FILTER_CONTROLLER) + " track 1 ";
  struct Case {
    const char* what;
    bool bPlaySong;
    bool bAudio;   // else a MIDI track that a solo gave an audio-engine track
    std::function<void(CTrack*)> act;
    int nVolume, nPan;   // the audio-engine track's afterwards
    std::vector<std::string> pushed, modes, params;
  };
  const Case cases[] = {
      {"volume outside the play song", false, true, [](CTrack* t) { t->SetVolume(100); }, kSame, kSame, {}, {}, {}},
      {"pan outside the play song", false, true, [](CTrack* t) { t->SetPan(30); }, kSame, kSame, {}, {}, {}},
      {"volume in the play song", true, true, [](CTrack* t) { t->SetVolume(100); }, 100, kSame,
       {"send 1 controller 7 100"}, {}, {}},
      {"pan in the play song", true, true, [](CTrack* t) { t->SetPan(30); }, kSame, 30,
       {"send 1 controller 10 30"}, {}, {}},
      {"no volume in the play song", true, true, [](CTrack* t) { t->SetVolume(-1); }, kSame, kSame, {}, {}, {}},
      {"holding the volume", true, true, [](CTrack* t) { t->SetControllerFilter(TRUE, 0, 7); }, kSame, kSame,
       {filter + "on 0 7"}, {"track 1 p10 hold"}, {}},
      {"holding the pan", true, true, [](CTrack* t) { t->SetControllerFilter(TRUE, 0, 10); }, kSame, kSame,
       {filter + "on 0 10"}, {"track 1 p11 hold"}, {}},
      {"releasing the volume", true, true, [](CTrack* t) { t->SetControllerFilter(FALSE, 0, 7); }, kSame, kSame,
       {filter + "off 0 7"}, {"track 1 p10 follow"}, {gain("track 1", 10, AudMidiVolToGain(90))}},
      {"releasing the pan", true, true, [](CTrack* t) { t->SetControllerFilter(FALSE, 0, 10); }, kSame, kSame,
       {filter + "off 0 10"}, {"track 1 p11 follow"}, {gain("track 1", 11, 40.0f / 127)}},
      {"another controller is not held", true, true, [](CTrack* t) { t->SetControllerFilter(TRUE, 0, 91); }, kSame,
       kSame, {filter + "on 0 91"}, {}, {}},
      {"a MIDI track holds nothing", true, false, [](CTrack* t) { t->SetControllerFilter(TRUE, 0, 7); }, kSame,
       kSame, {filter + "on 0 7"}, {}, {}},
      {"outside the play song no filter", false, true, [](CTrack* t) { t->SetControllerFilter(TRUE, 0, 7); }, kSame,
       kSame, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAudTransport::SetPlayDocument(nullptr);
    engine.state.pPlaySong = nullptr;
    CSeq::Destroy(song);
    song = CSeq::Create();
    CTrack* t = nullptr;
    if (c.bAudio) {
      AddWave(1, 0);
      t = song->GetTrack(1);
    } else {
      song->FindOrCreateTrack(1, &t, TRUE);
      t->SetSolo(TRUE);
    }
    ASSERT_EQ(t->IsAudioTrack(), c.bAudio);
    CAudTrack* at = t->GetAudTrack();
    ASSERT_NE(at, nullptr);
    at->SetVolume(11);
    at->SetPan(22);
    at->SetCurrentCtrlValue(0, 7, 90);
    at->SetCurrentCtrlValue(0, 10, 40);
    if (c.bPlaySong) {
      engine.state.pPlaySong = song;
      song->m_pAudBridge->SetPlayDocument();
    }
    engine.Take();
    log->points.clear();
    log->params.clear();
    log->modes.clear();

    c.act(t);
    EXPECT_EQ(at->GetVolume(), c.nVolume == kSame ? 11 : c.nVolume);
    EXPECT_EQ(at->GetPan(), c.nPan == kSame ? 22 : c.nPan);
    EXPECT_EQ(engine.Take(), c.pushed);
    EXPECT_EQ(log->modes, c.modes);
    EXPECT_EQ(log->params, c.params);
  }
  engine.state.pPlaySong = nullptr;
  log->modes.clear();
}

// The controller values an audio track reports are its audio-engine
// track's; a MIDI track has none, also with an audio-engine track.
TEST_F(AudBridgeMix, AnAudioTracksControllerValuesAreItsAudioEngineTracks) {
  AddWave(1, 0);
  CTrack* audio = song->GetTrack(1);
  CTrack* midi = nullptr;
  song->FindOrCreateTrack(2, &midi, TRUE);
  midi->SetSolo(TRUE);
  ASSERT_NE(midi->GetAudTrack(), nullptr);
  audio->GetAudTrack()->SetCurrentCtrlValue(0, 7, 90);
  audio->GetAudTrack()->SetCurrentCtrlValue(3, 91, 12);
  midi->GetAudTrack()->SetCurrentCtrlValue(0, 7, 33);
  const struct {
    CTrack* t;
    int nChannel, nController, nWant;
  } cases[] = {{audio, 0, 7, 90}, {audio, 3, 91, 12}, {audio, 0, 10, -1}, {audio, 1, 7, -1}, {midi, 0, 7, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(c.t->GetAudioControllerValue(c.nChannel, c.nController), c.nWant)
        << c.t->m_nNumber << " " << c.nChannel << " " << c.nController;
  CTrack* none = nullptr;
  song->FindOrCreateTrack(3, &none, TRUE);
  none->SetPort(-1);
  CAudTrack* made = none->GetAudTrack();
  if (made) song->m_pAudDoc->DestroyTrack(3);
  EXPECT_EQ(none->GetAudioControllerValue(0, 7), -1) << "no audio-engine track";
}

}  // namespace

#include "SeqRecord.h"

namespace {

// The test driver hands out the recorded takes the test gives; track 2
// records input 1.
// An audio track's insert comes from the audio document through the audio
// chain's own interface, never through the MIDI chain's; and in real time a
// track with an insert keeps a voice where it has no clip, so the insert's
// tail goes on sounding.
TEST_F(AudBridgeMix, AnAudioTracksInsertHasItsAudioChainAndKeepsItsVoice) {
  const CLSID kGain = {0xFA11C0DE, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
  CAudEvent* a = AddWave(1, 0);
  a->SetVolume(20000);
  AddWave(3, 0);
  CTrack* t1 = song->GetTrack(1);
  CTrack* t3 = song->GetTrack(3);
  ASSERT_TRUE(t1->IsAudioTrack() && t3->IsAudioTrack());
  t1->SetVelPlus(2);

  IFxInsert* ins = reinterpret_cast<IFxInsert*>(1);
  aud::IFxChain* chain = reinterpret_cast<aud::IFxChain*>(1);
  EXPECT_FALSE(t1->GetFxInsert(&ins, &chain, FALSE));
  EXPECT_EQ(ins, nullptr);
  EXPECT_EQ(chain, nullptr);
  ASSERT_TRUE(t1->GetFxInsert(&ins, &chain, TRUE));
  ASSERT_NE(ins, nullptr);
  EXPECT_EQ(ins, song->m_pAudDoc->GetFxInsert(1, FALSE));
  EXPECT_EQ(chain, ins->GetChain());
  ASSERT_TRUE(chain->Insert(-1, &kGain));
  FXPLUGININFO info{};
  ASSERT_TRUE(chain->GetInfo(0, &info));
  EXPECT_STREQ(info.szName, "Test Gain");
  EXPECT_EQ(log->fx, std::vector<std::string>{"insert Test Gain"});

  // The MIDI chain's call has nothing for an audio track and makes nothing.
  void* pMidi = &info;
  IFxChain* pMidiChain = reinterpret_cast<IFxChain*>(&info);
  EXPECT_FALSE(t1->GetFxInsert(&pMidi, &pMidiChain, TRUE));
  EXPECT_EQ(pMidi, nullptr);
  EXPECT_EQ(pMidiChain, nullptr);
  EXPECT_FALSE(song->GetMidiFxInsert(1, nullptr, nullptr, FALSE));
  // And a MIDI track has no audio insert.
  CTrack* t2 = nullptr;
  song->FindOrCreateTrack(2, &t2, TRUE);
  EXPECT_FALSE(t2->GetFxInsert(&ins, &chain, TRUE));
  EXPECT_EQ(song->m_pAudDoc->GetFxInsert(2, FALSE), nullptr);

  song->m_pAudBridge->SetPlayDocument();
  std::vector<CAudMixer::VolPan> vp(8, CAudMixer::VolPan{127, 64});
  CAudMixer m(2, 16, 1, 0x8000, 1);
  m.SetVolPan(vp.data());
  ASSERT_EQ(m.Flatten(0, &song->m_pAudDoc->GetTracks(), 44100, 500, 0), S_OK);
  ASSERT_EQ(m.GetNumVoices(0), 1) << "the track without an insert has no voice past its clip";
  EXPECT_EQ(m.GetVoiceTrackNum(0, 0), 1);
  EXPECT_EQ(m.GetWaveMix(0)->adwVoice[0] >> 16, 20000u + 512u) << "the last clip's volume and the velocity offset";
  // Deleting the track takes its insert, and so its voice, away.
  CTrack::Delete(t1);
  EXPECT_EQ(song->m_pAudDoc->GetFxInsert(1, FALSE), nullptr);
  ASSERT_EQ(m.Flatten(0, &song->m_pAudDoc->GetTracks(), 44100, 500, 0), S_OK);
  EXPECT_EQ(m.GetNumVoices(0), 0);
}

// A track handed to another song, or given a new number, takes its
// audio-engine track and its effect insert with it; the songs' solo states
// follow.
TEST_F(AudBridgeMix, ATrackMovedOrRenumberedTakesItsInsert) {
  AddWave(1, 0);
  CTrack* t1 = song->GetTrack(1);
  t1->SetSolo(TRUE);
  IFxInsert* ins = nullptr;
  aud::IFxChain* chain = nullptr;
  ASSERT_TRUE(t1->GetFxInsert(&ins, &chain, TRUE));
  CAudTrack* at = song->m_pAudDoc->GetTrack(1, FALSE);
  CSeq* other = CSeq::Create();
  ASSERT_NE(other->m_pAudDoc, nullptr);
  t1->MoveToSong(other);
  EXPECT_EQ(song->m_pAudDoc->GetTrack(1, FALSE), nullptr);
  EXPECT_EQ(song->m_pAudDoc->GetFxInsert(1, FALSE), nullptr);
  EXPECT_FALSE(song->m_pAudDoc->HasSoloTracks());
  EXPECT_EQ(other->m_pAudDoc->GetTrack(1, FALSE), at);
  EXPECT_EQ(other->m_pAudDoc->GetFxInsert(1, FALSE), ins);
  EXPECT_TRUE(other->m_pAudDoc->HasSoloTracks());
  IFxInsert* again = nullptr;
  ASSERT_TRUE(t1->GetFxInsert(&again, &chain, FALSE));
  EXPECT_EQ(again, ins);
  // A new number takes both along too.
  t1->SetNumber(5);
  EXPECT_EQ(other->m_pAudDoc->GetTrack(5, FALSE), at);
  EXPECT_EQ(other->m_pAudDoc->GetFxInsert(5, FALSE), ins);
  EXPECT_EQ(other->m_pAudDoc->GetFxInsert(1, FALSE), nullptr);
  CSeq::Destroy(other);
}

class AudBridgeRecording : public AudBridgeMix {
 protected:
  void SetUp() override {
    AudBridgeMix::SetUp();
    armed[0] = ArmedTrack(2, 1);
  }
  void TearDown() override {
    SeqForgetRecordedClips();
    log->nInputs = 0;
    AudBridgeMix::TearDown();
  }
  CTrack* ArmedTrack(int nTrack, int nInput) {
    CTrack* t = nullptr;
    song->FindOrCreateTrack(nTrack, &t, TRUE);
    t->SetRecordInput(nInput);
    t->SetRecordArm(TRUE);
    return t;
  }
  static CAudEvent* Take(LONG n, int value) {
    CAudEvent* e = CAudEvent::Create();
    e->InsertSilence(0, n);
    e->SetVolume(value);
    return e;
  }
  CTrack* armed[2] = {};
};

// Recorded audio becomes clips of the armed tracks of its input: one clip a
// take, numbered by equal starts, placed sample-exactly.
TEST_F(AudBridgeRecording, RecordedTakesBecomeClipsOfTheArmedTracks) {
  armed[1] = ArmedTrack(5, 1);
  CTrack* other = ArmedTrack(3, 0);   // armed on another input
  for (BOOL discard : {FALSE, TRUE}) {
    SCOPED_TRACE(discard ? "discarded" : "kept");
    log->nInputs = 2;
    log->recorded.assign(2, {});
    // Two loop passes at 44100 (tick 240 exactly) and a take at 90000.
    log->recorded[1] = {{44100, Take(500, 100)}, {44100, Take(500, 200)}, {90000, Take(700, 300)}};
    std::vector<CStream*> recorded;
    song->m_pAudBridge->TakeRecordedAudio(discard, &recorded);
    EXPECT_TRUE(log->recorded[1].empty()) << "handed over";
    if (discard) {
      EXPECT_TRUE(recorded.empty());
      continue;
    }
    ASSERT_EQ(recorded.size(), 6u) << "three takes on each of the two armed tracks";
    EXPECT_EQ(other->GetClipCount(), 0);
    for (int i = 0; i < 2; i++) {
      ASSERT_EQ(armed[i]->GetClipCount(), 3);
      const int wantPass[3] = {0, 1, 0};
      const LONG late = song->GetTempoMap()->SamplesToTicks(90000, 44100);
      const LONG wantTick[3] = {240, 240, late};
      const LONG wantHot[3] = {0, 0, song->GetTempoMap()->TicksToSamples(late, 44100) - 90000};
      ASSERT_NE(wantHot[2], 0) << "90000 lies between two ticks";
      for (int k = 0; k < 3; k++) {
        CStream* c = armed[i]->GetClip(k);
        EXPECT_EQ(c, recorded[(size_t)(3 * i + k)]);
        EXPECT_EQ(c->m_nRecordPass, wantPass[k]) << k;
        ASSERT_EQ(c->GetEventCount(), 1);
        EXPECT_EQ(c->GetStart() + (LONG)c->GetEventRef(0)->GetTime(), wantTick[k]) << k;
        CAudEvent* e = c->GetEventRef(0)->GetAudEvent();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetHotSpot(), wantHot[k]) << k;
        EXPECT_EQ(e->GetVolume(), 100 * (k + 1)) << "a copy of take " << k;
      }
      // The audio engine plays each take where it was recorded.
      CAudTrack* at = song->m_pAudDoc->GetTrack(armed[i]->m_nNumber, FALSE);
      ASSERT_NE(at, nullptr);
      ASSERT_EQ(at->GetLength(), 3);
      for (int k = 0; k < 3; k++) {
        LONG start = -1;
        CAudEvent* e = nullptr;
        at->GetAt(k, &start, &e);
        EXPECT_EQ(start, k < 2 ? 44100 : 90000) << k;
      }
    }
  }
}

// Finishing a recording takes the driver's takes with the MIDI ones.
TEST_F(AudBridgeRecording, FinishingARecordingTakesTheDriversTakes) {
  for (BOOL discard : {TRUE, FALSE}) {
    SCOPED_TRACE(discard ? "discarded" : "kept");
    SeqForgetRecordedClips();
    log->nInputs = 2;
    log->recorded.assign(2, {});
    log->recorded[1] = {{0, Take(100, 100)}};
    SeqFinishRecording(song, 0, discard);
    EXPECT_TRUE(log->recorded[1].empty()) << "the driver's take was collected";
    const std::vector<CStream*>& recorded = *SeqGetRecordedClips();
    if (discard) {
      EXPECT_TRUE(recorded.empty());
      EXPECT_EQ(armed[0]->GetClipCount(), 0);
    } else {
      ASSERT_EQ(recorded.size(), 1u);
      EXPECT_EQ(recorded[0]->GetTrack(), armed[0]);
      EXPECT_EQ(recorded[0]->GetAudioCount(), 1);
    }
  }
}

}  // namespace
