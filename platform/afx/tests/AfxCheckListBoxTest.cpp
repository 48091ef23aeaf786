// The check list box: a click on an item's box toggles its check (a click
// beside it only selects), the space bar toggles the caret item and the
// other selected items follow it, the checks keep to their items as items
// come and go, and a checked box is drawn with its tick.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <vector>

#include "Afx.h"
#include "CCheckListBox.h"

namespace {

constexpr UINT kListId = 9;

class CNotedHost : public CWnd {
public:
  CNotedHost() {
    OnMessage(WM_COMMAND, [this](WPARAM w, LPARAM) {
      // The notification code is in the high word of wParam, so other notices from the list, such
      // as a selection change, leave the count alone.
      if (HIWORD(w) == CLBN_CHKCHANGE) ++changes;
      return (LRESULT)0;
    });
  }
  int changes = 0;
};

// Each test starts with a fresh host window and a list of four unchecked items, at indexes 0 to 3.
class AfxCheckList : public ::testing::Test {
protected:
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(host.CreateEx(0, "AfxCheckListHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200},
                              nullptr, 0));
    ASSERT_TRUE(list.CreateEx(0, "LISTBOX", "",
                              WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_EXTENDEDSEL | LBS_NOTIFY,
                              RECT{10, 10, 210, 150}, &host, kListId));
    for (const char* s : {"one", "two", "three", "four"}) list.AddString(s);
    AfxPumpMessages();
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there may be no window to destroy.
    if (host.m_hWnd) host.DestroyWindow();
  }
  QListWidget* Widget() { return qobject_cast<QListWidget*>(list.AfxGetWidget()); }
  std::vector<int> Checks() {
    std::vector<int> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetCheck(i));
    return out;
  }
  CPoint Middle(int i, bool box) {
    CRect r;
    list.GetItemRect(i, &r);
    // Beside the box means 10 pixels in from the item's right edge, halfway down.
    return box ? CCheckListBox::CheckBoxRect(r).CenterPoint() : CPoint(r.right - 10, r.top + r.Height() / 2);
  }
  CNotedHost host;
  CCheckListBox list;
};

TEST_F(AfxCheckList, AClickOnTheBoxTogglesItAndAClickBesideItOnlySelects) {
  struct Step {
    int item;
    // The steps build on each other: each expected row includes what the earlier clicks left.
    bool box;
    std::vector<int> checks;
  } steps[] = {{1, true, {0, 1, 0, 0}}, {1, true, {0, 0, 0, 0}}, {2, false, {0, 0, 0, 0}}, {3, true, {0, 0, 0, 1}}};
  int changes = 0;
  for (const Step& s : steps) {
    const CPoint p = Middle(s.item, s.box);
    QTest::mouseClick(Widget()->viewport(), Qt::LeftButton, {}, QPoint(p.x, p.y));
    AfxPumpMessages();
    EXPECT_EQ(s.checks, Checks()) << s.item << " " << s.box;
    // Only box clicks must notify, so the expected count runs 1, 2, 2, 3.
    if (s.box) ++changes;
    EXPECT_EQ(changes, host.changes);
  }
  // This is asked after the last step, so the box click on item 3 must have left item 2 selected.
  EXPECT_GT(list.GetSel(2), 0) << "beside the box the click selects";
}

TEST_F(AfxCheckList, TheSpaceBarTogglesTheCaretItemAndTheSelectedOnesFollow) {
  list.SetCheck(0, 1);
  list.SetSel(0, TRUE);
  list.SetSel(2, TRUE);
  list.SetCaretIndex(2);
  list.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  // Item 0 was already checked and stays so: the selected items take the caret item's new state.
  // Had each flipped its own, the result would be 0, 0, 1, 0.
  EXPECT_EQ((std::vector<int>{1, 0, 1, 0}), Checks()) << "the caret item was unchecked: both checked";
  list.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), Checks());
}

TEST_F(AfxCheckList, ChecksStayWithTheirItemsAndATickIsDrawn) {
  list.SetCheck(1, 1);
  list.InsertString(0, "zero");
  EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0}), Checks());
  list.DeleteString(1);
  // The check follows "two": from index 1 to 2 on the insertion, and back to 1 once "one" is
  // deleted.
  EXPECT_EQ((std::vector<int>{0, 1, 0, 0}), Checks());
  // Four items remain, so index 4 is just past the end.
  EXPECT_EQ(-1, list.GetCheck(4));
  AfxPumpMessages();
  const QImage img = Widget()->viewport()->grab().toImage();
  auto dark = [&](int item) {
    CRect r;
    list.GetItemRect(item, &r);
    const CRect box = CCheckListBox::CheckBoxRect(r);
    int n = 0;
    // The 2-pixel inset keeps the box's outline out of the count.
    for (int y = box.top + 2; y < box.bottom - 2; ++y)
      for (int x = box.left + 2; x < box.right - 2; ++x) n += img.pixelColor(x, y).lightness() < 100;
    return n;
  };
  EXPECT_GT(dark(1), 4) << "the checked box holds its tick";
  EXPECT_EQ(0, dark(0)) << "an unchecked box is empty";
  list.ResetContent();
  EXPECT_TRUE(Checks().empty());
}

}  // namespace
