// The curve window of the Fade/Envelope dialog: a polyline of nodes over a
// bordered area, edited with the mouse. A click on the curve away from the
// nodes adds a node there (unless nodes are fixed); a node is dragged with
// the mouse, the first and last only up and down; an inner node dropped
// onto a neighbour goes. It loads its curve from the audio engine's stock
// fades; the fade commands read its nodes when the dialog has closed.
#pragma once

#include <vector>

#include "CWnd.h"

// The nodes {x, y} in ascending x.
typedef std::vector<POINT> CPointArray;

class CEnvelopeCtl : public CWnd {
 public:
  // Levels (y) run from nMinLevel to nMaxLevel; a stock curve's x runs from
  // 0 to nMaxLevel. bFixed: no node can be added. bMirror: the curve's
  // mirror image (y -> max - y + min) is drawn as a second line.
  CEnvelopeCtl(int nMinLevel, int nMaxLevel, BOOL bFixed, BOOL bMirror);
  ~CEnvelopeCtl() override;

  // Replaces the nodes by a stock curve; FALSE (nodes unchanged) for a type
  // without one.
  BOOL LoadStockFade(int nType);
  // Takes the place of the dialog's control nId; FALSE when the nodes are
  // not in ascending x or there is no such control.
  BOOL Create(CWnd* pDialog, UINT nId);

  const CPointArray& GetNodes() const { return m_nodes; }
  CPointArray& GetNodes() { return m_nodes; }
  // The drawing area (client coordinates) and a node's pixel there.
  const RECT& GetDrawRect() const { return m_rcDraw; }
  POINT NodeToPixel(const POINT& node) const;
  POINT PixelToNode(POINT p) const;
  int GetHotNode() const { return m_nHot; }
  int GetHoveredSegment() const { return m_nSegment; }

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnMouseMove(UINT nFlags, CPoint p) override;
  void OnLButtonDown(UINT nFlags, CPoint p) override;
  void OnLButtonUp(UINT nFlags, CPoint p) override;
  void OnKeyDown(UINT nChar, UINT nRepeat, UINT nFlags) override;
  void OnKeyUp(UINT nChar, UINT nRepeat, UINT nFlags) override {}
  UINT OnGetDlgCode() override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT nMessage) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* pResult) override;

 private:
  void UpdateXRange();
  void Hover(CPoint p);
  void EndDrag();
  void ShowCursor(BOOL bPencil);
  BOOL IsNear(const POINT& a, const POINT& b) const;

  CPointArray m_nodes;
  int m_nMinLevel, m_nMaxLevel;
  int m_nMinX = 0, m_nMaxX = 1;
  int m_nXScale;
  BOOL m_bFixed, m_bMirror;
  HCURSOR m_hPencil;
  BOOL m_bPencilShown = FALSE;
  RECT m_rcDraw{0, 0, 0, 0};
  int m_nHot = -1;
  int m_nSegment = -1;
  POINT m_segStart{0, 0}, m_segEnd{0, 0};  // pixels of the hovered segment's ends
  BOOL m_bDragging = FALSE;
};
