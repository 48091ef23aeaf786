// The About box: the logo in the program's palette over a white-to-blue
// background, the name and version, and a credits show that a click on the
// icon starts on every other click. The show stays inside the box: it cuts
// the box's own picture into tiles, swaps them, shows the credits and puts
// everything back.
#pragma once

#include <vector>

#include "Afx.h"
#include "CDialog.h"

class CAboutDlg : public CDialog {
public:
  explicit CAboutDlg(CWnd* owner);
  ~CAboutDlg() override;

  BOOL OnInitDialog() override;

  // The show's phases: none, swapping tiles, showing the credits, putting
  // the tiles back.
  enum Phase { CREDITS_NONE, CREDITS_SWAPPING, CREDITS_SHOWING, CREDITS_RESTORING };
  Phase GetCreditsPhase() const { return m_phase; }
  // Tiles swapped so far (0..100).
  int GetSwapsDone() const { return (int)m_swaps.size(); }

  static constexpr UINT_PTR kTimerSwap = 1, kTimerHold = 2;
  static constexpr int kSwaps = 100, kTiles = 10;
  static constexpr UINT kSwapMs = 10, kHoldMs = 8000;

protected:
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

private:
  void StartCredits();
  void SwapTiles(int a, int b);
  void ShowCredits();
  void EndCredits();
  CRect Tile(int index) const;
  CRect CreditsRect() const;
  BOOL ManyColours() const;

  Phase m_phase = CREDITS_NONE;
  int m_nIconClicks = 0;
  std::vector<std::pair<int, int>> m_swaps;
  CBitmap m_logo;
  CBitmap m_saved;  // the box's picture under the credits
  HICON m_hIcon = nullptr;
};
