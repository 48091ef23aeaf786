// A named integer of one panel: the alias that widgets, expressions,
// formulas and actions share. It lives while something references it and
// pushes a new value at once to the widgets that show it; computed nodes
// wait for the propagation pass.
#pragma once

#include <string>

#include "CDependent.h"

class CVariable final : public CDependent {
 public:
  // Enters the panel's sorted list of aliases.
  CVariable(CPanel* panel, const char* name);
  ~CVariable() override;

  int AddRef() override { return ++m_nRefs; }
  int Release() override;
  int SetValue(int value, BOOL propagate, CDependent* originator, int force) override;
  CDependent* GetAssignTarget() override { return this; }
  CVariable* AsVariable() override { return this; }
  BOOL IsVariable() const override { return TRUE; }
  int GetKind() const override { return kAlias; }
  const char* GetName() const override { return m_name.c_str(); }
  size_t GetNameLength() const { return m_name.size(); }
  // A variable joined to this one takes its value at once.
  void OnVariableChanged(CVariable* variable, int value, int force) override {
    SetValue(value, FALSE, nullptr, force);
  }
  int GetRefCount() const { return m_nRefs; }
  // Its place in the list of its panel's aliases (the list keeps it).
  size_t m_nListPlace = 0;

 private:
  std::string m_name;
  int m_nRefs = 0;
  // Set while it is destroyed: unlinking gives references back, never
  // deletes it a second time.
  bool m_bDying = false;
};
