// The tab control: items by index with their texts, the selection set by
// the program without a notice and by a click with TCN_SELCHANGE to the
// parent, and the display area inside the control's rectangle and back.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>
#include <vector>

#include "Afx.h"
#include "CTabCtrl.h"

namespace {

// Puts a tab control into a host window and checks its items, its selection and its display area.
// A click goes from the Qt tab bar to the control and on to the host's OnNotify, which reads the
// selection back from the control and records it. A selection made by the program must leave that
// record empty.
constexpr UINT kTabId = 21;

class CTabHost : public CWnd {
 public:
  BOOL OnNotify(WPARAM, LPARAM l, LRESULT*) override {
    const auto* nm = reinterpret_cast<const NMHDR*>(l);
    // The selection is read while the notice is being handled, so the control must have moved it
    // before telling the parent.
    if (nm->code == TCN_SELCHANGE && nm->idFrom == kTabId) selections.push_back(tabs->GetCurSel());
    return TRUE;
  }
  CTabCtrl* tabs = nullptr;
  std::vector<int> selections;
};

class AfxTabCtrl : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    // OnNotify reads the selection through this pointer, so it is set before either window exists.
    host.tabs = &tabs;
    ASSERT_TRUE(host.CreateEx(0, "AfxTabHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 390, 290}, &host, kTabId));
  }
  void TearDown() override {
    if (host.m_hWnd) host.DestroyWindow();
  }
  CTabHost host;
  CTabCtrl tabs;
};

}  // namespace

TEST_F(AfxTabCtrl, ItemsKeepTheirTextsAndOnlyAClickTellsTheParent) {
  EXPECT_EQ(-1, tabs.GetCurSel());
  EXPECT_EQ(0, tabs.InsertItem(0, "Second"));
  // Index 0 again pushes "Second" to 1; index 9 lies past the end, so that item is appended and
  // gets 2.
  EXPECT_EQ(0, tabs.InsertItem(0, "First"));
  EXPECT_EQ(2, tabs.InsertItem(9, "Mixing"));
  ASSERT_EQ(3, tabs.GetItemCount());
  const char* texts[] = {"First", "Second", "Mixing"};
  for (int i = 0; i < 3; i++) {
    char buf[32];
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    ASSERT_TRUE(tabs.GetItem(i, &item));
    EXPECT_STREQ(texts[i], buf);
  }
  // The return value is the former selection: the first item inserted was selected by itself and
  // moved from 0 to 1 when "First" went in before it.
  EXPECT_EQ(1, tabs.SetCurSel(2));
  EXPECT_EQ(2, tabs.GetCurSel());
  EXPECT_EQ(-1, tabs.SetCurSel(3)) << "no such item";
  EXPECT_EQ(2, tabs.GetCurSel());
  EXPECT_TRUE(host.selections.empty()) << "the program's own choice tells nobody";

  auto* bar = qobject_cast<QTabBar*>(tabs.AfxGetWidget());
  ASSERT_NE(nullptr, bar);
  AfxPumpMessages();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  EXPECT_EQ(std::vector<int>{0}, host.selections);
  EXPECT_EQ(0, tabs.GetCurSel());
  EXPECT_TRUE(tabs.DeleteAllItems());
  EXPECT_EQ(0, tabs.GetItemCount());
}

TEST_F(AfxTabCtrl, TheDisplayAreaLiesBelowTheTabsAndGrowsBackToTheWindow) {
  tabs.InsertItem(0, "Page");
  RECT r{10, 10, 390, 290};
  tabs.AdjustRect(FALSE, &r);
  EXPECT_GT(r.top, 10 + 10) << "the tabs take a row";
  EXPECT_GT(r.left, 10);
  EXPECT_LT(r.right, 390);
  EXPECT_LT(r.bottom, 290);
  // TRUE turns the calculation round, from display area to window, and must undo the first call
  // exactly.
  tabs.AdjustRect(TRUE, &r);
  EXPECT_EQ(10, r.left);
  EXPECT_EQ(10, r.top);
  EXPECT_EQ(390, r.right);
  EXPECT_EQ(290, r.bottom);
}
