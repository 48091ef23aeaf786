// The plain loops the framework effects are measured against, stereo at
// 44.1 kHz: a two-ring fractional delay with feedback, three direct-form
// double biquads per channel, and nine float biquads with a shaper and a
// six-tap comb. The benchmarks time them beside the effects; the effects'
// speed tests hold the effects to them. Process is kept out of line so that
// both time the same code, its values unknown to the caller's optimiser.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace effectpeers {

// Two rings with linear fractional reads and feedback, on interleaved
// left/right floats.
class CPlainTwoRingDelay {
 public:
  static constexpr int kRing = 1 << 18;
  CPlainTwoRingDelay(double delay = 2205.37, double fb = 0.25, double wet = 0.5, double dry = 1.0)
      : m_r1(kRing), m_r2(kRing), m_delay(delay), m_fb(fb), m_wet(wet), m_dry(dry) {}
  [[gnu::noinline]] void Process(float* buf, int frames) {
    const double delay = m_delay, fb = m_fb, wet = m_wet, dry = m_dry;
    float* r1 = m_r1.data();
    float* r2 = m_r2.data();
    int w = m_w;
    for (int i = 0; i < frames; i++) {
      const int k = (int)delay;
      const double f = delay - k;
      const float o1 = (float)(r1[(w - k) & (kRing - 1)] * (1 - f) + r1[(w - k - 1) & (kRing - 1)] * f);
      const float o2 = (float)(r2[(w - k) & (kRing - 1)] * (1 - f) + r2[(w - k - 1) & (kRing - 1)] * f);
      r1[w] = (float)(buf[2 * i] + o1 * fb);
      r2[w] = (float)(buf[2 * i + 1] + o2 * fb);
      w = (w + 1) & (kRing - 1);
      buf[2 * i] = (float)(o1 * wet + buf[2 * i] * dry);
      buf[2 * i + 1] = (float)(o2 * wet + buf[2 * i + 1] * dry);
    }
    m_w = w;
  }

 private:
  std::vector<float> m_r1, m_r2;
  double m_delay, m_fb, m_wet, m_dry;
  int m_w = 0;
};

// Three direct-form double biquads per channel on interleaved 16-bit
// stereo, a channel at a time.
class CPlainDoubleBiquads {
 public:
  CPlainDoubleBiquads() {
    for (auto& ch : m_q)
      for (Section& s : ch) s = Section{0.99, -1.98, 0.98, -1.97, 0.975};
  }
  [[gnu::noinline]] void Process(int16_t* buf, int frames) {
    for (int c = 0; c < 2; c++)
      for (int i = 0; i < frames; i++) {
        double x = buf[2 * i + c];
        for (Section& s : m_q[c]) {
          const double y = s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 - s.a1 * s.y1 - s.a2 * s.y2;
          s.x2 = s.x1, s.x1 = x, s.y2 = s.y1, s.y1 = y;
          x = y;
        }
        buf[2 * i + c] = (int16_t)std::clamp(x, -32768.0, 32767.0);
      }
  }

 private:
  struct Section {
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  } m_q[2][3];
};

// Nine float biquads, a shaper after the fourth and a six-tap comb per
// channel, on interleaved left/right floats, a frame at a time.
class CPlainAmpLoop {
 public:
  CPlainAmpLoop() {
    for (auto& ch : m_q)
      for (Section& s : ch) s = Section{0.99f, -1.9f, 0.92f, -1.9f, 0.91f};
  }
  [[gnu::noinline]] void Process(float* buf, int frames) {
    static const int taps[6] = {0, 1, 13, 17, 18, 19};
    static const float gains[6] = {1, 0.9f, 0.9f, 0.9999f, 0.99f, 0.999f};
    int w = m_w;
    for (int i = 0; i < frames; i++) {
      for (int c = 0; c < 2; c++) {
        float x = buf[2 * i + c];
        for (int k = 0; k < 9; k++) {
          Section& s = m_q[c][k];
          const float y = s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 - s.a1 * s.y1 - s.a2 * s.y2 + 1e-20f;
          s.x2 = s.x1, s.x1 = x, s.y2 = s.y1, s.y1 = y;
          x = y;
          if (k == 3) {
            const float m = std::min(std::fabs(x), 0.999985f), j = 1 - m;
            x = (x >= 0 ? 0.707f : -0.707f) * (1 - j * j);
          }
        }
        m_ring[c][w] = 0.1f * x;
        float sum = 0;
        for (int n = 0; n < 6; n++) sum += gains[n] * m_ring[c][(w - taps[n]) & 127];
        buf[2 * i + c] = sum;
      }
      w = (w + 1) & 127;
    }
    m_w = w;
  }

 private:
  struct Section {
    float b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  } m_q[2][9];
  float m_ring[2][128] = {};
  int m_w = 100;
};

// How much longer a takes than b, timed so that a busy machine cannot
// decide it: batches of calls alternate between the two (which goes first
// alternates too) and each side keeps its fastest batch, the one least
// disturbed.
template <class A, class B>
double TimeRatio(A a, B b, int rounds = 80, int batch = 4) {
  double best[2] = {1e300, 1e300};
  for (int r = 0; r < rounds; r++)
    for (int k = 0; k < 2; k++) {
      const int side = (r % 2) ? 1 - k : k;
      const auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < batch; i++) side == 0 ? a() : b();
      best[side] = std::min(best[side], std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
  return best[0] / best[1];
}

}  // namespace effectpeers
