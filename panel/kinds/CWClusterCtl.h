// The control of a cluster, the panel's root among them: its raised frame,
// caption and wallpaper. Every widget inside asks it for its background, so
// the wallpaper, tiled from the cluster's own corner, runs on seamlessly
// behind the children; a cluster without one shows its parent's. A cluster
// whose visibility follows its alias casts a checkered shadow.
#pragma once

#include "CWidgetCtl.h"

class CKindFactory;

class CWClusterCtl : public CWidgetCtl {
 public:
  CWClusterCtl(CWidget* owner, CKindFactory* factory);
  int GetKind() const override;
  CWidgetCtlFactory* GetFactory() const override;
  CSharedBitmap GetDefaultBackBitmap() const override;
  void SetBounds(int x, int y, int w, int h) override;
  void DrawValueText(HDC) override {}
  void FillBackground(HDC hdc, const RECT* rect) override;
  void Paint(HDC hdc, const RECT* clip) override;
  void DrawBody(HDC hdc) override;
  void Redraw(int, HDC hdc) override { Paint(hdc, nullptr); }
  void DrawValueChange(HDC) override {}
  void DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) override;

  // The shadow's size in pixels, right and down.
  static int s_nShadowX, s_nShadowY;

 private:
  BOOL IsRoot() const;
  void DrawShadow(CDC* dc);

  CKindFactory* m_pFactory;
};
