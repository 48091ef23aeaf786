// Incoming MIDI against a panel's actions. 2000 actions of mixed kinds and
// channels take 100,000 controller events and 10,000 system-exclusive
// messages of 20 bytes, each offered to every action in turn as the
// panel's input handler offers it; beside them, in the same run, a plain
// loop compares (kind, channel, number) over 2000 entries for the same
// events, and for the messages each entry's fixed bytes. Matching must
// stay within 5x of the loop and find the same actions in the same order.
// Building and matching a message of a 255-entry pattern are reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CAction.h"
#include "CEvent.h"
#include "CPanel.h"
#include "CWnd.h"
#include "HeadlessPanel.h"

namespace {
using Clock = std::chrono::steady_clock;
// Seconds elapsed since t0, on a steady clock so that a change of the system time can't distort a
// measurement.
double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

CPanel& Panel() { return HeadlessPanel(); }

// What the plain loops compare. For the system-exclusive kind only bytes decides a match, since
// channel and number are stored but not tested; for the other kinds bytes stays empty.
struct Entry {
  int kind, channel, number;
  std::vector<int> bytes;  // of a message; -1: any byte
};

// Builds both sides of the comparison from one fixed-seed sequence, so every run measures the same
// set. Eight kinds in rotation over 2000 give 250 actions of each.
struct Actions {
  Actions() {
    const DWORD kinds[] = {CAction::kController, CAction::kNote, CAction::kRpn,     CAction::kKeyAft,
                           CAction::kPatch,      CAction::kWheel, CAction::kChanAft, CAction::kSysxData};
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
      DWORD kind = kinds[i % 8];
      int channel = (int)(rng() % 16), number = (int)(rng() % 128);
      auto a = std::make_unique<CAction>(&Panel(), nullptr, 0);
      // Fifty value names in rotation, so several actions name the same value.
      std::string value = "v" + std::to_string(i % 50);
      if (kind == CAction::kSysxData) {
        std::string pattern = "$F0 $43 " + std::to_string(number);
        std::vector<int> bytes = {0xF0, 0x43, number};
        // Positions 3 to 18 hold their own index, except 10, which takes the value. With three
        // leading bytes and the closing $F7 that makes 20, the length of the messages sent later.
        for (int b = 3; b < 19; ++b) {
          pattern += b == 10 ? " " + value : " " + std::to_string(b);
          bytes.push_back(b == 10 ? -1 : b);
        }
        bytes.push_back(0xF7);
        a->SetAction(kind, "", (pattern + " $F7").c_str(), "", 0, 0);
        entries.push_back({(int)kind, channel, number, bytes});
        actions.push_back(std::move(a));
        continue;
      } else {
        // The action's text counts channels from 1 while the entry keeps them from 0: channel 0 is
        // written "1".
        a->SetAction(kind, std::to_string(channel + 1).c_str(), std::to_string(number).c_str(), value.c_str(), 0, 0);
      }
      entries.push_back({(int)kind, channel, number, {}});
      actions.push_back(std::move(a));
    }
  }
  // actions[i] and entries[i] describe the same action. Both result lists record i, so the two
  // vectors must grow together and in the same order.
  std::vector<std::unique_ptr<CAction>> actions;
  std::vector<Entry> entries;
};

// Built on the first call and then shared by both benchmarks, which call it before starting their
// clocks.
Actions& TheActions() {
  static Actions a;
  return a;
}

// Events are prepared ahead of the timed loops. With 250 controller actions and 16 x 128 channel
// and number pairs, about 100,000 x 250 / 2048, or 12,200, matches are to be expected.
void BM_ControllersAgainstTwoThousandActions(benchmark::State& state) {
  Actions& all = TheActions();
  constexpr int kEvents = 100000;
  std::mt19937 rng(11);
  std::vector<CEvent> events(kEvents);
  for (CEvent& e : events) {
    e.InitChannel(CEvent::Control, (int)(rng() % 128), (int)(rng() % 128));
    e.SetChannel((int)(rng() % 16));
  }
  double match = 0, plain = 0;
  std::vector<int> matched, compared;
  for (auto _ : state) {
    matched.clear();
    compared.clear();
    auto t0 = Clock::now();
    // A match is stored as event x 2000 + action: event 3 with action 7 gives 6007. The largest
    // code, 199,999,999, fits an int, and 2000 must stay the number of actions for codes to be
    // unique.
    for (int n = 0; n < kEvents; ++n)
      for (size_t i = 0; i < all.actions.size(); ++i)
        if (all.actions[i]->MatchEvent(events[(size_t)n], -1)) matched.push_back(n * 2000 + (int)i);
    match = Since(t0) / kEvents;
    t0 = Clock::now();
    for (int n = 0; n < kEvents; ++n) {
      const CEvent& e = events[(size_t)n];
      int kind = e.GetType(), channel = e.GetChannel(), number = e.GetCtrlNum();
      for (size_t i = 0; i < all.entries.size(); ++i) {
        const Entry& x = all.entries[i];
        // Compares an action kind with an event type directly, so this relies on both using the
        // same number for controllers.
        if (x.kind == kind && x.channel == channel && x.number == number) compared.push_back(n * 2000 + (int)i);
      }
    }
    plain = Since(t0) / kEvents;
  }
  state.counters["match_us"] = match * 1e6;
  state.counters["plain_us"] = plain * 1e6;
  state.counters["ratio"] = plain > 0 ? match / plain : 0;
  state.counters["matches"] = (double)matched.size();
  // Comparing the vectors whole checks the order as well as the set of matches.
  if (matched != compared) state.SkipWithError("matching and the plain scan found different actions");
  if (match > 5 * plain) state.SkipWithError("matching is more than 5x the plain scan");
}

void BM_SysxAgainstTwoThousandActions(benchmark::State& state) {
  Actions& all = TheActions();
  constexpr int kMessages = 10000;
  std::mt19937 rng(13);
  std::vector<CEvent> messages(kMessages);
  for (CEvent& e : messages) {
    BYTE bytes[20] = {0xF0, 0x43, (BYTE)(rng() % 128)};
    // Byte 10 is random because the patterns have their value there; the others repeat the
    // patterns' fixed bytes, so only byte 2 decides which actions match.
    for (int b = 3; b < 19; ++b) bytes[b] = (BYTE)(b == 10 ? rng() % 128 : b);
    bytes[19] = 0xF7;
    e.InitSysxData(CEvent::SysxData, bytes, 20);
  }
  double per = 0, plain = 0;
  std::vector<int> matched, compared;
  for (auto _ : state) {
    matched.clear();
    compared.clear();
    auto t0 = Clock::now();
    for (int n = 0; n < kMessages; ++n)
      for (size_t i = 0; i < all.actions.size(); ++i)
        if (all.actions[i]->MatchEvent(messages[(size_t)n], -1)) matched.push_back(n * 2000 + (int)i);
    per = Since(t0) / kMessages;
    t0 = Clock::now();
    for (int n = 0; n < kMessages; ++n) {
      const CEvent& e = messages[(size_t)n];
      const BYTE* bytes = e.GetSysxData();
      size_t length = (size_t)e.GetSysxDataLength();
      for (size_t i = 0; i < all.entries.size(); ++i) {
        const Entry& x = all.entries[i];
        // The length must be tested before the byte loop, which indexes x.bytes up to the
        // message's length.
        if (x.kind != CAction::kSysxData || x.bytes.size() != length) continue;
        size_t b = 0;
        while (b < length && (x.bytes[b] < 0 || x.bytes[b] == bytes[b])) ++b;
        // b reaches length only if no byte differed; a wrong number stops it at 2.
        if (b == length) compared.push_back(n * 2000 + (int)i);
      }
    }
    plain = Since(t0) / kMessages;
  }
  state.counters["per_message_us"] = per * 1e6;
  state.counters["plain_us"] = plain * 1e6;
  state.counters["ratio"] = plain > 0 ? per / plain : 0;
  state.counters["matches"] = (double)matched.size();
  // Two empty lists would compare equal, so a run without matches has to be refused separately.
  if (matched.empty()) state.SkipWithError("no message matched");
  if (matched != compared) state.SkipWithError("matching and the plain scan found different actions");
  if (per > 5 * plain) state.SkipWithError("matching is more than 5x the plain scan");
}

void BM_LongestPattern(benchmark::State& state) {
  std::string pattern = "$F0";
  // 253 items between $F0 and $F7 make 255: the 127 odd positions name the value w, the even ones
  // are constants. The modulo keeps constants below 128, so position 130 becomes 2.
  for (int i = 1; i < 254; ++i) pattern += i % 2 ? " w" : " " + std::to_string(i % 128);
  pattern += " $F7";
  CAction a(&Panel(), nullptr, 0);
  if (a.SetAction(CAction::kSysxData, "", pattern.c_str(), "", 0, 0) != 0 || a.GetPatternCount() != 255)
    state.SkipWithError("the pattern did not compile");
  double build = 0, match = 0;
  for (auto _ : state) {
    CEvent e;
    auto t0 = Clock::now();
    for (int i = 0; i < 2000; ++i) {
      // Reset for each build, so that all 2000 start from the same cursor.
      int cursor = 0;
      a.BuildSysxData(e, &cursor);
    }
    build = Since(t0) / 2000;
    t0 = Clock::now();
    int n = 0;
    // Matches the message left in e by the last build. Summing the results lets one test after the
    // clock has stopped cover all 2000 calls.
    for (int i = 0; i < 2000; ++i) n += a.MatchSysx(e.GetSysxData(), e.GetSysxDataLength());
    match = Since(t0) / 2000;
    if (n != 2000) state.SkipWithError("the built message does not match its pattern");
  }
  state.counters["build_us"] = build * 1e6;
  state.counters["match_us"] = match * 1e6;
}
}  // namespace

// One iteration is enough, as the body itself makes 200 million MatchEvent calls. The reported
// milliseconds cover both loops; the separate figures are in the counters.
BENCHMARK(BM_ControllersAgainstTwoThousandActions)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SysxAgainstTwoThousandActions)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LongestPattern)->Unit(benchmark::kMillisecond)->Iterations(1);
