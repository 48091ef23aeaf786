/*
 * Plays and records through the waveOut and waveIn calls on virtual cards, with a stepped clock
 * supplying the time so that frame counts and positions come out exact. A test may put its own
 * card list in place of the fixture's single default card, then opens a device, queues prepared
 * headers and moves time with AdvanceMs. Callbacks end up in a CHeard through Proc, in an event or
 * in posted messages; the rest is read from positions, header flags, captured output and files.
 * Handles must be closed by the end of a test, as TearDown counts them before it restores the
 * default cards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestEnv.h"
#include "WaveTestFormat.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32PostQueue.h"
#include "win32/Win32Settings.h"
#include "win32/Win32Sync.h"
#include "win32/Win32Time.h"

namespace {

// What a callback heard, with the header's flags as they were then.
struct CHeard {
  // Held by Proc while it adds and by the tests while they read. It is not recursive, so a test
  // must let go of it before a call that can lead to Proc.
  std::mutex lock;
  std::vector<UINT> msgs;
  // This and the two vectors below get an entry for a finished buffer only, so their indexes run
  // behind those of msgs: after {WOM_OPEN, WOM_DONE} the header of msgs[1] is hdrs[0].
  std::vector<LPWAVEHDR> hdrs;
  std::vector<DWORD> flags;
  std::vector<DWORD> recorded;
};

// Serves outputs and inputs alike, as both callback types take the same five arguments. inst is
// the CHeard address given at open, so that object has to outlive the close, which sends a last
// message.
void Proc(HANDLE, UINT msg, DWORD_PTR inst, DWORD_PTR p1, DWORD_PTR) {
  auto* r = (CHeard*)inst;
  std::lock_guard<std::mutex> g(r->lock);
  r->msgs.push_back(msg);
  if (msg == WOM_DONE || msg == WIM_DATA) {
    auto* h = (LPWAVEHDR)p1;
    r->hdrs.push_back(h);
    // Copied here because the header is the test's again after this message: a later unprepare or
    // write changes dwFlags.
    r->flags.push_back(h->dwFlags);
    r->recorded.push_back(h->dwBytesRecorded);
  }
}

// Buffers of 16-bit stereo frames holding a ramp.
struct CBuffers {
  // Values run on from one buffer to the next, so a swapped or repeated buffer shows in a compare.
  // CBuffers(2, 441, -300) puts -300 to 581 in the first, 882 samples for 441 stereo frames, and
  // 582 to 1463 in the second.
  CBuffers(int n, DWORD frames, int start = 0) : data(n), hdr(n) {
    int v = start;
    for (int i = 0; i < n; ++i) {
      data[i].resize(frames * 2);
      for (auto& s : data[i]) s = (int16_t)v++;
      hdr[i] = WAVEHDR{};
      // The header points into the inner vector's storage. Moving a CBuffers keeps that storage
      // where it is, but a copy's headers would still point at the source's samples.
      hdr[i].lpData = (LPSTR)data[i].data();
      hdr[i].dwBufferLength = frames * 4;
    }
  }
  std::vector<std::vector<int16_t>> data;
  std::vector<WAVEHDR> hdr;
};

class WaveDevices : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FmWaveSetVirtualCards({FmWaveVirtualCard{}}));
    SetMonotonicClock(&clock);
  }
  void TearDown() override {
    // Comes first because clock is a member and goes away with the fixture; nullptr brings back
    // real time.
    SetMonotonicClock(nullptr);
    EXPECT_EQ(FmWaveOpenHandleCount(), 0u);
    FmWaveSetVirtualCards(FmWaveDefaultVirtualCards());
  }
  CSteppedClock clock;
};

TEST_F(WaveDevices, VirtualCardsComeFirstWithStableCutNamesAndIdentities) {
  FmWaveVirtualCard a, b, c;
  a.name = "First Card";
  b.name = "A virtual card whose name is far too long for the field";
  b.hasIn = false;
  c.name = "Third";
  c.mid = 24;
  c.pid = 13;
  c.outSupport = WAVECAPS_SYNC;
  ASSERT_TRUE(FmWaveSetVirtualCards({a, b, c}));
  ASSERT_GE(waveOutGetNumDevs(), 3u);
  ASSERT_GE(waveInGetNumDevs(), 2u);
  // Outputs and inputs are numbered apart, each in list order and skipping cards without that
  // direction. Here b has no input, so c is output 2 but input 1, and asking for b's input gives
  // -1.
  EXPECT_EQ(FmWaveVirtualOutId(2), 2);
  EXPECT_EQ(FmWaveVirtualInId(2), 1);
  EXPECT_EQ(FmWaveVirtualInId(1), -1);
  WAVEOUTCAPS oc[3];
  for (UINT i = 0; i < 3; ++i) ASSERT_EQ(waveOutGetDevCaps(i, &oc[i], sizeof oc[i]), MMSYSERR_NOERROR);
  EXPECT_STREQ(oc[0].szPname, "First Card");
  // szPname has 32 characters with its terminator, so a long name is cut to 31. The first 26 are
  // kept as they are, '~' takes index 26, and four characters are left after it.
  std::string cut = oc[1].szPname;
  EXPECT_EQ(cut.size(), 31u);
  EXPECT_EQ(cut.rfind("A virtual card whose name ", 0), 0u);
  EXPECT_EQ(cut[26], '~');
  EXPECT_EQ(oc[2].wMid, 24);
  EXPECT_EQ(oc[2].wPid, 13);
  EXPECT_EQ(oc[2].dwSupport & WAVECAPS_SYNC, WAVECAPS_SYNC);
  EXPECT_NE(oc[0].wMid, oc[1].wMid);
  WAVEINCAPS ic;
  ASSERT_EQ(waveInGetDevCaps(0, &ic, sizeof ic), MMSYSERR_NOERROR);
  EXPECT_EQ(ic.wMid, oc[0].wMid) << "a card's input and output share its identity";
  EXPECT_EQ(ic.wPid, oc[0].wPid);
  EXPECT_EQ(ic.vDriverVersion, oc[0].vDriverVersion);
  EXPECT_EQ(oc[0].dwFormats & WAVE_FORMAT_4S16, WAVE_FORMAT_4S16);
  // The same names give the same identity and the same cut on every listing.
  ASSERT_TRUE(FmWaveSetVirtualCards({c, b}));
  WAVEOUTCAPS again;
  ASSERT_EQ(waveOutGetDevCaps(1, &again, sizeof again), MMSYSERR_NOERROR);
  EXPECT_STREQ(again.szPname, oc[1].szPname);
  EXPECT_EQ(again.wMid, oc[1].wMid);
  EXPECT_EQ(waveOutGetDevCaps(99, &again, sizeof again), MMSYSERR_BADDEVICEID);
}

TEST_F(WaveDevices, OpenAndQueryOpenByCase) {
  FmWaveVirtualCard refusing, busy, half, sync;
  refusing.refusedRates = {96000};
  refusing.refusedBits = {24};
  busy.allocated = true;
  half.halfDuplex = true;
  sync.outSupport = WAVECAPS_SYNC;
  ASSERT_TRUE(FmWaveSetVirtualCards({refusing, busy, half, sync}));
  // dev follows the list order: 0 is refusing, 1 busy, 3 sync, and 9 is past the virtual cards.
  // The sync card answers WAVERR_SYNC because the open does not pass WAVE_ALLOWSYNC.
  struct Case {
    UINT dev;
    WAVEFORMATEX f;
    DWORD flags;
    MMRESULT want;
  } cases[] = {
      {0, fmtest::PcmFormat(44100, 2, 16), WAVE_FORMAT_QUERY, MMSYSERR_NOERROR},
      {0, fmtest::PcmFormat(96000, 2, 16), WAVE_FORMAT_QUERY, WAVERR_BADFORMAT},
      {0, fmtest::PcmFormat(48000, 2, 24), 0, WAVERR_BADFORMAT},
      {0, fmtest::PcmFormat(44100, 3, 16), WAVE_FORMAT_QUERY, WAVERR_BADFORMAT},
      {1, fmtest::PcmFormat(44100, 2, 16), WAVE_FORMAT_QUERY, MMSYSERR_NOERROR},   // in use, the format is still known
      {1, fmtest::PcmFormat(44100, 2, 16), 0, MMSYSERR_ALLOCATED},
      {3, fmtest::PcmFormat(44100, 2, 16), 0, WAVERR_SYNC},
      {9, fmtest::PcmFormat(44100, 2, 16), 0, MMSYSERR_BADDEVICEID},
  };
  for (const Case& c : cases) {
    HWAVEOUT h = nullptr;
    MMRESULT rc = waveOutOpen(c.flags & WAVE_FORMAT_QUERY ? nullptr : &h, c.dev, &c.f, 0, 0, c.flags);
    EXPECT_EQ(rc, c.want) << c.dev << " " << c.f.nSamplesPerSec << " " << c.f.nChannels;
    // Each row without the query flag expects an error, so this closes a handle only when a case
    // has gone wrong, which keeps that failure from also upsetting the handle count in TearDown.
    if (rc == MMSYSERR_NOERROR && h) waveOutClose(h);
  }
  WAVEFORMATEX bad = fmtest::PcmFormat(44100, 2, 16);
  // 16-bit stereo needs 2 * 2 = 4 bytes a frame, so 3 contradicts the other fields.
  bad.nBlockAlign = 3;
  EXPECT_EQ(waveOutOpen(nullptr, 0, &bad, 0, 0, WAVE_FORMAT_QUERY), WAVERR_BADFORMAT);

  // Half duplex: one direction at a time; a full-duplex card opens both.
  WAVEFORMATEX f = fmtest::PcmFormat(44100, 2, 16);
  HWAVEOUT out = nullptr;
  HWAVEIN in = nullptr;
  ASSERT_EQ(waveOutOpen(&out, 2, &f, 0, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(waveInOpen(&in, 2, &f, 0, 0, 0), MMSYSERR_ALLOCATED);
  HWAVEOUT second = nullptr;
  EXPECT_EQ(waveOutOpen(&second, 2, &f, 0, 0, 0), MMSYSERR_ALLOCATED);
  EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
  // Opens only because the output was closed just before; the refused opens above must not have
  // left a claim on the card.
  ASSERT_EQ(waveInOpen(&in, 2, &f, 0, 0, 0), MMSYSERR_NOERROR);
  UINT id = 0;
  EXPECT_EQ(waveInGetID(in, &id), MMSYSERR_NOERROR);
  EXPECT_EQ(id, 2u);
  EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
  EXPECT_EQ(waveInClose(in), MMSYSERR_INVALHANDLE);
  ASSERT_EQ(waveOutOpen(&out, 0, &f, 0, 0, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInOpen(&in, 0, &f, 0, 0, 0), MMSYSERR_NOERROR);
  waveOutClose(out);
  waveInClose(in);
}

TEST_F(WaveDevices, OutputPlaysBuffersInOrderAndCountsFrames) {
  WAVEFORMATEX f = fmtest::PcmFormat(44100, 2, 16);
  CHeard heard;
  HWAVEOUT h = nullptr;
  ASSERT_EQ(waveOutOpen(&h, 0, &f, (DWORD_PTR)&Proc, (DWORD_PTR)&heard, CALLBACK_FUNCTION), MMSYSERR_NOERROR);
  // 441 frames are 10 ms at 44100 Hz, so the three buffers make 30 ms of sound.
  CBuffers b(3, 441);
  EXPECT_EQ(waveOutWrite(h, &b.hdr[0], sizeof(WAVEHDR)), WAVERR_UNPREPARED);
  for (auto& hd : b.hdr) ASSERT_EQ(waveOutPrepareHeader(h, &hd, sizeof hd), MMSYSERR_NOERROR);
  // Paused before the first write: nothing plays or completes.
  waveOutPause(h);
  for (auto& hd : b.hdr) ASSERT_EQ(waveOutWrite(h, &hd, sizeof hd), MMSYSERR_NOERROR);
  EXPECT_EQ(b.hdr[0].dwFlags & (WHDR_INQUEUE | WHDR_DONE), WHDR_INQUEUE);
  EXPECT_EQ(waveOutWrite(h, &b.hdr[0], sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutUnprepareHeader(h, &b.hdr[0], sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
  clock.AdvanceMs(100);
  // wType is the unit asked for on the way in and the unit given on the way out, so it is set
  // again before a call that wants another.
  MMTIME t{TIME_SAMPLES, {0}};
  waveOutGetPosition(h, &t, sizeof t);
  EXPECT_EQ(t.u.sample, 0u);
  EXPECT_TRUE(FmWaveTakeOutput(0).empty());
  EXPECT_EQ(waveOutClose(h), WAVERR_STILLPLAYING);

  waveOutRestart(h);
  // The 100 ms spent paused do not count: 44100 * 15 / 1000 = 661.5, cut to 661, which leaves the
  // second buffer at frame 220.
  clock.AdvanceMs(15);   // 661 frames: the first buffer and part of the second
  {
    std::lock_guard<std::mutex> g(heard.lock);
    ASSERT_EQ(heard.msgs, (std::vector<UINT>{WOM_OPEN, WOM_DONE})) << "Advance returns after the completions";
    EXPECT_EQ(heard.hdrs[0], &b.hdr[0]);
    EXPECT_EQ(heard.flags[0] & (WHDR_DONE | WHDR_INQUEUE | WHDR_PREPARED), WHDR_DONE | WHDR_PREPARED);
  }
  waveOutGetPosition(h, &t, sizeof t);
  EXPECT_EQ(t.u.sample, 661u);
  t.wType = TIME_BYTES;
  waveOutGetPosition(h, &t, sizeof t);
  EXPECT_EQ(t.u.cb, 661u * 4);
  t.wType = 0x40;   // a kind the device does not keep: bytes
  waveOutGetPosition(h, &t, sizeof t);
  EXPECT_EQ(t.wType, TIME_BYTES);
  clock.AdvanceMs(100);
  waveOutGetPosition(h, &t, sizeof t);
  t.wType = TIME_SAMPLES;
  waveOutGetPosition(h, &t, sizeof t);
  EXPECT_EQ(t.u.sample, 3u * 441) << "starved, the position stands";
  std::vector<BYTE> played = FmWaveTakeOutput(0);
  ASSERT_EQ(played.size(), 3u * 441 * 4);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(memcmp(played.data() + i * 441 * 4, b.data[i].data(), 441 * 4), 0) << i;
  for (auto& hd : b.hdr) ASSERT_EQ(waveOutUnprepareHeader(h, &hd, sizeof hd), MMSYSERR_NOERROR);
  EXPECT_EQ(b.hdr[0].dwFlags & WHDR_PREPARED, 0u);
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  // Taken after the close, which sends WOM_CLOSE through Proc and so needs this lock free.
  std::lock_guard<std::mutex> g(heard.lock);
  EXPECT_EQ(heard.msgs, (std::vector<UINT>{WOM_OPEN, WOM_DONE, WOM_DONE, WOM_DONE, WOM_CLOSE}));
}

TEST_F(WaveDevices, AnEventIsSetOncePerCompletedBufferOnly) {
  WAVEFORMATEX f = fmtest::PcmFormat(48000, 2, 16);
  // Auto-reset and not set at first: a wait that succeeds clears it, so the wait after it tells
  // whether it was set again.
  HANDLE ev = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HWAVEOUT h = nullptr;
  ASSERT_EQ(waveOutOpen(&h, 0, &f, (DWORD_PTR)ev, 0, CALLBACK_EVENT), MMSYSERR_NOERROR);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT) << "not at open";
  CBuffers b(2, 480);
  for (auto& hd : b.hdr) {
    waveOutPrepareHeader(h, &hd, sizeof hd);
    waveOutWrite(h, &hd, sizeof hd);
  }
  // A buffer of 480 frames lasts 10 ms at 48000 Hz, so this stops half way through the first. An
  // event cannot count, so the clock is moved past one buffer's end at a time; two ends in one
  // step would look like one.
  clock.AdvanceMs(5);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
  clock.AdvanceMs(5);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
  clock.AdvanceMs(10);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT) << "not at close";
  CloseHandle(ev);
}

TEST_F(WaveDevices, ResetHandsEveryBufferBackAndZeroesThePosition) {
  WAVEFORMATEX f = fmtest::PcmFormat(44100, 2, 16);
  CHeard heard;
  HWAVEOUT h = nullptr;
  ASSERT_EQ(waveOutOpen(&h, 0, &f, (DWORD_PTR)&Proc, (DWORD_PTR)&heard, CALLBACK_FUNCTION), MMSYSERR_NOERROR);
  CBuffers b(3, 441);
  for (auto& hd : b.hdr) {
    waveOutPrepareHeader(h, &hd, sizeof hd);
    waveOutWrite(h, &hd, sizeof hd);
  }
  // Stops at frame 220 of 441, so the reset meets one buffer in play and two not begun.
  clock.AdvanceMs(5);
  EXPECT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
  clock.AdvanceMs(0);   // lets the callbacks the reset caused be heard
  MMTIME t{TIME_SAMPLES, {0}};
  waveOutGetPosition(h, &t, sizeof t);
  EXPECT_EQ(t.u.sample, 0u);
  for (auto& hd : b.hdr) EXPECT_EQ(hd.dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  std::lock_guard<std::mutex> g(heard.lock);
  EXPECT_EQ(heard.hdrs, (std::vector<LPWAVEHDR>{&b.hdr[0], &b.hdr[1], &b.hdr[2]}));
}

TEST_F(WaveDevices, CardHooksByCase) {
  FmWaveVirtualCard chunky, late, eager, stuck, ringed;
  chunky.dmaBytes = 4096;   // 1024 stereo 16-bit frames
  late.outputDelay = 100;
  eager.completeWhilePaused = true;
  stuck.neverComplete = true;
  ringed.ringBytes = 4096;
  ASSERT_TRUE(FmWaveSetVirtualCards({chunky, late, eager, stuck, ringed}));
  WAVEFORMATEX f = fmtest::PcmFormat(44100, 2, 16);
  HWAVEOUT h[5];
  CHeard heard[5];
  std::vector<CBuffers> bufs;
  // Two buffers of 2048 frames a card, 4096 frames or about 93 ms in all.
  for (int i = 0; i < 5; ++i) bufs.emplace_back(2, 2048);
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(waveOutOpen(&h[i], i, &f, (DWORD_PTR)&Proc, (DWORD_PTR)&heard[i], CALLBACK_FUNCTION), 0u);
    for (auto& hd : bufs[i].hdr) {
      waveOutPrepareHeader(h[i], &hd, sizeof hd);
      waveOutWrite(h[i], &hd, sizeof hd);
    }
  }
  waveOutPause(h[2]);
  clock.AdvanceMs(30);   // 1323 frames
  MMTIME t[5];
  for (int i = 0; i < 5; ++i) {
    t[i] = MMTIME{TIME_SAMPLES, {0}};
    waveOutGetPosition(h[i], &t[i], sizeof t[i]);
  }
  // 1323 frames hold one whole chunk of 1024; the 299 left over do not show yet.
  EXPECT_EQ(t[0].u.sample, 1024u) << "whole chunks only";
  EXPECT_EQ(t[1].u.sample, 1323u - 100);
  EXPECT_EQ(t[2].u.sample, 1323u) << "a faulty card plays although paused";
  EXPECT_EQ(t[3].u.sample, 0u);
  EXPECT_EQ(t[4].u.sample, 1323u) << "a card with a DMA ring still follows the clock";
  {
    // 1323 + 1024 = 2347 frames have been taken, which is past the 2048 of the first buffer but
    // short of the 4096 of both.
    std::lock_guard<std::mutex> g(heard[4].lock);
    EXPECT_EQ(heard[4].hdrs.size(), 1u) << "but completes its first buffer 1024 frames early";
  }
  EXPECT_EQ(FmWaveTakeOutput(4).size(), (1323u + 1024) * 4) << "taken ahead";
  // This is more than the 4096 frames queued, so the cards checked below stop at the end of their
  // data. The chunked card lands on the same end, as 4 * 1024 = 4096.
  clock.AdvanceMs(70);   // 4410 frames in all
  for (int i = 0; i < 5; ++i) waveOutGetPosition(h[i], &t[i], sizeof t[i]);
  EXPECT_EQ(t[0].u.sample, 4096u);
  EXPECT_EQ(t[4].u.sample, 4096u) << "the ring ran dry";
  {
    std::lock_guard<std::mutex> g(heard[3].lock);
    EXPECT_EQ(heard[3].hdrs.size(), 0u) << "a stuck card completes nothing";
  }
  {
    std::lock_guard<std::mutex> g(heard[0].lock);
    EXPECT_EQ(heard[0].hdrs.size(), 2u);
  }
  for (int i = 0; i < 5; ++i) {
    // The stuck card still holds both buffers, and a close is refused while buffers are queued.
    waveOutReset(h[i]);
    EXPECT_EQ(waveOutClose(h[i]), MMSYSERR_NOERROR) << i;
  }
}

TEST_F(WaveDevices, InputRecordsWhatWasFedIntoItsBuffersInOrder) {
  WAVEFORMATEX f = fmtest::PcmFormat(44100, 2, 16);
  std::vector<BYTE> ramp(1000 * 4);
  // The bytes repeat every 256, and 1600 is not a multiple of that, so two buffers filled in
  // swapped order would show in the compare.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = (BYTE)(i * 7);
  FmWaveFeedInput(0, ramp);
  CHeard heard;
  HWAVEIN h = nullptr;
  ASSERT_EQ(waveInOpen(&h, 0, &f, (DWORD_PTR)&Proc, (DWORD_PTR)&heard, CALLBACK_FUNCTION), MMSYSERR_NOERROR);
  // The fill marks bytes the card has not written; the first one after the recording, at 882 * 4 =
  // 3528, must still hold it.
  std::vector<BYTE> data(3 * 400 * 4, 0xEE);
  WAVEHDR hdr[3] = {};
  for (int i = 0; i < 3; ++i) {
    hdr[i].lpData = (LPSTR)data.data() + i * 1600;
    hdr[i].dwBufferLength = 1600;
    ASSERT_EQ(waveInPrepareHeader(h, &hdr[i], sizeof hdr[i]), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(h, &hdr[i], sizeof hdr[i]), MMSYSERR_NOERROR);
  }
  clock.AdvanceMs(50);
  EXPECT_EQ(hdr[0].dwFlags & WHDR_DONE, 0u) << "nothing is recorded before the start";
  ASSERT_EQ(waveInStart(h), MMSYSERR_NOERROR);
  clock.AdvanceMs(20);   // 882 frames: two buffers and 82 frames of the third
  EXPECT_EQ(waveInStop(h), MMSYSERR_NOERROR);
  clock.AdvanceMs(0);
  MMTIME t{TIME_SAMPLES, {0}};
  waveInGetPosition(h, &t, sizeof t);
  EXPECT_EQ(t.u.sample, 882u);
  EXPECT_EQ(memcmp(data.data(), ramp.data(), 882 * 4), 0);
  EXPECT_EQ(data[882 * 4], 0xEE);
  {
    std::lock_guard<std::mutex> g(heard.lock);
    EXPECT_EQ(heard.msgs, (std::vector<UINT>{WIM_OPEN, WIM_DATA, WIM_DATA, WIM_DATA}));
    EXPECT_EQ(heard.recorded, (std::vector<DWORD>{1600, 1600, 82 * 4})) << "the stop hands back the partial buffer";
  }
  EXPECT_EQ(waveInReset(h), MMSYSERR_NOERROR);
  EXPECT_EQ(waveInClose(h), MMSYSERR_NOERROR);
}

TEST_F(WaveDevices, RealTimeMovesFramesToo) {
  SetMonotonicClock(nullptr);
  WAVEFORMATEX f = fmtest::PcmFormat(44100, 2, 16);
  HANDLE ev = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HWAVEOUT h = nullptr;
  ASSERT_EQ(waveOutOpen(&h, 0, &f, (DWORD_PTR)ev, 0, CALLBACK_EVENT), MMSYSERR_NOERROR);
  CBuffers b(1, 441);
  waveOutPrepareHeader(h, &b.hdr[0], sizeof(WAVEHDR));
  waveOutWrite(h, &b.hdr[0], sizeof(WAVEHDR));
  // A loaded machine may be slow; the buffer completes, that is all.
  EXPECT_EQ(WaitForSingleObject(ev, 10000), WAIT_OBJECT_0);
  // Closes without a reset right after the event, so the buffer has to be off the queue before the
  // event is set.
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  CloseHandle(ev);
}

// A card names wave files in the settings folder: its output plays into one
// (complete only once the handle closes; the file before it stays until
// then), its input records another, then silence. Names that are not plain
// file names, and a link where the input's file should be, do not open.
TEST_F(WaveDevices, CardsPlayIntoAndRecordFromWaveFilesOfTheSettingsFolder) {
  fmtest::ClearSettingsDir();
  FmEnsureSettingsDir();
  const std::string dir = FmGetSettingsDir();
  FmWaveVirtualCard files;
  files.outFile = "played.wav";
  files.inFile = "source.wav";
  FmWaveVirtualCard badOut, badIn, linked;
  badOut.outFile = "../played.wav";
  badIn.inFile = "..";
  linked.inFile = "link.wav";
  linked.hasOut = false;
  ASSERT_TRUE(FmWaveSetVirtualCards({files, badOut, badIn, linked}));
  // The older file shows when the new one takes the name: it must still read the same after 30 ms
  // of play and be replaced at the close.
  ASSERT_TRUE(fmtest::WriteFile(dir + "/played.wav", "an older file"));

  WAVEFORMATEX f = fmtest::PcmFormat(44100, 2, 16);
  HWAVEOUT out = nullptr;
  ASSERT_EQ(waveOutOpen(&out, FmWaveVirtualOutId(0), &f, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  CBuffers b(2, 441, -300);
  for (auto& hd : b.hdr) {
    ASSERT_EQ(waveOutPrepareHeader(out, &hd, sizeof hd), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(out, &hd, sizeof hd), MMSYSERR_NOERROR);
  }
  clock.AdvanceMs(30);
  EXPECT_EQ(fmtest::ReadFile(dir + "/played.wav"), "an older file");
  EXPECT_TRUE(FmWaveTakeOutput(0).empty()) << "into the file, not memory";
  for (auto& hd : b.hdr) waveOutUnprepareHeader(out, &hd, sizeof hd);
  ASSERT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
  std::string wav = fmtest::ReadFile(dir + "/played.wav");
  // A 44-byte header, then two buffers of 1764 bytes: 3572 in all. "RIFF" stands at 0 and "data"
  // at 36, with its size in the four bytes before the samples.
  ASSERT_EQ(wav.size(), 44u + 2 * 441 * 4);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(memcmp(wav.data() + 44, b.data[0].data(), 441 * 4), 0);
  EXPECT_EQ(memcmp(wav.data() + 44 + 441 * 4, b.data[1].data(), 441 * 4), 0);

  // What was played is what the input then records, and silence after it.
  ASSERT_EQ(rename((dir + "/played.wav").c_str(), (dir + "/source.wav").c_str()), 0);
  HWAVEIN in = nullptr;
  ASSERT_EQ(waveInOpen(&in, FmWaveVirtualInId(0), &f, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  // Filled from 7 upwards, so no sample is zero beforehand and the silence in the third buffer has
  // to be written by the card.
  CBuffers r(3, 441, 7);
  for (auto& hd : r.hdr) {
    ASSERT_EQ(waveInPrepareHeader(in, &hd, sizeof hd), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(in, &hd, sizeof hd), MMSYSERR_NOERROR);
  }
  waveInStart(in);
  // 40 ms cover the three 10 ms buffers; the file holds 20 ms, which leaves the third to silence.
  clock.AdvanceMs(40);
  waveInReset(in);
  EXPECT_EQ(r.data[0], b.data[0]);
  EXPECT_EQ(r.data[1], b.data[1]);
  EXPECT_EQ(r.data[2], std::vector<int16_t>(441 * 2, 0));
  for (auto& hd : r.hdr) waveInUnprepareHeader(in, &hd, sizeof hd);
  ASSERT_EQ(waveInClose(in), MMSYSERR_NOERROR);

  ASSERT_EQ(symlink((dir + "/source.wav").c_str(), (dir + "/link.wav").c_str()), 0);
  EXPECT_EQ(waveOutOpen(&out, FmWaveVirtualOutId(1), &f, 0, 0, CALLBACK_NULL), MMSYSERR_ERROR);
  EXPECT_EQ(waveInOpen(&in, FmWaveVirtualInId(2), &f, 0, 0, CALLBACK_NULL), MMSYSERR_ERROR);
  EXPECT_EQ(waveInOpen(&in, FmWaveVirtualInId(3), &f, 0, 0, CALLBACK_NULL), MMSYSERR_ERROR);
  EXPECT_EQ(waveInOpen(&in, FmWaveVirtualInId(0), &f, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR) << "the open failures let go of the card";
  waveInClose(in);
}

}  // namespace

// A callback window hears the input's messages as posts, in order, with the
// handle and the header; 8-bit mono at 11025 Hz records byte for byte.
TEST_F(WaveDevices, AWindowCallbackGetsEachMessagePosted) {
  Win32PostQueue& queue = Win32PostQueue::Instance();
  queue.Bind();
  queue.Drain([](const Win32PostedMsg&) {});
  WAVEFORMATEX f = fmtest::PcmFormat(11025, 1, 8);
  std::vector<BYTE> tone(300);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = (BYTE)(128 + (i % 50));
  FmWaveFeedInput(0, tone);
  HWND window = reinterpret_cast<HWND>(0x5150);
  HWAVEIN h = nullptr;
  ASSERT_EQ(waveInOpen(&h, 0, &f, (DWORD_PTR)window, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
  std::vector<BYTE> data(200, 0xEE);
  WAVEHDR hdr[2] = {};
  for (int i = 0; i < 2; ++i) {
    hdr[i].lpData = (LPSTR)data.data() + i * 100;
    hdr[i].dwBufferLength = 100;
    ASSERT_EQ(waveInPrepareHeader(h, &hdr[i], sizeof hdr[i]), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(h, &hdr[i], sizeof hdr[i]), MMSYSERR_NOERROR);
  }
  ASSERT_EQ(waveInStart(h), MMSYSERR_NOERROR);
  clock.AdvanceMs(20);  // 220 frames: both buffers
  ASSERT_EQ(waveInReset(h), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInClose(h), MMSYSERR_NOERROR);
  std::vector<Win32PostedMsg> posts;
  // Drained after the close so that MM_WIM_CLOSE is among the posts.
  queue.Drain([&](const Win32PostedMsg& m) { posts.push_back(m); });
  std::vector<UINT> msgs;
  for (const Win32PostedMsg& m : posts) {
    EXPECT_EQ(m.hwnd, window);
    EXPECT_EQ(m.wParam, (WPARAM)h);
    msgs.push_back(m.message);
  }
  // Stops here on a mismatch, since the lines below index posts up to 2.
  ASSERT_EQ(msgs, (std::vector<UINT>{MM_WIM_OPEN, MM_WIM_DATA, MM_WIM_DATA, MM_WIM_CLOSE}));
  EXPECT_EQ(posts[1].lParam, (LPARAM)&hdr[0]);
  EXPECT_EQ(posts[2].lParam, (LPARAM)&hdr[1]);
  EXPECT_EQ(posts[0].lParam, 0);
  EXPECT_EQ(memcmp(data.data(), tone.data(), 200), 0);
}

TEST_F(WaveDevices, ErrorTextsAreSentencesCutToTheBuffer) {
  struct Case {
    MMRESULT err;
    // Counts the terminator: a size of 4 leaves three characters, so the text for
    // MMSYSERR_BADDEVICEID is cut to "No ".
    UINT size;
    MMRESULT result;
    const char* want;  // null: any sentence that fits
  };
  const Case cases[] = {
      {MMSYSERR_ALLOCATED, MAXERRORLENGTH, MMSYSERR_NOERROR, nullptr},
      {WAVERR_BADFORMAT, MAXERRORLENGTH, MMSYSERR_NOERROR, nullptr},
      {MMSYSERR_BADDEVICEID, 4, MMSYSERR_NOERROR, "No "},
      {12345, MAXERRORLENGTH, MMSYSERR_BADERRNUM, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    char text[MAXERRORLENGTH];
    // Filled with a letter so that a zero already in the array cannot pass for the terminator the
    // call must write.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(waveInGetErrorText(c.err, text, c.size), c.result);
    ASSERT_LT(std::strlen(text), (size_t)c.size);
    if (c.want)
      EXPECT_STREQ(text, c.want);
    else
      EXPECT_GT(std::strlen(text), 10u);
  }
  char a[MAXERRORLENGTH], b[MAXERRORLENGTH];
  waveInGetErrorText(MMSYSERR_ALLOCATED, a, sizeof a);
  waveInGetErrorText(WAVERR_BADFORMAT, b, sizeof b);
  EXPECT_STRNE(a, b);
}
