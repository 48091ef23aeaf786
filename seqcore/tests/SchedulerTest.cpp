#include <algorithm>

#include "CoreFixture.h"

namespace {

using Sched = CoreFixture;

std::vector<FmCapturedMidi> NoteOns(const std::vector<FmCapturedMidi>& all) {
  std::vector<FmCapturedMidi> out;
  for (auto& m : all)
    if ((m.msg & 0xF0) == 0x90 && (m.msg >> 16)) out.push_back(m);
  return out;
}

TEST_F(Sched, OneClientAtATimeAndNothingWithoutOne) {
  EXPECT_FALSE(m_core->Open(Callback, nullptr, nullptr));   // already open
  SeqBufferControl* c = m_core->GetOutputBuffers();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->dwBufferA, SEQ_BUFFER_A_HANDLE);
  int x = 0;
  EXPECT_EQ(m_core->MapPointer((DWORD_PTR)&x, 4, 1), &x);
  EXPECT_FALSE(m_core->Locate(0));   // no source selected
  EXPECT_FALSE(m_core->SelectSyncSource(4, nullptr));
  EXPECT_FALSE(m_core->Start(0));
  EXPECT_EQ(m_core->SetTrackState(256, 1, 0, 0), nullptr);
  EXPECT_NE(m_core->SetTrackState(255, 1, 0, 0), nullptr);

  m_core->CloseMidiOut(m_cap);
  ASSERT_TRUE(m_core->Close());
  EXPECT_FALSE(m_core->Close());
  EXPECT_EQ(m_core->GetOutputBuffers(), nullptr);
  EXPECT_EQ(m_core->GetInputRing(), nullptr);
  EXPECT_TRUE(m_core->IsOutputDrained());
  EXPECT_TRUE(m_core->IsSysxInputEmpty());
  EXPECT_FALSE(m_core->Open(nullptr, nullptr, nullptr));
  ASSERT_TRUE(m_core->Open(Callback, m_play, m_input));
  ASSERT_EQ(m_core->OpenMidiOut(&m_cap, (UINT)FmMidiFindOutDevice(kMmCaptureName)), MMSYSERR_NOERROR);
}

TEST_F(Sched, QuarterNotesAt120BpmComeOut500MsApartWithTheirNoteOffs) {
  SeqOutputBuffer* a = Buf(0);
  for (int i = 0; i < 4; ++i) Add(a, i * 120, 0x643C90 + (i << 8), 60);
  Ready(a, 0, 480);
  StartInternal();
  EXPECT_EQ(m_core->GetClockPeriod(), 240000u);   // 120 x 2000 us per period
  Run(2100);
  auto all = Take();
  auto on = NoteOns(all);
  ASSERT_EQ(on.size(), 4u);
  // Ticks fall on timer periods (2 ms): the first tick comes with the first
  // period after the start.
  EXPECT_NEAR((double)(on[1].timeMs - on[0].timeMs), 500.0, 2.0);
  for (int i = 2; i < 4; ++i) EXPECT_EQ(on[i].timeMs - on[i - 1].timeMs, 500u) << i;
  EXPECT_LE(on[0].timeMs - m_t0, 4u);
  // Each note-off is the note-on with velocity 0, a duration of 60 ticks later.
  for (int i = 0; i < 4; ++i) {
    auto off = std::find_if(all.begin(), all.end(), [&](const FmCapturedMidi& m) { return m.msg == (0x3C90u + (i << 8)); });
    ASSERT_NE(off, all.end());
    EXPECT_NEAR((double)(off->timeMs - on[i].timeMs), 250.0, 2.0);
  }
  // The buffer was finished: its ready flag is down, the engine was asked
  // for more, and with nothing delivered output starved.
  EXPECT_EQ(WaitForSingleObject(m_play, 0), WAIT_OBJECT_0);
  EXPECT_EQ(a->wReady, 0);
  EXPECT_EQ(m_core->GetOutputBuffers()->wStarved, 1);
  EXPECT_TRUE(m_core->IsOutputDrained());
}

TEST_F(Sched, BuffersAlternateOnlyAtTheirEndTimes) {
  SeqOutputBuffer *a = Buf(0), *b = Buf(1);
  Add(a, 0, 0x403090);
  Ready(a, 0, 240);   // the only event is long played when the window ends
  Add(b, 240, 0x403190);
  Add(b, 250, 0x403290);   // a zero duration: its note-off comes at once
  Ready(b, 240, 480);
  StartInternal();
  Run(990);
  auto on = NoteOns(Take());
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(m_core->GetOutputBuffers()->wActive, 1);
  Run(20);
  auto all = Take();
  ASSERT_GE(all.size(), 1u);
  EXPECT_EQ(all[0].msg, 0x403190u);
  EXPECT_EQ(m_core->GetOutputBuffers()->wActive, 2);
  EXPECT_EQ(a->wReady, 0);
  Run(60);
  all = Take();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].msg, 0x403290u);
  EXPECT_EQ(all[1].msg, 0x3290u);
  EXPECT_EQ(all[0].timeMs, all[1].timeMs);
}

TEST_F(Sched, ShortLoopReplaysTheBufferWithALoopMarkerEachPass) {
  m_core->SetLoop(1, 0, 119);   // one quarter note: shorter than two
  SeqOutputBuffer* a = Buf(0);
  Add(a, 0, 0x503C90, 30);
  Ready(a, 0, 120);
  StartInternal();
  Run(1530);
  auto on = NoteOns(Take());
  ASSERT_GE(on.size(), 3u);
  // Each pass is the loop's 120 ticks and the tick of the jump itself.
  EXPECT_NEAR((double)(on[1].timeMs - on[0].timeMs), 500.0, 5.0);
  EXPECT_NEAR((double)(on[2].timeMs - on[1].timeMs), 500.0, 5.0);
  auto ring = Ring();
  int markers = 0;
  for (auto& e : ring)
    if (e.dwMsg == SEQIN_LOOP) {
      ++markers;
      EXPECT_EQ(e.lTime, 120);
    }
  EXPECT_EQ(markers, 3);
  EXPECT_EQ(Buf(0)->wLoop, 1);
}

TEST_F(Sched, LongLoopJumpsWhenTheLoopBufferComes) {
  m_core->SetLoop(1, 0, 479);
  SeqOutputBuffer *a = Buf(0), *b = Buf(1);
  Add(a, 0, 0x403C90);
  Ready(a, 0, 480);
  Add(b, 0, 0x403D90);
  Ready(b, 0, 480);
  b->wLoop = 1;   // the engine's next window starts over at the loop start
  StartInternal();
  Run(2010);
  auto on = NoteOns(Take());
  ASSERT_GE(on.size(), 2u);
  EXPECT_EQ(on[1].msg, 0x403D90u);
  EXPECT_NEAR((double)(on[1].timeMs - on[0].timeMs), 2000.0, 5.0);
  auto ring = Ring();
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(ring[0].dwMsg, SEQIN_LOOP);
  EXPECT_EQ(ring[0].lTime, 480);
}

struct CFilterCase {
  const char* what;
  void (*setup)(ISeqCore*);
  DWORD sent;
  DWORD want;   // 0: nothing comes out
};

const CFilterCase kFilterCases[] = {
    {"muted track", [](ISeqCore* c) { c->SetTrackState(0, 1, 0, 0); }, 0x643C90, 0},
    {"note filter on the channel", [](ISeqCore* c) { c->SetNoteFilter(0, 1, 0, 60); }, 0x643C90, 0},
    {"note filter on another channel", [](ISeqCore* c) { c->SetNoteFilter(0, 1, 1, 60); }, 0x643C90, 0x643C90},
    {"note filter for all channels", [](ISeqCore* c) { c->SetNoteFilter(0, 1, -1, 60); }, 0x643C93, 0},
    {"note filter added and removed",
     [](ISeqCore* c) {
       c->SetNoteFilter(0, 1, 0, 60);
       c->SetNoteFilter(0, 0, 0, 60);
     },
     0x643C90, 0x643C90},
    {"controller filter", [](ISeqCore* c) { c->SetControllerFilter(0, 1, 2, 7); }, 0x6407B2, 0},
    {"controller filter other number", [](ISeqCore* c) { c->SetControllerFilter(0, 1, 2, 7); }, 0x640AB2, 0x640AB2},
    {"key aftertouch filter", [](ISeqCore* c) { c->SetKeyAftertouchFilter(0, 1, -1, 60); }, 0x203CA0, 0},
    {"pitch wheel filter", [](ISeqCore* c) { c->SetPitchWheelFilter(0, 1, 0); }, 0x4000E0, 0},
    {"channel aftertouch filter", [](ISeqCore* c) { c->SetChannelAftertouchFilter(0, 1, 0); }, 0x40D0, 0},
    {"bad channel changes nothing", [](ISeqCore* c) { c->SetNoteFilter(0, 1, 16, 60); }, 0x643C90, 0x643C90},
    {"program change never filtered", [](ISeqCore* c) { c->SetNoteFilter(0, 1, -1, 5); }, 0x05C0, 0x05C0},
    {"key offset folds into the top octave", [](ISeqCore* c) { c->SetTrackState(0, 0, 10, 0); }, 0x647890, 0x647690},
    {"key offset folds into the bottom octave", [](ISeqCore* c) { c->SetTrackState(0, 0, -10, 0); }, 0x640390, 0x640590},
    {"velocity offset limited to 127", [](ISeqCore* c) { c->SetTrackState(0, 0, 0, 50); }, 0x643C90, 0x7F3C90},
    {"velocity offset limited to 1", [](ISeqCore* c) { c->SetTrackState(0, 0, 0, -120); }, 0x643C90, 0x013C90},
    {"velocity 0 unchanged by the offset", [](ISeqCore* c) { c->SetTrackState(0, 0, 0, 20); }, 0x003C90, 0x003C90},
};

TEST_F(Sched, TrackStateAndFilters) {
  for (const auto& fc : kFilterCases) {
    SCOPED_TRACE(fc.what);
    StartInternal();
    fc.setup(m_core);
    SeqOutputBuffer* a = Buf(0);
    a->wCount = 0;
    Add(a, 0, fc.sent);
    Ready(a, 0, 10);
    m_core->Locate(0);   // (a locate clears mute and offsets; set them again)
    fc.setup(m_core);
    m_core->GetOutputBuffers()->wActive = 1;
    m_core->Start(0);
    Run(10);
    auto all = Take();
    if (fc.want) {
      ASSERT_GE(all.size(), 1u);
      EXPECT_EQ(all[0].msg, fc.want);
    } else {
      EXPECT_TRUE(all.empty());
    }
    m_core->Stop();
    Take();
    // Fresh filters for the next case.
    m_core->CloseMidiOut(m_cap);
    m_core->Close();
    ASSERT_TRUE(m_core->Open(Callback, m_play, m_input));
    m_core->OpenMidiOut(&m_cap, (UINT)FmMidiFindOutDevice(kMmCaptureName));
  }
}

TEST_F(Sched, RpnAndNrpnBecomeFourControllersAndObeyTheirFilters) {
  SeqOutputBuffer* a = Buf(0);
  // RPN 0 (pitch bend range) value 0x0180 on channel 3; NRPN 0x1234 filtered.
  Add(a, 0, (3u << 16) | 0x0180, 0x0000, 0, SEQEV_RPN);
  Add(a, 0, (3u << 16) | 0x0001, 0x1234, 0, SEQEV_NRPN);
  Add(a, 0, (3u << 16) | 0x0002, 0x0101, 0, SEQEV_NRPN);
  Add(a, 0, 0x1234, 0, 0, 9);   // unknown kind: skipped
  Ready(a, 0, 10);
  StartInternal();
  m_core->SetNrpnFilter(0, 1, 3, 0x1234);
  Run(6);
  auto all = Take();
  std::vector<DWORD> got;
  for (auto& m : all) got.push_back(m.msg);
  std::vector<DWORD> want = {0x0065B3, 0x0064B3, 0x0306B3, 0x0026B3, 0x0263B3, 0x0162B3, 0x0006B3, 0x0226B3};
  EXPECT_EQ(got, want);
}

TEST_F(Sched, MissedPeriodsAreCaughtUpInOneCallback) {
  SeqOutputBuffer* a = Buf(0);
  for (int i = 0; i < 3; ++i) Add(a, i * 120, 0x643C90 + (i << 8), 60);
  Ready(a, 0, 480);
  StartInternal();
  Run(10);
  DWORD before = m_core->GetClockCount();
  // The timer thread is held up for 1.2 s: one late callback must run every
  // period it missed, so the song keeps its place and nothing is skipped.
  m_clock.AdvanceMs(1200);
  Run(2);
  DWORD periods = (m_core->GetClockCount() - before) / m_core->GetClockPeriod();
  EXPECT_GE(periods, 600u);
  EXPECT_LE(periods, 602u);
  auto all = Take();
  auto on = NoteOns(all);
  ASSERT_EQ(on.size(), 3u) << "the notes due at 500 and 1000 ms are sent late, not lost";
  EXPECT_EQ(on[1].timeMs, on[2].timeMs);
  for (int i = 0; i < 2; ++i)
    EXPECT_NE(std::find_if(all.begin(), all.end(), [&](const FmCapturedMidi& m) { return m.msg == (0x3C90u + (i << 8)); }),
              all.end())
        << "note-off " << i;
  // Afterwards the timer runs on its old phase.
  Run(500);
  EXPECT_EQ(NoteOns(Take()).size(), 0u);
  EXPECT_EQ(m_core->GetClockCount() - before, (periods + 250) * m_core->GetClockPeriod());
}

TEST_F(Sched, ALateCallbackFullOfLoopJumpsBacksOffFor50Ms) {
  m_core->SetLoop(1, 0, 1);   // a loop of two ticks
  SeqOutputBuffer* a = Buf(0);
  Add(a, 0, 0x403C90);
  Ready(a, 0, 2);
  StartInternal();
  Run(20);
  // Caught up over 200 ms the loop would jump some fifty times in one
  // callback: past ten jumps the callback gives up and waits 50 ms.
  m_clock.AdvanceMs(200);
  Run(1);
  DWORD stalled = m_core->GetClockCount();
  Run(45);
  EXPECT_EQ(m_core->GetClockCount(), stalled) << "the timer rests after too many jumps";
  Run(10);
  EXPECT_NE(m_core->GetClockCount(), stalled) << "and then runs again";
}

TEST_F(Sched, TempoEventChangesTheSpacing) {
  SeqOutputBuffer* a = Buf(0);
  Add(a, 0, 0x643C90);
  Add(a, 0, 6000, 0, 0, SEQEV_TEMPO);   // 60 BPM
  Add(a, 120, 0x643D90);
  Ready(a, 0, 240);
  StartInternal();
  Run(1100);
  auto on = NoteOns(Take());
  ASSERT_EQ(on.size(), 2u);
  EXPECT_NEAR((double)(on[1].timeMs - on[0].timeMs), 1000.0, 2.0);
}

TEST_F(Sched, DelayedOutputAndTheNoteOffLimit) {
  StartInternal();
  SeqOutputEvent ev[3] = {};
  ev[0].lTime = 10;
  ev[0].Set(SEQEV_SHORT, 0x7F4090);
  ev[0].SetOut(m_cap);
  ev[1] = ev[0];
  ev[1].lTime = 20;
  ev[1].Set(SEQEV_TEMPO, 6000);   // other kinds are dropped
  ev[2] = ev[0];
  ev[2].lTime = 30;
  ev[2].Set(SEQEV_SHORT, 0x004090);
  DWORD t = timeGetTime();
  m_core->QueueDelayedOutput(3, ev);
  Run(40);
  auto all = Take();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_NEAR((double)(all[0].timeMs - t), 10.0, 2.0);
  EXPECT_NEAR((double)(all[1].timeMs - t), 30.0, 2.0);
  EXPECT_EQ(m_core->GetClockPeriod(), 240000u);   // the tempo entry did nothing

  // 256 long notes, one more than the heap holds: the earliest pending
  // note-off goes out at once to make room, and Stop sends the rest. Every
  // note ends exactly once.
  m_core->Stop();
  SeqOutputBuffer* a = Buf(0);
  a->wCount = 0;
  for (int i = 0; i < 256; ++i) Add(a, 0, 0x400090 | ((i % 128) << 8) | ((i / 128) << 0), 1000);
  Ready(a, 0, 2000);
  m_core->Locate(0);
  m_core->GetOutputBuffers()->wActive = 1;
  m_core->Start(0);
  Run(4);
  auto played = Take();
  EXPECT_FALSE(m_core->IsOutputDrained());
  m_core->Stop();   // sends every pending note-off at once
  auto offs = Take();
  EXPECT_EQ(offs.size(), 255u);
  offs.insert(offs.end(), played.begin(), played.end());
  std::set<DWORD> ended;
  for (auto& m : offs) {
    if ((m.msg & 0xF0) == 0x90 && (m.msg >> 16) == 0) {
      EXPECT_TRUE(ended.insert(m.msg & 0xFFFF).second) << std::hex << m.msg;
    }
  }
  EXPECT_EQ(ended.size(), 256u);
  EXPECT_TRUE(m_core->IsOutputDrained());
}

TEST_F(Sched, TimeMasterAndAudioAdvise) {
  StartInternal();
  CAudTimeMaster* tm = m_core->GetTimeMaster();
  ASSERT_NE(tm, nullptr);
  EXPECT_EQ(tm->GetClocksPerSec(), 120000000u);
  EXPECT_EQ(tm->GetClockPeriod(), 240000u);
  EXPECT_EQ(tm->GetSampleTime(), 0u);

  struct CAdvise : CAudCoreAdvise {
    std::vector<std::pair<WORD, DWORD>> got;
    int starts = 0;
    void OnTrackMessage(WORD t, DWORD m) override { got.push_back({t, m}); }
    void OnSyncStart() override { ++starts; }
  } adv;
  m_core->SetAudioCoreAdvise(&adv);
  m_core->Stop();
  SeqOutputBuffer* a = Buf(0);
  a->wCount = 0;
  Add(a, 0, 0x4007B0, 0, 3, SEQEV_AUDIO);
  Add(a, 0, 0x4007B0, 0, 4, SEQEV_AUDIO);   // no track record: dropped
  Ready(a, 0, 10);
  m_core->SetTrackState(3, 0, 0, 0);
  m_core->Locate(0);
  m_core->GetOutputBuffers()->wActive = 1;
  m_core->Start(0);
  Run(6);
  ASSERT_EQ(adv.got.size(), 1u);
  EXPECT_EQ(adv.got[0].first, 3);
  EXPECT_EQ(adv.got[0].second, (SEQEV_AUDIO << 28) | 0x4007B0u);
  EXPECT_TRUE(Take().empty());
  m_core->SetAudioCoreAdvise(nullptr);
}

}  // namespace

namespace {

TEST_F(CoreFixture, TimerPeriodComesFromTheSettingsFile) {
  struct {
    const char* value;
    DWORD period;
  } cases[] = {{"5", 5}, {"100", 65}, {"0", 1}, {nullptr, 2}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(none)");
    ASSERT_TRUE(WritePrivateProfileString("Options", "TimerPeriod", c.value, "VNXSEQ.INI"));
    m_core->CloseMidiOut(m_cap);
    m_core->Close();   // the file is read at the first timer start of a client
    ASSERT_TRUE(m_core->Open(Callback, m_play, m_input));
    m_core->OpenMidiOut(&m_cap, (UINT)FmMidiFindOutDevice(kMmCaptureName));
    SeqSyncSettings s = {25, 0, 0, 0x20};
    ASSERT_TRUE(m_core->SelectSyncSource(0, &s));
    EXPECT_EQ(m_core->GetClockPeriod(), 120u * 1000u * c.period);
  }
}

}  // namespace
