#include <cmath>
#include <cstring>

#include "AudSampleFormats.h"
#include "CAudConfig.h"
#include "CAudMediaSample.h"
#include "DriverFixture.h"
#include "win32/Win32Time.h"

namespace {

// Records what the device set hands on while the graph records.
class CTestRecord : public IDXRecordContext {
public:
  BOOL IsRecording() override { return TRUE; }
  HRESULT GetTakeRange(LONG from, LONG to, LONG* first, LONG* end) override {
    *first = from;
    *end = to;
    return S_OK;
  }
  HRESULT Append(int channelBase, const BYTE* frames, LONG count, LONG pos) override {
    for (LONG i = 0; i < count; ++i) {
      int16_t left;
      memcpy(&left, frames + i * 4, 2);
      got.push_back({pos + i, left});
    }
    bases.push_back(channelBase);
    return S_OK;
  }
  BOOL GetTakeToCome(LONG*, LONG*) override { return FALSE; }
  LONG GetTakeEnd() override { return -1; }
  std::vector<std::pair<LONG, int16_t>> got;   // document position, left sample
  std::vector<int> bases;
};

// The first card's input records next 16-bit stereo frames holding a ramp
// 0, 1, 2 ... on the left channel, 3000 frames.
void FeedLeftRamp() {
  std::vector<BYTE> ramp(3000 * 4);
  for (int i = 0; i < 3000; ++i) {
    int16_t v = (int16_t)i;
    memcpy(&ramp[(size_t)i * 4], &v, 2);
  }
  FmWaveFeedInput(0, ramp);
}

class Streaming : public DriverFixture {
protected:
  void SetUp() override {
    DriverFixture::SetUp();
    SetMonotonicClock(&m_clock);
    m_dither = theAudCfg.m_nDither;
    m_clip = theAudCfg.m_nClipMix;
    theAudCfg.m_nDither = 0;
  }
  void TearDown() override {
    theWaveDevices.Stop();
    DriverFixture::TearDown();
    SetMonotonicClock(nullptr);
    theAudCfg.m_nDither = m_dither;
    theAudCfg.m_nClipMix = m_clip;
  }
  // One card, 256-frame buffers, output port 0 in use, prepared and running.
  void StartPlaying(LONG* frames) {
    Build({FmWaveVirtualCard{}}, {{"WaveBufferSize", "1"}, {"ScrubMS", "1"}});
    ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
    *frames = (LONG)(theWaveDevices.m_cbWaveBuf / 4);
    theWaveDevices.SetPortUsed(0, TRUE);
    ASSERT_EQ(theWaveDevices.Prepare(), S_OK);
    ASSERT_EQ(theWaveDevices.Run(), S_OK);
  }
  CSteppedClock m_clock;
  int m_dither = 0, m_clip = 1;
};

TEST_F(Streaming, FloatBlocksReachTheDeviceInItsSampleFormat) {
  struct Case {
    const char* bits;
    const char* unpack;
    const char* left;
    int clip;
  } cases[] = {
      {"16", "0", "0", 1}, {"16", "0", "0", 0}, {"24", "0", "0", 1}, {"24", "1", "0", 1}, {"24", "1", "1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bits) + " unpack " + c.unpack + " left " + c.left + " clip " + std::to_string(c.clip));
    fmtest::ClearSettingsDir();
    theAudCfg.m_nClipMix = c.clip;
    Build({FmWaveVirtualCard{}},
          {{"BitsPerSample", c.bits}, {"UnpackWide", c.unpack}, {"LeftJustify", c.left}, {"WaveBufferSize", "1"},
           {"ScrubMS", "1"}});
    ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
    const WAVEFORMATEX f = *theWaveDevices.GetFormat();
    const int a = f.nBlockAlign;
    const LONG D = (LONG)(theWaveDevices.m_cbWaveBuf / (DWORD)a);
    ASSERT_GT(D, 0);
    ASSERT_EQ(theWaveDevices.SetPortUsed(0, TRUE), S_OK);
    ASSERT_EQ(theWaveDevices.Prepare(), S_OK);
    ASSERT_EQ(theWaveDevices.Run(), S_OK);
    // Ten blocks of a ramp that runs past full scale both ways.
    std::vector<float> all;
    for (int blk = 0; blk < 10; ++blk) {
      std::vector<float> block((size_t)D * 2);
      for (size_t i = 0; i < block.size(); ++i) block[i] = (float)(-1.5 + 3.0 * (double)(all.size() + i) / (10.0 * D * 2));
      all.insert(all.end(), block.begin(), block.end());
      CBufMediaSample s(reinterpret_cast<BYTE*>(block.data()), (long)(block.size() * 4));
      s.SetActualDataLength((long)(block.size() * 4));
      ASSERT_EQ(theWaveDevices.RenderBlock(0, &s), S_OK) << blk;
    }
    m_clock.AdvanceMs(1000);
    std::vector<BYTE> played = FmWaveTakeOutput(0);
    ASSERT_EQ(played.size(), all.size() / 2 * (size_t)a);
    std::vector<BYTE> want(played.size());
    const double scale = std::ldexp(1.0, f.wBitsPerSample - 1);
    const int n = (int)all.size();
    if (a == 4 && f.wBitsPerSample == 16) {
      (c.clip ? CopyFloatToInt16Clip : CopyFloatToInt16Wrap)(reinterpret_cast<SHORT*>(want.data()), all.data(), n, scale);
    } else if (a == 6) {
      CopyFloatToInt24Clip(want.data(), all.data(), n, scale);
    } else {
      ASSERT_EQ(a, 8);
      LONG* w = reinterpret_cast<LONG*>(want.data());
      CopyFloatToInt32Clip(w, all.data(), n, scale);
      if (c.left[0] == '1')
        for (int i = 0; i < n; ++i) w[i] = (LONG)((uint32_t)w[i] << 8);
    }
    EXPECT_EQ(played, want);
    if (!c.clip) {
      std::vector<BYTE> clipped(played.size());
      CopyFloatToInt16Clip(reinterpret_cast<SHORT*>(clipped.data()), all.data(), n, scale);
      EXPECT_NE(played, clipped) << "out-of-range samples wrap, not saturate";
    }
    theWaveDevices.Stop();
    theWaveDevices.CloseAll();
    delete m_cfg;
    m_cfg = nullptr;
  }
}

TEST_F(Streaming, ASilentOrShortBlockFillsItsBuffer) {
  LONG D = 0;
  ASSERT_NO_FATAL_FAILURE(StartPlaying(&D));
  std::vector<float> data((size_t)D * 2, 0.5f);
  // Counted, without an allocator: one reference of ours keeps the count
  // above 0, and the test deletes it itself.
  auto* silent = new CAudMediaSample(nullptr, reinterpret_cast<BYTE*>(data.data()), (long)(data.size() * 4));
  silent->AddRef();
  silent->SetActualDataLength((long)(data.size() * 4));
  silent->SetDeferZeroFill(TRUE);
  EXPECT_EQ(theWaveDevices.RenderBlock(0, silent), S_OK);
  delete silent;
  CBufMediaSample shortBlock(reinterpret_cast<BYTE*>(data.data()), (long)(data.size() * 4));
  shortBlock.SetActualDataLength(10 * 8);   // ten frames
  ASSERT_EQ(theWaveDevices.RenderBlock(0, &shortBlock), S_OK);
  EXPECT_EQ(theWaveDevices.RenderBlock(0, nullptr), S_FALSE);
  m_clock.AdvanceMs(1000);
  std::vector<BYTE> played = FmWaveTakeOutput(0);
  ASSERT_EQ(played.size(), (size_t)D * 4 * 2);
  for (LONG i = 0; i < D * 4; ++i) ASSERT_EQ(played[(size_t)i], 0) << "silence, frame " << i / 4;
  SHORT v;
  memcpy(&v, played.data() + D * 4, 2);
  EXPECT_EQ(v, 16384);
  for (size_t i = (size_t)D * 4 + 10 * 4; i < played.size(); ++i) ASSERT_EQ(played[i], 0) << "the rest is zeroed";
}

TEST_F(Streaming, AnInputHandsEachFrameOnceInOrderAtItsPosition) {
  Build({FmWaveVirtualCard{}}, {{"WaveBufferSize", "1"}, {"WaveInBuffers", "4"}, {"OldPreSync", "0"}});
  ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
  FeedLeftRamp();
  CTestRecord rec;
  theWaveDevices.SetRecordContext(&rec);
  theWaveDevices.SetStartPosition(1000);
  ASSERT_EQ(theWaveDevices.ArmInput(0, TRUE), S_OK);
  ASSERT_EQ(theWaveDevices.Prepare(), S_OK);
  ASSERT_EQ(theWaveDevices.Run(), S_OK);
  // 3000 frames in steps, the pump taking what completed after each.
  for (int k = 0; k < 30; ++k) {
    m_clock.Advance(100ull * 1000000000ull / 44100);
    ASSERT_EQ(theWaveDevices.ProcessInputs(), S_OK);
  }
  theWaveDevices.SetRecordContext(nullptr);
  ASSERT_FALSE(rec.got.empty());
  // Every frame once, in order, at its document position.
  for (size_t i = 0; i < rec.got.size() && i < 3000; ++i) {
    ASSERT_EQ(rec.got[i].second, (int16_t)i) << i;
    ASSERT_EQ(rec.got[i].first, 1000 + (LONG)i) << i;
  }
  EXPECT_GE(rec.got.size(), 2000u);
  for (int b : rec.bases) EXPECT_EQ(b, 0);
}

// Recording over a loop: each frame once, in order, the positions going
// round the loop; a buffer across the loop's end is handed on in pieces
// (several when the loop is shorter than a buffer). Buffers of 256 frames;
// the queue primed at the start goes round each loop several times.
TEST_F(Streaming, AnInputOverALoopHandsEachFrameOnceInItsLoopPieces) {
  struct {
    LONG start, from, thru;
    const char* what;
  } cases[] = {
      {1000, 1000, 1600, "from the loop's start"},
      {1000, 1100, 1357, "from before the loop: the first buffer lies before the first wrap"},
      {1000, 1000, 1300, "a loop a little longer than a buffer"},
      {1000, 1000, 1100, "a loop shorter than a buffer: several wraps in one buffer"},
      {1250, 1000, 1300, "from inside the loop"},
      {2000, 1000, 1600, "from past the loop's end: at its start at once"},
  };
  for (auto& t : cases) {
    SCOPED_TRACE(std::string(t.what) + ": start " + std::to_string(t.start) + ", loop " + std::to_string(t.from) +
                 "-" + std::to_string(t.thru));
    Build({FmWaveVirtualCard{}}, {{"WaveBufferSize", "1"}, {"WaveInBuffers", "4"}, {"OldPreSync", "0"}});
    ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
    FeedLeftRamp();
    CTestRecord rec;
    theWaveDevices.SetRecordContext(&rec);
    theWaveDevices.SetStartPosition(t.start);
    ASSERT_EQ(theWaveDevices.SetLoop(t.from, t.thru), S_OK);
    ASSERT_EQ(theWaveDevices.ArmInput(0, TRUE), S_OK);
    ASSERT_EQ(theWaveDevices.Prepare(), S_OK);
    ASSERT_EQ(theWaveDevices.Run(), S_OK);
    for (int k = 0; k < 30; ++k) {
      m_clock.Advance(100ull * 1000000000ull / 44100);
      ASSERT_EQ(theWaveDevices.ProcessInputs(), S_OK);
    }
    theWaveDevices.SetRecordContext(nullptr);
    theWaveDevices.Stop();
    theWaveDevices.SetLoop(-1, -1);
    EXPECT_GE(rec.got.size(), 2000u);
    const LONG len = t.thru - t.from;
    const LONG first = t.start >= t.thru ? t.from : t.start;
    for (size_t i = 0; i < rec.got.size() && i < 3000; ++i) {
      ASSERT_EQ(rec.got[i].second, (int16_t)i) << i;
      const LONG pos = first + (LONG)i;
      const LONG want = pos < t.thru ? pos : t.from + (pos - t.thru) % len;
      ASSERT_EQ(rec.got[i].first, want) << i;
    }
    // Each case on a device set of its own.
    DriverFixture::TearDown();
    DriverFixture::SetUp();
  }
}

}  // namespace

namespace {

TEST_F(Streaming, ABufferTheDeviceNeverHandsBackFailsTheBlock) {
  LONG D = 0;
  ASSERT_NO_FATAL_FAILURE(StartPlaying(&D));
  std::vector<float> data((size_t)D * 2, 0.25f);
  CBufMediaSample s(reinterpret_cast<BYTE*>(data.data()), (long)(data.size() * 4));
  s.SetActualDataLength((long)(data.size() * 4));
  // The clock stands still: every buffer stays queued at the device.
  int buffers = theWaveDevices.GetOutputRecord(0)->m_pBlock->nBuffers;
  for (int i = 0; i < buffers; ++i) ASSERT_EQ(theWaveDevices.RenderBlock(0, &s), S_OK) << i;
  EXPECT_EQ((DWORD)theWaveDevices.RenderBlock(0, &s), 0x8CA00000u | WAVERR_STILLPLAYING)
      << "after two buffer times the block fails";
}

}  // namespace

#include "CDiskMonitor.h"
#include "CProcessorMonitor.h"

namespace {

TEST_F(Streaming, TheMetersAverageTheLastSixteenPassesOverABufferTime) {
  Build({FmWaveVirtualCard{}}, {{"WaveBufferSize", "1"}, {"ScrubMS", "1"}});
  ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
  float v = -1;
  CDiskMonitor disk;
  EXPECT_EQ(disk.GetLoad(&v), S_OK);
  EXPECT_EQ(v, 0.0f) << "before any measurement";
  EXPECT_EQ(disk.GetLoad(nullptr), E_POINTER);
  // One buffer: 256 frames at 44.1 kHz; each pass takes half of it.
  const uint64_t half = 256ull * 1000000000ull / 44100 / 2;
  CProcessorMonitor cpu;
  for (int i = 0; i < 16; ++i) {
    cpu.StartTiming();
    m_clock.Advance(half);
    cpu.StopTiming();
  }
  ASSERT_EQ(cpu.GetLoad(&v), S_OK);
  EXPECT_NEAR(v, 0.5f, 1e-3);
  EXPECT_EQ(cpu.GetProcessorLoad(), 50);
  // The seventeenth pass replaces the first: the mean of the last sixteen.
  cpu.StartTiming();
  m_clock.Advance(half * 17);
  cpu.StopTiming();
  cpu.GetLoad(&v);
  EXPECT_NEAR(v, 0.5f + 16 * 0.5f / 16, 1e-3);
}

}  // namespace
