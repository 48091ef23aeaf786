/*
 * Drives a configuration dialog through its own methods and through simulated keys, then checks
 * what its controls show and what its overrides recorded. The fixture creates the dialog modeless
 * and swaps in a beep sink that counts tones, so a rejected entry can be seen as one more tone.
 * The modal test runs DoModal instead, with a hook that sends the keys and then the command that
 * ends the dialog. The beep sink and the modal hook are set process-wide, so each is put back
 * after use.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <vector>

#include "AudConfigDialogTestIds.h"
#include "CAudConfigDialog.h"
#include "afx/AfxCtrl.h"
#include "afx/AfxGdi.h"
#include "afx/CDialog.h"
#include "win32/Win32Beep.h"

namespace {

// Counts the tones asked for; a call with frequency 0 is not counted.
class CToneLog : public IBeepSink {
 public:
  void Tone(DWORD freq, DWORD) override {
    if (freq) tones++;
  }
  int tones = 0;
};

class CTestConfigDialog : public CAudConfigDialog {
 public:
  CTestConfigDialog() : CAudConfigDialog(nullptr, IDD_AUDCONFIG_TEST, nullptr) {}
  BOOL OnInitDialog() override {
    inits++;
    return TRUE;
  }
  // Commands are recorded, and OK and Cancel also end the dialog with their id as the result,
  // which is what DoModal returns.
  void OnCommand(int id, HWND, UINT) override {
    commands.push_back(id);
    if (id == IDOK || id == IDCANCEL) EndDialog(id);
  }
  void OnHelpKey() override { helps++; }
  int inits = 0, helps = 0;
  std::vector<int> commands;
};

// Sees the keys that reach a widget (after any hook has had them).
class CKeySpy : public QObject {
 public:
  // Returning false lets the event go on to the widget, so watching doesn't change what the field
  // does.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) f1++;
    return false;
  }
  int f1 = 0;
};

QWidget* Widget(CAudConfigDialog& d, int id) { return CWnd::FromHandle(d.GetDlgItem(id))->AfxGetWidget(); }

class AudConfigDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    m_old = SetBeepSink(&m_beeps);
    m_hwnd = m_dlg.Create();
    ASSERT_NE(m_hwnd, nullptr);
  }
  // m_hwnd is still null if Create failed. The window goes before the old sink returns, so a beep
  // during its destruction still lands in m_beeps.
  void TearDown() override {
    if (m_hwnd) CWnd::FromHandle(m_hwnd)->DestroyWindow();
    SetBeepSink(m_old);
  }
  CToneLog m_beeps;
  IBeepSink* m_old = nullptr;
  CTestConfigDialog m_dlg;
  HWND m_hwnd = nullptr;
};

TEST_F(AudConfigDialog, EditFieldsReadNumbersInTheirRange) {
  EXPECT_EQ(m_dlg.inits, 1);
  EXPECT_EQ(m_dlg.GetHWnd(), m_hwnd);
  // The range is -20 up to but not including 0, so -20 passes and 0 fails. A leading blank is
  // accepted; a trailing blank, a plus sign, a lone minus or any other character is not.
  struct Case {
    const char* text;
    BOOL ok;
    int stored;   // -99: untouched
  } cases[] = {
      {" -12", TRUE, -12}, {"-20", TRUE, -20}, {"0", FALSE, -99}, {"12x", FALSE, -99}, {"", FALSE, -99},
      {"-", FALSE, -99},   {"+5", FALSE, -99}, {" 1 ", FALSE, -99}, {"99999999999", FALSE, -99},
  };
  for (const Case& c : cases) {
    m_dlg.SetEditText(IDC_LEVEL, c.text);
    // -99 lies outside the range, so finding it afterwards proves that a rejected entry left the
    // variable alone. Each rejection adds exactly one tone.
    int value = -99;
    int beeps = m_beeps.tones;
    EXPECT_EQ(m_dlg.GetEditInt(IDC_LEVEL, &value, -20, 0), c.ok) << c.text;
    EXPECT_EQ(value, c.stored) << c.text;
    EXPECT_EQ(m_beeps.tones, beeps + (c.ok ? 0 : 1)) << c.text;
  }
  // A long keeps a well-formed value even when it is out of range.
  m_dlg.SetEditText(IDC_SIZE, "10");
  LONG size = 0;
  // 10 is the excluded upper limit: the call fails, yet size receives the 10.
  EXPECT_FALSE(m_dlg.GetEditLong(IDC_SIZE, &size, 0, 10));
  EXPECT_EQ(size, 10);
  m_dlg.SetEditLong(IDC_SIZE, -7);
  char text[8];
  EXPECT_EQ(m_dlg.GetEditText(IDC_SIZE, text, sizeof text), 2);
  EXPECT_STREQ(text, "-7");
}

TEST_F(AudConfigDialog, BadDataPutsTheFocusOnTheFieldWithItsTextSelected) {
  CWnd::FromHandle(m_hwnd)->ShowWindow(SW_SHOW);
  QApplication::setActiveWindow(CWnd::FromHandle(m_hwnd)->AfxGetWidget());
  // The focus starts on the other field, so finding it on IDC_LEVEL shows that the failed read
  // moved it.
  Widget(m_dlg, IDC_SIZE)->setFocus();
  m_dlg.SetEditText(IDC_LEVEL, "12x");
  int value = 0;
  EXPECT_FALSE(m_dlg.GetEditInt(IDC_LEVEL, &value, -20, 0));
  QApplication::processEvents();
  EXPECT_TRUE(Widget(m_dlg, IDC_LEVEL)->hasFocus());
  CWnd* edit = CWnd::FromHandle(m_dlg.GetDlgItem(IDC_LEVEL));
  // EM_GETSEL packs the start into the low word and the end into the high word. 0 and 3 cover all
  // of "12x".
  DWORD sel = (DWORD)edit->SendMessage(EM_GETSEL, 0, 0);
  EXPECT_EQ(LOWORD(sel), 0);
  EXPECT_EQ(HIWORD(sel), 3);
}

TEST_F(AudConfigDialog, ListsChecksAndRadioGroups) {
  // The first character of the string is the separator, and empty items are skipped, so this gives
  // three entries. An empty string just clears the list.
  m_dlg.FillComboBox(IDC_KIND, "|One|Two||Three");
  CWnd* combo = CWnd::FromHandle(m_dlg.GetDlgItem(IDC_KIND));
  EXPECT_EQ(combo->SendMessage(CB_GETCOUNT, 0, 0), 3);
  m_dlg.FillComboBox(IDC_KIND, "");
  EXPECT_EQ(combo->SendMessage(CB_GETCOUNT, 0, 0), 0);
  m_dlg.FillListBox(IDC_PORTS, ";In 1;In 2;");
  EXPECT_EQ(CWnd::FromHandle(m_dlg.GetDlgItem(IDC_PORTS))->SendMessage(LB_GETCOUNT, 0, 0), 2);
  // The result is an index within the group, not a control id: 2 is IDC_MODE_C, and -1 means no
  // button is set.
  EXPECT_EQ(m_dlg.GetRadioGroup(IDC_MODE_A, IDC_MODE_C), -1);
  m_dlg.SetRadioGroup(IDC_MODE_A, IDC_MODE_C, 2);
  EXPECT_EQ(m_dlg.GetRadioGroup(IDC_MODE_A, IDC_MODE_C), 2);
  m_dlg.SetCheck(IDC_LOCK, BST_CHECKED);
  EXPECT_EQ(m_dlg.GetCheck(IDC_LOCK), BST_CHECKED);
}

TEST(AudConfigDialogModal, F1ReachesTheHelpKeyShiftF1StaysAKeyAndTheDialogIsCentred) {
  CTestConfigDialog dlg;
  CKeySpy spy;
  RECT placed = {}, work = {};
  // The hook captures locals by reference, so it is removed as soon as DoModal returns.
  CDialog::SetModalHook([&](CDialog* d) {
    QWidget* edit = Widget(dlg, IDC_LEVEL);
    edit->installEventFilter(&spy);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F1);
    QApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_F1, Qt::ShiftModifier);
    QApplication::processEvents();
    GetWindowRect(dlg.GetHWnd(), &placed);
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    edit->removeEventFilter(&spy);
    // Sent last, since it ends the dialog and with it the window the hook measures.
    d->SendMessage(WM_COMMAND, IDOK, 0);
  });
  INT_PTR result = dlg.DoModal(TRUE);
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.helps, 1);
  EXPECT_EQ(spy.f1, 1) << "only Shift+F1 reaches the field";
  int w = placed.right - placed.left, h = placed.bottom - placed.top;
  EXPECT_GT(w, 0);
  // Half the space left beside the dialog: a dialog 400 wide in a work area of 1000 starts at 300.
  EXPECT_EQ(placed.left, (work.right - work.left - w) / 2);
  EXPECT_EQ(placed.top, (work.bottom - work.top - h) / 2);
  // Without help F1 is an ordinary key.
  CTestConfigDialog plain;
  CDialog::SetModalHook([&](CDialog* d) {
    QTest::keyClick(Widget(plain, IDC_LEVEL), Qt::Key_F1);
    QApplication::processEvents();
    d->SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(plain.DoModal(FALSE), IDCANCEL);
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(plain.helps, 0);
}

}  // namespace
