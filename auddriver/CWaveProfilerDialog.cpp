#include "CWaveProfilerDialog.h"

#include "CClassFactory.h"
#include "SonadriveRes.h"
#include "afx/CWnd.h"

CWaveProfilerDialog::CWaveProfilerDialog(HWND parent) : CAudConfigDialog(DXGetModule(), IDD_DX_PROFILER, parent) {}

CWaveProfilerDialog::~CWaveProfilerDialog() { Destroy(); }

void CWaveProfilerDialog::OnCommand(int id, HWND, UINT) {
  if (id == IDCANCEL) m_bRunning = FALSE;
}

void CWaveProfilerDialog::SetDevice(const char* name) { SetEditText(IDC_DX_PROF_DEVICE, name); }

void CWaveProfilerDialog::Animate() { m_nFrame = (m_nFrame + 1) % 6; }

void CWaveProfilerDialog::Destroy() {
  if (m_hWnd) {
    CWnd* w = CWnd::FromHandle(m_hWnd);
    m_hWnd = nullptr;
    if (w) w->DestroyWindow();
  }
}
