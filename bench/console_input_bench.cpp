// Remote control under load: 512 controls of the track console bound to
// controllers (16 channels x 32 numbers), fed 3000 controller messages a
// second through the loopback cable whose input is a control source, the
// user-interface thread turning its message loop as the program does. The
// counters: p50 and p99 (ms) from a message's arrival at the observer to
// the moved control, the deepest the queue got, and how many values were
// passed over for a later one of the same control. Beside it, in the same
// run, matching a message against the 512 bindings in the observer and in
// a plain loop over the same (kind, channel, number) triples.
//
// Goals: p99 under 16 ms; matching within 5 x the plain loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "AfxMsgBox.h"
#include "AppViews.h"
#include "AudLibrary.h"
#include "CConsoleEventObserver.h"
#include "CEvent.h"
#include "CSeq.h"
#include "CTarvConsoleControl.h"
#include "CTarvConsoleView.h"
#include "CTarvConsoleViewFactory.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "CTrackStrip.h"
#include "RemoteSources.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"
#include "SeqTransport.h"
#include "TarvelinRes.h"
#include "TestEnv.h"
#include "mme/MmDevices.h"
#include "win32/Win32Profile.h"

namespace {

constexpr int kTracks = 80, kBindings = 512, kRate = 3000;

struct Bound {
  int kind, channel, number;
};

struct Setup {
  CTarvelinApp* app = nullptr;
  CTarvelinDoc* doc = nullptr;
  CTarvConsoleView* view = nullptr;
  CBaseAppViewFactory::Registry registry;
  std::vector<CTarvConsoleControl*> controls;
  std::vector<Bound> table;
  HMIDIOUT keys = nullptr;
  bool ok = false;
};

Setup& TheSetup() {
  static Setup s = [] {
    Setup s;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    fmtest::ClearSettingsDir();
    AfxEnsureApplication();
    s.app = new CTarvelinApp;
    s.app->CreateScreenFonts(8, 0, 600);
    if (AudOpen("Sonadrive", FALSE, 0x7FFFFFFF) != 0) return s;
    WritePrivateProfileString("MIDI Output Devices", "0", kMmCaptureName, "VNXSEQ.INI");
    WritePrivateProfileString("MIDI Output Devices", "MaxOutPort", "0", "VNXSEQ.INI");
    WritePrivateProfileString("MIDI Input Devices", "0", kMmLoopbackName, "VNXSEQ.INI");
    WritePrivateProfileString("MIDI Input Devices", "MaxInPort", "0", "VNXSEQ.INI");
    if (SeqOpen("Sonadrive", 16, FALSE) == SEQOPEN_FAILED) return s;
    s.doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    if (!s.doc) return s;
    CSeq* seq = s.doc->GetSeq();
    for (int n = 0; n < kTracks; ++n) {
      CTrack* t = CTrack::Create(seq, n);
      t->m_nPort = 0;
      t->m_nChannel = n % 16;
    }
    if (!SeqSetPlaySong(seq)) return s;
    s.registry = {{ID_VIEW_CONSOLE, &GetTarvConsoleViewFactory()}};
    CBaseAppViewFactory::InitAll(&s.registry);
    if (!OpenViewOfKind(s.doc, ID_VIEW_CONSOLE)) return s;
    s.view = dynamic_cast<CTarvConsoleView*>(GetTarvConsoleViewFactory().FindView(s.doc));
    if (!s.view) return s;
    AfxPumpMessages();
    const int ids[] = {CTrackStrip::IDC_VOLUME, CTrackStrip::IDC_PAN, CTrackStrip::IDC_CHORUS,
                       CTrackStrip::IDC_REVERB, CTrackStrip::IDC_MUTE, CTrackStrip::IDC_SOLO, CTrackStrip::IDC_ARM};
    for (int n = 0; n < kTracks && (int)s.controls.size() < kBindings; ++n) {
      CTarvConsoleView::SStripInfo* info = s.view->FindTrackStrip(n);
      auto* strip = info ? dynamic_cast<CTrackStrip*>(info->strip) : nullptr;
      for (int id : ids)
        if (CTarvConsoleControl* c = strip ? strip->GetControl(id) : nullptr)
          if ((int)s.controls.size() < kBindings) s.controls.push_back(c);
    }
    if ((int)s.controls.size() < kBindings) return s;
    CConsoleEventObserver& o = CConsoleEventObserver::Get();
    for (int i = 0; i < kBindings; ++i) {
      CTarvConsoleControl* c = s.controls[i];
      const Bound b{CBaseConsoleControl::RemoteController, i % 16, i / 16};
      c->m_propRemoteType.Set(b.kind);
      c->m_propChannel.m_nValue = b.channel;
      c->m_propController.m_nValue = b.number;
      o.AddBinding(c);
      s.table.push_back(b);
    }
    SetRemoteSourceNames({kMmLoopbackName});
    if (midiOutOpen(&s.keys, (UINT)FmMidiFindOutDevice(kMmLoopbackName), 0, 0, 0) != MMSYSERR_NOERROR) return s;
    s.ok = true;
    return s;
  }();
  return s;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, (size_t)(q * (double)(v.size() - 1) + 0.5))];
}

// One second of input at 3000 messages a second, cycling over the bound
// controllers with changing values.
void BM_RemoteInputUnderLoad(benchmark::State& state) {
  Setup& s = TheSetup();
  if (!s.ok) {
    state.SkipWithError("no console with 512 bindings on the engine");
    return;
  }
  CConsoleEventObserver& o = CConsoleEventObserver::Get();
  std::vector<double> latencies;
  latencies.reserve(kRate * 4);
  o.SetAppliedHook([&](CTarvConsoleControl*, float, int64_t arrival) {
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    latencies.push_back((double)(now - arrival) * 1e-6);
  });
  o.ResetStats();
  long long sent = 0;
  for (auto _ : state) {
    std::atomic<bool> done{false};
    std::thread feeder([&] {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kRate; ++i) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(1000000LL * i / kRate));
        const Bound& b = s.table[(size_t)i % s.table.size()];
        midiOutShortMsg(s.keys, (DWORD)(0xB0 | b.channel) | (DWORD)b.number << 8 | (DWORD)(i % 128) << 16);
      }
      done = true;
    });
    while (!done) {
      AfxPumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    feeder.join();
    for (int i = 0; i < 50; ++i) {
      AfxPumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sent += kRate;
  }
  o.SetAppliedHook(nullptr);
  const CConsoleEventObserver::SStats st = o.GetStats();
  state.counters["p50_ms"] = Percentile(latencies, 0.50);
  state.counters["p99_ms"] = Percentile(latencies, 0.99);
  state.counters["max_depth"] = st.maxDepth;
  state.counters["coalesced"] = (double)st.coalesced;
  state.counters["dropped"] = (double)st.dropped;
  state.counters["applied"] = (double)latencies.size();
  state.counters["sent"] = (double)sent;
}

// A message on a bound channel whose number no control has: the whole list
// is walked and nothing moves.
CEvent Unmatched() {
  CEvent e;
  e.InitChannel(CEvent::Control | 3, 100, 64);
  return e;
}

void BM_ObserverMatch(benchmark::State& state) {
  Setup& s = TheSetup();
  if (!s.ok) {
    state.SkipWithError("no console with 512 bindings on the engine");
    return;
  }
  const CEvent e = Unmatched();
  for (auto _ : state) CConsoleEventObserver::Get().Dispatch(&e);
}

void BM_PlainLoopMatch(benchmark::State& state) {
  Setup& s = TheSetup();
  if (!s.ok) {
    state.SkipWithError("no console with 512 bindings on the engine");
    return;
  }
  const CEvent e = Unmatched();
  const std::vector<Bound>& table = s.table;
  for (auto _ : state) {
    const int kind = e.GetType(), channel = e.GetChannel(), number = e.GetCtrlNum();
    int hits = 0;
    for (const Bound& b : table)
      if (b.channel == channel && kind == CEvent::Control && b.kind == CBaseConsoleControl::RemoteController &&
          b.number == number)
        ++hits;
    benchmark::DoNotOptimize(hits);
  }
}

}  // namespace

BENCHMARK(BM_RemoteInputUnderLoad)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObserverMatch);
BENCHMARK(BM_PlainLoopMatch);
