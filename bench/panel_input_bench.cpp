// MIDI input reaching the panels: a panel of 500 widgets whose controller
// actions cover 16 channels, fed 3000 controller messages a second through
// the virtual loopback device into the real engine. Reported: the time from
// sending a message to the moved widget on the user-interface thread
// (p50, p99, max, in ms; the goal is a p99 under 16 ms) and the most thread
// messages waiting at once (bounded by the observer's ring), beside the
// cost of matching one message in the panel and in a plain loop over the
// same 500 (kind, channel, number) entries.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Afx.h"
#include "CDialvaneHostApp.h"
#include "CEvent.h"
#include "CPanel.h"
#include "CPanelEventObserver.h"
#include "CSeq.h"
#include "CThreadMsg.h"
#include "CTrack.h"
#include "CWCluster.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"
#include "SeqTransport.h"
#include "mme/MmDevices.h"
#include "mme/MmSystem.h"
#include "win32/Win32.h"
#include "win32/Win32Profile.h"

namespace {
constexpr int kActions = 500;
constexpr int kRate = 3000;       // messages a second
constexpr int kSeconds = 2;

// The program's filter: thread messages reach their objects.
class CFilterApp : public CWinApp {
 public:
  BOOL PreTranslateMessage(MSG* msg) override { return !msg->hwnd && CThreadMsg::Dispatch(msg); }
};

// The channel (0..15) and controller number of entry i.
int ChannelOf(int i) { return i % 16; }
int NumberOf(int i) { return 20 + i / 16; }

struct Fixture {
  Fixture() {
    static CFilterApp app;
    AfxEnsureApplication();
    char tmpl[] = "/tmp/fm-panel-input-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("FRETMORA_CONFIG_DIR", dir.c_str(), 1);
    WritePrivateProfileString("MIDI Output Devices", "0", kMmCaptureName, "VNXSEQ.INI");
    WritePrivateProfileString("MIDI Output Devices", "MaxOutPort", "0", "VNXSEQ.INI");
    WritePrivateProfileString("MIDI Input Devices", "0", kMmLoopbackName, "VNXSEQ.INI");
    WritePrivateProfileString("MIDI Input Devices", "MaxInPort", "0", "VNXSEQ.INI");
    WritePrivateProfileString("Options", "SendLocalOff", "0", "VNXSEQ.INI");
    song = CSeq::Create();
    CTrack::Create(song, 0)->SetPort(0);
    panel = std::make_unique<CPanel>(&host, song);
    for (int i = 0; i < kActions; ++i) {
      CWidget* w = CWidgetCtlFactory::CreateControl(kKindSlider, panel.get(), panel->GetRoot());
      w->SetTrackNumber(1);
      const std::string alias = "W" + std::to_string(i);
      w->SetAlias(alias.c_str());
      w->GetPrimaryAction().SetAction(0xB0, std::to_string(ChannelOf(i) + 1).c_str(),
                                      std::to_string(NumberOf(i)).c_str(), alias.c_str(), 0, 0);
      widgets.push_back(w);
      entries.push_back({0xB0, ChannelOf(i), NumberOf(i)});
    }
  }
  ~Fixture() {
    panel.reset();
    CSeq::Destroy(song);
  }
  std::string dir;
  CDialvaneHostApp host{nullptr};
  CSeq* song = nullptr;
  std::unique_ptr<CPanel> panel;
  std::vector<CWidget*> widgets;
  std::vector<std::tuple<int, int, int>> entries;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

DWORD Cc(int i, int value) { return (DWORD)(0xB0 | ChannelOf(i)) | (DWORD)NumberOf(i) << 8 | (DWORD)value << 16; }

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void BM_LoopbackInputToMovedWidget(benchmark::State& state) {
  Fixture& f = Shared();
  if (SeqOpen("Sonadrive", 16, TRUE) == SEQOPEN_FAILED) {
    state.SkipWithError("the engine did not open");
    return;
  }
  // The engine reads its inputs while it has a song.
  SeqSetPlaySong(f.song);
  CPanelEventObserver& obs = CPanelEventObserver::Get();
  obs.AddPanel(f.panel.get());
  HMIDIOUT out = nullptr;
  if (midiOutOpen(&out, (UINT)FmMidiFindOutDevice(kMmLoopbackName), 0, 0, 0) != MMSYSERR_NOERROR) {
    state.SkipWithError("no loopback device");
    obs.RemovePanel(f.panel.get());
    SeqClose();
    return;
  }
  std::vector<double> latencies;
  for (auto _ : state) {
    const int total = kRate * kSeconds;
    std::vector<std::atomic<int64_t>> sent(kActions);
    std::vector<int> value(kActions), seen(kActions);
    for (int i = 0; i < kActions; ++i) {
      seen[(size_t)i] = f.widgets[(size_t)i]->GetValue();
      sent[(size_t)i] = 0;
    }
    obs.ResetQueueCounts();
    std::atomic<bool> done{false};
    std::thread feeder([&] {
      const auto start = std::chrono::steady_clock::now();
      for (int n = 0; n < total; ++n) {
        std::this_thread::sleep_until(start + std::chrono::microseconds((int64_t)n * 1000000 / kRate));
        const int i = n % kActions;
        const int v = (n / kActions) % 127 + 1;
        sent[(size_t)i] = NowNs();
        midiOutShortMsg(out, Cc(i, v));
      }
      done = true;
    });
    const int64_t until = NowNs() + (int64_t)(kSeconds + 2) * 1000000000;
    while (NowNs() < until) {
      AfxPumpMessages();
      const int64_t now = NowNs();
      for (int i = 0; i < kActions; ++i) {
        const int v = f.widgets[(size_t)i]->GetValue();
        if (v == seen[(size_t)i]) continue;
        seen[(size_t)i] = v;
        if (const int64_t at = sent[(size_t)i].load(); at) latencies.push_back((double)(now - at) / 1e6);
      }
      if (done && obs.GetQueueDepth() == 0 && (int)latencies.size() >= total - kActions) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    feeder.join();
  }
  midiOutClose(out);
  obs.RemovePanel(f.panel.get());
  SeqSetPlaySong(nullptr);
  SeqClose();
  std::sort(latencies.begin(), latencies.end());
  auto at = [&](double q) {
    return latencies.empty() ? -1.0 : latencies[std::min(latencies.size() - 1, (size_t)(q * (double)latencies.size()))];
  };
  state.counters["moves"] = (double)latencies.size();
  state.counters["p50_ms"] = at(0.50);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = latencies.empty() ? -1.0 : latencies.back();
  state.counters["max_queue_depth"] = obs.GetMaxQueueDepth();
  state.counters["dropped"] = obs.GetDroppedCount();
}
BENCHMARK(BM_LoopbackInputToMovedWidget)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One controller message matched by the panel (every action asked, the
// matching one takes its value).
void BM_PanelMatchesOneMessage(benchmark::State& state) {
  Fixture& f = Shared();
  int n = 0;
  for (auto _ : state) {
    const int i = n % kActions;
    CEvent e;
    e.InitChannel(CEvent::Control, NumberOf(i), (n / kActions) % 127 + 1);
    e.SetChannel(ChannelOf(i));
    f.panel->OnMidiEvent(e);
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PanelMatchesOneMessage);

// The same message against a plain table of the 500 entries.
void BM_PlainLoopMatchesOneMessage(benchmark::State& state) {
  Fixture& f = Shared();
  int n = 0;
  int hits = 0;
  for (auto _ : state) {
    const int i = n % kActions;
    const int kind = 0xB0, channel = ChannelOf(i), number = NumberOf(i);
    for (const auto& [k, c, num] : f.entries) hits += k == kind && c == channel && num == number;
    benchmark::DoNotOptimize(hits);
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainLoopMatchesOneMessage);
}  // namespace
