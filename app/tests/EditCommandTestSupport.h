// Helpers of the edit command tests: a command run on the document's
// selection with its values as set (no dialog) and filed as the document
// would, and the program's Quantize values kept across a test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "CCmdQuantize.h"
#include "COleVariant.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "Ksl.h"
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

// The times of a clip's events, in order.
inline std::vector<LONG> EventTimes(CStream* c) {
  std::vector<LONG> t;
  for (int i = 0; i < c->GetEventCount(); i++) t.push_back((LONG)c->GetEventAt(i).GetTime());
  return t;
}

// The program's song document without windows, for the script forms and
// the dialogs run from it: programs run as the control socket runs them.
class CEditDocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSongFrameAndView(nullptr, nullptr);
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
  }
  void TearDown() override {
    CMessageBoxAnswer no(IDNO);
    DestroyDocTemplate();
    SetSongFrameAndView(nullptr, nullptr);
  }
  // The reply; the last message shown (a script error) in m_box.
  std::string RunKsl(const std::string& text) {
    CMessageBoxAnswer ok(IDOK);
    AfxClearMessageBoxLog();
    char reply[64] = "";
    KslRunProgram(m_doc, text.c_str(), reply, sizeof reply);
    m_box = AfxMessageBoxLog().empty() ? std::string() : AfxMessageBoxLog().back().text;
    return reply;
  }
  // A clip of notes on track 0 (keys 60, 61, ...), the track selected.
  CStream* SelectedNotes(const std::vector<LONG>& times) {
    CStream* c = undotest::AddClip(m_doc->GetSeq(), 0, times);
    m_doc->GetSelection()->SelectTrack(0, TRUE);
    m_doc->GetSelection()->SetTimeRange(0, 100000);
    return c;
  }
  CTarvelinDoc* m_doc = nullptr;
  std::string m_box;
};
