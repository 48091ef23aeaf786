// Windows of a class the program registers with its own procedure: the
// creation parameter reaches WM_CREATE, the object lives in the window's
// extra bytes, the window's own bars are set by handle, a size grip child,
// the window origin of a DC and inverting outlines drawn into the backing
// image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QPushButton>
#include <QSizeGrip>

#include "Afx.h"
#include "AfxWndClass.h"

namespace {
// Registers a window class with a procedure of its own and works on its windows by handle:
// messages, extra bytes, scroll bars and drawing. A Seen record goes in as the creation parameter;
// OwnProc puts its address into the extra bytes at WM_CREATE and finds it there later to record
// messages and count paints. The record is a local of the test, so the window must be destroyed
// before the test returns. The tests of the size grip and the push-like buttons use built-in
// controls instead.
struct Seen {
  void* createParam = nullptr;
  std::vector<UINT> messages;
  int paints = 0;
};

LRESULT OwnProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  // The address has to be stored before the lookup below, or WM_CREATE itself would go unrecorded.
  if (msg == WM_CREATE) {
    auto* cs = (LPCREATESTRUCT)l;
    SetWindowLongPtr(h, 0, (LONG_PTR)cs->lpCreateParams);
  }
  auto* seen = (Seen*)GetWindowLongPtr(h, 0);
  // The extra bytes are zero until WM_CREATE has stored the address, so anything that comes
  // earlier gets the default handling.
  if (!seen) return DefWindowProc(h, msg, w, l);
  seen->messages.push_back(msg);
  if (msg == WM_CREATE) seen->createParam = ((LPCREATESTRUCT)l)->lpCreateParams;
  if (msg == WM_PAINT) {
    // The paint lasts as long as this object, which begins it here and ends it on return; WM_PAINT
    // therefore does not go on to DefWindowProc.
    CPaintDC dc(CWnd::FromHandle(h));
    ++seen->paints;
    CRect r;
    ::GetClientRect(h, &r);
    dc.FillSolidRect(&r, RGB(40, 80, 120));
    return 0;
  }
  return DefWindowProc(h, msg, w, l);
}

const char kClass[] = "AfxWndClassTestOwn";

void RegisterOwnClass() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = OwnProc;
  // Room for exactly one pointer, at offset 0; the next offset, sizeof(void*), is already outside.
  wc.cbWndExtra = sizeof(void*);
  // A class background given as a system colour is the colour's index plus one, so that index 0
  // differs from no brush.
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClass;
  // SetUp comes here before each test of the fixture, so the name may be registered already; the
  // result is not looked at.
  AfxRegisterClass(&wc);
}

struct WndClass : ::testing::Test {
  void SetUp() override {
    AfxEnsureApplication();
    RegisterOwnClass();
    ASSERT_TRUE(parent.CreateEx(0, "AfxWndClassTestParent", "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  }
  CWnd parent;
};
}  // namespace

TEST_F(WndClass, TheClassProcedureHearsEveryMessageFromCreationOn) {
  Seen seen;
  // For a child window the menu argument carries the control id, here 7.
  HWND h = CreateWindowEx(0, kClass, nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 120, 80, parent.m_hWnd, (HMENU)7,
                          nullptr, &seen);
  ASSERT_TRUE(h);
  EXPECT_EQ(seen.createParam, &seen);
  EXPECT_EQ(GetWindowLongPtr(h, 0), (LONG_PTR)&seen);
  ASSERT_FALSE(seen.messages.empty());
  EXPECT_EQ(seen.messages.front(), (UINT)WM_CREATE);
  EXPECT_EQ(GetDlgCtrlID(h), 7);
  // Past the extra bytes nothing is read or written.
  EXPECT_EQ(SetWindowLongPtr(h, (int)sizeof(void*), 5), 0);
  EXPECT_EQ(GetWindowLongPtr(h, (int)sizeof(void*)), 0);
  // A message sent by handle goes through the procedure, and painting
  // fills the backing image.
  ::SendMessage(h, WM_APP + 3, 0, 0);
  EXPECT_EQ(seen.messages.back(), (UINT)(WM_APP + 3));
  QImage img = CWnd::FromHandle(h)->AfxGrab();
  EXPECT_GE(seen.paints, 1);
  // The procedure fills with RGB(40, 80, 120), which is 28, 50, 78 in hexadecimal; the mask drops
  // the alpha byte.
  EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0x285078u);
  // The layer's object goes with the window.
  ::DestroyWindow(h);
  EXPECT_FALSE(::IsWindow(h));
}

TEST_F(WndClass, TheWindowsOwnBarsAreSetByHandle) {
  Seen seen;
  HWND h = CreateWindowEx(0, kClass, nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 120, 80,
                          parent.m_hWnd, nullptr, nullptr, &seen);
  ASSERT_TRUE(h);
  struct Case {
    int bar, max, pos;
    bool shown;
  } cases[] = {{SB_VERT, 200, 50, true}, {SB_HORZ, 30, 40, true}, {SB_VERT, 0, 0, false}, {SB_HORZ, 0, 9, false}};
  for (const Case& c : cases) {
    EXPECT_TRUE(SetScrollRange(h, c.bar, 0, c.max, TRUE));
    SetScrollPos(h, c.bar, c.pos, TRUE);
    int lo = -1, hi = -1;
    EXPECT_TRUE(GetScrollRange(h, c.bar, &lo, &hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, c.max);
    // A position past the range stops at its end: 40 in 0 to 30 becomes 30, and 9 in 0 to 0
    // becomes 0. A range from 0 to 0 also hides the bar, though the window was created with both.
    EXPECT_EQ(GetScrollPos(h, c.bar), std::min(c.pos, c.max)) << c.bar << " " << c.max;
    EXPECT_EQ((bool)CWnd::FromHandle(h)->AfxIsScrollBarShown(c.bar), c.shown) << c.bar << " " << c.max;
  }
  ::DestroyWindow(h);
}

TEST_F(WndClass, ASizeGripChildIsAGripAndTakesNoBarMessages) {
  CWnd* grip = new CWnd;
  ASSERT_TRUE(grip->CreateEx(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, CRect(0, 0, 0, 0), &parent, 2));
  EXPECT_TRUE(qobject_cast<QSizeGrip*>(grip->AfxGetWidget()));
  EXPECT_FALSE(qobject_cast<QScrollBar*>(grip->AfxGetWidget()));
  // A position of 5 sent to a scroll bar must have no effect on a grip, which just answers 0.
  EXPECT_EQ(grip->SendMessage(SBM_SETPOS, 5, TRUE), 0);
  grip->DestroyWindow();
  delete grip;
}

TEST_F(WndClass, TheWindowOriginShiftsDrawingAndAnInvertedOutlineDrawnTwiceLeavesEveryPixel) {
  Seen seen;
  HWND h = CreateWindowEx(0, kClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent.m_hWnd, nullptr, nullptr,
                          &seen);
  ASSERT_TRUE(h);
  CWnd* w = CWnd::FromHandle(h);
  QImage before = w->AfxGrab();
  {
    HDC hdc = ::GetDC(h);
    // Starts at -1 so that the zeros checked below can only have come from the call.
    POINT old{-1, -1};
    ASSERT_TRUE(SetWindowOrgEx(hdc, 20, 30, &old));
    EXPECT_EQ(old.x, 0);
    EXPECT_EQ(old.y, 0);
    CDC* dc = CDC::FromHandle(hdc);
    dc->SetPixelV(25, 35, RGB(255, 0, 0));   // panel (25, 35) is client (5, 5)
    ::ReleaseDC(h, hdc);
  }
  QImage marked = w->AfxGrab();
  EXPECT_EQ(marked.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
  // XOR with a white pen flips every colour bit, so the first pass turns 285078 into D7AF87 and
  // the second turns it back. The empty brush leaves the inside alone.
  for (int pass = 0; pass < 2; ++pass) {
    CClientDC dc(w);
    dc.SetROP2(R2_XORPEN);
    dc.SelectStockObject(WHITE_PEN);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(2, 2, 60, 40);
    if (pass == 0) {
      QImage once = w->AfxGrab();
      EXPECT_NE(once, marked);
      EXPECT_EQ(once.pixel(2, 2) & 0xFFFFFF, ~0x285078u & 0xFFFFFF);
    }
  }
  EXPECT_EQ(w->AfxGrab(), marked);
  // Shows that the red pixel did change the image, so the grabs can tell different contents apart.
  EXPECT_NE(before, marked);
  ::DestroyWindow(h);
}

TEST_F(WndClass, APushLikeCheckBoxOrRadioButtonIsAButtonThatStaysDown) {
  struct Case {
    DWORD style;
  } cases[] = {{BS_AUTOCHECKBOX | BS_PUSHLIKE}, {BS_AUTORADIOBUTTON | BS_PUSHLIKE}};
  for (const Case& c : cases) {
    auto* b = new CButton;
    ASSERT_TRUE(b->Create("Go", WS_CHILD | WS_VISIBLE | c.style, CRect(0, 0, 40, 20), &parent, 9));
    auto* q = qobject_cast<QPushButton*>(b->AfxGetWidget());
    ASSERT_TRUE(q) << c.style;
    // A QPushButton is not checkable by default; without this a click would leave no lasting state
    // for GetCheck to read.
    EXPECT_TRUE(q->isCheckable());
    EXPECT_EQ(b->GetCheck(), 0);
    q->click();
    EXPECT_EQ(b->GetCheck(), 1) << c.style;
    // The program's own change must reach the Qt button too, not only a value kept beside it.
    b->SetCheck(0);
    EXPECT_FALSE(q->isChecked());
    b->DestroyWindow();
    delete b;
  }
  // Without the style it stays a check box.
  CButton plain;
  ASSERT_TRUE(plain.Create("Go", WS_CHILD | BS_AUTOCHECKBOX, CRect(0, 0, 40, 20), &parent, 10));
  EXPECT_FALSE(qobject_cast<QPushButton*>(plain.AfxGetWidget()));
  plain.DestroyWindow();
}
