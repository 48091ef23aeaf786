// What the widget tests share: a panel over a song of three MIDI tracks
// with a window that counts the repaints asked of it, the widget layer's
// shared state put back to rest around every test, and small makers.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "CAction.h"
#include "CEvent.h"
#include "CWCluster.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "PanelTestSupport.h"

// What a test's panel window answers but the repaints: no snap, no scroll,
// no drag.
struct StubWindowLink : IPanelWindowLink {
  void GetSnap(BOOL* on, int* x, int* y) const override { *on = FALSE, *x = *y = 1; }
  void SetSnap(BOOL, int, int) override {}
  CPoint GetScrollOrigin() const override { return CPoint(0, 0); }
  void GetDragOffsets(int* dx, int* dy, int* dw, int* dh) const override { *dx = *dy = *dw = *dh = 0; }
  void RecalcSize() override {}
  HWND GetSafeHwnd() const override { return nullptr; }
};

// A panel window that only counts: repaints by rectangle.
struct CountingWindow : StubWindowLink {
  void InvalidatePanelRect(const RECT& r) override {
    ++repaints[{r.left, r.top, r.right, r.bottom}];
    ++total;
  }
  int RepaintsOf(CWidget* w) const {
    CRect f = w->GetCtl()->m_rcFrame;
    auto it = repaints.find({f.left, f.top, f.right, f.bottom});
    return it == repaints.end() ? 0 : it->second;
  }
  std::map<std::tuple<LONG, LONG, LONG, LONG>, int> repaints;
  int total = 0;
};

// What the passes sent, in order: the firing action, its value and the
// event's time.
struct SentEvent {
  CAction* action;
  int value;
  long now;
};
inline std::vector<SentEvent>& SentLog() {
  static std::vector<SentEvent> log;
  return log;
}
inline void WatchSends(bool on) {
  SentLog().clear();
  if (!on) {
    CAction::s_onSend = nullptr;
    return;
  }
  CAction::s_onSend = [](const CAction& a, const CEvent& e) {
    SentLog().push_back({const_cast<CAction*>(&a), a.GetValue(), (long)e.GetTime()});
  };
}

class WidgetTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    CWidget::ResetSharedState();
    WatchSends(true);
    panel = std::make_unique<CPanel>(&host, song.seq);
    panel->GetRoot()->MoveTo(0, 0, 400, 300);
  }
  void TearDown() override {
    panel.reset();
    CWidget::ResetSharedState();
    WatchSends(false);
    PanelTest::TearDown();
  }
  // A widget of the kind on track 1 with the range min..max, laid out at
  // (x, y) 20 x 40 without text strips.
  CWidget* Make(int kind, int min = 0, int max = 127, CWCluster* parent = nullptr, int x = 0, int y = 0) {
    CWidget* w = CWidgetCtlFactory::CreateControl(kind, panel.get(), parent ? parent : panel->GetRoot());
    w->GetCtl()->m_bShowValue = FALSE;
    w->GetCtl()->m_bShowLabel = FALSE;
    w->GetCtl()->m_nMin = min;
    w->GetCtl()->m_nMax = max;
    w->m_nGroupLo = min;
    w->m_nGroupHi = max;
    w->MoveTo(x, y, 20, 40);
    w->SetTrack("1");
    return w;
  }
  CWCluster* MakeCluster(int l, int t, int r, int b, CWCluster* parent = nullptr) {
    CWidget* c = Make(kKindCluster, 0, 127, parent, l, t);
    c->MoveTo(l, t, r - l, b - t);
    return c->AsCluster();
  }
  // What the passes sent for one action.
  static int SentBy(const CAction& a) {
    int n = 0;
    for (auto& s : SentLog()) n += s.action == &a;
    return n;
  }
  CTestHost host;
  TestSong song{{{0, 0}, {1, 0}, {2, 1}}};
  std::unique_ptr<CPanel> panel;
};
