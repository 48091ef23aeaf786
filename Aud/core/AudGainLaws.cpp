#include "AudGainLaws.h"

#include <cmath>

#include "CAudConfig.h"

namespace {

// Velocity to gain, per volume method.
float s_aVelGain[CAudConfig::kVolMethods][128];
// Pan index 0 (hard left) .. 64 (centre): the gain of the near side and of
// the far side, per pan method.
float s_aPanGain[CAudConfig::kPanMethods][65][2];

// Built when the library is loaded.
[[maybe_unused]] const bool s_bTablesBuilt = (CAudConfig::InitVolPanTables(), true);

int ClampIndex(int v) { return v < 0 ? 0 : (v > 127 ? 127 : v); }

}  // namespace

void AudVelGainStep(int g, int* pnMul, int* pnShift) {
  g = ClampIndex(g);
  if (g == 0) {
    *pnMul = 0;
    *pnShift = 0;
  } else if (g <= 14) {
    *pnMul = g + 1;
    *pnShift = 15;
  } else {
    // Doubles every 8 steps: (8 + (g + 1) mod 8) * 2^(floor((g + 1) / 8) - 16).
    *pnMul = 8 + (g + 1) % 8;
    *pnShift = 16 - (g + 1) / 8;
  }
}

void AudPanGainStep(int k, int* pnMul, int* pnShift) {
  if (k <= 0) {
    *pnMul = 0;
    *pnShift = 0;
    return;
  }
  if (k > 64) k = 64;
  // (9 + (k - 1) mod 8) * 2^(floor((k - 1) / 8) - 11): 0.75 dB a step.
  *pnMul = 9 + (k - 1) % 8;
  *pnShift = 11 - (k - 1) / 8;
}

void CAudConfig::InitVolPanTables() {
  for (int v = 0; v < 128; ++v) {
    int nMul, nShift;
    AudVelGainStep(v, &nMul, &nShift);
    s_aVelGain[0][v] = (float)std::ldexp((double)nMul, -nShift);
    // Square law with unity at 103, cubed above it.
    const float c = 9.4259594e-05f;   // nearest single to 1/10609
    float f = (float)(v * v) * c;
    s_aVelGain[1][v] = v <= 103 ? f : f * f * f;
  }
  const double pi = 3.14159265358979323846;
  for (int k = 0; k <= 64; ++k) {
    int nMul, nShift;
    AudPanGainStep(k, &nMul, &nShift);
    s_aPanGain[0][k][0] = 1.0f;
    s_aPanGain[0][k][1] = (float)std::ldexp((double)nMul, -nShift);
    s_aPanGain[1][k][0] = (float)(std::sqrt(2.0) * std::cos(k * pi / 256.0));
    s_aPanGain[1][k][1] = (float)(std::sqrt(2.0) * std::sin(k * pi / 256.0));
    s_aPanGain[2][k][0] = (float)std::sqrt(2.0 * (1.0 - k / 128.0));
    s_aPanGain[2][k][1] = (float)std::sqrt(2.0 * k / 128.0);
  }
}

float AudMidiVolToGain(int v) {
  v = ClampIndex(v);
  return (float)(v * v) * 6.2000123e-05f;   // nearest single to 1/16129
}

int AudGainToMidiVol(float g) {
  if (!(g > 0.0f)) return 0;   // negative, zero and NaN
  double r = std::sqrt((double)g * 16129.0);
  return r >= 127.0 ? 127 : (int)r;
}

float AudMidiVelToGain(int v) { return s_aVelGain[theAudCfg.GetVolMethod()][ClampIndex(v)]; }

int AudGainToMidiVel(float g) {
  if (g != g) return 0;
  const float* t = s_aVelGain[theAudCfg.GetVolMethod()];
  int lo = 0, hi = 128, mid = 64;
  for (;;) {
    if (g < t[mid]) {
      hi = mid;
    } else if (g == t[mid]) {
      return mid;
    } else {
      lo = mid;
    }
    mid = (lo + hi) / 2;
    if (mid == lo) return mid;
  }
}

void AudPanToStereoVolume(float pan, float* pLeft, float* pRight) {
  if (pan != pan) pan = 0.5f;
  pan = pan < 0.0f ? 0.0f : (pan > 1.0f ? 1.0f : pan);
  const auto& row = s_aPanGain[theAudCfg.GetPanMethod()];
  int idx = (int)(pan * 128.0f);
  float l, r;
  if (idx <= 64) {
    l = row[idx][0];
    r = row[idx][1];
  } else {
    l = row[128 - idx][1];
    r = row[128 - idx][0];
  }
  if (pLeft) *pLeft = l;
  if (pRight) *pRight = r;
}
