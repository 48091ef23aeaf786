// An editable drop-down box: what the user types is its text (nothing is
// completed from the list), each change of it is told to the owner, and so
// are its gaining and losing the focus; the typed text has a limit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "Afx.h"

namespace {

// An editable COMBOBOX is driven through its Qt widgets and through its window calls, and the
// notifications its parent receives are compared with the expected list. The fixture builds the
// host and the box, then empties the recorded codes, so a test sees only what it causes itself.
// Key presses go to the inner line edit, focus events to the combo widget.
constexpr UINT kComboId = 11;

class CNotifiedHost : public CWnd {
 public:
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    // The low word carries the control's id and the high word the notification code, kept in order
    // of arrival.
    if (LOWORD(w) == kComboId) codes.push_back(HIWORD(w));
    return CWnd::OnCommand(w, l);
  }
  std::vector<int> codes;
};

class AfxEditCombo : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(host.CreateEx(0, "AfxEditComboHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200},
                              nullptr, 0));
    ASSERT_TRUE(combo.CreateEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL,
                               RECT{10, 10, 110, 30}, &host, kComboId));
    // "Db" stands before "D", so completing a typed "D" from the first match would show up as
    // "Db".
    for (const char* s : {"Db", "D", "D#"}) combo.AddString(s);
    combo.SetCurSel(-1);
    // Pending messages are delivered before the clearing, so that none from the setup lands in a
    // test's list.
    AfxPumpMessages();
    host.codes.clear();
  }
  void TearDown() override {
    if (host.m_hWnd) host.DestroyWindow();
  }
  QComboBox* Widget() { return qobject_cast<QComboBox*>(combo.AfxGetWidget()); }
  CNotifiedHost host;
  CComboBox combo;
};

}  // namespace

TEST_F(AfxEditCombo, TypingCompletesNothingAndEachChangeIsTold) {
  ASSERT_NE(Widget(), nullptr);
  ASSERT_NE(Widget()->lineEdit(), nullptr);
  QTest::keyClicks(Widget()->lineEdit(), "D");
  CString text;
  combo.GetWindowText(text);
  EXPECT_EQ(std::string(text.GetString()), "D") << "not the first entry that starts with it";
  QTest::keyClicks(Widget()->lineEdit(), "b");
  EXPECT_EQ(host.codes, (std::vector<int>{CBN_EDITCHANGE, CBN_EDITCHANGE}));
  // Emptied so that the next check sees only what SetWindowText causes.
  host.codes.clear();
  combo.SetWindowText("E");
  EXPECT_TRUE(host.codes.empty()) << "the program's own text is no edit";
}

TEST_F(AfxEditCombo, GainingAndLosingTheFocusIsTold) {
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason), out(QEvent::FocusOut, Qt::TabFocusReason);
  // Sent directly, so the test does not depend on the window really holding the focus.
  QApplication::sendEvent(Widget(), &in);
  QApplication::sendEvent(Widget(), &out);
  QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
  QApplication::sendEvent(Widget(), &popup);
  EXPECT_EQ(host.codes, (std::vector<int>{CBN_SETFOCUS, CBN_KILLFOCUS})) << "its own list opening is no loss";
}

TEST_F(AfxEditCombo, TheTypedTextStopsAtTheLimit) {
  combo.SendMessage(CB_LIMITTEXT, 3);
  QTest::keyClicks(Widget()->lineEdit(), "abcdef");
  CString text;
  combo.GetWindowText(text);
  EXPECT_EQ(std::string(text.GetString()), "abc");
}

TEST_F(AfxEditCombo, TheTopIndexIsTheFirstLineTheOpenedListShows) {
  // With the three from the setup there are 63 lines, 0 to 62: 999 is out of range, and 40 has 22
  // more below it.
  for (int i = 0; i < 60; ++i) combo.AddString(("Entry " + std::to_string(100 + i)).c_str());
  EXPECT_EQ(combo.SetTopIndex(999), CB_ERR) << "past the lines";
  ASSERT_EQ(combo.SetTopIndex(40), 0);
  EXPECT_EQ(combo.GetTopIndex(), 40);
  EXPECT_EQ(combo.GetCurSel(), -1) << "nothing is chosen by it";
  Widget()->showPopup();
  // Lets the opened list be laid out and scrolled before its first row is looked up.
  AfxPumpMessages();
  QAbstractItemView* list = Widget()->view();
  ASSERT_TRUE(list && list->isVisible());
  EXPECT_EQ(list->indexAt(QPoint(1, 1)).row(), 40) << "the opened list starts at it";
  EXPECT_EQ(combo.GetTopIndex(), 40);
  Widget()->hidePopup();
  combo.ResetContent();
  EXPECT_EQ(combo.GetTopIndex(), 0) << "an emptied box forgets it";
}
