// Compact Audio Data over an hour of audio (60 wave files of a minute,
// 16-bit mono at 44.1 kHz) of which half is used: each file holds two
// clips of a quarter of it. Beside it, in the same run, cp of a file of the
// used bytes alone: the floor of copying that much audio. Goal: within 2 x.
// The command returns once the clips read the new file, which reaches the
// disk on a thread of its own; with the argument 1 the time runs on until
// it has (what a save right after the command waits for), beside cp and
// sync.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "AudLibrary.h"
#include "CAudDataCompactor.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CFileRef.h"
#include "CRegion.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CompactAudio.h"
#include "TestEnv.h"
#include "win32/Win32Ui.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 60;
constexpr LONG kRate = 44100, kFrames = 60 * kRate, kQuarter = kFrames / 4;

struct Put {
  std::string& s;
  void U32(uint32_t v) {
    for (int i = 0; i < 4; i++) s.push_back((char)(v >> (8 * i)));
  }
  void U16(uint16_t v) {
    s.push_back((char)v);
    s.push_back((char)(v >> 8));
  }
};

// A minute of noise as a 16-bit mono wave file.
bool WriteMinute(const std::string& path, uint32_t seed) {
  std::string s;
  Put p{s};
  const uint32_t bytes = (uint32_t)kFrames * 2;
  s += "RIFF";
  p.U32(36 + bytes);
  s += "WAVEfmt ";
  p.U32(16);
  p.U16(1);
  p.U16(1);
  p.U32((uint32_t)kRate);
  p.U32((uint32_t)kRate * 2);
  p.U16(2);
  p.U16(16);
  s += "data";
  p.U32(bytes);
  s.resize(44 + bytes);
  uint32_t x = seed;
  for (size_t i = 44; i < s.size(); i++) {
    x = x * 1664525u + 1013904223u;
    s[i] = (char)(x >> 24);
  }
  std::ofstream out(path, std::ios::binary);
  out.write(s.data(), (std::streamsize)s.size());
  return (bool)out;
}

struct Material {
  std::string dir, used, copy;
  std::vector<std::string> files;
  bool ok = false;
};

Material& TheMaterial() {
  static Material m = [] {
    Material r;
    if (AudOpen("Sonadrive", FALSE, 0x7FFFFFFF) != 0) return r;
    r.dir = fmtest::MakeTempDir("compact_bench");
    for (int f = 0; f < kFiles; f++) {
      r.files.push_back(r.dir + "/take" + std::to_string(f) + ".wav");
      if (!WriteMinute(r.files.back(), 1234567u + (uint32_t)f)) return r;
    }
    // The used half's bytes in one file, for cp.
    r.used = r.dir + "/used.raw";
    r.copy = r.dir + "/copy.raw";
    std::ofstream(r.used, std::ios::binary).write(std::string((size_t)kFiles * kFrames, '\x55').data(),
                                                  (std::streamsize)kFiles * kFrames);
    r.ok = fs::file_size(r.used) == (uintmax_t)kFiles * kFrames;
    return r;
  }();
  return m;
}

// A song whose track f holds the file's second and fourth quarter as clips.
CSeq* MakeSong(const Material& m, CAudDocument* pAud) {
  CSeq* seq = CSeq::Create();
  seq->m_pAudDoc = pAud;
  for (int f = 0; f < kFiles; f++) {
    CTrack* track = CTrack::Create(seq, f);
    CStream* clip = CStream::Create(track, 0, TRUE);
    for (LONG from : {kQuarter, 3 * kQuarter}) {
      CAudEvent* whole = CAudEvent::Create();
      CAudEvent* part = CAudEvent::Create();
      CRegion region;
      if (!region.Init(pAud, m.files[(size_t)f].c_str()) || !whole->GetImp()->PasteRegion(region, 0) ||
          !whole->Copy(from, from + kQuarter, part))
        return seq;
      // As a saved song's: the file stays when its clips go.
      region.GetFileRef()->SetArchived(TRUE);
      CAudEvent::Destroy(whole);
      CEvent e;
      e.InitWave(part);
      e.SetSampleStartTime(seq, from, FALSE);
      clip->InsertEvent(clip->FindFirstAfter((LONG)e.GetTime()), e);
    }
  }
  return seq;
}

void BM_CompactAudioData(benchmark::State& state) {
  Material& m = TheMaterial();
  if (!m.ok) {
    state.SkipWithError("no engine or no room for the audio");
    return;
  }
  SetCompactProgress([](DWORD, DWORD, LPCSTR) -> BOOL { return TRUE; });
  AudSetProgressAdvise(nullptr);
  CMessageBoxAnswer ok(IDOK);
  uintmax_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CAudDocument* aud = CAudDocument::Create();
    aud->SetDataPath(m.dir.c_str());
    CSeq* seq = MakeSong(m, aud);
    state.ResumeTiming();
    if (!CompactAudioData(seq)) {
      state.SkipWithError("the compaction failed");
      break;
    }
    if (state.range(0) && FAILED(CAudDataCompactor::Settle())) {
      state.SkipWithError("the new file did not reach the disk");
      break;
    }
    state.PauseTiming();
    // As closing the song does.
    if (FAILED(CAudDataCompactor::Settle())) {
      state.SkipWithError("the new file did not reach the disk");
      break;
    }
    for (const auto& e : fs::directory_iterator(m.dir))
      if (e.path().filename().string().rfind("WRK", 0) == 0) written = fs::file_size(e.path());
    seq->m_pAudDoc = nullptr;
    CSeq::Destroy(seq);
    delete aud;
    state.ResumeTiming();
  }
  SetCompactProgress(nullptr);
  state.counters["bytes"] = (double)written;
}

// cp of the used bytes; with the argument 1 the copy is made durable as
// well (sync), as the compaction's file is before a song may name it or
// the files it replaces go; cp alone leaves the bytes in memory.
void BM_CpUsedBytes(benchmark::State& state) {
  Material& m = TheMaterial();
  if (!m.ok) {
    state.SkipWithError("no engine or no room for the audio");
    return;
  }
  const std::string command =
      "cp '" + m.used + "' '" + m.copy + "'" + (state.range(0) ? " && sync '" + m.copy + "'" : std::string());
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("cp failed");
      break;
    }
    state.PauseTiming();
    fs::remove(m.copy);
    state.ResumeTiming();
  }
  state.counters["bytes"] = (double)fs::file_size(m.used);
}

BENCHMARK(BM_CompactAudioData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CpUsedBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
