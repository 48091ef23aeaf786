// Recording into takes through the driver: a virtual card's input, fed
// known frames, recorded while the play document plays; the takes come back
// as clips through IWaveDev.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "CRegion.h"
#include "CFileRef.h"
#include "ClipTestSupport.h"
#include "FileFaults.h"
#include "TestEnv.h"
#include "WaveTestSupport.h"
#include "afx/AfxMsg.h"
#include "afx/AfxMsgBox.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Settings.h"
#include "win32/Win32Time.h"

namespace {

// Frame i of the fed input: distinct on each channel and never silent.
int16_t Fed(int i, int ch) { return (int16_t)((ch ? -1 : 1) * (1 + (i * 13) % 30000)); }

std::vector<BYTE> FedBytes(int frames) {
  std::vector<BYTE> b((size_t)frames * 4);
  for (int i = 0; i < frames; i++)
    for (int ch = 0; ch < 2; ch++) {
      int16_t v = Fed(i, ch);
      std::memcpy(&b[(size_t)i * 4 + (size_t)ch * 2], &v, 2);
    }
  return b;
}

// The take files ("RC...") in a folder.
int TakeFiles(const std::string& dir) { return wavetest::CountFiles(dir, "RC"); }

// The number of a take name "Take<n>/<channel>", -1 when it is none.
long TakeNumber(const std::string& name, int ch) {
  long n = -1;
  unsigned c = 0;
  if (std::sscanf(name.c_str(), "Take%ld/%u", &n, &c) != 2 || (int)c != ch) return -1;
  return n;
}

class DriverRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    // Fresh cards: nothing left of what an earlier test fed.
    std::vector<FmWaveVirtualCard> cards = FmWaveDefaultVirtualCards();
    cards[0].halfDuplex = HalfDuplex();
    ASSERT_TRUE(FmWaveSetVirtualCards(cards));
    const std::string ini = FmSettingsFile("Sonadrive.INI");
    WritePrivateProfileString("Wave", "Profiled", "1", ini.c_str());
    // The virtual cards play and record at once.
    WritePrivateProfileString("Wave", "HalfDuplex", HalfDuplex() ? "1" : "0", ini.c_str());
    for (const auto& [key, value] : WaveSettings()) WritePrivateProfileString("Wave", key, value, ini.c_str());
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);   // no track limit: 24-bit documents
    m_dev = AudGetWaveDev();
    m_doc.reset(CAudDocument::Create());
    ASSERT_TRUE(m_doc);
    // Something plays while we record: a slow ramp on output 0.
    std::vector<int> tone(400000);
    for (size_t i = 0; i < tone.size(); i++) tone[i] = (int)(i % 20000) / 4;
    m_clip.reset(cliptest::NewMonoClip(m_doc.get(), fmtest::MakeTempDir("recplay") + "/tone.wav", tone));
    CAudTrack* t = m_doc->GetTrack(1, TRUE);
    t->SetOutputChannel(0);
    ASSERT_TRUE(t->Add(0, m_clip.get()));
    // The transport reads the device's position once it knows the audio.
    ASSERT_TRUE(CAudTransport::SetPlayDocument(m_doc.get()));
    ASSERT_EQ(m_dev->SetPosition(0, 0), S_OK);
  }
  void TearDown() override {
    if (m_dev) m_dev->Stop();
    for (int i = 0; i < 4; i++) m_dev->ArmRecord(i, 0, FALSE);
    m_dev->DisableAutoPunch();
    m_dev->DisableLoopPlay();
    CAudTransport::SetPlayDocument(nullptr);
    m_clip.reset();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
    FmWaveSetVirtualCards(FmWaveDefaultVirtualCards());
  }
  // Plays from 0 until the device position passes lUntil, pumping.
  void PlayUntil(LONG lUntil) {
    ASSERT_EQ(m_dev->PreRoll(), S_OK);
    ASSERT_EQ(m_dev->Start(), S_OK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    LONG pos = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      ASSERT_EQ(m_dev->PumpData(), S_OK);
      m_dev->GetPosition(&pos);
      if (pos >= lUntil) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(pos, lUntil);
  }
  // The clips the driver recorded on a channel (the caller owns them).
  std::vector<std::pair<LONG, ClipPtr>> Takes(int nChannel) {
    CAudTrack t;
    EXPECT_EQ(m_dev->GetRecordEvents(nChannel, &t), S_OK);
    std::vector<std::pair<LONG, ClipPtr>> v;
    for (int i = 0; i < t.GetLength(); i++) v.emplace_back(t.GetPositionAt(i), ClipPtr(t.GetAt(i)));
    t.RemoveAll();
    return v;
  }
  virtual bool HalfDuplex() const { return false; }
  virtual std::vector<std::pair<const char*, const char*>> WaveSettings() const { return {}; }
  IWaveDev* m_dev = nullptr;
  DocPtr m_doc;
  ClipPtr m_clip;
};

TEST_F(DriverRecord, AutoPunchWritesExactlyThePunchedFramesPerArmedChannel) {
  FmWaveFeedInput(0, FedBytes(130000));
  ASSERT_EQ(m_dev->ArmRecord(0, 0, TRUE), S_OK);
  ASSERT_EQ(m_dev->ArmRecord(1, 0, TRUE), S_OK);
  EXPECT_TRUE(m_dev->IsRecordArmed(1));
  EXPECT_FALSE(m_dev->IsRecordArmed(2)) << "the second card's left channel";
  ASSERT_EQ(m_dev->EnableAutoPunch(44100, 88200), S_OK);
  ASSERT_EQ(m_dev->StartRecord(), S_OK);
  // Past the punch-out by two input buffers, so that the devices handed on
  // every punched frame.
  ASSERT_NO_FATAL_FAILURE(PlayUntil(115000));
  EXPECT_EQ(m_dev->EnableAutoPunch(0, 10), E_FAIL) << "not while playing";
  ASSERT_EQ(m_dev->Stop(), S_OK);
  for (int ch = 0; ch < 2; ch++) {
    SCOPED_TRACE("channel " + std::to_string(ch));
    auto takes = Takes(ch);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].first, 44100);
    CAudEvent* e = takes[0].second.get();
    ASSERT_EQ(e->GetDuration(), 44100);
    EXPECT_EQ(e->GetDescription().rfind("Take", 0), 0u);
    EXPECT_NE(e->GetDescription().find("/" + std::to_string(ch)), std::string::npos) << e->GetDescription();
    std::vector<int> got = cliptest::Samples16(e);
    for (int i = 0; i < 44100; i++) ASSERT_EQ(got[(size_t)i], Fed(44100 + i, ch)) << "frame " << 44100 + i;
    // The take's file is a wave file of the document's data folder.
    const CRegion& r = e->GetImp()->GetAt(0);
    std::string path = r.GetFileRef()->GetFileName();
    EXPECT_EQ(path.rfind(m_doc->GetDataPath(), 0), 0u) << path;
    if (FM_HAVE(wavetest::HaveTool("sndfile-info"), "sndfile-info (package sndfile-programs)")) {
      std::string out;
      ASSERT_EQ(wavetest::RunCommand("sndfile-info " + path, &out), 0) << out;
      EXPECT_NE(out.find("Frames      : 44100"), std::string::npos) << out;
    }
  }
  CAudTrack none;
  EXPECT_EQ(m_dev->GetRecordEvents(2, &none), S_FALSE) << "not armed";
  EXPECT_EQ(m_dev->GetRecordEvents(0, nullptr), E_INVALIDARG);
}


TEST_F(DriverRecord, ThreeLoopPassesGiveThreeTakesAtTheLoopStart) {
  const LONG from = 22050, thru = 44100, pass = thru - from;
  FmWaveFeedInput(0, FedBytes(5 * pass));
  ASSERT_EQ(m_dev->ArmRecord(0, 0, TRUE), S_OK);
  ASSERT_EQ(m_dev->EnableLoopPlay(from, thru), S_OK);
  ASSERT_EQ(m_dev->SetPosition(from, 0), S_OK);
  ASSERT_EQ(m_dev->StartRecord(), S_OK);
  // Three passes and a little of the fourth, in loop time: the device's
  // position runs on.
  ASSERT_NO_FATAL_FAILURE(PlayUntil(from + 3 * pass + 2 * 12288 + 2000));
  ASSERT_EQ(m_dev->StopRecord(), S_OK);
  ASSERT_EQ(m_dev->Stop(), S_OK);
  auto takes = Takes(0);
  ASSERT_GE(takes.size(), 3u);
  const long first = TakeNumber(takes[0].second->GetDescription(), 0);
  ASSERT_GT(first, 0) << takes[0].second->GetDescription();
  for (int k = 0; k < 3; k++) {
    SCOPED_TRACE("pass " + std::to_string(k));
    EXPECT_EQ(takes[(size_t)k].first, from);
    EXPECT_EQ(TakeNumber(takes[(size_t)k].second->GetDescription(), 0), first + k);
    ASSERT_EQ(takes[(size_t)k].second->GetDuration(), pass);
    std::vector<int> got = cliptest::Samples16(takes[(size_t)k].second.get());
    for (LONG i = 0; i < pass; i++) ASSERT_EQ(got[(size_t)i], Fed((int)(k * pass + i), 0)) << "frame " << i;
  }
}

TEST_F(DriverRecord, ARecordingStoppedBeforeAnyFrameLeavesNoFileAndNoClip) {
  ASSERT_EQ(m_dev->ArmRecord(0, 0, TRUE), S_OK);
  ASSERT_EQ(m_dev->StartRecord(), S_OK);
  ASSERT_EQ(m_dev->PreRoll(), S_OK);
  EXPECT_EQ(TakeFiles(m_doc->GetDataPath()), 1) << "the take file is made at preroll";
  ASSERT_EQ(m_dev->Stop(), S_OK);
  EXPECT_EQ(TakeFiles(m_doc->GetDataPath()), 0);
  EXPECT_TRUE(Takes(0).empty());
}

// The disk fails under a recording, so that its take file cannot become a
// clip: the file stays on disk, the stop fails, and its notice names the file.
TEST_F(DriverRecord, ATakeThatCannotBecomeAClipStaysOnDiskAndTheNoticeNamesIt) {
  FmWaveFeedInput(0, FedBytes(60000));
  ASSERT_EQ(m_dev->ArmRecord(0, 0, TRUE), S_OK);
  ASSERT_EQ(m_dev->StartRecord(), S_OK);
  ASSERT_NO_FATAL_FAILURE(PlayUntil(30000));
  const std::vector<std::string> files = graphtest::FilesNamed(m_doc->GetDataPath(), "RC");
  ASSERT_EQ(files.size(), 1u);
  CMessageBoxAnswer answer(IDOK);
  ASSERT_EQ(graphtest::FailWritesTo(files[0]), 1);
  EXPECT_TRUE(FAILED(m_dev->Stop()));
  EXPECT_EQ(graphtest::FilesNamed(m_doc->GetDataPath(), "RC"), files) << "the recording stays on disk";
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_NE(AfxMessageBoxLog()[0].text.find(files[0]), std::string::npos) << AfxMessageBoxLog()[0].text;
  EXPECT_TRUE(Takes(0).empty());
  std::remove(files[0].c_str());
}

TEST_F(DriverRecord, ARightChannelAloneWritesOnlyItsFile) {
  FmWaveFeedInput(0, FedBytes(60000));
  ASSERT_EQ(m_dev->ArmRecord(1, 0, TRUE), S_OK);
  EXPECT_FALSE(m_dev->IsRecordArmed(0));
  ASSERT_EQ(m_dev->StartRecord(), S_OK);
  ASSERT_EQ(m_dev->PreRoll(), S_OK);
  EXPECT_EQ(TakeFiles(m_doc->GetDataPath()), 1);
  ASSERT_EQ(m_dev->Start(), S_OK);
  EXPECT_TRUE(m_dev->IsRecording());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  LONG pos = 0;
  while (pos < 40000 && std::chrono::steady_clock::now() < deadline) {
    m_dev->PumpData();
    m_dev->GetPosition(&pos);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(m_dev->StopRecord(), S_OK);
  ASSERT_EQ(m_dev->Stop(), S_OK);
  EXPECT_EQ(m_dev->GetRecordEvents(0, nullptr), E_INVALIDARG);
  CAudTrack left;
  EXPECT_EQ(m_dev->GetRecordEvents(0, &left), S_FALSE);
  auto takes = Takes(1);
  ASSERT_EQ(takes.size(), 1u);
  EXPECT_EQ(takes[0].first, 0) << "the take starts where recording started";
  std::vector<int> got = cliptest::Samples16(takes[0].second.get());
  ASSERT_GT(got.size(), 10000u);
  for (size_t i = 0; i < got.size(); i++) ASSERT_EQ(got[i], Fed((int)i, 1)) << i;
  EXPECT_TRUE(Takes(1).empty()) << "handed out once";
}

TEST_F(DriverRecord, ATwentyFourBitDocumentHoldsTheSamplesInItsTopBits) {
  ASSERT_TRUE(m_doc->SetBitDepth(24, TRUE));
  FmWaveFeedInput(0, FedBytes(130000));
  ASSERT_EQ(m_dev->ArmRecord(0, 0, TRUE), S_OK);
  ASSERT_EQ(m_dev->EnableAutoPunch(1000, 21000), S_OK);
  ASSERT_EQ(m_dev->StartRecord(), S_OK);
  ASSERT_NO_FATAL_FAILURE(PlayUntil(21000 + 2 * 12288 + 2000));
  ASSERT_EQ(m_dev->Stop(), S_OK);
  auto takes = Takes(0);
  ASSERT_EQ(takes.size(), 1u);
  std::string path = takes[0].second->GetImp()->GetAt(0).GetFileRef()->GetFileName();
  std::string file = fmtest::ReadFile(path);
  // The data chunk of the take: packed 24-bit mono.
  size_t at = file.find("data");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(wavetest::Get32(file, at + 4), 20000u * 3);
  for (int i = 0; i < 20000; i++) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(file.data() + at + 8 + (size_t)i * 3);
    const int32_t v = (int32_t)((uint32_t)p[0] << 8 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 24) >> 8;
    ASSERT_EQ(v, Fed(1000 + i, 0) * 256) << i;
  }
}


class HalfDuplexRecord : public DriverRecord {
 protected:
  bool HalfDuplex() const override { return true; }
  // Pumps until the transport's position passes lUntil; what output 0 played.
  std::vector<int16_t> PumpUntil(LONG lUntil) {
    std::vector<BYTE> all;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (CAudTransport::GetPosition() < lUntil && std::chrono::steady_clock::now() < deadline) {
      EXPECT_EQ(m_dev->PumpData(), S_OK);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::vector<BYTE> b = FmWaveTakeOutput(0);
      all.insert(all.end(), b.begin(), b.end());
    }
    EXPECT_GE(CAudTransport::GetPosition(), lUntil);
    std::vector<int16_t> left(all.size() / 4);
    for (size_t f = 0; f < left.size(); f++) std::memcpy(&left[f], &all[f * 4], 2);
    return left;
  }
};

TEST_F(HalfDuplexRecord, ACardSwitchesToInputAtThePositionAndBack) {
  FmWaveFeedInput(0, FedBytes(200000));
  ASSERT_EQ(m_dev->ArmRecord(0, 0, TRUE), S_OK);
  CAudTransport::BeginStartRecord();
  ASSERT_EQ(m_dev->PreRoll(), S_OK);
  ASSERT_EQ(m_dev->Start(), S_OK);
  FmWaveTakeOutput(0);
  EXPECT_FALSE(PumpUntil(30000).empty()) << "the card plays";
  EXPECT_FALSE(m_dev->IsRecording());
  ASSERT_EQ(m_dev->StartRecord(), S_OK);
  EXPECT_TRUE(m_dev->IsRecording()) << "switched to input";
  FmWaveTakeOutput(0);
  std::vector<int16_t> during = PumpUntil(CAudTransport::GetPosition() + 30000);
  EXPECT_LE(during.size(), 4096u) << "nothing more plays while the card records";
  // The driver reads the position it switches at within StopRecord: after
  // our first reading and before our second.
  const LONG q = CAudTransport::GetPosition();
  ASSERT_EQ(m_dev->StopRecord(), S_OK);
  const LONG q2 = CAudTransport::GetPosition();
  EXPECT_FALSE(m_dev->IsRecording());
  ASSERT_GE(q2, q);
  ASSERT_LT(q2 - q, 20000) << "the switch took longer than one fall of the ramp";
  std::vector<int16_t> after = PumpUntil(CAudTransport::GetPosition() + 26000);
  ASSERT_EQ(m_dev->Stop(), S_OK);
  auto takes = Takes(0);
  ASSERT_EQ(takes.size(), 1u);
  const LONG start = takes[0].first, length = takes[0].second->GetDuration();
  EXPECT_GE(start, 30000);
  ASSERT_GT(length, 10000);
  EXPECT_LE(start + length, q2) << "the take ends where recording stopped";
  // The input opened at the switch: the take is what it was fed from then,
  // every frame once. A card's input runs from its open; on a busy machine
  // it may pass a few frames before the first buffer is queued (as a sound
  // card overruns), and the take then begins that many frames in.
  std::vector<int> got = cliptest::Samples16(takes[0].second.get());
  LONG k = 0;
  while (k < 2205 && Fed((int)k, 0) != got[0]) k++;
  ASSERT_LT(k, 2205) << "the take begins within 50 ms of the input's opening";
  for (LONG i = 0; i < length; i++) ASSERT_EQ(got[(size_t)i], Fed((int)(i + k), 0)) << i;
  // Playback came back at the stop's position: the ramp falls from 4999 to
  // 0 where the song's sample reaches a multiple of 20000. (The dither moves
  // the ramp by a step either way: that is no fall.)
  ASSERT_GT(after.size(), 20000u);
  size_t drop = 1;
  while (drop < after.size() && after[drop] + 1000 > after[drop - 1]) drop++;
  ASSERT_LT(drop, 20001u) << "the ramp falls within 20000 frames";
  // The song's sample that played first, within our two readings.
  const LONG resumed = q + ((20000 - (LONG)drop % 20000) - q % 20000 + 20000) % 20000;
  EXPECT_LE(resumed, q2) << "first fall at " << drop << ", the stop between " << q << " and " << q2;
}

TEST_F(HalfDuplexRecord, AutoPunchTurnsTheCardToInputAtTheTakeAndBackAfterIt) {
  FmWaveFeedInput(0, FedBytes(200000));
  ASSERT_EQ(m_dev->ArmRecord(0, 0, TRUE), S_OK);
  ASSERT_EQ(m_dev->EnableAutoPunch(44100, 88200), S_OK);
  ASSERT_EQ(m_dev->StartRecord(), S_OK);
  FmWaveTakeOutput(0);   // from the song's first frame on
  ASSERT_EQ(m_dev->PreRoll(), S_OK);
  ASSERT_EQ(m_dev->Start(), S_OK);
  std::vector<int16_t> played = PumpUntil(130000);
  ASSERT_EQ(m_dev->Stop(), S_OK);
  // The card stopped playing at the take, recorded it from the moment its
  // input opened, and played on from the take's end.
  auto takes = Takes(0);
  ASSERT_EQ(takes.size(), 1u);
  EXPECT_EQ(takes[0].first, 44100);
  ASSERT_EQ(takes[0].second->GetDuration(), 44100);
  std::vector<int> got = cliptest::Samples16(takes[0].second.get());
  for (int i = 0; i < 44100; i++) ASSERT_EQ(got[(size_t)i], Fed(i, 0)) << "frame " << i;
  // The ramp (back to 0 every 20000 samples) played on up to the buffer
  // that reached the take, then from the take's end: the song's sample
  // 88200 sounds like its sample 8200.
  ASSERT_GT(played.size(), 70000u);
  size_t back = 44100;
  while (back < played.size() && std::abs(played[back] - played[back - 1]) <= 20) back++;
  EXPECT_LE(back, 44100u + 16384u) << "it stopped within the buffer that reached the take";
  ASSERT_GE(played.size(), back + 11800);
  // (Within the dither's step.)
  for (size_t j = 0; j < 11800; j++)
    ASSERT_LE(std::abs(played[back + j] - played[8200 + j]), 1) << "frame " << j << " after " << back;
}

// Loop recording with an auto punch, on the stepped clock: each pass the
// card turns to its input at the pass's take and back to playing after it.
class HalfDuplexLoopRecord : public HalfDuplexRecord {
 protected:
  static constexpr LONG kLoopFrom = 22050, kLoopThru = 88200;
  // Buffers of 2048 frames: the card stops playing within 46 ms of a take.
  std::vector<std::pair<const char*, const char*>> WaveSettings() const override { return {{"WaveBufferSize", "8"}}; }
  // Three passes from song position 0 with the punch given; the takes and
  // what output 0 played are checked.
  void ThreePasses(LONG lPunchIn, LONG lPunchOut) {
    // The first take runs from the punch-in, the later ones are the punch
    // inside the loop; all end at the punch-out or the loop's end.
    const LONG takeEnd = std::min(lPunchOut, kLoopThru), passFrom = std::max(lPunchIn, kLoopFrom);
    auto takeLength = [&](int pass) { return takeEnd - (pass ? passFrom : lPunchIn); };
    // Each pass's input is fed while the card plays before it, as many
    // frames as its take: that pass's recording begins with them.
    auto passInput = [&](int pass) {
      std::vector<BYTE> b = FedBytes(takeLength(pass) + 100000 * pass);
      b.erase(b.begin(), b.begin() + (ptrdiff_t)100000 * pass * 4);
      return b;
    };
    ASSERT_EQ(m_dev->SetPosition(0, 0), S_OK);
    ASSERT_EQ(m_dev->ArmRecord(0, 0, TRUE), S_OK);
    ASSERT_EQ(m_dev->EnableLoopPlay(kLoopFrom, kLoopThru), S_OK);
    ASSERT_EQ(m_dev->EnableAutoPunch(lPunchIn, lPunchOut), S_OK);
    ASSERT_EQ(m_dev->StartRecord(), S_OK);
    FmWaveFeedInput(0, passInput(0));
    FmWaveTakeOutput(0);
    ASSERT_EQ(m_dev->PreRoll(), S_OK);
    ASSERT_EQ(m_dev->Start(), S_OK);
    // The left channel of output 0, and where in it each stretch of
    // playing began; how often the card turned to recording.
    std::vector<int16_t> played;
    std::vector<size_t> resumed{0};
    int toInput = 0;
    bool wasRecording = false, recorded = false;
    auto step = [&] {
      m_clock.AdvanceMs(10);
      ASSERT_EQ(m_dev->PumpData(), S_OK);
      // The thread that fills the streams follows the real clock: a moment for it.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::vector<BYTE> out = FmWaveTakeOutput(0);
      const bool recording = m_dev->IsRecording() != FALSE;
      if (recording && !wasRecording) toInput++;
      wasRecording = recording;
      recorded = recorded || recording;
      if (!out.empty() && recorded && !recording) {
        resumed.push_back(played.size());
        recorded = false;
        if (resumed.size() < 4) FmWaveFeedInput(0, passInput((int)resumed.size() - 1));
      }
      for (size_t f = 0; f + 4 <= out.size(); f += 4) {
        int16_t v;
        std::memcpy(&v, &out[f], 2);
        played.push_back(v);
      }
    };
    for (int i = 0; i < 4000 && resumed.size() < 4; i++) ASSERT_NO_FATAL_FAILURE(step());
    // On from the third take, short of the fourth.
    for (int i = 0; i < 50; i++) ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_EQ(resumed.size(), 4u) << "no fourth take";
    ASSERT_EQ(m_dev->Stop(), S_OK);
    ASSERT_EQ(resumed.size(), 4u) << "the card plays again after each of three passes";
    EXPECT_EQ(toInput, 3) << "and records three times";
    // Each take is its pass's input, at its start.
    auto takes = Takes(0);
    ASSERT_EQ(takes.size(), 3u);
    const long first = TakeNumber(takes[0].second->GetDescription(), 0);
    ASSERT_GT(first, 0) << takes[0].second->GetDescription();
    for (int k = 0; k < 3; k++) {
      SCOPED_TRACE("pass " + std::to_string(k));
      EXPECT_EQ(takes[(size_t)k].first, k ? passFrom : lPunchIn);
      EXPECT_EQ(TakeNumber(takes[(size_t)k].second->GetDescription(), 0), first + k);
      ASSERT_EQ(takes[(size_t)k].second->GetDuration(), takeLength(k));
      std::vector<int> got = cliptest::Samples16(takes[(size_t)k].second.get());
      for (LONG i = 0; i < takeLength(k); i++) ASSERT_EQ(got[(size_t)i], Fed((int)(100000 * k + i), 0)) << "frame " << i;
    }
    // The song is the fixture's ramp (unity gain, within the dither's step).
    // The card played it from 0 up to the block that reached the first
    // take; each later stretch from the take's end to the loop's end and on
    // from the loop's start up to the block that reaches the next take.
    auto song = [](LONG s) { return (int)(s % 20000) / 4; };
    ASSERT_GE(resumed[1], (size_t)lPunchIn);
    EXPECT_LE(resumed[1], (size_t)lPunchIn + 2048) << "it stopped within the buffer that reached the take";
    for (size_t j = 0; j < resumed[1]; j++) ASSERT_LE(std::abs(played[j] - song((LONG)j)), 1) << "frame " << j;
    const LONG wrap = kLoopThru - takeEnd, again = passFrom - kLoopFrom;
    for (int k = 1; k <= 3; k++) {
      SCOPED_TRACE("after pass " + std::to_string(k));
      const size_t r = resumed[(size_t)k];
      const size_t n = (k < 3 ? resumed[(size_t)k + 1] : played.size()) - r;
      if (k < 3) {
        ASSERT_GE(n, (size_t)(wrap + again));
        EXPECT_LE(n, (size_t)(wrap + again + 2048));
      }
      for (size_t j = 0; j < n; j++) {
        const LONG s = j < (size_t)wrap ? takeEnd + (LONG)j : kLoopFrom + (LONG)j - wrap;
        ASSERT_LE(std::abs(played[r + j] - song(s)), 1) << "frame " << j << ", song " << s;
      }
    }
    ASSERT_EQ(m_dev->DisableAutoPunch(), S_OK);
  }
  CSteppedClock m_clock;
};

TEST_F(HalfDuplexLoopRecord, EachPassRecordsItsTakeAndPlaysOnFromItsEnd) {
  SetMonotonicClock(&m_clock);
  struct Case {
    const char* what;
    LONG punchIn, punchOut;
  } cases[] = {
      {"a punch inside the loop", 44100, 66150},
      {"a punch from before the loop's start", 11025, 66150},
      {"a punch on past the loop's end", 44100, 99225},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(ThreePasses(c.punchIn, c.punchOut));
  }
  SetMonotonicClock(nullptr);
}

}  // namespace
