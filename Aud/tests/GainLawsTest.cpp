/*
 * Checks the conversions between MIDI values, pan positions and linear gains against tables and
 * formulas written out here. The functions take their law from the global theAudCfg, so tests that
 * switch the volume or pan method hold a MethodGuard, and each sets the method before it calls a
 * conversion that depends on it. Exact comparison is used where the expected gains are exact
 * binary fractions, and a tolerance where roots or rounded factors come in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudGainLaws.h"
#include "CAudConfig.h"

namespace {

// Restores the methods a test changed.
struct MethodGuard {
  // The old values are taken when the guard is made and put back by its destructor, which also
  // runs when a failing ASSERT returns early from the test.
  int vol = theAudCfg.m_nVolMethod, pan = theAudCfg.m_nPanMethod;
  ~MethodGuard() {
    theAudCfg.m_nVolMethod = vol;
    theAudCfg.m_nPanMethod = pan;
  }
};

TEST(AudConfig, DefaultsAndMethodsClampedWhenRead) {
  CAudConfig cfg;
  EXPECT_TRUE(cfg.GetClipMix());
  EXPECT_EQ(cfg.GetVolMethod(), 0);
  EXPECT_EQ(cfg.GetPanMethod(), 0);
  cfg.m_nClipMix = 0;
  EXPECT_FALSE(cfg.GetClipMix());
  const struct {
    int set, vol, pan;
  } kCases[] = {{-5, 0, 0}, {1, 1, 1}, {2, 1, 2}, {3, 1, 2}, {1000, 1, 2}};
  for (const auto& c : kCases) {
    // The fields keep whatever was stored, and the limit is applied by the getters. Volume has two
    // methods and pan three, so a stored 2 reads as 1 for volume but stays 2 for pan.
    cfg.m_nVolMethod = cfg.m_nPanMethod = c.set;
    EXPECT_EQ(cfg.GetVolMethod(), c.vol) << c.set;
    EXPECT_EQ(cfg.GetPanMethod(), c.pan) << c.set;
  }
}

TEST(GainLaws, VelocityRowsByTable) {
  MethodGuard guard;
  theAudCfg.m_nVolMethod = 0;
  const struct {
    int v;
    float gain;
  } kRow0[] = {{0, 0.0f}, {95, 0.5f}, {103, 1.0f}, {111, 2.0f}, {119, 4.0f}, {126, 7.5f}, {127, 8.0f}};
  for (const auto& c : kRow0) EXPECT_EQ(AudMidiVelToGain(c.v), c.gain) << c.v;
  // The lowest entries rise in equal steps of 1/32768 instead of by a ratio: velocity 1 gives
  // 2/32768 and velocity 14 gives 15/32768.
  for (int v = 1; v <= 14; ++v) EXPECT_EQ(AudMidiVelToGain(v), std::ldexp((float)(v + 1), -15)) << v;
  // 0.75 dB a step: each entry from 15 on is 2^(1/8) of the one before,
  // within the rule's integer steps, and doubles every 8.
  for (int v = 15; v <= 119; ++v) EXPECT_EQ(AudMidiVelToGain(v + 8), 2 * AudMidiVelToGain(v)) << v;
  // The row must rise strictly, or two velocities would share a gain and the way back could not
  // tell them apart.
  for (int v = 1; v < 127; ++v) EXPECT_LT(AudMidiVelToGain(v), AudMidiVelToGain(v + 1)) << v;
  // Outside 0..127 is clamped.
  EXPECT_EQ(AudMidiVelToGain(-1), 0.0f);
  EXPECT_EQ(AudMidiVelToGain(1000), 8.0f);

  theAudCfg.m_nVolMethod = 1;
  EXPECT_EQ(AudMidiVelToGain(103), 1.0f);
  EXPECT_NEAR(AudMidiVelToGain(127), 3.514f, 0.001f);
  // The factor is about 1/103², so a square law meets 1.0 at velocity 103. At 127 that law would
  // give only 1.52, so the 3.514 above shows that the row climbs faster by then.
  EXPECT_EQ(AudMidiVelToGain(50), 2500 * 9.4259594e-05f);
  theAudCfg.m_nVolMethod = 7;   // clamped to the last row
  EXPECT_EQ(AudMidiVelToGain(103), 1.0f);
}

TEST(GainLaws, GainToVelocitySearchesTheRow) {
  MethodGuard guard;
  for (int method : {0, 1}) {
    theAudCfg.m_nVolMethod = method;
    EXPECT_EQ(AudGainToMidiVel(1.0f), 103) << method;
    for (int v = 1; v <= 127; ++v) {
      float g = AudMidiVelToGain(v);
      EXPECT_EQ(AudGainToMidiVel(g), v) << method << " " << v;
      // The next float above an entry must still give v, so the search takes the highest velocity
      // whose gain is not above the one asked for. The check is skipped where that float would
      // already reach the next entry.
      if (v < 127 && AudMidiVelToGain(v + 1) > std::nextafter(g, 100.0f)) {
        EXPECT_EQ(AudGainToMidiVel(std::nextafter(g, 100.0f)), v) << method << " " << v;
      }
    }
    EXPECT_EQ(AudGainToMidiVel(-1.0f), 0);
    EXPECT_EQ(AudGainToMidiVel(1000.0f), 127);
    EXPECT_EQ(AudGainToMidiVel(std::numeric_limits<float>::quiet_NaN()), 0);
  }
}

TEST(GainLaws, MidiVolumeSquareLaw) {
  // 127² is 16129 and the factor is roughly its inverse, so full volume comes out at 1.0 only to
  // within rounding.
  EXPECT_EQ(AudMidiVolToGain(127), 16129 * 6.2000123e-05f);
  EXPECT_NEAR(AudMidiVolToGain(127), 1.0f, 1e-6f);
  EXPECT_EQ(AudMidiVolToGain(0), 0.0f);
  EXPECT_EQ(AudMidiVolToGain(200), AudMidiVolToGain(127));
  EXPECT_EQ(AudMidiVolToGain(-3), 0.0f);
  EXPECT_EQ(AudGainToMidiVol(1.0f), 127);
  EXPECT_EQ(AudGainToMidiVol(0.25f), 63);   // sqrt(4032.25) = 63.5, truncated
  // The square root would lead to 254, which is limited to 127.
  EXPECT_EQ(AudGainToMidiVol(4.0f), 127);
  EXPECT_EQ(AudGainToMidiVol(-1.0f), 0);
  EXPECT_EQ(AudGainToMidiVol(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(GainLaws, PanRows) {
  MethodGuard guard;
  theAudCfg.m_nPanMethod = 0;
  // Row 0, lesser gain a_k at pan k/128 (k <= 64: the right side).
  const struct {
    int k;
    float a;
  } kRow0[] = {{0, 0.0f}, {1, 9.0f / 2048}, {8, 1.0f / 128}, {32, 1.0f / 16}, {56, 0.5f}, {63, 15.0f / 16}, {64, 1.0f}};
  for (const auto& c : kRow0) {
    float l, r;
    AudPanToStereoVolume(c.k / 128.0f, &l, &r);
    EXPECT_EQ(l, 1.0f) << c.k;
    EXPECT_EQ(r, c.a) << c.k;
    // Swapping the sides must swap the gains: k = 32 gives 1 and 1/16 at pan 0.25, then 1/16 and 1
    // at pan 0.75.
    AudPanToStereoVolume((128 - c.k) / 128.0f, &l, &r);   // mirrored
    EXPECT_EQ(l, c.a) << c.k;
    EXPECT_EQ(r, 1.0f) << c.k;
  }
  for (int method = 0; method < 3; ++method) {
    theAudCfg.m_nPanMethod = method;
    float l, r;
    AudPanToStereoVolume(0.5f, &l, &r);
    EXPECT_EQ(l, 1.0f) << method;
    EXPECT_EQ(r, 1.0f) << method;
    AudPanToStereoVolume(1.0f, &l, &r);
    EXPECT_EQ(l, 0.0f) << method;
    AudPanToStereoVolume(0.0f, &l, &r);
    EXPECT_EQ(r, 0.0f) << method;
    // Outside 0..1 is clamped, NaN is the centre.
    float l2, r2;
    // l and r still hold the result for pan 0 from above, which a pan below the range must match.
    AudPanToStereoVolume(-3.0f, &l2, &r2);
    EXPECT_EQ(l2, l);
    EXPECT_EQ(r2, r);
    AudPanToStereoVolume(5.0f, &l2, &r2);
    EXPECT_EQ(l2, 0.0f);
    AudPanToStereoVolume(std::numeric_limits<float>::quiet_NaN(), &l2, &r2);
    EXPECT_EQ(l2, 1.0f);
    EXPECT_EQ(r2, 1.0f);
  }
  theAudCfg.m_nPanMethod = 1;   // constant power: l^2 + r^2 = 2
  // With the squares adding up to 2, the centre keeps 1.0 on both sides, while a hard pan raises
  // its side to the square root of 2.
  for (int k = 0; k <= 128; k += 16) {
    float l, r;
    AudPanToStereoVolume(k / 128.0f, &l, &r);
    EXPECT_NEAR(l * l + r * r, 2.0f, 1e-5f) << k;
  }
  theAudCfg.m_nPanMethod = 2;
  float l, r;
  AudPanToStereoVolume(0.25f, &l, &r);
  // The squares here are 2 * (1 - 0.25) and 2 * 0.25, again with a sum of 2.
  EXPECT_FLOAT_EQ(l, std::sqrt(1.5f));
  EXPECT_FLOAT_EQ(r, std::sqrt(0.5f));
}

}  // namespace
