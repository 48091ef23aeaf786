#include "CVariable.h"

#include "PanelNodes.h"

CVariable::CVariable(CPanel* panel, const char* name) : CDependent(panel), m_name(name ? name : "") {
  m_bTakesVariable = true;
  if (m_pPanel) PanelEnterAlias(m_pPanel, this);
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
  // Widgets and joined variables take the value now; every other node it
  // feeds waits for the pass.
  QueueLinked(this, value, force);
  if (propagate) Propagate(m_pPanel, originator);
  return 1;
}
