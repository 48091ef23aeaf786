#include "CBaseSectionContainer.h"

CBaseSectionContainer::CBaseSectionContainer(CBaseSection* primary)
    : CBaseSection(primary->GetWidth(), primary->GetMinWidth()), m_pPrimary(primary) {
  m_sections.AddTail(primary);
  Reposition();
}

BOOL CBaseSectionContainer::AddSection(CBaseSection* section) {
  m_sections.AddTail(section);
  Reposition();
  return TRUE;
}

void CBaseSectionContainer::SetWidth(int cx) {
  CBaseSection::SetWidth(cx);
  for (POSITION pos = m_sections.GetHeadPosition(); pos;) m_sections.GetNext(pos)->SetWidth(cx);
}

void CBaseSectionContainer::Reposition() {
  CPoint pt = m_rc.TopLeft();
  for (POSITION pos = m_sections.GetHeadPosition(); pos;) {
    CBaseSection* s = m_sections.GetNext(pos);
    if (m_bCollapsed && s != m_pPrimary) continue;
    s->MoveTo(&pt);
    CRect r;
    s->GetRect(&r);
    // A hidden member reports a bottom of 0: it takes no room.
    if (r.bottom > pt.y) pt.y = r.bottom;
  }
  m_rc.bottom = pt.y;
}

void CBaseSectionContainer::GetRect(CRect* out) {
  if (!m_bVisible) CBaseSection::GetRect(out);
  else if (!m_bCollapsed) *out = m_rc;
  else m_pPrimary->GetRect(out);
}

void CBaseSectionContainer::Collapse() {
  if (m_bCollapsed) return;
  m_bCollapsed = TRUE;
  ShowMembers(FALSE);
  Reposition();
}

void CBaseSectionContainer::Expand() {
  if (!m_bCollapsed) return;
  m_bCollapsed = FALSE;
  // Shown first: hidden members take no room.
  if (m_bVisible) ShowMembers(TRUE);
  Reposition();
}

void CBaseSectionContainer::Show() {
  CBaseSection::Show();
  if (m_bCollapsed) m_pPrimary->Show();
  else ShowMembers(TRUE);
  Reposition();
}

void CBaseSectionContainer::Hide() {
  CBaseSection::Hide();
  if (m_bCollapsed) m_pPrimary->Hide();
  else ShowMembers(FALSE);
  Reposition();
}

void CBaseSectionContainer::ShowMembers(BOOL show) {
  for (POSITION pos = m_sections.GetHeadPosition(); pos;) {
    CBaseSection* s = m_sections.GetNext(pos);
    if (s == m_pPrimary) continue;
    if (show) s->Show();
    else s->Hide();
  }
}
