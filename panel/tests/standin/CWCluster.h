// Stand-in of the widget layer's cluster until that layer is built: a
// widget holding other widgets, front of its child list first.
#pragma once

#include <vector>

#include "CWidget.h"

class CWCluster : public CWidget {
 public:
  CWCluster(CPanel* panel, CWCluster* parent);
  ~CWCluster() override;
  CWCluster* AsCluster() override { return this; }

  const std::vector<CWidget*>& GetChildren() const { return m_children; }
  void AddChild(CWidget* w) { m_children.push_back(w); }
  void RemoveChild(CWidget* w);
  void InsertChildAfter(CWidget* w, CWidget* after);
  void DeleteAllChildren();
  void BringChildToFront(CWidget* w);
  void SendChildToBack(CWidget* w);
  void Arrange() {}
  void ExcludeSiblingsInFront(HDC hdc, const CWidget* child);
  // TRUE when a comes before b in the stacking order of the whole tree.
  BOOL StacksBefore(CWidget* a, CWidget* b);

  BOOL Save(CFile* file) override;
  BOOL Load(CFile* file) override;
  void ResolveLinks() override;
  void CollectIds() override;
  CWidget* Clone(CWCluster* parent) override;
  CWidget* HitTest(int x, int y) override;
  CWCluster* HitTestCluster(int x, int y, BOOL skipSelected) override;
  CWidget* FindById(DWORD id) override;
  BOOL CheckTree() const override;
  void Draw(HDC hdc, const RECT* clip) override;

 private:
  std::vector<CWidget*> m_children;
};
