/*
 * Draws an editable curve and turns mouse input into changes of its nodes. The nodes are kept in
 * level units and converted to pixels for drawing and hit testing, so LoadStockFade or GetNodes
 * must supply at least two of them before Create. Hover picks the segment and node under the
 * mouse; a button press starts from that result, adds a node if needed and confines the cursor.
 * Moves then change the hot node until EndDrag gives the cursor and capture back.
 */
#include "CEnvelopeCtl.h"

#include <algorithm>
#include <cstdlib>

#include "AfxCursor.h"
#include "AfxGdi.h"
#include "AfxMsg.h"
#include "AfxRes.h"
#include "AudioCmdRes.h"
#include "CAudFx.h"
#include "CDC.h"
#include "CGdiObject.h"
#include "ScreenColors.h"

namespace {
// How close (pixels, in x and y) the mouse must be to a node or a segment.
constexpr int kNear = 3;
// The drawing area lies this far inside the client rectangle.
constexpr int kInset = 3;
// Screen colour slots of the mirror line and of the curve.
constexpr int kMirrorColor = 2;
constexpr int kCurveColor = 5;
}  // namespace

CEnvelopeCtl::CEnvelopeCtl(int nMinLevel, int nMaxLevel, BOOL bFixed, BOOL bMirror)
    : m_nMinLevel(nMinLevel), m_nMaxLevel(nMaxLevel), m_nXScale(nMaxLevel), m_bFixed(bFixed), m_bMirror(bMirror) {
  m_nodes.reserve(4);
  m_hPencil = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_CURSOR_PENCIL));
}

// A drag must end first, since the cursor confinement applies to the whole screen and would
// outlast the window.
CEnvelopeCtl::~CEnvelopeCtl() {
  if (m_bDragging) EndDrag();
  if (m_hWnd) DestroyWindow();
  if (m_hPencil) DestroyCursor(m_hPencil);
}

// Each stock entry is one segment with a relative length and a start and end level. Lengths 1, 1
// and 2 at a scale of 100 put nodes at x 0, 25, 50 and 100. The new nodes are built aside, so the
// early returns leave the old curve alone.
BOOL CEnvelopeCtl::LoadStockFade(int nType) {
  const AudFadeParams* p = AudGetStockFade(nType);
  if (!p || p->nLength == 0) return FALSE;
  LONGLONG nWeights = 0;
  for (const AudFadeParams* q = p; q->nLength != 0; ++q) nWeights += q->nLength;
  if (nWeights <= 0) return FALSE;
  CPointArray nodes;
  LONGLONG c = 0;
  const AudFadeParams* last = p;
  for (const AudFadeParams* q = p; q->nLength != 0; ++q) {
    nodes.push_back({(LONG)(m_nXScale * c / nWeights), (LONG)((LONGLONG)m_nXScale * q->nStart / q->nDivisor)});
    c += q->nLength;
    last = q;
  }
  // A segment gives only its start node, so the end level of the last one closes the curve,
  // exactly at the full scale.
  nodes.push_back({(LONG)m_nXScale, (LONG)((LONGLONG)m_nXScale * last->nEnd / last->nDivisor)});
  m_nodes = std::move(nodes);
  // The old indexes may not exist in the new node list.
  m_nHot = m_nSegment = -1;
  UpdateXRange();
  if (m_hWnd) Invalidate();
  return TRUE;
}

// The first and last node define the x span that both pixel conversions use, so this must run
// whenever the nodes are replaced.
void CEnvelopeCtl::UpdateXRange() {
  if (m_nodes.empty()) return;
  m_nMinX = m_nodes.front().x;
  m_nMaxX = m_nodes.back().x;
}

// All node checks come before the placeholder control is destroyed, so a refused curve leaves the
// dialog as it was. Neighbours may share an x, but the whole curve must have some width.
BOOL CEnvelopeCtl::Create(CWnd* pDialog, UINT nId) {
  if (!pDialog || m_nodes.size() < 2) return FALSE;
  for (size_t i = 1; i < m_nodes.size(); i++)
    if (m_nodes[i].x < m_nodes[i - 1].x) return FALSE;
  if (m_nodes.back().x <= m_nodes.front().x) return FALSE;
  UpdateXRange();
  CWnd* pItem = pDialog->GetDlgItem((int)nId);
  if (!pItem) return FALSE;
  RECT rc;
  pItem->GetWindowRect(&rc);
  pDialog->ScreenToClient(&rc);
  pItem->DestroyWindow();
  if (!CWnd::CreateEx(0, "FmEnvelopeCtl", "", WS_CHILD | WS_VISIBLE | WS_BORDER, rc, pDialog, nId)) return FALSE;
  RECT client;
  GetClientRect(&client);
  m_rcDraw = {client.left + kInset, client.top + kInset, client.right - kInset, client.bottom - kInset};
  return TRUE;
}

// Levels grow upward while pixels grow downward, so y is measured from the bottom. With a drawing
// area from 3 to 103 and x from 0 to 200, a node at 50 lands on pixel 28. The lower bound of 1
// keeps MulDiv from dividing by zero.
POINT CEnvelopeCtl::NodeToPixel(const POINT& n) const {
  const RECT& r = m_rcDraw;
  const int dx = std::max(m_nMaxX - m_nMinX, 1), dy = std::max(m_nMaxLevel - m_nMinLevel, 1);
  return {r.left + MulDiv(r.right - r.left, n.x - m_nMinX, dx), r.bottom - MulDiv(r.bottom - r.top, n.y - m_nMinLevel, dy)};
}

POINT CEnvelopeCtl::PixelToNode(POINT p) const {
  const RECT& r = m_rcDraw;
  const int w = std::max((int)(r.right - r.left), 1), h = std::max((int)(r.bottom - r.top), 1);
  LONG x = m_nMinX + MulDiv(p.x - r.left, m_nMaxX - m_nMinX, w);
  LONG y = m_nMinLevel + MulDiv(r.bottom - p.y, m_nMaxLevel - m_nMinLevel, h);
  // Points outside the drawing area yield the nearest edge, so a node can't leave the level range
  // or the x span.
  return {std::clamp(x, (LONG)m_nMinX, (LONG)m_nMaxX), std::clamp(y, (LONG)m_nMinLevel, (LONG)m_nMaxLevel)};
}

BOOL CEnvelopeCtl::IsNear(const POINT& a, const POINT& b) const {
  return std::abs(a.x - b.x) <= kNear && std::abs(a.y - b.y) <= kNear;
}

BOOL CEnvelopeCtl::OnEraseBkgnd(CDC* pDC) {
  RECT rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CEnvelopeCtl::OnPaint() {
  CPaintDC dc(this);
  RECT rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
  if (m_nodes.empty()) return;
  std::vector<POINT> px;
  px.reserve(m_nodes.size());
  if (m_bMirror) {
    // With levels 0 to 100, a node at 30 is mirrored to 70. The mirror is drawn first, so the
    // curve lies on top of it.
    for (const POINT& n : m_nodes) px.push_back(NodeToPixel({n.x, m_nMaxLevel - n.y + m_nMinLevel}));
    CPen pen(PS_SOLID, 1, GetScreenColor(kMirrorColor));
    CPen* old = dc.SelectObject(&pen);
    dc.Polyline(px.data(), (int)px.size());
    dc.SelectObject(old);
    px.clear();
  }
  for (const POINT& n : m_nodes) px.push_back(NodeToPixel(n));
  const COLORREF curve = GetScreenColor(kCurveColor);
  CPen pen(PS_SOLID, 1, curve);
  CPen* old = dc.SelectObject(&pen);
  dc.Polyline(px.data(), (int)px.size());
  dc.SelectObject(old);
  CBrush frame(curve);
  for (const POINT& p : px) {
    // FrameRect leaves out the right and bottom edge, so +3 gives a square of 5 pixels centred on
    // the node.
    RECT sq{p.x - 2, p.y - 2, p.x + 3, p.y + 3};
    dc.FrameRect(&sq, &frame);
  }
}

void CEnvelopeCtl::ShowCursor(BOOL bPencil) {
  m_bPencilShown = bPencil && m_hPencil;
  SetCursor(m_bPencilShown ? m_hPencil : LoadCursor(nullptr, IDC_ARROW));
}

// Repeats the cursor that Hover chose last. Returning TRUE stops further processing, which would
// otherwise put the class cursor back.
BOOL CEnvelopeCtl::OnSetCursor(CWnd*, UINT, UINT) {
  SetCursor(m_bPencilShown ? m_hPencil : LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

// Finds the segment under the mouse and, near its ends, the hot node.
void CEnvelopeCtl::Hover(CPoint p) {
  m_nSegment = m_nHot = -1;
  int k = -1;
  for (size_t i = 1; i < m_nodes.size(); i++) {
    const POINT a = NodeToPixel(m_nodes[i - 1]), b = NodeToPixel(m_nodes[i]);
    // The half-open range gives a column shared by two segments to the right one, and skips
    // segments with no width in pixels.
    if (p.x >= a.x && p.x < b.x) {
      k = (int)i;
      break;
    }
  }
  // The last node's own pixel column belongs to the last segment.
  if (k < 0 && m_nodes.size() >= 2 && p.x == NodeToPixel(m_nodes.back()).x) k = (int)m_nodes.size() - 1;
  if (k < 0) {
    ShowCursor(FALSE);
    return;
  }
  const POINT a = NodeToPixel(m_nodes[k - 1]), b = NodeToPixel(m_nodes[k]);
  // Distance from the segment: vertically at the mouse's x and horizontally
  // at the mouse's y; the mouse is on the segment when either is small
  // (a flat segment has no horizontal distance, a steep one hardly a vertical).
  int dist = 1 << 30;
  if (b.x != a.x) dist = std::abs(p.y - (a.y + MulDiv(b.y - a.y, p.x - a.x, b.x - a.x)));
  if (b.y != a.y) dist = std::min(dist, std::abs(p.x - (a.x + MulDiv(b.x - a.x, p.y - a.y, b.y - a.y))));
  if (dist > kNear) {
    ShowCursor(FALSE);
    return;
  }
  if (IsNear(p, a))
    m_nHot = k - 1;
  else if (IsNear(p, b))
    m_nHot = k;
  // With fixed nodes only a node can be grabbed, so a bare segment counts as nothing found.
  if (m_nHot < 0 && m_bFixed) {
    ShowCursor(FALSE);
    return;
  }
  // Set only on success: m_nSegment is the index of the segment's right node, and OnLButtonDown
  // takes a negative value as a miss.
  m_nSegment = k;
  m_segStart = a;
  m_segEnd = b;
  ShowCursor(TRUE);
}

void CEnvelopeCtl::OnMouseMove(UINT, CPoint p) {
  if (!m_bDragging) {
    Hover(p);
    return;
  }
  if (m_nHot < 0 || m_nHot >= (int)m_nodes.size()) return;
  // The confinement keeps the mouse in the node's room; the clamps keep it
  // there also for input that the confinement does not see.
  POINT v = PixelToNode(p);
  const int last = (int)m_nodes.size() - 1;
  // The end nodes keep their x, so the curve always spans the same width. An inner node stops at
  // its neighbours, which keeps the nodes in ascending order.
  if (m_nHot == 0 || m_nHot == last) {
    v.x = m_nodes[m_nHot].x;
  } else {
    v.x = std::clamp(v.x, m_nodes[m_nHot - 1].x, m_nodes[m_nHot + 1].x);
  }
  m_nodes[m_nHot] = v;
  const int lo = std::max(m_nHot - 1, 0), hi = std::min(m_nHot + 1, last);
  // Only the two segments beside the node change, and the neighbours' columns enclose its old and
  // new place. The full height is needed because the mirror line moves too.
  RECT r{NodeToPixel(m_nodes[lo]).x - kNear, 0, NodeToPixel(m_nodes[hi]).x + kNear + 1, 0};
  RECT client;
  GetClientRect(&client);
  r.top = client.top;
  r.bottom = client.bottom;
  InvalidateRect(&r, TRUE);
}

void CEnvelopeCtl::OnLButtonDown(UINT nFlags, CPoint p) {
  Hover(p);
  if (m_nSegment < 0) return;
  if (m_nHot < 0) {
    if (m_bFixed) return;
    // Inserting at the right node's index puts the new node between the segment's ends. On segment
    // 2 it becomes node 2 and the old node 2 becomes node 3, so it is always an inner node.
    m_nodes.insert(m_nodes.begin() + m_nSegment, PixelToNode(p));
    m_nHot = m_nSegment;
    Invalidate();
  }
  const int last = (int)m_nodes.size() - 1;
  // ClipCursor leaves out the right and bottom edge, hence each + 1. An end node gets a strip one
  // pixel wide, an inner node the room between its neighbours.
  RECT conf{0, m_rcDraw.top, 0, m_rcDraw.bottom + 1};
  if (m_nHot == 0) {
    conf.left = m_rcDraw.left;
    conf.right = m_rcDraw.left + 1;
  } else if (m_nHot == last) {
    conf.left = m_rcDraw.right;
    conf.right = m_rcDraw.right + 1;
  } else {
    conf.left = NodeToPixel(m_nodes[m_nHot - 1]).x;
    conf.right = NodeToPixel(m_nodes[m_nHot + 1]).x + 1;
  }
  ClientToScreen(&conf);
  ClipCursor(&conf);
  SetCapture();
  m_bDragging = TRUE;
  ShowCursor(TRUE);
}

void CEnvelopeCtl::OnLButtonUp(UINT, CPoint p) {
  if (!m_bDragging) return;
  const int last = (int)m_nodes.size() - 1;
  if (m_nHot > 0 && m_nHot < last &&
      (IsNear(p, NodeToPixel(m_nodes[m_nHot - 1])) || IsNear(p, NodeToPixel(m_nodes[m_nHot + 1])))) {
    // Only inner nodes are removed, so the two ends always remain and the curve stays drawable.
    m_nodes.erase(m_nodes.begin() + m_nHot);
    m_nHot = -1;
    UpdateXRange();
    Invalidate();
  }
  EndDrag();
}

// Every way out of a drag comes through here: button release, Escape, WM_CANCELMODE and
// destruction. The flag is cleared first, so messages caused by releasing the capture find no
// drag.
void CEnvelopeCtl::EndDrag() {
  m_bDragging = FALSE;
  ClipCursor(nullptr);
  if (CWnd::GetCapture() == this) ReleaseCapture();
}

void CEnvelopeCtl::OnKeyDown(UINT nChar, UINT, UINT) {
  // Escape ends a drag like a cancel: the node stays where it was last put.
  if (nChar == VK_ESCAPE && m_bDragging) EndDrag();
}

// Asks for all keys while the control has the focus, so that Escape comes to OnKeyDown instead of
// closing the dialog.
UINT CEnvelopeCtl::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

BOOL CEnvelopeCtl::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* pResult) {
  if (msg == WM_CANCELMODE && m_bDragging) EndDrag();
  return CWnd::OnWndMsg(msg, w, l, pResult);
}
