// Clusters: stacking order for hits and drawing, fitting around children,
// moving with them, alias-driven visibility, copies and lookups; and what
// the panel's undo keeps of widgets.
#include <gtest/gtest.h>

#include <QImage>

#include "CDC.h"
#include "CUndoNormalizeParent.h"
#include "CVariable.h"
#include "WidgetTestSupport.h"

namespace {
using Cluster = WidgetTest;

// Returns the frame by value, so a test can keep it and compare it after a later move or undo.
// Frames are in panel coordinates at every depth: a child's frame is not relative to its cluster.
CRect Frame(CWidget* w) { return w->GetCtl()->m_rcFrame; }
}  // namespace

// Index 0 of GetChildren() is the topmost child, and both the hit test and painting have to follow
// that. The point (25, 25) lies in both meters, (35, 55) only in the second and (90, 90) in
// neither, so the last falls through to the cluster itself.
TEST_F(Cluster, TheChildWithTheLowerIndexIsHitAndDrawnOnTop) {
  CWCluster* c = MakeCluster(0, 0, 100, 100);
  // Two meters lit all over, each in its colour.
  CWidget* top = Make(kKindMeter, 0, 127, c, 10, 10);
  // Made second, so it is appended at index 1 and lies beneath the first where they overlap.
  CWidget* under = Make(kKindMeter, 0, 127, c, 20, 20);
  ASSERT_EQ(c->GetChildren()[0], top);
  top->GetCtl()->m_clrFore = RGB(255, 0, 0);
  under->GetCtl()->m_clrFore = RGB(0, 0, 255);
  top->SetValue(127);
  under->SetValue(127);
  EXPECT_EQ(panel->WidgetAt(25, 25), top);
  EXPECT_EQ(panel->WidgetAt(35, 55), under);
  EXPECT_EQ(panel->WidgetAt(90, 90), c);
  QImage image(120, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block destroys the DC before the pixels are read back from the image.
    CImageDC dc(&image);
    panel->Paint(dc, nullptr);
  }
  EXPECT_EQ(image.pixel(25, 25), qRgb(255, 0, 0));
  // The first call finds the meter already last and still returns TRUE. The second moves the other
  // one behind it: {top, under} stays as it is, then becomes {under, top}, so the point in the
  // overlap changes hands.
  EXPECT_TRUE(under->SendToBack());
  EXPECT_TRUE(top->SendToBack());
  EXPECT_EQ(panel->WidgetAt(25, 25), under);
  // Hidden, the top child lets the one under it be hit.
  under->GetCtl()->SetVisible(FALSE);
  EXPECT_EQ(panel->WidgetAt(25, 25), top);
}

// The back is the end of the vector and the front its start. Whole vectors are compared, so a
// child lost or doubled by a move would show as well as a wrong place.
TEST_F(Cluster, ChildrenChangePlacesInTheStackingOrder) {
  CWCluster* c = MakeCluster(0, 0, 100, 100);
  CWidget* a = Make(kKindKnob, 0, 127, c);
  CWidget* b = Make(kKindKnob, 0, 127, c);
  CWidget* d = Make(kKindKnob, 0, 127, c);
  using V = std::vector<CWidget*>;
  EXPECT_TRUE(c->SendChildToBack(a));
  EXPECT_EQ(c->GetChildren(), (V{b, d, a}));
  EXPECT_TRUE(c->BringChildToFront(a));
  EXPECT_EQ(c->GetChildren(), (V{a, b, d}));
  EXPECT_TRUE(c->MoveChildBefore(d, b));
  EXPECT_EQ(c->GetChildren(), (V{a, d, b}));
  // The place has to be worked out with the moved child taken out. From {a, d, b}, removing a
  // leaves {d, b}, and inserting it before b gives {d, a, b}; using b's old index 2 would put a
  // behind b.
  EXPECT_TRUE(c->MoveChildBefore(a, b));
  EXPECT_EQ(c->GetChildren(), (V{d, a, b}));
  // Moving a child before itself counts as success and changes nothing.
  EXPECT_TRUE(c->MoveChildBefore(a, a));
  CWidget* outside = Make(kKindKnob);
  // A widget with another parent is refused by all three calls, and the order stays as it was.
  EXPECT_FALSE(c->MoveChildBefore(a, outside));
  EXPECT_FALSE(c->BringChildToFront(outside));
  EXPECT_FALSE(c->SendChildToBack(outside));
  EXPECT_EQ(c->GetChildren(), (V{d, a, b}));
  EXPECT_TRUE(panel->IsTreeConsistent());
}

// The gap at the left and top is repeated at the right and bottom, but at most 12 pixels of it. In
// the first case the gaps are 5 and 10, giving 150 + 5 = 155 and 80 + 10 = 90; in the second the
// gap of 30 is cut to 12, giving 80 + 12 = 92.
TEST_F(Cluster, AClusterGrowsAroundItsChildrenKeepingTheirMarginsUpToTwelve) {
  struct Case {
    CRect cluster, children, grown;
  } cases[] = {
      {{10, 10, 110, 60}, {15, 20, 150, 80}, {10, 10, 155, 90}},
      {{0, 0, 50, 50}, {30, 30, 80, 80}, {0, 0, 92, 92}},
      {{0, 0, 200, 200}, {10, 10, 20, 20}, {0, 0, 200, 200}},  // never shrinks
  };
  for (const Case& k : cases) {
    CWCluster* c = MakeCluster(k.cluster.left, k.cluster.top, k.cluster.right, k.cluster.bottom);
    CWidget* a = Make(kKindKnob, 0, 127, c);
    CWidget* b = Make(kKindKnob, 0, 127, c);
    // The two children sit in opposite corners, so their union is the rectangle in the table.
    // SetBounds takes a width and height: for a right edge of 150 the second child starts at 140.
    a->GetCtl()->SetBounds(k.children.left, k.children.top, 10, 10);
    b->GetCtl()->SetBounds(k.children.right - 10, k.children.bottom - 10, 10, 10);
    c->FitToChildren(FALSE);
    EXPECT_EQ(Frame(c), k.grown);
    delete c;
  }
}

TEST_F(Cluster, FittingRecordsTheClusterBeforeAndAfterAndUndoPutsItBack) {
  CWCluster* outer = MakeCluster(0, 0, 100, 100);
  CWCluster* inner = MakeCluster(10, 10, 40, 40, outer);
  Make(kKindKnob, 0, 127, inner, 60, 60);
  CUndoNormalizeParent undo(panel.get());
  // Fitting reports to whatever object this static points to. It is cleared right after the call,
  // so that later resizing is not recorded and no pointer to a local object is left behind.
  CUndoNormalizeParent::s_pCurrent = &undo;
  inner->FitToChildren(FALSE);
  CUndoNormalizeParent::s_pCurrent = nullptr;
  // Inner, then the outer it grew, then the root around that.
  ASSERT_EQ(undo.GetEntries().size(), 3u);
  EXPECT_EQ(undo.GetEntries()[1].nId, (LONG)outer->GetId());
  const auto& e = undo.GetEntries()[0];
  EXPECT_EQ(e.nId, (LONG)inner->GetId());
  // Index 2 holds a width, not a right edge: 40 less 10 is 30.
  EXPECT_EQ(e.before[2], 30);
  EXPECT_EQ(e.after[2], 82);  // to the child's right edge 80, a margin of 12, less the left 10
  // Taken before Undo, because the cluster's own frame is about to be put back.
  CRect grown = Frame(inner);
  undo.Undo();
  EXPECT_EQ(Frame(inner), CRect(10, 10, 40, 40));
  undo.Redo();
  EXPECT_EQ(Frame(inner), grown);
  // An entry whose cluster has gone is passed over.
  delete inner;
  undo.Undo();
  EXPECT_EQ(Frame(outer), CRect(0, 0, 100, 100));
  // "After" with no entry does nothing.
  CUndoNormalizeParent none(panel.get());
  none.SetAfter(outer);
  EXPECT_TRUE(none.GetEntries().empty());
}

// The shift is the change of the top left corner: from (10, 10) to (30, 15) is +20, +5, which
// takes the knob from (20, 30) to (40, 35). The nested cluster's child must be shifted once only;
// moved by both clusters, it would land on (100, 70) instead of (80, 65).
TEST_F(Cluster, MovingAClusterMovesItsChildrenButNotDuringTheSelectionDrag) {
  CWCluster* c = MakeCluster(10, 10, 110, 110);
  CWidget* a = Make(kKindKnob, 0, 127, c, 20, 30);
  CWCluster* nested = MakeCluster(50, 50, 90, 90, c);
  CWidget* deep = Make(kKindKnob, 0, 127, nested, 60, 60);
  c->MoveTo(30, 15, 100, 100);
  EXPECT_EQ(Frame(a).TopLeft(), CPoint(40, 35));
  EXPECT_EQ(Frame(nested).TopLeft(), CPoint(70, 55));
  EXPECT_EQ(Frame(deep).TopLeft(), CPoint(80, 65));
  EXPECT_EQ(Frame(a).Width(), 20);
  // Only the size: the children stay.
  c->MoveTo(30, 15, 150, 150);
  EXPECT_EQ(Frame(a).TopLeft(), CPoint(40, 35));
  // While this flag is set, a cluster moves its own frame and leaves its children where they are.
  // The flag belongs to the panel and affects every cluster, so it is reset straight after the
  // move.
  panel->SetDraggingWidgets(TRUE);
  c->MoveTo(0, 0, 150, 150);
  panel->SetDraggingWidgets(FALSE);
  EXPECT_EQ(Frame(c).TopLeft(), CPoint(0, 0));
  EXPECT_EQ(Frame(a).TopLeft(), CPoint(40, 35));
}

// The result is the union of the children's frames and ignores the cluster's own 300 by 300. Knobs
// are 20 by 40 here, so (50, 60, 70, 100) and (100, 10, 120, 50) give (50, 10, 120, 100). With no
// children the call returns FALSE and leaves the caller's rectangle alone.
TEST_F(Cluster, BoundsAreTheChildrensAndAnEmptyClusterHasNone) {
  CWCluster* c = MakeCluster(0, 0, 300, 300);
  RECT r{1, 2, 3, 4};
  EXPECT_FALSE(c->GetBounds(&r));
  EXPECT_EQ(r.left, 1);
  Make(kKindKnob, 0, 127, c, 50, 60);
  Make(kKindKnob, 0, 127, c, 100, 10);
  ASSERT_TRUE(c->GetBounds(&r));
  EXPECT_EQ(CRect(r), CRect(50, 10, 120, 100));
}

TEST_F(Cluster, AnAliasShowsAndHidesAWholeSubtree) {
  CWCluster* page = MakeCluster(0, 0, 200, 200);
  CWCluster* inner = MakeCluster(10, 10, 100, 100, page);
  CWidget* knob = Make(kKindKnob, 0, 127, inner, 20, 20);
  CVariable* v = panel->GetAlias("Page");
  // The test's own reference keeps the variable usable after the cluster drops its alias; it is
  // released at the end.
  v->AddRef();
  // The cluster's value is its minimum: bound, it hides at once.
  page->SetAlias("Page");
  EXPECT_TRUE(page->HasVisibilityAlias());
  EXPECT_TRUE(page->GetCtl()->m_bRedraw);
  EXPECT_FALSE(knob->GetCtl()->IsVisible());
  v->SetValue(1, TRUE, nullptr, 0);
  EXPECT_TRUE(knob->GetCtl()->IsVisible());
  v->SetValue(0, TRUE, nullptr, 0);
  EXPECT_FALSE(page->GetCtl()->IsVisible());
  EXPECT_FALSE(inner->GetCtl()->IsVisible());
  EXPECT_FALSE(knob->GetCtl()->IsVisible());
  // Hidden widgets take no hits, so the point falls through the whole subtree to the root.
  EXPECT_EQ(panel->WidgetAt(25, 25), panel->GetRoot());
  // A widget put into the hidden subtree hides with it; its sibling stays.
  CWidget* added = Make(kKindButton, 0, 127, inner, 60, 20);
  EXPECT_FALSE(added->GetCtl()->IsVisible());
  EXPECT_FALSE(knob->GetCtl()->IsVisible());
  v->SetValue(1, TRUE, nullptr, 0);
  EXPECT_TRUE(knob->GetCtl()->IsVisible());
  EXPECT_TRUE(added->GetCtl()->IsVisible());
  EXPECT_EQ(panel->WidgetAt(25, 25), knob);
  // Without the alias the cluster shows for good.
  v->SetValue(0, TRUE, nullptr, 0);
  // The variable is still 0 here, so it is the removal of the alias itself that shows the subtree
  // again.
  page->SetAlias(nullptr);
  EXPECT_TRUE(knob->GetCtl()->IsVisible());
  EXPECT_FALSE(page->GetCtl()->m_bRedraw);
  // The root is never hidden.
  panel->GetRoot()->SetAlias("Page");
  EXPECT_TRUE(panel->GetRoot()->GetCtl()->IsVisible());
  panel->GetRoot()->SetAlias(nullptr);
  v->Release();
}

// The copy's index 0 holds the source's last child, so where children overlap, C lies on top in
// the copy while A does in the source.
TEST_F(Cluster, ACloneHoldsCopiesOfTheChildrenInReverseOrder) {
  CWCluster* c = MakeCluster(0, 0, 200, 200);
  CWidget* kids[3];
  const char* names[3] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    kids[i] = Make(kKindKnob, 0, 127, c, 10 * i, 0);
    kids[i]->GetCtl()->SetLabelText(names[i]);
  }
  CWidget* copy = c->Clone(nullptr);
  ASSERT_TRUE(copy->AsCluster());
  const auto& got = copy->AsCluster()->GetChildren();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_STREQ(got[0]->GetLabel(), "C");
  EXPECT_STREQ(got[1]->GetLabel(), "B");
  EXPECT_STREQ(got[2]->GetLabel(), "A");
  // Each copied child must point to the new cluster and not to the source.
  for (CWidget* w : got) EXPECT_EQ(w->GetParent(), copy);
  EXPECT_TRUE(panel->IsTreeConsistent());
}

TEST_F(Cluster, FindingByIdSearchesTheSubtreeAndZeroFindsNothing) {
  CWCluster* c = MakeCluster(0, 0, 200, 200);
  CWidget* k = Make(kKindKnob, 0, 127, MakeCluster(0, 0, 50, 50, c));
  // An id of 0 never matches, even though the search starts with the cluster itself, which it can
  // return.
  EXPECT_EQ(c->FindById(0), nullptr);
  EXPECT_EQ(panel->GetRoot()->FindById(k->GetId()), k);
  EXPECT_EQ(c->FindById(c->GetId()), c);
  EXPECT_EQ(c->FindById(999999), nullptr);
  EXPECT_EQ(c->FindEither(nullptr, k), k);
  // The counter equals the greater of the two ids, so looking for an unknown id such as 999999 has
  // not raised it.
  EXPECT_EQ(CWidget::s_nIdCounter, std::max(k->PeekId(), c->PeekId()));
}

// The state follows from the children without a call on the cluster. One knob on track 9 leaves it
// enabled because the other still counts; with both there it goes off, and a port set on one of
// them brings it back.
TEST_F(Cluster, AClusterIsLiveWhileAnyChildIs) {
  CWCluster* c = MakeCluster(0, 0, 200, 200);
  CWidget* a = Make(kKindKnob, 0, 127, c);
  CWidget* b = Make(kKindKnob, 0, 127, c);
  EXPECT_TRUE(c->GetCtl()->m_bEnabled);
  a->SetTrack("9");
  EXPECT_TRUE(c->GetCtl()->m_bEnabled);
  b->SetTrack("9");
  EXPECT_FALSE(c->GetCtl()->m_bEnabled);
  b->SetPort("1");
  EXPECT_TRUE(c->GetCtl()->m_bEnabled);
}

// ---------------------------------------------------------------------------
// What undo keeps

TEST_F(Cluster, ASelectionListReselectsTheWidgetsThatRemain) {
  CWidget* w[3];
  for (int i = 0; i < 3; ++i) {
    w[i] = Make(kKindKnob, 0, 127, nullptr, 30 * i, 0);
    panel->ToggleSelect(w[i]);
  }
  CUndoSelectionList list(panel.get());
  list.Capture();
  EXPECT_EQ(list.GetCount(), 3);
  // A widget already in the list is not added a second time.
  list.Add(w[1]);
  EXPECT_EQ(list.GetCount(), 3);
  // The deleted widget keeps its slot, which then yields null, so the indexes of the others do not
  // shift. Reselect skips it and selects the rest in the order captured.
  delete w[1];
  panel->DeselectAll();
  list.Reselect();
  ASSERT_EQ(panel->GetSelectionCount(), 2);
  EXPECT_EQ(panel->GetSelected(0), w[0]);
  EXPECT_EQ(panel->GetSelected(1), w[2]);
  EXPECT_EQ(list.GetWidget(1), nullptr);
  // Without a panel every operation does nothing.
  CUndoSelectionList none(nullptr);
  none.Capture();
  none.Reselect();
  EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(Cluster, ASnapshotRestoresItsWidgetsWithTheirIdsAsOftenAsAsked) {
  CWCluster* c = MakeCluster(0, 0, 200, 200);
  CWidget* k = Make(kKindKnob, 0, 127, c, 10, 10);
  CWidget* s = Make(kKindSlider, 0, 127, nullptr, 220, 0);
  k->GetCtl()->SetLabelText("Inside");
  s->SetValue(42);
  panel->ToggleSelect(k);
  panel->ToggleSelect(s);
  // The ids are read before anything is deleted. After DeleteSelection the old pointers are dead,
  // and only the ids lead to the restored widgets, which are new objects.
  DWORD ik = k->GetId(), is = s->GetId();
  CWidgetSnapshot snap(panel.get());
  ASSERT_TRUE(snap.CopyWidgetsToUndoHistory());
  EXPECT_EQ(snap.GetIds(), (std::vector<DWORD>{ik, is}));  // the selection in stacking order
  EXPECT_EQ(CWidget::s_pSaveIds, nullptr);
  // The second round shows that Restore does not use up the snapshot. It relies on Restore leaving
  // its widgets selected, since DeleteSelection would otherwise have nothing to delete.
  for (int round = 0; round < 2; ++round) {
    panel->DeleteSelection();
    EXPECT_EQ(panel->FindWidget(ik), nullptr);
    ASSERT_TRUE(snap.Restore()) << round;
    CWidget* k2 = panel->FindWidget(ik);
    CWidget* s2 = panel->FindWidget(is);
    ASSERT_NE(k2, nullptr) << round;
    ASSERT_NE(s2, nullptr) << round;
    EXPECT_EQ(k2->GetParent(), c) << round;  // under its recorded parent
    EXPECT_STREQ(k2->GetLabel(), "Inside");
    EXPECT_EQ(s2->GetValue(), 42);
    EXPECT_EQ(panel->GetSelectionCount(), 2);
    // Both statics are shared by all panels and widgets, so they must be null again once the
    // restore is done.
    EXPECT_EQ(CWidget::s_pSaveIds, nullptr);
    EXPECT_EQ(CPanel::s_pUndoParents, nullptr);
  }
  EXPECT_TRUE(panel->IsTreeConsistent());
}

TEST_F(Cluster, ASnapshotOfNothingRestoresAnEmptySelection) {
  CWidget* k = Make(kKindKnob);
  CWidgetSnapshot snap(panel.get());
  ASSERT_TRUE(snap.CopyWidgetsToUndoHistory());
  // An empty selection still gives a stream, which tells it apart from a snapshot never taken: the
  // first restores successfully, the second returns FALSE.
  EXPECT_TRUE(snap.HasStream());
  EXPECT_EQ(snap.GetSize(), 8u);  // a count of 0 and no pictures
  panel->ToggleSelect(k);
  // The knob is selected but was not captured. Restore has to deselect it without deleting it or
  // adding a widget.
  size_t before = panel->GetWidgets().size();
  EXPECT_TRUE(snap.Restore());
  EXPECT_EQ(panel->GetSelectionCount(), 0);
  EXPECT_EQ(panel->GetWidgets().size(), before);
  CWidgetSnapshot never(panel.get());
  EXPECT_FALSE(never.Restore());
}
