// A song document in a window for the tests of the document's commands: the
// application object (for the transport flags), a second song to play, the
// update state of a command as the menus would see it, and a KSL recorder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "CAppView.h"
#include "CCmdTarget.h"
#include "CSeq.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrkEvtSelection.h"
#include "MacroRecord.h"
#include "SeqEngine.h"
#include "SeqTransport.h"
#include "DocTestSupport.h"

namespace doccmdtest {

struct UiState {
  BOOL bHandled = FALSE;
  BOOL bEnabled = TRUE;
  int nCheck = 0;
  std::string text;
};

// The update of one command through the window's routing, as a menu asks
// before it opens (a command without any handler shows disabled).
inline UiState Update(CCmdTarget* pTarget, UINT nId) {
  CCmdUI ui;
  ui.m_nID = nId;
  UiState s;
  s.bHandled = ui.DoUpdate(pTarget, TRUE);
  s.bEnabled = ui.m_bEnabled;
  s.nCheck = ui.m_nCheck;
  s.text = (LPCSTR)ui.m_strText;
  return s;
}

// Runs a command through the routing; FALSE when nobody handled it.
inline BOOL RunCmd(CCmdTarget* pTarget, UINT nId) { return pTarget->OnCmdMsg(nId, CN_COMMAND, nullptr, nullptr); }

// The transport as the enabling rules see it.
enum State { Stopped, ThisPlaying, OtherPlaying, Recording };

class DocCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSongFrameAndView(nullptr, RUNTIME_CLASS(CAppView));
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    m_frame = m_doc->GetViews().at(0)->GetParentFrame();
    ASSERT_NE(nullptr, m_frame);
    m_other = CSeq::Create();
    SetMacroRecorder([this](const char* line) { m_lines.push_back(line); });
  }
  void TearDown() override {
    SetMacroRecorder(nullptr);
    SetState(Stopped);
    CMessageBoxAnswer no(IDNO);
    DestroyDocTemplate();
    SetSongFrameAndView(nullptr, nullptr);
    CSeq::Destroy(m_other);
  }

  void SetState(State s) {
    m_app.m_bPlaying = s != Stopped;
    m_app.m_bRecording = s == Recording;
    SeqSetPlaySong(s == OtherPlaying ? m_other : s == Stopped ? nullptr : m_doc->GetSeq());
  }
  UiState Ui(UINT nId) { return Update(m_frame, nId); }
  BOOL Enabled(UINT nId) { return Ui(nId).bEnabled; }
  BOOL Exec(UINT nId) { return RunCmd(m_frame, nId); }

  CTarvelinApp m_app;
  CTarvelinDoc* m_doc = nullptr;
  CWnd* m_frame = nullptr;
  CSeq* m_other = nullptr;
  std::vector<std::string> m_lines;
};

}  // namespace doccmdtest
