/*
 * Shows a progress window whose icon steps through six preloaded frames. Cancel only clears
 * m_bRunning; the window stays until Destroy.
 */
#include "CWaveProfilerDialog.h"

#include "CClassFactory.h"
#include "SonadriveRes.h"
#include "afx/AfxNotifyIcon.h"
#include "afx/CWnd.h"

CWaveProfilerDialog::CWaveProfilerDialog(HWND parent) : CAudConfigDialog(DXGetModule(), IDD_DX_PROFILER, parent) {
  for (int i = 0; i < 6; ++i) m_icons[i] = LoadIcon(DXGetModule(), MAKEINTRESOURCE(IDI_DX_PROF_FIRST + i));
}

CWaveProfilerDialog::~CWaveProfilerDialog() {
  // The window goes first, since its icon control may still show one of the icons freed below.
  Destroy();
  for (HICON& h : m_icons) {
    if (h) DestroyIcon(h);
    h = nullptr;
  }
}

BOOL CWaveProfilerDialog::OnInitDialog() {
  ShowFrame();
  return CAudConfigDialog::OnInitDialog();
}

void CWaveProfilerDialog::ShowFrame() {
  // Without a window nothing is sent, so Animate may run before creation or after Destroy.
  if (HWND icon = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_DX_PROF_ICON) : nullptr)
    ::SendMessage(icon, STM_SETICON, (WPARAM)m_icons[m_nFrame], 0);
}

void CWaveProfilerDialog::OnCommand(int id, HWND, UINT) {
  if (id == IDCANCEL) m_bRunning = FALSE;
}

void CWaveProfilerDialog::SetDevice(const char* name) { SetEditText(IDC_DX_PROF_DEVICE, name); }

void CWaveProfilerDialog::Animate() {
  m_nFrame = (m_nFrame + 1) % 6;
  ShowFrame();
}

void CWaveProfilerDialog::Destroy() {
  if (m_hWnd) {
    CWnd* w = CWnd::FromHandle(m_hWnd);
    // Cleared before the window is destroyed, so a second Destroy, such as the destructor's, does
    // nothing.
    m_hWnd = nullptr;
    if (w) w->DestroyWindow();
  }
}
