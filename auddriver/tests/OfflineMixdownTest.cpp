// Offline mixdown of the play document through the engine's channel calls:
// the same graph, blocks and conversion as real-time play, into files.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudChannels.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "ClipTestSupport.h"
#include "IAudAdvise.h"
#include "TestEnv.h"
#include "WaveTestSupport.h"
#include "../../platform/video/tests/VideoFixtures.h"
#include "CVideoPlayer.h"
#include "CVideoTrack.h"
#include "com/ObjBase.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Settings.h"

namespace {

// Only Tone uses this, to turn a frequency in hertz into a phase step: at 440 Hz one period takes
// about 100 samples.
constexpr int kRate = 44100;

// Answers every report; cancels at the report numbered cancelAt (0: never).
class CProgressLog : public CAudProgressAdvise {
 public:
  // The return value steers the job: TRUE lets it go on, FALSE asks for a cancel.
  BOOL OnProgress(LONG done, LONG total, LPCSTR text, DWORD) override {
    // The closing 0 of 0 is answered before anything is counted, so it can neither cancel nor
    // overwrite lastText.
    if (total == 0 && done == 0) return TRUE;   // the end of a report
    if (text) lastText = text;
    ++reports;
    // The count has already gone up, so reports are numbered from 1: cancelAt 1 refuses the very
    // first, cancelAt 4 lets three pass and refuses the fourth and later ones.
    return cancelAt == 0 || reports < cancelAt;
  }
  int reports = 0, cancelAt = 0;
  std::string lastText;
};

// A sine of n samples that starts at phase zero and peaks at amp, rounded to whole sample values.
std::vector<int> Tone(int n, double f, int amp) {
  std::vector<int> v((size_t)n);
  for (int i = 0; i < n; i++) v[(size_t)i] = (int)std::lround(amp * std::sin(2 * M_PI * f * i / kRate));
  return v;
}

// The data chunk of a RIFF wave file.
std::string DataOf(const std::string& file) {
  // The chunks start after the 12 bytes of "RIFF", the file size and "WAVE".
  size_t at = 12;
  while (at + 8 <= file.size()) {
    uint32_t n = wavetest::Get32(file, at + 4);
    // substr stops at the end of the file, so a size field that is too large gives a shorter
    // string, which the tests' length checks then catch.
    if (file.compare(at, 4, "data") == 0) return file.substr(at + 8, n);
    // Chunks are padded to an even length: one with 5 bytes of content moves the position on by 8
    // + 5 + 1 = 14.
    at += 8 + n + (n & 1);
  }
  return {};
}

// Opens the driver with a small three-track song as the play document. The tests record what its
// outputs play in real time and hold the mixdown against that recording, so both must come from
// the same song and settings.
class OfflineMixdown : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    // Has to stand between the two calls: settings written earlier would be cleared, and later
    // ones would come after the driver has opened.
    BeforeOpen();
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 16), 0);
    m_dir = fmtest::MakeTempDir("mixdown");
    m_dither = theAudCfg.m_nDither;
    // Dither adds noise, and with it two renderings of one song need not agree byte for byte.
    // TearDown puts the old value back.
    theAudCfg.m_nDither = 0;
    m_doc.reset(CAudDocument::Create());
    ASSERT_TRUE(m_doc);
    // Three tracks on two outputs: a 16-bit stream, a trimmed one and an
    // inverted one at full volume (both float streams).
    CAudTrack* t1 = m_doc->GetTrack(1, TRUE);
    t1->SetOutputChannel(0);
    ASSERT_TRUE(t1->Add(0, Clip(Tone(kFrames, 440, 4000))));
    CAudTrack* t2 = m_doc->GetTrack(2, TRUE);
    t2->SetOutputChannel(1);
    t2->SetTrim(0.5f);
    // Ends at frame 10000, so the second output is silent for the latter half of the song.
    ASSERT_TRUE(t2->Add(0, Clip(Tone(kFrames / 2, 660, 6000))));
    CAudTrack* t3 = m_doc->GetTrack(3, TRUE);
    t3->SetOutputChannel(0);
    t3->SetInPhase(FALSE);
    t3->SetVolume(127);
    // Starts at frame 1000 and is 1000 frames shorter, so it ends at kFrames together with the
    // first track.
    ASSERT_TRUE(t3->Add(1000, Clip(Tone(kFrames - 1000, 220, 3000))));
    CAudTransport::m_pPlayDoc = m_doc.get();
    AudSetProgressAdvise(&m_progress);
  }
  void TearDown() override {
    AudSetProgressAdvise(nullptr);
    if (IWaveDev* dev = AudGetWaveDev()) dev->Stop();
    // A test can leave early through a failed ASSERT with outputs still enabled for mixdown; this
    // ends that state before the document goes.
    CAudChannels::AbortOfflineMixdown();
    // The transport holds a plain pointer, so it is cleared before the document is destroyed. The
    // clips, made for that document, go before it too.
    CAudTransport::m_pPlayDoc = nullptr;
    m_clips.clear();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
    theAudCfg.m_nDither = m_dither;
  }
  // Settings of a derived fixture, written before the driver opens.
  virtual void BeforeOpen() {}
  // Makes a clip from the samples, in a file numbered by the clips made so far (c0.wav, c1.wav and
  // so on). The fixture keeps ownership; the returned pointer holds until TearDown.
  CAudEvent* Clip(const std::vector<int>& v) {
    std::string path = m_dir + "/c" + std::to_string(m_clips.size()) + ".wav";
    m_clips.emplace_back(cliptest::NewMonoClip(m_doc.get(), path, v));
    m_clips.back()->SetVolume(32767);
    return m_clips.back().get();
  }
  // What each output plays in real time, long enough to hold the mix.
  void CaptureRealTime(std::vector<BYTE> out[2]) {
    // Its ASSERTs only leave this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // as well.
    IWaveDev* dev = AudGetWaveDev();
    // Throws away output left from earlier play, so that the capture begins with the song's first
    // frame.
    FmWaveTakeOutput(0);
    FmWaveTakeOutput(1);
    out[0].clear();
    out[1].clear();
    ASSERT_EQ(dev->SetPosition(0, 0), S_OK);
    ASSERT_EQ(dev->PreRoll(), S_OK);
    ASSERT_EQ(dev->Start(), S_OK);
    // In stereo 20000 * 4 + 65536 = 145536 bytes for each output. The surplus leaves room for a
    // mixdown that runs somewhat past the last clip, as the tests need a capture at least as long
    // as the file.
    const size_t want = (size_t)kFrames * m_nFrameBytes + 65536;
    // Running out of time is no failure here; a capture that is too short shows up in the callers'
    // size checks.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until && (out[0].size() < want || out[1].size() < want)) {
      EXPECT_EQ(dev->PumpData(), S_OK);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      for (int port = 0; port < 2; port++) {
        std::vector<BYTE> b = FmWaveTakeOutput((size_t)port);
        out[port].insert(out[port].end(), b.begin(), b.end());
      }
    }
    ASSERT_EQ(dev->Stop(), S_OK);
  }
  static constexpr int kFrames = 20000;
  // Two channels of two bytes; the mono fixture sets 2 in BeforeOpen.
  size_t m_nFrameBytes = 4;   // of the outputs' 16-bit frames
  std::string m_dir;
  std::unique_ptr<CAudDocument> m_doc;
  std::vector<ClipPtr> m_clips;
  CProgressLog m_progress;
  int m_dither = 0;
};

TEST_F(OfflineMixdown, EachOutputsFileEqualsItsRealTimeCapture) {
  std::vector<BYTE> live[2];
  ASSERT_NO_FATAL_FAILURE(CaptureRealTime(live));
  ASSERT_TRUE(CAudChannels::IsOfflineMixdownSupported());
  EXPECT_FALSE(CAudChannels::IsMixdownSupported()) << "no real-time mixdown";
  ASSERT_TRUE(CAudChannels::EnableOfflineMixdown(0, TRUE));
  ASSERT_TRUE(CAudChannels::EnableOfflineMixdown(1, TRUE));
  ASSERT_TRUE(CAudChannels::SetOfflineMixdownFormat(nullptr, FALSE));
  ASSERT_TRUE(CAudChannels::DoOfflineMixdown());
  EXPECT_EQ(m_progress.lastText, "Mixing down audio");
  // At least four reports must come, which the cancel test relies on when it cancels at the
  // fourth.
  EXPECT_GT(m_progress.reports, 3);
  for (int port = 0; port < 2; port++) {
    SCOPED_TRACE("output " + std::to_string(port));
    // The second pointer starts out non-null, so finding null afterwards proves that the call
    // wrote it.
    LPSTR first = nullptr, second = reinterpret_cast<LPSTR>(1);
    ASSERT_TRUE(CAudChannels::GetOfflineMixdownFiles(port, &first, &second));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr) << "one file of both channels";
    std::string path = first;
    // The caller owns the returned string, so it is freed once its text has been copied.
    CoTaskMemFree(first);
    std::string data = DataOf(fmtest::ReadFile(path));
    ASSERT_GE(data.size(), (size_t)kFrames * 4) << "the whole song";
    // Also guards the memcmp below, which reads data.size() bytes from the capture.
    ASSERT_GE(live[port].size(), data.size());
    // Two silent renderings would compare equal too, so silence is ruled out first.
    EXPECT_NE(data.find_first_not_of('\0'), std::string::npos) << "the mix has sound";
    EXPECT_EQ(std::memcmp(data.data(), live[port].data(), data.size()), 0) << "byte for byte";
    if (FM_HAVE(wavetest::HaveTool("sndfile-info"), "sndfile-info (package sndfile-programs)")) {
      std::string out;
      ASSERT_EQ(wavetest::RunCommand("sndfile-info " + path, &out), 0) << out;
      EXPECT_NE(out.find("Channels    : 2"), std::string::npos) << out;
    }
  }
  // The files become clips of the play document.
  CAudEvent* left = nullptr;
  CAudEvent* right = nullptr;
  ASSERT_TRUE(CAudChannels::GetOfflineMixdownEvents(0, &left, &right));
  // Takes ownership before the check, so that a single clip is released even if the other is
  // missing.
  ClipPtr l(left), r(right);
  ASSERT_TRUE(left && right);
  EXPECT_GE(left->GetDuration(), kFrames);
  std::vector<int> ls = cliptest::Samples16(left), rs = cliptest::Samples16(right);
  // Samples 21 frames, from 0 to 19940. Frame 997 has its left sample at byte 3988 of the capture
  // and its right one at 3990.
  for (int f = 0; f < kFrames; f += 997) {
    int16_t wl, wr;
    std::memcpy(&wl, &live[0][(size_t)f * 4], 2);
    std::memcpy(&wr, &live[0][(size_t)f * 4 + 2], 2);
    ASSERT_EQ(ls[(size_t)f], wl) << f;
    ASSERT_EQ(rs[(size_t)f], wr) << f;
  }
}

TEST_F(OfflineMixdown, OneFilePerChannelGivesTheCapturesChannels) {
  std::vector<BYTE> live[2];
  ASSERT_NO_FATAL_FAILURE(CaptureRealTime(live));
  ASSERT_TRUE(CAudChannels::EnableOfflineMixdown(0, TRUE));
  ASSERT_TRUE(CAudChannels::SetOfflineMixdownFormat(nullptr, TRUE));
  const std::string names[2] = {m_dir + "/left.wav", m_dir + "/right.wav"};
  ASSERT_TRUE(CAudChannels::SetOfflineMixdownFiles(0, names[0].c_str(), names[1].c_str()));
  // The refused call must not disturb the names set for output 0, which are read back below.
  EXPECT_FALSE(CAudChannels::SetOfflineMixdownFiles(-1, names[0].c_str(), nullptr)) << "a negative output";
  ASSERT_TRUE(CAudChannels::DoOfflineMixdown());
  LPSTR got[2] = {nullptr, nullptr};
  ASSERT_TRUE(CAudChannels::GetOfflineMixdownFiles(0, &got[0], &got[1]));
  for (int ch = 0; ch < 2; ch++) {
    ASSERT_NE(got[ch], nullptr);
    EXPECT_EQ(std::string(got[ch]), names[ch]);
    CoTaskMemFree(got[ch]);
    std::string data = DataOf(fmtest::ReadFile(names[ch]));
    ASSERT_GE(data.size(), (size_t)kFrames * 2);
    // The file holds one channel and the capture interleaves two: frame 10 of the right channel is
    // at byte 20 of its file and at byte 42 of the capture.
    for (size_t f = 0; f < data.size() / 2; f++)
      ASSERT_EQ(std::memcmp(&data[f * 2], &live[0][f * 4 + (size_t)ch * 2], 2), 0) << "channel " << ch << " frame " << f;
  }
}

// Uses the interface itself for its result codes: S_FALSE is a success code, so SUCCEEDED alone
// would not tell a cancel from a finished mixdown.
TEST_F(OfflineMixdown, ACancelReturnsOneAndLeavesNoFile) {
  IOfflineMixdown* mx = AudGetOfflineMixdown();
  ASSERT_NE(mx, nullptr);
  for (int cancelAt : {1, 4}) {
    SCOPED_TRACE("cancelled at report " + std::to_string(cancelAt));
    const std::string name = m_dir + "/cancelled" + std::to_string(cancelAt) + ".wav";
    ASSERT_EQ(mx->EnableOfflineMixdown(0, TRUE), S_OK);
    ASSERT_EQ(mx->SetOfflineMixdownFormat(nullptr, FALSE), S_OK);
    ASSERT_EQ(mx->SetOfflineMixdownFiles(0, name.c_str(), nullptr), S_OK);
    // The log counts on across mixdowns, so without this reset the second pass would cancel at the
    // wrong report.
    m_progress.reports = 0;
    m_progress.cancelAt = cancelAt;
    EXPECT_EQ(mx->DoOfflineMixdown(), S_FALSE);
    EXPECT_FALSE(access(name.c_str(), F_OK) == 0);
    EXPECT_FALSE(AudGetWaveDev()->IsPlaying());
  }
  // After a cancel the document plays to the devices again.
  m_progress.cancelAt = 0;
  std::vector<BYTE> live[2];
  ASSERT_NO_FATAL_FAILURE(CaptureRealTime(live));
  // The captured bytes show that output reaches the devices and is no longer diverted to a file.
  EXPECT_GE(live[0].size(), (size_t)kFrames * 4);
}

TEST_F(OfflineMixdown, WithoutMaterialOnTheOutputsTheMixdownFails) {
  IOfflineMixdown* mx = AudGetOfflineMixdown();
  ASSERT_NE(mx, nullptr);
  std::unique_ptr<CAudDocument> empty(CAudDocument::Create());
  CAudTransport::m_pPlayDoc = empty.get();
  ASSERT_EQ(mx->EnableOfflineMixdown(0, TRUE), S_OK);
  // Enabling an output succeeds even with an empty document; the lack of material only shows when
  // the format is set.
  EXPECT_EQ(mx->SetOfflineMixdownFormat(nullptr, FALSE), E_FAIL) << "no output has material";
  EXPECT_EQ(mx->EnableOfflineMixdown(7, TRUE), E_INVALIDARG);
  EXPECT_EQ(mx->AbortOfflineMixdown(), S_OK);
  // Done before the empty document is destroyed at the end of the scope, so the transport never
  // points to a dead one.
  CAudTransport::m_pPlayDoc = m_doc.get();
}

// An AVI export of the play document takes its sound from the driver's
// offline mixdown of its own output: the AVI's sound is what that output plays.
TEST_F(OfflineMixdown, AnAviExportCarriesTheDriversMixdown) {
  VIDEO_FIXTURES_OR_SKIP();
  std::vector<BYTE> live[2];
  // Captured before the video clip is added, so the reference is the song's audio alone.
  ASSERT_NO_FATAL_FAILURE(CaptureRealTime(live));
  ASSERT_EQ(m_doc->GetVideoTrack()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  const std::string out = m_dir + "/export.avi";
  ASSERT_EQ(g_theVideoPlayer.ExportAVI(m_doc.get(), out.c_str(), nullptr), S_OK);
  const std::string raw = m_dir + "/export.s16";
  // Drops the picture and writes bare 16-bit samples without a header, so the result can be
  // compared with the capture from the first byte.
  ASSERT_EQ(videotest::Ffmpeg("-i " + out + " -vn -f s16le -acodec pcm_s16le " + raw), 0);
  const std::string got = fmtest::ReadFile(raw);
  ASSERT_GE(got.size(), (size_t)kFrames * 4) << "the whole song";
  ASSERT_GE(live[0].size(), got.size());
  EXPECT_EQ(std::memcmp(got.data(), live[0].data(), got.size()), 0) << "the driver's mix, byte for byte";
  EXPECT_FALSE(AudGetWaveDev()->IsPlaying());
  // The mixdown ended with the export: the document plays to the devices again.
  std::vector<BYTE> again[2];
  ASSERT_NO_FATAL_FAILURE(CaptureRealTime(again));
  EXPECT_GE(again[0].size(), (size_t)kFrames * 4);
}

// In mono operation (the driver meters each output on its own) the
// export's sound is the mono mixdown of the driver's output.
class MonoOfflineMixdown : public OfflineMixdown {
 protected:
  void BeforeOpen() override {
    WritePrivateProfileString("Wave", "Profiled", "1", FmSettingsFile("Sonadrive.INI").c_str());
    WritePrivateProfileString("Wave", "Fs", "7", FmSettingsFile("Sonadrive.INI").c_str());   // 44.1 kHz mono
    // CaptureRealTime then waits for 20000 * 2 + 65536 = 105536 bytes for each output.
    m_nFrameBytes = 2;
  }
};

TEST_F(MonoOfflineMixdown, AnAviExportCarriesTheMonoMixdown) {
  VIDEO_FIXTURES_OR_SKIP();
  FM_NEED(wavetest::HaveTool("ffprobe"), "ffprobe (package ffmpeg)");
  IWaveDev* dev = AudGetWaveDev();
  // These two checks make sure that the settings took effect; otherwise the comparison below would
  // be between stereo frames.
  ASSERT_EQ(CAudChannels::GetOutputMeterCount(), dev->GetOutputCount()) << "one meter per output";
  ASSERT_TRUE(CAudChannels::IsMonoOutput());
  std::vector<BYTE> live[2];
  ASSERT_NO_FATAL_FAILURE(CaptureRealTime(live));
  ASSERT_EQ(m_doc->GetVideoTrack()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  const std::string out = m_dir + "/mono.avi";
  ASSERT_EQ(g_theVideoPlayer.ExportAVI(m_doc.get(), out.c_str(), nullptr), S_OK);
  std::string probe;
  ASSERT_EQ(wavetest::RunCommand("ffprobe -v error -select_streams a -show_entries stream=channels -of csv=p=0 " + out,
                                 &probe),
            0);
  // Compares only the first line of the probe's output, without its line end.
  EXPECT_EQ(probe.substr(0, probe.find_first_of("\r\n")), "1") << "one channel of sound";
  const std::string raw = m_dir + "/mono.s16";
  ASSERT_EQ(videotest::Ffmpeg("-i " + out + " -vn -f s16le -acodec pcm_s16le " + raw), 0);
  const std::string got = fmtest::ReadFile(raw);
  // One channel of two bytes a frame: at least 40000 bytes.
  ASSERT_GE(got.size(), (size_t)kFrames * 2) << "the whole song";
  ASSERT_GE(live[0].size(), got.size());
  EXPECT_NE(got.find_first_not_of('\0'), std::string::npos) << "the mix has sound";
  EXPECT_EQ(std::memcmp(got.data(), live[0].data(), got.size()), 0) << "the first output's mono mix, byte for byte";
}

}  // namespace
