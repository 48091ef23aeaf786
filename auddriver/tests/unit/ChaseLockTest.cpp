// The chase lock that keeps audio on an external clock, and the stretch
// routines that bring a buffer to the frame count the lock plans: the lock's
// operations called directly on the device set of one virtual card, the
// stretch routines on buffers of known frames, and recording under a master
// whose clock runs fast, where every input buffer is stretched to its
// planned frames before the record context sees it.
#include <cmath>
#include <cstring>

#include "CAudTimeMaster.h"
#include "DriverFixture.h"
#include "win32/Win32Time.h"

namespace {

// A master clock the test steps by hand: one clock per sample, or another
// count per second.
class CStepMaster : public CAudTimeMaster {
public:
  DWORD GetClockCount() override { return clock; }
  DWORD GetClockPeriod() override { return 1; }
  DWORD GetClocksPerSec() override { return perSec; }
  DWORD GetSampleTime() override { return 0; }
  DWORD GetAbsoluteMsecTime() override { return 0; }
  DWORD clock = 5000;
  DWORD perSec = 44100;
};

class ChaseLock : public DriverFixture {
protected:
  void SetUp() override {
    DriverFixture::SetUp();
    SetMonotonicClock(&m_clock);
  }
  void TearDown() override {
    theWaveDevices.Stop();
    DriverFixture::TearDown();
    SetMonotonicClock(nullptr);
  }
  // One card playing from 0 under the master, full chase lock ("SmpteMode" 1),
  // prepared and (unless told) running; F: frames per wave buffer.
  void StartLocked(const char* bufferKB, LONG* F, bool run = true,
                   const std::vector<std::pair<std::string, std::string>>& more = {}) {
    std::vector<std::pair<std::string, std::string>> wave = {{"WaveBufferSize", bufferKB}, {"ScrubMS", "1"}};
    wave.insert(wave.end(), more.begin(), more.end());
    Build({FmWaveVirtualCard{}}, wave);
    ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
    *F = (LONG)(theWaveDevices.m_cbWaveBuf / theWaveDevices.GetFormat()->nBlockAlign);
    ASSERT_EQ(theWaveDevices.SetTimeMaster(&m_master, 0), S_OK);
    ASSERT_EQ(theWaveDevices.SetPortUsed(0, TRUE), S_OK);
    theWaveDevices.SetStartPosition(0);
    ASSERT_EQ(theWaveDevices.Prepare(), S_OK);
    if (run) {
      ASSERT_EQ(theWaveDevices.Run(), S_OK);
    }
    ASSERT_NE(theWaveDevices.GetOutputTimingRecord(), nullptr);
  }
  // The master moves one buffer of F frames, the audio too; the master stood
  // `drift` samples ahead of the audio before.
  void Step(LONG F, LONG drift) {
    DXDEVBLOCK* b = theWaveDevices.GetOutputTimingRecord()->m_pBlock;
    ASSERT_EQ(b->lPosition, 0);
    theWaveDevices.ResetChase(drift);
    m_master.clock += (DWORD)((int64_t)F * m_master.perSec / 44100);
    theWaveDevices.ChaseStep(b, F);
  }
  CSteppedClock m_clock;
  CStepMaster m_master;
};

// 44.1 kHz, "SyncMaxErr" 10: a tolerance of 441 samples; "SyncDivisor" 8.
// 48 KB buffers hold 12288 frames (corrections up to 768), 1 KB 256 (16).
TEST_F(ChaseLock, ADriftBeyondTheToleranceCorrectsByItsEighthWithinASixteenthOfABuffer) {
  struct Case {
    const char* kb;
    LONG drift;
    bool run;
    LONG correction, chased;
  } cases[] = {
      {"48", 0, true, 0, 0},        {"48", 441, true, 0, 0},       {"48", -441, true, 0, 0},
      {"48", 442, true, 55, 55},    {"48", 882, true, 110, 110},   {"48", -882, true, -110, -110},
      {"48", 8000, true, 768, 1000}, {"1", 882, true, 16, 110},     {"1", -882, true, -16, -110},
      {"48", 882, false, 0, 0},     // prepared, not running: no drift is chased
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kb) + " KB, drift " + std::to_string(c.drift) + (c.run ? "" : ", not running"));
    LONG F = 0;
    ASSERT_NO_FATAL_FAILURE(StartLocked(c.kb, &F, c.run));
    EXPECT_EQ(theWaveDevices.m_lMaxCorrection, F / 16);
    ASSERT_NO_FATAL_FAILURE(Step(F, c.drift));
    LONG corr = -1, drift = -1, raw = -1;
    ASSERT_EQ(theWaveDevices.ChaseCorrection(F, &corr, &drift, &raw), S_OK);
    EXPECT_EQ(corr, c.correction);
    EXPECT_EQ(raw, c.correction);
    EXPECT_EQ(drift, c.chased);
    theWaveDevices.Stop();
    DriverFixture::TearDown();
    DriverFixture::SetUp();
  }
}

TEST_F(ChaseLock, EachChaseSampleIsTakenOffTheDriftStillToChase) {
  LONG F = 0;
  ASSERT_NO_FATAL_FAILURE(StartLocked("48", &F));
  ASSERT_NO_FATAL_FAILURE(Step(F, 882));
  LONG corr = 0, drift = 0, raw = 0;
  const LONG want[] = {110, 96, 84, 74};   // 882, 772, 676, 592 still to chase
  for (LONG w : want) {
    ASSERT_EQ(theWaveDevices.ChaseCorrection(F, &corr, &drift, &raw), S_OK);
    EXPECT_EQ(drift, w);
    ASSERT_EQ(theWaveDevices.AddChaseSample(drift), S_OK);
  }
}

// A master that gained 64 samples over the last buffer: its clock sum runs
// ahead of the corrected count, which moves halfway towards it at each
// correction; the correction is the buffer scaled by corrected ÷ nominal.
// The master counts two clocks per sample.
TEST_F(ChaseLock, TheCorrectedClockCountMovesHalfwayTowardsTheMastersOwn) {
  m_master.perSec = 88200;
  LONG F = 0;
  ASSERT_NO_FATAL_FAILURE(StartLocked("1", &F));
  DXDEVBLOCK* b = theWaveDevices.GetOutputTimingRecord()->m_pBlock;
  m_master.clock += (DWORD)(2 * (F + 64));
  theWaveDevices.ChaseStep(b, F);
  // Nominal 8N clocks (N = 2F per buffer); the master's sum 8N + 128; the
  // corrected count 8N + 64, + 96, + 112, + 120.
  const LONG want[] = {4, 6, 7, 7};
  for (LONG w : want) {
    LONG corr = 0, drift = 0, raw = 0;
    ASSERT_EQ(theWaveDevices.ChaseCorrection(F, &corr, &drift, &raw), S_OK);
    EXPECT_EQ(corr, w);
    EXPECT_EQ(drift, 0) << "64 samples lie inside the tolerance";
  }
}

TEST_F(ChaseLock, OutsideFullChaseLockTheLockDoesNothing) {
  struct Case {
    bool master;
    const char* mode;
  } cases[] = {{false, "1"}, {true, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.master ? "master" : "no master") + ", SmpteMode " + c.mode);
    Build({FmWaveVirtualCard{}}, {{"WaveBufferSize", "48"}, {"SmpteMode", c.mode}});
    ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
    if (c.master) {
      ASSERT_EQ(theWaveDevices.SetTimeMaster(&m_master, 0), S_OK);
    }
    ASSERT_EQ(theWaveDevices.SetPortUsed(0, TRUE), S_OK);
    ASSERT_EQ(theWaveDevices.Prepare(), S_OK);
    ASSERT_EQ(theWaveDevices.Run(), S_OK);
    theWaveDevices.ResetChase(882);
    LONG corr = -1, drift = -1, raw = -1;
    EXPECT_EQ(theWaveDevices.ChaseCorrection(12288, &corr, &drift, &raw), S_OK);
    EXPECT_EQ(corr, 0);
    EXPECT_EQ(drift, 0);
    EXPECT_EQ(raw, 0);
    EXPECT_EQ(theWaveDevices.AddChaseSample(5), E_UNEXPECTED);
    theWaveDevices.Stop();
    DriverFixture::TearDown();
    DriverFixture::SetUp();
  }
}

// ---- the stretch routines ----------------------------------------------------

// Target frame i of n + e takes source position i × n ÷ (n + e): 16-bit
// data its lower frame, wider data the straight line to the next frame;
// at or past the last source frame, the last frame.
double Expected(const std::vector<double>& x, int channels, int n, int m, int i, int ch, bool lerp) {
  const int64_t num = (int64_t)i * n;
  const int src = (int)(num / m);
  if (src >= n - 1) return x[(size_t)(n - 1) * channels + ch];
  const double a = x[(size_t)src * channels + ch];
  if (!lerp) return a;
  const double b = x[(size_t)(src + 1) * channels + ch];
  return a + (b - a) * (double)(num % m) / m;
}

TEST(StretchBuffer, EveryFormatResamplesInPlaceToTheNewFrameCount) {
  enum Kind { k16, k32, k24, kFloat };
  struct Case {
    Kind kind;
    int channels, frames, extra;
  } cases[] = {
      {k16, 2, 1000, 3},  {k16, 1, 1000, -3}, {k16, 2, 10, 5},    {k32, 2, 1000, 3},   {k32, 1, 1000, -3},
      {k24, 2, 1000, 3},  {k24, 1, 1000, -5}, {kFloat, 2, 1000, 3}, {kFloat, 1, 7, -3}, {kFloat, 2, 16, 1},
  };
  const char* names[] = {"16-bit", "32-bit", "packed 24-bit", "float"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(names[c.kind]) + ", " + std::to_string(c.channels) + " channels, " +
                 std::to_string(c.frames) + " frames " + (c.extra > 0 ? "+" : "") + std::to_string(c.extra));
    const int n = c.frames, m = n + c.extra, ch = c.channels;
    const size_t room = (size_t)std::max(n, m) * ch;
    // Distinct on every frame and channel, both signs, near full scale.
    const double full = c.kind == k16 ? 32767 : c.kind == k24 ? 8388607 : c.kind == k32 ? 2147483647.0 : 1.0;
    std::vector<double> x(room);
    for (size_t k = 0; k < (size_t)n * ch; k++) {
      const double v = (double)((int64_t)(k * 7919 % 20011) - 10005) / 10005.0;
      x[k] = c.kind == kFloat ? v : std::trunc(v * full);
    }
    std::vector<double> got(room);
    switch (c.kind) {
      case k16: {
        std::vector<SHORT> d(room);
        for (size_t k = 0; k < room; k++) d[k] = (SHORT)x[k];
        StretchBuffer16(ch, d.data(), n, c.extra);
        for (size_t k = 0; k < room; k++) got[k] = d[k];
        break;
      }
      case k32: {
        std::vector<int32_t> d(room);
        for (size_t k = 0; k < room; k++) d[k] = (int32_t)x[k];
        StretchBuffer32(ch, reinterpret_cast<BYTE*>(d.data()), n, c.extra, TRUE);
        for (size_t k = 0; k < room; k++) got[k] = d[k];
        break;
      }
      case k24: {
        std::vector<BYTE> d(room * 3);
        for (size_t k = 0; k < room; k++) {
          const uint32_t v = (uint32_t)(int32_t)x[k];
          d[3 * k] = (BYTE)v;
          d[3 * k + 1] = (BYTE)(v >> 8);
          d[3 * k + 2] = (BYTE)(v >> 16);
        }
        StretchBuffer32(ch, d.data(), n, c.extra, FALSE);
        for (size_t k = 0; k < room; k++)
          got[k] = (int32_t)((uint32_t)d[3 * k] << 8 | (uint32_t)d[3 * k + 1] << 16 | (uint32_t)d[3 * k + 2] << 24) >> 8;
        break;
      }
      case kFloat: {
        std::vector<float> d(room);
        for (size_t k = 0; k < room; k++) d[k] = (float)x[k];
        StretchBufferFloat(ch, d.data(), n, c.extra);
        for (size_t k = 0; k < room; k++) got[k] = d[k];
        break;
      }
    }
    int bad = 0;
    for (int i = 0; i < m && bad < 5; i++)
      for (int k = 0; k < ch; k++) {
        double want = Expected(x, ch, n, m, i, k, c.kind != k16);
        if (c.kind == k32 || c.kind == k24) want = (double)std::lround(want);
        const double tol = c.kind == kFloat ? 1e-6 : 0;
        if (std::fabs(got[(size_t)i * ch + k] - want) > tol) {
          ADD_FAILURE() << "frame " << i << " channel " << k << ": " << got[(size_t)i * ch + k] << " vs " << want;
          bad++;
        }
      }
    // Stretched, the last target frame is the last source frame.
    for (int k = 0; k < ch && c.extra > 0; k++)
      EXPECT_NEAR(got[(size_t)(m - 1) * ch + k], x[(size_t)(n - 1) * ch + k], c.kind == kFloat ? 1e-6 : 0);
  }
}

// ---- recording under the lock -------------------------------------------------

// Keeps every piece the device set hands on: where, how many frames, and
// the left and right samples of each (decoded from the device format).
class CPieces : public IDXRecordContext {
public:
  explicit CPieces(int bytesPerSample) : m_nBytes(bytesPerSample) {}
  struct Piece {
    LONG pos;
    std::vector<int32_t> left, right;
  };
  BOOL IsRecording() override { return TRUE; }
  HRESULT GetTakeRange(LONG from, LONG to, LONG* first, LONG* end) override {
    *first = from;
    *end = to;
    return S_OK;
  }
  HRESULT Append(int, const BYTE* frames, LONG count, LONG pos) override {
    Piece p{pos, {}, {}};
    for (LONG i = 0; i < count; ++i) {
      p.left.push_back(Sample(frames + (size_t)i * 2 * m_nBytes));
      p.right.push_back(Sample(frames + (size_t)i * 2 * m_nBytes + m_nBytes));
    }
    pieces.push_back(std::move(p));
    return S_OK;
  }
  BOOL GetTakeToCome(LONG*, LONG*) override { return FALSE; }
  LONG GetTakeEnd() override { return -1; }
  int32_t Sample(const BYTE* p) const {
    uint32_t v = 0;
    for (int b = 0; b < m_nBytes; b++) v |= (uint32_t)p[b] << (8 * (4 - m_nBytes + b));
    return (int32_t)v >> (8 * (4 - m_nBytes));
  }
  std::vector<Piece> pieces;

private:
  int m_nBytes;
};

// A master 10 % fast: the lock plans more frames of song time per buffer
// than the card records, and each buffer is stretched to them. Every
// recorded frame reaches the record context, in order, with no gap or
// overlap of song positions. The card records a ramp (left i, right -i).
TEST_F(ChaseLock, RecordedInputIsStretchedToThePlannedFrames) {
  // The lock measures the master at each completion of the input, or with
  // "AltTiming" at each timing pump of the renderer.
  struct Case {
    const char* bits;
    const char* unpack;
    int bytes;   // per sample
    const char* alt;
  } cases[] = {{"16", "0", 2, "0"}, {"24", "0", 3, "0"}, {"24", "1", 4, "0"}, {"16", "0", 2, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bits) + " bits, unpacked " + c.unpack + ", AltTiming " + c.alt);
    Build({FmWaveVirtualCard{}}, {{"WaveBufferSize", "1"},
                                  {"WaveInBuffers", "4"},
                                  {"OldPreSync", "0"},
                                  {"SyncMaxErr", "1"},
                                  {"BitsPerSample", c.bits},
                                  {"UnpackWide", c.unpack},
                                  {"AltTiming", c.alt}});
    ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
    const int a = theWaveDevices.GetFormat()->nBlockAlign;
    ASSERT_EQ(a, 2 * c.bytes);
    const int n = (int)(theWaveDevices.m_cbWaveBuf / (DWORD)a);   // frames a buffer records
    const int total = 20000;
    std::vector<BYTE> ramp((size_t)total * a);
    for (int i = 0; i < total; ++i)
      for (int k = 0; k < 2; ++k) {
        const uint32_t v = (uint32_t)(k ? -i : i);
        for (int b = 0; b < c.bytes; b++) ramp[(size_t)i * a + (size_t)k * c.bytes + b] = (BYTE)(v >> (8 * b));
      }
    FmWaveFeedInput(0, ramp);
    CPieces rec(c.bytes);
    theWaveDevices.SetRecordContext(&rec);
    ASSERT_EQ(theWaveDevices.SetTimeMaster(&m_master, 0), S_OK);
    theWaveDevices.SetStartPosition(1000);
    ASSERT_EQ(theWaveDevices.ArmInput(0, TRUE), S_OK);
    ASSERT_EQ(theWaveDevices.Prepare(), S_OK);
    ASSERT_EQ(theWaveDevices.Run(), S_OK);
    for (int step = 0; step < 190; ++step) {
      m_master.clock += 110;
      m_clock.Advance(100ull * 1000000000ull / 44100);
      if (c.alt[0] == '1') theWaveDevices.PumpTiming();
      ASSERT_EQ(theWaveDevices.ProcessInputs(), S_OK);
    }
    theWaveDevices.SetRecordContext(nullptr);
    theWaveDevices.Stop();

    ASSERT_GE(rec.pieces.size(), 10u);
    LONG pos = 1000;
    size_t stretched = 0;
    for (size_t j = 0; j < rec.pieces.size(); ++j) {
      SCOPED_TRACE("buffer " + std::to_string(j));
      const CPieces::Piece& p = rec.pieces[j];
      const int m = (int)p.left.size();
      ASSERT_EQ(p.pos, pos) << "song positions follow on";
      pos += m;
      if (m != n) stretched++;
      // The buffer's own n frames of the ramp, at their planned count m.
      const int v0 = (int)j * n;
      std::vector<double> x((size_t)n);
      for (int i = 0; i < n; ++i) x[(size_t)i] = v0 + i;
      for (int i = 0; i < m; ++i) {
        double want = Expected(x, 1, n, m, i, 0, c.bits[1] != '6');
        want = (double)std::lround(want);
        ASSERT_EQ(p.left[(size_t)i], (int32_t)want) << "frame " << i << " of " << m;
        ASSERT_EQ(p.right[(size_t)i], -p.left[(size_t)i]) << "frame " << i;
      }
    }
    // The first pass of the queue was primed before the lock measured.
    EXPECT_GE(stretched, rec.pieces.size() / 4) << "the lock stretched the buffers";
    EXPECT_GT(pos - 1000, (LONG)(rec.pieces.size() * (size_t)n)) << "more song time than recorded frames";
    DriverFixture::TearDown();
    DriverFixture::SetUp();
  }
}

}  // namespace
