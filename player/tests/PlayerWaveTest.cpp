// Wave entries in the player's window: the multimedia device plays them on
// the virtual wave card under a stepped clock; its notifications end an
// entry, and the position bar, Rewind and Prev move within it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Afx.h"
#include "CMciFile.h"
#include "PlayerWindowFixture.h"
#include "WaveTestFormat.h"
#include "mme/MmMciCommand.h"
#include "mme/MmWaveDevices.h"
#include "resource.h"
#include "win32/Win32Time.h"

namespace fs = std::filesystem;

namespace {

using fmplayertest::SmallMidi;
using fmplayertest::WriteFile;

// A PCM wave of 8 kHz, mono, 16 bits, ms long.
std::string Wave(unsigned ms) { return fmtest::MonoPcm16WaveFile(8000, std::vector<int16_t>(8 * ms, 257)); }

class PlayerWave : public fmplayertest::PlayerWindowFixture {
protected:
  void SetUp() override {
    PlayerWindowFixture::SetUp();
    ASSERT_TRUE(FmWaveSetVirtualCards({FmWaveVirtualCard{}}));
    m_wave = m_dir + "/take.wav";
    m_midi = m_dir + "/next.mid";
    WriteFile(m_wave, Wave(1000));
    WriteFile(m_midi, SmallMidi());
  }
  void TearDown() override {
    SetMonotonicClock(nullptr);
    PlayerWindowFixture::TearDown();
    EXPECT_EQ(FmMciCommandOpenCount(), 0);
    FmWaveSetVirtualCards(FmWaveDefaultVirtualCards());
  }
  // Starts with the list of those lines open and the clock stepped.
  void StartWithList(const std::string& lines) {
    ASSERT_TRUE(Start());
    fs::path list = fs::path(m_dir) / "waves.ply";
    WriteFile(list, lines);
    ASSERT_NE(m_app->GetDocTemplate()->OpenDocumentFile(list.string().c_str()), nullptr);
    SetMonotonicClock(&m_clock);
  }
  // Time moves on; what the device posted meanwhile reaches the frame.
  void Advance(unsigned ms) {
    m_clock.AdvanceMs(ms);
    AfxPumpMessages();
  }
  void Tick(UINT_PTR id = kTimerTick) { Frame()->SendMessage(WM_TIMER, id); }
  void Command(UINT id) { View()->SendMessage(WM_COMMAND, id); }
  void Scroll(UINT code, UINT pos = 0) {
    View()->SendMessage(WM_HSCROLL, MAKEWPARAM(code, pos), (LPARAM)View()->GetPositionBar().m_hWnd);
  }
  int Thumb() { return View()->GetPositionBar().GetScrollPos(); }
  // The bar dropped at its start while stopped: the display shows 0.
  void ShowTimeAtZero() { Scroll(SB_LEFT); }

  CSteppedClock m_clock;
  std::string m_wave, m_midi;
};

}  // namespace

TEST_F(PlayerWave, AWavePlaysToItsEndAndItsNotificationMovesTheListOn) {
  CMessageBoxAnswer ok(IDOK);
  StartWithList(m_wave + "\n" + m_midi + " -1\n");
  View()->GetList().SetCurSel(0);
  Command(ID_PLAY);
  ASSERT_TRUE(Ctrl()->IsPlaying());
  ASSERT_TRUE(Ctrl()->GetPlayer()->GetIsWave());
  EXPECT_EQ(Ctrl()->GetPlayer()->GetMediaLength(), 1000);
  Advance(400);
  Tick(kTimerPoll);
  EXPECT_EQ(Ctrl()->GetTimeText(), "00:00:40");
  EXPECT_EQ(Thumb(), 40);
  Tick();
  EXPECT_EQ(View()->GetList().GetCurSel(), 0) << "no end before the notification";
  Advance(700);
  Tick();
  // The MIDI file that follows opens and waits for Play.
  EXPECT_EQ(View()->GetList().GetCurSel(), 1);
  EXPECT_TRUE(Ctrl()->IsOpen());
  EXPECT_FALSE(Ctrl()->IsPlaying());
  EXPECT_FALSE(Ctrl()->GetPlayer()->GetIsWave());
  EXPECT_EQ(FmWaveTakeOutput(0).size(), 8000u * 2) << "the whole wave reached the card";
}

TEST_F(PlayerWave, SeekingWhileAWavePlaysResumesAtTheNextTickAndTheStopIsNoEnd) {
  CMessageBoxAnswer ok(IDOK);
  StartWithList(m_wave + "\n" + m_midi + "\n");
  View()->GetList().SetCurSel(0);
  Command(ID_PLAY);
  Advance(200);
  Tick(kTimerPoll);
  // Dragging shows the time under the thumb and seeks nothing yet.
  Scroll(SB_THUMBTRACK, 60);
  EXPECT_TRUE(Ctrl()->IsSeeking());
  EXPECT_EQ(Ctrl()->GetTimeText(), "00:00:60");
  EXPECT_TRUE(Ctrl()->IsPlaying());
  // The drop stops, seeks, and plays on at the next tick; the stop's
  // notification does not end the entry.
  Scroll(SB_THUMBPOSITION, 60);
  EXPECT_FALSE(Ctrl()->IsPlaying());
  Advance(0);
  Tick();
  EXPECT_EQ(View()->GetList().GetCurSel(), 0);
  ASSERT_TRUE(Ctrl()->IsPlaying());
  Advance(100);
  Tick(kTimerPoll);
  EXPECT_EQ(Ctrl()->GetTimeText(), "00:00:70");
  EXPECT_EQ(Thumb(), 70);
  // A page to the right goes 11 further, the same way.
  Scroll(SB_PAGERIGHT);
  Advance(0);
  Tick();
  ASSERT_TRUE(Ctrl()->IsPlaying());
  Tick(kTimerPoll);
  EXPECT_EQ(Ctrl()->GetTimeText(), "00:00:81");
  Tick();
  EXPECT_EQ(View()->GetList().GetCurSel(), 0);
  // Its real end moves on, and the MIDI file plays at once.
  Advance(300);
  Tick();
  EXPECT_EQ(View()->GetList().GetCurSel(), 1);
  EXPECT_TRUE(Ctrl()->IsPlaying());
  Command(ID_STOP);
  FmWaveTakeOutput(0);
}

TEST_F(PlayerWave, PrevRewindsAStoppedEntryFirstThenSelectsThePreviousOne) {
  CMessageBoxAnswer ok(IDOK);
  StartWithList(m_midi + " -1\n" + m_wave + " -1\n");
  View()->GetList().SetCurSel(1);
  Command(ID_PLAY);
  Advance(500);
  Tick(kTimerPoll);
  Command(ID_STOP);
  Advance(0);
  Tick();
  EXPECT_EQ(Ctrl()->GetPosition(), 50);
  EXPECT_EQ(View()->GetList().GetCurSel(), 1) << "a stop is no end";
  Command(ID_PREV);
  EXPECT_EQ(View()->GetList().GetCurSel(), 1);
  EXPECT_EQ(Ctrl()->GetPosition(), 0);
  EXPECT_EQ(Ctrl()->GetTimeText(), "00:00:00");
  EXPECT_EQ(Thumb(), 0);
  // Play goes on from the start.
  Command(ID_PLAY);
  Advance(100);
  Tick(kTimerPoll);
  EXPECT_EQ(Ctrl()->GetTimeText(), "00:00:10");
  Command(ID_STOP);
  Advance(0);
  // Rewind while stopped, then Prev at the start selects the entry before.
  Command(ID_REWIND);
  EXPECT_EQ(Ctrl()->GetTimeText(), "00:00:00");
  Command(ID_PREV);
  EXPECT_EQ(View()->GetList().GetCurSel(), 0);
  FmWaveTakeOutput(0);
}

TEST_F(PlayerWave, AWaveThatCannotOpenShowsTheDeviceErrorAndTheCorruptEntryMessage) {
  StartWithList(m_wave + "\n");
  fs::remove(m_wave);
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  View()->GetList().SetCurSel(0);
  Command(ID_PLAY);
  EXPECT_FALSE(Ctrl()->IsOpen());
  EXPECT_FALSE(Ctrl()->IsPlaying());
  char want[128];
  ASSERT_TRUE(mciGetErrorStringA(MCIERR_FILE_NOT_FOUND, want, sizeof want));
  EXPECT_EQ(std::string(Frame()->GetStatusBar().GetPaneText(0).GetString()), want);
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, AfxLoadResString(IDS_CORRUPT_ENTRY));
}

TEST_F(PlayerWave, IdleMomentsAndMenuIdlingMoveThePositionWithoutATimer) {
  CMessageBoxAnswer ok(IDOK);
  StartWithList(m_wave + "\n");
  View()->GetList().SetCurSel(0);
  Command(ID_PLAY);
  ASSERT_TRUE(Ctrl()->IsPlaying());
  m_clock.AdvanceMs(300);
  m_app->DoIdle();
  EXPECT_EQ(Ctrl()->GetTimeText(), "00:00:30");
  EXPECT_EQ(Thumb(), 30);
  m_clock.AdvanceMs(200);
  Frame()->SendMessage(WM_ENTERIDLE);
  EXPECT_EQ(Ctrl()->GetTimeText(), "00:00:50");
  // Stopped, idle calls leave the display alone.
  Command(ID_STOP);
  Advance(0);
  ShowTimeAtZero();
  m_app->DoIdle();
  EXPECT_EQ(Ctrl()->GetTimeText(), "00:00:00");
  FmWaveTakeOutput(0);
}
