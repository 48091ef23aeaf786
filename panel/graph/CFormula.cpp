#include "CFormula.h"

#include <new>
#include <utility>

#include "CExpression.h"
#include "CVariable.h"
#include "PanelCode.h"
#include "PanelLexer.h"
#include "PanelNodes.h"
#include "PanelParser.h"

CFormula::CFormula(CPanel* panel) : CDependent(panel) { PanelEnterNode(m_pPanel, this); }

CFormula::~CFormula() {
  PanelLeaveNode(m_pPanel, this);
  SetTarget(nullptr);
  delete m_pCode;
}

CDependent* CFormula::GetAssignTarget() { return m_pTarget; }

int CFormula::GetValue() const {
  int v = 0;
  return m_pCode && m_pCode->Run(&v) ? v : 0;
}

void CFormula::SetTarget(CVariable* alias) {
  if (alias == m_pTarget) return;
  if (CVariable* old = std::exchange(m_pTarget, nullptr)) {
    // The link goes before the reference: the release may be the last.
    old->RemoveInput(this);
    old->Release();
  }
  if (alias) {
    alias->AddRef();
    m_pTarget = alias;
    alias->AddInput(this, kInput);
  }
}

BOOL CFormula::BeginUpdate() {
  if (!m_bQueued || m_bUpdating || !m_pCode || !m_pTarget) return FALSE;
  m_bQueued = FALSE;
  m_bUpdating = TRUE;
  int v = 0;
  if (m_pCode->Run(&v)) {
    m_nValue = v;
    // Without a pass of its own: the change joins the running one.
    m_pTarget->SetValue(v, FALSE, nullptr, 0);
  }
  return TRUE;
}

BOOL CFormula::Parse(CPanel* panel, const char* text, CFormula** out) {
  if (out) *out = nullptr;
  char name[PanelToken::kMaxText + 1] = {};
  if (!CompileExpressionText(panel, text, TRUE, name)) return FALSE;
  if (!out) {
    PanelCode::Reset(panel);
    return TRUE;
  }
  auto* f = new (std::nothrow) CFormula(panel);
  CVariable* target = f ? PanelFindOrCreateAlias(panel, name) : nullptr;
  // The target is held while the code is detached: nothing else may
  // reference it yet.
  if (target) target->AddRef();
  PanelCode* code = target ? PanelCode::Detach() : nullptr;
  if (!code) {
    delete f;
    PanelCode::Reset(panel);
    if (target) target->Release();
    PanelParser::ReportError(nullptr, IDS_PANEL_OUT_OF_MEMORY);
    return FALSE;
  }
  f->SetTarget(target);
  target->Release();
  f->m_pCode = code;
  code->LinkInputs(f);
  *out = f;
  return TRUE;
}
