// The report list's sorting and header clicks: rows reorder by a compare
// function over their item values, keep their selection and focus without
// telling the parent of a change, and a click on a column's header tells
// the parent which column it was.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>
#include <vector>

#include "Afx.h"
#include "CListCtrl.h"

namespace {

// Five rows, each carrying its number both as text and as item data, sit in a list whose parent
// window records the notifications it gets. The sorting test reads the row order back through the
// item data and the parent's change count. The header test clicks the Qt header behind the list
// and reads the recorded columns. The host has to exist before the list, which is created as its
// child.
constexpr UINT kListId = 12;

class CListHost : public CWnd {
 public:
  BOOL OnNotify(WPARAM, LPARAM l, LRESULT*) override {
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(l);
    // hdr comes first in the structure, so its code can be read before the kind of notification is
    // known; iSubItem is read only once the code matches.
    if (nm->hdr.code == LVN_COLUMNCLICK) columns.push_back(nm->iSubItem);
    if (nm->hdr.code == LVN_ITEMCHANGED) ++changes;
    return TRUE;
  }
  std::vector<int> columns;
  int changes = 0;
};

// The third argument is the one given to SortItems: 1 sorts upwards, -1 downwards. For 12 and 31
// with -1 the result is (12 - 31) * -1 = 19, which puts 12 after 31.
int ByValue(LPARAM a, LPARAM b, LPARAM sign) { return (int)(a - b) * (int)sign; }
// Integer division drops the last digit, so 31 and 33 both become 3 and compare equal.
int ByTens(LPARAM a, LPARAM b, LPARAM) { return (int)(a / 10 - b / 10); }

class AfxListSort : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(host.CreateEx(0, "AfxListSortHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 240},
                              nullptr, 0));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, RECT{0, 0, 280, 220}, &host, kListId));
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
    list.InsertColumn(1, "Value", LVCFMT_LEFT, 80);
    const int values[] = {31, 12, 45, 17, 33};
    for (int v : values) {
      const int row = list.InsertItem(list.GetItemCount(), std::to_string(v).c_str());
      list.SetItemData(row, (DWORD_PTR)v);
    }
    AfxPumpMessages();
  }
  void TearDown() override {
    if (host.m_hWnd) host.DestroyWindow();
  }
  std::vector<int> Order() {
    std::vector<int> out;
    for (int i = 0; i < list.GetItemCount(); ++i) out.push_back((int)list.GetItemData(i));
    return out;
  }
  CListHost host;
  CListCtrl list;
};

}  // namespace

TEST_F(AfxListSort, RowsFollowTheCompareFunctionAndKeepTheirSelection) {
  list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);  // 45
  // Selecting the row may itself count as a change; from here the count covers the sort alone.
  host.changes = 0;
  ASSERT_TRUE(list.SortItems(ByValue, 1));
  EXPECT_EQ(Order(), (std::vector<int>{12, 17, 31, 33, 45}));
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 4) << "the selection moved with its row";
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 4);
  EXPECT_EQ(list.GetItemText(4, 0), "45") << "the texts moved with the values";
  EXPECT_EQ(host.changes, 0) << "no row changed its state";
  ASSERT_TRUE(list.SortItems(ByValue, (DWORD_PTR)-1));
  EXPECT_EQ(Order(), (std::vector<int>{45, 33, 31, 17, 12}));
  // Equal rows keep the order they had.
  ASSERT_TRUE(list.SortItems(ByTens, 0));
  // The tens of 45, 33, 31, 17, 12 are 4, 3, 3, 1, 1, so 17 stays ahead of 12 and 33 ahead of 31,
  // as the downward sort left them.
  EXPECT_EQ(Order(), (std::vector<int>{17, 12, 33, 31, 45}));
  EXPECT_FALSE(list.SortItems(nullptr, 0));
}

TEST_F(AfxListSort, AHeaderClickNamesItsColumn) {
  auto* tree = qobject_cast<QTreeWidget*>(list.AfxGetWidget());
  ASSERT_NE(tree, nullptr);
  QHeaderView* header = tree->header();
  for (int col : {1, 0, 1}) {
    // The middle of the section keeps the click away from its borders, where a press would start a
    // resize.
    const int x = header->sectionViewportPosition(col) + header->sectionSize(col) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
  }
  EXPECT_EQ(host.columns, (std::vector<int>{1, 0, 1}));
}
