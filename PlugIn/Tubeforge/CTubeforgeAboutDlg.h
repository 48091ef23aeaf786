// Tubeforge's About box: the framework's About box with the library's own
// template, picture and icon, and a hidden credits show: every second press
// on the icon shuffles the box's picture in tiles, shows the credits in a
// raised box in its middle until a click or ten seconds, and puts every
// tile back. All of it happens inside the About box.
#pragma once

#include <functional>

#include "CAboutDlg.h"

class CTubeforgeAboutDlg final : public CAboutDlg {
 public:
  explicit CTubeforgeAboutDlg(CWnd* parent = nullptr);

  // How long the credits stay without a click (ms).
  int m_nCreditsMs = 10000;
  int GetShows() const { return m_nShows; }
  // Called while the credits show (tests look at the box then).
  std::function<void(CTubeforgeAboutDlg*)> m_onCredits;

 protected:
  void OnLButtonDown(UINT flags, CPoint p) override;

 private:
  void ShowCredits();
  int m_nPresses = 0;
  int m_nShows = 0;
};
