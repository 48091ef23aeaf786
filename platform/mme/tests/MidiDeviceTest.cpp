/*
 * Opens the loopback and capture devices through the MIDI in and out calls, and checks what
 * arrives, with which time, and which calls are refused. What is sent to the loopback output comes
 * back through the input's callback, which files it in a record that the test then reads; the
 * capture output keeps its own list, fetched with FmCaptureTake. Tests that compare times run on a
 * stepped clock, so the stamps are exact numbers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "mme/MmDevices.h"
#include "mme/MmSystem.h"
#include "win32/Win32Time.h"

namespace {

// Its address travels as the callback's instance value, so a record has to outlive the input
// opened with it.
struct CInRecord {
  std::mutex lock;
  std::vector<std::pair<DWORD, DWORD>> shorts;   // message, stamp
  std::vector<std::vector<BYTE>> longs;
  std::vector<UINT> kinds;
};

void InProc(HMIDIIN, UINT msg, DWORD_PTR inst, DWORD_PTR p1, DWORD_PTR p2) {
  auto* r = (CInRecord*)inst;
  // The tests read the vectors without this lock right after a send, so they rely on the callback
  // having run by the time the send returns.
  std::lock_guard<std::mutex> g(r->lock);
  r->kinds.push_back(msg);
  if (msg == MIM_DATA) r->shorts.push_back({(DWORD)p1, (DWORD)p2});
  if (msg == MIM_LONGDATA || msg == MIM_LONGERROR) {
    auto* h = (LPMIDIHDR)p1;
    // The bytes are copied at once because the buffer can be queued again and overwritten. The
    // recorded length counts, not the buffer's size: a message's last piece may fill only part of
    // it.
    r->longs.emplace_back(h->lpData, h->lpData + h->dwBytesRecorded);
  }
}

class StepClock : public ::testing::Test {
protected:
  void SetUp() override { SetMonotonicClock(&clock); }
  // The clock is a member of the fixture, so the global pointer to it has to go before the fixture
  // is destroyed.
  void TearDown() override { SetMonotonicClock(nullptr); }
  CSteppedClock clock;
};

TEST(MidiDevices, VirtualDevicesAreListed) {
  int loopOut = FmMidiFindOutDevice(kMmLoopbackName), capOut = FmMidiFindOutDevice(kMmCaptureName);
  int loopIn = FmMidiFindInDevice(kMmLoopbackName);
  ASSERT_GE(loopOut, 0);
  ASSERT_GE(capOut, 0);
  ASSERT_GE(loopIn, 0);
  EXPECT_EQ(FmMidiFindInDevice(kMmCaptureName), -1);
  MIDIOUTCAPS oc;
  ASSERT_EQ(midiOutGetDevCaps(capOut, &oc, sizeof(oc)), MMSYSERR_NOERROR);
  EXPECT_STREQ(oc.szPname, kMmCaptureName);
  // Ids run from 0 to the count less one, which makes the count itself the first bad id.
  // MIDI_MAPPER lies outside that range too, but is accepted as a special id.
  EXPECT_EQ(midiOutGetDevCaps(midiOutGetNumDevs(), &oc, sizeof(oc)), MMSYSERR_BADDEVICEID);
  ASSERT_EQ(midiOutGetDevCaps(MIDI_MAPPER, &oc, sizeof(oc)), MMSYSERR_NOERROR);
  EXPECT_EQ(oc.wTechnology, MOD_MAPPER);
  MIDIINCAPS ic;
  EXPECT_EQ(midiInGetDevCaps(midiInGetNumDevs(), &ic, sizeof(ic)), MMSYSERR_BADDEVICEID);
}

TEST_F(StepClock, LoopbackCarriesShortMessagesWithStamps) {
  HMIDIOUT out;
  HMIDIIN in;
  CInRecord rec;
  ASSERT_EQ(midiOutOpen(&out, FmMidiFindOutDevice(kMmLoopbackName), 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  ASSERT_EQ(midiInOpen(&in, FmMidiFindInDevice(kMmLoopbackName), (DWORD_PTR)InProc, (DWORD_PTR)&rec,
                       CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  HMIDIIN second;
  // An input has one owner at a time; a second open is refused while the first lasts.
  EXPECT_EQ(midiInOpen(&second, FmMidiFindInDevice(kMmLoopbackName), 0, 0, 0), MMSYSERR_ALLOCATED);
  midiOutShortMsg(out, 0x7F3C90);   // before start: not delivered
  ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
  clock.AdvanceMs(7);
  // The status is in the lowest byte: 0x643C90 is status 0x90, then 0x3C, then 0x64. Stamps count
  // from midiInStart, so this message gets 7 and the next 7 + 5 = 12.
  EXPECT_EQ(midiOutShortMsg(out, 0x643C90), MMSYSERR_NOERROR);
  clock.AdvanceMs(5);
  midiOutShortMsg(out, 0x003C80);
  midiOutShortMsg(out, 0xF8);
  EXPECT_EQ(midiOutShortMsg(out, 0x3C), MMSYSERR_INVALPARAM);   // no status byte
  // The message sent before the start was dropped, not kept for later, and the one without a
  // status byte never got through.
  ASSERT_EQ(rec.shorts.size(), 3u);
  EXPECT_EQ(rec.shorts[0], std::make_pair((DWORD)0x643C90, (DWORD)7));
  EXPECT_EQ(rec.shorts[1], std::make_pair((DWORD)0x003C80, (DWORD)12));
  EXPECT_EQ(rec.shorts[2].first, 0xF8u);
  UINT id = 99;
  midiInGetID(in, &id);
  EXPECT_EQ(id, (UINT)FmMidiFindInDevice(kMmLoopbackName));
  EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
  EXPECT_EQ(midiInClose(in), MMSYSERR_INVALHANDLE);   // stale handle
  EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutShortMsg(out, 0x90), MMSYSERR_INVALHANDLE);
}

TEST(MidiDevices, LoopbackSysexFillsQueuedBuffers) {
  HMIDIOUT out;
  HMIDIIN in;
  CInRecord rec;
  ASSERT_EQ(midiOutOpen(&out, FmMidiFindOutDevice(kMmLoopbackName), 0, 0, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(midiInOpen(&in, FmMidiFindInDevice(kMmLoopbackName), (DWORD_PTR)InProc, (DWORD_PTR)&rec, CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  char data[2][8];
  MIDIHDR hdr[2] = {};
  for (int i = 0; i < 2; ++i) {
    hdr[i].lpData = data[i];
    hdr[i].dwBufferLength = sizeof(data[i]);
    EXPECT_EQ(midiInAddBuffer(in, &hdr[i], sizeof(MIDIHDR)), MIDIERR_UNPREPARED);
    ASSERT_EQ(midiInPrepareHeader(in, &hdr[i], sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInAddBuffer(in, &hdr[i], sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  }
  midiInStart(in);
  // Twelve bytes: the first buffer is returned full, the second with the rest.
  BYTE msg[] = {0xF0, 0x43, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xF7};
  MIDIHDR out1 = {};
  out1.lpData = (LPSTR)msg;
  out1.dwBufferLength = sizeof(msg);
  EXPECT_EQ(midiOutLongMsg(out, &out1, sizeof(MIDIHDR)), MIDIERR_UNPREPARED);
  ASSERT_EQ(midiOutPrepareHeader(out, &out1, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutLongMsg(out, &out1, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  EXPECT_TRUE(out1.dwFlags & MHDR_DONE);
  ASSERT_EQ(rec.longs.size(), 2u);
  // The buffers hold 8 bytes each, so the 12 bytes split into 8 and 4.
  EXPECT_EQ(rec.longs[0], std::vector<BYTE>(msg, msg + 8));
  EXPECT_EQ(rec.longs[1], std::vector<BYTE>(msg + 8, msg + 12));
  EXPECT_TRUE(hdr[0].dwFlags & MHDR_DONE);
  EXPECT_FALSE(hdr[0].dwFlags & MHDR_INQUEUE);
  // A buffer still queued keeps the device from closing until reset.
  ASSERT_EQ(midiInAddBuffer(in, &hdr[0], sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(midiInClose(in), MIDIERR_STILLPLAYING);
  EXPECT_EQ(midiInReset(in), MMSYSERR_NOERROR);
  // The reset handed the queued buffer back through the callback, which is what lets the close
  // below succeed.
  EXPECT_EQ(rec.kinds.back(), MIM_LONGDATA);
  EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
  midiOutUnprepareHeader(out, &out1, sizeof(MIDIHDR));
  midiOutClose(out);
}

TEST_F(StepClock, CaptureRecordsTimesAndHeldLongMessages) {
  // Empties the capture list, which outlives a single test, so that the count of 2 below holds.
  FmCaptureTake();
  HMIDIOUT out;
  ASSERT_EQ(midiOutOpen(&out, FmMidiFindOutDevice(kMmCaptureName), 0, 0, 0), MMSYSERR_NOERROR);
  DWORD t0 = timeGetTime();
  midiOutShortMsg(out, 0x403090);
  clock.AdvanceMs(3);
  // While held, a long message stays pending, as on a device that is still sending.
  FmCaptureHoldLong(true);
  BYTE sx[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  MIDIHDR h = {};
  h.lpData = (LPSTR)sx;
  h.dwBufferLength = sizeof(sx);
  midiOutPrepareHeader(out, &h, sizeof(h));
  ASSERT_EQ(midiOutLongMsg(out, &h, sizeof(h)), MMSYSERR_NOERROR);
  EXPECT_FALSE(h.dwFlags & MHDR_DONE);
  // The device still uses the header and its bytes, so neither the unprepare nor the close may go
  // through yet.
  EXPECT_EQ(midiOutUnprepareHeader(out, &h, sizeof(h)), MIDIERR_STILLPLAYING);
  EXPECT_EQ(midiOutClose(out), MIDIERR_STILLPLAYING);
  // Letting go finishes the pending message before the call returns; the flag is checked without
  // any wait.
  FmCaptureHoldLong(false);
  EXPECT_TRUE(h.dwFlags & MHDR_DONE);
  EXPECT_EQ(midiOutUnprepareHeader(out, &h, sizeof(h)), MMSYSERR_NOERROR);
  auto rec = FmCaptureTake();
  ASSERT_EQ(rec.size(), 2u);
  EXPECT_EQ(rec[0].msg, 0x403090u);
  EXPECT_EQ(rec[0].timeMs, t0);
  EXPECT_EQ(rec[1].timeMs, t0 + 3);
  EXPECT_EQ(rec[1].sysex, std::vector<BYTE>(sx, sx + sizeof(sx)));
  EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

}  // namespace
