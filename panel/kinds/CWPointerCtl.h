// The slider, knob and button: what their mouse play shares.
#pragma once

#include <functional>

#include "CWidgetCtl.h"

class CKindFactory;

// The widget holding the mouse (hover or drag); one at a time, as the
// mouse capture itself.
struct PanelMouseCapture {
  static CWidget* s_pCaptured;
  // Puts the pointer at a point of the panel window's client area; false
  // where the display refuses it (Wayland). Null: not available.
  static std::function<bool(int x, int y)> s_warpCursor;
};

// A control played with the mouse: the slider and knob show the value under
// a hovering pointer and a click applies it; the button toggles; each
// spring-loaded one goes back to its initial value on release.
class CWPointerCtl : public CWidgetCtl {
 public:
  CWPointerCtl(CWidget* owner, CKindFactory* factory);
  CWidgetCtlFactory* GetFactory() const override;
  CSharedBitmap GetDefaultForeBitmap() const override;
  int GetHoverValue() const { return m_nHover; }

 protected:
  static constexpr UINT kShift = 0x0004, kLeft = 0x0001;  // MK_SHIFT, MK_LBUTTON
  bool ShowsPictures() const;
  bool IsCaptured() const { return m_pWidget && PanelMouseCapture::s_pCaptured == m_pWidget; }
  // Without Shift the whole group follows (forced on the press, so a click
  // on the current value still sends); with Shift only this widget, and
  // only when the value changes.
  void Apply(int v, UINT keys, BOOL force);
  // Releases the capture; a spring-loaded control returns.
  void ReleaseAndSpringBack(UINT keys);

  CKindFactory* m_pFactory;
  int m_nHover = 0;
};
