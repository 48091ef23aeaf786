// Track Port: the list of output ports (audio outputs first), a port the
// devices do not give, and the Track > Port command that asks it, records
// its line and is undone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCmdTrackPort.h"
#include "CTrackPortDlg.h"
#include "DialogTestSupport.h"
#include "EngineTestSupport.h"
#include "SeqEngine.h"
#include "TrackCommandTestSupport.h"
#include "TrackDlgRes.h"

using namespace undotest;

namespace {

// A song document with 4 MIDI ports and 2 audio outputs.
class TrackPortDlgTest : public CTrackDocTest {
 protected:
  void SetUp() override {
    SeqClose();
    fmtest::ClearSettingsDir();
    enginetest::SetOutPorts({"Fretmora Capture", "Fretmora Capture", "Fretmora Capture", "Fretmora Capture"});
    const int r = SeqOpen("Sonadrive", 16, FALSE);
    ASSERT_TRUE(r == 0 || r == 2) << r;
    ASSERT_EQ(4, SeqGetMidiOutPortCount());
    m_savedAudio = g_SeqEngine.nAudioOutputs;
    g_SeqEngine.nAudioOutputs = 2;
    CTrackDocTest::SetUp();
  }
  void TearDown() override {
    CTrackDocTest::TearDown();
    g_SeqEngine.nAudioOutputs = m_savedAudio;
    SeqClose();
  }
  struct Shown {
    std::vector<int> ports;  // item data, in list order
    int selected = -2;
  };
  // Opens the dialog on a port, notes what it lists, picks an item (-1:
  // Cancel) and gives the port the caller gets back.
  int Run(int port, int pick, Shown* shown) {
    CDialog::SetModalHook([&](CDialog* d) {
      auto* list = static_cast<CComboBox*>(d->GetDlgItem(IDC_TRKPROP_PORT));
      for (int i = 0; i < list->GetCount(); i++) shown->ports.push_back((int)(LONG_PTR)list->GetItemData(i));
      shown->selected = list->GetCurSel();
      if (pick >= 0) list->SetCurSel(pick);
      dlgtest::Press(d, pick >= 0 ? IDOK : IDCANCEL);
    });
    CTrackPortDlg dlg(&port);
    dlg.DoModal();
    CDialog::SetModalHook(nullptr);
    return port;
  }
  int m_savedAudio = 0;
};

TEST_F(TrackPortDlgTest, ListsTheAudioOutputsFirstAndAPortBeyondTheDevicesLast) {
  struct Case {
    int port;
    std::vector<int> listed;
    int selected;
  } cases[] = {
      {-2, {-2, -1, 0, 1, 2, 3}, 0},
      {-1, {-2, -1, 0, 1, 2, 3}, 1},
      {3, {-2, -1, 0, 1, 2, 3}, 5},
      {9, {-2, -1, 0, 1, 2, 3, 9}, 6},
  };
  for (const Case& c : cases) {
    Shown shown;
    EXPECT_EQ(c.port, Run(c.port, -1, &shown)) << "Cancel keeps the caller's port";
    EXPECT_EQ(c.listed, shown.ports) << c.port;
    EXPECT_EQ(c.selected, shown.selected) << c.port;
  }
}

TEST_F(TrackPortDlgTest, OkGivesThePortOfTheChosenLine) {
  struct Case {
    int start, pick, want;
  } cases[] = {{0, 0, -2}, {0, 1, -1}, {-2, 2, 0}, {0, 5, 3}, {9, 6, 9}};
  for (const Case& c : cases) {
    Shown shown;
    EXPECT_EQ(c.want, Run(c.start, c.pick, &shown)) << c.start << " " << c.pick;
  }
}

TEST_F(TrackPortDlgTest, TrackPortAsksFromTheTracksPortRecordsAndIsUndone) {
  MakeTrack(2)->SetPort(1);
  m_doc->SetCurrentTrack(2);
  int shownSel = -1;
  auto run = [&](int pick) {
    CDialog::SetModalHook([&](CDialog* d) {
      auto* list = static_cast<CComboBox*>(d->GetDlgItem(IDC_TRKPROP_PORT));
      shownSel = list->GetCurSel();
      if (pick >= 0) list->SetCurSel(pick);
      dlgtest::Press(d, pick >= 0 ? IDOK : IDCANCEL);
    });
    CCommand* cmd = new CCmdTrackPort();
    const BOOL ok = cmd->Execute(m_doc->GetSelection());
    CDialog::SetModalHook(nullptr);
    if (ok) m_doc->GetUndoHistory().Add(cmd);
    else delete cmd;
    return ok;
  };
  EXPECT_FALSE(run(-1));
  EXPECT_EQ(3, shownSel) << "port 1 is the fourth line";
  EXPECT_EQ(1, Track(2)->m_nPort);
  EXPECT_TRUE(m_lines.empty());
  ASSERT_TRUE(run(0));
  EXPECT_EQ(-2, Track(2)->m_nPort);
  ASSERT_EQ(1u, m_lines.size());
  EXPECT_NE(std::string::npos, m_lines[0].find("(TrackPort -2 -1)")) << m_lines[0];
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(1, Track(2)->m_nPort);
}

}  // namespace
