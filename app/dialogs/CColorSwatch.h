// A box that shows one colour, in place of a static control of a dialog.
// SetColor stores the colour; the owner repaints it.
#pragma once

#include "Afx.h"

class CColorSwatch : public CWnd {
 public:
  // Takes the place (and id) of the dialog's static control id.
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  void SetColor(COLORREF color) { m_color = color; }
  COLORREF GetColor() const { return m_color; }

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  UINT OnGetDlgCode() override { return DLGC_STATIC; }

 private:
  COLORREF m_color = 0;
};
