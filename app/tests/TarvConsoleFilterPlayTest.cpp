// A track console fader's record segment while the engine plays the song to
// the capture device under the stepped clock: from the grab to the release
// the track's own CC7 of the fader's channel is not played, while its other
// controllers and other tracks' CC7 are.
#include <memory>

#include "CTarvConsoleControl.h"
#include "ConsoleGroupTestSupport.h"
#include "PlayTestSupport.h"

namespace {

class CPlayingConsole : public ITarvConsoleRecorder {
public:
  BOOL IsFaderRecording() override { return TRUE; }
  CSeq* GetRecordSong() override { return m_pSong; }
  void SetMovesRecorded() override {}
  CSeq* m_pSong = nullptr;
};

class CPlayingStrip : public fmtest::CStandInStrip, public ITarvControlStrip {
public:
  CPlayingStrip(CBaseConsoleView* v, int track, CPlayingConsole* c) : CStandInStrip(v, 0, track), m_pConsole(c) {}
  ITarvConsoleRecorder* GetRecorder() override { return m_pConsole; }
  void ApplyControlValue(CTarvConsoleControl*, float, int) override {}
  CPlayingConsole* m_pConsole;
};

class TarvConsoleFilterPlay : public playtest::PlayTest {};

}  // namespace

TEST_F(TarvConsoleFilterPlay, AnOpenSegmentSilencesTheTracksOwnControllerOfItsChannelUntilTheRelease) {
  CStream* own = Clip(Track(1, 0));
  CStream* other = Clip(Track(2, 1));
  // 120 ticks a quarter at 120 BPM: 240 ticks a second; a controller every
  // 24 ticks (100 ms) for six seconds.
  for (LONG t = 0; t < 1440; t += 24) {
    playtest::Add(own, playtest::Ctrl(t, 0, 7, (int)(t / 24)));
    playtest::Add(own, playtest::Ctrl(t, 0, 10, 64));
    playtest::Add(other, playtest::Ctrl(t, 1, 7, 100));
  }
  AfxEnsureApplication();
  fmtest::CStandInConsole view;
  CPlayingConsole console;
  console.m_pSong = song;
  CPlayingStrip strip(&view, 1, &console);
  CTarvConsoleFader fader;
  fader.m_pStrip = &strip;
  fader.m_nRecordController = 7;
  fader.m_nRecordSubIndex = 0;
  fader.SetRange(0, 127);

  ASSERT_TRUE(Start());
  Run(2000);
  const DWORD grab = timeGetTime() - m_t0;
  fader.OpenRecordSegment(song, song->GetNow(), TRUE);
  Run(2000);
  const DWORD release = timeGetTime() - m_t0;
  fader.CloseRecordSegment(song, song->GetNow(), TRUE);
  Run(2500);
  int before = 0, during = 0, after = 0, pansDuring = 0, othersDuring = 0;
  for (const Msg& m : Captured()) {
    const DWORD status = m.msg & 0xFF, number = (m.msg >> 8) & 0x7F;
    const bool inside = m.ms > grab && m.ms < release;
    if (status == 0xB0 && number == 7) {
      if (m.ms <= grab) ++before;
      else if (inside) ++during;
      else ++after;
    }
    if (inside && status == 0xB0 && number == 10) ++pansDuring;
    if (inside && status == 0xB1 && number == 7) ++othersDuring;
  }
  EXPECT_GE(before, 15);
  EXPECT_EQ(during, 0);
  EXPECT_GE(after, 15);
  EXPECT_GE(pansDuring, 15);
  EXPECT_GE(othersDuring, 15);
  ASSERT_EQ(fader.GetSegmentCount(), 1);
  EXPECT_LT(fader.GetSegment(0).start, fader.GetSegment(0).end);
}
