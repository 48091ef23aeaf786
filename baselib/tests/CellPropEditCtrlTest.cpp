/*
 * Runs the in-place cell editor's modal loop from inside a test and checks how it ends. Cell
 * builds a view with a neighbouring list and feeds simulated keys or clicks through the static
 * loop hook. Edit then returns, and the test compares the end key, the result and the property's
 * value. CBeepCount stands in for the speaker, so a refused text can be recognised by its beep.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <functional>
#include <string>

#include "CCellPropEditCtrl.h"
#include "CPropPlain.h"
#include "win32/Win32Beep.h"

namespace {
// Takes over the global beep sink for its own lifetime and puts the earlier one back. Instances
// must therefore end in reverse order of creation, as local objects do.
class CBeepCount : public IBeepSink {
public:
  CBeepCount() { m_old = SetBeepSink(this); }
  ~CBeepCount() override { SetBeepSink(m_old); }
  // A tone of frequency 0 is not counted, so one beep adds exactly 1.
  void Tone(DWORD freq, DWORD) override { count += freq != 0; }
  int count = 0;
  IBeepSink* m_old;
};

// A view with a list beside the cell being edited.
struct Cell {
  CWnd view;
  CListBox list;
  Cell() {
    EXPECT_TRUE(view.CreateEx(0, "CellView", "view", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 60, 300, 200), &view, 50));
    for (const char* s : {"one", "two", "three"}) list.AddString(s);
    view.AfxGetWidget()->show();
    QApplication::setActiveWindow(view.AfxGetWidget());
    // Windows of earlier tests go first, with the focus changes they cause.
    QApplication::processEvents();
    // processEvents alone does not carry out pending deleteLater calls here, because no event loop
    // is running, so they are flushed explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Edits the value; `drive` runs inside the edit's loop with the edit's widget.
  BOOL Edit(CCellPropEditCtrl& e, std::function<void(QWidget*)> drive, UINT first = 0) {
    // The hook is static and captures `drive` by reference. It has to be cleared before this
    // function returns, or a later edit would call into a dead stack frame.
    CCellPropEditCtrl::s_loopHook = [&](CCellPropEditCtrl* c) { drive(c->AfxGetWidget()); };
    BOOL r = e.Edit(&view, CRect(10, 10, 110, 30), WS_BORDER | ES_AUTOHSCROLL, first, 0, nullptr, 1);
    CCellPropEditCtrl::s_loopHook = nullptr;
    return r;
  }
};
}  // namespace

TEST(CellPropEditCtrl, EndKeys) {
  // A caret of -1 leaves the caret where typing put it. Escape reports end key 0 and is the one
  // case that gives the value up.
  struct { Qt::Key key; Qt::KeyboardModifiers mods; int caret; UINT endKey; BOOL accepted; } cases[] = {
      {Qt::Key_Tab, {}, -1, 9, TRUE},          {Qt::Key_Return, {}, -1, 13, TRUE},
      {Qt::Key_Escape, {}, -1, 0, FALSE},      {Qt::Key_Left, {}, 0, VK_LEFT, TRUE},
      {Qt::Key_Right, {}, 2, VK_RIGHT, TRUE},  {Qt::Key_Up, {}, -1, VK_UP, TRUE},
      {Qt::Key_Down, {}, -1, VK_DOWN, TRUE},   {Qt::Key_Return, Qt::ControlModifier, -1, 10, TRUE},
  };
  for (auto& c : cases) {
    Cell cell;
    CPropInt value(42, 0, 127);
    CCellPropEditCtrl e(nullptr, &value);
    BOOL r = cell.Edit(e, [&](QWidget* w) {
      // The old text starts out selected, so '7' replaces "42" instead of extending it. Accepted
      // cases therefore end with 7.
      QTest::keyClick(w, '7');
      // Left and Right end the edit only when the caret cannot move further that way: at 0 for
      // Left, at 1 for Right in a text of one character.
      if (c.caret >= 0) e.SetSel(c.caret == 0 ? 0 : 1, c.caret == 0 ? 0 : 1);   // "7": start, or its end
      QTest::keyClick(w, c.key, c.mods);
    });
    EXPECT_EQ(e.m_nEndKey, c.endKey) << (int)c.key;
    EXPECT_EQ(r, c.accepted) << (int)c.key;
    EXPECT_EQ(value.m_nValue, c.accepted ? 7 : 42) << (int)c.key;
    // The edit window exists only during Edit; its handle must be null again once the call
    // returns.
    EXPECT_EQ(e.m_hWnd, nullptr);
  }
}

TEST(CellPropEditCtrl, ArrowsInsideTheTextMoveTheCaret) {
  Cell cell;
  CPropInt value(42, 0, 127);
  CCellPropEditCtrl e(nullptr, &value);
  bool stillEditing = false;
  cell.Edit(e, [&](QWidget* w) {
    // From position 1 in "42", Left goes to 0 and Right back to 1. Neither key pushes against an
    // end of the text, so the edit must go on.
    e.SetSel(1, 1);
    QTest::keyClick(w, Qt::Key_Left);
    QTest::keyClick(w, Qt::Key_Right);
    stillEditing = !e.m_bDone;
    QTest::keyClick(w, Qt::Key_Return);
  });
  EXPECT_TRUE(stillEditing);
  EXPECT_EQ(e.m_nEndKey, 13u);
}

TEST(CellPropEditCtrl, FirstCharacterReplacesOrIsRefused) {
  Cell cell;
  CPropInt value(42, 0, 127);
  CCellPropEditCtrl e(nullptr, &value);
  CString seen;
  int s = -1, en = -1;
  cell.Edit(e, [&](QWidget* w) {
    e.GetWindowText(seen);
    e.GetSel(s, en);
    QTest::keyClick(w, Qt::Key_Escape);
  }, 'x');
  // 'x' is no digit, so the number cell drops it and opens with the old text, selected from 0 to
  // 2.
  EXPECT_EQ(seen, "42");
  EXPECT_EQ(s, 0);
  EXPECT_EQ(en, 2);
  CCellPropEditCtrl e2(nullptr, &value);
  cell.Edit(e2, [&](QWidget* w) {
    e2.GetWindowText(seen);
    QTest::keyClick(w, Qt::Key_Return);
  }, '9');
  // The accepted '9' has already replaced "42" when the loop hook runs, without any key having
  // been sent.
  EXPECT_EQ(seen, "9");
  EXPECT_EQ(value.m_nValue, 9);
}

TEST(CellPropEditCtrl, EnterOnARefusedTextBeepsAndEditsOn) {
  CBeepCount beeps;
  Cell cell;
  CPropInt value(42, 0, 127);
  CCellPropEditCtrl e(nullptr, &value);
  int rounds = 0;
  // The hook runs each time the editor enters its loop. A refused Return starts the loop again, so
  // the second call shows that editing went on.
  CCellPropEditCtrl::s_loopHook = [&](CCellPropEditCtrl* c) {
    QWidget* w = c->AfxGetWidget();
    if (rounds++ == 0) {
      QTest::keyClicks(w, "500");   // out of range
      QTest::keyClick(w, Qt::Key_Return);
    } else {
      int s = -1, en = -1;
      c->GetSel(s, en);
      EXPECT_EQ(s, 0);   // all selected again
      EXPECT_EQ(en, 3);
      // With "500" selected, typing replaces it. Without the selection the text would grow to
      // "50012" or the like and be refused again.
      QTest::keyClicks(w, "12");
      QTest::keyClick(w, Qt::Key_Return);
    }
  };
  BOOL r = e.Edit(&cell.view, CRect(10, 10, 110, 30), WS_BORDER, 0, 0, nullptr, 1);
  CCellPropEditCtrl::s_loopHook = nullptr;
  EXPECT_TRUE(r);
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(beeps.count, 1);
  EXPECT_EQ(value.m_nValue, 12);
}

TEST(CellPropEditCtrl, AClickElsewhereWithARefusedTextBeepsKeepsTheValueAndReachesTheList) {
  CBeepCount beeps;
  Cell cell;
  CPropInt value(42, 0, 127);
  CCellPropEditCtrl e(nullptr, &value);
  auto* lw = static_cast<QListWidget*>(cell.list.AfxGetWidget());
  // The row's rectangle is in viewport coordinates, which is why the press below is sent to the
  // viewport and not to the list widget.
  QRect row2 = lw->visualItemRect(lw->item(2));
  BOOL r = cell.Edit(e, [&](QWidget* w) {
    QTest::keyClicks(w, "999");
    QTest::mousePress(lw->viewport(), Qt::LeftButton, {}, row2.center());
  });
  EXPECT_FALSE(r);
  EXPECT_EQ(beeps.count, 1);
  EXPECT_EQ(value.m_nValue, 42);
  EXPECT_EQ(e.m_hWnd, nullptr);
  EXPECT_NE(cell.list.GetCurSel(), 2);   // the click waits until the editor is gone
  QApplication::processEvents();
  EXPECT_EQ(cell.list.GetCurSel(), 2);
  // Completes the press made inside the edit, so the list is not left with a button held down.
  QTest::mouseRelease(lw->viewport(), Qt::LeftButton, {}, row2.center());
}

TEST(CellPropEditCtrl, LyricCells) {
  Cell cell;
  {
    CPropLyric lyric("");
    CCellPropEditCtrl e(nullptr, &lyric);
    BOOL r = cell.Edit(e, [&](QWidget* w) { QTest::keyClicks(w, "la "); });
    EXPECT_TRUE(r);
    // A space ends a lyric cell and is itself dropped: "la " is stored as "la", with end key 32.
    EXPECT_EQ(e.m_nEndKey, 32u);
    EXPECT_EQ(lyric.m_strText, "la");
  }
  {
    CPropLyric lyric("");
    CCellPropEditCtrl e(nullptr, &lyric);
    cell.Edit(e, [&](QWidget* w) { QTest::keyClicks(w, "hal-"); });
    // A hyphen ends the cell too, but stays part of the text, unlike the space.
    EXPECT_EQ(e.m_nEndKey, 45u);
    EXPECT_EQ(lyric.m_strText, "hal-");
  }
  {
    CPropLyric lyric("");
    CCellPropEditCtrl e(nullptr, &lyric);
    cell.Edit(e, [&](QWidget* w) {
      QTest::keyClicks(w, "end");
      QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier);
      // Ctrl+Return ends a number cell with key 10. In a lyric cell it inserts a mark instead, and
      // the edit continues until Tab.
      EXPECT_FALSE(e.m_bDone);
      CString now;
      e.GetWindowText(now);
      EXPECT_EQ(now, "end\xB6");
      QTest::keyClick(w, Qt::Key_Tab);
    });
    EXPECT_EQ(e.m_nEndKey, 9u);
    EXPECT_EQ(lyric.m_strText, "end\n");   // the mark is the line break of the lyric
  }
  {
    CPropLyric lyric("");
    CCellPropEditCtrl e(nullptr, &lyric);
    // With this flag set, space and hyphen are ordinary characters, so a whole phrase fits into
    // one cell and Return ends it.
    e.m_bPlainWordKeys = TRUE;
    cell.Edit(e, [&](QWidget* w) {
      QTest::keyClicks(w, "a b-c");
      QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(lyric.m_strText, "a b-c");
  }
}
