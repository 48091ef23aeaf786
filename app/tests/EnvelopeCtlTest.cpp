// The envelope control of the Fade/Envelope dialog, offscreen: stock curves
// as nodes, creation over the dialog's placeholder, node drags, additions
// and removals, and Reset.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

#include "AfxCtrl.h"
#include "AfxMsg.h"
#include "AudioCmdRes.h"
#include "CDialog.h"
#include "CEnvelopeCtl.h"
#include "CFadeEnvelopeDlg.h"
#include "ScreenColors.h"

namespace {

std::vector<POINT> Nodes(std::initializer_list<POINT> l) { return std::vector<POINT>(l); }

bool Same(const CPointArray& a, const std::vector<POINT>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

// Runs the dialog over the control and the body inside its modal loop; the
// dialog's result.
INT_PTR RunDialog(CEnvelopeCtl& env, int nType, BOOL bCrossfade, const std::function<void(CDialog*)>& body) {
  CFadeEnvelopeDlg dlg(&env, nType, bCrossfade);
  CDialog::SetModalHook([&](CDialog* d) {
    body(d);
    d->EndDialog(IDOK);
  });
  const INT_PTR r = dlg.DoModal();
  CDialog::SetModalHook(nullptr);
  return r;
}

void Press(CEnvelopeCtl& env, POINT p) { env.OnLButtonDown(MK_LBUTTON, CPoint(p.x, p.y)); }
void Move(CEnvelopeCtl& env, POINT p) { env.OnMouseMove(MK_LBUTTON, CPoint(p.x, p.y)); }
void Release(CEnvelopeCtl& env, POINT p) { env.OnLButtonUp(0, CPoint(p.x, p.y)); }
void Drag(CEnvelopeCtl& env, POINT from, POINT to) {
  env.OnMouseMove(0, CPoint(from.x, from.y));
  Press(env, from);
  Move(env, to);
  Release(env, to);
}

}  // namespace

TEST(EnvelopeCtlTest, StockCurvesBecomeNodesSpreadOverTheScale) {
  struct Case {
    int type;
    std::vector<POINT> nodes;
  } cases[] = {
      {4, Nodes({{0, 0}, {1111, 39}, {2222, 78}, {3333, 156}, {4444, 312}, {5555, 625}, {6666, 1250}, {7777, 2500},
                 {8888, 5000}, {10000, 10000}})},
      {2, Nodes({{0, 0}, {10000, 10000}})},
      {3, Nodes({{0, 10000}, {10000, 0}})},
      {0, Nodes({{0, 14142}, {10000, 14142}})},
  };
  for (const Case& c : cases) {
    CEnvelopeCtl env(0, 10000, FALSE, FALSE);
    ASSERT_TRUE(env.LoadStockFade(c.type)) << c.type;
    EXPECT_TRUE(Same(env.GetNodes(), c.nodes)) << c.type;
  }
  CEnvelopeCtl env(0, 10000, FALSE, FALSE);
  env.LoadStockFade(2);
  EXPECT_FALSE(env.LoadStockFade(8)) << "no stock curve";
  EXPECT_TRUE(Same(env.GetNodes(), Nodes({{0, 0}, {10000, 10000}}))) << "the nodes stay";
}

TEST(EnvelopeCtlTest, NodesOutOfOrderFailCreation) {
  CEnvelopeCtl env(0, 10000, FALSE, FALSE);
  env.GetNodes() = Nodes({{0, 0}, {6000, 10}, {5000, 20}, {10000, 30}});
  bool ran = false;
  CFadeEnvelopeDlg dlg(&env, 2, FALSE);
  CDialog::SetModalHook([&](CDialog* d) {
    ran = true;
    d->EndDialog(IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(env.m_hWnd, nullptr);
  (void)ran;
}

TEST(EnvelopeCtlTest, EndNodesMoveOnlyVerticallyAndAnInnerNodeDroppedOnANeighbourGoes) {
  CEnvelopeCtl env(0, 10000, FALSE, FALSE);
  env.LoadStockFade(2);
  const INT_PTR r = RunDialog(env, 2, FALSE, [&](CDialog* d) {
    ASSERT_NE(env.m_hWnd, nullptr) << "the control took the placeholder's place";
    EXPECT_EQ(d->GetDlgItem(IDC_FADE_ENVELOPE), &env);
    const RECT& area = env.GetDrawRect();
    ASSERT_GT(area.right - area.left, 40);
    // The first node dragged right and up: only its level changes.
    POINT first = env.NodeToPixel(env.GetNodes()[0]);
    Drag(env, first, {first.x + 30, first.y - 40});
    ASSERT_EQ(env.GetNodes().size(), 2u);
    EXPECT_EQ(env.GetNodes()[0].x, 0);
    EXPECT_GT(env.GetNodes()[0].y, 0);
    // The last node dragged left and down, even onto its neighbour: it stays.
    POINT last = env.NodeToPixel(env.GetNodes()[1]);
    Drag(env, last, {last.x - 40, last.y + 30});
    EXPECT_EQ(env.GetNodes().size(), 2u) << "an end node is never removed";
    EXPECT_EQ(env.GetNodes()[1].x, 10000);
    EXPECT_LT(env.GetNodes()[1].y, 10000);
    // A click on the curve between the nodes adds one there.
    const POINT a = env.NodeToPixel(env.GetNodes()[0]), b = env.NodeToPixel(env.GetNodes()[1]);
    const POINT mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    env.OnMouseMove(0, CPoint(mid.x, mid.y));
    EXPECT_EQ(env.GetHoveredSegment(), 1);
    Press(env, mid);
    ASSERT_EQ(env.GetNodes().size(), 3u);
    EXPECT_EQ(env.GetHotNode(), 1);
    EXPECT_EQ(CWnd::GetCapture(), &env);
    // Dropped onto its left neighbour it goes.
    Move(env, {a.x + 1, a.y});
    Release(env, {a.x + 1, a.y});
    EXPECT_EQ(env.GetNodes().size(), 2u);
    EXPECT_NE(CWnd::GetCapture(), &env) << "the drag ended";
    // Escape during a drag ends it; the node keeps its last place.
    env.OnMouseMove(0, CPoint(mid.x, (a.y + b.y) / 2));
    Press(env, {mid.x, (a.y + b.y) / 2});
    ASSERT_EQ(env.GetNodes().size(), 3u);
    Move(env, {mid.x + 5, mid.y - 10});
    const POINT kept = env.GetNodes()[1];
    env.OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_NE(CWnd::GetCapture(), &env);
    EXPECT_EQ(env.GetNodes()[1].x, kept.x);
    EXPECT_EQ(env.GetNodes()[1].y, kept.y);
    EXPECT_EQ(env.OnGetDlgCode(), (UINT)DLGC_WANTALLKEYS) << "Escape reaches the control";
    // Reset brings the chosen stock curve back.
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FADE_RESET, BN_CLICKED), 0);
    EXPECT_TRUE(Same(env.GetNodes(), Nodes({{0, 0}, {10000, 10000}})));
  });
  EXPECT_EQ(r, IDOK);
}

TEST(EnvelopeCtlTest, WithFixedNodesASegmentClickAddsNothing) {
  CEnvelopeCtl env(0, 10000, TRUE, FALSE);
  env.LoadStockFade(3);
  RunDialog(env, 3, FALSE, [&](CDialog*) {
    ASSERT_NE(env.m_hWnd, nullptr);
    const POINT a = env.NodeToPixel(env.GetNodes()[0]), b = env.NodeToPixel(env.GetNodes()[1]);
    const POINT mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    env.OnMouseMove(0, CPoint(mid.x, mid.y));
    EXPECT_EQ(env.GetHoveredSegment(), -1) << "away from the nodes nothing is hovered";
    Press(env, mid);
    Release(env, mid);
    EXPECT_EQ(env.GetNodes().size(), 2u);
    // A node itself still moves.
    Drag(env, a, {a.x, a.y + 20});
    EXPECT_LT(env.GetNodes()[0].y, 10000);
  });
}

// The dialog lists the fades or the crossfades with their stock types and
// selects the current one; choosing another loads it.
TEST(EnvelopeCtlTest, TheDialogListsItsCurvesAndAChoiceLoadsTheCurve) {
  CEnvelopeCtl env(0, 10000, FALSE, TRUE);
  env.LoadStockFade(3);
  CString caption;
  std::vector<int> types;
  int selected = -1;
  CFadeEnvelopeDlg dlg(&env, 3, TRUE);
  CDialog::SetModalHook([&](CDialog* d) {
    d->GetWindowText(caption);
    auto* list = static_cast<CComboBox*>(d->GetDlgItem(IDC_FADE_NAME));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->GetCount(); i++) types.push_back((int)list->GetItemData(i));
    selected = (int)list->GetItemData(list->GetCurSel());
    for (int i = 0; i < list->GetCount(); i++)
      if (list->GetItemData(i) == 5) list->SetCurSel(i);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FADE_NAME, CBN_SELCHANGE), 0);
    d->EndDialog(IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  CDialog::SetModalHook(nullptr);
  EXPECT_STREQ(caption, "Crossfade");
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(dlg.m_nType, 5);
  EXPECT_EQ(env.GetNodes().size(), 10u) << "the exponential curve";
}

// The curve in its colour through every node and the mirror line in its
// own, over the button face; the nodes' squares are hollow.
TEST(EnvelopeCtlTest, TheCurveAndItsMirrorArePaintedInTheirColours) {
  CEnvelopeCtl env(0, 10000, FALSE, TRUE);
  env.LoadStockFade(2);
  QImage img;
  RunDialog(env, 2, TRUE, [&](CDialog*) {
    AfxPumpMessages();
    img = env.AfxGetWidget()->grab().toImage();
  });
  ASSERT_FALSE(img.isNull());
  auto rgb = [](COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); };
  const QRgb curve = rgb(GetScreenColor(5)), mirror = rgb(GetScreenColor(2));
  const int w = img.width(), h = img.height();
  int onCurve = 0, onMirror = 0;
  // The rising line runs from the bottom left to the top right of the drawing
  // area; its mirror falls (they cross in the middle, the curve on top).
  // Look along a column a quarter in: the curve low, the mirror high.
  int curveY = -1, mirrorY = -1;
  for (int y = 0; y < h; y++) {
    if ((img.pixel(w / 4, y) & 0xFFFFFF) == (curve & 0xFFFFFF)) onCurve++, curveY = y;
    if ((img.pixel(w / 4, y) & 0xFFFFFF) == (mirror & 0xFFFFFF)) onMirror++, mirrorY = y;
  }
  EXPECT_GT(onCurve, 0) << "the curve crosses the column";
  EXPECT_GT(curveY, mirrorY) << "the rising curve is below its mirror there";
  EXPECT_GT(onMirror, 0) << "the mirror line too";
  // A node's square is hollow: its centre is not the curve's colour when the
  // line does not pass through it (the first node sits in the corner).
  const POINT n0 = env.NodeToPixel(env.GetNodes()[0]);
  int frame = 0;
  for (int d = -2; d <= 3; d++) frame += (img.pixel(n0.x + d, n0.y - 2) & 0xFFFFFF) == (curve & 0xFFFFFF);
  EXPECT_GE(frame, 4) << "the square's top edge";
}
