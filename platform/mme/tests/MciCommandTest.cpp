/*
 * Drives waveaudio devices through mciSendCommand and checks positions, notifications and
 * refusals. Each test opens a generated file and plays it to a virtual card, while a stepped clock
 * decides how far playback gets. Notifications land in the posted message queue, which the fixture
 * drains into a list, so a missing or doubled one shows as a different list. Every device must be
 * closed before a test ends, because the teardown counts what is still open.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "WaveTestFormat.h"
#include "mme/MmMciCommand.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32PostQueue.h"
#include "win32/Win32Time.h"

namespace {

// A PCM wave of 8 kHz, mono, 16 bits whose sample n holds n (mod 2^16), so
// what the card played shows where in the file it came from.
std::string RampWave(unsigned ms) {
  // 8 kHz gives 8 samples per millisecond, so 1000 ms makes 8000 samples. Their values stay below
  // 32768, so no two are alike.
  std::vector<int16_t> samples(8 * ms);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (int16_t)i;
  return fmtest::MonoPcm16WaveFile(8000, samples);
}

// An arbitrary value, not a created window: it goes out as the callback of a play and is compared
// when the notification comes back.
const HWND kWindow = (HWND)0x5150;

class MciCommand : public ::testing::Test {
protected:
  // The clock goes in before a test opens a device, and draining the queue here keeps earlier
  // messages out of the first Notes() of the test.
  void SetUp() override {
    ASSERT_TRUE(FmWaveSetVirtualCards({FmWaveVirtualCard{}}));
    SetMonotonicClock(&clock);
    Win32PostQueue::Instance().Bind();
    Notes();
    dir = fmtest::MakeTempDir("mcicmd");
    wave = dir + "/take.wav";
    fmtest::WriteFile(wave, RampWave(1000));
  }
  // The clock is a member of the fixture, so the global pointer to it must be cleared before the
  // fixture is destroyed.
  void TearDown() override {
    EXPECT_EQ(FmMciCommandOpenCount(), 0);
    SetMonotonicClock(nullptr);
    EXPECT_EQ(FmWaveOpenHandleCount(), 0u);
    FmWaveSetVirtualCards(FmWaveDefaultVirtualCards());
  }
  // The notifications posted since the last call, as (flags, device id).
  std::vector<std::pair<WPARAM, LPARAM>> Notes() {
    std::vector<std::pair<WPARAM, LPARAM>> out;
    Win32PostQueue::Instance().Drain([&](const Win32PostedMsg& m) {
      EXPECT_EQ(m.hwnd, kWindow);
      EXPECT_EQ(m.message, MM_MCINOTIFY);
      out.emplace_back(m.wParam, m.lParam);
    });
    return out;
  }
  // Uses EXPECT since ASSERT needs a function returning void. The parameters start zeroed, so an
  // open that fails without setting an id returns 0.
  MCIDEVICEID OpenWave(const std::string& path) {
    MCI_OPEN_PARMSA p{};
    p.lpstrDeviceType = "waveaudio";
    p.lpstrElementName = path.c_str();
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, (DWORD_PTR)&p), MCIERR_NOERROR);
    return p.wDeviceID;
  }
  DWORD StatusOf(MCIDEVICEID id, DWORD item) {
    MCI_STATUS_PARMS s{};
    s.dwItem = item;
    EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, (DWORD_PTR)&s), MCIERR_NOERROR);
    return (DWORD)s.dwReturn;
  }
  // Gives neither MCI_FROM nor MCI_TO, so the play runs from the current position to the end of
  // the file.
  MCIERROR PlayNotify(MCIDEVICEID id) {
    MCI_PLAY_PARMS p{};
    p.dwCallback = (DWORD_PTR)kWindow;
    return mciSendCommand(id, MCI_PLAY, MCI_NOTIFY, (DWORD_PTR)&p);
  }
  MCIERROR SeekTo(MCIDEVICEID id, DWORD ms) {
    MCI_SEEK_PARMS p{};
    p.dwTo = ms;
    return mciSendCommand(id, MCI_SEEK, MCI_TO, (DWORD_PTR)&p);
  }
  CSteppedClock clock;
  std::string dir, wave;
};

using NoteList = std::vector<std::pair<WPARAM, LPARAM>>;

}  // namespace

TEST_F(MciCommand, PlaysFromTheSoughtPositionAndNotifiesOnceAtTheEnd) {
  const MCIDEVICEID id = OpenWave(wave);
  ASSERT_NE(id, 0u);
  MCI_SET_PARMS set{};
  set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
  EXPECT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, (DWORD_PTR)&set), MCIERR_NOERROR);
  EXPECT_EQ(StatusOf(id, MCI_STATUS_LENGTH), 1000u);
  EXPECT_EQ(StatusOf(id, MCI_STATUS_POSITION), 0u);
  ASSERT_EQ(SeekTo(id, 250), MCIERR_NOERROR);
  EXPECT_EQ(StatusOf(id, MCI_STATUS_POSITION), 250u);
  ASSERT_EQ(PlayNotify(id), MCIERR_NOERROR);
  EXPECT_EQ(StatusOf(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
  clock.AdvanceMs(100);
  EXPECT_EQ(StatusOf(id, MCI_STATUS_POSITION), 350u);
  EXPECT_TRUE(Notes().empty());
  // Only 650 ms are left after position 350, so this step overshoots the end, and the position
  // must stop at 1000.
  clock.AdvanceMs(1000);
  EXPECT_EQ(Notes(), (NoteList{{MCI_NOTIFY_SUCCESSFUL, (LPARAM)id}}));
  EXPECT_EQ(StatusOf(id, MCI_STATUS_POSITION), 1000u);
  EXPECT_EQ(StatusOf(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  // The card heard the file from frame 2000 (250 ms) to its end.
  std::vector<BYTE> played = FmWaveTakeOutput(0);
  // 8000 frames less the 2000 skipped by the seek leave 6000, at 2 bytes each.
  EXPECT_EQ(played.size(), 6000u * 2);
  int16_t first = 0;
  // The size check above does not end the test, so a short buffer must not be read here.
  if (played.size() >= 2) std::memcpy(&first, played.data(), sizeof first);
  EXPECT_EQ(first, 2000);
  // A play at the end is over at once; stop after the end owes nothing more.
  ASSERT_EQ(PlayNotify(id), MCIERR_NOERROR);
  // The clock has not moved since the play began, so the notification must already be posted.
  EXPECT_EQ(Notes(), (NoteList{{MCI_NOTIFY_SUCCESSFUL, (LPARAM)id}}));
  EXPECT_EQ(mciSendCommand(id, MCI_STOP, 0, 0), MCIERR_NOERROR);
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(mciSendCommand(id, MCI_CLOSE, 0, 0), MCIERR_NOERROR);
}

TEST_F(MciCommand, StopSeekAndCloseDuringPlayEachAbortItOnceAndKeepThePosition) {
  const MCIDEVICEID id = OpenWave(wave);
  struct Case {
    const char* name;
    UINT msg;
    DWORD wantPositionMs;
  };
  // Each round seeks to 100 and plays for 100 ms, so stop leaves 200, while seek leaves its own
  // target. Close must come last because it ends the id the rounds share; its position is not
  // read.
  const Case cases[] = {{"stop", MCI_STOP, 200}, {"seek", MCI_SEEK, 500}, {"close", MCI_CLOSE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SeekTo(id, 100), MCIERR_NOERROR);
    ASSERT_EQ(PlayNotify(id), MCIERR_NOERROR);
    clock.AdvanceMs(100);
    if (c.msg == MCI_SEEK) ASSERT_EQ(SeekTo(id, 500), MCIERR_NOERROR);
    else ASSERT_EQ(mciSendCommand(id, c.msg, 0, 0), MCIERR_NOERROR);
    // Runs well past the end of the file, so an aborted play that still reported success would add
    // a second entry to the list.
    clock.AdvanceMs(2000);
    EXPECT_EQ(Notes(), (NoteList{{MCI_NOTIFY_ABORTED, (LPARAM)id}}));
    if (c.msg == MCI_CLOSE) {
      EXPECT_EQ(mciSendCommand(id, MCI_STOP, 0, 0), MCIERR_INVALID_DEVICE_ID);
      break;
    }
    EXPECT_EQ(StatusOf(id, MCI_STATUS_POSITION), c.wantPositionMs);
  }
  FmWaveTakeOutput(0);
}

TEST_F(MciCommand, RefusalsByCaseEachWithItsText) {
  fmtest::WriteFile(dir + "/notes.wav", "not a wave at all");
  const MCIDEVICEID id = OpenWave(wave);
  struct Case {
    const char* name;
    std::function<MCIERROR()> run;
    MCIERROR want;
  };
  // The flags are passed apart from the strings, so a case can supply a type string without
  // MCI_OPEN_TYPE and show that the flag is what counts.
  auto open = [](const char* type, const std::string& element, DWORD flags) {
    MCI_OPEN_PARMSA p{};
    p.lpstrDeviceType = type;
    p.lpstrElementName = element.c_str();
    return mciSendCommand(0, MCI_OPEN, flags, (DWORD_PTR)&p);
  };
  // The calls are stored and run in the loop below. They capture by reference, so id, wave and dir
  // must outlive the table.
  const Case cases[] = {
      {"another device", [&] { return open("cdaudio", wave, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT); }, MCIERR_INVALID_DEVICE_NAME},
      {"no type", [&] { return open("waveaudio", wave, MCI_OPEN_ELEMENT); }, MCIERR_INVALID_DEVICE_NAME},
      {"missing file", [&] { return open("waveaudio", dir + "/none.wav", MCI_OPEN_TYPE | MCI_OPEN_ELEMENT); },
       MCIERR_FILE_NOT_FOUND},
      {"not a wave", [&] { return open("waveaudio", dir + "/notes.wav", MCI_OPEN_TYPE | MCI_OPEN_ELEMENT); },
       MCIERR_UNSUPPORTED_FILE},
      {"unknown device id", [&] { return mciSendCommand(id + 100, MCI_STOP, 0, 0); }, MCIERR_INVALID_DEVICE_ID},
      {"beyond the end", [&] { return SeekTo(id, 1001); }, MCIERR_OUTOFRANGE},
      {"frames as time", [&] {
         MCI_SET_PARMS s{};
         s.dwTimeFormat = 9;
         return mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, (DWORD_PTR)&s);
       }, MCIERR_BAD_TIME_FORMAT},
      {"a play that waits", [&] { return mciSendCommand(id, MCI_PLAY, MCI_WAIT, 0); }, MCIERR_UNSUPPORTED_FUNCTION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(), c.want);
    char text[128] = "x";
    // Asks for the text of the expected code, not the returned one, so the text is checked even if
    // the call gave another result.
    EXPECT_TRUE(mciGetErrorStringA(c.want, text, sizeof text));
    EXPECT_GT(std::strlen(text), 10u);
  }
  EXPECT_EQ(StatusOf(id, MCI_STATUS_POSITION), 0u) << "a refused seek leaves the position";
  // Starting from "x" shows that an unknown code empties the buffer rather than leaving it
  // untouched.
  char text[128] = "x";
  EXPECT_FALSE(mciGetErrorStringA(1, text, sizeof text));
  EXPECT_STREQ(text, "");
  EXPECT_EQ(mciSendCommand(id, MCI_CLOSE, 0, 0), MCIERR_NOERROR);
  EXPECT_TRUE(Notes().empty());
}
