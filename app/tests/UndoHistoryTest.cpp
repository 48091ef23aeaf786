// The history's bound, position and redo tail, its menu texts and its
// dialog (offscreen).
#include <gtest/gtest.h>

#include <QApplication>

#include "AfxMsgBox.h"
#include "CDialog.h"
#include "CRegKeyBase.h"
#include "CUndoHistoryDlg.h"
#include "TestEnv.h"
#include "UndoRes.h"
#include "UndoTestSupport.h"

using namespace undotest;

namespace {

// An action that counts what was done to it and when it died.
struct CCountingAction : CUndoAction {
  // An action doesn't touch the value when it is made. The test raises it before calling Add, just
  // as real actions are performed before they are added.
  explicit CCountingAction(int n, std::vector<int>* pDied = nullptr, int* pValue = nullptr)
      : m_n(n), m_pDied(pDied), m_pValue(pValue) {}
  // Records the numbers in the order of deletion, so tests can check which actions were dropped
  // and in what order.
  ~CCountingAction() override {
    if (m_pDied) m_pDied->push_back(m_n);
  }
  LPCSTR GetName() override {
    // Kept in a member because the caller gets a bare pointer: a local string would be gone on
    // return. The next GetName call overwrites the text.
    m_strName = "Step " + std::to_string(m_n);
    return m_strName.c_str();
  }
  BOOL CanUndo() override { return !m_bUndone; }
  BOOL CanRedo() override { return m_bUndone; }
  BOOL Undo() override {
    m_bUndone = TRUE;
    // With each added action raising the value by one, it equals the number of actions currently
    // done.
    if (m_pValue) (*m_pValue)--;
    return TRUE;
  }
  BOOL Redo() override {
    m_bUndone = FALSE;
    if (m_pValue) (*m_pValue)++;
    return TRUE;
  }
  int m_n;
  std::vector<int>* m_pDied;
  int* m_pValue;
  BOOL m_bUndone = FALSE;
  std::string m_strName;
};

const char kUndoKey[] = "Software\\Tarvelin Music Software\\Tarvelin Fretmora\\2.0";

}  // namespace

TEST(UndoHistory, TheBoundComesFromTheSettings) {
  fmtest::ClearSettingsDir();
  // Each temporary history reads the setting afresh when it is constructed, so no earlier object
  // can hide a change.
  EXPECT_EQ(CUndoHistory().m_nMaxSteps, 128);
  {
    CRegKeyBase key(kUndoKey, "Undo", TRUE, REGHIVE_CURRENT_USER);
    key.SetDword("MaxUndoSteps", 7);
  }
  EXPECT_EQ(CUndoHistory().m_nMaxSteps, 7);
  {
    CRegKeyBase key(kUndoKey, "Undo", TRUE, REGHIVE_CURRENT_USER);
    key.SetString("MaxUndoSteps", "12");  // not a number value
  }
  // A value of the wrong type is not converted: the text 12 gives the default of 128, not 12.
  EXPECT_EQ(CUndoHistory().m_nMaxSteps, 128);
  fmtest::ClearSettingsDir();
}

TEST(UndoHistory, TheOneHundredAndTwentyNinthActionDropsTheOldest) {
  // Declared before the history and so destroyed after it: actions freed along with the history
  // still have a live vector to report to.
  std::vector<int> died;
  CUndoHistory h;
  // Set directly, so the result doesn't depend on any stored setting.
  h.m_nMaxSteps = 128;
  for (int i = 0; i < 129; i++) h.Add(new CCountingAction(i, &died));
  EXPECT_EQ(died, std::vector<int>{0});
  EXPECT_EQ(h.GetSize(), 128);
  EXPECT_EQ(h.GetPos(), 128);
  EXPECT_EQ(static_cast<CCountingAction*>(h.GetAt(0))->m_n, 1);
}

TEST(UndoHistory, AMaximumOfOneKeepsOnlyTheLast) {
  std::vector<int> died;
  CUndoHistory h;
  h.m_nMaxSteps = 1;
  for (int i = 0; i < 3; i++) h.Add(new CCountingAction(i, &died));
  EXPECT_EQ(died, (std::vector<int>{0, 1}));
  ASSERT_EQ(h.GetSize(), 1);
  EXPECT_EQ(static_cast<CCountingAction*>(h.GetAt(0))->m_n, 2);
  EXPECT_TRUE(h.Undo());
  EXPECT_FALSE(h.Undo());
}

TEST(UndoHistory, ThreeUndosThenANewActionCutTheRedoTail) {
  std::vector<int> died;
  int value = 0;
  CUndoHistory h;
  for (int i = 0; i < 5; i++) {
    value++;
    h.Add(new CCountingAction(i, &died, &value));
  }
  // Five done actions become two, leaving 2, 3 and 4 to be redone. Adding action 9 deletes exactly
  // those, lowest first, and leaves 0, 1 and 9.
  for (int i = 0; i < 3; i++) EXPECT_TRUE(h.Undo());
  EXPECT_EQ(value, 2);
  EXPECT_TRUE(h.CanRedo());
  value++;
  h.Add(new CCountingAction(9, &died, &value));
  EXPECT_EQ(died, (std::vector<int>{2, 3, 4}));
  EXPECT_FALSE(h.CanRedo());
  EXPECT_FALSE(h.Redo());
  EXPECT_EQ(h.GetSize(), 3);
  EXPECT_EQ(h.GetPos(), 3);
}

TEST(UndoHistory, MenuTextsWithAndWithoutAName) {
  CUndoHistory h;
  std::string t;
  h.GetUndoMenuText(t);
  // With nothing to undo, the name is left out but the blank before the tab stays.
  EXPECT_EQ(t, "&Undo \tCtrl+Z");
  EXPECT_FALSE(h.CanUndo());
  h.Add(new CCountingAction(4));
  h.GetUndoMenuText(t);
  EXPECT_EQ(t, "&Undo Step 4\tCtrl+Z");
  h.Undo();
  h.GetRedoMenuText(t);
  EXPECT_EQ(t, "&Redo Step 4\tCtrl+A");
}

TEST(UndoHistory, TheDialogResultReachesTheChosenState) {
  struct Case {
    const char* name;
    int undoneBefore;  // of 6
    int chosen;        // actions to leave undone
    int maximum;
    int wantCount, wantPos;
    std::vector<int> wantDied;
  };
  // In the third case a maximum of 3 drops actions 0 to 2 and leaves three done; undoing the one
  // chosen gives position 2. In the last, only undone actions 4 and 5 remain, and leaving one of
  // them undone means one redo, so position 1.
  const Case cases[] = {
      {"<start> undoes all", 0, 6, 128, 6, 0, {}},
      {"the top line redoes all", 4, 0, 128, 6, 6, {}},
      {"a lower maximum trims the oldest first", 0, 1, 3, 3, 2, {0, 1, 2}},
      // Everything undone, then trimmed: what is left is all undone.
      {"trimming while all is undone", 6, 6, 2, 2, 0, {0, 1, 2, 3}},
      // Trimming took undone actions: the count of undone ones is taken
      // again, and the one chosen to be done again is done.
      {"trimming undone actions, then one redo", 6, 1, 2, 2, 1, {0, 1, 2, 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case stores its maximum. Without this, the case after the one with 3 would build its
    // history under that bound and lose actions before the dialog result is applied.
    fmtest::ClearSettingsDir();
    std::vector<int> died;
    int value = 0;
    CUndoHistory h;
    for (int i = 0; i < 6; i++) {
      value++;
      h.Add(new CCountingAction(i, &died, &value));
    }
    for (int i = 0; i < k.undoneBefore; i++) h.Undo();
    h.ApplyDialogResult(k.chosen, k.maximum, FALSE);
    EXPECT_EQ(h.GetSize(), k.wantCount);
    EXPECT_EQ(h.GetPos(), k.wantPos);
    EXPECT_EQ(died, k.wantDied);
    EXPECT_EQ(h.m_nMaxSteps, k.maximum);
    // The new maximum must reach the settings as well as this history object.
    EXPECT_EQ(CUndoHistory::ReadMaxSteps(), k.maximum);
  }
  fmtest::ClearSettingsDir();
}

namespace {
CWnd* Item(CWnd* d, int id) { return d->GetDlgItem(id); }
// SendMessage returns only after the dialog has handled the click, so its effects can be checked
// on the next line.
void Click(CWnd* d, int id) { d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)Item(d, id)->m_hWnd); }

// Runs the dialog of a history of six actions, the last two undone, with
// what a user does inside it.
struct DialogRun {
  std::vector<std::string> lines;
  // Differs from the -1 a list box returns for no selection, so a hook that never ran can be told
  // apart from an empty selection.
  int initialSel = -2;
};
DialogRun RunDialog(CUndoHistory& h, const std::function<void(CDialog*)>& act) {
  DialogRun r;
  CDialog::SetModalHook([&](CDialog* d) {
    CListBox* list = static_cast<CListBox*>(Item(d, IDC_UNDO_LIST));
    for (int i = 0; i < list->GetCount(); i++) {
      CString s;
      list->GetText(i, s);
      r.lines.push_back((LPCSTR)s);
    }
    r.initialSel = list->GetCurSel();
    // Comes after the list has been read, because the action may close the dialog.
    act(d);
  });
  h.RunDialog();
  // The hook refers to this function's locals and must not outlive the call.
  CDialog::SetModalHook(nullptr);
  return r;
}
}  // namespace

TEST(UndoHistoryDialog, ListsNewestFirstAndJumpsToTheChosenLine) {
  fmtest::ClearSettingsDir();
  std::vector<int> died;
  int value = 0;
  CUndoHistory h;
  for (int i = 0; i < 6; i++) {
    value++;
    h.Add(new CCountingAction(i, &died, &value));
  }
  h.Undo();
  h.Undo();
  DialogRun r = RunDialog(h, [](CDialog* d) {
    // Six actions and the start line make seven lines, so the last index is 6. A line's index
    // equals the number of actions left undone.
    static_cast<CListBox*>(Item(d, IDC_UNDO_LIST))->SetCurSel(7 - 1);  // "<start>"
    Click(d, IDOK);
  });
  EXPECT_EQ(r.lines, (std::vector<std::string>{"Step 5", "Step 4", "Step 3", "Step 2", "Step 1", "Step 0", "<start>"}));
  EXPECT_EQ(r.initialSel, 2);
  EXPECT_EQ(h.GetPos(), 0);
  EXPECT_EQ(value, 0);

  RunDialog(h, [](CDialog* d) {
    static_cast<CListBox*>(Item(d, IDC_UNDO_LIST))->SetCurSel(0);  // the top line
    Click(d, IDOK);
  });
  EXPECT_EQ(h.GetPos(), 6);
  EXPECT_EQ(value, 6);

  RunDialog(h, [](CDialog* d) {
    d->SetDlgItemText(IDC_UNDO_MAXIMUM, "4");
    static_cast<CListBox*>(Item(d, IDC_UNDO_LIST))->SetCurSel(1);
    Click(d, IDOK);
  });
  EXPECT_EQ(died, (std::vector<int>{0, 1}));
  EXPECT_EQ(h.GetSize(), 4);
  EXPECT_EQ(h.GetPos(), 3);
  EXPECT_EQ(CUndoHistory::ReadMaxSteps(), 4);

  // Cancel changes nothing, not even the maximum.
  RunDialog(h, [](CDialog* d) {
    d->SetDlgItemText(IDC_UNDO_MAXIMUM, "2");
    static_cast<CListBox*>(Item(d, IDC_UNDO_LIST))->SetCurSel(4);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(h.GetSize(), 4);
  EXPECT_EQ(h.GetPos(), 3);
  EXPECT_EQ(h.m_nMaxSteps, 4);

  // Clear asks first; Cancel keeps everything.
  {
    CMessageBoxAnswer no(IDCANCEL);
    RunDialog(h, [](CDialog* d) {
      Click(d, IDC_UNDO_CLEAR);
      // Refusing the question leaves the dialog running, so it has to be closed separately.
      Click(d, IDCANCEL);
    });
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
    EXPECT_EQ(AfxMessageBoxLog()[0].text, "Clear undo history?");
    EXPECT_EQ(AfxMessageBoxLog()[0].type & (MB_OKCANCEL | MB_ICONEXCLAMATION), (UINT)(MB_OKCANCEL | MB_ICONEXCLAMATION));
    EXPECT_EQ(h.GetSize(), 4);
  }
  {
    CMessageBoxAnswer yes(IDOK);
    // No OK click follows: a confirmed Clear takes effect by itself.
    RunDialog(h, [](CDialog* d) { Click(d, IDC_UNDO_CLEAR); });
    EXPECT_EQ(h.GetSize(), 0);
    EXPECT_EQ(h.GetPos(), 0);
  }
  fmtest::ClearSettingsDir();
}

TEST(UndoHistoryDialog, ARefusedMaximumKeepsTheDialogOpen) {
  fmtest::ClearSettingsDir();
  CUndoHistory h;
  h.Add(new CCountingAction(0));
  // Supplies the answer to the message that the refused maximum brings up.
  CMessageBoxAnswer ok(IDOK);
  bool stillOpen = false;
  RunDialog(h, [&](CDialog* d) {
    d->SetDlgItemText(IDC_UNDO_MAXIMUM, "0");
    Click(d, IDOK);
    // Has to be read inside the hook, between the refused OK and the Cancel that really closes the
    // dialog.
    stillOpen = d->IsWindowVisible();
    Click(d, IDCANCEL);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(h.m_nMaxSteps, 128);
  fmtest::ClearSettingsDir();
}
