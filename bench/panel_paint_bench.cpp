// Sixty-four sliders of a real panel window, offscreen, each driven at
// 200 Hz through the propagation pass for a second of real time: the
// counter "paints_per_widget_s" is the window's paints per second (each
// covers every slider that changed; at most 60; the most of any run),
// "ui_ratio" the user-interface thread's time with painting over the same
// run with painting switched off (at most 2): the same window, hidden, so
// that its repaint requests, timer and invalidation run as they do shown
// and only the paints and their copies to the screen are missing. It is the
// median of nine such pairs of runs ("ui_ratio_worst" the largest).
// "ui_ratio_no_window" compares with the same run without a panel window at
// all.
//
// Sharing pictures by content: loading 500 distinct 300 x 300 8-bit
// pictures and one duplicate, where a new picture is compared byte for byte
// only with pictures of its own hash, beside the same loads each followed
// by a byte comparison with every picture already loaded (what a registry
// without hashes would walk). The counter "ratio" is hashed / walked time;
// "compares" counts the byte comparisons the hashed run made (one: the
// duplicate with its twin).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <cstring>
#include <vector>

#include "AfxWndClass.h"
#include "CPanel.h"
#include "CPanelWindow.h"
#include "CSeq.h"
#include "CSharedBitmap.h"
#include "CWCluster.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "CWnd.h"
#include "IDialvaneHostApp.h"
#include "WidgetRecord.h"

namespace {
constexpr int kPictures = 500;
constexpr int kSide = 300;

// Pictures of equal length that differ only in their last row, so that a
// byte comparison runs their whole length.
std::vector<BYTE> Picture(int n) {
  std::vector<BYTE> dib(40 + 256 * 4 + (size_t)kSide * kSide, 0x33);
  DWORD size = 40, image = kSide * kSide, used = 0;
  LONG side = kSide;
  WORD planes = 1, bpp = 8;
  DWORD compression = 0;
  memcpy(&dib[0], &size, 4);
  memcpy(&dib[4], &side, 4);
  memcpy(&dib[8], &side, 4);
  memcpy(&dib[12], &planes, 2);
  memcpy(&dib[14], &bpp, 2);
  memcpy(&dib[16], &compression, 4);
  memcpy(&dib[20], &image, 4);
  memcpy(&dib[32], &used, 4);
  memcpy(&dib[dib.size() - 4], &n, 4);
  return dib;
}

double LoadAll(const std::vector<std::vector<BYTE>>& dibs, bool walk) {
  auto t0 = std::chrono::steady_clock::now();
  std::vector<CSharedBitmap> live;
  live.reserve(dibs.size());
  size_t same = 0;
  for (const auto& d : dibs) {
    live.push_back(CSharedBitmap::FromDib(d));
    if (walk)
      for (size_t i = 0; i + 1 < live.size(); ++i)
        same += live[i].GetDib().size() == d.size() && memcmp(live[i].GetDib().data(), d.data(), d.size()) == 0;
  }
  benchmark::DoNotOptimize(same);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SharePicturesByHash(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  AfxEnsureApplication();
  std::vector<std::vector<BYTE>> dibs;
  for (int i = 0; i < kPictures; ++i) dibs.push_back(Picture(i));
  dibs.push_back(Picture(kPictures / 2));
  double hashed = 0, walked = 0;
  unsigned long long compares = 0;
  for (auto _ : state) {
    unsigned long long before = CSharedBitmap::s_nCompares;
    hashed += LoadAll(dibs, false);
    compares = CSharedBitmap::s_nCompares - before;
    walked += LoadAll(dibs, true);
  }
  state.counters["ratio"] = walked > 0 ? hashed / walked : 0;
  state.counters["compares"] = (double)compares;
}
}  // namespace

// The program's side as the sliders need it: nothing more.
class CBenchHost : public IDialvaneHostApp {
 public:
  void NotifyTrackChanged(int) override {}
  void UpdateTitle() override {}
  void UpdateToolBar() override {}
  void BeforeSaveLayout() override {}
  void RestoreFramePlacement() override {}
  int RunScript(const char*, char*, int, int, int) override { return 0; }
  int RunBinding(DWORD) override { return 0; }
  void FillCommandList(CComboBox*, DWORD) override {}
  int GetSelectedCommand(CComboBox*, DWORD*) override { return 0; }
  HWND GetActiveWindow() override { return nullptr; }
  DWORD GetLayoutDocValue() override { return 0; }
  BOOL EnsureTrackExists(int) override { return TRUE; }
  BOOL TranslateKey(UINT) override { return FALSE; }
  void SetModified() override {}
  CString GetLastOpenedPath() override { return ""; }
  CSeq* GetPlayingSong() override { return nullptr; }
  CSeq* GetRecordingSong() override { return nullptr; }
  void SetPanelRecording(BOOL) override {}
  CString GetPanelFolder() override { return ""; }
  int GetMaxPanelUndoSteps() override { return 128; }
  int GetBaseOctave() override { return 0; }
  BOOL GetShowWidgetBitmaps() override { return TRUE; }
  void Reserved22() override {}
  void CommitRecording(void*) override {}
  void ShowProgress(int, int, int, int) override {}
  BOOL Reserved25() override { return FALSE; }
  BOOL GetCompilationEnable() override { return FALSE; }
  long GetSelectionFrom() override { return 0; }
  long GetSelectionThru() override { return 0; }
};

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

int g_nPaints = 0;
std::vector<double> g_paintSeconds;
WNDPROC g_pfnPanelProc = nullptr;
LRESULT CountingProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg != WM_PAINT) return CallWindowProc(g_pfnPanelProc, h, msg, w, l);
  ++g_nPaints;
  const double t0 = ThreadSeconds();
  const LRESULT r = CallWindowProc(g_pfnPanelProc, h, msg, w, l);
  g_paintSeconds.push_back(ThreadSeconds() - t0);
  return r;
}

constexpr int kSliders = 64, kRateHz = 200;

enum class Painting { On, Off, NoWindow };

// One second of driving; the paints the window made. Hidden, the window
// takes the sliders' repaint requests but is never painted; without a
// window they go nowhere.
int DriveSliders(Painting painting, double* uiSeconds) {
  const bool painted = painting == Painting::On;
  CBenchHost host;
  CSeq* seq = CSeq::Create();
  int paints = 0;
  {
    CPanel panel(&host, seq);
    panel.GetRoot()->MoveTo(0, 0, 8 * 40 + 10, 8 * 60 + 10);
    std::vector<CWidget*> sliders;
    for (int i = 0; i < kSliders; ++i) {
      CWidget* w = CWidgetCtlFactory::CreateControl(kKindSlider, &panel, panel.GetRoot());
      w->MoveTo(5 + (i % 8) * 40, 5 + (i / 8) * 60, 30, 56);
      w->SetPort("0");
      sliders.push_back(w);
    }
    panel.WidgetBindingsChanged();
    CWnd parent;
    parent.CreateEx(0, "PanelPaintBench", "bench", WS_POPUP | (painted ? WS_VISIBLE : 0), CRect(0, 0, 340, 500),
                    nullptr, 0);
    std::unique_ptr<CPanelWindow> pw;
    if (painting != Painting::NoWindow) {
      pw = std::make_unique<CPanelWindow>(&panel);
      RECT r{0, 0, 340, 500};
      HWND h = pw->Create(parent.m_hWnd, 0, &r);
      g_pfnPanelProc = (WNDPROC)SetWindowLongPtr(h, GWLP_WNDPROC, (LONG_PTR)CountingProc);
      if (painted) pw->GetWnd()->UpdateWindow();
    }
    AfxPumpMessages();
    g_nPaints = 0;
    g_paintSeconds.clear();
    const double cpu0 = ThreadSeconds();
    const auto start = std::chrono::steady_clock::now();
    const auto period = std::chrono::microseconds(1000000 / kRateHz);
    for (int tick = 0; tick < kRateHz; ++tick) {
      std::this_thread::sleep_until(start + tick * period);
      for (int i = 0; i < kSliders; ++i) sliders[(size_t)i]->SetValue((tick * 3 + i) % 128, TRUE, nullptr, 0);
      AfxPumpMessages();
    }
    std::this_thread::sleep_until(start + kRateHz * period);
    AfxPumpMessages();
    *uiSeconds = ThreadSeconds() - cpu0;
    paints = g_nPaints;
    pw.reset();
    parent.DestroyWindow();
  }
  CSeq::Destroy(seq);
  return paints;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Runs with painting and without, in pairs, each pair in the other order
// than the one before: a second of a shared machine can be slow for
// reasons of its own, and the median pair leaves that out.
constexpr int kPairs = 9;

void BM_SlidersDrivenAt200Hz(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  AfxEnsureApplication();
  CPanel::RegisterGlobals();
  std::vector<double> ratios, ons, offs, paintMedians, paintSums;
  double bare = 0;
  int mostPaints = 0;
  for (auto _ : state) {
    ratios.clear(), ons.clear(), offs.clear(), paintMedians.clear(), paintSums.clear();
    for (int pair = 0; pair < kPairs; ++pair) {
      double on = 0, off = 0;
      for (int half = 0; half < 2; ++half) {
        if ((half == 0) == (pair % 2 == 0)) {
          mostPaints = std::max(mostPaints, DriveSliders(Painting::On, &on));
          // The window's own drawing of one paint (the median: a paint the
          // scheduler interrupted does not count).
          paintMedians.push_back(Median(g_paintSeconds));
          double sum = 0;
          for (double s : g_paintSeconds) sum += s;
          paintSums.push_back(sum);
        } else if (DriveSliders(Painting::Off, &off) != 0) {
          state.SkipWithError("the hidden window was painted");
        }
      }
      ons.push_back(on);
      offs.push_back(off);
      ratios.push_back(off > 0 ? on / off : 0);
    }
    DriveSliders(Painting::NoWindow, &bare);
  }
  state.counters["paints_per_widget_s"] = mostPaints;
  state.counters["ui_ratio"] = Median(ratios);
  state.counters["ui_ratio_worst"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["ui_ms"] = Median(ons) * 1e3;
  state.counters["unpainted_ms"] = Median(offs) * 1e3;
  state.counters["ui_ratio_no_window"] = bare > 0 ? Median(ons) / bare : 0;
  state.counters["paint_us"] = Median(paintMedians) * 1e6;
  state.counters["paints_ms"] = Median(paintSums) * 1e3;
}

BENCHMARK(BM_SlidersDrivenAt200Hz)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SharePicturesByHash)->Unit(benchmark::kMillisecond)->Iterations(3);
