// The track console while a song plays in real time (the engine's own play
// thread, the driver's threads, the meter schedule's thread): tracks are
// killed and brought back by undo, armed inputs switch the monitor on and
// off, and the meters keep showing what plays. Nothing may hang; the thread
// sanitizer's run of the test suite plays it for a minute
// (FRETMORA_SOAK_SECONDS), the ordinary run for a few seconds.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "CAppShell.h"
#include "CAudChannels.h"
#include "CAudioTrackStrip.h"
#include "CCmdTrackKill.h"
#include "CMainStrip.h"
#include "CTrkEvtSelection.h"
#include "PlayTestSupport.h"
#include "TarvConsolePlayTestSupport.h"
#include "TestEnv.h"
#include "mme/MmWaveDevices.h"

namespace {

int SoakSeconds(int fallback) {
  const char* v = getenv("FRETMORA_SOAK_SECONDS");
  const int n = v ? atoi(v) : 0;
  return n > 0 ? n : fallback;
}

// Aborts the run when the loop it watches stops beating for 30 seconds: a
// deadlock fails with its name rather than at the test's timeout.
class Watchdog {
public:
  explicit Watchdog(const char* what) : m_what(what), m_thread([this] { Watch(); }) {}
  ~Watchdog() {
    m_done = true;
    m_thread.join();
  }
  void Beat() { m_beats++; }

private:
  void Watch() {
    int last = -1, still = 0;
    while (!m_done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const int now = m_beats.load();
      still = now == last ? still + 1 : 0;
      last = now;
      if (still >= 300) {
        fprintf(stderr, "%s: no progress for 30 seconds (deadlock)\n", m_what);
        abort();
      }
    }
  }
  const char* m_what;
  std::atomic<bool> m_done{false};
  std::atomic<int> m_beats{0};
  std::thread m_thread;
};

class TarvConsoleSoak : public consoleplay::ConsolePlayTest {
protected:
  TarvConsoleSoak() { m_bStepped = false; }
  void BeforeOpen() override { consoleplay::UseTheVirtualCardsAlone(); }
  void SetUp() override {
    ConsolePlayTest::SetUp();
    if (!CAppShell::Get()) m_shell = std::make_unique<CAppShell>("TarvConsoleSoak");
  }
  void TearDown() override {
    if (m_view) m_view->StopMeterTimer();
    SetTransport(FALSE);
    ConsolePlayTest::TearDown();
    FmWaveSetVirtualCards(FmWaveDefaultVirtualCards());
    m_shell.reset();
  }
  static void SetTransport(BOOL playing) {
    if (CAppShell* app = CAppShell::Get()) app->m_bPlaying = playing;
  }
  CAudioTrackStrip* AudioStrip(int nTrack) {
    auto* info = m_view->FindTrackStrip(nTrack);
    return info ? dynamic_cast<CAudioTrackStrip*>(info->strip) : nullptr;
  }
  std::unique_ptr<CAppShell> m_shell;
};

}  // namespace

TEST_F(TarvConsoleSoak, PlaysWithMetersOnWhileTracksComeAndGoAndMonitoringIsToggled) {
  FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
  const int seconds = SoakSeconds(4);
  ASSERT_NO_FATAL_FAILURE(OpenSongDocument());
  ASSERT_NO_FATAL_FAILURE(SineTrack(-1, seconds + 10));
  // MIDI tracks 2 to 4 with a note every eighth; audio tracks 5 and 6
  // recording the first and second inputs.
  for (int n = 2; n <= 4; ++n) {
    CStream* c = Clip(Track(n, n - 1));
    for (LONG t = 0; t < 240 * (seconds + 10); t += 60) playtest::Add(c, playtest::Note(t, 0, 48 + n, 90, 30));
  }
  for (int n : {5, 6}) AudioTrackOnInput(n, n - 5);
  ASSERT_NE(nullptr, OpenConsole());
  ASSERT_NE(nullptr, LastMain());

  song->m_eClock = CSeq::ClockAudio;
  CBaseConsoleView::NotifyPlayStart(m_doc);
  ASSERT_TRUE(Start());
  SetTransport(TRUE);
  ASSERT_TRUE(m_view->StartMeterTimer());

  int kills = 0, undos = 0, arms = 0, shown = 0;
  BOOL armed5 = FALSE, armed6 = FALSE;
  {
    Watchdog dog("the console's soak");
    const auto t0 = std::chrono::steady_clock::now();
    const auto end = t0 + std::chrono::seconds(seconds);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
      dog.Beat();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      AfxPumpMessages();
      SeqPollTransport();
      // The sine is heard on the main meter while it plays.
      if (CMainStrip* m = LastMain(); m && m->GetMeter().GetLevel(0) > -12.0f) shown++;
      if (i % 25 == 12) {
        // Track 3 goes as one step and comes back by undo, in turns.
        if (song->GetTrack(3)) {
          m_doc->GetSelection()->SelectNone();
          m_doc->GetSelection()->SelectTrack(3, TRUE);
          auto* kill = new CCmdTrackKill;
          if (kill->Execute(m_doc->GetSelection()) && kill->CanUndo()) {
            m_doc->GetUndoHistory().Add(kill);
            kills++;
          } else {
            delete kill;
          }
        } else if (m_doc->GetUndoHistory().Undo()) {
          undos++;
        }
      }
      if (i % 15 == 7) {
        if (CAudioTrackStrip* s = AudioStrip(5)) {
          armed5 = !armed5;
          s->SetRecordArm(armed5 ? 1 : 0, 3, TRUE);
          arms++;
        }
      }
      if (i % 40 == 21) {
        if (CAudioTrackStrip* s = AudioStrip(6)) {
          armed6 = !armed6;
          s->SetRecordArm(armed6 ? 1 : 0, 3, TRUE);
          arms++;
        }
      }
    }
    dog.Beat();
    CBaseConsoleView::NotifyStop(m_doc);
    SeqStopPlay(FALSE);
    SetTransport(FALSE);
    for (int n : {5, 6})
      if (CAudioTrackStrip* s = AudioStrip(n)) s->SetRecordArm(0, 3, TRUE);
    if (!song->GetTrack(3) && m_doc->GetUndoHistory().Undo()) undos++;
    AfxPumpMessages();
  }
  EXPECT_GT(kills, 0);
  EXPECT_EQ(kills, undos) << "each kill came back";
  EXPECT_GT(arms, 2);
  EXPECT_GT(shown, 0) << "the main meter showed what played";
  for (int n = 1; n <= 6; ++n) {
    EXPECT_NE(nullptr, song->GetTrack(n)) << n;
    EXPECT_NE(nullptr, m_view->FindTrackStrip(n)) << "the console has the strip of track " << n;
  }
  EXPECT_FALSE(CAudChannels::IsInputMonitorOn()) << "the last disarm leaves the monitor off";
  EXPECT_FALSE(m_view->m_bMonitoring);
}
