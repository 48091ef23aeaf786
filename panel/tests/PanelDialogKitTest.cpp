// The panel dialogs' kit: fields checked at OK, keyboard and spin steps,
// radio groups and Cancel; the spin window on a stepped clock; the
// confirmation box's layout and answers.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "AfxWndClass.h"
#include "CDialog.h"
#include "CWnd.h"
#include "PanelConfirm.h"
#include "PanelDialogsRes.h"
#include "PanelItemDialog.h"
#include "PanelSpinCtrl.h"
#include "win32/Win32Time.h"

namespace {

// Runs a kit dialog whose hook acts on the open dialog.
int RunWith(LPCSTR templ, std::vector<PANELDLGITEM>& items, std::function<void(CDialog*)> act) {
  AfxEnsureApplication();
  // The hook stays installed for this one run and is cleared right after it. It usually captures
  // locals of the test by reference, so a later dialog that still ran it would touch variables
  // that are gone.
  CDialog::SetModalHook(std::move(act));
  // The dialog works on the vector's own array, so the vector must not grow while it is open. In
  // the tests below the result is 1 after OK and 0 after Cancel.
  const int r = RunItemDialog(nullptr, templ, items.data(), (int)items.size());
  CDialog::SetModalHook(nullptr);
  return r;
}

// The helpers below use the result without a null check, so the id has to exist in the template
// the test opens.
CWnd* Ctl(CDialog* d, int id) { return d->GetDlgItem(id); }

std::string Text(CDialog* d, int id) {
  CString s;
  Ctl(d, id)->GetWindowText(s);
  return s.GetString();
}

void SetText(CDialog* d, int id, const char* t) { Ctl(d, id)->SetWindowText(t); }

// Sends the dialog the command a click would cause, and returns only after it has been handled, so
// the caller can look at the outcome on its next line. The control itself gets no mouse message,
// and the handle in lParam is 0.
void Press(CDialog* d, int id) { d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The Qt widget behind a control, for the tests that need real key or mouse events rather than
// window messages.
QWidget* Q(CDialog* d, int id) { return Ctl(d, id)->AfxGetWidget(); }

}  // namespace

// The first field is bad in each case and the second stays good. What the hook sees goes into
// locals and is checked once the dialog has closed.
TEST(PanelDialogKit, ARefusedFieldKeepsTheDialogOpenWithItsMessageAndFocus) {
  struct Case {
    const char* name;
    int kind;
    const char* text;
    std::string message;
  } cases[] = {
      {"a range field below its range", kItemInt, "0", "Number must be 1..1000.\nPlease try again."},
      {"a range field above its range", kItemInt, "1001", "Number must be 1..1000.\nPlease try again."},
      {"a long field of letters", kItemLong, "abc", "Invalid value.\nPlease try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMessageBoxAnswer answer(IDOK);
    // The log is shared by the tests, so it is cleared per case. Otherwise boxes from earlier
    // cases would count towards the single one expected below.
    AfxClearMessageBoxLog();
    std::vector<PANELDLGITEM> items = {c.kind == kItemInt ? PANELDLGITEM::Int(IDC_SNAP_HORZ, 5, 1, 1000)
                                                          : PANELDLGITEM::Long(IDC_SNAP_HORZ, 5),
                                       PANELDLGITEM::Int(IDC_SNAP_VERT, 7, 1, 1000)};
    bool stayedOpen = false, focused = false, selected = false;
    const int r = RunWith("WIDGETSNAPGRID", items, [&](CDialog* d) {
      SetText(d, IDC_SNAP_HORZ, c.text);
      Press(d, IDOK);
      stayedOpen = d->IsWindowVisible() != FALSE;
      // Focus can only be read in an active window. Activating it and pumping lets pending focus
      // events arrive before GetFocus is asked.
      d->AfxGetWidget()->activateWindow();
      AfxPumpMessages();
      focused = CWnd::GetFocus() && CWnd::GetFocus()->m_hWnd == Ctl(d, IDC_SNAP_HORZ)->m_hWnd;
      // Neither start value is a right answer: the selection must begin at 0 and end at the text's
      // length, which is 1, 4 or 3 here. A message that stored nothing would therefore fail the
      // check.
      DWORD from = 99, to = 0;
      Ctl(d, IDC_SNAP_HORZ)->SendMessage(EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
      selected = from == 0 && to == std::strlen(c.text);
      Press(d, IDCANCEL);
    });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(selected) << "the whole text is selected";
    // The bad text is still in the field when Cancel is pressed, so a count of one also shows that
    // Cancel closes without checking the fields again.
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
    EXPECT_EQ(AfxMessageBoxLog()[0].text, c.message);
    // The low four bits of the type hold the set of buttons and the next four the icon, so the
    // mask leaves the icon alone.
    EXPECT_EQ(AfxMessageBoxLog()[0].type & 0xF0, (UINT)MB_ICONEXCLAMATION);
    EXPECT_EQ(items[0].Int(), 5) << "nothing is stored before every field is good";
  }
}

TEST(PanelDialogKit, OkStoresEveryKindAndCancelLeavesTheTableAlone) {
  // The text items point at these buffers, so OK writes straight into them. The numeric items hold
  // their values in the table itself.
  char label[16] = "old", alias[8] = "A";
  // A new table starts the numbers over, but both tables share the two buffers. The cancelled run
  // has to come first, because edit expects to find "old" in the label and the accepted run
  // overwrites it.
  auto table = [&] {
    return std::vector<PANELDLGITEM>{PANELDLGITEM::Text(IDC_WP_LABEL, label, sizeof label),
                                     PANELDLGITEM::Text(IDC_WP_ALIAS, alias, sizeof alias),
                                     PANELDLGITEM::Radio(IDC_WP_TRACKMODE, IDC_WP_PORTMODE, 0),
                                     PANELDLGITEM::Check(IDC_WP_BORDER, 0),
                                     PANELDLGITEM::Int(IDC_WP_X, 3, 0, 32767),
                                     PANELDLGITEM::Long(IDC_WP_MIN, 9)};
  };
  auto edit = [](CDialog* d) {
    EXPECT_EQ(Text(d, IDC_WP_LABEL), "old");
    EXPECT_EQ(Text(d, IDC_WP_X), "3");
    SetText(d, IDC_WP_LABEL, "a label longer than its buffer");
    // The radio button is chosen through its command, as the dialog would hear of a click. The
    // check box below has its state set directly, which sends the dialog no command.
    Press(d, IDC_WP_PORTMODE);
    Ctl(d, IDC_WP_BORDER)->SendMessage(BM_SETCHECK, BST_CHECKED, 0);
    SetText(d, IDC_WP_X, "40");
    SetText(d, IDC_WP_MIN, " 0");
  };
  std::vector<PANELDLGITEM> cancelled = table();
  EXPECT_EQ(RunWith("WIDGETPROPS", cancelled, [&](CDialog* d) {
              edit(d);
              Press(d, IDCANCEL);
            }),
            0);
  EXPECT_STREQ(label, "old");
  // The indexes follow the order in table(): 2 is the radio group, 3 the check box, 4 the X field
  // and 5 the long field.
  EXPECT_EQ(cancelled[2].Int(), 0);
  EXPECT_EQ(cancelled[3].Int(), 0);
  EXPECT_EQ(cancelled[4].Int(), 3);
  EXPECT_EQ(cancelled[5].Int(), 9);

  std::vector<PANELDLGITEM> accepted = table();
  EXPECT_EQ(RunWith("WIDGETPROPS", accepted, [&](CDialog* d) {
              edit(d);
              Press(d, IDOK);
            }),
            1);
  // Fifteen characters and the closing null fill the 16 bytes, so the cut falls just after the
  // blank behind "longer".
  EXPECT_STREQ(label, "a label longer ") << "cut to the buffer";
  // A radio item stores which button of its group is chosen, counted from 0. The group opened on
  // the first button, and the press moved it to the next one, giving 1.
  EXPECT_EQ(accepted[2].Int(), 1);
  EXPECT_EQ(accepted[3].Int(), 1);
  EXPECT_EQ(accepted[4].Int(), 40);
  EXPECT_EQ(accepted[5].Int(), 0) << "a long field reads past leading blanks";
}

TEST(PanelDialogKit, KeysStepAndFilterTheNumericFields) {
  struct Case {
    const char* name;
    const char* start;
    // A function rather than a key code, so that a case can send a key with a modifier or a whole
    // run of characters to the widget.
    std::function<void(QWidget*)> keys;
    const char* after;
  } cases[] = {
      {"']' steps 10 up to the top", "995", [](QWidget* w) { QTest::keyClick(w, Qt::Key_BracketRight); }, "1000"},
      {"'[' steps 10 down to the bottom", "5", [](QWidget* w) { QTest::keyClick(w, Qt::Key_BracketLeft); }, "1"},
      {"keypad plus steps up", "7", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Plus, Qt::KeypadModifier); }, "8"},
      {"keypad minus steps down", "7", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Minus, Qt::KeypadModifier); },
       "6"},
      {"a text that does not parse steps from 0 into the range", "x", [](QWidget* w) { QTest::keyClick(w, Qt::Key_BracketRight); },
       "10"},
      {"a letter does nothing", "12", [](QWidget* w) { QTest::keyClicks(w, "q"); }, "12"},
      {"'=' types '+'", "", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Equal, Qt::NoModifier); }, "+"},
      {"digits type", "", [](QWidget* w) { QTest::keyClicks(w, "42"); }, "42"},
  };
  // Steps that pass an end stop there instead of being refused: 995 + 10 gives 1000, and 5 - 10
  // gives 1. A text that is no number counts as 0, so "x" plus 10 gives 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PANELDLGITEM> items = {PANELDLGITEM::Int(IDC_SNAP_HORZ, 1, 1, 1000)};
    std::string after;
    RunWith("WIDGETSNAPGRID", items, [&](CDialog* d) {
      SetText(d, IDC_SNAP_HORZ, c.start);
      QWidget* w = Q(d, IDC_SNAP_HORZ);
      w->setFocus();
      c.keys(w);
      // The text is read while the dialog is open. Cancel follows, so the table would not show
      // what the keys did.
      after = Text(d, IDC_SNAP_HORZ);
      Press(d, IDCANCEL);
    });
    EXPECT_EQ(after, c.after);
  }
}

TEST(PanelDialogKit, TheSpinBesideAFieldStepsItAndTheRightButtonStepsTen) {
  std::vector<PANELDLGITEM> items = {PANELDLGITEM::Int(IDC_SNAP_HORZ, 20, 1, 1000)};
  std::string line, page;
  RunWith("WIDGETSNAPGRID", items, [&](CDialog* d) {
    CWnd* edit = Ctl(d, IDC_SNAP_HORZ);
    // The spin stands right beside its field.
    RECT er{};
    ::GetWindowRect(edit->m_hWnd, &er);
    // Two pixels past the field's right edge and one below its top. That falls in the upper arrow
    // of the spin, so both presses below step upwards.
    POINT at{er.right + 2, er.top + 1};
    HWND spin = nullptr;
    // The spin is found by its window class. With several spins the last match would win and could
    // belong to another field, so the table lists a single one.
    for (CWnd* c = d->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
      char cls[32] = {0};
      ::GetClassName(c->m_hWnd, cls, sizeof cls);
      if (std::string(cls) == kSpinCtrlClass) spin = c->m_hWnd;
    }
    ASSERT_TRUE(spin);
    ::ScreenToClient(spin, &at);
    // The spin follows the pointer's real position, not just the coordinates in the message, so
    // the cursor is in place before the press. The button state goes down before the press message
    // and up before the release.
    SetCursorPos(er.right + 2, er.top + 1);
    AfxSetAsyncKeyState(VK_LBUTTON, true);
    ::SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    AfxSetAsyncKeyState(VK_LBUTTON, false);
    ::SendMessage(spin, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    line = Text(d, IDC_SNAP_HORZ);
    AfxSetAsyncKeyState(VK_RBUTTON, true);
    ::SendMessage(spin, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    AfxSetAsyncKeyState(VK_RBUTTON, false);
    ::SendMessage(spin, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    page = Text(d, IDC_SNAP_HORZ);
    Press(d, IDCANCEL);
  });
  // The presses add up: 20 + 1 = 21 from the left button, then 21 + 10 = 31 from the right one.
  EXPECT_EQ(line, "21");
  EXPECT_EQ(page, "31");
}

TEST(PanelDialogKit, ADoubleClickOnARadioButtonClosesWithOkAndStoresIt) {
  std::vector<PANELDLGITEM> items = {PANELDLGITEM::Radio(IDC_WP_TRACKMODE, IDC_WP_PORTMODE, 0)};
  const int r = RunWith("WIDGETPROPS", items, [&](CDialog* d) {
    // This goes through the widget as a real double click, unlike Press, which would only send the
    // dialog a command.
    QTest::mouseDClick(Q(d, IDC_WP_PORTMODE), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // If the double click failed to close the dialog, Cancel ends it here, and the test fails on
    // its result instead of waiting for ever.
    if (d->IsWindowVisible()) Press(d, IDCANCEL);
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(items[0].Int(), 1);
}

TEST(PanelDialogKit, HelpPostsTheHelpCommandAndAMissingTemplateIsOutOfMemory) {
  AfxEnsureApplication();
  CMessageBoxAnswer answer(IDOK);
  AfxClearMessageBoxLog();
  std::vector<PANELDLGITEM> items = {PANELDLGITEM::Int(IDC_SNAP_HORZ, 1, 1, 1000)};
  // No hook is needed because no dialog comes up. The failure gives one message box and the same 0
  // as Cancel, so the result alone does not tell the two apart.
  EXPECT_EQ(RunItemDialog(nullptr, "NOSUCHDIALOG", items.data(), 1), 0);
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "Out of memory.");
  bool open = false;
  RunWith("WIDGETSNAPGRID", items, [&](CDialog* d) {
    // Help must not end the dialog. The check is that the window is still visible afterwards;
    // Cancel then closes it.
    Press(d, IDC_PANELDLG_HELP);
    open = d->IsWindowVisible() != FALSE;
    Press(d, IDCANCEL);
  });
  EXPECT_TRUE(open);
}

// ---------------------------------------------------------------------------
// The spin window

namespace {

// The scroll codes the buddy has received, in order. A window procedure is a plain function
// without access to the fixture, so the list lives here and SetUp empties it.
std::vector<UINT>& Steps() {
  static std::vector<UINT> s;
  return s;
}

LRESULT BuddyProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // The low word of wParam is the scroll code. The message is only noted here and still goes on to
  // the default handling.
  if (msg == WM_VSCROLL) Steps().push_back(LOWORD(wp));
  return DefWindowProc(h, msg, wp, lp);
}

// A parent window with the buddy on the left and the spin under test beside it, 50 pixels high.
// The tests press at y 5 for the upper arrow, 25 for the thumb and 45 for the lower arrow. The
// spin reports its steps to the buddy, whose log is what they check.
class SpinWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    Steps().clear();
    ASSERT_TRUE(RegisterSpinCtrlClass());
    WNDCLASS wc{};
    wc.lpfnWndProc = BuddyProc;
    wc.lpszClassName = "SpinTestBuddy";
    // This runs for each test under the same class name and the result is not looked at. If the
    // class were missing, the buddy's handle would be null and the ASSERT below would stop the
    // test.
    AfxRegisterClass(&wc);
    ASSERT_TRUE(parent.CreateEx(0, "SpinTestParent", "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 120), nullptr, 0));
    buddy = CreateWindowEx(0, "SpinTestBuddy", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, parent.m_hWnd, nullptr, nullptr,
                           nullptr);
    // The buddy's handle travels as the creation parameter, so the buddy has to be created before
    // the spin.
    spin = CreateWindowEx(0, kSpinCtrlClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 50, 0, 12, 50, parent.m_hWnd,
                          nullptr, nullptr, (LPVOID)buddy);
    ASSERT_TRUE(buddy && spin);
    // From here on time moves only in Wait, so the repeat delays do not depend on the speed of the
    // machine.
    SetMonotonicClock(&clock);
  }
  void TearDown() override {
    // Button state, capture and clock outlive the fixture, and some tests end with a button still
    // held, so they are reset here. The clock must be unhooked before the fixture goes, because it
    // is one of its members.
    for (int vk : {VK_LBUTTON, VK_RBUTTON}) AfxSetAsyncKeyState(vk, false);
    if (CWnd::GetCapture()) ReleaseCapture();
    SetMonotonicClock(nullptr);
    parent.DestroyWindow();
  }
  // Puts the pointer on a client point of the spin.
  void PointerAt(int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(spin, &p);
    SetCursorPos(p.x, p.y);
  }
  POINT Pointer() {
    POINT p{};
    GetCursorPos(&p);
    ::ScreenToClient(spin, &p);
    return p;
  }
  // Follows the order of a real press: the pointer arrives, the button goes down, then the message
  // comes. A message other than WM_LBUTTONDOWN counts as the right button.
  void Down(int x, int y, UINT msg = WM_LBUTTONDOWN) {
    PointerAt(x, y);
    AfxSetAsyncKeyState(msg == WM_LBUTTONDOWN ? VK_LBUTTON : VK_RBUTTON, true);
    ::SendMessage(spin, msg, 0, MAKELPARAM(x, y));
  }
  // Unlike Down, this leaves the pointer where it is; x and y go into the message alone.
  void Up(int x, int y, UINT msg = WM_LBUTTONUP) {
    AfxSetAsyncKeyState(msg == WM_LBUTTONUP ? VK_LBUTTON : VK_RBUTTON, false);
    ::SendMessage(spin, msg, 0, MAKELPARAM(x, y));
  }
  // Moves the clock in slices no longer than the poll period and pumps after each, so polls happen
  // at their own times rather than once after a big jump. With a period of 10, Wait(25) would
  // advance 10, 10 and 5.
  void Wait(int ms) {
    for (int i = 0; i < ms; i += (int)kSpinPollMs) {
      clock.AdvanceMs(std::min<int>((int)kSpinPollMs, ms - i));
      AfxPumpMessages();
    }
  }
  // The spin holds the mouse capture while it follows a press, so the capture serves as the sign.
  // No window may hold it, hence the null test first.
  bool Tracking() const { return CWnd::GetCapture() && CWnd::GetCapture()->m_hWnd == spin; }

  CSteppedClock clock;
  CWnd parent;
  HWND buddy = nullptr, spin = nullptr;
};

}  // namespace

TEST(SpinGeometry, ArrowsTakeTwoFifthsAndTheBorderRowBelongsToTheThumb) {
  struct Case {
    // Two fifths are rounded to the nearest pixel and the thumb gets the rest. For a height of 12,
    // 4.8 becomes 5 and 12 - 5 - 5 leaves 2; for 3, 1.2 becomes 1 and 1 is left.
    int h, arrow, thumb;
  } cases[] = {{10, 4, 2}, {25, 10, 5}, {12, 5, 2}, {3, 1, 1}};
  for (const Case& c : cases) {
    RECT up, thumb, down;
    GetSpinParts(12, c.h, &up, &thumb, &down);
    EXPECT_EQ(up.bottom - up.top, c.arrow) << c.h;
    EXPECT_EQ(down.bottom - down.top, c.arrow) << c.h;
    EXPECT_EQ(thumb.bottom - thumb.top, c.thumb) << c.h;
    // These four points lie on the edges of the parts. With a height of 10, row 3 is the last of
    // the upper arrow, row 4 the first of the thumb and row 6 the first of the lower arrow. Column
    // 12 is already outside a width of 12.
    EXPECT_EQ(SpinHitTest(12, c.h, POINT{3, c.arrow - 1}, nullptr), kSpinUp);
    EXPECT_EQ(SpinHitTest(12, c.h, POINT{3, c.arrow}, nullptr), kSpinThumb);
    EXPECT_EQ(SpinHitTest(12, c.h, POINT{3, c.h - c.arrow}, nullptr), kSpinDown);
    EXPECT_EQ(SpinHitTest(12, c.h, POINT{12, 0}, nullptr), kSpinNone);
  }
}

TEST_F(SpinWindow, APressAndReleaseStepsOnceAndHoldingRepeatsAt500ThenEvery50) {
  Down(5, 5);
  Up(5, 5);
  EXPECT_EQ(Steps(), std::vector<UINT>({SB_LINEUP}));
  EXPECT_FALSE(Tracking());

  Steps().clear();
  Down(5, 45);
  EXPECT_EQ(Steps().size(), 1u);
  std::vector<size_t> counts;
  // The waits add up to 490, 500, 540, 550 and 600 ms, so the counts are taken just before and
  // exactly at the moments when a repeat is due.
  for (int ms : {490, 10, 40, 10, 50}) {
    Wait(ms);
    counts.push_back(Steps().size());
  }
  EXPECT_EQ(counts, std::vector<size_t>({1, 2, 2, 3, 4})) << "steps at 0, 500, 550, 600 ms";
  Up(5, 45);
  // If the release did not stop the repeat, these 200 ms would bring four more steps.
  Wait(200);
  EXPECT_EQ(Steps().size(), 4u);
  EXPECT_EQ(Steps().back(), (UINT)SB_LINEDOWN);
}

TEST_F(SpinWindow, TheRightButtonPagesAlsoWhenPressedWhileTheLeftIsHeld) {
  Down(5, 5, WM_RBUTTONDOWN);
  Up(5, 5, WM_RBUTTONUP);
  EXPECT_EQ(Steps(), std::vector<UINT>({SB_PAGEUP}));
  Steps().clear();
  Down(5, 5);
  Down(5, 5, WM_RBUTTONDOWN);
  // Long enough for a held arrow to repeat. The exact list below shows that the second press paged
  // once and that neither button repeated in this time.
  Wait(500);
  EXPECT_EQ(Steps(), std::vector<UINT>({SB_LINEUP, SB_PAGEUP}));
}

TEST_F(SpinWindow, SlidingOffAnArrowEndsTrackingForGood) {
  Down(5, 5);
  // Row 30 is off the upper arrow. No mouse message goes with the move, so the spin has to notice
  // it at a poll.
  PointerAt(5, 30);
  Wait(20);
  EXPECT_FALSE(Tracking());
  PointerAt(5, 5);
  // Back on the arrow with the button still down, 600 ms would be enough for repeats at 500, 550
  // and 600, yet only the step of the press remains.
  Wait(600);
  EXPECT_EQ(Steps().size(), 1u);
}

TEST_F(SpinWindow, TheThumbStepsOncePerPollInTheDirectionMovedAndPutsThePointerBack) {
  Down(5, 25);
  EXPECT_TRUE(Steps().empty()) << "the thumb does not step at the press";
  PointerAt(5, 2);
  // The pointer went 23 rows up, but the distance does not matter: one step is sent. The pointer
  // then returns to row 25, so the next move is measured from the same place.
  Wait(10);
  EXPECT_EQ(Steps(), std::vector<UINT>({SB_LINEUP}));
  EXPECT_EQ(Pointer().y, 25);
  PointerAt(9, 40);
  Wait(10);
  EXPECT_EQ(Steps(), std::vector<UINT>({SB_LINEUP, SB_LINEDOWN}));
  PointerAt(1, 25);
  Wait(30);
  EXPECT_EQ(Steps().size(), 2u) << "a sideways move sends nothing";
  Up(1, 25);
}

TEST_F(SpinWindow, ADisabledBuddyIgnoresClicksAndADisabledSpinDrawsDarkGrey) {
  CWnd::FromHandle(buddy)->EnableWindow(FALSE);
  Down(5, 5);
  EXPECT_FALSE(Tracking());
  EXPECT_TRUE(Steps().empty());
  // No press was accepted, but the simulated button state still has to go up again.
  Up(5, 5);
  // Enabled again so that the colours below depend on the spin's own state and not on the buddy's.
  CWnd::FromHandle(buddy)->EnableWindow(TRUE);

  auto arrow = [&] {
    ::InvalidateRect(spin, nullptr, TRUE);
    ::UpdateWindow(spin);
    QImage img = CWnd::FromHandle(spin)->AfxGrab().convertToFormat(QImage::Format_RGB32);
    // The pixel lies in the middle column of the upper arrow. The mask drops the alpha byte, so
    // the colours compare as plain red, green and blue.
    return QColor(img.pixel(6, 12)).rgb() & 0xFFFFFF;
  };
  EXPECT_EQ(arrow(), 0x000000u);
  CWnd::FromHandle(spin)->EnableWindow(FALSE);
  EXPECT_EQ(arrow(), 0x404040u);
}

// ---------------------------------------------------------------------------
// The confirmation box

TEST(PanelConfirmBox, AShortQuestionIsSeventyHighAndALongOneWrapsAt432) {
  AfxEnsureApplication();
  const PanelConfirmLayout one = LayoutPanelConfirm("Sure?", MB_ICONEXCLAMATION);
  EXPECT_GE(one.cyAboveButtons, 70);
  EXPECT_GE(one.rcButtons[0].left, 8);
  EXPECT_LE(one.rcButtons[2].right, one.cxClient - 8);
  // The buttons are 100 wide with 8 between them, which gives the step of 108. Their height of 28
  // plus 10 below them makes the 38 added to the client height further down.
  EXPECT_EQ(one.rcButtons[1].left - one.rcButtons[0].left, 108);
  EXPECT_EQ(one.rcButtons[0].Width(), 100);
  EXPECT_EQ(one.rcButtons[0].Height(), 28);
  EXPECT_EQ(one.rcButtons[0].top, one.cyAboveButtons);
  EXPECT_EQ(one.cyClient, one.cyAboveButtons + 38);

  std::string text;
  // Thirty times eight characters make 240 without a line break, and the longest text has twice
  // that. Both are past the wrapping width, so they may differ in height alone.
  for (int i = 0; i < 30; ++i) text += "widgets ";
  const PanelConfirmLayout longer = LayoutPanelConfirm(text.c_str(), MB_ICONASTERISK);
  const PanelConfirmLayout longest = LayoutPanelConfirm((text + text).c_str(), MB_ICONASTERISK);
  EXPECT_EQ(longer.cxClient, longest.cxClient) << "a long question grows the box in height only";
  EXPECT_GT(longest.cyClient, longer.cyClient);
  EXPECT_GT(longer.cyClient, one.cyClient);
  EXPECT_LE(longer.rcText.Width(), 432 + 3 * 16);
}

TEST(PanelConfirmBox, AStringIdShowsItsTextAndEachButtonAnswers) {
  AfxEnsureApplication();
  // MAKEINTRESOURCE puts the id into the pointer argument, so one parameter takes either an id or
  // a text, and the layout holds the text found for the id.
  EXPECT_EQ(LayoutPanelConfirm(MAKEINTRESOURCE(IDS_PANEL_CLEAR_UNDO), 0).text, "Clear the entire Undo History?");
  for (int button : {IDOK, IDCANCEL, kConfirmHelp}) {
    std::string caption, shown;
    CDialog::SetModalHook([&](CDialog* d) {
      CString c;
      d->GetWindowText(c);
      caption = c.GetString();
      for (CWnd* w = d->GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT)) {
        CString t;
        w->GetWindowText(t);
        // The question's static control has the id -1. An id kept in 16 bits reads back as 65535,
        // which becomes -1 again once narrowed to short, so both forms are accepted.
        if (w->GetDlgCtrlID() == -1 || (int)(short)w->GetDlgCtrlID() == -1) shown = t.GetString();
      }
      d->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
    // The answer is the command id of the button itself. Help closes this box too, whereas in the
    // item dialogs it leaves the dialog open.
    EXPECT_EQ(PanelConfirm(nullptr, "Go on?", MB_ICONEXCLAMATION), button);
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(caption, "Dialvane");
    EXPECT_EQ(shown, "Go on?");
  }
}
