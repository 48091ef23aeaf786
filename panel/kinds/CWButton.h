// The button, latching or (spring-loaded) momentary, toggling its group
// between the group range's ends or, with Shift, itself between its own; and
// the LED, a lamp lit for every value but the minimum while live.
#pragma once

#include "CWPointerCtl.h"

class CWButton : public CWPointerCtl {
 public:
  CWButton(CWidget* owner, CKindFactory* factory);
  int GetKind() const override;
  CSharedBitmap GetDefaultBackBitmap() const override;
  void DrawBody(HDC hdc) override;
  void DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) override;
  void OnLButtonDown(HWND hwnd, BOOL bDouble, int x, int y, UINT keys) override;
  void OnLButtonUp(HWND hwnd, int x, int y, UINT keys) override;
  // On: live and away from the minimum.
  bool IsOn() const;
};

class CWLed : public CWidgetCtl {
 public:
  CWLed(CWidget* owner, CKindFactory* factory);
  int GetKind() const override;
  CWidgetCtlFactory* GetFactory() const override;
  void DrawBody(HDC hdc) override;
  void DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) override;
  bool IsOn() const;

 private:
  CKindFactory* m_pFactory;
};
