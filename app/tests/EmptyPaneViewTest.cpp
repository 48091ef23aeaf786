// The blank pane of split frames: its text centred from the top on the
// button face inside a raised frame, and the focus handed on when the pane
// is activated.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "Afx.h"
#include "AfxGdi.h"
#include "CEmptyPaneView.h"
#include "CWnd.h"

namespace {

// Builds a real chain of windows, owner then splitter then pane, and checks the pane from outside.
// The painting test grabs the pane into an image and compares single pixels with the system
// colours. The focus test calls OnActivateView directly and reads which window holds the focus.
// The fixture makes a new chain for each test.
QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

class EmptyPaneView : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "Owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(m_splitter.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &m_owner, 1));
    // A view deletes itself when its window goes.
    m_pPane = new CEmptyPaneView;
    ASSERT_TRUE(m_pPane->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 60), &m_splitter, 2));
    m_owner.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // TearDown also runs when an assertion stops SetUp, so the pane may be null or windowless
    // here. The pane goes before its parents, and m_pPane dangles after this call.
    if (m_pPane && m_pPane->m_hWnd) m_pPane->DestroyWindow();
    m_splitter.DestroyWindow();
    m_owner.DestroyWindow();
  }
  // RGB32 makes each pixel opaque, so it can equal a qRgb value exactly.
  QImage Grab() { return m_pPane->AfxGrab().convertToFormat(QImage::Format_RGB32); }

  CWnd m_owner, m_splitter;
  CEmptyPaneView* m_pPane = nullptr;
};

// The columns in which text-coloured pixels appear, rows [top, bottom).
std::pair<int, int> InkColumns(const QImage& img, int top, int bottom) {
  const QRgb ink = Rgb(GetSysColor(COLOR_BTNTEXT));
  // With no ink, left stays above right: a 200-pixel-wide pane gives {200, -1}, which the callers'
  // ASSERT_LE catches.
  int left = img.width(), right = -1;
  for (int y = top; y < bottom; ++y)
    for (int x = 1; x < img.width() - 1; ++x)
      if (img.pixel(x, y) == ink) left = std::min(left, x), right = std::max(right, x);
  return {left, right};
}

TEST_F(EmptyPaneView, TheTextIsCentredFromTheTopInsideARaisedFrame) {
  m_pPane->SetWindowText("0:01:000\n120.00");
  const QImage img = Grab();
  ASSERT_EQ(img.width(), 200);
  const QRgb light = Rgb(GetSysColor(COLOR_BTNHIGHLIGHT)), dark = Rgb(GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(img.pixel(0, 0), light);
  EXPECT_EQ(img.pixel(0, 30), light);
  EXPECT_EQ(img.pixel(100, 0), light);
  EXPECT_EQ(img.pixel(199, 59), dark);
  EXPECT_EQ(img.pixel(199, 30), dark);
  EXPECT_EQ(img.pixel(100, 59), dark);
  EXPECT_EQ(img.pixel(100, 57), Rgb(GetSysColor(COLOR_BTNFACE))) << "below the text the face shows";
  // Both lines are inked, each about the middle.
  auto [l1, r1] = InkColumns(img, 1, 20);
  ASSERT_LE(l1, r1) << "the first line is drawn at the top";
  // Dividing by 2.0 keeps half pixels: ink in columns 70 to 131 has its middle at 100.5.
  EXPECT_NEAR((l1 + r1) / 2.0, 100.0, 4.0);
  EXPECT_GT(l1, 20) << "centred, not at the left edge";
  // The bands meet at row 20, so the font must keep the first line's ink above it.
  auto [l2, r2] = InkColumns(img, 20, 45);
  ASSERT_LE(l2, r2) << "the second line is drawn under the first";
  EXPECT_NEAR((l2 + r2) / 2.0, 100.0, 4.0);
}

TEST_F(EmptyPaneView, AnActivatedPaneHandsTheFocusToTheWindowItsSplitterIsIn) {
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 100, 50, 120), &m_owner, 3));
  // Qt gives a widget the keyboard focus only while its window is active.
  QApplication::setActiveWindow(m_owner.AfxGetWidget());
  other.SetFocus();
  ASSERT_EQ(CWnd::GetFocus(), &other);
  // Deactivation is tried first, while the other window still has the focus that activation takes
  // away.
  m_pPane->OnActivateView(FALSE, nullptr, m_pPane);
  EXPECT_EQ(CWnd::GetFocus(), &other) << "deactivation moves nothing";
  m_pPane->OnActivateView(TRUE, m_pPane, nullptr);
  EXPECT_EQ(CWnd::GetFocus(), &m_owner);
  other.DestroyWindow();
}

}  // namespace
