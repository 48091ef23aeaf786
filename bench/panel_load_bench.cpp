// The widget layer at size. Loading a panel of 2000 widgets with nine texts
// each and 1000 aliases from memory, beside a plain pass that reads the
// same records and texts into vectors in the same run (ratio: load / plain,
// to stay within 20); alias lookup by a walk of the sorted list against the
// panel's hashed index; a snapshot of 5000 widgets, its time and the memory
// it takes at its peak, written into a block that doubles against one that
// grows by 1 KB steps; a locate of 200 track-bound widgets over 16 tracks of
// 100,000 events, beside one plain backward scan of every track (ratio:
// locate / scan, to stay within 2).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "CAction.h"
#include "CEvent.h"
#include "CPanel.h"
#include "CPanelMemFile.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CUndoNormalizeParent.h"
#include "CVariable.h"
#include "CWCluster.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "CWnd.h"
#include "PanelString.h"
#include "TestHost.h"

namespace {
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
size_t HeapInUse() { return mallinfo2().uordblks; }

void EnsureApp() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  AfxEnsureApplication();
}

// A panel of n widgets under clusters of 20, every widget with nine texts
// and one of `aliases` aliases.
std::unique_ptr<CPanel> BuildPanel(CSeq* seq, int n, int aliases) {
  auto panel = std::make_unique<CPanel>(nullptr, seq);
  panel->BeginUpdate();
  CWCluster* cluster = nullptr;
  for (int i = 0; i < n; ++i) {
    if (i % 20 == 0) {
      cluster = CWidgetCtlFactory::CreateControl(kKindCluster, panel.get(), panel->GetRoot())->AsCluster();
      cluster->MoveTo(i, 0, 100, 400);
    }
    CWidget* w = CWidgetCtlFactory::CreateControl(1 + i % 7, panel.get(), cluster);
    std::string alias = "Alias" + std::to_string(i % aliases);
    w->MoveTo(i, 10, 30, 40);
    w->GetCtl()->SetLabelText(("Widget " + std::to_string(i)).c_str());
    w->SetAlias(alias.c_str());
    w->GetPrimaryAction().SetAction(0xB0, "1", "7", alias.c_str(), 0, 0);
    w->GetReturnAction().SetAction(0xB0, "1", "8", "0", 0, 0);
    w->SetTrackNumber(i % 16 + 1);
  }
  panel->EndUpdate();
  return panel;
}

struct LoadFixture {
  LoadFixture() {
    EnsureApp();
    auto panel = BuildPanel(nullptr, 2000, 1000);
    CPanelMemFile f;
    panel->Save(&f);
    body.assign((const char*)f.GetBufferPtr(), (size_t)f.GetLength());
  }
  std::string body;
};

LoadFixture& Load() {
  static LoadFixture f;
  return f;
}

// The plain pass: the same chunks read record by record and text by text
// into vectors, nothing made of them.
void PlainRead(const std::string& body, std::vector<WIDGETRECORD>& records, std::vector<std::string>& texts) {
  const char* p = body.data();
  LONG pw;
  memcpy(&pw, p, 4);
  p += 4 + (pw > 0 ? pw : 0);
  PANELHEADER h;
  memcpy(&h, p, sizeof h);
  p += sizeof h + 4 * h.nTracks;
  struct Reader {
    const char* p;
    void Chunk(std::vector<WIDGETRECORD>& records, std::vector<std::string>& texts) {
      WIDGETCHUNKHEADER ch;
      memcpy(&ch, p, sizeof ch);
      p += sizeof ch;
      records.emplace_back();
      memcpy(&records.back(), p, sizeof(WIDGETRECORD));
      p += sizeof(WIDGETRECORD);
      for (int i = 0; i < 9; ++i) {
        LONG n;
        memcpy(&n, p, 4);
        p += 4;
        std::string t(p, (size_t)(n > 0 ? n : 0));
        for (char& c : t) c = (char)SwapNibbles((BYTE)c);
        texts.push_back(std::move(t));
        p += n > 0 ? n : 0;
      }
      GUID cluster;
      GetWidgetKindGuid(kKindCluster, &cluster);
      if (ch.guid == cluster) {
        DWORD count;
        memcpy(&count, p, 4);
        p += 4;
        for (DWORD i = 0; i < count; ++i) Chunk(records, texts);
      }
    }
  } r{p};
  r.Chunk(records, texts);
}

void BM_LoadTwoThousandWidgets(benchmark::State& state) {
  LoadFixture& fx = Load();
  double load = 0, plain = 0;
  for (auto _ : state) {
    CPanel panel(nullptr, nullptr);
    CPanelMemFile f((BYTE*)fx.body.data(), (UINT)fx.body.size());
    auto t0 = Clock::now();
    BOOL ok = panel.Load(&f, kPanelViewChunk, (DWORD)fx.body.size(), 0);
    auto t1 = Clock::now();
    f.Detach();
    if (!ok || panel.GetWidgets().size() != 2000 + 100 + 1) state.SkipWithError("the panel did not read");
    std::vector<WIDGETRECORD> records;
    std::vector<std::string> texts;
    auto t2 = Clock::now();
    PlainRead(fx.body, records, texts);
    auto t3 = Clock::now();
    benchmark::DoNotOptimize(records.data());
    load += Seconds(t0, t1);
    plain += Seconds(t2, t3);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["ratio"] = plain > 0 ? load / plain : 0;
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)fx.body.size());
}

// Names looked up by walking the sorted list, as a list without an index
// would, against the panel's hashed index.
void BM_AliasLookup(benchmark::State& state) {
  EnsureApp();
  auto panel = BuildPanel(nullptr, 1000, 1000);
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) names.push_back("ALIAS" + std::to_string((i * 7919) % 1000));
  bool hashed = state.range(0) != 0;
  for (auto _ : state) {
    size_t found = 0;
    for (const std::string& n : names) {
      if (hashed) {
        found += panel->FindAlias(n.c_str()) != nullptr;
      } else {
        for (CVariable* v : panel->GetAliases())
          if (strcasecmp(v->GetName(), n.c_str()) == 0) {
            ++found;
            break;
          }
      }
    }
    if (found != names.size()) state.SkipWithError("a name was not found");
  }
  state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)names.size());
  state.SetLabel(hashed ? "hashed" : "linear");
}

// A file in memory whose block grows by 1 KB at a time, each step a new
// block and a copy: what a snapshot costs without doubling.
class CStepFile : public CFile {
 public:
  ULONGLONG GetPosition() const override { return m_pos; }
  ULONGLONG Seek(LONGLONG off, UINT from) override {
    LONGLONG base = from == CFile::begin ? 0 : from == CFile::current ? (LONGLONG)m_pos : (LONGLONG)m_size;
    m_pos = (size_t)(base + off);
    return m_pos;
  }
  UINT Read(void*, UINT) override { return 0; }
  void Write(const void* p, UINT n) override {
    if (m_pos + n > m_cap) {
      size_t cap = m_cap;
      while (cap < m_pos + n) cap += 1024;
      std::unique_ptr<BYTE[]> grown(new BYTE[cap]);
      if (m_size) memcpy(grown.get(), m_block.get(), m_size);
      m_block = std::move(grown);
      m_cap = cap;
    }
    memcpy(m_block.get() + m_pos, p, n);
    m_pos += n;
    if (m_pos > m_size) m_size = m_pos;
  }
  ULONGLONG GetLength() const override { return m_size; }
  void SetLength(ULONGLONG n) override { m_size = (size_t)n; }
  void Flush() override {}

 private:
  std::unique_ptr<BYTE[]> m_block;
  size_t m_pos = 0, m_size = 0, m_cap = 0;
};

void BM_SnapshotOfFiveThousandWidgets(benchmark::State& state) {
  EnsureApp();
  auto panel = BuildPanel(nullptr, 5000, 1000);
  for (CWidget* w : panel->GetRoot()->GetChildren()) panel->ToggleSelect(w);
  bool doubling = state.range(0) != 0;
  size_t peak = 0, bytes = 0;
  for (auto _ : state) {
    size_t before = HeapInUse();
    auto t0 = Clock::now();
    if (doubling) {
      CWidgetSnapshot snap(panel.get());
      if (!snap.CopyWidgetsToUndoHistory()) state.SkipWithError("the snapshot failed");
      bytes = snap.GetSize();
      peak = std::max(peak, HeapInUse() - before);
    } else {
      std::vector<DWORD> ids, parents;
      CWidget::s_pSaveIds = &ids;
      CWidget::s_nSaveCursor = 0;
      CStepFile f;
      if (!panel->SaveSelection(&f)) state.SkipWithError("the stream failed");
      CWidget::s_pSaveIds = nullptr;
      bytes = (size_t)f.GetLength();
      peak = std::max(peak, HeapInUse() - before);
    }
    state.SetIterationTime(Seconds(t0, Clock::now()));
  }
  state.counters["bytes"] = (double)bytes;
  state.counters["peak_heap"] = (double)peak;
  state.SetLabel(doubling ? "doubling" : "1 KB steps");
}

struct ChaseFixture {
  static constexpr int kTracks = 16, kEvents = 100000, kWidgets = 200;
  ChaseFixture() : seq(CSeq::Create()) {
    EnsureApp();
    // Each track: its widgets' controllers at the very start, then notes;
    // a locate to the end walks the whole track back to find them.
    for (int n = 0; n < kTracks; ++n) {
      CTrack* t = CTrack::Create(seq, n);
      t->m_nPort = 0;
      t->m_nChannel = 0;
      CStream* clip = CStream::Create(t, kEvents, TRUE);
      std::vector<CEvent> events;
      for (int c = 0; c < 13; ++c) {
        CEvent e;
        e.InitChannel(CEvent::Control, 20 + c, 40 + c);
        e.SetTime((DWORD)c);
        events.push_back(e);
      }
      for (int i = (int)events.size(); i < kEvents; ++i) {
        CEvent e;
        e.Init(CEvent::Note, (DWORD)(i * 4));
        e.SetKey(60 + i % 12);
        e.SetVelocity(100);
        e.SetNoteDuration(2);
        events.push_back(e);
      }
      clip->AppendEvents(events.data(), (int)events.size());
    }
    panel = std::make_unique<CPanel>(&host, seq);
    panel->BeginUpdate();
    for (int i = 0; i < kWidgets; ++i) {
      CWidget* w = CWidgetCtlFactory::CreateControl(kKindSlider, panel.get(), panel->GetRoot());
      w->GetPrimaryAction().SetAction(CAction::kController, "1", std::to_string(20 + (i / kTracks) % 13).c_str(), "",
                                      0, 0);
      w->SetTrackNumber(i % kTracks + 1);
    }
    panel->EndUpdate();
  }
  ~ChaseFixture() {
    panel.reset();
    CSeq::Destroy(seq);
  }
  CTestHost host;
  CSeq* seq;
  std::unique_ptr<CPanel> panel;
};

void BM_LocateTwoHundredWidgets(benchmark::State& state) {
  static ChaseFixture fx;
  double chase = 0, scan = 0;
  for (auto _ : state) {
    for (CWidget* w : fx.panel->GetRoot()->GetChildren()) w->SetValue(0);
    auto t0 = Clock::now();
    fx.panel->GetRoot()->ChaseFromTrack(fx.seq, 1 << 30, 0);
    auto t1 = Clock::now();
    // One plain backward scan of every track, looking at each event's type.
    long controls = 0;
    for (int n = 0; n < ChaseFixture::kTracks; ++n) {
      CStream* clip = fx.seq->GetTrack(n)->GetClip(0);
      for (int i = clip->GetEventCount() - 1; i >= 0; --i) {
        LONG at = 0;
        controls += clip->GetEventRef(i, &at)->GetType() == CEvent::Control;
      }
    }
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(controls);
    if (fx.panel->GetRoot()->GetChildren()[0]->GetValue() != 40) state.SkipWithError("the locate found nothing");
    chase += Seconds(t0, t1);
    scan += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["ratio"] = scan > 0 ? chase / scan : 0;
}
}  // namespace

BENCHMARK(BM_LoadTwoThousandWidgets)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AliasLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotOfFiveThousandWidgets)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateTwoHundredWidgets)->UseManualTime()->Unit(benchmark::kMillisecond);
