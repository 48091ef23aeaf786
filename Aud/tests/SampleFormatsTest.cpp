/*
 * Feeds hand-made samples to the conversion, layout, scanning and dither functions of the sample
 * library and compares what they write with values worked out here. The expected values come from
 * a table, from a rule restated in double precision, or from a second generator coded in this
 * file. Many buffers have exactly the size needed or end in guard bytes, so that a function
 * working in groups of four shows when it runs on too far. The dither functions keep their
 * generator's state between calls, so that test restarts it before the runs it compares.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "AudSampleFormats.h"

namespace {

// Puts the three little-endian bytes into the top of a 32-bit word, then shifts down
// arithmetically so that bit 23 becomes the sign. Bytes 00 00 80 give 0x80000000 and so -8388608.
// Callers that want the bare 24 bits mask the result with 0xFFFFFF.
int32_t Read24(const BYTE* p) { return (int32_t)((uint32_t)p[0] << 8 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 24) >> 8; }

// Float to integer: each case converts one value (count 1 processes 4; the
// other three are zero) and checks the integer written.
struct FloatCase {
  const char* name;
  float value;
  double scale;
  // Clip columns saturate; Wrap columns hold what comes out when the product does not fit. The
  // 32-bit Clip column stops at the 24-bit limits, 8388607 and -8388608, not at those of a LONG.
  // The 24-bit Wrap column counts only modulo 2^24.
  int64_t expect16Wrap, expect16Clip, expect24Wrap, expect24Clip, expect32Wrap, expect32Clip;
};

// In the first row 1.5 * 32768 = 49152 does not fit 16 bits: Wrap gives -32768, not the low half
// of the number (which would read -16384), and Clip gives 32767. In the second, 1.5 * 8388608 =
// 12582912 fits a LONG but not 24 bits, so the 24-bit Wrap keeps 0xC00000 and both wider Clips
// stop at 8388607.
const FloatCase kFloatCases[] = {
    {"over full scale", 1.5f, 32768.0, -32768, 32767, 49152, 49152, 49152, 49152},
    {"24-bit over full scale", 1.5f, 8388608.0, -32768, 32767, 12582912 & 0xFFFFFF, 8388607, 12582912, 8388607},
    {"half rounds to even 0", 0.5f, 1.0, 0, 0, 0, 0, 0, 0},
    {"one and a half to 2", 1.5f, 1.0, 2, 2, 2, 2, 2, 2},
    {"two and a half to 2", 2.5f, 1.0, 2, 2, 2, 2, 2, 2},
    {"minus half to 0", -0.5f, 1.0, 0, 0, 0, 0, 0, 0},
    {"negative full scale", -1.0f, 32768.0, -32768, -32768, -32768, -32768, -32768, -32768},
    {"below 24-bit range", -2.0f, 8388608.0, -32768, -32768, 0, -8388608, -16777216, -8388608},
    {"beyond 32 bits", 1e6f, 32768.0 * 65536.0, -32768, 32767, 0, 8388607, INT32_MIN, 8388607},
    {"NaN", std::nanf(""), 1.0, -32768, -32768, 0, -8388608, INT32_MIN, -8388608},
};

TEST(SampleConversion, FloatToIntegerByTable) {
  for (const FloatCase& c : kFloatCases) {
    SCOPED_TRACE(c.name);
    float in[4] = {c.value, 0, 0, 0};
    SHORT s[4];
    BYTE b[12];
    LONG l[4];
    CopyFloatToInt16Wrap(s, in, 1, c.scale);
    EXPECT_EQ(s[0], c.expect16Wrap);
    CopyFloatToInt16Clip(s, in, 1, c.scale);
    EXPECT_EQ(s[0], c.expect16Clip);
    CopyFloatToInt24Wrap(b, in, 1, c.scale);
    // Both sides are masked because Read24 extends the sign: the bytes of 0xC00000 read back as
    // -4194304, while the table says 12582912.
    EXPECT_EQ(Read24(b) & 0xFFFFFF, c.expect24Wrap & 0xFFFFFF);
    CopyFloatToInt24Clip(b, in, 1, c.scale);
    EXPECT_EQ(Read24(b), c.expect24Clip);
    CopyFloatToInt32Wrap(l, in, 1, c.scale);
    EXPECT_EQ(l[0], c.expect32Wrap);
    CopyFloatToInt32Clip(l, in, 1, c.scale);
    EXPECT_EQ(l[0], c.expect32Clip);
  }
}

// Blocks go through the loops' long runs (and the float path of power-of-two
// scales): every sample gets what the rule gives it alone, in double: the
// product clamped to the range, NaN to its bottom, the rest to the nearest
// integer, ties to even.
TEST(SampleConversion, LongBlocksClipAndRoundEverySampleByTheRule) {
  std::vector<float> in = {0.0f, -0.0f, 1.0f, -1.0f, 0.99997f, -0.99997f, 1e-40f, -1e-40f, 1e30f, -1e30f,
                           INFINITY, -INFINITY, std::nanf(""), 3.4e38f, -3.4e38f};
  // Values just below, at and above each half step near the limits and zero.
  for (double at : {0.5, 1.5, 2.5, 32766.5, 32767.0, 32767.5, -32767.5, -32768.0, -32768.5, 8388606.5, -8388608.5})
    for (double scale : {32768.0, 8388608.0, 1.0})
      for (int ulp = -1; ulp <= 1; ++ulp) {
        // For halves that fit a float the product lands exactly on the tie: 32767.5 / 32768 =
        // 65535 / 65536 is exact. The loop below then moves the value one float step down, not at
        // all, or one step up.
        float v = (float)(at / scale);
        for (int k = 0; k < std::abs(ulp); ++k) v = std::nextafter(v, ulp > 0 ? INFINITY : -INFINITY);
        in.push_back(v);
      }
  for (int i = 0; i < 4000; ++i) in.push_back((float)std::sin(i * 0.37) * (float)(1 + i % 3) * 0.6f);
  // Counted before the padding: 15 + 99 + 4000 = 4114 samples. That is no multiple of four, so a
  // conversion goes on to 4116 and needs the extra zeros behind the input and the extra room
  // behind each output.
  const int count = (int)in.size();
  in.resize((size_t)count + 4, 0.0f);
  // The reference for one sample. NaN is tested first because comparisons with it are false, and
  // the limits come before the cast because converting an out-of-range double to int32_t is
  // undefined. nearbyint follows the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
  auto rule = [](float v, double scale, double lo, double hi) -> int32_t {
    const double p = v * scale;
    if (std::isnan(p) || p <= lo) return (int32_t)lo;
    if (p >= hi) return (int32_t)hi;
    return (int32_t)std::nearbyint(p);
  };
  for (double scale : {32768.0, 8388608.0, 1.0, 0.5, 30000.5, 65536.0 * 65536.0}) {
    SCOPED_TRACE(scale);
    std::vector<SHORT> s16((size_t)count + 4);
    std::vector<BYTE> s24(((size_t)count + 4) * 3);
    std::vector<LONG> s32((size_t)count + 4);
    CopyFloatToInt16Clip(s16.data(), in.data(), count, scale);
    CopyFloatToInt24Clip(s24.data(), in.data(), count, scale);
    CopyFloatToInt32Clip(s32.data(), in.data(), count, scale);
    int wrong = 0;
    for (int i = 0; i < count && wrong < 5; ++i) {
      const int32_t want16 = rule(in[(size_t)i], scale, -32768, 32767);
      // One expected value serves the 24-bit and the 32-bit output, as the 32-bit clip also stops
      // at the 24-bit limits.
      const int32_t want24 = rule(in[(size_t)i], scale, -8388608, 8388607);
      if (s16[(size_t)i] != want16 || Read24(&s24[(size_t)i * 3]) != want24 || s32[(size_t)i] != want24) {
        ADD_FAILURE() << "sample " << i << " (" << in[(size_t)i] << "): " << s16[(size_t)i] << " / "
                      << Read24(&s24[(size_t)i * 3]) << " / " << s32[(size_t)i] << ", the rule gives " << want16
                      << " / " << want24;
        wrong++;
      }
    }
  }
}

// Every conversion with a count of 5 writes 8 results and leaves what
// follows alone.
TEST(SampleConversion, CountRoundsUpToFourAndStops) {
  const uint8_t kGuard = 0xA5;
  float f[9];
  for (int i = 0; i < 8; ++i) f[i] = (float)(i + 1);
  // Takes byte offsets, not elements, with the end excluded. Callers start it behind eight
  // results: 16 bytes of SHORT, 24 of packed samples, 32 of LONG or float.
  auto guardOk = [&](const void* p, size_t from, size_t to) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = from; i < to; ++i)
      if (b[i] != kGuard) return false;
    return true;
  };
  {
    SHORT s[10];
    std::memset(s, kGuard, sizeof s);
    CopyFloatToInt16Wrap(s, f, 5, 1.0);
    EXPECT_EQ(s[7], 8);
    EXPECT_TRUE(guardOk(s, 16, sizeof s));
    std::memset(s, kGuard, sizeof s);
    CopyFloatToInt16Clip(s, f, 5, 1.0);
    EXPECT_EQ(s[7], 8);
    EXPECT_TRUE(guardOk(s, 16, sizeof s));
  }
  {
    BYTE b[30];
    std::memset(b, kGuard, sizeof b);
    CopyFloatToInt24Wrap(b, f, 5, 1.0);
    EXPECT_EQ(Read24(b + 21), 8);
    EXPECT_TRUE(guardOk(b, 24, sizeof b));
    std::memset(b, kGuard, sizeof b);
    CopyFloatToInt24Clip(b, f, 5, 1.0);
    EXPECT_EQ(Read24(b + 21), 8);
    EXPECT_TRUE(guardOk(b, 24, sizeof b));
  }
  {
    LONG l[10];
    std::memset(l, kGuard, sizeof l);
    CopyFloatToInt32Wrap(l, f, 5, 1.0);
    EXPECT_EQ(l[7], 8);
    EXPECT_TRUE(guardOk(l, 32, sizeof l));
    std::memset(l, kGuard, sizeof l);
    CopyFloatToInt32Clip(l, f, 5, 1.0);
    EXPECT_EQ(l[7], 8);
    EXPECT_TRUE(guardOk(l, 32, sizeof l));
  }
  SHORT s16[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  BYTE s24[24];
  LONG s32[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int i = 0; i < 8; ++i) {
    s24[3 * i] = (BYTE)(i + 1);
    s24[3 * i + 1] = s24[3 * i + 2] = 0;
  }
  using Fn = void (*)(float*, const void*, int, double);
  // Copy and Sum alternate, so an odd index in the loop below means a Sum function. The lambdas
  // capture nothing and so convert to plain function pointers of one signature.
  const Fn kToFloat[] = {
      [](float* d, const void* s, int n, double k) { CopyInt16ToFloat(d, (const SHORT*)s, n, k); },
      [](float* d, const void* s, int n, double k) { SumInt16ToFloat(d, (const SHORT*)s, n, k); },
      [](float* d, const void* s, int n, double k) { CopyInt24ToFloat(d, (const BYTE*)s, n, k); },
      [](float* d, const void* s, int n, double k) { SumInt24ToFloat(d, (const BYTE*)s, n, k); },
      [](float* d, const void* s, int n, double k) { CopyInt32ToFloat(d, (const LONG*)s, n, k); },
      [](float* d, const void* s, int n, double k) { SumInt32ToFloat(d, (const LONG*)s, n, k); },
  };
  const void* kSrc[] = {s16, s16, s24, s24, s32, s32};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    float d[10];
    std::memset(d, kGuard, sizeof d);
    // Sum adds to what the destination holds, so its eight floats need a known start. With a scale
    // of 0.5 the eighth sample gives 8 * 0.5 = 4, or 4.25 on top of 0.25.
    if (k % 2) std::fill(d, d + 8, 0.25f);
    kToFloat[k](d, kSrc[k], 5, 0.5);
    EXPECT_EQ(d[7], 4.0f + (k % 2 ? 0.25f : 0.0f));
    EXPECT_TRUE(guardOk(d, 32, sizeof d));
  }
  // Counts of 0 and below write nothing.
  float z[4];
  std::memset(z, kGuard, sizeof z);
  CopyInt16ToFloat(z, s16, 0, 1.0);
  CopyInt16ToFloat(z, s16, -3, 1.0);
  EXPECT_TRUE(guardOk(z, 0, sizeof z));
}

// Source and destination start at the same address and the result is wider. A plain front-to-back
// loop would fail: the first float covers the 16-bit samples 0 and 1, so sample 1 would be lost
// before it is read. The 24-bit half has the same overlap with 3-byte samples.
TEST(SampleConversion, IntegerToFloatWidensInPlace) {
  const int n = 12;
  std::vector<float> buf(n);
  SHORT* s = reinterpret_cast<SHORT*>(buf.data());
  for (int i = 0; i < n; ++i) s[i] = (SHORT)(i * 1000 - 6000);
  CopyInt16ToFloat(buf.data(), s, n, 1.0 / 32768);
  for (int i = 0; i < n; ++i) EXPECT_EQ(buf[i], (float)((i * 1000 - 6000) / 32768.0)) << i;

  std::vector<float> buf24(n);
  BYTE* b = reinterpret_cast<BYTE*>(buf24.data());
  for (int i = 0; i < n; ++i) {
    int32_t v = i * 700001 - 4000000;
    b[3 * i] = (BYTE)v;
    b[3 * i + 1] = (BYTE)(v >> 8);
    b[3 * i + 2] = (BYTE)(v >> 16);
  }
  CopyInt24ToFloat(buf24.data(), b, n, 1.0 / 8388608);
  for (int i = 0; i < n; ++i) EXPECT_EQ(buf24[i], (float)((i * 700001 - 4000000) / 8388608.0)) << i;
}

TEST(SampleConversion, ZeroFillWritesExactlyTheCount) {
  float f[5] = {7, 7, 7, 7, 7};
  ZeroFillFloatBuf(f, 3);
  // The fill value is 1e-20, a tiny number but not zero, so code that looks for exact zeros in a
  // filled buffer finds none.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f[i], 9.9999997e-21f);
  EXPECT_EQ(f[3], 7.0f);
  EXPECT_EQ(9.9999997e-21f, 1e-20f);
}

TEST(WaveMixLayout, InterleaveAndDeinterleave) {
  SHORT planar[6] = {1, 2, 3, -1, -2, -3}, inter[6], back[8] = {};
  // Interleave takes the destination before the source, Deinterleave the source before the
  // destination. The planar form is the whole left block followed by the right.
  WaveMix_Interleave(16, inter, planar, 3);
  const SHORT kInter[6] = {1, -1, 2, -2, 3, -3};
  EXPECT_EQ(std::memcmp(inter, kInter, sizeof inter), 0);
  WaveMix_Deinterleave(16, inter, back, 3, 4);   // right block 4 samples on
  const SHORT kBack[8] = {1, 2, 3, 0, -1, -2, -3, 0};
  EXPECT_EQ(std::memcmp(back, kBack, sizeof back), 0);

  LONG p32[4] = {10, 20, -10, -20}, i32[4], b32[4];
  WaveMix_Interleave(32, i32, p32, 2);
  WaveMix_Deinterleave(32, i32, b32, 2, 2);
  EXPECT_EQ(std::memcmp(b32, p32, sizeof p32), 0);

  // Packed 24-bit, 5 frames (not a whole group): right block 4 * stride
  // bytes on, nothing past the last sample touched.
  BYTE src[30], dst[40];
  for (int i = 0; i < 30; ++i) src[i] = (BYTE)(i + 1);
  std::memset(dst, 0xEE, sizeof dst);
  // Five samples of three bytes fill offsets 0 to 14 on the left and 24 to 38 on the right, which
  // starts at 4 * 6. Offsets 15 and 39 are the first bytes behind them and must keep 0xEE.
  WaveMix_Deinterleave(24, src, dst, 5, 6);
  for (int f = 0; f < 5; ++f)
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(dst[3 * f + k], src[6 * f + k]);
      EXPECT_EQ(dst[24 + 3 * f + k], src[6 * f + 3 + k]);
    }
  EXPECT_EQ(dst[15], 0xEE);
  EXPECT_EQ(dst[39], 0xEE);
}

TEST(WaveMixLayout, PackAndDeinterleaveAndPackKeepLow24Bits) {
  LONG words[6] = {0x12345678, -1, -8388608, 8388607, 5, (LONG)0xFF800001};
  BYTE packed[19];
  std::memset(packed, 0xEE, sizeof packed);
  WaveMix_Pack(packed, words, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Read24(packed + 3 * i) & 0xFFFFFF, words[i] & 0xFFFFFF) << i;
  EXPECT_EQ(packed[18], 0xEE);

  BYTE dst[30];
  std::memset(dst, 0xEE, sizeof dst);
  WaveMix_DeinterleaveAndPack(words, dst, 3, 5);   // right block 20 bytes on
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(Read24(dst + 3 * f) & 0xFFFFFF, words[2 * f] & 0xFFFFFF);
    EXPECT_EQ(Read24(dst + 20 + 3 * f) & 0xFFFFFF, words[2 * f + 1] & 0xFFFFFF);
  }
  EXPECT_EQ(dst[9], 0xEE);
  EXPECT_EQ(dst[29], 0xEE);
}

TEST(WaveMixLayout, WidenInPlaceAndBackIsLossless) {
  // 7 packed 24-bit samples (not a whole group) in a buffer of exactly 7 words.
  const int32_t kSamples[7] = {0, 1, -1, 8388607, -8388608, 123456, -654321};
  std::vector<LONG> buf(7);
  BYTE* b = reinterpret_cast<BYTE*>(buf.data());
  for (int i = 0; i < 7; ++i) {
    b[3 * i] = (BYTE)kSamples[i];
    b[3 * i + 1] = (BYTE)(kSamples[i] >> 8);
    b[3 * i + 2] = (BYTE)(kSamples[i] >> 16);
  }
  // Grows 21 bytes to 28 over themselves and leaves each sample in the upper 24 bits of its word:
  // 1 becomes 256 and -1 becomes -256.
  WaveMix_Widen24(buf.data(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(buf[i], (LONG)((uint32_t)kSamples[i] << 8)) << i;
  // Pack keeps the low 24 bits, so the words must come down again first. Left as they are, the
  // sample 1 (0x100 as a word) would be packed as 256.
  for (LONG& w : buf) w >>= 8;
  WaveMix_Pack(b, buf.data(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Read24(b + 3 * i), kSamples[i]) << i;

  // 16-bit to packed 24 and to wide 32, in place, odd counts.
  std::vector<LONG> w(5);
  SHORT* s = reinterpret_cast<SHORT*>(w.data());
  const SHORT k16[5] = {-32768, 32767, -1, 0, 300};
  std::memcpy(s, k16, sizeof k16);
  WaveMix_Widen16(32, w.data(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w[i], (LONG)((uint32_t)(uint16_t)k16[i] << 16)) << i;
  std::memset(w.data(), 0, 20);
  std::memcpy(s, k16, sizeof k16);
  WaveMix_Widen16(24, w.data(), 5);
  BYTE* p = reinterpret_cast<BYTE*>(w.data());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Read24(p + 3 * i), k16[i] * 256) << i;
}

TEST(WaveMixLayout, ChannelChanges) {
  SHORT st16[4] = {-3, 0, 7, 8};
  SHORT mono16[2];
  WaveMix_Stereo2Mono(16, st16, mono16, 2);
  // The mean rounds down, not towards zero: -3 / 2 = -1.5 gives -2, and 15 / 2 = 7.5 gives 7.
  EXPECT_EQ(mono16[0], -2);
  EXPECT_EQ(mono16[1], 7);
  LONG st32[4] = {-3, 0, INT32_MAX, INT32_MAX};
  LONG mono32[2];
  WaveMix_Stereo2Mono(32, st32, mono32, 2);
  EXPECT_EQ(mono32[0], -2);
  EXPECT_EQ(mono32[1], INT32_MAX);   // the sum does not overflow

  SHORT m2s[6] = {5, -6, 7};
  // Three samples grow to six in the same array, so a copy that ran from the front would overwrite
  // -6 before reading it.
  WaveMix_Mono2Stereo(16, m2s, m2s, 3);   // in place
  const SHORT kM2S[6] = {5, 5, -6, -6, 7, 7};
  EXPECT_EQ(std::memcmp(m2s, kM2S, sizeof m2s), 0);
  WaveMix_Stereo2Left(16, m2s, 3);
  EXPECT_EQ(m2s[0], 5);
  EXPECT_EQ(m2s[1], -6);
  EXPECT_EQ(m2s[2], 7);
  LONG l32[4] = {1, 2, 3, 4};
  WaveMix_Stereo2Left(32, l32, 2);
  EXPECT_EQ(l32[0], 1);
  EXPECT_EQ(l32[1], 3);
}

TEST(WaveMixLayout, ReverseEveryWidthAnyCountInPlaceToo) {
  for (int n : {1, 2, 5, 8}) {
    SCOPED_TRACE(n);
    std::vector<SHORT> s16(n), d16(n);
    std::vector<LONG> s32(n), d32(n);
    std::vector<BYTE> s24(3 * n + 1, 0xEE), d24(3 * n + 1, 0xEE);
    for (int i = 0; i < n; ++i) {
      s16[i] = (SHORT)(i * 3 - 7);
      s32[i] = i * 100000 - 3;
      s24[3 * i] = (BYTE)i;
      s24[3 * i + 1] = (BYTE)(i + 10);
      s24[3 * i + 2] = (BYTE)(i + 20);
    }
    WaveMix_Reverse(16, d16.data(), s16.data(), n);
    WaveMix_Reverse(32, d32.data(), s32.data(), n);
    WaveMix_Reverse(24, d24.data(), s24.data(), n);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(d16[n - 1 - i], s16[i]);
      EXPECT_EQ(d32[n - 1 - i], s32[i]);
      EXPECT_EQ(std::memcmp(&d24[3 * (n - 1 - i)], &s24[3 * i], 3), 0);
    }
    EXPECT_EQ(d24[3 * n], 0xEE);
    WaveMix_Reverse(16, d16.data(), d16.data(), n);
    WaveMix_Reverse(24, d24.data(), d24.data(), n);
    EXPECT_EQ(d16, s16);
    EXPECT_EQ(d24, s24);
  }
}

TEST(SampleScan, Peaks) {
  SHORT s16[4] = {-32768, 5, 100, -4};
  // The peak of the first channel sits in the low word, that of the second in the high word. Peaks
  // are unsigned, so the absolute value of -32768 fits as 0x8000.
  EXPECT_EQ(ScanPeaks_16S(s16, 1), 0x00058000u);
  EXPECT_EQ(ScanPeaks_16S(s16, 2), 0x00058000u);

  // 3 frames (an odd count) in a buffer of exactly 3 frames; the peaks are
  // the upper 16 bits of the largest absolute values.
  auto put = [](BYTE* p, int32_t v) {
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
    p[2] = (BYTE)(v >> 16);
  };
  std::vector<BYTE> s24(18);
  put(&s24[0], 0x1000);
  put(&s24[3], -0x2000);
  put(&s24[6], -8388608);
  put(&s24[9], 0x100);
  put(&s24[12], 0x123456);
  put(&s24[15], 0x7FFFFF);
  EXPECT_EQ(ScanPeaks_24S(s24.data(), 3), (0x7FFFu << 16) | 0x8000u);
  EXPECT_EQ(ScanPeaks_24S(s24.data(), 1), (0x20u << 16) | 0x10u);

  // -2^31 is passed over; 24-bit samples are left-justified first (so the
  // 24-bit minimum becomes -2^31 and is passed over too).
  LONG s32[4] = {INT32_MIN, 0x40000000, -0x30000000, INT32_MIN + 1};
  EXPECT_EQ(ScanPeaks_32S(s32, 2, 32), (0x7FFFu << 16) | 0x3000u);
  LONG s24in32[4] = {-8388608, 0x400000, -8388607, 0};
  EXPECT_EQ(ScanPeaks_32S(s24in32, 1, 24), 0x4000u << 16);
  EXPECT_EQ(ScanPeaks_32S(s24in32, 2, 24), (0x4000u << 16) | 0x7FFFu);
}

// Compares a/b with c/d by their cross products and returns -1, 0 or 1. With x = 2147483646 the
// fourth case is (x + 1)(x - 1) = x * x - 1 against x * x, a difference of one that 32-bit or
// float products would lose.
TEST(SampleScan, FractCmpIsExactBeyond32BitProducts) {
  struct {
    LONG a, b, c, d;
    int expect;
  } const kCases[] = {
      {1, 3, 1, 2, -1},
      {2, 4, 1, 2, 0},
      {3, 4, 2, 3, 1},
      {2147483647, 2147483646, 2147483646, 2147483645, -1},   // products need 62 bits
      {-2147483647 - 1, 1, 2147483647, 1, -1},
      {2147483647, 1, -2147483647 - 1, 2147483647, 1},           // difference beyond 63 bits
      {-5, 7, -5, 7, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(FractCmp(c.a, c.b, c.c, c.d), c.expect) << c.a << "/" << c.b;
}

TEST(SampleScan, MinMaxBucketsAndResumption) {
  // 100 frames into 3 pairs: a step of 3 against a bucket of 100 emits after
  // 34, 33 and 33 samples.
  std::vector<SHORT> src(100);
  // Signs alternate and sizes grow, so the extremes of a bucket are its last two samples, and a
  // boundary that is off by one changes the pair.
  for (int i = 0; i < 100; ++i) src[i] = (SHORT)((i % 2 ? 1 : -1) * (i * 100));
  auto run = [&](std::vector<SHORT>& pairs, int from, int count, ScanMinMaxParams* p) {
    p->pSrc = src.data() + from;
    p->lCount = count;
    ScanMinMax(p);
  };
  std::vector<SHORT> one(10, 0);
  one[0] = 32767;   // the running pair starts as (max, min): empty
  one[1] = -32768;
  // Trace of the buckets: 34 samples use 34 * 3 = 102 of 100 and carry 2 over, the next 33 use 99
  // of the 98 left and carry 1, and the last 33 use up the 99 left exactly. So lRemain is back at
  // 100.
  ScanMinMaxParams p{100, nullptr, 0, one.data(), 3, 100, 42, 2, 0};
  run(one, 0, 100, &p);
  EXPECT_EQ(p.pDst, (void*)(one.data() + 6));
  EXPECT_EQ(p.lRemain, 0 + 100);
  EXPECT_EQ(p.lPosition, 42);
  auto expectPair = [&](const std::vector<SHORT>& v, int pair, int from, int n) {
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (int i = from; i < from + n; ++i) {
      lo = std::min<int32_t>(lo, src[i]);
      hi = std::max<int32_t>(hi, src[i]);
    }
    EXPECT_EQ(v[2 * pair], lo) << pair;
    EXPECT_EQ(v[2 * pair + 1], hi) << pair;
  };
  expectPair(one, 0, 0, 34);
  expectPair(one, 1, 34, 33);
  expectPair(one, 2, 67, 33);
  EXPECT_EQ(one[6], 32767);    // the pair behind holds the reset values
  EXPECT_EQ(one[7], -32768);

  // The same scan in two calls, split inside a bucket.
  std::vector<SHORT> two(10, 0);
  two[0] = 32767;
  two[1] = -32768;
  ScanMinMaxParams q{100, nullptr, 0, two.data(), 3, 100, 0, 2, 0};
  run(two, 0, 50, &q);
  // The unfinished pair lives in the destination and the unfinished count in lRemain, so the
  // second call carries on inside the bucket that covers samples 34 to 66.
  run(two, 50, 50, &q);
  EXPECT_EQ(two, one);
  EXPECT_EQ(q.lRemain, p.lRemain);

  // Wide pairs, and 24-bit sources always wide.
  std::vector<LONG> wide(8, 0);
  wide[0] = INT32_MAX;
  wide[1] = INT32_MIN;
  ScanMinMaxParams w{100, src.data(), 100, wide.data(), 3, 100, 0, 2, 1};
  ScanMinMax(&w);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(wide[k], (LONG)one[k] * 65536) << k;
  BYTE s24[9] = {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x00};
  LONG out24[4] = {INT32_MAX, INT32_MIN, 0, 0};
  ScanMinMaxParams t{3, s24, 3, out24, 1, 3, 0, 3, 0};
  ScanMinMax(&t);
  EXPECT_EQ(out24[0], INT32_MIN);
  EXPECT_EQ(out24[1], 0x7FFFFF00);
  EXPECT_EQ(out24[2], INT32_MAX);
}

// An R250 generator written here from its definition, seeded the same way,
// against the library's noise.
struct RefR250 {
  uint32_t w[250];
  int j = 0, k = 103;
  RefR250() {
    uint32_t seed = 0;
    // Runs from the last word down. The seed advances with each step, so the direction decides
    // which word gets which number, and each word gets 15 bits.
    for (int i = 249; i >= 0; --i) {
      seed = seed * 214013u + 2531011u;
      w[i] = (seed >> 16) & 0x7FFF;
    }
    // Words 3, 10, 17 and so on up to 220 are made linearly independent: word number b of them
    // loses its bits above bit 31 - b and gets that bit set. Without this the upper 17 bits would
    // stay zero for good, since an XOR of words that lack a bit cannot produce it.
    for (int b = 0; b < 32; ++b) w[3 + 7 * b] = (w[3 + 7 * b] & (0xFFFFFFFFu >> b)) | (0x80000000u >> b);
  }
  uint32_t Next() {
    // Replaces the oldest word by its XOR with the word 103 places on and returns the new value;
    // both indices run round the ring of 250.
    uint32_t v = w[j] ^= w[k];
    j = (j + 1) % 250;
    k = (k + 1) % 250;
    return v;
  }
};

TEST(Dither, ReseedRepeatsTheSameTriangularNoise) {
  const int n = 2000, bits = 8, d = 1 << bits;
  std::vector<LONG> a(n, 1000), b(n, 1000);
  // The argument 1 restarts the generator, so the later run repeats these numbers. Without a
  // restart the second array would get a later stretch of the sequence.
  AudDitherInit(1);
  AudDither(a.data(), n, bits);
  AudDitherInit(0);   // already initialised: nothing changes
  AudDither(a.data(), 0, bits);
  AudDitherInit(1);
  AudDither(b.data(), n, bits);
  EXPECT_EQ(a, b);
  RefR250 ref;
  int lo = INT32_MAX, hi = INT32_MIN;
  for (int i = 0; i < n; ++i) {
    // Each sample takes two draws of 8 bits. Their sum less 256 lies between -256 and 254, and
    // values near the middle are the most frequent.
    int x = (int)(ref.Next() & (d - 1)), y = (int)(ref.Next() & (d - 1));
    ASSERT_EQ(a[i] - 1000, x + y - d) << i;
    lo = std::min(lo, a[i] - 1000);
    hi = std::max(hi, a[i] - 1000);
  }
  EXPECT_GE(lo, -d);
  EXPECT_LE(hi, d - 2);
  EXPECT_LT(lo, -d / 2);   // spread over the range, not stuck
  EXPECT_GT(hi, d / 2);

  std::vector<LONG> c(16, 77);
  AudDither(c.data(), 16, 0);
  EXPECT_EQ(c, std::vector<LONG>(16, 77));

  // Float: the same integers times 2^-24.
  AudDitherInit(1);
  std::vector<float> f(n, 0.0f);
  AudDither(f.data(), n, bits);
  for (int i = 0; i < n; ++i) ASSERT_EQ(f[i], (float)(a[i] - 1000) * 0x1p-24f) << i;
}

}  // namespace
