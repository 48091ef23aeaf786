// Recording while the play thread plays the same track: the input thread
// appends to takes the pump reads and the user interface adds spares as the
// loop passes go by. Built for ThreadSanitizer too (tools/test.sh runs it in
// the thread-sanitizer build); in every build it checks that nothing was
// lost. A run in which the play thread missed its fill window is played
// again (PlayUnstarved).
#include <atomic>
#include <thread>

#include "RecordTestSupport.h"

using playtest::Add;
using playtest::Note;
using recordtest::RecordTest;

namespace {

class RecordThreads : public RecordTest {
protected:
  RecordThreads() { m_bStepped = false; }
};

}  // namespace

TEST_F(RecordThreads, ThePumpPlaysTheTrackThatRecords) {
  std::atomic<int> sent{0};
  auto performance = [&] {
    CStream* c = Clip(song->GetTrack(1));
    for (LONG t = 0; t < 480; t += 10) Add(c, Note(t, 0, 40 + (int)(t / 10) % 40, 90, 8));
    song->m_Shuttle.bStopAtEnd = TRUE;
    song->m_Shuttle.bLoop = TRUE;
    song->m_Shuttle.nStart = 0;
    song->m_Shuttle.nEnd = 480;   // a pass of 2 s
    sent = 0;
    ASSERT_TRUE(StartRecording());
    std::atomic<bool> done{false};
    std::thread performer([&] {
      DWORD end = timeGetTime() + 5000;
      int key = 0;
      while ((LONG)(timeGetTime() - end) < 0) {
        Send(0x90u | ((DWORD)(60 + key) << 8) | (100u << 16));
        Sleep(2);
        Send(0x80u | ((DWORD)(60 + key) << 8));
        key = (key + 1) % 24;
        sent++;
        Sleep(1);
      }
      done = true;
    });
    PollWhilePerforming(done, performer, [&] { return 2L * sent.load(); });
    SeqStopPlay(FALSE);
  };
  ASSERT_NO_FATAL_FAILURE(PlayUnstarved(performance));
  int notes = 0;
  for (CStream* clip : *SeqGetRecordedClips()) notes += clip->GetEventCount();
  EXPECT_GT(sent.load(), 500);
  EXPECT_EQ(notes, sent.load()) << "every note of every pass is in a take";
  EXPECT_GE(SeqGetRecordedClips()->size(), 2u) << "the loop made passes";
}
