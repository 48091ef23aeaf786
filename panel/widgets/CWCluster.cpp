#include "CWCluster.h"

#include <algorithm>
#include <utility>

#include "CDC.h"
#include "CPanel.h"
#include "CUndoNormalizeParent.h"
#include "CWidgetCtl.h"

CWCluster::CWCluster(CPanel* panel, CWCluster* parent) : CWidget(panel, parent) {}

CWCluster::~CWCluster() {
  // Without a panel: the children's going is no change of bindings to
  // refresh.
  CPanel* panel = std::exchange(m_pPanel, nullptr);
  while (!m_children.empty()) delete m_children.back();
  m_pPanel = panel;
}

void CWCluster::AddChild(CWidget* w) {
  if (!w) return;
  m_children.push_back(w);
  StackChanged();
  PanelBindingsChanged();
}

void CWCluster::RemoveChild(CWidget* w) {
  if (!w) return;
  m_children.erase(std::remove(m_children.begin(), m_children.end(), w), m_children.end());
  StackChanged();
  PanelBindingsChanged();
}

void CWCluster::InsertChildAfter(CWidget* w, CWidget* after) {
  auto it = std::find(m_children.begin(), m_children.end(), after);
  m_children.insert(it == m_children.end() ? it : it + 1, w);
  StackChanged();
}

void CWCluster::DeleteAllChildren() {
  while (!m_children.empty()) delete m_children.back();
  PanelBindingsChanged();
}

BOOL CWCluster::BringChildToFront(CWidget* w) {
  auto it = std::find(m_children.begin(), m_children.end(), w);
  if (it == m_children.end()) return FALSE;
  std::rotate(m_children.begin(), it, it + 1);
  StackChanged();
  return TRUE;
}

BOOL CWCluster::SendChildToBack(CWidget* w) {
  auto it = std::find(m_children.begin(), m_children.end(), w);
  if (it == m_children.end()) return FALSE;
  std::rotate(it, it + 1, m_children.end());
  StackChanged();
  return TRUE;
}

BOOL CWCluster::MoveChildBefore(CWidget* a, CWidget* b) {
  if (a == b) return TRUE;
  if (!a || !b || a->GetParent() != b->GetParent()) return FALSE;
  auto ia = std::find(m_children.begin(), m_children.end(), a);
  auto ib = std::find(m_children.begin(), m_children.end(), b);
  if (ia == m_children.end() || ib == m_children.end()) return FALSE;
  size_t at = (size_t)(ib - m_children.begin());
  if (ia < ib) --at;
  m_children.erase(ia);
  m_children.insert(m_children.begin() + (long)at, a);
  StackChanged();
  return TRUE;
}

void CWCluster::FitToChildren(BOOL invalidateOnly) {
  InvalidateCtl();
  if (!m_children.empty() && !invalidateOnly) {
    if (CUndoNormalizeParent* undo = CUndoNormalizeParent::s_pCurrent) undo->AddCluster(this);
    RECT u;
    if (m_pCtl && GetBounds(&u)) {
      CRect c = m_pCtl->m_rcFrame;
      int mx = std::clamp((int)(u.left - c.left), 0, 12);
      int my = std::clamp((int)(u.top - c.top), 0, 12);
      c.right = std::max((int)c.right, (int)u.right + mx);
      c.bottom = std::max((int)c.bottom, (int)u.bottom + my);
      MoveTo(c.left, c.top, c.Width(), c.Height());
    }
    if (CUndoNormalizeParent* undo = CUndoNormalizeParent::s_pCurrent) undo->SetAfter(this);
    if (m_pParent) m_pParent->FitToChildren(FALSE);
  }
  InvalidateCtl();
}

namespace {
// TRUE when the two rectangles share a pixel (IntersectRect without the
// rectangle it makes).
bool Meets(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}
}  // namespace

template <class F>
bool CWCluster::EachChildAbove(const CWidget* child, const RECT& area, F&& f) const {
  const CPoint origin = m_pPanel ? m_pPanel->GetScrollOrigin() : CPoint(0, 0);
  // The area where the frames lie (the panel's coordinates).
  CRect within(area);
  within.OffsetRect(origin.x, origin.y);
  for (CWidget* c : m_children) {
    if (c == child) break;
    const CWidgetCtl* ctl = c->GetCtl();
    // Where it lies first: most siblings are elsewhere, and that costs no
    // call.
    if (!ctl || !Meets(ctl->m_rcFrame, within) || !ctl->IsVisible()) continue;
    CRect r = ctl->m_rcFrame;
    r.OffsetRect(-origin.x, -origin.y);
    if (f(r)) return true;
  }
  return false;
}

void CWCluster::ExcludeChildrenAbove(HDC hdc, const CWidget* child, const RECT* area) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return;
  // Each exclusion splits the clip further and makes the next one dearer:
  // a widget that does not meet what is drawn is left out of it.
  CRect bound;
  dc->GetClipBox(&bound);
  if (area && !bound.IntersectRect(bound, *area)) return;
  EachChildAbove(child, bound, [dc](const CRect& r) {
    dc->ExcludeClipRect(r.left, r.top, r.right, r.bottom);
    return false;
  });
  if (m_pParent) m_pParent->ExcludeChildrenAbove(hdc, this, &bound);
}

BOOL CWCluster::AnyChildAbove(const CWidget* child, const RECT& area) const {
  // The same test as ExcludeChildrenAbove's, without the clip's box.
  if (EachChildAbove(child, area, [](const CRect&) { return true; })) return TRUE;
  return m_pParent && m_pParent->AnyChildAbove(this, area);
}

namespace {
void Flatten(CWidget* w, std::vector<CWidget*>& out) {
  out.push_back(w);
  if (CWCluster* c = w->AsCluster())
    for (CWidget* child : c->GetChildren()) Flatten(child, out);
}
}  // namespace

BOOL CWCluster::StacksBefore(CWidget* a, CWidget* b) {
  std::vector<CWidget*> all;
  Flatten(this, all);
  auto ia = std::find(all.begin(), all.end(), a), ib = std::find(all.begin(), all.end(), b);
  return ia < ib;
}

BOOL CWCluster::CheckTree() const {
  for (CWidget* c : m_children) {
    if (c->GetParent() != this) return FALSE;
    if (std::count(m_children.begin(), m_children.end(), c) != 1) return FALSE;
    if (!c->CheckTree()) return FALSE;
  }
  return TRUE;
}

CWidget* CWCluster::Clone(CWCluster* parent) {
  CWidget* w = CWidget::Clone(parent);
  if (!w || !w->AsCluster()) return w;
  // Each clone is appended: the copy holds the children in reverse order.
  for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) (*it)->Clone(w->AsCluster());
  return w;
}

void CWCluster::DeselectDescendants() {
  for (CWidget* c : std::vector<CWidget*>(m_children)) {
    c->DeselectDescendants();
    if (m_pPanel && m_pPanel->IsSelected(c)) m_pPanel->ToggleSelect(c);
  }
}

void CWCluster::DeselectChildren(BOOL deselect) {
  if (!deselect || !m_pPanel) return;
  for (CWidget* c : std::vector<CWidget*>(m_children))
    if (m_pPanel->IsSelected(c)) m_pPanel->ToggleSelect(c);
}

BOOL CWCluster::Load(CFile* file) { return CWidget::Load(file); }
BOOL CWCluster::Save(CFile* file) { return CWidget::Save(file); }

void CWCluster::MoveTo(int x, int y, int cx, int cy) {
  int ox = m_pCtl ? m_pCtl->m_rcFrame.left : x, oy = m_pCtl ? m_pCtl->m_rcFrame.top : y;
  CWidget::MoveTo(x, y, cx, cy);
  int dx = x - ox, dy = y - oy;
  if ((!dx && !dy) || (m_pPanel && m_pPanel->IsDraggingWidgets())) return;
  for (CWidget* c : m_children) {
    RECT r;
    if (!c->GetCtl()) continue;
    r = c->GetCtl()->m_rcFrame;
    c->MoveTo(r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top);
  }
}

CWidget* CWCluster::FindEither(CWidget* a, CWidget* b) {
  for (CWidget* c : m_children)
    if (CWidget* w = c->FindEither(a, b)) return w;
  return CWidget::FindEither(a, b);
}

void CWCluster::UpdateVisibility(BOOL parentShown) {
  CWidget::UpdateVisibility(parentShown);
  for (CWidget* c : m_children) c->UpdateVisibility(m_bShown);
}

BOOL CWCluster::GetBounds(RECT* r) const {
  bool any = false;
  CRect u;
  for (CWidget* c : m_children) {
    if (!c->GetCtl()) continue;
    CRect f = c->GetCtl()->m_rcFrame;
    if (any) u.UnionRect(u, f);
    else u = f;
    any = true;
  }
  if (any) *r = u;
  return any;
}

CWidget* CWCluster::HitTest(int x, int y) {
  // A root that was never given a size (the default panel's) still passes
  // the hit on to its children; it is never hit itself.
  const bool unsized = !m_pParent && m_pCtl && m_pCtl->IsVisible() && m_pCtl->m_rcFrame.IsRectEmpty();
  if (!unsized && !CWidget::HitTest(x, y)) return nullptr;
  for (CWidget* c : m_children)
    if (CWidget* hit = c->HitTest(x, y)) return hit;
  return unsized ? nullptr : this;
}

CWCluster* CWCluster::HitTestCluster(int x, int y, BOOL skipSelected) {
  if (!CWidget::HitTest(x, y)) return nullptr;
  if (skipSelected && m_pPanel && m_pPanel->IsSelected(this)) return nullptr;
  for (CWidget* c : m_children)
    if (CWCluster* hit = c->HitTestCluster(x, y, skipSelected)) return hit;
  return this;
}

BOOL CWCluster::RefreshLive() {
  BOOL live = FALSE;
  for (CWidget* c : m_children)
    if (c->RefreshLive()) live = TRUE;
  if (m_pCtl && m_pCtl->m_bEnabled != live) {
    m_pCtl->m_bEnabled = live;
    InvalidateCtl();
  }
  return live;
}

void CWCluster::PaintBackground(HDC hdc, const RECT* rect) {
  if (m_pParent) m_pParent->PaintBackground(hdc, rect);
  else if (m_pCtl) m_pCtl->FillBackground(hdc, rect);
}

void CWCluster::Draw(HDC hdc, const RECT* clip) {
  if (!m_pCtl || !m_pCtl->IsVisible()) return;
  CWidget::Draw(hdc, clip);
  // A widget that is not a cluster draws within its frame only: one the
  // clip does not reach is passed over here, without a call (a paint of a
  // widget's small rectangle meets one of many).
  CRect within;
  if (clip) {
    // The clip where the frames lie (the panel's coordinates).
    const CPoint origin = m_pPanel ? m_pPanel->GetScrollOrigin() : CPoint(0, 0);
    within = *clip;
    within.OffsetRect(origin.x, origin.y);
  }
  for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
    CWidget* c = *it;
    const CWidgetCtl* ctl = c->GetCtl();
    if (clip && ctl && !Meets(ctl->m_rcFrame, within) && !c->AsCluster()) continue;
    c->Draw(hdc, clip);
  }
  // The background it filled is no longer this pass's to skip.
  if (CDC* dc = CDC::FromHandle(hdc)) dc->AfxForgetFreshBackground(m_pCtl);
}

CWidget* CWCluster::FindById(DWORD id) {
  if (!id) return nullptr;
  if (CWidget* w = CWidget::FindById(id)) return w;
  for (CWidget* c : m_children)
    if (CWidget* w = c->FindById(id)) return w;
  return nullptr;
}

void CWCluster::CollectIds() {
  CWidget::CollectIds();
  for (CWidget* c : m_children) c->CollectIds();
}

void CWCluster::ResolveLinks() {
  CWidget::ResolveLinks();
  for (CWidget* c : m_children) c->ResolveLinks();
}
