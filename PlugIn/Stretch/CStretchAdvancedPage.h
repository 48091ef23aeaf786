// The "Advanced" page (dialog 130): block rate, overlap and crossfade
// ratios as fields of hundredths, the match measure and the algorithm as
// two pairs of radio buttons. A field puts its value when it is left, a
// button when it is clicked; a time ratio other than 1 holds the algorithm
// at Normal.
#pragma once

#include "CStretchPage.h"

class CStretchAdvancedPage final : public CStretchPage {
 public:
  BOOL DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL Activate() override { return m_hWnd && m_pParams ? Update() : FALSE; }
  BOOL Show(int showCommand) override;
  BOOL Apply() override;
  BOOL Update() override;

 private:
  struct Field {
    int id;
    long lo, hi;   // hundredths
    HRESULT (IStretchParams::*get)(double*);
    HRESULT (IStretchParams::*put)(double);
  };
  static const Field kFields[3];
  // Puts the field's value; false (nothing put) when it is invalid.
  bool PutField(const Field& f);
};
