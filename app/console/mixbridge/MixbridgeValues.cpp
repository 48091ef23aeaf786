/*
 * Converts between gain, decibels and fader position, and makes the display texts. Gain and
 * position never convert directly: both directions pass through decibels and share one table, so a
 * changed point moves both mappings together. The searches rely on the table falling strictly in
 * both columns.
 */
#include "MixbridgeValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Mixbridge.h"
#include "win32/CodePage.h"

namespace {

struct SPoint {
  float dB, pos;
};
// From the top down; position 0 at -96 dB.
constexpr SPoint kTable[] = {{24, 120},  {18, 118},  {12, 114},  {6, 109},   {0, 104},
                             {-5, 91.5f}, {-10, 79.6f}, {-15, 65.1f}, {-20, 53.4f}, {-30, 40},
                             {-40, 27.8f}, {-50, 15.3f}, {-60, 9.6f}, {-70, 6.4f}, {-96, 0}};
constexpr int kPoints = (int)(sizeof kTable / sizeof kTable[0]);

// byDb chooses which column is the input. For -7 dB between (-5, 91.5) and (-10, 79.6) the result
// is 91.5 - 2 * 11.9 / 5 = 86.74.
float Lerp(const SPoint& a, const SPoint& b, float x, bool byDb) {
  const float x0 = byDb ? a.dB : a.pos, x1 = byDb ? b.dB : b.pos;
  const float y0 = byDb ? a.pos : a.dB, y1 = byDb ? b.pos : b.dB;
  return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

}  // namespace

float GainToDb(float gain) { return gain == 0.0f ? -96.0f : 20.0f * std::log10(gain); }

float DbToGain(float dB) { return std::pow(10.0f, dB * 0.05f); }

float DbToFaderPos(float dB) {
  if (dB <= kTable[kPoints - 1].dB) return 0.0f;
  for (int i = 1; i < kPoints; ++i)
    if (kTable[i].dB <= dB) return Lerp(kTable[i - 1], kTable[i], dB, true);
  // Only a NaN gets here, such as the decibels of a negative gain; the last point catches every
  // other value.
  return 0.0f;
}

float FaderPosToDb(float pos) {
  if (pos <= 0.0f) return -96.0f;
  // The first point at or below pos closes the segment. Position 100 lies between 104 and 91.5,
  // giving -5 * 4 / 12.5 = -1.6 dB.
  for (int i = 1; i < kPoints; ++i)
    if (kTable[i].pos <= pos) return Lerp(kTable[i - 1], kTable[i], pos, false);
  return -96.0f;
}

float GainToFaderPos(float gain) { return DbToFaderPos(GainToDb(gain)); }

float FaderPosToGain(float pos) { return DbToGain(FaderPosToDb(pos)); }

CString FormatDb(float dB) {
  char b[32];
  std::snprintf(b, sizeof b, "%1.1fdB", (double)dB);
  return CString(b);
}

CString FormatPan(float v, float lo, float hi) {
  const float a = std::min(lo, hi), z = std::max(lo, hi);
  v = std::clamp(v, a, z);
  const float mid = (lo + hi) * 0.5f;
  char b[32];
  // Equal limits also end here, which keeps the divisions below from a zero span. In -1 to 1,
  // -0.25 reads "25.00% L".
  if (v == mid) return CString("  C");
  if (v < mid)
    std::snprintf(b, sizeof b, "%.2f%% L", (double)((mid - v) / (mid - lo) * 100.0f));
  else
    std::snprintf(b, sizeof b, "%.2f%% R", (double)((v - mid) / (hi - mid) * 100.0f));
  return CString(b);
}

CString GetMixbridgeName(IUnknown* pObject) {
  if (!pObject) return CString();
  IMixbridgeNamed* named = nullptr;
  if (FAILED(pObject->QueryInterface(IID_IMixbridgeNamed, (void**)&named)) || !named) return CString();
  LPOLESTR text = nullptr;
  CString out;
  if (SUCCEEDED(named->GetName(&text)) && text) {
    char b[256] = {};
    // The size passed spares the last zero byte, so b stays terminated even when the name does not
    // fit.
    WideCharToMultiByte(CP_ACP, 0, text, -1, b, (int)sizeof b - 1, nullptr, nullptr);
    out = b;
  }
  CoTaskMemFree(text);
  named->Release();
  return out;
}
