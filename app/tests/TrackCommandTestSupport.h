// The song document of the track command tests, with the macro recorder's
// lines collected and any dialog hook removed at the end.
#pragma once

#include <string>
#include <vector>

#include "CDialog.h"
#include "CSeq.h"
#include "CTrack.h"
#include "EditCommandTestSupport.h"
#include "MacroRecord.h"

class CTrackDocTest : public CEditDocTest {
 protected:
  void SetUp() override {
    CEditDocTest::SetUp();
    SetMacroRecorder([this](const char* line) { m_lines.push_back(line); });
  }
  void TearDown() override {
    SetMacroRecorder(nullptr);
    CDialog::SetModalHook(nullptr);
    CEditDocTest::TearDown();
  }
  CSeq* Seq() { return m_doc->GetSeq(); }
  CTrack* Track(int n) { return Seq()->GetTrack(n); }
  CTrack* MakeTrack(int n) {
    CTrack* t = Track(n);
    return t ? t : CTrack::Create(Seq(), n);
  }
  std::vector<std::string> m_lines;
};
