#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Afx.h"
#include "AfxGdiImpl.h"
#include "AfxImageCompare.h"

namespace {
class CCounterWnd : public CWnd {
public:
  int paints = 0, clicks = 0, timers = 0;
  std::vector<UINT> order;
  CCounterWnd() {
    OnMessage(WM_APP + 5, [this](WPARAM w, LPARAM) {
      order.push_back((UINT)w);
      return (LRESULT)(w * 2);
    });
  }
  void OnPaint() override {
    CPaintDC dc(this);
    ++paints;
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(10, 20, 30));
  }
  void OnLButtonDown(UINT, CPoint) override { ++clicks; }
  void OnTimer(UINT_PTR) override { ++timers; }
};

LRESULT g_seen = 0;
WNDPROC g_prev = nullptr;
LRESULT HookProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_APP + 5) g_seen += (LRESULT)w;
  return CallWindowProc(g_prev, h, msg, w, l);
}
}  // namespace

TEST(AfxWnd, SendCallsAtOncePostQueues) {
  CCounterWnd w;
  ASSERT_TRUE(w.CreateEx(0, "TestWnd", "t", WS_POPUP, CRect(0, 0, 50, 40), nullptr, 0));
  EXPECT_EQ(w.SendMessage(WM_APP + 5, 21), 42);
  w.PostMessage(WM_APP + 5, 1);
  w.PostMessage(WM_APP + 5, 2);
  EXPECT_EQ(w.order.size(), 1u);
  AfxPumpMessages();
  EXPECT_EQ(w.order, (std::vector<UINT>{21, 1, 2}));
  w.DestroyWindow();
  EXPECT_FALSE(::IsWindow(w.m_hWnd));
}

TEST(AfxWnd, SubclassedProcedureSeesMessagesFirst) {
  CCounterWnd w;
  ASSERT_TRUE(w.CreateEx(0, "TestWnd", "t", WS_POPUP, CRect(0, 0, 50, 40), nullptr, 0));
  g_prev = (WNDPROC)SetWindowLongPtr(w.m_hWnd, GWLP_WNDPROC, (LONG_PTR)HookProc);
  g_seen = 0;
  EXPECT_EQ(w.SendMessage(WM_APP + 5, 4), 8);
  EXPECT_EQ(g_seen, 4);
  ATOM a = GlobalAddAtom("TestProp");
  EXPECT_TRUE(SetProp(w.m_hWnd, MAKEINTATOM(a), (HANDLE)&w));
  EXPECT_EQ(GetProp(w.m_hWnd, "testprop"), (HANDLE)&w);
  EXPECT_EQ(RemoveProp(w.m_hWnd, MAKEINTATOM(a)), (HANDLE)&w);
  EXPECT_EQ(GetProp(w.m_hWnd, MAKEINTATOM(a)), nullptr);
}

TEST(AfxWnd, PaintsIntoItsBackingImageAndGrabs) {
  CCounterWnd w;
  ASSERT_TRUE(w.CreateEx(0, "TestWnd", "t", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 40), nullptr, 0));
  QImage img = w.AfxGrab();
  EXPECT_GE(w.paints, 1);
  EXPECT_EQ(AfxUnitColor(img, 10, 10).rgb() & 0xFFFFFF, 0x0A141Eu);
  int before = w.paints;
  {
    CClientDC dc(&w);
    dc.SetPixelV(3, 3, RGB(255, 0, 0));
  }
  img = w.AfxGrab();
  EXPECT_EQ(w.paints, before);   // drawing outside the paint handler does not repaint
  EXPECT_EQ(AfxUnitColor(img, 3, 3).rgb() & 0xFFFFFF, 0xFF0000u);
  QTest::mouseClick(w.AfxGetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(w.clicks, 1);
}

namespace {

// A window whose pixels in every eighth column have colours of their own,
// painted a pixel at a time (no fill taller than a row).
class CPatternWnd : public CWnd {
public:
  static COLORREF At(int x, int y) { return RGB(x * 2 % 256, y % 256, (x + y) / 3 % 256); }
  void OnPaint() override {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    for (int y = 0; y < r.Height(); ++y)
      for (int x = 0; x < r.Width(); x += 8) {
        CRect px(x, y, x + 1, y + 1);
        dc.FillSolidRect(&px, At(x, y));
      }
  }
};

int ThreadCount() {
  int n = 0;
  QDir tasks("/proc/self/task");
  for (const QString& e : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) n += !e.isEmpty();
  return n;
}

}  // namespace

// A tall window whose children leave it a region of many rectangles shows
// its own picture around them and theirs on them, and the copy of the
// picture starts no painting threads: it is a plain copy a rectangle at a
// time, however busy the machine.
TEST(AfxWnd, AWindowAroundItsChildrenShowsItsPictureWithoutPaintingThreads) {
  CPatternWnd w;
  ASSERT_TRUE(w.CreateEx(0, "TestWnd", "t", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 300), nullptr, 0));
  std::vector<std::unique_ptr<CCounterWnd>> children;
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 3; ++col) {
      auto c = std::make_unique<CCounterWnd>();
      const CRect r(8 + col * 38, 6 + row * 32, 8 + col * 38 + 30, 6 + row * 32 + 24);
      ASSERT_TRUE(c->Create(nullptr, "", WS_CHILD | WS_VISIBLE, r, &w, (UINT)(100 + row * 3 + col)));
      children.push_back(std::move(c));
    }
  const int threads = ThreadCount();
  QImage img = w.AfxGrab();
  img = w.AfxGrab();
  EXPECT_EQ(threads, ThreadCount()) << "painting threads were started";
  struct Probe {
    int x, y;
    bool child;
  } probes[] = {{0, 0, false}, {8, 5, false}, {8, 6, true}, {37, 29, true}, {80, 29, false}, {40, 100, false},
                {48, 270, true}, {112, 299, false}, {104, 294, false}, {0, 160, false}, {84, 150, true}};
  for (const Probe& p : probes) {
    const COLORREF c = CPatternWnd::At(p.x, p.y);
    const QRgb want = p.child ? 0x0A141Eu : qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    EXPECT_EQ(want & 0xFFFFFF, AfxUnitColor(img, p.x, p.y).rgb() & 0xFFFFFF) << p.x << "," << p.y;
  }
  children.clear();
}

namespace {
// A child whose every pixel has a colour of its place and of the picture's
// generation.
class CGenerationWnd : public CWnd {
public:
  int generation = 0;
  static QRgb At(int x, int y, int g) { return qRgb((x * 3 + g * 70) % 256, (y * 5) % 256, (g * 90 + x + y) % 256); }
  void OnPaint() override {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    for (int y = 0; y < r.Height(); ++y)
      for (int x = 0; x < r.Width(); ++x) {
        const QRgb c = At(x, y, generation);
        dc.FillSolidRect(x, y, 1, 1, RGB(qRed(c), qGreen(c), qBlue(c)));
      }
  }
};
}  // namespace

// Many rectangles of a child repainted reach the screen where they lie in
// the top-level window, and only they: the rest shows what it showed.
TEST(AfxWnd, ManyRectanglesRepaintedReachTheScreenWhereTheyLie) {
  // A child inside its parent, and one that runs past its parent's right
  // and bottom edges (what lies outside is not on the screen).
  for (const CRect place : {CRect(13, 9, 113, 79), CRect(90, 60, 190, 130)}) {
    SCOPED_TRACE(place.left);
    CCounterWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "TestWnd", "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 150, 110), nullptr, 0));
    CGenerationWnd child;
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, place, &parent, 100));
    QWidget* widget = child.AfxGetWidget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.AfxGetWidget()));
    auto settle = [] {
      for (int i = 0; i < 10; ++i) {
        AfxPumpMessages();
        QCoreApplication::processEvents();
      }
    };
    settle();
    std::vector<CRect> rects;
    for (int i = 0; i < 12; ++i)
      rects.emplace_back(3 + (i % 4) * 24, 2 + (i / 4) * 22, 3 + (i % 4) * 24 + 9 + i, 2 + (i / 4) * 22 + 7);
    child.generation = 1;
    child.AfxInvalidateRects(rects.data(), (int)rects.size());
    settle();
    const QImage screen =
        QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    const int k = (int)widget->devicePixelRatioF();   // screen pixels a unit
    int wrong = 0, looked = 0;
    for (int y = 0; y < 70 && place.top + y < 110; ++y)
      for (int x = 0; x < 100 && place.left + x < 150; ++x) {
        bool repainted = false;
        for (const CRect& r : rects) repainted |= r.PtInRect(CPoint(x, y)) != 0;
        const QRgb want = CGenerationWnd::At(x, y, repainted ? 1 : 0) & 0xFFFFFF;
        wrong += (screen.pixel((at.x() + x) * k, (at.y() + y) * k) & 0xFFFFFF) != want;
        ++looked;
      }
    EXPECT_GT(looked, 2000);
    EXPECT_EQ(wrong, 0);
    child.DestroyWindow();
    parent.DestroyWindow();
  }
}

TEST(AfxWnd, ControlsFoundByIdAndDrivenByMessages) {
  CCounterWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "TestWnd", "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | WS_VSCROLL, CRect(10, 10, 100, 60), &parent, 100));
  for (int i = 0; i < 20; ++i) {
    CString s;
    s.Format("item %d", i);
    list.AddString(s);
  }
  EXPECT_EQ(parent.GetDlgItem(100), &list);
  EXPECT_EQ(list.GetCount(), 20);
  list.SetSel(3);
  list.SetSel(10);
  EXPECT_EQ(list.GetSelCount(), 2);
  int items[4];
  EXPECT_EQ(list.GetSelItems(4, items), 2);
  EXPECT_EQ(items[0], 3);
  EXPECT_EQ(items[1], 10);
  char cls[32];
  list.GetClassName(cls, 32);
  EXPECT_STREQ(cls, "ListBox");
  CString t;
  list.GetText(10, t);
  EXPECT_EQ(t, "item 10");
  CRect r0, r5;
  list.GetItemRect(0, &r0);
  list.GetItemRect(5, &r5);
  EXPECT_EQ(r5.top - r0.top, 5 * list.GetItemHeight(0));

  CButton check;
  ASSERT_TRUE(check.Create("&Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 100, 100, 120), &parent, 101));
  bool clicked = false;
  parent.OnCommandId(101, [&] { clicked = true; });
  QTest::mouseClick(check.AfxGetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(clicked);
  EXPECT_EQ(check.GetCheck(), BST_CHECKED);
}

TEST(AfxWnd, CommandUpdatesEnableControls) {
  CCounterWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "TestWnd", "p", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
  CButton b;
  ASSERT_TRUE(b.Create("Go", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 200));
  bool on = false;
  parent.OnUpdateCommandUI(200, [&](CCmdUI* ui) { ui->Enable(on); });
  parent.UpdateDialogControls(&parent, FALSE);
  EXPECT_FALSE(b.IsWindowEnabled());
  on = true;
  parent.UpdateDialogControls(&parent, FALSE);
  EXPECT_TRUE(b.IsWindowEnabled());
}

TEST(AfxWnd, PostedFromAnotherThreadRunsOnTheWindowsThread) {
  class CThreadWnd : public CWnd {
  public:
    std::thread::id ranOn;
    CThreadWnd() {
      OnMessage(WM_APP + 7, [this](WPARAM, LPARAM) {
        ranOn = std::this_thread::get_id();
        return (LRESULT)0;
      });
    }
  } w;
  ASSERT_TRUE(w.CreateEx(0, "ThreadWnd", "t", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  std::thread t([&] { EXPECT_TRUE(w.PostMessage(WM_APP + 7)); });
  t.join();
  EXPECT_EQ(w.ranOn, std::thread::id());
  AfxPumpMessages();
  EXPECT_EQ(w.ranOn, std::this_thread::get_id());
}

TEST(AfxWnd, IdleTimeUpdatesTheMainWindowsControls) {
  CWinApp app("Idle");
  CCounterWnd main;
  ASSERT_TRUE(main.CreateEx(0, "TestWnd", "m", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  CButton b;
  ASSERT_TRUE(b.Create("Go", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &main, 300));
  app.m_pMainWnd = &main;
  int asked = 0;
  main.OnUpdateCommandUI(300, [&](CCmdUI* ui) {
    ++asked;
    ui->Enable(FALSE);
  });
  app.DoIdle();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(b.IsWindowEnabled());
  app.m_pMainWnd = nullptr;
}

TEST(AfxMsgBox, HookAnswersAndRecords) {
  CMessageBoxAnswer answer(IDNO);
  EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "Save changes?");
  EXPECT_EQ(AfxMessageBoxLog()[0].type, MB_YESNO | MB_ICONQUESTION);
}

TEST(AfxWnd, OwnerDrawnListItemsArePaintedByTheParent) {
  class COwner : public CWnd {
  public:
    int drawn = 0;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override {
      ++drawn;
      CDC* dc = CDC::FromHandle(dis->hDC);
      CRect r(dis->rcItem);
      dc->FillSolidRect(&r, dis->itemID == 1 ? RGB(255, 0, 0) : RGB(0, 0, 255));
    }
  } owner;
  ASSERT_TRUE(owner.CreateEx(0, "Owner", "o", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 120), nullptr, 0));
  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 100, 100), &owner, 5));
  list.SetItemHeight(0, 16);
  list.AddString("a");
  list.AddString("b");
  QImage img = owner.AfxGrab();
  EXPECT_GE(owner.drawn, 2);
  CRect r1;
  list.GetItemRect(1, &r1);
  QRgb p = AfxUnitColor(img, r1.left + 10, r1.top + 8).rgb();
  EXPECT_EQ(p & 0xFFFFFF, 0xFF0000u);
}

TEST(AfxWnd, ListBoxTabStopsPlaceTheTextAfterATab) {
  CCounterWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "TestWnd", "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0));
  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_USETABSTOPS, CRect(0, 0, 300, 60), &parent, 7));
  list.AddString(" \tIIII");
  // The first column (from the left, in logical units) where the item's
  // text shows: darker than the background in the first row. The grab may
  // have several pixels per unit.
  auto firstInk = [&] {
    QImage img = list.AfxGrab();
    const int k = (int)img.devicePixelRatio();
    CRect r;
    list.GetItemRect(0, &r);
    int y0 = (r.top + 1) * k, y1 = (r.bottom - 1) * k;
    QRgb bg = img.pixel(img.width() - 8 * k, (y0 + y1) / 2);
    for (int x = (r.left + 1) * k; x < img.width() - 8 * k; ++x)
      for (int y = y0; y < y1; ++y)
        if (qGray(img.pixel(x, y)) + 60 < qGray(bg)) return x / k;
    return -1;
  };
  const int unit = list.AfxGetWidget()->fontMetrics().averageCharWidth();   // four dialog units
  const int stops[] = {6, 40, 80};
  std::vector<int> at;
  for (int dialogUnits : stops) {
    ASSERT_TRUE(list.SetTabStops(dialogUnits));
    at.push_back(firstInk());
    EXPECT_GE(at.back(), dialogUnits * unit / 4) << dialogUnits;
    EXPECT_LE(at.back(), dialogUnits * unit / 4 + 2 * unit) << dialogUnits;
  }
  // Several stops: the tab goes to the first.
  const int two[] = {40, 80};
  ASSERT_TRUE(list.SetTabStops(2, two));
  EXPECT_EQ(firstInk(), at[1]);
}

namespace {
// A dialog from a template in memory that counts its Cancel.
class CCountingDialog : public CDialog {
public:
  CCountingDialog() {
    static const ResDialogItem items[] = {
        {IDOK, "Button", "OK", 0, FALSE, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 0, 10, 40, 50, 14},
        {IDCANCEL, "Button", "Cancel", 0, FALSE, WS_CHILD | WS_VISIBLE, 0, 0, 70, 40, 50, 14},
    };
    static const ResDialog tmpl = {0, FALSE, 0, 0, 130, 60, WS_POPUP | WS_CAPTION, 0, 0, "Question", "", 0, 0, 0, 0, 0, "", items, 2};
    m_pTemplate = &tmpl;
  }
  void OnCancel() override {
    ++cancels;
    CDialog::OnCancel();
  }
  int cancels = 0;
};
}  // namespace

// Offscreen, a modal dialog that no test drives is cancelled at once, through
// its own Cancel, so that an unattended run never waits on it; a test's hook
// still drives it, and one that its hook left open is cancelled after a while.
TEST(AfxDialog, AModalDialogNobodyCanAnswerIsCancelledAtOnce) {
  ASSERT_TRUE(AfxNobodyToAnswer()) << "test programs run on the offscreen platform";
  CCountingDialog d;
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_EQ(d.cancels, 1);
  CDialog::SetModalHook([](CDialog* dlg) { dlg->SendMessage(WM_COMMAND, IDOK, 0); });
  CCountingDialog driven;
  EXPECT_EQ(driven.DoModal(), IDOK);
  EXPECT_EQ(driven.cancels, 0);
  // A hook that returns with the dialog still open: cancelled after the grace.
  const int grace = AfxSetLeftOpenDialogGrace(50);
  CDialog::SetModalHook([](CDialog*) {});
  CCountingDialog left;
  EXPECT_EQ(left.DoModal(), IDCANCEL);
  EXPECT_EQ(left.cancels, 1);
  CDialog::SetModalHook(nullptr);
  AfxSetLeftOpenDialogGrace(grace);
}

// A locked window's repaints wait for the unlock; one window holds the lock.
TEST(AfxWnd, LockWindowUpdateHoldsRepaintsUntilUnlocked) {
  CCounterWnd w, other;
  ASSERT_TRUE(w.CreateEx(0, "TestWnd", "t", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 40), nullptr, 0));
  ASSERT_TRUE(other.CreateEx(0, "TestWnd", "o", WS_POPUP | WS_VISIBLE, CRect(60, 0, 110, 40), nullptr, 0));
  w.AfxGrab();
  AfxPumpMessages();
  ASSERT_TRUE(w.LockWindowUpdate());
  EXPECT_EQ(&w, CWnd::AfxGetLockedWindow());
  EXPECT_FALSE(other.LockWindowUpdate()) << "one lock at a time";
  const int before = w.paints;
  w.Invalidate();
  AfxPumpMessages();
  QApplication::processEvents();
  EXPECT_EQ(before, w.paints);
  EXPECT_FALSE(w.AfxGetWidget()->updatesEnabled());
  other.UnlockWindowUpdate();  // not its lock: nothing
  EXPECT_EQ(&w, CWnd::AfxGetLockedWindow());
  w.UnlockWindowUpdate();
  EXPECT_EQ(nullptr, CWnd::AfxGetLockedWindow());
  EXPECT_TRUE(w.AfxGetWidget()->updatesEnabled());
  for (int i = 0; i < 20 && w.paints == before; ++i) {
    QApplication::processEvents();
    AfxPumpMessages();
  }
  EXPECT_GT(w.paints, before);
}

// Rectangles invalidated at once leave the update region each of them left
// one by one, clipped to the client area (empty ones add nothing).
TEST(AfxWnd, RectanglesInvalidatedAtOnceAreTheRegionOfEachInvalidated) {
  std::vector<CRect> rects;
  for (int i = 0; i < 40; ++i) rects.emplace_back((i % 8) * 7, (i / 8) * 9, (i % 8) * 7 + 5 + i % 3, (i / 8) * 9 + 6);
  rects.emplace_back(30, 30, 30, 35);
  rects.emplace_back(45, 35, 80, 60);
  auto region = [&](bool atOnce) {
    CCounterWnd w;
    EXPECT_TRUE(w.CreateEx(0, "TestWnd", "t", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 40), nullptr, 0));
    w.AfxGrab();
    AfxPumpMessages();
    if (atOnce) w.AfxInvalidateRects(rects.data(), (int)rects.size());
    else
      for (const CRect& r : rects) w.InvalidateRect(&r, FALSE);
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 0, 0);
    w.GetUpdateRgn(&rgn);
    return rgn.m_hObject->region;
  };
  const QRegion each = region(false), once = region(true);
  EXPECT_EQ(once, each);
  EXPECT_EQ(once.boundingRect(), QRect(0, 0, 50, 40));
  EXPECT_FALSE(once.contains(QPoint(6, 0)));
}

namespace {
class CTimerCountWnd : public CWnd {
 public:
  int fired = 0;
  void OnTimer(UINT_PTR) override { ++fired; }
};
// Messages for up to ms, until pred holds.
template <class P>
bool PumpUntil(int ms, P pred) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!pred() && std::chrono::steady_clock::now() < end) {
    AfxPumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return pred();
}
}  // namespace

// A killed timer fires no more and a second kill answers FALSE; set again
// under its id it fires again, and a timer never set cannot be killed.
TEST(AfxWnd, AKilledTimerStopsAndOneSetAgainFires) {
  CTimerCountWnd w;
  ASSERT_TRUE(w.CreateEx(0, "TestWnd", "t", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  EXPECT_FALSE(w.KillTimer(9));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    w.fired = 0;
    w.SetTimer(3, 2);
    EXPECT_TRUE(PumpUntil(3000, [&] { return w.fired >= 2; }));
    EXPECT_TRUE(w.KillTimer(3));
    EXPECT_FALSE(w.KillTimer(3));
    AfxPumpMessages();   // what was posted before the kill
    const int after = w.fired;
    PumpUntil(40, [] { return false; });
    EXPECT_EQ(w.fired, after);
  }
  w.DestroyWindow();
}

// The region of many rectangles made at once is their union, whatever they
// are: apart, overlapping, abutting side by side or one above the other,
// repeated, nested, empty or inverted.
TEST(AfxWnd, TheRegionOfManyRectanglesIsTheirUnion) {
  std::vector<std::vector<CRect>> sets = {
      {},
      {CRect(3, 4, 10, 9)},
      {CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)},                         // side by side
      {CRect(0, 0, 10, 10), CRect(0, 10, 10, 20)},                         // one above the other
      {CRect(0, 0, 10, 10), CRect(0, 0, 10, 10), CRect(2, 2, 5, 5)},       // repeated, nested
      {CRect(5, 5, 5, 9), CRect(9, 9, 4, 4), CRect(1, 1, 3, 3)},           // empty, inverted
      {CRect(0, 0, 30, 5), CRect(10, 3, 12, 40), CRect(0, 35, 30, 40)},    // a girder
  };
  // Many of many shapes, as a paint of a panel's widgets gathers them.
  unsigned seed = 7;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return (int)((seed >> 16) % (unsigned)n);
  };
  for (int s = 0; s < 40; ++s) {
    std::vector<CRect> rects;
    for (int i = 0, n = 1 + next(80); i < n; ++i) {
      const int x = next(120) - 10, y = next(120) - 10;
      rects.emplace_back(x, y, x + next(30), y + next(30));
    }
    sets.push_back(rects);
  }
  for (size_t i = 0; i < sets.size(); ++i) {
    SCOPED_TRACE(i);
    QRegion each;
    for (const CRect& r : sets[i])
      if (r.right > r.left && r.bottom > r.top) each += QRect(r.left, r.top, r.Width(), r.Height());
    const QRegion once = AfxRegionOfRects(sets[i].data(), (int)sets[i].size());
    EXPECT_EQ(once, each);
    EXPECT_EQ(once.rectCount(), each.rectCount());
  }
}

namespace {
class CKeyFlagsWnd : public CWnd {
 public:
  std::vector<std::pair<UINT, UINT>> downs, ups;  // key, flags
  void OnKeyDown(UINT ch, UINT, UINT flags) override { downs.emplace_back(ch, flags); }
  void OnKeyUp(UINT ch, UINT, UINT flags) override { ups.emplace_back(ch, flags); }
};
}  // namespace

TEST(AfxWnd, KeyMessagesCarryThePreviousKeyState) {
  CKeyFlagsWnd w;
  ASSERT_TRUE(w.CreateEx(0, "TestWnd", "t", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 40), nullptr, 0));
  QWidget* widget = w.AfxGetWidget();
  ASSERT_NE(widget, nullptr);
  // A press, two of its repeats, the release: bit 14 tells the first press
  // from the repeats, and is set for the release.
  for (bool repeat : {false, true, true}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, QString(), repeat);
    QApplication::sendEvent(widget, &press);
  }
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
  ASSERT_EQ(w.downs.size(), 3u);
  EXPECT_EQ(w.downs[0].first, (UINT)VK_SHIFT);
  EXPECT_EQ(w.downs[0].second & 0x4000, 0u) << "a first press";
  EXPECT_EQ(w.downs[1].second & 0x4000, 0x4000u) << "a repeat";
  EXPECT_EQ(w.downs[2].second & 0x4000, 0x4000u);
  ASSERT_EQ(w.ups.size(), 1u);
  EXPECT_EQ(w.ups[0].second & 0xC000, 0xC000u) << "a release: was down, going up";
  w.DestroyWindow();
}
