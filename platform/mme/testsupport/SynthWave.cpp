#include "SynthWave.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <cmath>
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
    out.push_back(10 * std::log10(sum / w.rate + 1e-12));
  }
  return out;
}

bool RenderWithFluidsynth(const std::string& smf, const std::string& wav) {
  std::string cmd = "fluidsynth -ni -q -F '" + wav + "' -r 44100 '" + kGm + "' '" + smf + "' >/dev/null 2>&1";
  return system(cmd.c_str()) == 0;
}

}  // namespace synthwave
