// The lanes of the audio view waiting for a picture: clips whose overview
// the engine still renders in the background, and clips left as the
// placeholder while the transport plays. Timer 1 of the view polls them
// every 200 ms and repaints a lane once all its files are ready.
#pragma once

#include <functional>
#include <map>
#include <set>

#include "win32/Win32Types.h"

class CFileRef;
class CWnd;

class CPendingPictures {
 public:
  static constexpr UINT_PTR kTimerId = 1;

  // pfnMayDraw: whether waveforms may be drawn now; pfnLaneBand: the pane
  // rectangle of a lane (to repaint).
  void Init(CWnd* pWnd, std::function<BOOL()> pfnMayDraw, std::function<void(int nLane, RECT* pBand)> pfnLaneBand);
  // Queues the lane with the file (null: repaint once drawing is allowed)
  // and starts the timer when it is not running.
  void Add(int nLane, CFileRef* pFile);
  // Repaints every lane whose files are all ready; ends the timer when
  // none is left.
  void OnTimer();
  void RemoveAll();
  BOOL IsTimerRunning() const { return m_bTimer; }
  BOOL IsQueued(int nLane) const { return m_lanes.count(nLane) != 0; }

  UINT m_nInterval = 200;  // ms

 private:
  std::map<int, std::set<CFileRef*>> m_lanes;
  CWnd* m_pWnd = nullptr;
  std::function<BOOL()> m_pfnMayDraw;
  std::function<void(int, RECT*)> m_pfnLaneBand;
  BOOL m_bTimer = FALSE;
};
