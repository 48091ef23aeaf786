// What the panel window's two procedures share: a client DC of the window
// with the panel palette selected and, where the drawing is in panel
// pixels, the scroll origin applied; the point of a mouse message; the
// state of a key.
#pragma once

#include "CDC.h"
#include "CWnd.h"
#include "CPanel.h"
#include "CPanelWindow.h"

class CPanelWindowDC {
 public:
  CPanelWindowDC(CPanelWindow* pw, bool withOrigin) : m_dc(pw->GetWnd()) {
    if (withOrigin) pw->ApplyOrigin(m_dc.GetSafeHdc());
    m_pPalette = CPanel::SelectPanelPalette(m_dc.GetSafeHdc());
  }
  ~CPanelWindowDC() { CPanel::RestorePalette(m_dc.GetSafeHdc(), m_pPalette); }
  CPanelWindowDC(const CPanelWindowDC&) = delete;
  CPanelWindowDC& operator=(const CPanelWindowDC&) = delete;
  HDC Get() { return m_dc.GetSafeHdc(); }

 private:
  CClientDC m_dc;
  CPalette* m_pPalette;
};

// Mouse coordinates are signed 16-bit values of lParam.
inline int PanelMouseX(LPARAM lp) { return (short)LOWORD(lp); }
inline int PanelMouseY(LPARAM lp) { return (short)HIWORD(lp); }
inline bool PanelKeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }
