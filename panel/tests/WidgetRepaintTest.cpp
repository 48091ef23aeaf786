// Value changes reach the screen through the window's update of the
// widget's rectangle: however many arrive between two paints, the window
// paints once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "CDC.h"
#include "WidgetTestSupport.h"

namespace {
// A window that shows a panel as the panel window will: repaint requests
// become update() of the rectangle, and a paint draws the panel.
class TestPanelWindow : public QWidget, public StubWindowLink {
 public:
  explicit TestPanelWindow(CPanel* panel) : m_pPanel(panel) { resize(300, 200); }
  void InvalidatePanelRect(const RECT& r) override {
    ++requests;
    update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
  }

  int paints = 0, requests = 0;
  QRegion painted;

 protected:
  void paintEvent(QPaintEvent* e) override {
    ++paints;
    painted += e->region();
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      CImageDC dc(&image);
      m_pPanel->Paint(dc, nullptr);
    }
    QPainter(this).drawImage(0, 0, image);
  }

 private:
  CPanel* m_pPanel;
};

using Repaint = WidgetTest;
}  // namespace

TEST_F(Repaint, ManyValueChangesBetweenTwoPaintsPaintOnceWhereTheWidgetIs) {
  CWidget* slider = Make(kKindMeter, 0, 1000, nullptr, 40, 30);
  Make(kKindKnob, 0, 127, nullptr, 200, 30);  // unchanged, not painted
  TestPanelWindow window(panel.get());
  panel->SetWindowLink(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();
  window.paints = window.requests = 0;
  window.painted = QRegion();
  for (int v = 1; v <= 200; ++v) slider->SetValue(v, TRUE, nullptr, 0);
  EXPECT_EQ(window.paints, 0);  // nothing is painted while the changes arrive
  EXPECT_EQ(window.requests, 200);
  QApplication::processEvents();
  EXPECT_EQ(window.paints, 1);
  QRect frame(40, 30, 20, 40);
  EXPECT_TRUE(window.painted.contains(frame));
  EXPECT_FALSE(window.painted.intersects(QRect(200, 30, 20, 40)));
  panel->SetWindowLink(nullptr);
}

TEST_F(Repaint, ASliderOrKnobRepaintsOnlyTheThumbOrPointerBoxes) {
  CountingWindow window;
  panel->SetWindowLink(&window);
  for (int kind : {kKindSlider, kKindKnob}) {
    CWidget* w = Make(kind, 0, 127, nullptr, 40, 30);
    w->MoveTo(40, 30, 40, 120);
    w->SetValue(60);
    window.repaints.clear();
    w->SetValue(64, TRUE, nullptr, 0);
    ASSERT_EQ(window.repaints.size(), 1u) << kind;
    auto [l, t, r, b] = window.repaints.begin()->first;
    CRect asked(l, t, r, b), frame = w->GetCtl()->m_rcFrame;
    EXPECT_TRUE(CRect().IntersectRect(asked, frame)) << kind;
    EXPECT_LT(asked.Width() * asked.Height(), frame.Width() * frame.Height() / 4) << kind;
    EXPECT_EQ(asked, w->GetCtl()->GetValueChangeRect(60)) << kind;
  }
  panel->SetWindowLink(nullptr);
}

TEST_F(Repaint, ANumberApartFromTheThumbOrPointerIsRepaintedApart) {
  CountingWindow window;
  panel->SetWindowLink(&window);
  struct Case {
    int kind, from, to;
    size_t rects;
  } cases[] = {
      {kKindSlider, 10, 14, 2},    // the thumb low down, the number on top
      {kKindSlider, 126, 127, 1},  // the thumb just under the number: one box
      {kKindKnob, 60, 64, 2},      // the pointer's end high on a tall knob
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 1000 + c.from);
    CWidget* w = Make(c.kind, 0, 127, nullptr, 40, 30);
    w->GetCtl()->m_bShowValue = TRUE;
    w->MoveTo(40, 30, 40, c.kind == kKindKnob ? 60 : 120);
    w->SetValue(c.from);
    window.repaints.clear();
    w->SetValue(c.to, TRUE, nullptr, 0);
    const CWidgetCtl* ctl = w->GetCtl();
    EXPECT_EQ(window.repaints.size(), c.rects);
    CRect all;
    for (const auto& [box, n] : window.repaints) {
      auto [l, t, r, b] = box;
      all.UnionRect(all, CRect(l, t, r, b));
    }
    // Together they hold the number and the old and new moving part.
    EXPECT_EQ(all, ctl->GetValueChangeRect(c.from));
    if (c.rects == 2 && window.repaints.size() == 2) {
      auto [l, t, r, b] = window.repaints.begin()->first;
      CRect one(l, t, r, b);
      auto [l2, t2, r2, b2] = std::next(window.repaints.begin())->first;
      CRect two(l2, t2, r2, b2);
      EXPECT_TRUE(one == ctl->m_rcValue || two == ctl->m_rcValue);
      // What lies between the two is left as it is.
      long long apart = (long long)one.Width() * one.Height() + (long long)two.Width() * two.Height();
      EXPECT_LT(apart, (long long)all.Width() * all.Height());
    }
    panel->RemoveWidget(w);
  }
  panel->SetWindowLink(nullptr);
}
