// Saving and loading a panel of 1000 widgets and 50 images, in MB/s of the
// panel file (its body is all of it but 80 bytes: the save writes the body,
// the load reads the whole file from memory), beside a plain copy of the
// same records, texts and images into vectors in the same run: the stored
// form should cost no more than ten times the copy. Making and deleting the
// panel object around a load is not timed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "CAction.h"
#include "CPanel.h"
#include "CPanelMemFile.h"
#include "CWCluster.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "CWnd.h"
#include "StandinImages.h"

namespace {
constexpr int kWidgets = 1000;
constexpr int kImages = 50;

struct Fixture {
  Fixture() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    AfxEnsureApplication();
    panel = std::make_unique<CPanel>(nullptr, nullptr);
    for (int i = 0; i < kImages; ++i) images.push_back(CSharedBitmap::FromDib(MakeTestDib(64, 64, (BYTE)i)));
    CWCluster* cluster = nullptr;
    for (int i = 0; i < kWidgets; ++i) {
      if (i % 10 == 0) {
        cluster = CWidgetCtlFactory::CreateControl(kKindCluster, panel.get(), panel->GetRoot())->AsCluster();
        cluster->MoveTo(i, 0, 100, 400);
        continue;
      }
      CWidget* w = CWidgetCtlFactory::CreateControl(1 + i % 7, panel.get(), cluster);
      w->MoveTo(i, 10, 30, 40);
      w->GetCtl()->SetLabelText(("Widget " + std::to_string(i)).c_str());
      w->SetAlias(("Alias" + std::to_string(i)).c_str());
      w->SetTrackNumber(i % 16 + 1);
      w->GetPrimaryAction().Set(0xB0, "1", "7", w->GetAlias(), 0, 0);
      w->GetCtl()->SetForeBitmap(images[(size_t)(i % kImages)]);
    }
    CPanelMemFile f;
    panel->Save(&f);
    body.assign((const char*)f.GetBufferPtr(), (size_t)f.GetLength());
    // The panel file around the body: magic, document chunk, panel view
    // chunk, end chunk.
    static const BYTE magic[16] = {0x20, 0x98, 0x77, 0x94, 0xBB, 0xF9, 0xCF, 0x11,
                                   0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D};
    static const BYTE doc[16] = {0x21, 0x78, 0x63, 0x84, 0xF7, 0x1A, 0xD0, 0x11,
                                 0x9D, 0x8D, 0x00, 0xAA, 0x00, 0xA3, 0x51, 0xBE};
    static const BYTE end[16] = {0x8F, 0x67, 0x64, 0x14, 0x81, 0xF7, 0xCF, 0x11,
                                 0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D};
    auto put = [&](const void* p, size_t n) { file.append((const char*)p, n); };
    DWORD four = 4, zero = 0, length = (DWORD)body.size();
    put(magic, 16);
    put(doc, 16), put(&four, 4), put(&zero, 4);
    put(&kPanelViewChunk, 16), put(&length, 4), put(body.data(), body.size());
    put(end, 16), put(&zero, 4);
    // The texts and images of every widget, for the plain copy.
    for (CWidget* w : panel->GetWidgets()) {
      texts.push_back(w->GetCtl() ? w->GetCtl()->GetLabel() : "");
      texts.push_back(w->GetAlias());
      for (int i = 0; i < 3; ++i) texts.push_back(w->GetPrimaryAction().GetText(i));
      for (int i = 0; i < 3; ++i) texts.push_back(w->GetReturnAction().GetText(i));
      texts.push_back(w->GetTrack());
    }
    for (auto& b : images) dibs.push_back(&b.GetDib());
    kept = images;
  }
  std::string file;
  std::vector<std::string> texts;
  std::vector<const std::vector<BYTE>*> dibs;
  std::vector<CSharedBitmap> images, kept;
  std::unique_ptr<CPanel> panel;
  std::string body;
};

Fixture& Get() {
  static Fixture f;
  return f;
}

void BM_SavePanel(benchmark::State& state) {
  Fixture& fx = Get();
  for (auto _ : state) {
    CPanelMemFile f;
    benchmark::DoNotOptimize(fx.panel->Save(&f));
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)fx.file.size());
}

void BM_LoadPanelFile(benchmark::State& state) {
  Fixture& fx = Get();
  for (auto _ : state) {
    state.PauseTiming();
    auto p = std::make_unique<CPanel>(nullptr, nullptr);
    state.ResumeTiming();
    CPanelMemFile f((BYTE*)fx.file.data(), (UINT)fx.file.size());
    if (!p->ReadPanelFile(&f)) state.SkipWithError("the panel file did not read");
    f.Detach();
    state.PauseTiming();
    p.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)fx.file.size());
}

// The same records, texts and images copied into vectors: the floor a
// stored form is measured against.
void BM_PlainCopyOfTheSameData(benchmark::State& state) {
  Fixture& fx = Get();
  std::vector<WIDGETRECORD> source(fx.panel->GetWidgets().size());
  for (auto _ : state) {
    std::vector<WIDGETRECORD> records;
    std::vector<std::string> texts;
    std::vector<std::vector<BYTE>> images;
    records.reserve(source.size());
    for (const WIDGETRECORD& r : source) records.push_back(r);
    texts.reserve(fx.texts.size());
    for (const std::string& t : fx.texts) texts.push_back(t);
    for (const std::vector<BYTE>* d : fx.dibs) images.push_back(*d);
    benchmark::DoNotOptimize(records.data());
    benchmark::DoNotOptimize(texts.data());
    benchmark::DoNotOptimize(images.data());
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)fx.file.size());
}
}  // namespace

BENCHMARK(BM_SavePanel);
BENCHMARK(BM_LoadPanelFile);
BENCHMARK(BM_PlainCopyOfTheSameData);
