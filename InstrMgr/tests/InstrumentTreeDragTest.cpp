// Dragging nodes in the manager with the mouse: a list dragged onto an
// instrument's slot is assigned there, Ctrl only changes the pointer, a
// refused target shows the no-drop sign and beeps on release, Escape ends
// the drag without closing, and holding the pointer in a tree's top or
// bottom band scrolls it one item about every 100 ms.
#include <QAbstractScrollArea>
#include <QTest>
#include <atomic>
#include <thread>

#include "AfxCursor.h"
#include "CImageList.h"
#include "CInstrumentNodes.h"
#include "CInstrumentTreeDlg.h"
#include "InstrMgrTestSupport.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Time.h"

using namespace instrmgrtest;

namespace {

struct Beeps : IBeepSink {
  void Tone(DWORD freq, DWORD) override {
    if (freq) ++count;
  }
  int count = 0;
};

QWidget* Viewport(CTreeCtrl& tree) {
  auto* area = qobject_cast<QAbstractScrollArea*>(tree.AfxGetWidget());
  return area ? area->viewport() : tree.AfxGetWidget();
}

// A point of the item's label in the tree's client area.
CPoint LabelPoint(CTreeCtrl& tree, HTREEITEM item) {
  CRect r;
  EXPECT_TRUE(tree.GetItemRect(item, &r, TRUE));
  return CPoint(r.left + 4, r.CenterPoint().y);
}

QPoint ToViewport(CTreeCtrl& tree, CPoint client) {
  tree.ClientToScreen(&client);
  return Viewport(tree)->mapFromGlobal(QPoint(client.x, client.y));
}

// The mouse while the dialog holds the capture: it gets every move.
void MoveTo(CDialog* d, CTreeCtrl& tree, CPoint client) {
  tree.ClientToScreen(&client);
  SetCursorPos(client.x, client.y);
  QTest::mouseMove(d->AfxGetWidget(), d->AfxGetWidget()->mapFromGlobal(QPoint(client.x, client.y)));
  AfxPumpMessages();
}

void Release(CDialog* d, CTreeCtrl& tree, CPoint client) {
  tree.ClientToScreen(&client);
  QTest::mouseRelease(d->AfxGetWidget(), Qt::LeftButton, Qt::NoModifier,
                      d->AfxGetWidget()->mapFromGlobal(QPoint(client.x, client.y)));
  AfxSetAsyncKeyState(VK_LBUTTON, false);
  AfxPumpMessages();
}

// Presses on the item's label and moves past the drag distance.
void StartDrag(CTreeCtrl& tree, HTREEITEM item) {
  const QPoint at = ToViewport(tree, LabelPoint(tree, item));
  QTest::mousePress(Viewport(tree), Qt::LeftButton, Qt::NoModifier, at);
  AfxSetAsyncKeyState(VK_LBUTTON, true);
  QTest::mouseMove(Viewport(tree), at + QPoint(QApplication::startDragDistance() + 2, 0));
  AfxPumpMessages();
}

void CtrlKey(CTreeCtrl& tree, bool down) {
  QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : Viewport(tree);
  if (down) QTest::keyPress(w, Qt::Key_Control, Qt::ControlModifier);
  if (!down) QTest::keyRelease(w, Qt::Key_Control, Qt::NoModifier);
  AfxPumpMessages();
}

HTREEITEM ChildStartingWith(CTreeCtrl& tree, HTREEITEM parent, const std::string& prefix) {
  for (HTREEITEM h = tree.GetChildItem(parent); h; h = tree.GetNextSiblingItem(h))
    if (std::string(tree.GetItemText(h).GetString()).rfind(prefix, 0) == 0) return h;
  return nullptr;
}

class InstrumentTreeDragTest : public InstrMgrTest {
 protected:
  void SetUp() override {
    InstrMgrTest::SetUp();
    old = SetBeepSink(&beeps);
  }
  void TearDown() override {
    SetBeepSink(old);
    CDialog::SetModalHook(nullptr);
    AfxSetAsyncKeyState(VK_LBUTTON, false);
    InstrMgrTest::TearDown();
  }
  // Opens the manager with both trees expanded and runs the body in it.
  template <typename Body>
  void InManager(Body body) {
    bool ran = false;
    CInstrumentTreeDlg dlg(synth);
    CDialog::SetModalHook([&](CDialog* d) {
      auto* m = dynamic_cast<CInstrumentTreeDlg*>(d);
      if (!m) return;
      CTreeViewNode::FromItem(&m->m_instrTree, Synth(m))->Expand();
      CTreeViewNode::FromItem(&m->m_namesTree, Child(m->m_namesTree, nullptr, "Patch Names"))->Expand();
      CTreeViewNode::FromItem(&m->m_namesTree, Child(m->m_namesTree, nullptr, "Controller Names"))->Expand();
      QApplication::setActiveWindow(d->AfxGetWidget());
      AfxPumpMessages();
      body(m);
      ran = true;
      if (m->m_hWnd && !m->IsDragging()) m->EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(ran);
  }
  static HTREEITEM Synth(CInstrumentTreeDlg* m) { return Child(m->m_instrTree, m->m_instrTree.GetRootItem(), "Test Synth"); }
  Beeps beeps;
  IBeepSink* old = nullptr;
};

}  // namespace

TEST_F(InstrumentTreeDragTest, AListDroppedOnAnInstrumentsSlotIsAssignedAndCtrlOnlyChangesThePointer) {
  CRealNameList* other = AddList(SeqGetControllerNameLists(), "Other Controllers");
  synth->SetControllerNames(ctrl);
  InManager([&](CInstrumentTreeDlg* m) {
    CTreeCtrl& names = m->m_namesTree;
    CTreeCtrl& instr = m->m_instrTree;
    HTREEITEM otherItem = Child(names, Child(names, nullptr, "Controller Names"), "Other Controllers");
    HTREEITEM ctrlSlot = ChildStartingWith(instr, Synth(m), "Controller Names = ");
    HTREEITEM bankRoot = ChildStartingWith(instr, Synth(m), "Patch Names");
    ASSERT_TRUE(otherItem && ctrlSlot && bankRoot);

    StartDrag(names, otherItem);
    ASSERT_TRUE(m->IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), m) << "the dialog holds the mouse";
    EXPECT_LT(AfxCursorDisplayCount(), 0) << "the pointer is hidden: the drag image shows it";
    CImageList::AfxDragView view = CImageList::AfxGetDragView();
    EXPECT_TRUE(view.dragging && view.shown);
    EXPECT_FALSE(view.picture.isNull());

    // Over the controller slot: accepted, a move; with Ctrl a copy; without again a move.
    MoveTo(m, instr, LabelPoint(instr, ctrlSlot));
    EXPECT_EQ(instr.GetDropHilightItem(), ctrlSlot);
    EXPECT_EQ(names.GetDropHilightItem(), nullptr);
    EXPECT_EQ(m->GetDragCursor(), CInstrumentTreeDlg::kDragMove);
    CtrlKey(names, true);
    EXPECT_EQ(m->GetDragCursor(), CInstrumentTreeDlg::kDragCopy);
    EXPECT_FALSE(CImageList::AfxGetDragView().cursor.isNull());
    CtrlKey(names, false);
    EXPECT_EQ(m->GetDragCursor(), CInstrumentTreeDlg::kDragMove);

    // Over the bank root, which takes patch lists only: refused.
    MoveTo(m, instr, LabelPoint(instr, bankRoot));
    EXPECT_EQ(instr.GetDropHilightItem(), bankRoot);
    EXPECT_EQ(m->GetDragCursor(), CInstrumentTreeDlg::kDragRefused);

    // Back on the slot and dropped: the instrument takes the list.
    MoveTo(m, instr, LabelPoint(instr, ctrlSlot));
    const int beepsBefore = beeps.count;
    Release(m, instr, LabelPoint(instr, ctrlSlot));
    EXPECT_FALSE(m->IsDragging());
    EXPECT_EQ(beeps.count, beepsBefore);
    EXPECT_EQ(synth->GetControllerNames(), other);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(AfxCursorDisplayCount(), 0);
    EXPECT_FALSE(CImageList::AfxGetDragView().dragging);
    EXPECT_EQ(instr.GetDropHilightItem(), nullptr);
    HTREEITEM selected = instr.GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(std::string(instr.GetItemText(selected).GetString()), "Controller Names = Other Controllers");
  });
}

TEST_F(InstrumentTreeDragTest, ARefusedDropBeepsAndEscapeEndsADragWithoutClosing) {
  InManager([&](CInstrumentTreeDlg* m) {
    CTreeCtrl& names = m->m_namesTree;
    CTreeCtrl& instr = m->m_instrTree;
    HTREEITEM gmItem = Child(names, Child(names, nullptr, "Patch Names"), "General MIDI");
    HTREEITEM ctrlSlot = ChildStartingWith(instr, Synth(m), "Controller Names = ");
    ASSERT_TRUE(gmItem && ctrlSlot);

    // A patch list on the controller slot: the no-drop sign, a beep, nothing changes.
    CNameList* before = synth->GetControllerNames();
    StartDrag(names, gmItem);
    MoveTo(m, instr, LabelPoint(instr, ctrlSlot));
    EXPECT_EQ(m->GetDragCursor(), CInstrumentTreeDlg::kDragRefused);
    const int beepsBefore = beeps.count;
    Release(m, instr, LabelPoint(instr, ctrlSlot));
    EXPECT_EQ(beeps.count, beepsBefore + 1);
    EXPECT_EQ(synth->GetControllerNames(), before);
    EXPECT_EQ(instr.GetDropHilightItem(), nullptr);

    // Escape during a drag ends it and leaves the dialog open.
    StartDrag(names, gmItem);
    MoveTo(m, instr, LabelPoint(instr, ctrlSlot));
    ASSERT_TRUE(m->IsDragging());
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : Viewport(names);
    QTest::keyClick(focus, Qt::Key_Escape);
    AfxPumpMessages();
    EXPECT_FALSE(m->IsDragging());
    EXPECT_TRUE(m->m_hWnd && ::IsWindow(m->m_hWnd)) << "the first Escape only ends the drag";
    EXPECT_EQ(instr.GetDropHilightItem(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(AfxCursorDisplayCount(), 0);
    EXPECT_EQ(synth->GetControllerNames(), before);
    AfxSetAsyncKeyState(VK_LBUTTON, false);
    QTest::mouseRelease(m->AfxGetWidget(), Qt::LeftButton);
    AfxPumpMessages();

    // The cancel-mode message ends it too.
    StartDrag(names, gmItem);
    ASSERT_TRUE(m->IsDragging());
    m->SendMessage(WM_CANCELMODE);
    EXPECT_FALSE(m->IsDragging());
    EXPECT_EQ(AfxCursorDisplayCount(), 0);
  });
}

TEST_F(InstrumentTreeDragTest, HoldingThePointerInTheBottomBandScrollsOneItemAboutEvery100Ms) {
  for (int i = 0; i < 40; ++i) AddList(SeqGetPatchNameLists(), ("List " + std::to_string(100 + i)).c_str());
  CSteppedClock clock;
  SetMonotonicClock(&clock);
  std::atomic<bool> stop{false};
  // The clock runs ten times faster than the wall's, in 2 ms steps.
  std::thread ticker([&] {
    while (!stop) {
      clock.AdvanceMs(2);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  InManager([&](CInstrumentTreeDlg* m) {
    CTreeCtrl& names = m->m_namesTree;
    HTREEITEM gmItem = Child(names, Child(names, nullptr, "Patch Names"), "General MIDI");
    ASSERT_NE(gmItem, nullptr);
    CRect client, row;
    names.GetClientRect(&client);
    names.GetItemRect(gmItem, &row, TRUE);
    auto topIndex = [&] {
      int i = 0;
      const HTREEITEM top = names.GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
      for (HTREEITEM h = names.GetRootItem(); h && h != top; h = names.GetNextVisibleItem(h)) ++i;
      return i;
    };
    const int firstTop = topIndex();
    StartDrag(names, gmItem);
    ASSERT_TRUE(m->IsDragging());
    const uint64_t start = MonotonicNanos();
    // In the band each repeat brings one more item into view, until the
    // last is in view.
    const CPoint band(client.left + 20, client.bottom - row.Height() / 2);
    MoveTo(m, names, band);
    int top = topIndex();
    uint64_t lastMove = MonotonicNanos();
    for (int idle = 0; idle < 20; ++idle) {
      AfxPumpMessages();
      if (topIndex() != top) {
        top = topIndex();
        lastMove = MonotonicNanos();
        idle = 0;
      }
    }
    const int rows = top - firstTop;
    const double ms = (double)(lastMove - start) / 1e6;
    EXPECT_GE(rows, 20) << "the tree scrolled on to its end";
    CRect last;
    ASSERT_TRUE(names.GetItemRect(Child(names, nullptr, "Bank Select Methods"), &last, FALSE));
    EXPECT_LE(last.bottom, client.bottom) << "the last item is in view";
    EXPECT_GE(ms / rows, 85.0) << rows << " rows in " << ms << " ms";
    EXPECT_LE(ms / rows, 140.0) << rows << " rows in " << ms << " ms";
    Release(m, names, band);
    EXPECT_FALSE(m->IsDragging());
  });
  stop = true;
  ticker.join();
  SetMonotonicClock(nullptr);
}
