// MIDI recording through the engine: what arrives at the loopback input while
// the song plays with recording on becomes takes of the record track.
#include "RecordTestSupport.h"

#include "CPlaybackSuspend.h"
#include "SeqEngine.h"
#include "SeqInput.h"
#include "mme/MmDevices.h"

using recordtest::RecordTest;

namespace {

// These helpers pack a message with the status in the low byte: On(0, 60, 100) is 0x643C90. The
// channel must be 0 to 15, or it would change the status itself.
DWORD On(int ch, int key, int vel) { return (DWORD)(0x90 | ch) | ((DWORD)key << 8) | ((DWORD)vel << 16); }
DWORD Off(int ch, int key) { return (DWORD)(0x80 | ch) | ((DWORD)key << 8) | (64u << 16); }
DWORD Cc(int ch, int n, int v) { return (DWORD)(0xB0 | ch) | ((DWORD)n << 8) | ((DWORD)v << 16); }
DWORD Pc(int ch, int p) { return (DWORD)(0xC0 | ch) | ((DWORD)p << 8); }

// A ring of the core's shape filled by hand, read as the input thread reads.
struct FakeRing {
  // Zeroed indices mean an empty ring, since reading stops where wRead meets wWrite.
  SeqInputRing ring{};
  // Put does not look at wRead, so a test must queue fewer than SEQ_INPUT_ENTRIES entries before
  // it has them read.
  void Put(LONG t, DWORD msg) {
    ring.entries[ring.wWrite] = {t, msg};
    ring.wWrite = (WORD)((ring.wWrite + 1) % SEQ_INPUT_ENTRIES);
  }
};

}  // namespace

TEST_F(RecordTest, APerformanceOnTheLoopbackBecomesOneTake) {
  ASSERT_TRUE(StartRecording());
  RunToTick(100);
  Send(On(0, 60, 100));
  RunToTick(220);
  Send(Off(0, 60));
  RunToTick(240);
  for (int v = 10; v <= 40; v += 10) {
    Send(Cc(0, 7, v));
    Run(5);
  }
  RunToTick(300);
  // Controllers 101 and 100 select registered parameter 0, and 6 and 38 give its value. The four
  // must become a single RPN event of 2 * 128 + 0 = 256.
  Send(Cc(0, 101, 0));
  Send(Cc(0, 100, 0));
  Send(Cc(0, 6, 2));
  Send(Cc(0, 38, 0));
  RunToTick(360);
  // The mode message 123 must leave no event. The bank controllers 0 and 32 after it are folded
  // into the patch change, as bank 1 * 128 + 5 = 133.
  Send(Cc(0, 123, 0));
  Send(Cc(0, 0, 1));
  Send(Cc(0, 32, 5));
  Send(Pc(0, 17));
  RunToTick(400);
  Send(On(0, 64, 90));
  Send(On(0, 64, 0));   // a note-on of velocity 0 ends it
  Run(20);
  Drain();
  ASSERT_TRUE(SeqStopPlay(FALSE));

  std::vector<CStream*> clips = Clips();
  ASSERT_EQ(clips.size(), 1u);
  const std::vector<CStream*>& recorded = *SeqGetRecordedClips();
  ASSERT_EQ(recorded.size(), 1u);
  // The same clip object is expected in both places: the list points at the track's clips and
  // holds no copies.
  EXPECT_EQ(recorded[0], clips[0]);
  EXPECT_EQ(SeqGetTakeCount(), 0);
  int notes = 0, ctrl7 = 0, rpn = 0, patch = 0, other = 0;
  for (const CEvent& e : Events(clips[0])) {
    switch (e.GetType()) {
      case CEvent::Note:
        if (e.GetKey() == 60) {
          EXPECT_NEAR((int)e.GetTime(), 100, 2);
          EXPECT_NEAR(e.GetNoteDuration(), 120, 2);
          EXPECT_EQ(e.GetVelocity(), 100);
        } else {
          EXPECT_EQ(e.GetKey(), 64);
          // The note-on and its end are sent back to back, so they fall in the same tick or in
          // neighbouring ones.
          EXPECT_LE(e.GetNoteDuration(), 1);
        }
        notes++;
        break;
      case CEvent::Control:
        // Controller 7 is the only one that may remain a plain control event; the others sent
        // above must have been merged or dropped.
        EXPECT_EQ(e.GetCtrlNum(), 7);
        ctrl7++;
        break;
      case CEvent::RPN:
        EXPECT_EQ(e.GetCtrlNum(), 0);
        EXPECT_EQ(e.GetCtrlValue(), 2 * 128);
        rpn++;
        break;
      case CEvent::Patch:
        EXPECT_EQ(e.GetPatch(), 17);
        EXPECT_EQ(e.GetBank(), 1 * 128 + 5);
        EXPECT_EQ(e.GetBankSelMethod(), 0);
        patch++;
        break;
      default:
        other++;
    }
  }
  EXPECT_EQ(notes, 2);
  EXPECT_EQ(ctrl7, 4);
  EXPECT_EQ(rpn, 1);
  EXPECT_EQ(patch, 1);
  EXPECT_EQ(other, 0);
}

TEST_F(RecordTest, PunchIsInclusiveAtBothEnds) {
  SeqSetPunch(480, 960);
  ASSERT_TRUE(StartRecording());
  FakeRing f;
  // The times come from the ring entries, not from the song's clock, so a punch at 480 to 960 is
  // tested without playing that far.
  f.Put(479, On(0, 50, 90));
  f.Put(480, On(0, 51, 90));
  f.Put(600, On(0, 52, 90));   // still held when recording stops
  f.Put(960, Cc(0, 7, 1));
  f.Put(961, Cc(0, 7, 2));
  f.Put(961, Off(0, 51));      // outside the punch: not recorded, the note stays open
  SeqProcessInput(&f.ring);
  // Every entry is consumed, including those the punch rejects.
  EXPECT_EQ(f.ring.wRead, f.ring.wWrite);
  RunToTick(5);
  SeqStopPlay(FALSE);
  // The punch is engine state and would otherwise limit the recordings of later tests.
  SeqClearPunch();
  std::vector<CStream*> clips = Clips();
  ASSERT_EQ(clips.size(), 1u);
  std::vector<CEvent> ev = Events(clips[0]);
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].GetKey(), 51);
  EXPECT_EQ(ev[0].GetTime(), 480u);
  EXPECT_EQ(ev[1].GetKey(), 52);
  EXPECT_EQ(ev[2].GetType(), CEvent::Control);
  EXPECT_EQ(ev[2].GetTime(), 960u);
  EXPECT_EQ(ev[2].GetCtrlValue(), 1);
  // 0xFFFF is what an open note would still show. Both notes need a real length, though their
  // note-offs were missing or rejected and the song has barely started when it stops.
  for (int i = 0; i < 2; i++) EXPECT_NE(ev[i].GetNoteDuration(), 0xFFFF) << "a note without an end";
}

TEST_F(RecordTest, NotesAreClosedAtPunchOutWhenStoppingAfterIt) {
  SeqSetPunch(0, 200);
  ASSERT_TRUE(StartRecording());
  FakeRing f;
  f.Put(100, On(0, 60, 90));
  SeqProcessInput(&f.ring);
  RunToTick(300);
  SeqStopPlay(FALSE);
  SeqClearPunch();
  std::vector<CEvent> ev = Events(Clips().at(0));
  ASSERT_EQ(ev.size(), 1u);
  // 200 - 100: the note ends at the punch-out. Closing it at the stop near tick 300 would give
  // about 200.
  EXPECT_EQ(ev[0].GetNoteDuration(), 100);
}

TEST_F(RecordTest, NotePairingRules) {
  ASSERT_TRUE(StartRecording());
  SeqRecordInputEvent(-5, Cc(3, 7, 1));           // a negative time counts as 0
  SeqRecordInputEvent(100, On(0, 60, 90));
  // A second note-on for a sounding key ends the first note at 150, a length of 50; the note-off
  // at 200 then ends the second one, also after 50.
  SeqRecordInputEvent(150, On(0, 60, 80));   // again before the note-off
  SeqRecordInputEvent(200, Off(0, 60));
  SeqRecordInputEvent(300, On(1, 40, 90));
  // 70000 is held at 65535, the largest length sixteen bits can store, and does not wrap round to
  // 4464.
  SeqRecordInputEvent(300 + 70000, Off(1, 40));   // longer than a duration holds
  SeqRecordInputEvent(400, On(2, 41, 90));        // never released
  SeqRecordInputEvent(500, 0xF8);                 // not a channel message
  CStream* take = nullptr;
  ASSERT_TRUE(SeqGetCurrentTake(&take));
  // The recording is finished directly with a stop time of 1000, so the open note's length is
  // exact: 1000 - 400 = 600.
  SeqFinishRecording(song, 1000, FALSE);
  // SeqStopPlay is not used here, so the flag is cleared by hand; otherwise the engine would still
  // count as recording.
  g_SeqEngine.bRecording = FALSE;
  std::vector<CEvent> ev = Events(Clips().at(0));
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev[0].GetType(), CEvent::Control);
  EXPECT_EQ(ev[0].GetTime(), 0u);
  EXPECT_EQ(ev[1].GetNoteDuration(), 50);
  EXPECT_EQ(ev[2].GetNoteDuration(), 50);
  EXPECT_EQ(ev[3].GetNoteDuration(), 65535);
  EXPECT_EQ(ev[4].GetNoteDuration(), 600);   // closed at the stop time
}

TEST_F(RecordTest, FourLoopPassesWithInputInThreeGiveThreeTakes) {
  song->m_Shuttle.bStopAtEnd = TRUE;
  song->m_Shuttle.bLoop = TRUE;
  song->m_Shuttle.nStart = 0;
  song->m_Shuttle.nEnd = 480;
  ASSERT_TRUE(StartRecording());
  // The silent third pass must leave no clip, yet it still counts: the takes are numbered 0, 1 and
  // 3.
  const BOOL play[4] = {TRUE, TRUE, FALSE, TRUE};
  for (int pass = 0; pass < 4; pass++) {
    // The pass count is read before playing, so the loop below can tell when this pass has ended.
    int seen = SeqGetInputLoopPasses();
    Run(200);
    if (play[pass]) {
      // The key tells which pass a clip came from: 60, 61 and 63.
      Send(On(0, 60 + pass, 100));
      Run(200);
      Send(Off(0, 60 + pass));
    }
    // On to the loop marker.
    for (int i = 0; i < 4000 && SeqGetInputLoopPasses() == seen; i++) Run(1);
    Drain();
  }
  // This runs on into a fifth pass without input, which must not add a clip either.
  Run(100);
  Drain();
  EXPECT_TRUE(SeqIsRecordingTakes());
  SeqStopPlay(FALSE);
  std::vector<CStream*> clips = Clips();
  ASSERT_EQ(clips.size(), 3u);
  std::vector<int> passes, keys;
  for (CStream* c : clips) {
    passes.push_back(c->m_nRecordPass);
    ASSERT_EQ(c->GetEventCount(), 1);
    keys.push_back(c->GetEventAt(0).GetKey());
  }
  // Sorted because the order of the clips on the track is not part of what is tested.
  std::sort(passes.begin(), passes.end());
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(passes, (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(keys, (std::vector<int>{60, 61, 63}));
}

TEST_F(RecordTest, DiscardRemovesTheCurrentTakeAndDroppingRestoresTheTrack) {
  ASSERT_TRUE(StartRecording());
  EXPECT_EQ(SeqDropLastTake(), 0);   // only the take being filled: nothing to drop
  SeqRecordInputEvent(10, On(0, 60, 90));
  SeqRecordNextPass(100);            // the first pass is finished
  EXPECT_TRUE(SeqIsRecordingTakes());
  SeqRecordEnsureSpareTake(song);
  // The three are the finished take, the one now being filled and the spare for the next pass.
  EXPECT_EQ(SeqGetTakeCount(), 3);
  SeqRecordInputEvent(110, On(0, 61, 90));
  SeqRecordNextPass(200);
  SeqRecordEnsureSpareTake(song);
  // Dropping removes the last finished take, the one with key 61, and leaves the current one
  // alone, so key 62 below still has somewhere to go.
  EXPECT_EQ(SeqDropLastTake(), 1);   // the second pass goes
  SeqRecordInputEvent(210, On(0, 62, 90));
  SeqStopPlay(TRUE);                 // with discard: the take being filled goes too
  std::vector<CStream*> clips = Clips();
  ASSERT_EQ(clips.size(), 1u);
  // Key 61 went with the dropped take and key 62 with the discard, so the first pass is all that
  // remains.
  EXPECT_EQ(clips[0]->GetEventAt(0).GetKey(), 60);
}

TEST_F(RecordTest, ARecordTrackMadeForADiscardedTakeIsDeletedAgain) {
  SeqSetRecordTrack(5);
  ASSERT_TRUE(StartRecording());
  // Track 5 exists while recording, so the null after the stop shows that it was removed and not
  // that it was never made.
  EXPECT_NE(song->GetTrack(5), nullptr);
  SeqRecordInputEvent(10, On(0, 60, 90));
  SeqStopPlay(TRUE);
  EXPECT_EQ(song->GetTrack(5), nullptr);
  // The record track number outlives the song, so it is set back for the tests that expect track
  // 1.
  SeqSetRecordTrack(1);
}

TEST_F(RecordTest, InputWhileStoppedReachesObserversButIsNotRecorded) {
  struct Counter : CMidiInputMonitor::CObserver {
    std::vector<DWORD> got;
    std::vector<int> devices;
    void OnMidiMessage(DWORD m, int device) override {
      got.push_back(m);
      devices.push_back(device);
    }
    void OnSysx(const BYTE*, DWORD, int) override {}
  } obs;
  ASSERT_TRUE(CMidiInputMonitor::AddObserver(&obs));
  // Adding the same observer twice is refused; otherwise each message would reach it twice.
  EXPECT_FALSE(CMidiInputMonitor::AddObserver(&obs));
  ASSERT_TRUE(SeqSetPlaySong(song));
  FakeRing f;
  // The three entries land in the last slot, slot 0 and slot 1, so reading must wrap and end at
  // index 2.
  f.ring.wRead = f.ring.wWrite = SEQ_INPUT_ENTRIES - 1;   // a ring that wraps
  // Each entry names its device, the upper bits of the number too.
  f.Put(0, SeqInputWithDevice(On(0, 60, 90), 20));
  f.Put(0, SEQIN_LOOP);   // a loop marker while not recording only counts
  f.Put(0, SeqInputWithDevice(Off(0, 60), 2));
  int passes = SeqGetInputLoopPasses();
  SeqProcessInput(&f.ring);
  EXPECT_EQ(f.ring.wRead, 2);
  EXPECT_EQ(SeqGetInputLoopPasses(), passes + 1);
  // The observer is a local of this test and must be removed before it goes out of scope.
  EXPECT_TRUE(CMidiInputMonitor::RemoveObserver(&obs));
  // Observers get the plain message with the device number taken out and passed separately, and
  // they do not see the loop marker.
  EXPECT_EQ(obs.got, (std::vector<DWORD>{On(0, 60, 90), Off(0, 60)}));
  EXPECT_EQ(obs.devices, (std::vector<int>{20, 2}));
  EXPECT_EQ(Clips().size(), 0u);
}

TEST_F(RecordTest, ControllersOfTheEchoesExcludedChannelAreNotRecorded) {
  song->m_Echo.m_nExcludedChannel = 2;
  ASSERT_TRUE(StartRecording());
  FakeRing f;
  f.Put(10, Cc(2, 7, 1));
  f.Put(11, Cc(1, 7, 1));
  // The note shares channel 2 with the rejected controller, so a filter on the channel alone would
  // lose it.
  f.Put(12, On(2, 60, 90));   // only controllers are kept out
  SeqProcessInput(&f.ring);
  SeqStopPlay(FALSE);
  std::vector<CEvent> ev = Events(Clips().at(0));
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].GetChannel(), 1);
  EXPECT_EQ(ev[1].GetType(), CEvent::Note);
}

TEST_F(RecordTest, SystemExclusiveInputIsRecordedWhole) {
  ASSERT_TRUE(StartRecording());
  RunToTick(50);
  BYTE dump[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0xF7};
  MIDIHDR h{};
  h.lpData = reinterpret_cast<LPSTR>(dump);
  h.dwBufferLength = sizeof dump;
  // The header has to be prepared before it is sent, and it and its data must stay in place until
  // it is unprepared below.
  ASSERT_EQ(midiOutPrepareHeader(m_master, &h, sizeof h), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutLongMsg(m_master, &h, sizeof h), MMSYSERR_NOERROR);
  Run(20);
  Drain();
  midiOutUnprepareHeader(m_master, &h, sizeof h);
  SeqStopPlay(FALSE);
  std::vector<CEvent> ev = Events(Clips().at(0));
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].GetType(), CEvent::SysxData);
  // All six bytes count, the opening 0xF0 and the closing 0xF7 among them.
  ASSERT_EQ(ev[0].GetSysxDataLength(), 6);
  EXPECT_EQ(std::vector<BYTE>(ev[0].GetSysxData(), ev[0].GetSysxData() + 6), std::vector<BYTE>(dump, dump + 6));
  EXPECT_NEAR((int)ev[0].GetTime(), 50, 2);
}

TEST_F(RecordTest, RecordingMovesToAnotherTrack) {
  ASSERT_TRUE(StartRecording());
  SeqRecordInputEvent(10, On(0, 60, 90));
  // Both takes must survive the change: key 60 stays on track 1 and only later input goes to track
  // 7.
  SeqSetRecordTrack(7);   // closes the take, goes on in a new track
  EXPECT_EQ(SeqGetRecordTrackNumber(), 7);
  ASSERT_NE(song->GetTrack(7), nullptr);
  SeqRecordInputEvent(20, On(0, 61, 90));
  SeqStopPlay(FALSE);
  ASSERT_EQ(Clips(1).size(), 1u);
  EXPECT_EQ(Clips(1)[0]->GetEventAt(0).GetKey(), 60);
  ASSERT_EQ(Clips(7).size(), 1u);
  EXPECT_EQ(Clips(7)[0]->GetEventAt(0).GetKey(), 61);
  SeqSetRecordTrack(1);
}

TEST_F(RecordTest, LiveInputGoesThroughTheTracksPlugInsAndOut) {
  ASSERT_TRUE(SeqSetPlaySong(song));
  // A stand-in chain that passes input through unchanged.
  SeqSetLiveInputChainProc([](CTrack*, CMidiDataQueue**, CMidiDataQueue**) {});
  // The input arrives on channel 0, so channel 5 in the output proves that the message passed
  // through the track.
  song->GetTrack(1)->SetChannel(5);
  SeqSetPlugInHostValue(1);
  FakeRing f;
  f.Put(0, On(0, 60, 90));
  SeqProcessInput(&f.ring);
  // The host value and the chain are engine-wide, so both are put back as soon as the input is
  // processed.
  SeqSetPlugInHostValue(-1);
  SeqSetLiveInputChainProc(nullptr);
  for (int i = 0; i < 5; i++) m_clock.AdvanceMs(1);   // sent 1 ms on
  std::vector<DWORD> got;
  // Captured entries whose msg is 0 hold no short message and are skipped.
  for (const FmCapturedMidi& m : FmCaptureTake())
    if (m.msg) got.push_back(m.msg);
  EXPECT_EQ(got, (std::vector<DWORD>{On(5, 60, 90)})) << "on the track's channel, to the track's port";
}

TEST_F(RecordTest, AnEditWhileRecordingKeepsTheTakes) {
  ASSERT_TRUE(StartRecording());
  SeqRecordInputEvent(10, On(0, 60, 90));
  SeqRecordInputEvent(20, Off(0, 60));
  {
    // The constructor stops playback and the end of this block starts it again, so the braces set
    // how long the song stands still.
    CPlaybackSuspend edit(song);   // stops and restarts around the edit
    EXPECT_FALSE(SeqIsPlaying());
    // The stop finished the first take, and the index has moved on to the next. Key 61 therefore
    // goes into a second clip and not into the first.
    EXPECT_EQ(SeqGetTakeIndex(), 1);
  }
  EXPECT_TRUE(SeqIsPlaying());
  SeqRecordInputEvent(30, On(0, 61, 90));
  SeqStopPlay(FALSE);
  std::vector<CStream*> clips = Clips();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(SeqGetRecordedClips()->size(), 2u);
}

TEST_F(RecordTest, ALoopJumpWithoutASpareGoesOnFillingTheTake) {
  ASSERT_TRUE(StartRecording());
  SeqRecordInputEvent(10, On(0, 60, 90));
  SeqRecordNextPass(100);   // takes the spare; the poll has not made a new one
  SeqRecordInputEvent(110, On(0, 61, 90));
  SeqRecordInputEvent(150, On(0, 62, 90));
  SeqRecordNextPass(200);   // no spare: the same take goes on
  // The index was already 1 after the first jump and must not move, as there is no take to move
  // to.
  EXPECT_EQ(SeqGetTakeIndex(), 1);
  SeqRecordInputEvent(20, On(0, 63, 90));   // back at the loop start
  SeqRecordInputEvent(40, Off(0, 63));
  SeqStopPlay(FALSE);
  std::vector<CStream*> clips = Clips();
  ASSERT_EQ(clips.size(), 2u);
  // The clips' order is not relied on: the second take is the one with three events, keys 61, 62
  // and 63.
  CStream* second = clips[0]->GetEventCount() == 3 ? clips[0] : clips[1];
  std::vector<CEvent> ev = Events(second);
  ASSERT_EQ(ev.size(), 3u);
  // Key 63 came in last but starts at tick 20, so it sorts before the notes at 110 and 150.
  EXPECT_EQ(ev[0].GetKey(), 63);
  EXPECT_EQ(ev[0].GetNoteDuration(), 20);
  // 200 - 110 = 90, and 200 - 150 = 50 for the next note: both were still held at the jump.
  EXPECT_EQ(ev[1].GetNoteDuration(), 90);   // closed at the loop end
  EXPECT_EQ(ev[2].GetNoteDuration(), 50);
}

// A song destroyed with the clips of its last recording still listed: the
// list lets go of them, so finishing a later song's take reads no freed clip.
TEST_F(RecordTest, ADestroyedSongsRecordedClipsLeaveTheList) {
  ASSERT_TRUE(StartRecording());
  SeqRecordInputEvent(10, On(0, 60, 90));
  SeqRecordInputEvent(20, Off(0, 60));
  SeqStopPlay(FALSE);
  ASSERT_EQ(SeqGetRecordedClips()->size(), 1u);
  CSeq* other = CSeq::Create();
  CSeq::Destroy(other);
  EXPECT_EQ(SeqGetRecordedClips()->size(), 1u) << "another song's end keeps them";
  // The engine lets go of the song before it is destroyed, so it does not keep a play song that no
  // longer exists.
  SeqSetPlaySong(nullptr);
  CSeq::Destroy(song);
  // The fixture's pointer is cleared because the song it named is gone.
  song = nullptr;
  EXPECT_TRUE(SeqGetRecordedClips()->empty());
}
