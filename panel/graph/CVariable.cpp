#include "CVariable.h"

#include "PanelNodes.h"

CVariable::CVariable(CPanel* panel, const char* name) : CDependent(panel), m_name(name ? name : "") {
  if (m_pPanel) PanelEnterNode(m_pPanel, this);
}

CVariable::~CVariable() {
  m_bDying = true;
  if (m_pPanel) PanelLeaveNode(m_pPanel, this);
}

int CVariable::Release() {
  if (m_nRefs > 0 && --m_nRefs == 0 && !m_bDying) {
    delete this;
    return 0;
  }
  return m_nRefs;
}

int CVariable::SetValue(int value, BOOL propagate, CDependent* originator, int force) {
  if (value == m_nValue) return 0;
  Queue();
  m_nValue = value;
  // By position, read afresh: a widget taking the value may link or unlink
  // nodes, which may move the arrays.
  for (size_t i = 0; i < m_links.size(); ++i) {
    CDependent* d = m_links[i];
    if (d && (m_linkTypes[i] & kDependent)) d->OnVariableChanged(this, value, force);
  }
  if (propagate) Propagate(m_pPanel, originator);
  return 1;
}
