/*
 * Holds the capture state shared by the mouse-played controls and the two ways they change a
 * value: for the whole group, or with Shift for one widget. Apply relies on its caller having
 * checked m_pWidget.
 */
#include "CWPointerCtl.h"

#include "CKindFactories.h"
#include "CPanelShared.h"
#include "CWidget.h"

CWidget* PanelMouseCapture::s_pCaptured = nullptr;
std::function<bool(int, int)> PanelMouseCapture::s_warpCursor;

CWPointerCtl::CWPointerCtl(CWidget* owner, CKindFactory* factory) : CWidgetCtl(owner), m_pFactory(factory) {}

CWidgetCtlFactory* CWPointerCtl::GetFactory() const { return m_pFactory; }
CSharedBitmap CWPointerCtl::GetDefaultForeBitmap() const { return m_pFactory->GetDefaultFore(); }

bool CWPointerCtl::ShowsPictures() const {
  IWidgetPanel* panel = WidgetPanelOf(m_pWidget);
  return !panel || panel->ShowWidgetBitmaps();
}

void CWPointerCtl::Apply(int v, UINT keys, BOOL force) {
  if (!(keys & kShift)) {
    m_pWidget->MoveGroup(v, force, FALSE);
  } else if (v != m_pWidget->GetValue()) {
    m_pWidget->SetValue(v, TRUE, m_pWidget, 0);
  }
}

void CWPointerCtl::ReleaseAndSpringBack(UINT keys) {
  PanelMouseCapture::s_pCaptured = nullptr;
  // The capture is already cleared here, so a control without a release mode still lets go of the
  // mouse and just keeps its value.
  if (!m_nReleaseMode || !m_pWidget) return;
  if (!(keys & kShift))
    m_pWidget->MoveGroup(m_nValue, FALSE, FALSE);
  else
    m_pWidget->SetValue(m_nValue, TRUE, nullptr, 0);
}
