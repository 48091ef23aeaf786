/*
 * Keeps lanes queued until their pictures can be drawn, then invalidates them. Init must supply
 * the window and callbacks first, Add queues a lane and starts the timer, and OnTimer removes
 * finished lanes and stops the timer once the queue is empty.
 */
#include "CPendingPictures.h"

#include "CAudEvent.h"
#include "CWnd.h"

void CPendingPictures::Init(CWnd* pWnd, std::function<BOOL()> pfnMayDraw,
                            std::function<void(int, RECT*)> pfnLaneBand) {
  m_pWnd = pWnd;
  m_pfnMayDraw = std::move(pfnMayDraw);
  m_pfnLaneBand = std::move(pfnLaneBand);
}

void CPendingPictures::Add(int nLane, CFileRef* pFile) {
  m_lanes[nLane].insert(pFile);
  if (!m_bTimer && m_pWnd && m_pWnd->m_hWnd) {
    m_pWnd->SetTimer(kTimerId, m_nInterval);
    m_bTimer = TRUE;
  }
}

void CPendingPictures::OnTimer() {
  if (!m_bTimer) return;
  // While drawing is not allowed the queue and the timer stay as they are, so the next tick tries
  // again.
  if (m_pfnMayDraw && !m_pfnMayDraw()) return;
  for (auto it = m_lanes.begin(); it != m_lanes.end();) {
    BOOL ready = TRUE;
    // A null file counts as ready, so a lane queued with null alone is repainted on the first tick
    // that allows drawing.
    for (CFileRef* f : it->second)
      if (f && !CAudEvent::IsPictureReady(f)) ready = FALSE;
    if (!ready) {
      ++it;
      continue;
    }
    if (m_pWnd && m_pWnd->m_hWnd && m_pfnLaneBand) {
      RECT band;
      m_pfnLaneBand(it->first, &band);
      m_pWnd->InvalidateRect(&band, FALSE);
    }
    it = m_lanes.erase(it);
  }
  if (m_lanes.empty()) {
    if (m_pWnd && m_pWnd->m_hWnd) m_pWnd->KillTimer(kTimerId);
    m_bTimer = FALSE;
  }
}

void CPendingPictures::RemoveAll() {
  m_lanes.clear();
  if (m_bTimer && m_pWnd && m_pWnd->m_hWnd) m_pWnd->KillTimer(kTimerId);
  m_bTimer = FALSE;
}
