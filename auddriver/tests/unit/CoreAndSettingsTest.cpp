#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "CCore32Advise.h"
#include "DriverFixture.h"
#include "win32/Win32Time.h"

namespace {

using CoreAndSettings = DriverFixture;

TEST_F(CoreAndSettings, ControllersByCase) {
  CCore32 core;
  ASSERT_TRUE(core.Open());
  DXCONTROLLERS& t = *core.GetControllers();
  EXPECT_EQ(t.entry[5][0], 127);
  EXPECT_EQ(t.send[3][5][1], 64);
  EXPECT_EQ(t.wLink, 1);
  struct Case {
    int entry;
    DWORD msg;   // status | controller << 8 | value << 16
  } cases[] = {
      {5, 0xB0 | 7 << 8 | 100 << 16},    // volume
      {5, 0xB0 | 10 << 8 | 20 << 16},    // pan, and with the link every send pan
      {5, 0xB3 | 94 << 8 | 99 << 16},    // send pan of aux 3: ignored while linked
      {5, 0xB2 | 91 << 8 | 77 << 16},    // send volume of aux 2
      {0, 0xB4 | 95 << 8 | 11 << 16},    // aux 4 master volume
      {0, 0xB4 | 93 << 8 | 12 << 16},    // aux 4 return balance
      {256, 0xB0 | 7 << 8 | 1 << 16},    // beyond the table: ignored
      {-1, 0xB0 | 7 << 8 | 1 << 16},
      {6, 0xB0 | 97 << 8 | 1 << 16},     // not a mixer controller
  };
  for (const Case& c : cases) core.Controller(c.entry, c.msg);
  EXPECT_EQ(t.entry[5][0], 100);
  EXPECT_EQ(t.entry[5][1], 20);
  for (int a = 0; a < kDXAux; ++a) EXPECT_EQ(t.send[a][5][1], 20) << a;
  EXPECT_EQ(t.send[2][5][0], 77);
  EXPECT_EQ(t.aux[4][0], 11);
  EXPECT_EQ(t.aux[4][3], 12);
  EXPECT_EQ(t.entry[255][0], 127);
  EXPECT_EQ(t.entry[6][0], 127);
  // A second open keeps the table; controller 94 works unlinked.
  ASSERT_TRUE(core.Open());
  EXPECT_EQ(t.entry[5][0], 100);
  t.wLink = 0;
  core.Controller(5, 0xB3 | 94 << 8 | 99 << 16);
  EXPECT_EQ(t.send[3][5][1], 99);
  core.Close();
  core.Close();
  EXPECT_FALSE(core.Close()) << "not open";
  // The core advise reaches the same table with a 16-bit track index.
  theCore32.Open();
  theCore32Advise.OnTrackMessage(9, 0xB0 | 7 << 8 | 3 << 16);
  EXPECT_EQ(theCore32.GetControllers()->entry[9][0], 3);
  theCore32Advise.OnSyncStart();
  EXPECT_EQ(theCore32.m_wStartRequest, 1);
  theCore32.m_wStartRequest = 0;
}

TEST_F(CoreAndSettings, DeviceBlocksAndTheirCompletions) {
  CCore32 core;
  core.Open();
  core.GetFormat()->nSamplesPerSec = 44100;
  DXDEVBLOCK* b = core.AllocDeviceBlock(3, 2, 5000);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->nBuffers, 3);
  EXPECT_EQ(b->nQueue, 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b->Header(i).dwBufferLength, 5000u);
    EXPECT_EQ(b->Header(i).lpData - b->Header(0).lpData, i * 8192) << "whole pages apart";
    EXPECT_EQ((uintptr_t)b->pBufData[i], (uintptr_t)b->Header(i).lpData);
  }
  EXPECT_EQ((uintptr_t)b % 4096, 0u) << "page-aligned";
  // Never prepared: no system call (the block has no device).
  EXPECT_EQ(core.OutUnprepare(b, &b->Header(0)), MMSYSERR_NOERROR);
  // Two completions 3 ms apart right after the start: the first is late and
  // leaves the queued count as it is.
  CSteppedClock clock;
  SetMonotonicClock(&clock);
  b->nQueued = 2;
  b->bFirst = 1;
  b->dwLastTime = timeGetTime();
  clock.AdvanceMs(3);
  CCore32::OnOutputDone(b);
  EXPECT_EQ(b->bLate, 1);
  EXPECT_EQ(b->nQueued, 2);
  clock.AdvanceMs(3);
  CCore32::OnOutputDone(b);
  EXPECT_EQ(b->bLate, 0) << "only the first completion can be late";
  EXPECT_EQ(b->nQueued, 1);
  clock.AdvanceMs(10);
  CCore32::OnOutputDone(b);
  EXPECT_EQ(b->nQueued, 0);
  EXPECT_EQ(b->iDone, 0) << "three completions round the ring of three";
  SetMonotonicClock(nullptr);
  // The DMA measurement: markers at growing offsets, the most frequent wins.
  memset(b->pBufData[0], 0, 5000);
  DXDEVBLOCK* big = core.AllocDeviceBlock(1, 1, 64512);
  ASSERT_NE(big, nullptr);
  core.GetFormat()->nChannels = 2;
  memset(big->pBufData[0], 0, 64512);
  // A recording device fills the marked buffer chunk by chunk (each chunk
  // written from its end back, so that the first marker moves at once).
  memset(big->pBufData[0], 0x7F, 64512);
  big->nQueued = 1;
  std::thread device([big] {
    const DWORD steps[] = {4096, 4096, 2048};
    DWORD at = 0;
    for (DWORD s : steps) {
      for (DWORD w = at + s; w > at; w -= 4)
        std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(big->pBufData[0] + w - 4)).store(0);
      at += s;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::atomic_ref<WORD>(big->nQueued).store(0);
  });
  EXPECT_EQ(core.MeasureDmaBuffer(big), 4096u);
  device.join();
  EXPECT_EQ(core.MeasureDmaBuffer(nullptr), 0u);
  core.FreeDeviceBlock(big);
  core.FreeDeviceBlock(b);
  core.FreeDeviceBlock(nullptr);
  core.Close();
}

TEST_F(CoreAndSettings, NumbersFromTheFilesAreBoundedAsThePagesBoundThem) {
  struct Case {
    const char* key;
    const char* text;
    int CDXConfig::*field;
    int want;
  } cases[] = {
      {"WaveOutBuffers", "128", &CDXConfig::m_nWaveOutBuffers, 4},
      {"WaveOutBuffers", "1", &CDXConfig::m_nWaveOutBuffers, 4},
      {"WaveOutBuffers", "127", &CDXConfig::m_nWaveOutBuffers, 127},
      {"WaveInBuffers", "99999999999999", &CDXConfig::m_nWaveInBuffers, 4},
      {"BitsPerSample", "17", &CDXConfig::m_nBitsPerSample, 16},
      {"BitsPerSample", "26", &CDXConfig::m_nBitsPerSample, 16},
      {"BitsPerSample", "22", &CDXConfig::m_nBitsPerSample, 22},
      {"FileBitDepth", "20", &CDXConfig::m_nFileBitDepth, 16},
      {"FileBitDepth", "24", &CDXConfig::m_nFileBitDepth, 24},
      {"ExtraStreamBufs", "33", &CDXConfig::m_nExtraStreamBufs, 4},
      {"ExtraStreamBufs", "-1", &CDXConfig::m_nExtraStreamBufs, 4},
      {"ExtraStreamBufs", "0", &CDXConfig::m_nExtraStreamBufs, 0},
      {"WaveBufferSize", "0", &CDXConfig::m_nWaveBufferSize, 1},
      {"WaveBufferSize", "4096", &CDXConfig::m_nWaveBufferSize, 1024},
      {"Fs", "10", &CDXConfig::m_nFs, 2},
      {"NumAuxBusses", "17", &CDXConfig::m_nNumAuxBusses, 2},
      {"SyncDivisor", "0", &CDXConfig::m_nSyncDivisor, 8},
      {"SmpteMode", "5", &CDXConfig::m_nSmpteMode, 1},
      {"HalfDuplex", "", &CDXConfig::m_nHalfDuplex, 1},
  };
  for (const Case& c : cases) {
    fmtest::ClearSettingsDir();
    Build({FmWaveVirtualCard{}}, {{c.key, c.text}});
    EXPECT_EQ(Cfg().*c.field, c.want) << c.key << "=" << c.text;
    delete m_cfg;
    m_cfg = nullptr;
  }
  // Scrub length, a LONG.
  fmtest::ClearSettingsDir();
  Build({FmWaveVirtualCard{}}, {{"ScrubMS", "251"}});
  EXPECT_EQ(Cfg().m_lScrubMS, 100);
}

TEST_F(CoreAndSettings, DmaProfilesAreSeededFromWaveProfAndBounded) {
  Build({FmWaveVirtualCard{}});
  WAVEOUTCAPS caps;
  ASSERT_EQ(CWaveDevices::GetOutPortCaps(0, &caps), MMSYSERR_NOERROR);
  char section[64];
  snprintf(section, sizeof section, "%u.%u.%04x", caps.wMid, caps.wPid, (unsigned)caps.vDriverVersion);
  // Missing numbers at the end take defaults (mono copies stereo); a value
  // the pages refuse reads as its default.
  WritePrivateProfileString(section, "1", "512,1\t20 0", Cfg().GetPath());
  WritePrivateProfileString(section, "3", "2147483647 7 5 9", Cfg().GetPath());
  Cfg().UpdateData(FALSE);
  const DXDMAGROUP& g1 = Cfg().m_playProfile.group[1];
  EXPECT_EQ(g1.lSize, 512);
  EXPECT_EQ(g1.nSizeUnit, 1);
  EXPECT_EQ(g1.lOffset, 20);
  EXPECT_EQ(g1.nOffsetUnit, 0);
  const DXDMAGROUP& m1 = Cfg().m_playProfile.group[6];
  EXPECT_EQ(m1.lSize, 512);
  EXPECT_EQ(m1.nOffsetUnit, 0);
  const DXDMAGROUP& g3 = Cfg().m_playProfile.group[3];
  EXPECT_EQ(g3.lSize, 8192);
  EXPECT_EQ(g3.nSizeUnit, 2);
  EXPECT_EQ(g3.lOffset, 5);
  EXPECT_EQ(g3.nOffsetUnit, 3);
  // A key found nowhere is written back completed.
  char text[128];
  GetPrivateProfileString(section, "0", "", text, sizeof text, Cfg().GetPath());
  EXPECT_STREQ(text, "8192 2 -1 3 8192 2 -1 3 0 0");
}

}  // namespace
