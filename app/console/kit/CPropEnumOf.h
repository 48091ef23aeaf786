// An enumeration value of one enumeration type: the integer with its range of
// CPropEnum, and a type of its own, so that assigning from a value of another
// enumeration (or any other typed value) is refused.
#pragma once

#include "CPropPlain.h"

template <class E>
class CPropEnumOf : public CPropEnum {
public:
  explicit CPropEnumOf(int value = 0, int min = 0, int max = INT_MAX) : CPropEnum(value, min, max) {}
  CProperty* Clone() const override { return new CPropEnumOf(*this); }
  E Get() const { return (E)GetInt(); }
  // Into the range; FALSE (unchanged) outside it.
  BOOL Set(int v) {
    if (v < m_int.m_nMin || v > m_int.m_nMax) return FALSE;
    m_int.m_nValue = v;
    return TRUE;
  }
};
