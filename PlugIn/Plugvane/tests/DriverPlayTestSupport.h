// Installed effects heard through the driver: the libraries registered into a
// fresh data folder's machine registry, the driver opened on a stepped clock,
// a mono clip on track 1 (output 0) of a play document, and the card's left
// channel as it plays.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "ClipTestSupport.h"
#include "TestEnv.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Time.h"

class DriverPlayTest : public ::testing::Test {
 protected:
  // `libraries`: the register tool's names ("Reverb Hallmere"); `tag` names
  // the clip's folder.
  void Open(const std::string& libraries, const std::vector<int>& clip, const char* tag) {
    m_libraries = libraries;
    fmtest::ClearSettingsDir();
    m_data = fmtest::MakeTempDir("data");
    setenv("FRETMORA_DATA_DIR", m_data.c_str(), 1);
    std::string out;
    ASSERT_EQ(fmtest::RunCommand(std::string(FM_REGSVR) + " --machine " + libraries + " 2>&1", &out), 0) << out;
    SetMonotonicClock(&m_clock);
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 16), 0);
    m_dither = theAudCfg.m_nDither;
    theAudCfg.m_nDither = 0;
    m_doc.reset(CAudDocument::Create());
    ASSERT_TRUE(m_doc);
    m_clip.reset(cliptest::NewMonoClip(m_doc.get(), fmtest::MakeTempDir(tag) + "/impulse.wav", clip));
    m_clip->SetVolume(32767);
    CAudTrack* t = m_doc->GetTrack(1, TRUE);
    ASSERT_TRUE(t->SetOutputChannel(0));
    ASSERT_TRUE(t->Add(0, m_clip.get()));
    CAudTransport::m_pPlayDoc = m_doc.get();
  }
  void TearDown() override {
    if (IWaveDev* dev = AudGetWaveDev()) dev->Stop();
    CAudTransport::m_pPlayDoc = nullptr;
    theAudCfg.m_nDither = m_dither;
    m_clip.reset();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
    SetMonotonicClock(nullptr);
    std::string out;
    if (!m_libraries.empty()) fmtest::RunCommand(std::string(FM_REGSVR) + " --machine -u " + m_libraries + " 2>&1", &out);
    unsetenv("FRETMORA_DATA_DIR");
  }
  // Plays from 0 for ms of the stepped clock; the left channel of card 0.
  // A little real time each step lets the driver's reader keep the card fed.
  std::vector<int> Play(int ms) {
    std::vector<int> left;
    IWaveDev* dev = AudGetWaveDev();
    FmWaveTakeOutput(0);
    EXPECT_EQ(dev->SetPosition(0, 0), S_OK);
    EXPECT_EQ(dev->PreRoll(), S_OK) << std::hex << theAudHR.load();
    EXPECT_EQ(dev->Start(), S_OK);
    for (int i = 0; i < ms; i += 10) {
      m_clock.AdvanceMs(10);
      EXPECT_EQ(dev->PumpData(), S_OK);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_EQ(dev->Stop(), S_OK);
    const std::vector<BYTE> b = FmWaveTakeOutput(0);
    for (size_t f = 0; 4 * f + 3 < b.size(); f++) left.push_back((int16_t)(b[4 * f] | b[4 * f + 1] << 8));
    return left;
  }

  std::string m_libraries, m_data;
  CSteppedClock m_clock;
  int m_dither = 0;
  std::unique_ptr<CAudDocument> m_doc;
  ClipPtr m_clip;
};
