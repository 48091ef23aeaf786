#include "CVariable.h"

#include "PanelNodes.h"

CVariable::CVariable(CPanel* panel, const char* name) : CDependent(panel), m_name(name ? name : "") {
  m_bTakesVariable = true;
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
  // By position; read afresh after a node took the value, since a widget
  // taking it may link or unlink nodes, which may move the arrays. Queueing
  // a node changes neither.
  CDependent* const* links = m_links.data();
  const EDependencyType* types = m_linkTypes.data();
  size_t count = m_links.size();
  for (size_t i = 0; i < count; ++i) {
    CDependent* d = links[i];
    if (!d || !(types[i] & kDependent)) continue;
    if (!d->TakesVariableAtOnce()) {
      d->Queue();
      continue;
    }
    d->OnVariableChanged(this, value, force);
    links = m_links.data();
    types = m_linkTypes.data();
    count = m_links.size();
  }
  if (propagate) Propagate(m_pPanel, originator);
  return 1;
}
