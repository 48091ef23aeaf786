// The text widget: its label as typed or, bound to an alias, the label as a
// format of the alias's value; drawn in two colours by state when live, on
// one centred line or word-wrapped when too wide.
#pragma once

#include "PanelTextFormat.h"

#include <string>

#include "CWidgetCtl.h"

class CKindFactory;

class CWText : public CWidgetCtl {
 public:
  CWText(CWidget* owner, CKindFactory* factory);
  int GetKind() const override;
  CWidgetCtlFactory* GetFactory() const override;
  void SetBounds(int x, int y, int w, int h) override;
  void DrawValueText(HDC) override {}
  void DrawLabel(HDC) override {}
  void DrawBody(HDC hdc) override;
  void DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) override;
  // What the widget shows.
  std::string ShownText() const;

 private:
  CKindFactory* m_pFactory;
};

