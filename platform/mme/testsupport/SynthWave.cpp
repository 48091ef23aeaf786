/*
 * Turns timed MIDI messages into a MIDI file, has the fluidsynth command render such a file to a
 * wave, and measures waves. ReadWave mixes a file down to mono, giving an empty Wave if it cannot
 * be opened; Onsets and RmsPerSecond then work on that mono signal.
 */
#include "SynthWave.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace synthwave {

bool Exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

Wave ReadWave(const std::string& path) {
  Wave w;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return w;
  std::vector<float> lr((size_t)info.frames * info.channels);
  sf_readf_float(f, lr.data(), info.frames);
  sf_close(f);
  w.rate = info.samplerate;
  for (sf_count_t i = 0; i < info.frames; i++) {
    float s = 0;
    for (int c = 0; c < info.channels; c++) s += lr[(size_t)i * info.channels + c];
    w.mono.push_back(s / (float)info.channels);
  }
  return w;
}

// Compares the energy of each block of about 1 ms with the mean of the 20 before it, so nothing in
// the first 20 blocks is reported. After an onset 50 blocks are skipped, lest one attack count
// twice.
std::vector<double> Onsets(const Wave& w) {
  int fr = w.rate / 1000;
  std::vector<double> e;
  for (size_t i = 0; i + fr <= w.mono.size(); i += fr) {
    double s = 0;
    for (int k = 0; k < fr; k++) s += (double)w.mono[i + k] * w.mono[i + k];
    e.push_back(s / fr);
  }
  std::vector<double> out;
  for (size_t i = 20; i < e.size(); i++) {
    double before = 0;
    for (size_t k = i - 20; k < i; k++) before += e[k];
    before /= 20;
    if (e[i] > 1e-6 && e[i] > 8 * before) {
      // At 44100 Hz a block is 44 samples, slightly under 1 ms: block 1000 is at 997.7 ms.
      out.push_back((double)i * fr * 1000 / w.rate);
      i += 50;
    }
  }
  return out;
}

std::vector<double> RmsPerSecond(const Wave& w, double startMs) {
  std::vector<double> out;
  size_t from = (size_t)(startMs * w.rate / 1000);
  for (size_t s = from; s + w.rate <= w.mono.size(); s += w.rate) {
    double sum = 0;
    for (int k = 0; k < w.rate; k++) sum += (double)w.mono[s + k] * w.mono[s + k];
    // The small term keeps the logarithm finite; pure silence gives -120 dB.
    out.push_back(10 * std::log10(sum / w.rate + 1e-12));
  }
  return out;
}

bool WriteSmf(const std::vector<Timed>& msgs, const std::string& path) {
  std::string trk;
  auto vlq = [&](uint32_t v) {
    unsigned char b[5];
    int n = 0;
    b[n++] = v & 0x7F;
    while (v >>= 7) b[n++] = 0x80 | (v & 0x7F);
    while (n) trk += (char)b[--n];
  };
  vlq(0);
  trk += std::string("\xFF\x51\x03\x07\xA1\x20", 6);   // 500000 us a quarter
  uint32_t at = 0;
  for (const Timed& m : msgs) {
    // Messages must come in time order, as the unsigned difference would wrap.
    vlq(m.ms - at);
    at = m.ms;
    int st = m.msg & 0xFF;
    trk += (char)st;
    trk += (char)((m.msg >> 8) & 0x7F);
    if ((st & 0xE0) != 0xC0) trk += (char)((m.msg >> 16) & 0x7F);   // program and channel pressure: one byte
  }
  vlq(0);
  trk += std::string("\xFF\x2F\x00", 3);
  // The last two bytes are 500 ticks a quarter, which at 500000 us makes a tick 1 ms. The explicit
  // length keeps the zero bytes.
  std::string f("MThd\0\0\0\6\0\0\0\1\x01\xF4", 14);
  f += "MTrk";
  for (int s = 24; s >= 0; s -= 8) f += (char)((trk.size() >> s) & 0xFF);
  f += trk;
  FILE* out = fopen(path.c_str(), "wb");
  if (!out) return false;
  bool ok = fwrite(f.data(), 1, f.size(), out) == f.size();
  return fclose(out) == 0 && ok;
}

bool RenderWithFluidsynth(const std::string& smf, const std::string& wav) {
  std::string cmd = "fluidsynth -ni -q -F '" + wav + "' -r 44100 '" + kTestSoundFont + "' '" + smf + "' >/dev/null 2>&1";
  return system(cmd.c_str()) == 0;
}

}  // namespace synthwave
