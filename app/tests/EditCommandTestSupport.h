// Helpers of the edit command tests: a command run on the document's
// selection with its values as set (no dialog) and filed as the document
// would, and the program's Quantize values kept across a test.
#pragma once

#include <vector>

#include "CCmdQuantize.h"
#include "COleVariant.h"
#include "UndoTestSupport.h"

// TRUE when the command was done (the history owns it); deleted otherwise.
inline BOOL DoFiled(undotest::CTestDoc& doc, CCommand* pCmd) {
  if (pCmd->Do(doc.GetSelection())) {
    doc.m_history.Add(pCmd);
    return TRUE;
  }
  delete pCmd;
  return FALSE;
}

// The program's Quantize values are shared by every Quantize: a test that
// changes them keeps the ones it found and puts them back when it ends.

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
