// Hyphenation of lyric words: HyphenateWord of the library (loaded by name,
// as the lyrics views load it) over 100,000 words of its own dictionary, in
// a fixed shuffled order, beside a peer in the same run: a hash map from
// each word in lower case to its hyphenated form, built here from the same
// lines, looked up with the same words (lowered per look-up, as the library
// compares without case). The goal is the library within 3x of the peer.
//
// This is a benchmark: it reports, it asserts nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "win32/Win32.h"

namespace {

typedef int (*HyphenOpenFn)();
typedef int (*HyphenateWordFn)(const char*, char*, int);

struct Data {
  HMODULE lib = nullptr;
  HyphenateWordFn hyphenate = nullptr;
  std::vector<std::string> words;   // as looked up
  std::unordered_map<std::string, std::string> peer;
};

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z')
      c = (char)(c - 'A' + 'a');
  return s;
}

Data& Load() {
  static Data d;
  if (d.lib)
    return d;
  d.lib = LoadLibrary("Syllabrix");
  if (!d.lib) {
    fprintf(stderr, "hyphen_bench: libSyllabrix.so is not in %s\n", GetLibraryFolder().c_str());
    exit(1);
  }
  auto open = reinterpret_cast<HyphenOpenFn>(GetProcAddress(d.lib, "_HyphenOpen@0"));
  d.hyphenate = reinterpret_cast<HyphenateWordFn>(GetProcAddress(d.lib, "_HyphenateWord@12"));
  if (!open || !d.hyphenate || open() != 0) {
    fprintf(stderr, "hyphen_bench: the library's entry points are missing\n");
    exit(1);
  }
  std::vector<std::string> all;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char name[2] = {letter, 0};
    HRSRC res = FindResource(d.lib, name, "DICT");
    if (!res)
      continue;
    const char* data = static_cast<const char*>(LockResource(LoadResource(d.lib, res)));
    std::istringstream in(std::string(data, SizeofResource(d.lib, res)));
    std::string line;
    while (std::getline(in, line)) {
      std::string plain(1, (char)(letter - 'A' + 'a'));
      for (char c : line)
        if (c != '-')
          plain += c;
      d.peer.emplace(Lower(plain), std::string(1, plain[0]) + line);
      all.push_back(plain);
    }
  }
  std::mt19937 rng(20261227);
  std::shuffle(all.begin(), all.end(), rng);
  while (d.words.size() < 100000 && !all.empty())
    for (size_t i = 0; i < all.size() && d.words.size() < 100000; ++i)
      d.words.push_back(all[i]);
  return d;
}

void BM_HyphenateWord(benchmark::State& state) {
  Data& d = Load();
  char out[160];
  size_t hits = 0;
  for (auto _ : state) {
    for (const std::string& w : d.words)
      hits += d.hyphenate(w.c_str(), out, sizeof out) == 5;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["words"] = (double)d.words.size();
  state.counters["hit_ratio"] = (double)hits / ((double)d.words.size() * (double)state.iterations());
  state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)d.words.size());
}
BENCHMARK(BM_HyphenateWord)->Unit(benchmark::kMillisecond);

void BM_PeerHashMap(benchmark::State& state) {
  Data& d = Load();
  char out[160];
  size_t hits = 0;
  for (auto _ : state) {
    for (const std::string& w : d.words) {
      auto it = d.peer.find(Lower(w));
      if (it != d.peer.end() && it->second.size() < sizeof out) {
        memcpy(out, it->second.c_str(), it->second.size() + 1);
        ++hits;
      }
    }
    benchmark::DoNotOptimize(hits);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)d.words.size());
}
BENCHMARK(BM_PeerHashMap)->Unit(benchmark::kMillisecond);

}  // namespace
