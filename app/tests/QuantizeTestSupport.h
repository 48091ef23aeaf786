// The program's Quantize values are shared by every Quantize: a test that
// changes them keeps the ones it found and puts them back when it ends.
#pragma once

#include <vector>

#include "CCmdQuantize.h"
#include "COleVariant.h"

class CKeepQuantizeProps {
 public:
  CKeepQuantizeProps() {
    for (int i = 0; i < CQuantizeProps::Count; i++) {
      COleVariant v;
      CCmdQuantize::Props().At(i)->GetValue(v);
      m_values.push_back((long)v.lVal);
    }
  }
  ~CKeepQuantizeProps() {
    for (int i = 0; i < CQuantizeProps::Count; i++)
      CCmdQuantize::Props().At(i)->SetValue(COleVariant(m_values[(size_t)i]));
  }
  CKeepQuantizeProps(const CKeepQuantizeProps&) = delete;
  CKeepQuantizeProps& operator=(const CKeepQuantizeProps&) = delete;

 private:
  std::vector<long> m_values;
};
