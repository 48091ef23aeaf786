// The track console's meters at their 40 ms period for 10 seconds of song:
// 64 armed audio strips and the 8 stereo main buses of eight virtual cards
// through the real driver. The tick (on the scheduling thread: the engine's
// input and output levels into the view's buffer) must stay under 0.1 ms;
// the inputs are fed a sine whose level swells and falls, so the meters
// move; the user-interface thread's work for one tick's levels (the strips'
// levels and the meters' bands repainted) is measured beside a plain
// repaint of the same meter rectangles in a tree of plain widgets, in the
// same run, and must stay within 2x of it (otherwise the run reports an
// error).
#include <benchmark/benchmark.h>

#include <QPainter>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "AppViews.h"
#include "AudLibrary.h"
#include "CAppShell.h"
#include "CAudChannels.h"
#include "CAudioTrackStrip.h"
#include "CMainStrip.h"
#include "CMeterCtrl.h"
#include "CSeq.h"
#include "CTarvConsoleView.h"
#include "CTarvConsoleViewFactory.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "SeqAudioArm.h"
#include "TarvelinRes.h"
#include "TestEnv.h"
#include "mme/MmDevices.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Profile.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTracks = 64, kCards = 8, kTicks = 250;   // 10 s at 40 ms

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Rig {
  CTarvelinApp* app = nullptr;
  CTarvelinDoc* doc = nullptr;
  CTarvConsoleView* view = nullptr;
  CBaseAppViewFactory::Registry registry;
};

Rig* MakeRig() {
  static Rig r;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  fmtest::ClearSettingsDir();
  AfxEnsureApplication();
  std::vector<FmWaveVirtualCard> cards(kCards);
  for (int i = 0; i < kCards; i++) cards[(size_t)i].name = "Fretmora Meter Wave " + std::to_string(i + 1);
  if (!FmWaveSetVirtualCards(cards)) return nullptr;
  for (UINT i = 0; i < waveOutGetNumDevs(); i++) {
    bool virtualOut = false;
    for (size_t c = 0; c < (size_t)kCards; c++) virtualOut = virtualOut || (int)i == FmWaveVirtualOutId(c);
    WritePrivateProfileString("DriverMap", ("UseWaveOut" + std::to_string(i + 1)).c_str(), virtualOut ? "1" : "0",
                              "Sonadrive.INI");
  }
  WritePrivateProfileString("Wave", "Fs", "2", "Sonadrive.INI");
  r.app = new CTarvelinApp;
  r.app->CreateScreenFonts(8, 0, 600);
  if (AudOpen("Sonadrive", FALSE, 0x7FFFFFFF) != 0) return nullptr;
  r.doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  if (!r.doc) return nullptr;
  const int inputs = std::max(1, CAudChannels::GetInputMeterCount());
  for (int n = 0; n < kTracks; ++n) {
    CTrack* t = CTrack::Create(r.doc->GetSeq(), n);
    t->SetPort(-1);
    t->m_nRecInput = n % inputs;
    t->m_nRecInputMask = 0;
    t->m_bArmed = TRUE;
  }
  // 11 s of a 1 kHz sine on every input, its level swelling every second.
  std::vector<BYTE> feed;
  for (int f = 0; f < 44100 * 11; ++f) {
    const double a = 16000.0 * (0.5 + 0.5 * std::sin(2 * M_PI * f / 44100.0));
    const auto v = (int16_t)(a * std::sin(2 * M_PI * 1000.0 * f / 44100.0));
    for (int ch = 0; ch < 2; ++ch) {
      feed.push_back((BYTE)(v & 0xFF));
      feed.push_back((BYTE)((v >> 8) & 0xFF));
    }
  }
  for (size_t c = 0; c < (size_t)kCards; ++c) FmWaveFeedInput(c, feed);
  r.registry = {{ID_VIEW_CONSOLE, &GetTarvConsoleViewFactory()}};
  CBaseAppViewFactory::InitAll(&r.registry);
  if (!OpenViewOfKind(r.doc, ID_VIEW_CONSOLE)) return nullptr;
  r.view = dynamic_cast<CTarvConsoleView*>(GetTarvConsoleViewFactory().FindView(r.doc));
  if (!r.view) return nullptr;
  CWnd* f = r.view->GetParentFrame();
  f->ShowWindow(SW_SHOW);
  f->MoveWindow(0, 0, 1920, 1080);
  AfxPumpMessages();
  return &r;
}

// The meters' rectangles in the view, as the plain tree repaints them.
std::vector<QRect> MeterRects(CTarvConsoleView* v, int* pMeters) {
  std::vector<QRect> rects;
  QWidget* view = v->AfxGetWidget();
  for (int i = 0; i < v->GetStripCount(); ++i) {
    CBaseConsoleStrip* s = v->GetStripAt(i);
    QWidget* part = nullptr;
    if (auto* m = dynamic_cast<CMainStrip*>(s)) part = m->GetMeter().AfxGetWidget();
    else if (auto* t = dynamic_cast<CTrackStrip*>(s); t && t->GetMeter()) part = t->GetMeter()->AfxGetWidget();
    if (part && part->isVisible()) rects.push_back(QRect(part->mapTo(view, QPoint(0, 0)), part->size()));
  }
  *pMeters = (int)rects.size();
  return rects;
}

class CPlainBox : public QWidget {
public:
  using QWidget::QWidget;
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 160, 0));
  }
};

void BM_MeterTicks(benchmark::State& state) {
  Rig* r = MakeRig();
  if (!r) {
    state.SkipWithError("no console on the virtual cards");
    return;
  }
  CTarvConsoleView* v = r->view;
  int meters = 0;
  const std::vector<QRect> rects = MeterRects(v, &meters);
  CPlainBox plain;
  plain.resize(v->AfxGetWidget()->size());
  plain.show();
  AfxPumpMessages();
  double tick = 0, ui = 0, repaint = 0, worstTick = 0;
  int ticks = 0;
  std::vector<float> levels(CBaseConsoleView::kMaxLevels);
  // The transport plays and the inputs are monitored: both kinds are shown.
  CAppShell::Get()->m_bPlaying = TRUE;
  v->m_bMonitoring = TRUE;
  ArmAudioRecordInputs(r->doc->GetSeq());
  CAudChannels::EnableInputMonitor(TRUE);
  for (auto _ : state) {
    auto due = Clock::now();
    for (int k = 0; k < kTicks; ++k) {
      due += std::chrono::milliseconds(v->m_nMeterPeriod);
      std::this_thread::sleep_until(due);
      auto t0 = Clock::now();
      const int n = v->GatherLevels(levels.data(), (int)levels.size());
      auto t1 = Clock::now();
      v->ShowLevels(levels.data(), n);
      AfxPumpMessages();
      auto t2 = Clock::now();
      for (const QRect& q : rects) plain.update(q);
      AfxPumpMessages();
      auto t3 = Clock::now();
      tick += Seconds(t0, t1);
      worstTick = std::max(worstTick, Seconds(t0, t1));
      ui += Seconds(t1, t2);
      repaint += Seconds(t2, t3);
      ++ticks;
    }
    state.SetIterationTime(ui);
  }
  CAudChannels::EnableInputMonitor(FALSE);
  DisarmAudioRecordInputs();
  v->m_bMonitoring = FALSE;
  CAppShell::Get()->m_bPlaying = FALSE;
  state.counters["meters"] = meters;
  state.counters["tick_ms"] = tick / ticks * 1e3;
  state.counters["worst_tick_ms"] = worstTick * 1e3;
  state.counters["ui_ms"] = ui / ticks * 1e3;
  state.counters["plain_repaint_ms"] = repaint / ticks * 1e3;
  state.counters["ui_over_plain"] = ui / std::max(repaint, 1e-9);
  if (tick / ticks > 1e-4) state.SkipWithError("the tick takes more than 0.1 ms");
  else if (ui > 2 * repaint) state.SkipWithError("the levels take more than twice a plain repaint");
}
BENCHMARK(BM_MeterTicks)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
