// The "Settings" page (dialog 129): the source material, the time ratio
// and the transposition, as text fields, two sliders and the XY control
// (time across, pitch up). Every change is put at once; Apply checks and
// puts the fields, and on the control's falling diagonal it ties the time
// ratio to the transposition.
//
// Time position t (slider and x): t = r - 1 for r >= 1, (r - 1) x 2 below,
// so that 0.5 ... 2 is -1 ... 1. Pitch position (y) = semitones / 12.
#pragma once

#include "CStretchPage.h"
#include "CXYCtl.h"

class CStretchSettingsPage final : public CStretchPage, public IXYCtlOwner {
 public:
  BOOL DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL Activate() override;
  BOOL Show(int showCommand) override;
  BOOL Apply() override;
  BOOL Update() override;

  void OnXYMoved(double x, double y) override;

  static double TimeOfRatio(double r) { return r >= 1 ? r - 1 : (r - 1) * 2; }
  static double RatioOfTime(double t) { return t >= 0 ? t + 1 : (t + 2) * 0.5; }

  CXYCtl* GetXY() { return (m_xy.m_hWnd != nullptr) ? &m_xy : nullptr; }

 private:
  bool FormantMode();
  void ShowTime(double ratio);
  void ShowPitch(double semitones);
  // The fields and sliders of the plug-in's values, with the XY point.
  void ShowValues();
  void FieldChanged(int id, bool leaving);

  CXYCtl m_xy;
};
