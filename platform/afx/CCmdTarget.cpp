#include "CCmdTarget.h"

#include "CWnd.h"

void CCmdTarget::OnCommandRange(UINT first, UINT last, std::function<void(UINT)> fn) {
  m_ranges.push_back({first, last, std::move(fn)});
}

void CCmdTarget::OnUpdateCommandUIRange(UINT first, UINT last, std::function<void(CCmdUI*)> fn) {
  m_updateRanges.push_back({first, last, std::move(fn)});
}

BOOL CCmdTarget::HasUpdateHandler(UINT id) const {
  if (m_updates.count(id)) return TRUE;
  for (auto& r : m_updateRanges)
    if (id >= r.first && id <= r.last) return TRUE;
  return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (code == CN_UPDATE_COMMAND_UI) {
    const std::function<void(CCmdUI*)>* fn = nullptr;
    auto it = m_updates.find(id);
    if (it != m_updates.end()) fn = &it->second;
    for (auto r = m_updateRanges.begin(); !fn && r != m_updateRanges.end(); ++r)
      if (id >= r->first && id <= r->last) fn = &r->fn;
    if (!fn) return FALSE;
    CCmdUI* ui = static_cast<CCmdUI*>(extra);
    ui->m_bContinueRouting = FALSE;
    (*fn)(ui);
    return !ui->m_bContinueRouting;
  }
  auto it = m_commands.find(key(id, code));
  if (it != m_commands.end()) {
    if (handlerInfo) return TRUE;   // only asked whether a handler exists
    it->second();
    return TRUE;
  }
  if (code == CN_COMMAND)
    for (auto& r : m_ranges)
      if (id >= r.first && id <= r.last) {
        if (!handlerInfo) r.fn(id);
        return TRUE;
      }
  return FALSE;
}

void CCmdUI::Enable(BOOL on) {
  m_bEnabled = on;
  m_bEnableChanged = TRUE;
  if (m_pOther) {
    m_pOther->EnableWindow(on);
  }
}

void CCmdUI::SetCheck(int check) {
  m_nCheck = check;
  if (m_pOther) m_pOther->SendMessage(BM_SETCHECK, (WPARAM)check, 0);
}

void CCmdUI::SetText(LPCSTR text) {
  m_strText = text;
  m_bTextChanged = TRUE;
  if (m_pOther) m_pOther->SetWindowText(text);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  if (!target) return FALSE;
  m_bEnableChanged = FALSE;
  BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (!handled && disableIfNoHandler && !m_bEnableChanged) {
    // A command nobody handles cannot run: show it disabled.
    if (!target->OnCmdMsg(m_nID, CN_COMMAND, nullptr, (void*)1)) Enable(FALSE);
  }
  return handled;
}
