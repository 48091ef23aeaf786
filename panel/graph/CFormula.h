// "alias = expression" as a node of the dependency graph: in the pass it
// evaluates its code and writes the result into its target alias, whose
// change then joins the running pass. The formula depends on the aliases
// it reads, never on its target.
#pragma once

#include <cstddef>

#include <cstring>

#include "CDependent.h"

class CVariable;
class PanelCode;

class CFormula : public CDependent {
 public:
  explicit CFormula(CPanel* panel);
  ~CFormula() override;

  CDependent* GetAssignTarget() override;
  int GetKind() const override { return kFormula; }
  BOOL BeginUpdate() override;
  int GetValue() const override;

  void SetTarget(CVariable* alias);
  CVariable* GetTarget() const { return m_pTarget; }
  // A formula is a name, '=' and an expression: a text without '=' is
  // none, and need not be parsed as one.
  static bool MayBeFormula(const char* text) { return text && strchr(text, '=') != nullptr; }
  static BOOL Parse(CPanel* panel, const char* text, CFormula** out);
  const PanelCode* GetCode() const { return m_pCode; }
  // Its place in the list of its panel's formulas (the list keeps it).
  size_t m_nListPlace = 0;

 private:
  CVariable* m_pTarget = nullptr;
  PanelCode* m_pCode = nullptr;
};
