// The input monitor's fan-out and the event observers' conversion of raw
// input into song events.
#include <gtest/gtest.h>

#include <vector>

#include "CEvent.h"
#include "CMidiInputMonitor.h"

namespace {

// Keeps a copy of each event it is handed, with the device at the same index in the second vector,
// so a test can compare both after the calls.
struct Events : CMidiInputMonitor::CEventObserver {
  std::vector<CEvent> got;
  std::vector<int> devices;
  void OnEvent(const CEvent* e, int device) override {
    got.push_back(*e);
    devices.push_back(device);
  }
};

// Packs a short message with the status in the low byte and the data bytes above it: M(0x92, 61,
// 99) is 0x633D92.
DWORD M(int status, int d1, int d2 = 0) { return (DWORD)status | ((DWORD)d1 << 8) | ((DWORD)d2 << 16); }

}  // namespace

// Calls the observer directly, without registering it, so only the conversion from raw message to
// event is tested here and not the delivery.
TEST(InputMonitor, EventObserversSeeSongEvents) {
  Events obs;
  obs.OnMidiMessage(M(0x91, 60, 0), 0);    // velocity 0: nothing
  obs.OnMidiMessage(M(0x81, 60, 40), 0);   // note-offs: nothing
  obs.OnMidiMessage(M(0xC1, 5), 0);        // program changes: nothing
  obs.OnMidiMessage(M(0xB1, 123, 0), 0);   // All Notes Off: nothing
  obs.OnMidiMessage(M(0xF8, 0), 0);
  EXPECT_TRUE(obs.got.empty());
  obs.OnMidiMessage(M(0x92, 61, 99), 0);
  obs.OnMidiMessage(M(0xA2, 61, 30), 0);
  obs.OnMidiMessage(M(0xD2, 31), 0);
  obs.OnMidiMessage(M(0xE2, 0x11, 0x40), 0);
  ASSERT_EQ(obs.got.size(), 4u);
  EXPECT_EQ(obs.got[0].GetKind(), 0x92);
  EXPECT_EQ(obs.got[0].GetKey(), 61);
  EXPECT_EQ(obs.got[0].GetVelocity(), 99);
  // The event is made at the note-on, before a note-off could give a length, so the duration is 0.
  EXPECT_EQ(obs.got[0].GetNoteDuration(), 0);
  EXPECT_EQ(obs.got[1].GetKind(), 0xA2);
  EXPECT_EQ(obs.got[2].GetKind(), 0xD2);
  EXPECT_EQ(obs.got[2].GetValue(), 31);
  EXPECT_EQ(obs.got[3].GetKind(), 0xE2);
  EXPECT_EQ(obs.got[3].GetByte(4), 0x11);
  EXPECT_EQ(obs.got[3].GetByte(5), 0x40);
}

// Controllers 101 and 100 only choose the parameter, so no event comes yet. Controller 6 brings
// the high seven bits, 2 * 128 = 256, and controller 38 the low ones, which gives a second event
// with the full 261.
TEST(InputMonitor, AnRpnRunGivesOneEventThenItsAmendment) {
  Events obs;
  obs.OnMidiMessage(M(0xB0, 101, 0), 0);
  obs.OnMidiMessage(M(0xB0, 100, 0), 0);
  EXPECT_TRUE(obs.got.empty());
  obs.OnMidiMessage(M(0xB0, 6, 2), 0);
  obs.OnMidiMessage(M(0xB0, 38, 5), 0);
  ASSERT_EQ(obs.got.size(), 2u);
  EXPECT_EQ(obs.got[0].GetType(), CEvent::RPN);
  EXPECT_EQ(obs.got[0].GetCtrlValue(), 2 * 128);
  EXPECT_EQ(obs.got[1].GetType(), CEvent::RPN);
  EXPECT_EQ(obs.got[1].GetCtrlValue(), 2 * 128 + 5);
}

TEST(InputMonitor, DeliversToEachObserverOnceUntilRemoved) {
  struct Raw : CMidiInputMonitor::CObserver {
    std::vector<DWORD> msgs;
    std::vector<std::vector<BYTE>> sysx;
    std::vector<int> devices;
    void OnMidiMessage(DWORD m, int device) override {
      msgs.push_back(m);
      devices.push_back(device);
    }
    void OnSysx(const BYTE* p, DWORD n, int device) override {
      // Only the low 16 bits of n count as the length.
      sysx.emplace_back(p, p + (n & 0xFFFF));
      devices.push_back(device);
    }
  } raw;
  Events ev;
  // The observer list is static and shared by the process, so the count is compared with its value
  // at the start and not with zero.
  int before = CMidiInputMonitor::GetObserverCount();
  ASSERT_TRUE(CMidiInputMonitor::AddObserver(&raw));
  EXPECT_FALSE(CMidiInputMonitor::AddObserver(&raw));
  ASSERT_TRUE(CMidiInputMonitor::AddObserver(&ev));
  EXPECT_EQ(CMidiInputMonitor::GetObserverCount(), before + 2);
  CMidiInputMonitor::Deliver(M(0xC0, 7), 3);   // raw observers see program changes
  const BYTE dump[] = {0xF0, 0x41, 0x10, 0xF7};
  CMidiInputMonitor::DeliverSysx(dump, sizeof dump, 5);
  // From here only ev is registered, so the note below must not reach raw. Both observers are
  // locals and have to leave the list before they go out of scope.
  EXPECT_TRUE(CMidiInputMonitor::RemoveObserver(&raw));
  CMidiInputMonitor::Deliver(M(0x90, 60, 1));
  EXPECT_TRUE(CMidiInputMonitor::RemoveObserver(&ev));
  EXPECT_EQ(raw.msgs, (std::vector<DWORD>{M(0xC0, 7)}));
  ASSERT_EQ(raw.sysx.size(), 1u);
  ASSERT_EQ(ev.got.size(), 2u);
  EXPECT_EQ(ev.got[0].GetType(), CEvent::SysxData);
  EXPECT_EQ(ev.got[0].GetSysxDataLength(), 4);
  EXPECT_EQ(ev.got[1].GetType(), CEvent::Note);
  // Each message arrives with the device that brought it.
  EXPECT_EQ(raw.devices, (std::vector<int>{3, 5}));
  // Device 3 is missing because the program change it brought made no event. The note was
  // delivered without a device and so carries NoDevice.
  EXPECT_EQ(ev.devices, (std::vector<int>{5, CMidiInputMonitor::NoDevice}));
}
