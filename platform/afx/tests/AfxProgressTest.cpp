// The progress bar control: a position kept within its range, set by the
// messages a progress window takes (also from outside the program's own
// code, as an encoder reporting how far it came).
#include <gtest/gtest.h>

#include <QProgressBar>

#include "Afx.h"
#include "AfxCtrl.h"

TEST(AfxProgress, ThePositionStaysWithinTheRangeAndASetAnswersTheOldOne) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, "TestWnd", "t", WS_POPUP, CRect(0, 0, 200, 40), nullptr, 0));
  CProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(4, 4, 196, 20), &host, 7));
  auto* q = qobject_cast<QProgressBar*>(bar.AfxGetWidget());
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(bar.GetPos(), 0);
  struct Step {
    UINT msg;
    WPARAM w;
    LPARAM l;
    LRESULT answer;
    int pos;
  } steps[] = {
      {PBM_SETPOS, 40, 0, 0, 40},
      {PBM_SETPOS, 250, 0, 40, 100},          // past the top: the top
      {PBM_DELTAPOS, (WPARAM)-30, 0, 100, 70},
      {PBM_SETRANGE, 0, MAKELPARAM(10, 20), MAKELPARAM(0, 100), 20},
      {PBM_SETPOS, 5, 0, 20, 10},             // below the bottom: the bottom
      {PBM_SETRANGE32, 0, 1000, MAKELPARAM(10, 20), 10},
      {PBM_SETPOS, 500, 0, 10, 500},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(bar.SendMessage(s.msg, s.w, s.l), s.answer) << s.msg;
    EXPECT_EQ(bar.GetPos(), s.pos) << s.msg;
    EXPECT_EQ(q->value(), s.pos) << s.msg;
  }
  EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, TRUE), 0);
  EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, FALSE), 1000);
  EXPECT_FALSE(q->isTextVisible());
  host.DestroyWindow();
}
