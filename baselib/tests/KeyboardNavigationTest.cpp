// The dialog manager's keys in every dialog of the kit: Tab and Shift+Tab in
// template order over the tab stops, the mnemonics of labels and buttons,
// Enter for the default button, Escape for Cancel, and the arrow keys within
// a radio group.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CDialog.h"
#include "KitTestIds.h"

namespace {

// A dialog on a template that records the buttons pressed instead of closing.
class CKeysDlg : public CDialog {
 public:
  std::vector<int> pressed;
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    if (HIWORD(w) == BN_CLICKED) {
      pressed.push_back(LOWORD(w));
      return TRUE;
    }
    return CDialog::OnCommand(w, l);
  }
};

int FocusId() {
  CWnd* f = CWnd::GetFocus();
  return f ? f->GetDlgCtrlID() : 0;
}

void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* w = QApplication::focusWidget();
  ASSERT_NE(w, nullptr);
  QTest::keyClick(w, (Qt::Key)key, mods);
}

// Runs the event loop until the condition holds or a generous time passed.
void WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 300 && !done(); ++i) QTest::qWait(10);
  QTest::qWait(1);
}

struct Mnemonic {
  char key;
  int focus;      // the control that has the focus after it (a push button presses and leaves it)
  int pressed;    // the button it presses, 0 for none
};

struct DialogKeys {
  const char* name;
  UINT templateId;
  std::vector<int> tabs;          // the tab stops in order
  std::vector<Mnemonic> mnemonics;
  int enter;                      // what Enter presses from the first tab stop
};

void PrintTo(const DialogKeys& d, std::ostream* os) { *os << d.name; }

const DialogKeys kDialogs[] = {
    {"markers", 890, {26729, IDOK, IDCANCEL}, {{'P', 26729, 0}}, IDOK},
    {"tip", 892, {26751, 26752, IDOK}, {{'N', 26751, 26752}, {'S', 26751, 26751}}, IDOK},
    {"quick start",
     889,
     {26743, 26744, 26740, 26742, 26745, 26741, IDCANCEL},
     {{'O', 26743, 0}, {'N', 26742, 0}, {'G', 26745, 0}, {'S', 26741, 26741}},
     IDOK},
    {"progress", 887, {IDCANCEL}, {}, IDOK},
    {"yes/no/all", 888, {IDYES, 26709, IDNO, 26710}, {{'A', IDYES, 26709}, {'O', IDYES, 26710}}, IDYES},
    {"assign instruments",
     953,
     {8806, 8807, 8809, 8808, IDOK, IDCANCEL, 57670},
     {{'P', 8806, 0}, {'U', 8807, 0}, {'V', 8808, 8808}},
     IDOK},
    {"keys",
     IDD_NAVIGATION,
     {IDC_NAV_NAME, IDC_NAV_LEFT, IDC_NAV_LOOP, IDOK, IDCANCEL},
     {{'N', IDC_NAV_NAME, 0}, {'R', IDC_NAV_RIGHT, IDC_NAV_RIGHT}, {'P', IDC_NAV_LOOP, IDC_NAV_LOOP}},
     IDOK},
};

class KeyboardNavigation : public ::testing::TestWithParam<DialogKeys> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(d.Create(GetParam().templateId));
    d.ShowWindow(SW_SHOW);
    QApplication::setActiveWindow(d.AfxGetWidget());
    d.GetDlgItem(GetParam().tabs[0])->SetFocus();
    ASSERT_EQ(FocusId(), GetParam().tabs[0]);
  }
  void TearDown() override { d.DestroyWindow(); }
  CKeysDlg d;
};

TEST_P(KeyboardNavigation, TabAndShiftTabFollowTheTemplateOverTheTabStops) {
  const std::vector<int>& tabs = GetParam().tabs;
  std::vector<int> forward, back;
  for (size_t i = 0; i <= tabs.size(); ++i) {
    forward.push_back(FocusId());
    Key(Qt::Key_Tab);
  }
  for (size_t i = 0; i <= tabs.size(); ++i) {
    back.push_back(FocusId());
    Key(Qt::Key_Tab, Qt::ShiftModifier);
  }
  std::vector<int> wantForward = tabs;
  wantForward.push_back(tabs[0]);
  EXPECT_EQ(forward, wantForward);
  // Shift+Tab from where the forward round ended (one past the first) walks back.
  std::vector<int> expectBack;
  for (size_t i = 0; i <= tabs.size(); ++i) expectBack.push_back(tabs[(tabs.size() * 2 + 1 - i) % tabs.size()]);
  EXPECT_EQ(back, expectBack);
  EXPECT_TRUE(d.pressed.empty());
}

TEST_P(KeyboardNavigation, MnemonicsLeadToTheirControls) {
  for (const Mnemonic& m : GetParam().mnemonics) {
    SCOPED_TRACE(std::string(1, m.key));
    d.pressed.clear();
    d.GetDlgItem(GetParam().tabs[0])->SetFocus();
    Key(m.key, Qt::AltModifier);
    // A button's mnemonic clicks it a moment later (Qt animates the click).
    const std::vector<int> want = m.pressed ? std::vector<int>{m.pressed} : std::vector<int>{};
    WaitFor([&] { return !m.pressed || !d.pressed.empty(); });
    EXPECT_EQ(FocusId(), m.focus);
    EXPECT_EQ(d.pressed, want);
  }
}

TEST_P(KeyboardNavigation, EnterPressesTheDefaultButtonAndEscapeCancel) {
  Key(Qt::Key_Return);
  Key(Qt::Key_Escape);
  EXPECT_EQ(d.pressed, (std::vector<int>{GetParam().enter, IDCANCEL}));
}

INSTANTIATE_TEST_SUITE_P(KitDialogs, KeyboardNavigation, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<DialogKeys>& i) {
                           std::string n;
                           for (const char* p = i.param.name; *p; ++p)
                             if (isalnum((unsigned char)*p)) n += *p;
                           return n;
                         });

TEST(KeyboardNavigationRadio, ArrowsMoveWithinTheGroupAndChooseAsTheyGo) {
  CKeysDlg d;
  ASSERT_TRUE(d.Create(IDD_NAVIGATION));
  d.ShowWindow(SW_SHOW);
  QApplication::setActiveWindow(d.AfxGetWidget());
  d.CheckDlgButton(IDC_NAV_CENTRE, BST_CHECKED);
  d.GetDlgItem(IDC_NAV_NAME)->SetFocus();
  // Tab enters the group at its checked button, not at its tab stop.
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusId(), IDC_NAV_CENTRE);
  struct Step {
    int key;
    int focus;
  } steps[] = {{Qt::Key_Down, IDC_NAV_RIGHT}, {Qt::Key_Right, IDC_NAV_LEFT}, {Qt::Key_Up, IDC_NAV_RIGHT},
               {Qt::Key_Left, IDC_NAV_CENTRE}};
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(FocusId(), s.focus) << s.key;
    for (int id : {IDC_NAV_LEFT, IDC_NAV_CENTRE, IDC_NAV_RIGHT})
      EXPECT_EQ(d.IsDlgButtonChecked(id), (UINT)(id == s.focus ? BST_CHECKED : BST_UNCHECKED)) << s.key << " " << id;
  }
  // The arrows stay in the group; the edit keeps its own.
  d.GetDlgItem(IDC_NAV_NAME)->SetWindowText("abc");
  d.GetDlgItem(IDC_NAV_NAME)->SetFocus();
  Key(Qt::Key_Down);
  EXPECT_EQ(FocusId(), IDC_NAV_NAME);
  // A disabled button is no tab stop.
  d.GetDlgItem(IDC_NAV_LOOP)->SetFocus();
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusId(), IDOK);
  d.DestroyWindow();
}

}  // namespace
