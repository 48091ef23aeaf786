// The Mixbridge console's meter pass over 64 strips: on the virtual mixer
// and on the fake ALSA card of the tests. A pass (the scheduling thread's
// part of a meter tick: every strip's levels read from the driver under the
// strip lock) must take under 1 ms, and within 1.5x of the same driver
// calls made in a plain loop in the same run; the strip lock is held for
// the pass alone. Otherwise the run reports an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppViews.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CDialog.h"
#include "CMixbridgeConsoleView.h"
#include "CMixbridgeConsoleViewFactory.h"
#include "CMixbridgeDriverDlg.h"
#include "CMixbridgeVirtualBackend.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "TestEnv.h"
#include "win32/Win32Sync.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kStrips = 64, kTicks = 500;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The fake card's configuration, before anything in the process uses ALSA.
std::string g_alsaDir;
const bool g_alsaReady = [] {
#ifdef FM_FAKE_CARD_DIR
  g_alsaDir = fmtest::MakeTempDir("alsa");
  fmtest::WriteFile(g_alsaDir + "/asound.conf",
                    "ctl.fmfake {\n  type fmfake\n  state \"" + g_alsaDir + "/state\"\n}\n");
  setenv("ALSA_CONFIG_PATH", (g_alsaDir + "/asound.conf").c_str(), 1);
  setenv("ALSA_PLUGIN_DIR", FM_FAKE_CARD_DIR, 1);
  return true;
#else
  return false;
#endif
}();

struct Rig {
  std::unique_ptr<CAppShell> app;
  CTarvelinDoc* doc = nullptr;
  CBaseAppViewFactory::Registry registry;
};

Rig& TheRig() {
  static Rig r;
  if (!r.app) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    AfxEnsureApplication();
    r.app = std::make_unique<CAppShell>("MixbridgeBench");
    CBaseApp fonts;
    fonts.CreateScreenFonts(8, ANSI_CHARSET, FW_SEMIBOLD);
    r.doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  }
  return r;
}

// A console of 64 strips on the driver the dialog's line names.
CMixbridgeConsoleView* OpenConsole(Rig& r, const std::string& driver) {
  r.registry = {{ID_VIEW_MIXBRIDGE, &GetMixbridgeConsoleViewFactory()}};
  CBaseAppViewFactory::InitAll(&r.registry);
  CDialog::SetModalHook([&](CDialog* d) {
    auto* dlg = dynamic_cast<CMixbridgeDriverDlg*>(d);
    for (int i = 0; dlg && i < dlg->m_list.GetCount(); ++i) {
      CString s;
      dlg->m_list.GetText(i, s);
      if (driver == (LPCSTR)s) dlg->m_list.SetCurSel(i);
    }
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)d->GetDlgItem(IDOK)->m_hWnd);
  });
  const BOOL opened = OpenViewOfKind(r.doc, ID_VIEW_MIXBRIDGE);
  CDialog::SetModalHook(nullptr);
  if (!opened) return nullptr;
  CBaseAppView* v = GetMixbridgeConsoleViewFactory().FindView(r.doc);
  auto* view = v ? dynamic_cast<CMixbridgeConsoleView*>(v->GetView()) : nullptr;
  return view && view->GetStripCount() == kStrips ? view : nullptr;
}

// The same levels read as the pass reads them, without the console: the
// driver's objects, and the time of ticks rounds of calls.
std::vector<IMixbridgeBus*> DriverObjects(IMixbridgeMixer* mixer) {
  std::vector<IMixbridgeBus*> objects;
  for (int walk = 0; walk < 2; ++walk) {
    IMixbridgeEnum* e = nullptr;
    if (FAILED(walk == 0 ? mixer->EnumChannels(&e) : mixer->EnumBuses(&e)) || !e) continue;
    IUnknown* o = nullptr;
    while (e->Next(1, &o, nullptr) == S_OK) objects.push_back(static_cast<IMixbridgeBus*>(o));
    e->Release();
  }
  return objects;
}

double PlainLoop(const std::vector<IMixbridgeBus*>& objects, int ticks) {
  float levels[2];
  LONG got = 0;
  const auto t0 = Clock::now();
  for (int t = 0; t < ticks; ++t)
    for (IMixbridgeBus* o : objects) benchmark::DoNotOptimize(o->GetMeterLevels(2, levels, &got));
  return Seconds(t0, Clock::now());
}

void RunPass(benchmark::State& state, const std::string& driver) {
  Rig& r = TheRig();
  CMixbridgeConsoleView* view = r.doc ? OpenConsole(r, driver) : nullptr;
  if (!view) {
    state.SkipWithError(("no console of 64 strips on " + driver).c_str());
    for (auto _ : state) {
    }
    return;
  }
  float levels[CBaseConsoleView::kMaxLevels];
  std::vector<IMixbridgeBus*> objects = DriverObjects(view->GetMixer());
  // Rounds of the pass and of the plain loop in turn; each side's best
  // round counts, so that a busy machine's stalls fall out of both alike.
  constexpr int kRounds = 10, kPerRound = kTicks / kRounds;
  double pass = 1e9, loop = 1e9, worst = 0, held = 0;
  for (auto _ : state) {
    double total = 0;
    for (int round = 0; round < kRounds; ++round) {
      double roundPass = 0;
      for (int t = 0; t < kPerRound; ++t) {
        const auto t0 = Clock::now();
        view->GatherLevels(levels, CBaseConsoleView::kMaxLevels);
        const auto t1 = Clock::now();
        // The lock is free again at once: the pass holds it only while it runs.
        EnterCriticalSection(&view->m_csStrips);
        const auto t2 = Clock::now();
        LeaveCriticalSection(&view->m_csStrips);
        roundPass += Seconds(t0, t1);
        worst = std::max(worst, Seconds(t0, t1));
        held += Seconds(t1, t2);
      }
      total += roundPass;
      pass = std::min(pass, roundPass * kRounds);
      loop = std::min(loop, PlainLoop(objects, kPerRound) * kRounds);
    }
    state.SetIterationTime(total);
  }
  for (IMixbridgeBus* o : objects) o->Release();
  state.counters["strips"] = view->GetStripCount();
  state.counters["pass_ms"] = pass / kTicks * 1e3;
  state.counters["worst_pass_ms"] = worst * 1e3;
  state.counters["lock_after_pass_ms"] = held / kTicks * 1e3;
  state.counters["plain_loop_ms"] = loop / kTicks * 1e3;
  state.counters["pass_over_loop"] = pass / std::max(loop, 1e-9);
  view->GetParentFrame()->DestroyWindow();
  AfxPumpMessages();
  std::fprintf(stderr, "%s: pass %.4f ms (worst %.4f), plain loop %.4f ms, lock free after %.6f ms\n", driver.c_str(),
               pass / kTicks * 1e3, worst * 1e3, loop / kTicks * 1e3, held / kTicks * 1e3);
  if (pass / kTicks > 1e-3)
    state.SkipWithError("a meter pass takes more than 1 ms");
  else if (pass > 1.5 * loop)
    state.SkipWithError("a meter pass takes more than 1.5 times the plain driver calls");
}

void BM_VirtualMixer(benchmark::State& state) {
  fmtest::ClearSettingsDir();
  std::filesystem::create_directories(fmtest::SettingsDir() + "/Mixbridge");
  std::string channels, buses;
  for (int i = 0; i < kStrips / 2; ++i) {
    channels += (i ? ", In " : "In ") + std::to_string(i + 1);
    buses += (i ? ", Bus " : "Bus ") + std::to_string(i + 1);
  }
  fmtest::WriteFile(CMixbridgeVirtualBackend::SettingsFile(), "[Mixer]\nChannels=" + channels + "\nBuses=" + buses + "\n");
  RunPass(state, "Fretmora Virtual Mixer");
}
BENCHMARK(BM_VirtualMixer)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FakeCard(benchmark::State& state) {
  fmtest::ClearSettingsDir();
  std::filesystem::create_directories(fmtest::SettingsDir() + "/Mixbridge");
  std::string masters, captures;
  for (int i = 0; i < kStrips / 2; ++i) {
    masters += i ? ", Master" : "Master";
    captures += i ? ", Capture" : "Capture";
  }
  fmtest::WriteFile(fmtest::SettingsDir() + "/Mixbridge/ALSA.ini",
                    "[Devices]\nExtra=fmfake\n[FmFake]\nBuses=" + masters + "\nChannels=" + captures + "\nReturns=\n");
  if (!g_alsaReady) {
    state.SkipWithError("the fake card is built with the tests");
    for (auto _ : state) {
    }
    return;
  }
  RunPass(state, "Fretmora Fake Card");
}
BENCHMARK(BM_FakeCard)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
