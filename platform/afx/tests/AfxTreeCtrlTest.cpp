// The tree control: labels asked of the owner whenever they are shown,
// items placed first, last, after another or by label, deletions told
// children first, expansions the owner may refuse, the caret told once per
// change, label edits that end with the typed text or none and never keep
// it, sorting by the owner's order, and positions that find items again.
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Afx.h"
#include "AfxCtrl.h"
#include "CTreeCtrl.h"

namespace {

// Runs a tree control whose labels belong to its parent window and not to the tree. The fixture
// inserts items with callback text and an integer as item data, and that integer is the key by
// which the host finds the label. The tree asks and tells the host through OnNotify; the host
// records what it hears and can refuse an expansion through the result. The tests compare these
// records with what the tree and its Qt widget report.
constexpr UINT kTreeId = 21;

// Owns a label per item value and answers for them.
class CTreeHost : public CWnd {
 public:
  BOOL OnNotify(WPARAM, LPARAM l, LRESULT* result) override {
    const auto* h = reinterpret_cast<const NMHDR*>(l);
    switch (h->code) {
      case TVN_GETDISPINFO: {
        auto* d = reinterpret_cast<NMTVDISPINFO*>(l);
        ++asked;
        // The buffer belongs to the tree and is filled only when text is asked for; snprintf cuts
        // a longer label to cchTextMax and ends it with a null.
        if (d->item.mask & TVIF_TEXT)
          std::snprintf(d->item.pszText, (size_t)d->item.cchTextMax, "%s", labels[(int)d->item.lParam].c_str());
        break;
      }
      case TVN_DELETEITEM: deleted.push_back((int)reinterpret_cast<const NMTREEVIEW*>(l)->itemOld.lParam); break;
      case TVN_SELCHANGED: selected.push_back((int)reinterpret_cast<const NMTREEVIEW*>(l)->itemNew.lParam); break;
      // The answer is in the result, where TRUE refuses the expansion; the returned TRUE only says
      // that the notice was handled.
      case TVN_ITEMEXPANDING: *result = refuseExpand; return TRUE;
      // FALSE in the result lets the edit open.
      case TVN_BEGINLABELEDIT: *result = FALSE; return TRUE;
      case TVN_ENDLABELEDIT: {
        const auto* d = reinterpret_cast<const NMTVDISPINFO*>(l);
        // A null text means that the edit was cancelled. It is recorded as a word of its own, so
        // it differs from an empty text that was typed.
        ended.push_back(d->item.pszText ? d->item.pszText : "<cancelled>");
        *result = TRUE;  // the tree keeps nothing all the same
        return TRUE;
      }
      default: break;
    }
    return FALSE;
  }
  std::map<int, std::string> labels;
  int asked = 0;
  LRESULT refuseExpand = FALSE;
  std::vector<int> deleted, selected;
  std::vector<std::string> ended;
};

// A negative result puts a first, so larger values lead: for 5 and 4 it is 4 - 5 = -1, and 5 comes
// before 4. The difference stays in range for the small values used here.
int ByValueDown(LPARAM a, LPARAM b, LPARAM) { return (int)(b - a); }

class AfxTreeCtrl : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(host.CreateEx(0, "AfxTreeHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 300},
                              nullptr, 0));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS,
                            RECT{0, 0, 280, 280}, &host, kTreeId));
    AfxPumpMessages();
  }
  void TearDown() override {
    if (host.m_hWnd) host.DestroyWindow();
  }
  HTREEITEM Add(int value, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
    // A label the test has set beforehand is kept; otherwise value 7 gets "item 7". It is in place
    // before the insertion because TVI_SORT needs labels to find the item's position.
    if (!host.labels.count(value)) host.labels[value] = "item " + std::to_string(value);
    return tree.InsertItem(TVIF_TEXT | TVIF_PARAM, LPSTR_TEXTCALLBACK, 0, 0, 0, 0, value, parent, after);
  }
  std::vector<int> Children(HTREEITEM parent) {
    std::vector<int> out;
    // A null parent stands for the top level, which is read from the first root item on.
    for (HTREEITEM h = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h))
      out.push_back((int)tree.GetItemData(h));
    return out;
  }
  CTreeHost host;
  CTreeCtrl tree;
};

}  // namespace

TEST_F(AfxTreeCtrl, LabelsComeFromTheOwnerEachTimeTheyAreRead) {
  HTREEITEM a = Add(1);
  EXPECT_EQ(tree.GetItemText(a), "item 1");
  host.labels[1] = "renamed by the owner";
  EXPECT_EQ(tree.GetItemText(a), "renamed by the owner");
  // Reads through the Qt widget as well, since a copy of the label kept there would still show the
  // old text.
  auto* widget = qobject_cast<QTreeWidget*>(tree.AfxGetWidget());
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->topLevelItem(0)->text(0).toStdString(), "renamed by the owner") << "what is drawn";
  EXPECT_GT(host.asked, 0);
}

TEST_F(AfxTreeCtrl, ItemsGoFirstLastAfterAnotherOrByLabel) {
  host.labels = {{1, "delta"}, {2, "alpha"}, {3, "Charlie"}, {4, "bravo"}, {5, "echo"}};
  HTREEITEM root = Add(0);
  HTREEITEM d = Add(1, root);
  Add(2, root, TVI_FIRST);
  Add(5, root, d);
  // So far the order is 2, 1, 5 (alpha, delta, echo). Charlie goes before delta, then bravo before
  // Charlie, giving 2, 4, 3, 1, 5. A comparison by byte value would put the capital C ahead of
  // alpha.
  Add(3, root, TVI_SORT);
  Add(4, root, TVI_SORT);
  EXPECT_EQ(Children(root), (std::vector<int>{2, 4, 3, 1, 5}));
  EXPECT_EQ(tree.GetParentItem(d), root);
  EXPECT_EQ(tree.GetParentItem(root), nullptr);
  EXPECT_EQ(tree.GetCount(), 6u);
  // By the owner's order over the item values.
  TVSORTCB sort{root, ByValueDown, 0};
  ASSERT_TRUE(tree.SortChildrenCB(&sort));
  EXPECT_EQ(Children(root), (std::vector<int>{5, 4, 3, 2, 1}));
  ASSERT_TRUE(tree.SortChildren(root));
  EXPECT_EQ(Children(root), (std::vector<int>{2, 4, 3, 1, 5})) << "by label, any case";
}

TEST_F(AfxTreeCtrl, DeletingToldChildrenFirstAndAHandleOfADeletedItemIsRefused) {
  HTREEITEM root = Add(1);
  HTREEITEM mid = Add(2, root);
  Add(3, mid);
  Add(4, root);
  ASSERT_TRUE(tree.SelectItem(mid));
  // Selecting mid sent a notice of its own; it is dropped so that only those caused by the
  // deletion are counted.
  host.selected.clear();
  ASSERT_TRUE(tree.DeleteItem(mid));
  EXPECT_EQ(host.deleted, (std::vector<int>{3, 2}));
  EXPECT_EQ(Children(root), (std::vector<int>{4}));
  EXPECT_FALSE(tree.DeleteItem(mid)) << "a stale handle";
  EXPECT_EQ(tree.GetItemText(mid), "");
  ASSERT_EQ(host.selected.size(), 1u) << "the caret moved once, to a live item";
  // Which item takes the caret is left open; it only must not be the deleted one.
  EXPECT_NE(host.selected[0], 2);
  host.deleted.clear();
  tree.DeleteAllItems();
  // Items 3 and 2 are gone already, so only child 4 and then its parent 1 are told.
  EXPECT_EQ(host.deleted, (std::vector<int>{4, 1}));
  EXPECT_EQ(tree.GetCount(), 0u);
}

TEST_F(AfxTreeCtrl, TheOwnerMayRefuseAnExpansion) {
  HTREEITEM root = Add(1);
  Add(2, root);
  host.refuseExpand = TRUE;
  EXPECT_FALSE(tree.Expand(root, TVE_EXPAND));
  EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), 0u);
  auto* widget = qobject_cast<QTreeWidget*>(tree.AfxGetWidget());
  // This goes past CTreeCtrl::Expand, so the control has to notice the widget's own change, ask
  // the owner and fold the item again.
  widget->topLevelItem(0)->setExpanded(true);  // as the user's click would
  EXPECT_FALSE(widget->topLevelItem(0)->isExpanded()) << "the user's expansion is undone";
  host.refuseExpand = FALSE;
  EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
  EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), TVIS_EXPANDED);
  // The item is open at this point, so the toggle closes it.
  EXPECT_TRUE(tree.Expand(root, TVE_TOGGLE));
  EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), 0u);
}

TEST_F(AfxTreeCtrl, ALabelEditEndsWithTheTypedTextOrNoneAndTheTreeKeepsNothing) {
  HTREEITEM a = Add(7);
  CEdit* edit = tree.EditLabel(a);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(tree.GetEditControl(), edit);
  CString start;
  edit->GetWindowText(start);
  EXPECT_STREQ(start, "item 7") << "the edit starts with the label";
  edit->SetWindowText("typed");
  // FALSE ends the edit with the typed text, TRUE cancels it; the host must hear of both, in this
  // order.
  ASSERT_TRUE(tree.EndEditLabelNow(FALSE));
  EXPECT_EQ(tree.GetEditControl(), nullptr);
  ASSERT_TRUE(tree.EditLabel(a));
  tree.EndEditLabelNow(TRUE);
  EXPECT_EQ(host.ended, (std::vector<std::string>{"typed", "<cancelled>"}));
  // The host answered TRUE to the typed text, yet its labels map did not change, and the map is
  // what the tree reads.
  EXPECT_EQ(tree.GetItemText(a), "item 7") << "the owner's label stands";
  EXPECT_FALSE(tree.EndEditLabelNow(FALSE)) << "no edit open";
}

TEST_F(AfxTreeCtrl, PositionsFindTheirItemsAgain) {
  std::vector<HTREEITEM> items;
  for (int i = 1; i <= 4; ++i) items.push_back(Add(i));
  for (HTREEITEM h : items) {
    CRect row;
    // TRUE asks for the label's rectangle alone, not the whole row, so its centre must hit the
    // label.
    ASSERT_TRUE(tree.GetItemRect(h, &row, TRUE));
    UINT flags = 0;
    EXPECT_EQ(tree.HitTest(row.CenterPoint(), &flags), h);
    EXPECT_NE(flags & TVHT_ONITEMLABEL, 0u);
  }
  UINT flags = 0;
  // The control is 280 high and the four rows end well above 270, so the point is inside the
  // control but on no item.
  EXPECT_EQ(tree.HitTest(CPoint(5, 270), &flags), nullptr);
  EXPECT_EQ(flags, TVHT_NOWHERE);
  tree.HitTest(CPoint(5, -3), &flags);
  EXPECT_EQ(flags, TVHT_ABOVE);
  CImageList* drag = tree.CreateDragImage(items[0]);
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->GetImageCount(), 1);
  // The image list was made for the caller, who has to delete it.
  delete drag;
}
