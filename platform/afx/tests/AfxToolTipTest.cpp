// Tool tips over rectangles of a control: each rectangle shows its own text
// where the pointer is, nothing between them, nothing while inactive; the
// toolkit's tip request is answered from the rectangle under the pointer.
// A callback tip is asked of the control's parent only when it is shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <cstdio>

#include "Afx.h"
#include "AfxCtrl.h"
#include "CToolTipCtrl.h"

namespace {

TEST(AfxToolTip, EachRectangleShowsItsOwnTextWhereThePointerIs) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0, nullptr));
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&host));
  const CRect a(0, 0, 100, 20), b(0, 20, 100, 40);
  ASSERT_TRUE(tip.AddTool(&host, "first", &a, 0x8000));
  ASSERT_TRUE(tip.AddTool(&host, "second", &b, 0x8001));
  struct Case {
    CPoint at;
    const char* text;
  } cases[] = {{{5, 5}, "first"}, {{99, 39}, "second"}, {{150, 10}, ""}, {{5, 60}, ""}};
  for (const Case& c : cases) EXPECT_STREQ(tip.GetTextAt(&host, c.at).GetString(), c.text) << c.at.x << "," << c.at.y;
  // A tool of the same id replaces the old one; a removed one shows nothing.
  tip.AddTool(&host, "again", &a, 0x8000);
  EXPECT_STREQ(tip.GetTextAt(&host, CPoint(5, 5)).GetString(), "again");
  tip.DelTool(&host, 0x8001);
  EXPECT_STREQ(tip.GetTextAt(&host, CPoint(5, 25)).GetString(), "");
  tip.Activate(FALSE);
  EXPECT_STREQ(tip.GetTextAt(&host, CPoint(5, 5)).GetString(), "");
  tip.Activate(TRUE);

  // The toolkit asks: the tip of the rectangle under the pointer shows.
  QWidget* w = host.AfxGetWidget();
  ASSERT_NE(w, nullptr);
  QHelpEvent ask(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(w, &ask);
  EXPECT_EQ(QToolTip::text(), QString("again"));
  QToolTip::hideText();
}

// A parent that answers its controls' tip requests with the level it holds,
// in the buffer or as a text of its own, and counts the requests.
class CTipOwner : public CWnd {
public:
  int level = 0;
  int asks = 0;
  HWND askedFor = nullptr;
  BOOL ownText = FALSE;
  CString own;
  BOOL OnNotify(WPARAM, LPARAM l, LRESULT*) override {
    auto* tip = reinterpret_cast<NMTTDISPINFO*>(l);
    if (tip->hdr.code != TTN_GETDISPINFO) return FALSE;
    ++asks;
    askedFor = (tip->uFlags & TTF_IDISHWND) ? (HWND)tip->hdr.idFrom : nullptr;
    CString text;
    if (level > 0) text.Format("Level = %d", level);
    if (ownText) {
      own = text + CString('x', 100);
      tip->lpszText = (LPSTR)own.GetString();
    } else {
      std::snprintf(tip->szText, sizeof tip->szText, "%s", text.GetString());
    }
    return TRUE;
  }
};

TEST(AfxToolTip, ACallbackTipIsAskedOfTheParentOnlyWhenItIsShown) {
  CTipOwner host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0, nullptr));
  CButton knob;
  ASSERT_TRUE(knob.Create("k", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &host, 7));
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&host));
  QWidget* w = knob.AfxGetWidget();
  ASSERT_NE(w, nullptr);
  // The text the toolkit shows when the pointer rests on the control (a
  // request left unanswered shows none).
  auto show = [&] {
    QHelpEvent ask(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &ask);
    return ask.isAccepted() ? QToolTip::text() : QString();
  };

  // Given, and given again at every change: nothing is asked yet.
  for (int level = 1; level <= 3; ++level) {
    host.level = level;
    ASSERT_TRUE(tip.AddTool(&knob, LPSTR_TEXTCALLBACK));
  }
  EXPECT_EQ(host.asks, 0);
  EXPECT_TRUE(w->toolTip().isEmpty());

  // Shown or read, the tip is what the owner holds then, in either form of answer.
  EXPECT_STREQ(tip.GetShownText(&knob).GetString(), "Level = 3");
  EXPECT_EQ(host.askedFor, knob.m_hWnd);
  host.level = 4;
  EXPECT_EQ(show(), QString("Level = 4"));
  host.ownText = TRUE;
  EXPECT_EQ(tip.GetShownText(&knob), CString("Level = 4") + CString('x', 100));
  host.ownText = FALSE;
  const int asked = host.asks;
  EXPECT_EQ(asked, 3);
  // An empty answer shows no tip; inactive, nothing is asked or shown.
  host.level = 0;
  EXPECT_EQ(show(), QString());
  host.level = 5;
  tip.Activate(FALSE);
  EXPECT_EQ(show(), QString());
  EXPECT_STREQ(tip.GetShownText(&knob).GetString(), "");
  EXPECT_EQ(host.asks, asked + 1);
  tip.Activate(TRUE);

  // A text given in its place is the control's own again: nobody is asked.
  tip.AddTool(&knob, "fixed");
  EXPECT_EQ(show(), QString("fixed"));
  EXPECT_STREQ(tip.GetShownText(&knob).GetString(), "fixed");
  tip.AddTool(&knob, LPSTR_TEXTCALLBACK);
  tip.DelTool(&knob);
  EXPECT_EQ(show(), QString());
  EXPECT_EQ(host.asks, asked + 1);
  QToolTip::hideText();
  host.DestroyWindow();
}

}  // namespace
