// The MIDI activity light, through a recording sink in place of the
// desktop's notification area (offscreen has none).
#include <atomic>

#include "CMidiActivityMonitor.h"
#include "CRegKey.h"
#include "SeqPorts.h"
#include "TransportTestSupport.h"

using transporttest::TransportTest;

namespace {
// Records what the MIDI activity monitor sends to the notification area and checks the last icon
// in the record. The monitor's worker polls for activity, and WaitForState pumps messages until
// the expected icon has arrived. How long the light stays on is measured on the test's clock, so
// the tests advance m_clock to make it go out. The monitor has to be stopped before the sink is
// taken away, because the sink writes into the fixture.
struct IconCall {
  DWORD message;
  HICON icon;
  std::string tip;
};

// Atomic, since the test changes it while the worker polls it.
std::atomic<WORD> g_state{0};
WORD FakeActivity(DWORD) { return g_state.load(); }
}  // namespace

class MidiActivityTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    // The base set-up has run by now, so calls made during it are not recorded. TRUE tells the
    // monitor that the icon was accepted, which Start needs to succeed.
    AfxSetNotifyIconSink([this](DWORD m, const NOTIFYICONDATA& d) {
      calls.push_back({m, d.hIcon, d.szTip});
      return TRUE;
    });
  }
  void TearDown() override {
    CMidiActivityMonitor::Stop();
    CMidiActivityMonitor::SetActivitySource(nullptr);
    AfxSetNotifyIconSink(nullptr);
    TransportTest::TearDown();
  }
  // Until the icon shows the state (the worker polls every 20 ms), at most 2 s.
  bool WaitForState(int state) {
    for (int i = 0; i < 200; i++) {
      AfxPumpMessages();
      // Looks at the latest call alone; a state that came and went between two pumps is missed.
      if (!calls.empty() && calls.back().icon == CMidiActivityMonitor::GetStateIcon(state)) return true;
      Sleep(10);
    }
    return false;
  }
  std::vector<IconCall> calls;
};

TEST_F(MidiActivityTest, OutputThenInputLightTheirStatesAndTheLightGoesOut) {
  m_clock.AdvanceMs(2000);
  ASSERT_TRUE(CMidiActivityMonitor::Start(200));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].message, NIM_ADD);
  EXPECT_EQ(calls[0].icon, CMidiActivityMonitor::GetStateIcon(0));
  EXPECT_EQ(calls[0].tip, "MIDI Input/Output Activity");
  for (int s = 0; s < 4; s++) EXPECT_NE(CMidiActivityMonitor::GetStateIcon(s), nullptr) << "icon of state " << s;
  SeqSendMidiMsg(0, 0x403C90);  // to the capture device
  EXPECT_TRUE(WaitForState(2)) << "output";
  // 300 ms is past the 200 ms given to Start.
  m_clock.AdvanceMs(300);
  EXPECT_TRUE(WaitForState(0)) << "out after the residue";
  Send(0x403C90);  // from the loopback
  EXPECT_TRUE(WaitForState(1)) << "input";
  m_clock.AdvanceMs(300);
  EXPECT_TRUE(WaitForState(0));
  CMidiActivityMonitor::Stop();
  AfxPumpMessages();
  EXPECT_EQ(calls.back().message, NIM_DELETE);
}

TEST_F(MidiActivityTest, AResidueOfASecondKeepsTheLightOnForASecond) {
  m_clock.AdvanceMs(2000);  // long after anything the start-up sent
  ASSERT_TRUE(CMidiActivityMonitor::Start(1000));
  SeqSendMidiMsg(0, 0x403C90);
  ASSERT_TRUE(WaitForState(2));
  m_clock.AdvanceMs(900);
  // Real time, for the worker to poll about five times at 20 ms and put the light out if it ended
  // too early.
  Sleep(100);
  AfxPumpMessages();
  EXPECT_EQ(calls.back().icon, CMidiActivityMonitor::GetStateIcon(2)) << "still lit at 900 ms";
  m_clock.AdvanceMs(200);
  EXPECT_TRUE(WaitForState(0)) << "out after 1100 ms";
}

TEST_F(MidiActivityTest, AStateOfFourOrMoreIsIgnored) {
  CMidiActivityMonitor::SetActivitySource(FakeActivity);
  g_state = 3;
  ASSERT_TRUE(CMidiActivityMonitor::Start(200));
  ASSERT_TRUE(WaitForState(3));
  // Taken after state 3 has shown; an equal count later means that 4 and 7 changed no icon.
  size_t n = calls.size();
  g_state = 4;
  Sleep(100);
  g_state = 7;
  Sleep(100);
  AfxPumpMessages();
  EXPECT_EQ(calls.size(), n);
  // A valid state still gets through, so the worker did go on polling.
  g_state = 1;
  EXPECT_TRUE(WaitForState(1));
}

TEST_F(MidiActivityTest, DisabledShowsNothingAndTogglingShowsItAndRemembers) {
  CMidiActivityMonitor::Stop();
  calls.clear();
  {
    // The enclosing braces close the key before the monitor reads the setting.
    CRegKey key("MIDI Activity Monitor", TRUE, REGHIVE_CURRENT_USER);
    key.SetDword("Enabled", 0);
  }
  CMidiActivityMonitor::StartMidiActivityMonitor();
  EXPECT_FALSE(CMidiActivityMonitor::IsRunning());
  EXPECT_TRUE(calls.empty());
  CMidiActivityMonitor::ToggleMidiActivityMonitor();
  EXPECT_TRUE(CMidiActivityMonitor::IsRunning());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].message, NIM_ADD);
  CRegKey key("MIDI Activity Monitor", FALSE, REGHIVE_CURRENT_USER);
  // 9 is the default for a missing value, so 1 shows that the toggle wrote it.
  EXPECT_EQ(key.GetDword("Enabled", 9), 1u);
  CMidiActivityMonitor::ToggleMidiActivityMonitor();
  EXPECT_FALSE(CMidiActivityMonitor::IsRunning());
  EXPECT_EQ(CRegKey("MIDI Activity Monitor", FALSE, REGHIVE_CURRENT_USER).GetDword("Enabled", 9), 0u);
}

// Runs on the base fixture, without the recording sink set up above.
TEST_F(TransportTest, WithoutANotificationAreaTheMonitorStaysOff) {
  // Offscreen there is no tray: the start-up's monitor could not add its icon.
  EXPECT_FALSE(CMidiActivityMonitor::IsRunning());
  EXPECT_FALSE(CMidiActivityMonitor::Start(200));
}
