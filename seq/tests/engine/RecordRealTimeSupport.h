// Recording in real time: a second thread performs a dense piece into the
// loopback while the play thread pumps and the input thread records, as a
// player would; the take is then checked event for event against what was
// sent, and the song saved as a Standard MIDI File is read back by midicsv.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CFile.h"
#include "MidiFile.h"
#include "RecordTestSupport.h"
#include "TestEnv.h"

namespace recordtest {

class RealTimeRecord : public RecordTest {
protected:
  RealTimeRecord() { m_bStepped = false; }

  struct Played {
    int key;
    DWORD onMs, offMs;   // when the performer sent them (timeGetTime)
  };

  // A piece of nSeconds: up to six voices of distinct keys, notes of 20 to
  // 400 ms starting every 5 to 40 ms.
  static std::vector<std::pair<DWORD, DWORD>> Piece(int nSeconds, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::pair<DWORD, DWORD>> ev;   // {ms after start, message}
    std::map<int, DWORD> busyUntil;
    for (DWORD t = 200; t < (DWORD)nSeconds * 1000; t += 5 + rng() % 36) {
      int key = 36 + (int)(rng() % 60);
      if (busyUntil[key] + 5 > t) continue;
      DWORD len = 20 + rng() % 381;
      ev.push_back({t, 0x90u | ((DWORD)key << 8) | ((DWORD)(1 + rng() % 127) << 16)});
      ev.push_back({t + len, 0x80u | ((DWORD)key << 8)});
      busyUntil[key] = t + len;
    }
    std::stable_sort(ev.begin(), ev.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return ev;
  }

  // Plays the piece into a recording, on a clean run once more where the
  // first one starved; use it as ASSERT_NO_FATAL_FAILURE(Perform(…)).
  void Perform(int nSeconds) {
    PlayUnstarved([&] { PerformOnce(nSeconds); });
  }
  void PerformOnce(int nSeconds) {
    m_played.clear();
    m_lStopTick = 0;
    auto piece = Piece(nSeconds, 22);
    ASSERT_TRUE(StartRecording());
    std::atomic<bool> done{false};
    std::map<int, size_t> open;
    std::thread performer([&] {
      DWORD t0 = timeGetTime();
      for (auto& [ms, msg] : piece) {
        while ((LONG)(timeGetTime() - (t0 + ms)) < 0) Sleep(1);
        DWORD now = timeGetTime();
        Send(msg);
        int key = (int)((msg >> 8) & 0x7F);
        if ((msg & 0xF0) == 0x90) {
          open[key] = m_played.size();
          m_played.push_back({key, now, 0});
        } else {
          m_played[open[key]].offMs = now;
        }
      }
      done = true;
    });
    PollWhilePerforming(done, performer, [&] { return (long)piece.size(); });
    m_lStopTick = song->GetNow();
    SeqStopPlay(FALSE);
  }

  // Every note sent is in the take once, at its time and with its length
  // (the song plays 24/100 ticks a millisecond).
  void CheckTake() {
    std::vector<CStream*> clips = Clips();
    ASSERT_EQ(clips.size(), 1u);
    std::vector<CEvent> ev = Events(clips[0]);
    ASSERT_GT(m_played.size(), 100u);
    ASSERT_EQ(ev.size(), m_played.size()) << "a note lost or doubled";
    std::vector<Played> sent = m_played;
    std::stable_sort(sent.begin(), sent.end(), [](auto& a, auto& b) { return a.onMs < b.onMs; });
    // The song's tick 0 in the performer's milliseconds, from the middle offset.
    std::vector<double> offs;
    for (size_t i = 0; i < ev.size(); i++) offs.push_back(ev[i].GetTime() - sent[i].onMs * 0.24);
    std::vector<double> sorted = offs;
    std::sort(sorted.begin(), sorted.end());
    double off = sorted[sorted.size() / 2];
    int bad = 0;
    size_t late = 0;
    for (size_t i = 0; i < ev.size(); i++) {
      const CEvent& e = ev[i];
      // Notes that start in the same tick may come in either order.
      size_t j = i;
      while (j < sent.size() && sent[j].key != e.GetKey() && j < i + 8) j++;
      if (j >= sent.size() || sent[j].key != e.GetKey()) {
        bad++;
        continue;
      }
      std::swap(sent[i], sent[j]);
      double at = sent[i].onMs * 0.24 + off, len = (sent[i].offMs - sent[i].onMs) * 0.24;
      // A time is whole ticks: within one tick of when it was sent, and one
      // timer period (1 ms) for each of the two clocks that read it, the
      // performer's when it sent the note and the engine's when it stamped
      // it; a length, as the difference of two such times, within two ticks
      // and the same four periods.
      double dt = std::abs(e.GetTime() - at), dl = std::abs(e.GetNoteDuration() - len);
      if (dt > 1.0 + 2 * 0.24 || dl > 2.0 + 4 * 0.24) {
        // A machine whose every core is busy can hold an ordinary thread for
        // a few milliseconds now and then: one note in a thousand may come
        // that late (within 20 ms), never more, and never lost or doubled.
        if (dt <= 1.0 + 20 * 0.24 && dl <= 2.0 + 40 * 0.24) {
          late++;
          std::printf("  late on a busy machine: note %zu key %d at %d (sent %.2f) length %d (sent %.2f)\n", i,
                      e.GetKey(), (int)e.GetTime(), at, (int)e.GetNoteDuration(), len);
          continue;
        }
        if (bad++ < 5)
          ADD_FAILURE() << "note " << i << " key " << e.GetKey() << " at " << e.GetTime() << " (sent " << at << ") length "
                        << e.GetNoteDuration() << " (sent " << len << ")";
      }
    }
    EXPECT_EQ(bad, 0);
    EXPECT_LE(late, ev.size() / 1000) << "notes late by more than a timer period";
  }

  // The song as a Standard MIDI File, read by midicsv: the same notes.
  void CheckWithMidicsv() {
    FM_NEED(fmtest::HaveProgram("/usr/bin/midicsv"), "midicsv (package midicsv)");
    std::string path = (std::filesystem::temp_directory_path() / ("fm-record-" + std::to_string(getpid()) + ".mid")).string();
    {
      CFile f;
      ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
      int res = 12;
      SeqWriteMidiFileOfFormat(f, song, 3, res);
      f.Close();
      ASSERT_EQ(res, 12);
    }
    std::string cmd = "/usr/bin/midicsv '" + path + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> got;
    std::map<int, long> on;
    char line[512];
    while (fgets(line, sizeof line, p)) {
      int tr, ch, key, vel;
      long t;
      char kind[32];
      if (std::sscanf(line, "%d, %ld, %31[^,], %d, %d, %d", &tr, &t, kind, &ch, &key, &vel) != 6) continue;
      std::string k = kind;
      if (k == "Note_on_c" && vel > 0) {
        on[key] = t;
      } else if (k == "Note_off_c" || (k == "Note_on_c" && vel == 0)) {
        got.push_back(std::to_string(on[key]) + " " + std::to_string(key) + " " + std::to_string(t - on[key]));
      }
    }
    pclose(p);
    std::remove(path.c_str());
    std::vector<std::string> want;
    for (const CEvent& e : Events(Clips().at(0)))
      want.push_back(std::to_string(e.GetTime()) + " " + std::to_string(e.GetKey()) + " " + std::to_string(e.GetNoteDuration()));
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }

  std::vector<Played> m_played;
  LONG m_lStopTick = 0;
};

}  // namespace recordtest
