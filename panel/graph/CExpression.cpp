#include "CExpression.h"

#include <cstring>
#include <new>

#include "CVariable.h"
#include "PanelCode.h"
#include "PanelGraph.h"
#include "PanelNodes.h"
#include "PanelParser.h"

namespace {
bool Blank(const char* text) {
  for (const char* p = text; *p; ++p)
    if (!(*p == ' ' || (*p >= '\t' && *p <= '\r'))) return false;
  return true;
}
}  // namespace

BOOL CompileExpressionText(CPanel* panel, const char* text, BOOL formula, char* target) {
  ClearExpressionError();
  PanelCode::Reset(panel);
  if (!text) text = "";
  size_t length = strnlen(text, (size_t)PanelParser::kMaxText + 1);
  if (length > (size_t)PanelParser::kMaxText) {
    // Nothing past the bound is read; the error selects where it begins.
    PanelParser::ReportErrorAt(PanelParser::kMaxText, (int)length, IDS_PANEL_ILLEGAL_CHARACTER);
    return FALSE;
  }
  if (!formula && Blank(text)) {
    PanelParser::ReportError(nullptr, IDS_PANEL_PARAMETER_MISSING);
    return FALSE;
  }
  PanelLexer lexer(text);
  PanelParser parser(lexer);
  BOOL ok = FALSE;
  // The commonest text, one number or one name alone, is what the grammar
  // comes to for it: that one operand emitted.
  PanelToken only;
  bool single = false;
  if (!formula && lexer.NextToken(&only) && (only.nCode == kTokNumber || only.nCode == kTokIdentifier)) {
    lexer.Consume();
    single = lexer.AtEnd();
    if (single) {
      PanelCode::Emit(only.nCode, only);
      ok = TRUE;
    } else {
      lexer.Rewind();
    }
  }
  if (!single) ok = formula ? parser.ParseAssignment(target) : parser.ParseRule(kSymExpression);
  if (PanelCode::Scratch().IsOverflowed()) {
    // What the rows reported after the scratch filled up is no fault of
    // the text.
    ClearExpressionError();
    PanelParser::ReportError(nullptr, IDS_PANEL_OUT_OF_MEMORY);
    ok = FALSE;
  } else if (!ok || !lexer.AtEnd()) {
    PanelParser::ReportError(&lexer, IDS_PANEL_ILLEGAL_CHARACTER);
    ok = FALSE;
  }
  if (!ok) PanelCode::Reset(panel);
  return ok;
}

CExpression::CExpression(CPanel* panel) : CDependent(panel) { PanelEnterNode(m_pPanel, this); }

CExpression::~CExpression() {
  PanelLeaveNode(m_pPanel, this);
  delete m_pCode;
}

CVariable* CExpression::AsVariable() { return m_pCode ? m_pCode->GetSingleAlias() : nullptr; }
CDependent* CExpression::GetAssignTarget() { return AsVariable(); }
BOOL CExpression::IsConstant() const { return m_pCode && m_pCode->IsConstant(); }

int CExpression::GetValue() const {
  int v = 0;
  return m_pCode && m_pCode->Run(&v) ? v : 0;
}

BOOL CExpression::BeginUpdate() {
  if (!m_bQueued || m_bUpdating || !m_pCode) return FALSE;
  m_bQueued = FALSE;
  m_bUpdating = TRUE;
  int v = 0;
  // A code that does not come to one value counts as 0, as GetValue
  // answers; the pass goes on.
  if (!m_pCode->Run(&v)) {
    v = 0;
    PanelGraphReport(kFaultEvaluation, "an expression does not come to one value; it counts as 0");
  }
  if (v != m_nValue) {
    m_nValue = v;
    QueueDependents();
  }
  return TRUE;
}

bool CExpression::IsDecimalConstant(const char* text, int* value) {
  return ReadDecimalText(text, value, (size_t)PanelParser::kMaxText);
}

CExpression* CExpression::MakeConstant(CPanel* panel, int value) {
  auto* e = new (std::nothrow) CExpression(panel);
  PanelCode* code = e ? PanelCode::MakeNumber(panel, value) : nullptr;
  if (!code) {
    delete e;
    return nullptr;
  }
  e->m_pCode = code;
  e->m_nValue = value;
  return e;
}

BOOL CExpression::Parse(CPanel* panel, const char* text, CExpression** out) {
  if (out) *out = nullptr;
  // Decimal digits alone (most texts are) are one number, read as the
  // lexer reads it: the code is made without the scratch.
  int number = 0;
  if (out && IsDecimalConstant(text, &number)) {
    ClearExpressionError();
    if (!(*out = MakeConstant(panel, number))) {
      PanelParser::ReportError(nullptr, IDS_PANEL_OUT_OF_MEMORY);
      return FALSE;
    }
    return TRUE;
  }
  if (!CompileExpressionText(panel, text, FALSE, nullptr)) return FALSE;
  if (!out) {
    PanelCode::Reset(panel);
    return TRUE;
  }
  auto* e = new (std::nothrow) CExpression(panel);
  PanelCode* code = e ? PanelCode::Detach() : nullptr;
  if (!code) {
    delete e;
    PanelCode::Reset(panel);
    PanelParser::ReportError(nullptr, IDS_PANEL_OUT_OF_MEMORY);
    return FALSE;
  }
  // The shortcut: a text that begins with a name and is that one alias.
  if (code->GetCount() == 1 && code->GetItem(0).nCode == kTokIdentifier) {
    PanelLexer first(text);
    PanelToken t;
    if (first.NextToken(&t) && t.nCode == kTokIdentifier) code->SetSingleAlias(code->GetItem(0).pAlias);
  }
  e->m_pCode = code;
  code->LinkInputs(e);
  // Its whole update is taking the alias's value: the pass does it
  // without running the code.
  if (CVariable* alias = code->GetSingleAlias()) e->Follow(alias);
  code->Run(&e->m_nValue);
  *out = e;
  return TRUE;
}
