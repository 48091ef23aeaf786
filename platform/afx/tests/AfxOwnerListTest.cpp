// Owner-drawn list boxes, the program's windows under a point, files dragged
// out by the desktop's drag and drop, modes cancelled before a modal box,
// the menu item under the pointer, and a file box's renamed buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <string>
#include <vector>

#include "Afx.h"
#include "AfxFileDrag.h"
#include "AfxMsgBox.h"
#include "CFileDialog.h"
#include "CMenu.h"

namespace {

// Drives list boxes, menus, drags and dialogs with simulated input and checks what the controls
// recorded against what Qt shows. The fixture places a CMeasuredList of three lines in a CHostWnd;
// the list notes measure, draw, click and cancel calls, the host notes menu selections. A file
// drag or a file box keeps control until it ends, so the tests queue its input on a timer before
// making the call. Records that earlier steps may have filled are cleared before a comparison.
constexpr UINT kListId = 7;

// A list that measures and draws its own lines, as an owner-drawn control
// of a window that reflects those questions does.
class CMeasuredList : public CListBox {
public:
  CMeasuredList() {
    // Installed in the constructor, so the answer is ready when the list is created and asks for
    // its line height.
    OnMessage(OCM_MEASUREITEM, [this](WPARAM, LPARAM l) {
      auto* mis = (LPMEASUREITEMSTRUCT)l;
      ++measured;
      asked = *mis;
      mis->itemHeight = 21;
      return (LRESULT)TRUE;
    });
    OnMessage(WM_CANCELMODE, [this](WPARAM, LPARAM) {
      ++cancelled;
      // Counting does not replace the normal handling: Default() still runs, and the modal box
      // test expects the capture to be gone afterwards.
      return Default();
    });
  }
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    drawn.push_back((int)dis->itemID);
    CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 0, 255));
  }
  void OnLButtonDown(UINT flags, CPoint p) override {
    clicks.push_back(p);
    // Without this call the click would be recorded but the line not selected.
    Default();
  }
  int measured = 0, cancelled = 0;
  MEASUREITEMSTRUCT asked{};
  std::vector<int> drawn;
  std::vector<CPoint> clicks;
};

// A parent window that keeps each WM_MENUSELECT split into its parts: the item's id in the low
// word of WPARAM, the flags in the high word and the menu in LPARAM.
class CHostWnd : public CWnd {
public:
  CHostWnd() {
    OnMessage(WM_MENUSELECT, [this](WPARAM w, LPARAM l) {
      selects.push_back({LOWORD(w), HIWORD(w), (HMENU)l});
      return (LRESULT)0;
    });
  }
  struct Select {
    UINT id, flags;
    HMENU menu;
  };
  std::vector<Select> selects;
};

// Every test gets a fresh host and list, created and filled in SetUp, so the counters start from
// zero. Destroying the host in TearDown takes the child list with it; the handle is checked first
// in case the window is already gone or was never made.
class AfxOwnerList : public ::testing::Test {
protected:
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(host.CreateEx(0, "AfxOwnerListHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200},
                              nullptr, 0));
    ASSERT_TRUE(list.CreateEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY,
                              RECT{10, 10, 210, 150}, &host, kListId));
    for (const char* s : {"one", "two", "three"}) list.AddString(s);
    AfxPumpMessages();
  }
  void TearDown() override {
    if (host.m_hWnd) host.DestroyWindow();
  }
  QListWidget* Widget() { return qobject_cast<QListWidget*>(list.AfxGetWidget()); }
  CHostWnd host;
  CMeasuredList list;
};

TEST_F(AfxOwnerList, FixedLinesAreMeasuredOnceAndDrawnByTheList) {
  EXPECT_EQ(list.measured, 1);
  EXPECT_EQ(list.asked.CtlType, (UINT)ODT_LISTBOX);
  EXPECT_EQ(list.asked.CtlID, kListId);
  EXPECT_EQ(list.GetItemHeight(0), 21);
  list.drawn.clear();
  const QImage img = Widget()->viewport()->grab().toImage();
  // One grab draws each of the three lines once, from top to bottom.
  EXPECT_EQ(list.drawn, (std::vector<int>{0, 1, 2}));
  // At 21 pixels a line, y = 52 lies in the third line (42 to 62), and y = 73 below is past the
  // last one, where nothing may be painted.
  EXPECT_EQ(img.pixelColor(5, 21 * 2 + 10), QColor(0, 0, 255));
  EXPECT_NE(img.pixelColor(5, 21 * 3 + 10), QColor(0, 0, 255));
}

TEST_F(AfxOwnerList, MouseOnTheLinesReachesTheListInClientCoordinates) {
  // y = 26 falls in the second line (21 to 41), so index 1 must end up selected.
  QTest::mouseClick(Widget()->viewport(), Qt::LeftButton, {}, QPoint(30, 21 + 5));
  ASSERT_EQ(list.clicks.size(), 1u);
  EXPECT_EQ(list.clicks[0], CPoint(30, 26));
  // The default processing still selects the line.
  EXPECT_EQ(list.GetCurSel(), 1);
}

TEST_F(AfxOwnerList, WindowFromPointFindsOnlyTheProgramsOwnWindows) {
  CPoint inList(50, 30);
  list.ClientToScreen(&inList);
  EXPECT_EQ(WindowFromPoint(inList), list.m_hWnd);
  // The list ends at x = 210 and y = 150 in the host, so this point lies on the host alone.
  CPoint inHost(250, 170);
  host.ClientToScreen(&inHost);
  EXPECT_EQ(WindowFromPoint(inHost), host.m_hWnd);
  // Another kind of window, and a point over nothing.
  QWidget other;
  other.setGeometry(700, 400, 50, 50);
  other.show();
  AfxPumpMessages();
  // The point is inside the plain Qt widget, which has no window handle of the layer, so the
  // answer is null as it is for empty space.
  EXPECT_EQ(WindowFromPoint(POINT{720, 420}), nullptr);
  EXPECT_EQ(WindowFromPoint(POINT{-500, -500}), nullptr);
}

// A plain Qt widget outside the layer's windows, so the dragged files reach it through Qt's own
// events. It has to accept the enter event, which it does only for data with URLs, or Qt would not
// deliver the drop.
class UrlTarget : public QWidget {
public:
  QList<QUrl> urls;
  int drops = 0, enters = 0;

protected:
  void dragEnterEvent(QDragEnterEvent* e) override {
    ++enters;
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    ++drops;
    urls = e->mimeData()->urls();
    e->acceptProposedAction();
  }
};

// Once the drag runs, moves over the window and lets go there.
void LetGoOver(QWidget* w, QPoint at) {
  // The drag is taken to be running once an override cursor is set. Until then the function queues
  // itself again every 5 ms, since a release sent too early would not end the drag.
  QTimer::singleShot(5, [w, at] {
    if (!QApplication::overrideCursor()) return LetGoOver(w, at);
    QTest::mouseMove(w, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
  });
}

TEST_F(AfxOwnerList, FilesDraggedOutArriveAsTheirUrls) {
  UrlTarget target;
  target.setAcceptDrops(true);
  target.setGeometry(500, 300, 100, 100);
  target.show();
  AfxPumpMessages();
  // Has to be queued first: AfxDragFilesOut returns only when the drag is over.
  LetGoOver(&target, QPoint(40, 40));
  EXPECT_EQ(AfxDragFilesOut(list.m_hWnd, {"/songs/a b.wrk", "/songs/c.mid"}, nullptr, nullptr), DROPEFFECT_COPY);
  EXPECT_EQ(target.drops, 1);
  EXPECT_EQ(target.urls, (QList<QUrl>{QUrl::fromLocalFile("/songs/a b.wrk"), QUrl::fromLocalFile("/songs/c.mid")}));
  // The cursor must be restored, also because the next LetGoOver would otherwise take a leftover
  // one for a running drag.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // A window that takes no drops gets nothing, and the drag says so.
  target.setAcceptDrops(false);
  LetGoOver(&target, QPoint(40, 40));
  EXPECT_EQ(AfxDragFilesOut(list.m_hWnd, {"/songs/a.wrk"}, nullptr, nullptr), DROPEFFECT_NONE);
  // Still 1 from the first drag, so the refusing window received no drop.
  EXPECT_EQ(target.drops, 1);
  // No release is queued here, so an empty list must return without starting a drag.
  EXPECT_EQ(AfxDragFilesOut(list.m_hWnd, {}, nullptr, nullptr), DROPEFFECT_NONE);
}

TEST_F(AfxOwnerList, AModalBoxCancelsTheModeOfTheWindowWithTheCapture) {
  list.SetCapture();
  {
    // Supplies the box's answer in place of a user and lives only for this block, so it is gone
    // before the checks.
    CMessageBoxAnswer ok(IDOK);
    MessageBox(nullptr, "text", "caption", MB_OK);
  }
  EXPECT_EQ(list.cancelled, 1);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(AfxOwnerList, TheOwnerHearsWhichMenuItemIsUnderThePointer) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 57600, "&New");
  menu.AppendMenu(MF_STRING | MF_GRAYED, 32782, "&Auto");
  QMenu q;
  AfxFillQMenu(&q, menu.m_hMenu, &host);
  ASSERT_EQ(q.actions().size(), 2);
  // hover() raises the signal without opening the menu. The second item goes first, so the records
  // must follow the order of hovering and not that of the items.
  q.actions()[1]->hover();
  q.actions()[0]->hover();
  ASSERT_EQ(host.selects.size(), 2u);
  EXPECT_EQ(host.selects[0].id, 32782u);
  // A grayed item is reported as well, with its state in the flags.
  EXPECT_TRUE(host.selects[0].flags & MF_GRAYED);
  EXPECT_EQ(host.selects[0].menu, menu.m_hMenu);
  EXPECT_EQ(host.selects[1].id, 57600u);
  // A tracked popup's closing is heard too, before its command.
  host.selects.clear();
  // The hook stands in for the popup's own loop and returns 0, so no command is chosen and nothing
  // waits for a click. It is removed right after the call so that later popups are not affected.
  AfxSetTrackPopupHook([](HMENU, POINT, CWnd*) { return (UINT)0; });
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 10, 10, &host);
  AfxSetTrackPopupHook(nullptr);
  ASSERT_EQ(host.selects.size(), 1u);
  // Flags of 0xFFFF together with a null menu are the Win32 sign that the menu has closed.
  EXPECT_EQ(host.selects[0].flags, 0xFFFFu);
  EXPECT_EQ(host.selects[0].menu, nullptr);
}

TEST(AfxFileBox, ButtonsCarryTheTextsGiven) {
  AfxEnsureApplication();
  // The filter string alternates a shown text and its patterns, separated by "|", and ends with
  // "||".
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                  "*.wrk;*.mid;|*.wrk;*.mid;|Songs (*.wrk)|*.wrk||");
  dlg.SetButtonTexts("&Add", "&Close");
  QStringList texts, filters;
  // Runs inside DoModal's loop, the only time the Qt box exists. It copies the texts and filters
  // out and then rejects the box, which gives IDCANCEL.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!box) return;
    for (QPushButton* b : box->findChildren<QPushButton*>()) texts << b->text();
    filters = box->nameFilters();
    QMetaObject::invokeMethod(box, "reject");
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(texts.contains("&Add")) << texts.join(",").toStdString();
  EXPECT_TRUE(texts.contains("&Close")) << texts.join(",").toStdString();
  // Each filter becomes the text followed by its patterns in brackets, with semicolons turned into
  // spaces: "*.wrk;*.mid;" gives "(*.wrk *.mid)", and the trailing semicolon adds no empty
  // pattern.
  EXPECT_EQ(filters, (QStringList{"*.wrk;*.mid; (*.wrk *.mid)", "Songs (*.wrk) (*.wrk)"}));
}

}  // namespace

// The caret of a list of several selected lines moves without touching the
// selection and without telling the parent of a selection change.
TEST(AfxListCaret, TheCaretMovesApartFromTheSelection) {
  AfxEnsureApplication();
  CHostWnd host;
  ASSERT_TRUE(host.CreateEx(0, "AfxListCaretHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200},
                            nullptr, 0));
  int changes = 0;
  host.OnMessage(WM_COMMAND, [&](WPARAM w, LPARAM) {
    if (HIWORD(w) == LBN_SELCHANGE) ++changes;
    return (LRESULT)0;
  });
  CListBox list;
  ASSERT_TRUE(list.CreateEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | LBS_HASSTRINGS | LBS_NOTIFY,
                            RECT{10, 10, 210, 150}, &host, kListId));
  for (const char* s : {"one", "two", "three", "four"}) list.AddString(s);
  list.SetSel(0, TRUE);
  list.SetSel(2, TRUE);
  // 0 means success here, not the former caret position.
  EXPECT_EQ(list.SetCaretIndex(3), 0);
  EXPECT_EQ(list.GetCaretIndex(), 3);
  EXPECT_EQ(list.GetSelCount(), 2);
  EXPECT_EQ(list.GetSel(3), 0);
  // There are four lines, so index 9 is refused and the caret stays on 3.
  EXPECT_EQ(list.SetCaretIndex(9), LB_ERR);
  EXPECT_EQ(list.GetCaretIndex(), 3);
  // Lets a notification that was only posted arrive, so that the count of 0 covers it too.
  AfxPumpMessages();
  EXPECT_EQ(changes, 0);
  host.DestroyWindow();
}
