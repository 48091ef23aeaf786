// Stand-in of the panel's dependency-graph node until the widget layer is
// built: what the panel's indexes need of it, its kind.
#pragma once

class CPanel;

class CDependent {
 public:
  // 0 alias, 1 expression, 2 formula, 3 action, 4 widget.
  enum { kAlias, kExpression, kFormula, kAction, kWidget };
  explicit CDependent(CPanel* panel) : m_pPanel(panel) {}
  virtual ~CDependent() = default;
  virtual int GetKind() const = 0;
  CPanel* GetPanel() const { return m_pPanel; }
  void SetPanel(CPanel* panel) { m_pPanel = panel; }

 protected:
  CPanel* m_pPanel;
};

class CExpression : public CDependent {
 public:
  using CDependent::CDependent;
  int GetKind() const override { return kExpression; }
};

class CFormula : public CDependent {
 public:
  using CDependent::CDependent;
  int GetKind() const override { return kFormula; }
};
