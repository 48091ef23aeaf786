// The panel window in design mode: which edge a press grabs, the drag
// threshold, snap, the limits of sizing and moving, Ctrl-drag copies, the
// root stays put, insertion, the undo and redo of every edit, outlines that
// leave the picture as it was, arrow-key nudges without pointer warping.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <tuple>

#include "AfxCursor.h"
#include "CKindFactories.h"
#include "CPanelWindow.h"
#include "PanelWindowTestSupport.h"

namespace {
// Drives the panel window in design mode through mouse and key messages. LayoutOf takes comparable
// snapshots of the widgets, and Picture does the same for the pixels.
class PanelDesign : public PanelWindowTest {
 protected:
  void SetUp() override {
    PanelWindowTest::SetUp();
    panel->SetDesignMode(TRUE);
  }
  void TearDown() override {
    // The colour dialog replacement is static, so it would otherwise stay in force for later
    // tests.
    CPanelWindow::s_colorDialog = nullptr;
    PanelWindowTest::TearDown();
  }
  // A press at a client point, moves to each point, a release at the last.
  void Drag(CPoint from, std::vector<CPoint> to, UINT keys = 0) {
    // A move without the button comes first because the window works out the edge under the
    // pointer on mouse moves. With an empty list the release falls on the starting point, which
    // makes a plain click.
    Mouse(WM_MOUSEMOVE, from.x, from.y, keys);
    Mouse(WM_LBUTTONDOWN, from.x, from.y, keys | MK_LBUTTON);
    for (CPoint p : to) Mouse(WM_MOUSEMOVE, p.x, p.y, keys | MK_LBUTTON);
    CPoint end = to.empty() ? from : to.back();
    Mouse(WM_LBUTTONUP, end.x, end.y, keys);
  }
  // Adds to the selection without clearing it; the check keeps ToggleSelect from switching off a
  // widget that is already selected.
  void Select(CWidget* w) {
    if (!panel->IsSelected(w)) panel->ToggleSelect(w);
  }
  // The part of the window the widgets and their drags cover.
  QImage Picture() { return pw->GetWnd()->AfxGrab().copy(0, 0, 180, 130).convertToFormat(QImage::Format_RGB32); }
  // Every widget by kind, frame and label: what the layout edits change.
  using Layout = std::vector<std::tuple<int, LONG, LONG, LONG, LONG, std::string, COLORREF>>;
  Layout LayoutOf() {
    Layout l;
    for (CWidget* w : panel->GetWidgets())
      if (CWidgetCtl* c = w->GetCtl())
        l.emplace_back(c->GetKind(), c->m_rcFrame.left, c->m_rcFrame.top, c->m_rcFrame.right, c->m_rcFrame.bottom,
                       c->GetLabel(), c->m_clrFore);
    // Sorting makes the comparison independent of list order, so a widget that undo or redo puts
    // back at another place in the list still counts as the same layout.
    std::sort(l.begin(), l.end());
    return l;
  }
};
}  // namespace

TEST_F(PanelDesign, APressGrabsTheEdgesWithinTheBandAndMovesDeeperIn) {
  CWidget* w = Place(kKindKnob, 20, 20, 40, 40);
  Select(w);
  // The knob covers 20 to 60 both ways. The mask adds 1 for left, 2 for top, 4 for right and 8 for
  // bottom; 16 is a move and 0 a miss. At 57,23 right and top give 4 + 2 = 6, while 26,40 is
  // already past the band and gives 16.
  struct Case {
    int x, y, mask;
    LPCSTR cursor;
  } cases[] = {
      {23, 40, 1, IDC_SIZEWE},   {26, 40, 16, IDC_SIZEALL}, {24, 24, 3, IDC_SIZENWSE},  {57, 40, 4, IDC_SIZEWE},
      {40, 57, 8, IDC_SIZENS},   {57, 23, 6, IDC_SIZENESW}, {57, 57, 12, IDC_SIZENWSE}, {22, 57, 9, IDC_SIZENESW},
      {40, 21, 2, IDC_SIZENS},   {80, 80, 0, IDC_ARROW},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pw->HitTestEdges(w, c.x, c.y), c.mask) << c.x << "," << c.y;
    Mouse(WM_MOUSEMOVE, c.x, c.y);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.cursor)) << c.x << "," << c.y;
  }
  // An insert tool shows its own cursor over anything.
  pw->SetInsertKind(kKindSlider);
  // This point is deep inside the selected knob, where the move cursor of the loop above,
  // IDC_SIZEALL, would appear without the insert tool.
  Mouse(WM_MOUSEMOVE, 40, 40);
  EXPECT_EQ(GetCursor(), pw->GetMoveCursor());
}

// The threshold applies to each axis separately: -3,3 starts nothing although the distance is over
// 4 pixels, while 2,4 does because one axis reaches 4.
TEST_F(PanelDesign, AMoveOfThreePixelsStartsNoDragAndFourDoes) {
  struct Case {
    int dx, dy;
    bool drags;
  } cases[] = {{3, 0, false}, {0, 3, false}, {-3, 3, false}, {4, 0, true}, {0, -4, true}, {2, 4, true}};
  for (const Case& c : cases) {
    CWidget* w = Place(kKindKnob, 20, 20, 40, 40);
    // Starting unselected shows that the press itself selects the widget, even when no drag
    // follows.
    panel->DeselectAll();
    Mouse(WM_MOUSEMOVE, 40, 40);
    Mouse(WM_LBUTTONDOWN, 40, 40, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 40 + c.dx, 40 + c.dy, MK_LBUTTON);
    EXPECT_EQ((bool)pw->IsDragging(), c.drags) << c.dx << "," << c.dy;
    Mouse(WM_LBUTTONUP, 40 + c.dx, 40 + c.dy);
    EXPECT_EQ(Frame(w).TopLeft(), c.drags ? CPoint(20 + c.dx, 20 + c.dy) : CPoint(20, 20)) << c.dx << "," << c.dy;
    EXPECT_TRUE(panel->IsSelected(w));
    // Each case places its knob on the same spot, so the old one must go for the next press to hit
    // the new one.
    delete w;
  }
}

TEST_F(PanelDesign, SnapPutsTheGrabbedEdgeOnTheGrid) {
  pw->SetSnap(TRUE, 5, 5);
  for (int dx : {1, 4, 12, 13, 17, 31}) {
    CWidget* w = Place(kKindKnob, 7, 22, 40, 40);
    panel->DeselectAll();
    // The detour through 47,52 passes the drag threshold first, so that even a final offset of 1
    // pixel is treated as a drag.
    Drag({27, 42}, {{47, 52}, {27 + dx, 43}});
    EXPECT_EQ(Frame(w).left % 5, 0) << dx;
    EXPECT_EQ(Frame(w).top % 5, 0) << dx;
    // On a grid of 5 the neighbouring lines are less than 5 pixels away, so a tolerance of 4
    // accepts rounding either way. For dx 1 the wanted 8 may become 5 or 10.
    EXPECT_NEAR(Frame(w).left, 7 + dx, 4) << dx;
    delete w;
  }
  // A right edge grabbed lands on the grid too.
  CWidget* w = Place(kKindKnob, 10, 10, 43, 40);
  panel->DeselectAll();
  Select(w);
  // The right edge is at 53 and is grabbed 2 pixels inside. Nine pixels of movement would put it
  // at 62, which is off the grid without snapping.
  Drag({51, 30}, {{60, 30}});
  EXPECT_EQ(Frame(w).right % 5, 0);
}

TEST_F(PanelDesign, SizingStopsAtFourPixelsAndAClusterAtItsChildren) {
  CWidget* w = Place(kKindKnob, 20, 20, 40, 40);
  Select(w);
  // The pointer runs far past the left edge, which would turn the frame inside out; the right edge
  // has to stop at 24.
  Drag({58, 40}, {{30, 40}, {-20, 40}});
  EXPECT_EQ(Frame(w).Width(), 4);
  // The knob now spans 20 to 24. Its left edge, kept 4 pixels from the right one, cannot move at
  // all, so left stays at 20.
  Drag({21, 40}, {{30, 40}, {100, 40}});
  EXPECT_EQ(Frame(w).Width(), 4);
  EXPECT_EQ(Frame(w).left, 20);
  CWCluster* cluster = MakeCluster(100, 20, 190, 140);
  CWidget* child = Place(kKindKnob, 110, 30, 30, 30, cluster);
  panel->DeselectAll();
  Select(cluster);
  RECT kids;
  // The cluster may not shrink past the box of its children, so the limits for both edges are
  // taken from GetBounds.
  ASSERT_TRUE(cluster->GetBounds(&kids));
  Drag({188, 80}, {{150, 80}, {105, 80}});
  EXPECT_EQ(Frame(cluster).right, kids.right);
  EXPECT_EQ(Frame(child).left, 110);
  Drag({101, 80}, {{130, 80}, {160, 80}});
  EXPECT_EQ(Frame(cluster).left, kids.left);
  EXPECT_EQ(Frame(child).left, 110) << "an edge edit leaves the children where they are";
}

TEST_F(PanelDesign, ATopLevelClusterStopsAtTheLeftAndTopOfThePanel) {
  CWCluster* cluster = MakeCluster(30, 20, 90, 80);
  Select(cluster);
  // The pointer travels -110,-90, which would put the corner at -80,-70. The move is held at 0,0
  // and the size stays the same, so the cluster is stopped and not cut.
  Drag({60, 50}, {{40, 45}, {-50, -40}});
  EXPECT_EQ(Frame(cluster).TopLeft(), CPoint(0, 0));
  EXPECT_EQ(Frame(cluster).Size(), CSize(60, 60));
}

TEST_F(PanelDesign, CtrlDragCopiesAndCtrlSwitchesTheCursor) {
  CWidget* w = Place(kKindKnob, 20, 20, 40, 40);
  const size_t before = panel->GetWidgets().size();
  Mouse(WM_MOUSEMOVE, 40, 40);
  Mouse(WM_LBUTTONDOWN, 40, 40, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, 60, 40, MK_LBUTTON);
  EXPECT_EQ(GetCursor(), pw->GetMoveCursor());
  // The key state is set before the key message, so the window finds Ctrl down by either route.
  // The cursor has to change without a mouse move.
  AfxSetAsyncKeyState(VK_CONTROL, true);
  Key(VK_CONTROL);
  EXPECT_EQ(GetCursor(), pw->GetCopyCursor());
  AfxSetAsyncKeyState(VK_CONTROL, false);
  Key(VK_CONTROL, false);
  EXPECT_EQ(GetCursor(), pw->GetMoveCursor());
  // The simulated key is up again here, so the copy cursor can only come from MK_CONTROL in the
  // mouse message.
  Mouse(WM_MOUSEMOVE, 90, 40, MK_LBUTTON | MK_CONTROL);
  EXPECT_EQ(GetCursor(), pw->GetCopyCursor());
  // The two are the panel window's own pictures, not standard shapes.
  EXPECT_EQ(AfxStandardCursorId(pw->GetMoveCursor()), 0u);
  EXPECT_EQ(AfxStandardCursorId(pw->GetCopyCursor()), 0u);
  Mouse(WM_LBUTTONUP, 90, 40, MK_CONTROL);
  EXPECT_EQ(panel->GetWidgets().size(), before + 1);
  // Counted by frame and not by pointer, since either w or the new widget may be the one left at
  // 20. The drag of 50 pixels puts the other at 70.
  int at20 = 0, at70 = 0;
  for (CWidget* x : panel->GetWidgets()) {
    at20 += Frame(x) == CRect(20, 20, 60, 60);
    at70 += Frame(x) == CRect(70, 20, 110, 60);
  }
  EXPECT_EQ(at20, 1);
  EXPECT_EQ(at70, 1);
  EXPECT_NE(Frame(w), CRect(0, 0, 0, 0));
}

TEST_F(PanelDesign, TheRootMovesNeitherByMouseNorByArrows) {
  CWCluster* root = panel->GetRoot();
  const CRect f = Frame(root);
  Select(root);
  // The press at 150,100 hits bare panel, so it is the root that would move.
  Drag({200 - 50, 150 - 50}, {{120, 90}, {100, 80}});
  EXPECT_EQ(Frame(root), f);
  Mouse(WM_MOUSEMOVE, 150, 100);
  for (UINT vk : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
    Key(vk);
    EXPECT_EQ(Frame(root), f) << vk;
  }
  EXPECT_EQ(pw->GetUndo().GetCount(), 0);
}

TEST_F(PanelDesign, ASliderInsertedWithSnapTakesItsDefaultSizeAtTheSnappedPoint) {
  pw->SetSnap(TRUE, 5, 5);
  pw->SetInsertKind(kKindSlider);
  const size_t before = panel->GetWidgets().size();
  Mouse(WM_LBUTTONDOWN, 33, 47, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 33, 47);
  ASSERT_EQ(panel->GetWidgets().size(), before + 1);
  CWidget* w = panel->GetFirstSelected();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->GetCtl()->GetKind(), kKindSlider);
  // Snapping rounds down: 33 becomes 30 although 35 is nearer, and 47 becomes 45. The default
  // slider size of 32 by 144 gives the right and bottom edges.
  EXPECT_EQ(Frame(w), CRect(30, 45, 62, 189));
  EXPECT_STREQ(w->GetCtl()->GetLabel(), "Slider");
  EXPECT_EQ(w->GetParent(), panel->GetRoot());
  EXPECT_EQ(pw->GetInsertKind(), -1) << "the tool goes back to selecting";
  EXPECT_TRUE(panel->IsModified());
  EXPECT_EQ(pw->GetUndo().GetUndoMenuText(), "&Undo Insert new Widget\tCtrl+Z");
}

TEST_F(PanelDesign, EveryEditUndoesAndRedoes) {
  // Stands in for the modal colour dialog during the "colour" edit; returning TRUE means the user
  // chose the colour.
  CPanelWindow::s_colorDialog = [](COLORREF* c) {
    *c = RGB(1, 2, 3);
    return TRUE;
  };
  // Every edit starts from the same selected knob at 20 to 60 and must add exactly one record. The
  // start point decides what a drag does: 40,40 is the middle and moves, 58,40 is on the right
  // edge and sizes.
  struct Edit {
    const char* name;
    std::function<void()> run;
  };
  const Edit edits[] = {
      {"move", [&] { Drag({40, 40}, {{50, 45}, {70, 60}}); }},
      {"size", [&] { Drag({58, 40}, {{70, 40}, {80, 50}}); }},
      {"copy", [&] { Drag({40, 40}, {{70, 40}, {90, 40}}, MK_CONTROL); }},
      {"insert",
       [&] {
         pw->SetInsertKind(kKindButton);
         Mouse(WM_LBUTTONDOWN, 150, 100, MK_LBUTTON);
         Mouse(WM_LBUTTONUP, 150, 100);
       }},
      {"delete", [&] { ::SendMessage(hwnd, WM_COMMAND, CPanelWindow::kCmdDelete, 0); }},
      {"cut", [&] { ::SendMessage(hwnd, WM_COMMAND, CPanelWindow::kCmdCut, 0); }},
      {"paste",
       [&] {
         ::SendMessage(hwnd, WM_COMMAND, CPanelWindow::kCmdCopy, 0);
         ::SendMessage(hwnd, WM_COMMAND, CPanelWindow::kCmdPaste, 0);
       }},
      {"colour", [&] { ::SendMessage(hwnd, WM_COMMAND, CPanelWindow::kCmdForeColor, 0); }},
      {"nudge",
       [&] {
         // The arrow key acts on whatever the last mouse move found, so the pointer is first put
         // over the middle of the knob.
         Mouse(WM_MOUSEMOVE, 40, 40);
         Key(VK_RIGHT);
       }},
  };
  for (const Edit& e : edits) {
    panel->DeselectAll();
    CWidget* w = Place(kKindKnob, 20, 20, 40, 40);
    Select(w);
    // The layout before the edit counts as unmodified, so undo has to bring back the clean flag as
    // well as the frames.
    panel->ClearModified();
    const Layout before = LayoutOf();
    // The history is not emptied between edits, so the check is relative. Each pass ends with a
    // redo, which leaves no undone records for the next edit to drop.
    const int records = pw->GetUndo().GetCount();
    e.run();
    const Layout after = LayoutOf();
    EXPECT_NE(after, before) << e.name;
    EXPECT_EQ(pw->GetUndo().GetCount(), records + 1) << e.name;
    EXPECT_TRUE(panel->IsModified()) << e.name;
    ::SendMessage(hwnd, WM_COMMAND, CPanelWindow::kCmdUndo, 0);
    EXPECT_EQ(LayoutOf(), before) << e.name << " undone";
    EXPECT_FALSE(panel->IsModified()) << e.name << " undone";
    ::SendMessage(hwnd, WM_COMMAND, CPanelWindow::kCmdRedo, 0);
    EXPECT_EQ(LayoutOf(), after) << e.name << " redone";
    EXPECT_TRUE(panel->IsModified()) << e.name << " redone";
    // Clean up for the next edit: every widget but the root goes.
    panel->DeselectAll();
    // The loop walks a copy because deleting a widget changes its parent's list of children.
    for (CWidget* c : std::vector<CWidget*>(panel->GetRoot()->GetChildren())) delete c;
  }
  // Nothing left to redo: a beep, nothing changes.
  const int beeps = beeper.beeps;
  ::SendMessage(hwnd, WM_COMMAND, CPanelWindow::kCmdRedo, 0);
  EXPECT_EQ(beeper.beeps, beeps + 1);
}

TEST_F(PanelDesign, OutlinesAndFramesDrawnInvertedLeaveThePictureAsItWas) {
  // A panel within the window: the picture is the panel's alone.
  panel->GetRoot()->MoveTo(0, 0, 190, 140);
  pw->UpdateScrollBars();
  CWidget* a = Place(kKindKnob, 20, 20, 40, 40);
  Place(kKindButton, 80, 20, 40, 40);
  Select(a);
  ::InvalidateRect(hwnd, nullptr, FALSE);
  ::UpdateWindow(hwnd);
  const QImage before = Picture();
  ASSERT_EQ(before.size(), QSize(180, 130));
  // Armed: the outline is drawn and the frame inverted away.
  Mouse(WM_MOUSEMOVE, 40, 40);
  Mouse(WM_LBUTTONDOWN, 40, 40, MK_LBUTTON);
  // Proves that something was drawn; otherwise the equality after the cancel would hold even with
  // no outline at all.
  EXPECT_NE(Picture(), before);
  ::SendMessage(hwnd, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(Picture().size(), before.size());
  EXPECT_EQ(Picture(), before);
  // Dragging over the other widget, then cancelled.
  Mouse(WM_MOUSEMOVE, 40, 40);
  Mouse(WM_LBUTTONDOWN, 40, 40, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, 70, 45, MK_LBUTTON);
  // The outline now covers 75 to 115 and crosses the button at 80. Inverting the same pixels twice
  // restores them, so each earlier outline must be erased exactly where it was drawn.
  Mouse(WM_MOUSEMOVE, 95, 50, MK_LBUTTON);
  EXPECT_NE(Picture(), before);
  ::SendMessage(hwnd, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(Frame(a), CRect(20, 20, 60, 60));
}

TEST_F(PanelDesign, AnArrowNudgesTheGrabbedEdgeWhetherOrNotThePointerCanFollow) {
  CWidget* w = Place(kKindKnob, 20, 20, 40, 40);
  Select(w);
  Mouse(WM_MOUSEMOVE, 58, 40);   // over the right edge
  ASSERT_EQ(pw->GetEdgeMask(), 4);
  SetCursorPos(300, 300);   // offscreen the display refuses it; the position is kept
  POINT p0;
  GetCursorPos(&p0);
  // The pointer is now far from the knob, yet the right edge still moves, because the mask from
  // the last mouse message is kept.
  Key(VK_RIGHT);
  EXPECT_EQ(Frame(w).Width(), 41);
  POINT p1;
  GetCursorPos(&p1);
  // The pointer is moved along with the edge, one pixel per key.
  EXPECT_EQ(p1.x, p0.x + 1);
  Key(VK_LEFT);
  Key(VK_LEFT);
  EXPECT_EQ(Frame(w).Width(), 39);
  // Over the middle an arrow moves the widget.
  Mouse(WM_MOUSEMOVE, 40, 40);
  Key(VK_DOWN);
  EXPECT_EQ(Frame(w).TopLeft(), CPoint(20, 21));
  // Each arrow key makes its own record: one right, two left and one down.
  EXPECT_EQ(pw->GetUndo().GetCount(), 4);
}

TEST_F(PanelDesign, TheLayoutSettingsGoIntoThePanelHeaderAndBack) {
  pw->SetSnap(TRUE, 7, 9);
  PANELHEADER h{};
  pw->SaveLayout(h);
  EXPECT_EQ(h.bSnapOn, 1);
  EXPECT_EQ(h.nSnapX, 7);
  EXPECT_EQ(h.nSnapY, 9);
  EXPECT_EQ(h.nAvgCharWidth, CPanelShared::s_nAvgCharWidth);
  // The settings are read into a second window, built without a panel, so its values can only come
  // from the header.
  CPanelWindow other(nullptr);
  h.nSnapX = 0;   // a grid of 0 reads as 1
  other.LoadLayout(h);
  BOOL on = FALSE;
  int x = 0, y = 0;
  other.GetSnap(&on, &x, &y);
  EXPECT_TRUE(on);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 9);
}
