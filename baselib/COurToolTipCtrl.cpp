#include "COurToolTipCtrl.h"

#include <set>

namespace {
std::set<COurToolTipCtrl*>& Live() {
  static std::set<COurToolTipCtrl*> s;
  return s;
}
BOOL g_bActive = TRUE;
}  // namespace

COurToolTipCtrl::COurToolTipCtrl() { Live().insert(this); }
COurToolTipCtrl::~COurToolTipCtrl() { Live().erase(this); }

BOOL COurToolTipCtrl::Create(CWnd* parent, DWORD style) {
  if (!CToolTipCtrl::Create(parent, style)) return FALSE;
  Activate(g_bActive);
  return TRUE;
}

BOOL COurToolTipCtrl::IsActiveAll() { return g_bActive; }

void COurToolTipCtrl::ActivateAll(BOOL active) {
  g_bActive = active;
  for (COurToolTipCtrl* t : Live())
    if (t->m_hWnd) t->Activate(active);
}

BOOL COurToolTipCtrl::AddTool(CWnd* control, UINT stringId) {
  CString s;
  s.LoadString(stringId);
  int lf = s.Find('\n');
  return AddToolText(control, lf >= 0 ? s.Mid(lf + 1) : s);
}

BOOL COurToolTipCtrl::AddToolText(CWnd* control, LPCSTR text) {
  BOOL ok = CToolTipCtrl::AddTool(control, text);
  // The new tip follows the switch. Already active with the switch on, the
  // control's other tips stand as they are (a strip changes a tip at every
  // value its controls chase).
  if (!g_bActive || !IsActive()) Activate(g_bActive);
  return ok;
}
