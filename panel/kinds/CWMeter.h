// The meter: the widget value as a bar lit from the bottom (from the left
// when wider than high), a picture uncovered rather than squeezed.
#pragma once

#include "CWidgetCtl.h"

class CKindFactory;

class CWMeter : public CWidgetCtl {
 public:
  CWMeter(CWidget* owner, CKindFactory* factory);
  int GetKind() const override;
  CWidgetCtlFactory* GetFactory() const override;
  void DrawBody(HDC hdc) override;
  void DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) override;
  // The lit part of the body at a value.
  CRect LitRect(int v) const;

 private:
  CKindFactory* m_pFactory;
};
