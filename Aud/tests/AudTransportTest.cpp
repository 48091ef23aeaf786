// The transport facade over the virtual wave device: loop folding, the
// transport lock, and the answers without a driver.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudDocument.h"
#include "CAudChannels.h"
#include "CAudTransport.h"
#include "TestEnv.h"
#include "lib/FxTestLog.h"

namespace {

// Drives the static transport and channel facades in three set-ups: the "Sonadrive" device opened
// by the fixture, the "FmFxTestDriver" whose log records what reaches the device and scripts its
// answers, and no driver at all. The open library and the play document are state shared by the
// whole process. A test that attaches a document therefore detaches it before freeing it, then
// closes the library until no file system is left. The no-driver tests count on that unwinding and
// first assert that no wave device remains.
class AudTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    // A fatal failure here makes gtest skip the test body but still run TearDown, which must cope
    // with a library that never opened.
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
    m_doc.reset(CAudDocument::Create());
    ASSERT_TRUE(CAudTransport::SetPlayDocument(m_doc.get()));
  }
  void TearDown() override {
    CAudTransport::DisableLoopPlay();
    CAudTransport::Stop();
    // SetUp handed over only the raw pointer and m_doc keeps ownership, so the transport has to
    // let go of the document before the reset frees it.
    CAudTransport::SetPlayDocument(nullptr);
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
  }
  DocPtr m_doc;
};

TEST_F(AudTransportTest, PositionsFoldIntoTheLoop) {
  ASSERT_TRUE(CAudTransport::EnableLoopPlay(1000, 2000));
  // The loop is 1000 long and 2500 lies 1500 past its start; 1500 modulo 1000 leaves 500, which
  // gives 1000 + 500 = 1500.
  EXPECT_EQ(CAudTransport::FoldIntoLoop(2500), 1500) << "the device at 2500";
  EXPECT_EQ(CAudTransport::FoldIntoLoop(1800), 1800);
  // A seek target is not folded like a position: past the loop it becomes the loop start, and
  // before the loop it stays as it is.
  EXPECT_EQ(CAudTransport::LoopTarget(2500), 1000);
  EXPECT_EQ(CAudTransport::LoopTarget(500), 500);
  EXPECT_FALSE(CAudTransport::SetPosition(-1));
  // An empty loop is no loop: nothing folds, nothing divides by zero.
  EXPECT_FALSE(CAudTransport::EnableLoopPlay(1500, 1500));
  // The refused call also ends the loop 1000 to 2000 set above, so 2500 now comes back unfolded.
  EXPECT_FALSE(CAudTransport::IsLoopPlayEnabled());
  EXPECT_EQ(CAudTransport::FoldIntoLoop(2500), 2500);
}

TEST_F(AudTransportTest, APumpNeverWaitsBehindTheTransportLock) {
  // Two promises fix the order: held says the other thread has the lock, and release lets it leave
  // the scope of its CLockHold.
  std::promise<void> held, release;
  std::thread other([&] {
    CAudTransport::CLockHold hold;
    held.set_value();
    release.get_future().wait();
  });
  // Without this wait the pump could run before the lock is taken, and the test would prove
  // nothing.
  held.get_future().wait();
  // The pump gets a thread of its own so that a blocked call shows up as a timeout and not as a
  // hang of the test.
  auto pump = std::async(std::launch::async, [] { return CAudTransport::PumpData(); });
  ASSERT_EQ(pump.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // A pump that finds the lock taken reports success, so a caller can't tell a skipped turn from a
  // completed one by the result.
  EXPECT_TRUE(pump.get());
  release.set_value();
  other.join();
  EXPECT_TRUE(CAudTransport::PumpData());
}

TEST_F(AudTransportTest, StopEndsTheRecordRequestAndLoopBackIsKept) {
  CAudTransport::BeginStartRecord();
  EXPECT_TRUE(CAudTransport::IsRecordEnabled());
  CAudTransport::Stop();
  EXPECT_FALSE(CAudTransport::IsRecordEnabled());
  ASSERT_TRUE(CAudTransport::EnableLoopPlay(0, 44100));
  EXPECT_TRUE(CAudTransport::LoopBack(-10000000));
  // The request stays pending with its offset until something consumes it; here DisableLoopPlay
  // drops it and sets the loop start to -1, the mark for no loop.
  EXPECT_TRUE(CAudTransport::IsLoopBackPending());
  EXPECT_EQ(CAudTransport::m_rtLoopDelta.load(), -10000000);
  CAudTransport::DisableLoopPlay();
  EXPECT_FALSE(CAudTransport::IsLoopBackPending());
  EXPECT_EQ(CAudTransport::GetLoopFrom(), -1);
}

// The device's own position folds into the loop, a position past the loop
// goes to the device as the loop start, and a device that fails to stop
// still ends the record request.
TEST(AudTransportDevice, TheDevicesPositionFoldsAndAFailedStopEndsTheRecordRequest) {
  fmtest::ClearSettingsDir();
  ASSERT_EQ(AudOpen("FmFxTestDriver", FALSE, 0x7FFFFFFF), 0);
  CFxTestLog* log = FxTestDriverLog();
  ASSERT_NE(log, nullptr);
  DocPtr doc(CAudDocument::Create());
  ASSERT_TRUE(CAudTransport::SetPlayDocument(doc.get()));
  // These getters hand out the play document's own objects, not copies, which is why they turn
  // null once the document is detached below.
  EXPECT_EQ(CAudTransport::GetTracks(), &doc->GetTracks());
  EXPECT_EQ(CAudTransport::GetFxInserts(), &doc->GetFxInserts());
  EXPECT_EQ(CAudTransport::GetFxLoops(), doc->GetFxLoops());
  EXPECT_EQ(CAudTransport::GetFxMasters(), doc->GetFxMasters());
  EXPECT_NE(CAudTransport::GetFxLoops(), nullptr) << "the test driver's factory makes loops";
  log->lDevicePosition = 2500;
  // Only positions set from here on count in the comparison further down.
  log->positionsSet.clear();
  ASSERT_TRUE(CAudTransport::EnableLoopPlay(1000, 2000));
  EXPECT_EQ(CAudTransport::GetPosition(), 0) << "no audio and no recording: the device is not asked";
  CAudTransport::BeginStartRecord();
  // The record request alone is enough to have the device asked; its 2500 folds to 1500 as in the
  // fixture's loop test.
  EXPECT_EQ(CAudTransport::GetPosition(), 1500);
  EXPECT_TRUE(CAudTransport::SetPosition(2500));
  EXPECT_TRUE(CAudTransport::SetPosition(1500));
  EXPECT_FALSE(CAudTransport::SetPosition(-1));
  // 2500 reached the device as the loop start 1000 and 1500 went through unchanged, while -1 was
  // refused before the device saw it, hence two entries.
  EXPECT_EQ(log->positionsSet, (std::vector<LONG>{1000, 1500}));
  log->hrPosition = E_FAIL;
  EXPECT_EQ(CAudTransport::GetPosition(), -1) << "a failure is not folded";
  log->hrStop = E_FAIL;
  // The device's failure is passed on to the caller, yet the record flag is cleared all the same.
  EXPECT_FALSE(CAudTransport::Stop());
  EXPECT_FALSE(CAudTransport::IsRecordEnabled());
  // The scripted failures stay in force until overwritten, so they are withdrawn before the
  // document is detached and the library closed.
  log->hrStop = S_OK;
  log->hrPosition = S_OK;
  log->lDevicePosition = 0;
  CAudTransport::DisableLoopPlay();
  CAudTransport::SetPlayDocument(nullptr);
  EXPECT_EQ(CAudTransport::GetTracks(), nullptr);
  EXPECT_EQ(CAudTransport::GetFxInserts(), nullptr);
  EXPECT_EQ(CAudTransport::GetFxLoops(), nullptr);
  doc.reset();
  while (AudGetFileSys()) AudClose();
}

TEST(AudTransportNoDriver, CommandsSucceedAndQueriesFail) {
  // Precondition for everything below: a device left open by an earlier test would change the
  // answers.
  ASSERT_EQ(AudGetWaveDev(), nullptr);
  EXPECT_TRUE(CAudTransport::StartRecord());
  EXPECT_TRUE(CAudTransport::StopRecord());
  EXPECT_TRUE(CAudTransport::PumpData());
  EXPECT_TRUE(CAudTransport::Start());
  EXPECT_FALSE(CAudTransport::IsPlaying());
  EXPECT_FALSE(CAudTransport::IsMoreAudioRemaining());
  EXPECT_FALSE(CAudTransport::PreRoll()) << "no play document";
  CAudTransport::BeginStartRecord();
  EXPECT_TRUE(CAudTransport::Stop());
  EXPECT_FALSE(CAudTransport::IsRecordEnabled());
  // No device gives position 0, whereas a device that fails gives -1.
  EXPECT_EQ(CAudTransport::GetPosition(), 0);
}

}  // namespace

namespace {

TEST(AudChannelsRoute, MixControllersGoToTheAutomationOthersToTheDevice) {
  fmtest::ClearSettingsDir();
  ASSERT_EQ(AudOpen("FmFxTestDriver", FALSE, 0x7FFFFFFF), 0);
  CFxTestLog* log = FxTestDriverLog();
  ASSERT_TRUE(log);
  {
    // The inner block frees the document before the library is closed.
    DocPtr doc(CAudDocument::Create());
    ASSERT_TRUE(doc->GetMixAutomation());
    CAudTransport::SetPlayDocument(doc.get());
    // The log now claims to find each control it is asked for, which sends mix controllers to the
    // automation; set to false further down, it sends them to the device.
    log->bFindControls = true;
    log->params.clear();
    log->controllers.clear();
    CAudChannels::OnController(1, 3, 7, 100);     // volume: not a mix control
    CAudChannels::OnController(1, 2, 92, 127);
    CAudChannels::OnController(1, 2, 93, 127);
    CAudChannels::OnController(1, 1, 95, 0);
    CAudChannels::OnController(1, 1, 96, 0);
    CAudChannels::OnController(1, 3, 41, 64);     // main control 3 / 2 + 8, its second parameter
    ASSERT_EQ(log->controllers.size(), 1u);
    EXPECT_EQ(log->controllers[0].nPort, 1);
    // A MIDI control change packed into one DWORD: status 0xB0 plus channel 3, controller 7 in the
    // second byte, value 100 in the third, together 0x6407B3.
    EXPECT_EQ(log->controllers[0].dwMsg, 0xB3u | 7u << 8 | 100u << 16);
    ASSERT_EQ(log->params.size(), 5u);
    // rfind with start 0 tests for a prefix, so the scaled value at the end of the text is left
    // open; the switch-like controllers 93 and 96 are compared whole, 127 giving 1 and 0 giving 0.
    EXPECT_EQ(log->params[0].rfind("auxreturn 2 p20 ", 0), 0u) << log->params[0];
    EXPECT_EQ(log->params[1], "auxreturn 2 p21 1");
    EXPECT_EQ(log->params[2].rfind("auxmaster 1 p10 ", 0), 0u) << log->params[2];
    EXPECT_EQ(log->params[3], "auxmaster 1 p11 0");
    EXPECT_EQ(log->params[4].rfind("main 9 p91 ", 0), 0u) << log->params[4];
    EXPECT_EQ(doc->GetCurrentCtrlValue(3, 41), 64) << "the play document keeps the value";
    // Without a control found, the device has it.
    log->bFindControls = false;
    // Controller 92 went to the automation above; with no control found it becomes the second
    // message to the device.
    CAudChannels::OnController(0, 2, 92, 5);
    EXPECT_EQ(log->controllers.size(), 2u);
    CAudTransport::SetPlayDocument(nullptr);
  }
  while (AudGetFileSys()) AudClose();
}

// The MIDI engine resets the audio outputs' controllers through the entry
// point it looks up by name; it reaches the driver, and nothing without one.
TEST(AudChannelsRoute, TheControllerResetReachesTheDriver) {
  fmtest::ClearSettingsDir();
  HMODULE self = GetModuleHandle("Sonacore");
  ASSERT_NE(self, nullptr);
  // The cast must match the exported function's signature, as GetProcAddress returns an untyped
  // address and nothing checks it.
  auto reset = reinterpret_cast<void (*)()>(GetProcAddress(self, "AudChannelsResetControllers"));
  ASSERT_NE(reset, nullptr);
  reset();   // no driver: nothing to reach
  ASSERT_EQ(AudOpen("FmFxTestDriver", FALSE, 0x7FFFFFFF), 0);
  CFxTestLog* log = FxTestDriverLog();
  ASSERT_TRUE(log);
  // Zeroed after the open, so that only the call below is counted.
  log->nControllerResets = 0;
  reset();
  EXPECT_EQ(log->nControllerResets, 1);
  while (AudGetFileSys()) AudClose();
}

TEST(AudChannelsRoute, WithoutADriverNothingIsArmedOrNamed) {
  ASSERT_EQ(AudGetWaveDev(), nullptr);
  EXPECT_FALSE(CAudChannels::ArmRecord(0, TRUE, 0));
  EXPECT_FALSE(CAudChannels::IsRecordArmed(0));
  // No driver means no events to collect, which counts as success even with a null list.
  EXPECT_TRUE(CAudChannels::GetRecordEvents(0, nullptr));
  EXPECT_STREQ(CAudChannels::GetOutputDescription(0), "");
  EXPECT_EQ(CAudChannels::GetOutputCount(), 0);
  // Without the optional interfaces: FALSE or 0, and SMPTE settings TRUE.
  float levels[4] = {};
  EXPECT_EQ(CAudChannels::GetOutputMeterCount(), 0);
  EXPECT_EQ(CAudChannels::GetInputMeterCount(), 0);
  EXPECT_FALSE(CAudChannels::GetOutputMeters(levels));
  EXPECT_FALSE(CAudChannels::GetInputMeters(levels));
  EXPECT_FALSE(CAudChannels::EnableInputMonitor(TRUE));
  EXPECT_FALSE(CAudChannels::IsMixdownSupported());
  EXPECT_FALSE(CAudChannels::EnableMixdown(0, TRUE));
  EXPECT_FALSE(CAudChannels::IsOfflineMixdownSupported());
  EXPECT_FALSE(CAudChannels::EnableOfflineMixdown(0, TRUE));
  EXPECT_FALSE(CAudChannels::DoOfflineMixdown());
  EXPECT_FALSE(CAudTransport::EnableScrubbing(TRUE));
  EXPECT_FALSE(CAudTransport::ScrubTo(100));
  EXPECT_TRUE(CAudTransport::SetSmpteMode(1));
  EXPECT_TRUE(CAudTransport::SetSmpteFormat(2));
  EXPECT_TRUE(CAudTransport::SetSmpteOffset(1, 0, 0, 0, 0));
}

// Here a device is open, so each optional feature answers for itself: SMPTE is absent and its
// setters still return TRUE, while offline mixdown is offered and there is one meter per input.
TEST_F(AudTransportTest, TheDriverOffersNoSmpteAndItsSettingsSucceedWithoutEffect) {
  EXPECT_EQ(AudGetSmpte(), nullptr);
  EXPECT_TRUE(CAudTransport::SetSmpteMode(1));
  EXPECT_TRUE(CAudTransport::SetSmpteOffset(1, 2, 3, 4, 5));
  EXPECT_TRUE(CAudChannels::IsOfflineMixdownSupported());
  EXPECT_EQ(CAudChannels::GetInputMeterCount(), CAudChannels::GetInputCount());
  EXPECT_EQ(CAudChannels::GetControllerCount(), 9) << "two outputs: 8 + one group of main busses";
}

}  // namespace
