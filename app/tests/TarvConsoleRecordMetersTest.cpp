// The track console's meters while the program records audio, end to end:
// the transport's Record over the real engine and wave-device driver, a
// virtual card's input fed a sine, and the armed track's strip showing the
// input's level on the console's meter tick.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "CAudioTrackStrip.h"
#include "CTarvConsoleView.h"
#include "TarvelinRes.h"
#include "TransportTestSupport.h"
#include "CMeterCtrl.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Settings.h"

namespace {

using transporttest::TransportTest;

// 16-bit stereo frames of a 1 kHz sine at a peak in dBFS.
std::vector<BYTE> Sine(double dB, size_t frames) {
  std::vector<BYTE> b;
  const double a = 32767.0 * std::pow(10.0, dB / 20);
  for (size_t f = 0; f < frames; ++f) {
    const auto s = (int16_t)std::lround(a * std::sin(2 * M_PI * 1000.0 * (double)f / 44100.0));
    for (int ch = 0; ch < 2; ++ch) {
      b.push_back((BYTE)(s & 0xFF));
      b.push_back((BYTE)((s >> 8) & 0xFF));
    }
  }
  return b;
}

class TarvConsoleRecordMeters : public TransportTest {
protected:
  void BeforeAppStart() override {
    ASSERT_TRUE(FmWaveSetVirtualCards(FmWaveDefaultVirtualCards()));
    WritePrivateProfileString("Wave", "Profiled", "1", FmSettingsFile("Sonadrive.INI").c_str());
  }
  void TearDown() override {
    TransportTest::TearDown();
    FmWaveSetVirtualCards(FmWaveDefaultVirtualCards());
  }
  // The stepped clock no faster than real time, so that the driver's
  // threads keep the devices' buffers moving.
  void RunPaced(DWORD ms) {
    for (DWORD i = 0; i < ms; i++) {
      Run(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

TEST_F(TarvConsoleRecordMeters, AnArmedInputShowsItsLevelWhileRecording) {
  FmWaveFeedInput(0, Sine(-12.0, 3 * 44100));
  CTrack* t = song->GetTrack(1);
  ASSERT_NE(nullptr, t);
  t->SetPort(-1);
  t->SetRecordInput(0);
  t->SetRecordArm(TRUE);
  doc->OnCmdMsg(ID_VIEW_CONSOLE, CN_COMMAND, nullptr, nullptr);
  AfxPumpMessages();
  CTarvConsoleView* v = CTarvConsoleView::FindForSeq(doc);
  ASSERT_NE(nullptr, v);
  ASSERT_NE(nullptr, v->FindTrackStrip(1));
  auto* strip = dynamic_cast<CAudioTrackStrip*>(v->FindTrackStrip(1)->strip);
  ASSERT_NE(nullptr, strip);
  ASSERT_NE(nullptr, strip->GetMeter());
  Command(ID_TRANSPORT_RECORD);
  ASSERT_TRUE(app->m_bRecording);
  RunPaced(400);
  // What the schedule's own ticks posted is taken first; then one tick of
  // the schedule, its levels delivered.
  AfxPumpMessages();
  v->OnSchedule(0);
  AfxPumpMessages();
  EXPECT_NEAR(-12.0, strip->GetMeter()->GetLevel(0), 1.0);
  Command(ID_TRANSPORT_STOP);
  EXPECT_FALSE(app->m_bPlaying);
}

}  // namespace
