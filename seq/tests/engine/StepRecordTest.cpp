// Step recording: chords written at the step position, the position moving
// once all keys are up, and the step-record window told by a posted message.
#include <gtest/gtest.h>

#include <vector>

#include "CEvent.h"
#include "CSeq.h"
#include "CStepRecorder.h"
#include "CStream.h"
#include "CTrack.h"
#include "SeqEngine.h"
#include "win32/Win32PostQueue.h"

namespace {

DWORD On(int key, int vel) { return 0x90u | ((DWORD)key << 8) | ((DWORD)vel << 16); }
DWORD Off(int key) { return 0x80u | ((DWORD)key << 8); }

class StepRecord : public ::testing::Test {
protected:
  void SetUp() override {
    Win32PostQueue::Instance().Bind();
    Posts();
    song = CSeq::Create();
    clip = CStream::Create(CTrack::Create(song, 1), 1, TRUE);
    ASSERT_TRUE(SeqCreateStepRecorder(clip, m_hWnd));
  }
  void TearDown() override {
    SeqDeleteStepRecorder();
    CSeq::Destroy(song);
  }
  void Play(DWORD m) { CMidiInputMonitor::Deliver(m); }
  // Step-record messages posted to the window since the last call.
  int Posts() {
    int n = 0;
    Win32PostQueue::Instance().Drain([&](const Win32PostedMsg& m) {
      if (m.hwnd == m_hWnd && m.message == WM_SEQ_STEP_RECORDED && m.wParam == 0 && m.lParam == 0) n++;
    });
    return n;
  }
  std::vector<CEvent> Events() {
    std::vector<CEvent> out;
    for (int i = 0; i < clip->GetEventCount(); i++) out.push_back(clip->GetEventAt(i));
    return out;
  }
  HWND m_hWnd = reinterpret_cast<HWND>(0x5e);
  CSeq* song = nullptr;
  CStream* clip = nullptr;
};

}  // namespace

TEST_F(StepRecord, AChordIsWrittenAtOneTimeAndStepsOnce) {
  SeqSetStepRecordParams(480, 100, 0, 120);
  EXPECT_FALSE(SeqCreateStepRecorder(clip, nullptr));   // one at a time
  Play(On(60, 70));
  Play(On(64, 80));
  Play(On(67, 90));
  Play(Off(60));
  Play(Off(64));
  EXPECT_EQ(Posts(), 0);
  Play(Off(67));
  EXPECT_EQ(Posts(), 1);
  std::vector<CEvent> ev = Events();
  ASSERT_EQ(ev.size(), 3u);
  for (const CEvent& e : ev) {
    EXPECT_EQ(e.GetTime(), 480u);
    EXPECT_EQ(e.GetNoteDuration(), 100);
  }
  EXPECT_EQ(ev[2].GetVelocity(), 90);
  Play(On(72, 50));
  Play(Off(72));
  EXPECT_EQ(clip->GetEventAt(3).GetTime(), 600u);
}

TEST_F(StepRecord, SteppingBackInsertsInTimeOrder) {
  SeqSetStepRecordParams(960, 60, 90, 240);
  Play(On(60, 10));
  Play(Off(60));
  Play(On(62, 10));
  Play(Off(62));
  SeqSetStepRecordParams(240, 60, 90, 240);   // back before both
  Play(On(55, 10));
  Play(0xC0u | (5u << 8));   // a program change at the step too
  Play(Off(55));
  std::vector<CEvent> ev = Events();
  ASSERT_EQ(ev.size(), 4u);
  LONG last = -1;
  for (int i = 0; i < clip->GetEventCount(); i++) {
    EXPECT_GE(clip->GetEventTime(i), last) << "event " << i;
    last = clip->GetEventTime(i);
  }
  EXPECT_EQ(clip->GetEventTime(0), 240);
  EXPECT_EQ(clip->GetEventTime(2), 960);
  EXPECT_EQ(clip->GetEventTime(3), 1200);
  for (const CEvent& e : ev) {
    if (e.GetType() == CEvent::Note) {
      EXPECT_EQ(e.GetVelocity(), 90);
    }
  }
}

TEST_F(StepRecord, KeysHeldBeforeStartAndAZeroStep) {
  SeqSetStepRecordParams(0, 30, 0, 0);
  Play(Off(40));   // held before the recorder existed: the count goes below 0
  EXPECT_EQ(Posts(), 0);
  Play(On(41, 1));
  Play(Off(41));
  EXPECT_EQ(Posts(), 0);   // from 0 to -1 is no full release
  Play(On(42, 1));
  Play(On(43, 1));
  Play(Off(42));
  Play(Off(43));
  EXPECT_EQ(Posts(), 1);
  for (const CEvent& e : Events()) EXPECT_EQ(e.GetTime(), 0u);   // a step of 0 keeps the place
}

TEST_F(StepRecord, NotWhilePlaying) {
  SeqDeleteStepRecorder();
  g_SeqEngine.bPlaying = TRUE;
  EXPECT_FALSE(SeqCreateStepRecorder(clip, nullptr));
  g_SeqEngine.bPlaying = FALSE;
  EXPECT_FALSE(SeqIsStepRecording());
  EXPECT_FALSE(SeqDeleteStepRecorder());
}
