// The image widget: a picture stretched over the whole widget, the
// foreground one or else the background one; with neither shown, a raised
// empty frame on the parent's background. The value changes nothing.
#pragma once

#include "CWidgetCtl.h"

class CKindFactory;

class CWImage : public CWidgetCtl {
 public:
  CWImage(CWidget* owner, CKindFactory* factory);
  int GetKind() const override;
  CWidgetCtlFactory* GetFactory() const override;
  void SetBounds(int x, int y, int w, int h) override;
  void DrawValueText(HDC) override {}
  void DrawLabel(HDC) override {}
  void DrawBody(HDC hdc) override;
  void DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) override;

 private:
  CKindFactory* m_pFactory;
};
