// The container widget: a widget holding an ordered list of children whose
// order is also the stacking order (the first child on top). It passes the
// tree-wide operations on to its children, grows to fit them, moves them
// with itself and can be shown or hidden by its alias.
#pragma once

#include <vector>

#include "CWidget.h"

class CWCluster : public CWidget {
 public:
  CWCluster(CPanel* panel, CWCluster* parent);
  // Deletes the children from the last to the first.
  ~CWCluster() override;
  CWCluster* AsCluster() override { return this; }

  BOOL CheckTree() const override;
  CWidget* Clone(CWCluster* parent) override;
  void DeselectDescendants() override;
  int GetChildCount() const override { return (int)m_children.size(); }
  void ChaseFromTrack(CSeq* song, long to, long from) override;
  void WriteToTrack(CSeq* song, long time) override;
  BOOL Load(CFile* file) override;
  void MoveTo(int x, int y, int cx, int cy) override;
  CWidget* FindEither(CWidget* a, CWidget* b) override;
  void UpdateVisibility(BOOL parentShown) override;
  BOOL GetBounds(RECT* r) const override;
  CWidget* HitTest(int x, int y) override;
  CWCluster* HitTestCluster(int x, int y, BOOL skipSelected) override;
  BOOL HasVisibilityAlias() const override { return m_pAliasBinding != nullptr; }
  BOOL RefreshLive() override;
  void PaintBackground(HDC hdc, const RECT* rect) override;
  void Draw(HDC hdc, const RECT* clip) override;
  CWidget* FindById(DWORD id) override;
  void CollectIds() override;
  BOOL Save(CFile* file) override;
  void ResolveLinks() override;
  void DrawInto(int, HDC hdc) { Draw(hdc, nullptr); }
  void DeselectChildren(BOOL deselect);
  void DrawPlain(HDC hdc) { Draw(hdc, nullptr); }

  const std::vector<CWidget*>& GetChildren() const { return m_children; }
  // Only SetParent adds and removes; null is ignored.
  void AddChild(CWidget* w);
  // Room for n more children (a read knows how many come).
  void ReserveChildren(size_t n) { m_children.reserve(m_children.size() + n); }
  void RemoveChild(CWidget* w);
  void InsertChildAfter(CWidget* w, CWidget* after);
  void DeleteAllChildren();
  BOOL BringChildToFront(CWidget* w);
  BOOL SendChildToBack(CWidget* w);
  // a goes just above b; both must be children of this cluster.
  BOOL MoveChildBefore(CWidget* a, CWidget* b);
  // Grows (never shrinks) around the children, keeping on the right and
  // bottom the margins they keep on the left and top, up to 12 pixels.
  void FitToChildren(BOOL invalidateOnly);
  // Takes out of the clip the visible widgets lying above child, up the
  // tree, so that a widget repainting itself keeps under them. Only those
  // that meet area (what is about to be drawn, logical coordinates; when
  // null, the clip's box) are taken out: the others change nothing drawn.
  void ExcludeChildrenAbove(HDC hdc, const CWidget* child, const RECT* area = nullptr);
  void ExcludeSiblingsInFront(HDC hdc, const CWidget* child, const RECT* area = nullptr) {
    ExcludeChildrenAbove(hdc, child, area);
  }
  // TRUE when a visible widget above child, up the tree, meets area: only
  // then has ExcludeChildrenAbove anything to take out of the clip.
  BOOL AnyChildAbove(const CWidget* child, const RECT& area) const;
  // What the end of a batch recomputes (which clusters hold widgets that
  // take the mouse); nothing to keep yet.
  void Arrange() {}
  // TRUE when a comes before b in the stacking order of the whole tree.
  BOOL StacksBefore(CWidget* a, CWidget* b);

 private:
  std::vector<CWidget*> m_children;
  // f(frame) for each visible child above child whose frame (less the
  // scroll origin) meets area, until f answers true (then true).
  template <class F>
  bool EachChildAbove(const CWidget* child, const RECT& area, F&& f) const;
};
