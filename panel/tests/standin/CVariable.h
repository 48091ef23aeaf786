// Stand-in of a named panel variable: registers itself with its panel.
#pragma once

#include <string>

#include "CDependent.h"

class CVariable : public CDependent {
 public:
  CVariable(CPanel* panel, const char* name);
  ~CVariable() override;
  int GetKind() const override { return kAlias; }
  const char* GetName() const { return m_name.c_str(); }

 private:
  std::string m_name;
};
