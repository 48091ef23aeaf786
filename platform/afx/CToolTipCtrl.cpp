#include "CToolTipCtrl.h"

#include "AfxText.h"
#include "AfxWndImpl.h"

CToolTipCtrl::~CToolTipCtrl() {
  m_bActive = FALSE;
  Apply();
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  return CreateEx(0, "tooltips_class32", "", WS_POPUP | style, CRect(0, 0, 0, 0), parent, 0);
}

BOOL CToolTipCtrl::AddTool(CWnd* control, LPCSTR text) {
  if (!control || !control->m_hWnd) return FALSE;
  m_tools[control->m_hWnd] = text ? text : "";
  Apply();
  return TRUE;
}

void CToolTipCtrl::DelTool(CWnd* control) {
  if (!control || !m_tools.erase(control->m_hWnd)) return;
  AfxWindow* w = AfxWin(control->m_hWnd);
  if (AfxIsLive(w) && w->widget) w->widget->setToolTip(QString());
}

void CToolTipCtrl::Activate(BOOL active) {
  m_bActive = active;
  Apply();
}

void CToolTipCtrl::Apply() {
  for (auto& [h, text] : m_tools) {
    AfxWindow* w = AfxWin(h);
    if (!AfxIsLive(w) || !w->widget) continue;
    w->widget->setToolTip(m_bActive ? AfxToQString(CString(text.c_str())) : QString());
  }
}

CString CToolTipCtrl::GetShownText(CWnd* control) const {
  AfxWindow* w = control ? AfxWin(control->m_hWnd) : nullptr;
  if (!AfxIsLive(w) || !w->widget) return CString();
  return AfxFromQString(w->widget->toolTip());
}
