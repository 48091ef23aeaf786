// The screen colours: defaults, what the settings assign and store, the
// shared pens, the picker's custom colours, and the Colors dialog, whose
// changes are live and which Cancel takes back.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <functional>

#include "AfxCtrl.h"
#include "CDialog.h"
#include "CRegKey.h"
#include "CScreenColorsDlg.h"
#include "DocTestSupport.h"
#include "ScreenColors.h"
#include "ScreenColorsRes.h"
#include "TestEnv.h"
#include "testsupport/ColorDialogAnswer.h"

namespace {
// Drives the colour slots two ways, through the ScreenColors functions and through the modal
// dialog, and compares the result with what is stored under the registry keys. The slots outlive a
// single test, so the fixture clears the settings and loads the slots again on both sides of each
// one. A dialog test installs a modal hook first and then calls Run; the hook plays the user while
// the dialog is up and ends with a click on OK or Cancel, and the checks after Run see what
// remained.
class ScreenColorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    fmtest::ClearSettingsDir();
    LoadScreenColors();
  }
  void TearDown() override {
    // The hooks capture locals of the test body by reference, so none may stay installed once that
    // body has returned.
    CDialog::SetModalHook(nullptr);
    fmtest::ClearSettingsDir();
    // Clearing the store does not touch the slots in memory; this load puts them back to their
    // defaults for whatever test comes next.
    LoadScreenColors();
  }
};


// SendMessage returns only after the dialog has handled the click, so callers can check the slots
// on the very next line.
void Click(CDialog* d, int id) { d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// LB_SETCURSEL does not notify the parent, so LBN_SELCHANGE is sent by hand; without it the dialog
// would go on editing the former slot. The slot number serves as list index, so the list must keep
// the slots in order.
void Select(CDialog* d, int slot) {
  CWnd* list = d->GetDlgItem(IDC_SC_ELEMENTS);
  list->SendMessage(LB_SETCURSEL, (WPARAM)slot);
  d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SC_ELEMENTS, LBN_SELCHANGE), (LPARAM)list->m_hWnd);
}

// Relies on the radio buttons having consecutive ids from IDC_SC_FOLLOW_WINDOW to IDC_SC_SPECIFIC.
// Gives 0 when none is checked.
int CheckedFollow(CDialog* d) {
  for (int id = IDC_SC_FOLLOW_WINDOW; id <= IDC_SC_SPECIFIC; id++)
    if (d->IsDlgButtonChecked(id) == BST_CHECKED) return id;
  return 0;
}
}  // namespace

TEST_F(ScreenColorsTest, TheSettingsAssignAndStoreTheSlots) {
  // GetScreenColorValue gives what is assigned, which may be a code for a system colour;
  // GetScreenColor gives the colour that the code resolves to.
  EXPECT_EQ(SCREEN_COLOR_WINDOW, GetScreenColorValue(0));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), GetScreenColor(0));
  EXPECT_STREQ("Clips playing on MIDI ports", GetScreenColorName(17));
  EXPECT_EQ(GetDefaultScreenColor(25), GetScreenColorValue(25));
  {
    // This key holds small choice numbers that the load translates: 20 under "Rules" turns slot 2
    // into SCREEN_COLOR_BTNHIGHLIGHT, and 3 under "Markers" turns slot 19 into RGB(0, 128, 128).
    // "Colors" below holds slot values as they are, either RGB or code.
    CRegKey assign("Color Assignments", TRUE, REGHIVE_CURRENT_USER);
    assign.SetDword("Rules", 20);   // the button highlight's code
    assign.SetDword("Values", 22);  // no such choice: ignored
    assign.SetDword("Markers", 3);
    assign.SetDword("Drawing", 0);  // "Colors" comes after and wins
    CRegKey colors("Colors", TRUE, REGHIVE_CURRENT_USER);
    colors.SetDword("Major Rules", SCREEN_COLOR_BTNFACE);
    colors.SetDword("Drawing", RGB(1, 2, 3));
  }
  LoadScreenColors();
  EXPECT_EQ(SCREEN_COLOR_BTNHIGHLIGHT, GetScreenColorValue(2));
  EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), GetScreenColor(2));
  EXPECT_EQ(GetDefaultScreenColor(4), GetScreenColorValue(4));
  EXPECT_EQ(RGB(0, 128, 128), GetScreenColorValue(19));
  EXPECT_EQ(SCREEN_COLOR_BTNFACE, GetScreenColorValue(3));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), GetScreenColor(3));
  EXPECT_EQ(RGB(1, 2, 3), GetScreenColorValue(5));
  EXPECT_NE(nullptr, GetScreenPen2());
  EXPECT_NE(nullptr, GetScreenPen3());
  EXPECT_NE(nullptr, GetScreenPen16());
  // Codes are stored as codes.
  SetScreenColor(7, SCREEN_COLOR_BTNSHADOW);
  SaveScreenColors();
  // Were the resolved colour stored instead, the slot would no longer follow the system's button
  // shadow after the next load.
  EXPECT_EQ(SCREEN_COLOR_BTNSHADOW, CRegKey("Colors", FALSE, REGHIVE_CURRENT_USER).GetDword("Event List Note", 0));
  FreeScreenPens();
  // The getter makes no pen on demand: after the free it gives null.
  EXPECT_EQ(nullptr, GetScreenPen2());

  COLORREF custom[16], back[16];
  // Each entry differs, entry 5 being RGB(5, 10, 15), so a wrong order or a short copy would show.
  for (int i = 0; i < 16; i++) custom[i] = RGB(i, 2 * i, 3 * i);
  SaveCustomColors(custom, 16);
  LoadCustomColors(back, 16);
  EXPECT_EQ(0, std::memcmp(custom, back, sizeof custom));
  // Stored in another size: ignored, black.
  CRegKey("Colors", TRUE, REGHIVE_CURRENT_USER).SetBinary("Custom Colors", custom, 8);
  // The eight bytes stored make two colours, not sixteen. The array still holds the colours of the
  // first load, so the zeros show that the load blanks it rather than leaving it alone.
  LoadCustomColors(back, 16);
  for (COLORREF c : back) EXPECT_EQ(0u, c);
}

TEST_F(ScreenColorsTest, TheDialogChangesLiveAndCancelTakesItBack) {
  // Slot 3 starts as a code, so that Cancel has to bring back the code and not merely the colour
  // it stands for.
  SetScreenColor(3, SCREEN_COLOR_BTNFACE);
  const COLORREF rules = GetScreenColorValue(2);
  // The expectations in the hook count only if it is called; the flag proves that it was.
  bool ran = false;
  CDialog::SetModalHook([&](CDialog* d) {
    ran = true;
    EXPECT_EQ(SCREEN_COLOR_COUNT, (int)d->GetDlgItem(IDC_SC_ELEMENTS)->SendMessage(LB_GETCOUNT));
    EXPECT_EQ(IDC_SC_FOLLOW_WINDOW, CheckedFollow(d)) << "slot 0 follows the window background";
    Select(d, 3);
    EXPECT_EQ(IDC_SC_FOLLOW_BTNFACE, CheckedFollow(d));
    Click(d, IDC_SC_SPECIFIC);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), GetScreenColorValue(3)) << "the colour it showed, as its own";
    Select(d, 2);
    EXPECT_EQ(IDC_SC_SPECIFIC, CheckedFollow(d));
    Click(d, IDC_SC_FOLLOW_WINDOWTEXT);
    EXPECT_EQ(SCREEN_COLOR_WINDOWTEXT, GetScreenColorValue(2));
    // The picker's changes are the slot's at once; OK keeps the last.
    fmtest::AnswerColorDialog([](QColorDialog* p) {
      p->setCurrentColor(QColor(10, 20, 30));
      p->accept();
    });
    // The answer must be set up before this click, which runs the picker and returns once it has
    // closed.
    Click(d, IDC_SC_CHOOSE);
    EXPECT_EQ(RGB(10, 20, 30), GetScreenColorValue(2));
    EXPECT_EQ(IDC_SC_SPECIFIC, CheckedFollow(d));
    // A cancelled picker puts the slot back.
    fmtest::AnswerColorDialog([](QColorDialog* p) {
      p->setCurrentColor(QColor(200, 0, 0));
      p->reject();
    });
    Click(d, IDC_SC_CHOOSE);
    // Rejecting the picker undoes only its own change: the slot returns to the colour accepted
    // just before, not to the one it had when the dialog opened.
    EXPECT_EQ(RGB(10, 20, 30), GetScreenColorValue(2));
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, CScreenColorsDlg::Run());
  EXPECT_TRUE(ran);
  // Slot 2 went through the window text code and RGB(10, 20, 30), and slot 3 became a plain
  // colour; both are back to their values from before Run.
  EXPECT_EQ(rules, GetScreenColorValue(2));
  EXPECT_EQ(SCREEN_COLOR_BTNFACE, GetScreenColorValue(3));
  // Cancel stores no colour (the picker's custom colours are kept).
  EXPECT_EQ(0xDEADu, CRegKey("Colors", FALSE, REGHIVE_CURRENT_USER).GetDword("Rules", 0xDEAD));

  // Defaults, then OK with the box ticked: stored for the next session.
  SetScreenColor(5, RGB(9, 9, 9));
  CDialog::SetModalHook([&](CDialog* d) {
    // The box is ticked on opening, so the OK below stores without a further click.
    EXPECT_EQ((UINT)BST_CHECKED, d->IsDlgButtonChecked(IDC_SC_SAVE));
    Click(d, IDC_SC_DEFAULTS);
    EXPECT_EQ(GetDefaultScreenColor(5), GetScreenColorValue(5));
    EXPECT_EQ(GetDefaultScreenColor(3), GetScreenColorValue(3));
    Click(d, IDOK);
  });
  EXPECT_EQ(IDOK, CScreenColorsDlg::Run());
  CRegKey colors("Colors", FALSE, REGHIVE_CURRENT_USER);
  EXPECT_EQ(GetDefaultScreenColor(5), colors.GetDword("Drawing", 0));
  EXPECT_EQ(GetDefaultScreenColor(3), colors.GetDword("Major Rules", 0));
}

// The wallpaper changes at once and stays, Cancel (now "Close") or not.
TEST_F(ScreenColorsTest, TheWallpaperChangesAtOnce) {
  const std::string picture = fmtest::MakeTempDir("wall") + "/w.bmp";
  ASSERT_TRUE(fmtest::WriteFile(picture, "BM"));
  // Opens the key anew on each call, so it shows what is stored while the dialog is still up. The
  // fallback text keeps a missing value apart from "-none-".
  auto stored = [] {
    CString s;
    CRegKey("", FALSE, REGHIVE_CURRENT_USER).GetStringCS("Wallpaper", "<none stored>", s);
    return std::string(s.GetString());
  };
  CDialog::SetModalHook([&](CDialog* d) {
    EXPECT_EQ((UINT)BST_CHECKED, d->IsDlgButtonChecked(IDC_SC_WALL_DEFAULT));
    Click(d, IDC_SC_WALL_NONE);
    EXPECT_EQ("-none-", stored());
    CString cancel;
    d->GetDlgItemText(IDCANCEL, cancel);
    EXPECT_EQ(CString("Close"), cancel);
    doctest::AnswerFileDialog(picture);
    Click(d, IDC_SC_WALL_BROWSE);
    EXPECT_EQ(picture, stored());
    EXPECT_EQ((UINT)BST_CHECKED, d->IsDlgButtonChecked(IDC_SC_WALL_CUSTOM));
    // An empty path stands for a file dialog that was cancelled.
    doctest::AnswerFileDialog("");
    Click(d, IDC_SC_WALL_BROWSE);
    EXPECT_EQ(picture, stored()) << "a cancelled choice keeps the wallpaper";
    EXPECT_EQ((UINT)BST_CHECKED, d->IsDlgButtonChecked(IDC_SC_WALL_CUSTOM));
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, CScreenColorsDlg::Run());
  EXPECT_EQ(picture, stored());
}
