// The start-up picture: "SplashFR.dib" from the shipped data, centred in the
// work area above other windows, shown for at least a minimum time. Without
// the picture (or on a display of fewer than 256 colours) there is no splash,
// silently.
#pragma once

#include <QImage>
#include <functional>

#include "Afx.h"

class CSplashWnd : public CWnd {
public:
  CSplashWnd() = default;

protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void PostNcDestroy() override { delete this; }
};

bool ShowSplash(DWORD minimumMs);
// Unless bAtOnce, waits for the rest of the minimum time first; then gives
// the keyboard focus to the main window (also when there is no splash).
void HideSplash(BOOL bAtOnce);
void SetSplashTopMost(BOOL bTopMost);
// The splash window while one shows, else null.
CSplashWnd* GetSplashWnd();
// How the wait for the minimum time sleeps (tests count the time instead).
void SetSplashSleeper(std::function<void(DWORD ms)> sleeper);
