// Owner-drawn drop-down lists (their lines measured once and drawn by the
// owner, in the list and in the closed box) and tool-bar drop-down buttons
// (the arrow part asks the owner to drop a menu, the rest sends the command).
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QTest>
#include <set>
#include <vector>

#include "Afx.h"
#include "CDockBar.h"
#include "CFrameWnd.h"
#include "CToolBar.h"

namespace {

// Checks that an owner-drawn combo box measures and paints its own lines, and that a tool-bar
// button with an arrow tells a drop-down from a command. CPaintedCombo answers the reflected
// measure question and records every draw request, which the test compares with the pixels Qt
// grabs. CDropFrame logs commands and drop notifications in separate vectors, so a click that
// reaches the wrong one shows up. Records gather from creation on, so they are cleared before the
// step whose effect is checked.
constexpr UINT kComboId = 9;

// A drop-down list that answers the height of its lines and fills each
// item with a colour of its own, remembering what it was asked to draw.
class CPaintedCombo : public CComboBox {
 public:
  CPaintedCombo() {
    // The handler is set in the constructor because the question comes while the control is being
    // set up, before a test could add one.
    OnMessage(OCM_MEASUREITEM, [this](WPARAM, LPARAM l) {
      auto* mis = (LPMEASUREITEMSTRUCT)l;
      ++measured;
      // The copy is taken before the height is filled in, so it holds the question as it was
      // asked.
      asked = *mis;
      mis->itemHeight = 19;
      return (LRESULT)TRUE;
    });
  }
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    drawn.push_back({(int)dis->itemID, dis->itemState, dis->CtlType, (UINT)dis->itemData});
    // Only the item with data 100, the first, is red; 101 and 102 come out blue, so a red area can
    // only be item 0.
    CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, dis->itemData == 100 ? RGB(255, 0, 0) : RGB(0, 0, 255));
  }
  struct Drawn {
    int item;
    UINT state, type, data;
  };
  int measured = 0;
  MEASUREITEMSTRUCT asked{};
  std::vector<Drawn> drawn;
};

class AfxOwnerCombo : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(host.CreateEx(0, "AfxOwnerComboHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200},
                              nullptr, 0));
    ASSERT_TRUE(combo.CreateEx(0, "COMBOBOX", "",
                               WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                               RECT{10, 10, 110, 160}, &host, kComboId));
    // All three strings are equal; the data 100 to 102 is what tells the items apart when they are
    // drawn.
    for (int i = 0; i < 3; i++) combo.SetItemData(combo.AddString("x"), (DWORD_PTR)(100 + i));
    AfxPumpMessages();
  }
  void TearDown() override {
    if (host.m_hWnd) host.DestroyWindow();
  }
  QComboBox* Widget() { return qobject_cast<QComboBox*>(combo.AfxGetWidget()); }
  CWnd host;
  CPaintedCombo combo;
};

}  // namespace

TEST_F(AfxOwnerCombo, LinesAreMeasuredOnceAndTheChosenOneIsDrawnInTheClosedBox) {
  // With the fixed style one height serves all lines, so three items still lead to a single
  // question.
  EXPECT_EQ(1, combo.measured);
  EXPECT_EQ((UINT)ODT_COMBOBOX, combo.asked.CtlType);
  EXPECT_EQ(kComboId, combo.asked.CtlID);
  EXPECT_EQ(19, (int)combo.SendMessage(CB_GETITEMHEIGHT));
  combo.SetCurSel(0);
  // Drops earlier requests, so that what is recorded next comes from the grab, which paints the
  // widget at once.
  combo.drawn.clear();
  const QImage closed = Widget()->grab().toImage();
  ASSERT_FALSE(combo.drawn.empty()) << "the owner draws the closed box's item";
  const auto& d = combo.drawn.back();
  EXPECT_EQ(0, d.item);
  EXPECT_EQ(100u, d.data);
  EXPECT_EQ((UINT)ODT_COMBOBOX, d.type);
  EXPECT_TRUE(d.state & ODS_COMBOBOXEDIT);
  int red = 0;
  for (int y = 0; y < closed.height(); y++)
    for (int x = 0; x < closed.width(); x++) red += closed.pixelColor(x, y) == QColor(255, 0, 0);
  EXPECT_GT(red, 50) << "the item's picture stands in the box";
  // The lines of the list are the owner's too, at the height it gave.
  combo.drawn.clear();
  Widget()->showPopup();
  AfxPumpMessages();
  // Grabbing the viewport makes the open list paint its lines.
  Widget()->view()->viewport()->grab();
  Widget()->hidePopup();
  std::set<int> items;
  // The closed box may be painted in the meantime too, so its requests are told apart by
  // ODS_COMBOBOXEDIT. The set also folds repeated paints of a line.
  for (const auto& k : combo.drawn)
    if (!(k.state & ODS_COMBOBOXEDIT)) items.insert(k.item);
  EXPECT_EQ((std::set<int>{0, 1, 2}), items) << "each line of the list";
  EXPECT_EQ(19, Widget()->view()->sizeHintForRow(0));
}

namespace {
constexpr UINT kPlain = 501, kDrop = 502;

class CDropFrame : public CFrameWnd {
 public:
  CDropFrame() {
    OnCommandId(kPlain, [this] { commands.push_back(kPlain); });
    OnCommandId(kDrop, [this] { commands.push_back(kDrop); });
  }
  BOOL OnNotify(WPARAM, LPARAM l, LRESULT* result) override {
    const auto* nm = reinterpret_cast<const NMTOOLBAR*>(l);
    // NMTOOLBAR begins with the common header, so the code can be tested before the tool-bar
    // fields are read; other notifications are left unhandled.
    if (nm->hdr.code != TBN_DROPDOWN) return FALSE;
    // iItem is the button's command id, not its index: the test expects 502 for the button at
    // index 1.
    dropped.push_back(nm->iItem);
    rect = nm->rcButton;
    *result = TBDDRET_DEFAULT;
    return TRUE;
  }
  std::vector<UINT> commands;
  std::vector<int> dropped;
  CRect rect;
};
}  // namespace

TEST(AfxToolBarDropDown, TheArrowDropsAndTheRestSendsTheCommand) {
  AfxEnsureApplication();
  CDropFrame frame;
  // The frame lives on the stack, so it must not delete itself when its window is destroyed.
  frame.m_bAutoDelete = FALSE;
  ASSERT_TRUE(frame.Create(nullptr, "Bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 200}));
  CToolBar bar;
  ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP));
  const UINT ids[] = {kPlain, kDrop};
  ASSERT_TRUE(bar.SetButtons(ids, 2));
  CRect plainRect, before;
  bar.GetItemRect(1, &before);
  bar.SetButtonStyle(1, bar.GetButtonStyle(1) | TBSTYLE_DROPDOWN);
  // The button style alone gives no arrow; TBSTYLE_EX_DRAWDDARROWS on the bar is needed as well.
  EXPECT_TRUE(bar.GetDropArrowRect(1).IsRectEmpty()) << "no arrow part without the extended style";
  bar.SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
  CRect after;
  bar.GetItemRect(1, &after);
  EXPECT_GT(after.Width(), before.Width()) << "the arrow widens the button";
  const CRect arrow = bar.GetDropArrowRect(1);
  ASSERT_FALSE(arrow.IsRectEmpty());
  EXPECT_TRUE(bar.GetDropArrowRect(0).IsRectEmpty());
  frame.EnableDocking(CBRS_ALIGN_ANY);
  bar.EnableDocking(CBRS_ALIGN_TOP);
  frame.DockControlBar(&bar);
  frame.RecalcLayout();
  AfxPumpMessages();
  // Docking and the new layout can move the buttons, so the rectangles for the clicks are read
  // again here.
  bar.GetItemRect(1, &after);
  const CRect arrowNow = bar.GetDropArrowRect(1);
  struct Click {
    CPoint at;
    std::vector<UINT> commands;
    std::vector<int> dropped;
  };
  bar.GetItemRect(0, &plainRect);
  // Each row gives a point, then the commands and the drops expected. The arrow's centre only
  // drops, 3 pixels inside the left edge of the same button only sends 502, and the plain button
  // only sends 501.
  const Click kClicks[] = {
      {arrowNow.CenterPoint(), {}, {(int)kDrop}},
      {CPoint(after.left + 3, after.top + after.Height() / 2), {kDrop}, {}},
      {plainRect.CenterPoint(), {kPlain}, {}},
  };
  for (const Click& c : kClicks) {
    frame.commands.clear();
    frame.dropped.clear();
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.at.x, c.at.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.at.x, c.at.y));
    AfxPumpMessages();
    EXPECT_EQ(c.commands, frame.commands) << c.at.x;
    EXPECT_EQ(c.dropped, frame.dropped) << c.at.x;
  }
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(arrowNow.CenterPoint().x, arrowNow.CenterPoint().y));
  // The rectangle reported is that of the whole button, arrow included.
  EXPECT_EQ(after, frame.rect) << "the button's place comes with the notification";
  frame.DestroyWindow();
}
