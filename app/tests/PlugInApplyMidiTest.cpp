// An installed MIDI plug-in applied offline from its menu command: the
// engine's test Transpose (+12) over the selected notes only, each clip
// keeping its start, and undone.
#include <gtest/gtest.h>

#include <vector>

#include "CDialog.h"
#include "CEvent.h"
#include "CMidiPlugInManager.h"
#include "CPlugIn.h"
#include "CStream.h"
#include "CTrack.h"
#include "CUndoHistory.h"
#include "DocCommandTestSupport.h"
#include "PlugInTestSupport.h"
#include "IFxChain.h"
#include "SeqEngineOpen.h"
#include "SongCmdRes.h"
#include "TestEnv.h"
#include "UndoTestSupport.h"
#include "win32/Win32Module.h"

using namespace doccmdtest;

namespace {

class PlugInApplyMidiTest : public DocCommandTest {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    DocCommandTest::SetUp();
    // The engine's test library registers its MIDI plug-ins, the audio one
    // the page they name.
    plugintest::RegisterServer("FmMfxTest");
    plugintest::RegisterServer("FmFxTest");
    if (HasFatalFailure()) return;
    m_midi = CMidiPlugInManager::GetInstance();
    ASSERT_TRUE(m_midi->Init());
    m_midi->Enumerate();
    IPlugInCommands::SetMidiInstance(m_midi);
    CDialog::SetModalHook([](CDialog* d) { d->EndDialog(IDOK); });
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    IPlugInCommands::SetMidiInstance(nullptr);
    if (m_midi) m_midi->Terminate();
    DocCommandTest::TearDown();
    if (m_engine) SeqClose();
  }
  // The engine makes the songs' MIDI effect inserts.
  void OpenEngine() {
    ASSERT_NE(SeqOpen("x", 16, TRUE), SEQOPEN_FAILED);
    m_engine = true;
  }
  bool m_engine = false;
  UINT CommandOf(const char* name) {
    for (int i = 0; i < m_midi->GetCount(); i++)
      if (m_midi->GetAt(i)->m_strShortName == name) return m_midi->GetFirstCommandId() + (UINT)i;
    ADD_FAILURE() << name << " is not listed";
    return 0;
  }
  // Each clip of the track as (time, key) of its notes, with its start first.
  std::vector<std::vector<int>> Notes(int nTrack) {
    std::vector<std::vector<int>> out;
    CTrack* t = m_doc->GetSeq()->GetTrack(nTrack);
    for (int c = 0; t && c < t->GetClipCount(); c++) {
      CStream* s = t->GetClip(c);
      std::vector<int> v{(int)s->GetStartTime()};
      for (int i = 0; i < s->GetEventCount(); i++) {
        CEvent e;
        s->GetEvent(e, i);
        v.push_back((int)e.GetTime());
        v.push_back(e.GetType() == CEvent::Note ? e.GetKey() : -1);
      }
      out.push_back(v);
    }
    return out;
  }
  CMidiPlugInManager* m_midi = nullptr;
};

TEST_F(PlugInApplyMidiTest, TransposeMovesOnlyTheSelectedNotesAndEachClipKeepsItsStart) {
  CSeq* seq = m_doc->GetSeq();
  undotest::AddClip(seq, 1, {480, 600, 900}, 480);
  undotest::AddClip(seq, 1, {1000, 1200}, 960);
  const std::vector<std::vector<int>> before = Notes(1);
  CTrkEvtSelection* sel = m_doc->GetSelection();
  sel->SelectNone();
  sel->SelectTrack(1, TRUE);
  sel->SetTimeRange(500, 1100);   // the first clip's last two notes, the second's first
  const UINT id = CommandOf("Transpose Test");
  ASSERT_TRUE(Enabled(id));
  ASSERT_TRUE(Exec(id));
  ASSERT_EQ(1, m_doc->GetUndoHistory().GetCount());
  EXPECT_EQ((std::vector<std::vector<int>>{{480, 480, 60, 600, 73, 900, 74}, {1000, 1000, 72, 1200, 61}}), Notes(1));
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(before, Notes(1));
}

TEST_F(PlugInApplyMidiTest, AMidiCommandIsEnabledWithoutASelectionButNotWhileRecording) {
  const UINT id = CommandOf("Transpose Test");
  m_doc->GetSelection()->SelectNone();
  EXPECT_TRUE(Enabled(id));
  SetState(Recording);
  EXPECT_FALSE(Enabled(id));
  SetState(Stopped);
}

}  // namespace

namespace {

// A selected track without clips: the plug-in gets the generate marker in a
// new clip, passes it on and makes nothing else, so the clip and the marker
// go and the song is as it was.
TEST_F(PlugInApplyMidiTest, OnATrackWithoutClipsAPlugInThatMakesNothingLeavesTheSongAsItWas) {
  CSeq* seq = m_doc->GetSeq();
  CTrack::Create(seq, 2);
  const std::string before = undotest::Bytes(seq);
  CTrkEvtSelection* sel = m_doc->GetSelection();
  sel->SelectNone();
  sel->SelectTrack(2, TRUE);
  sel->SetTimeRange(0, 1000);
  Exec(CommandOf("Transpose Test"));
  EXPECT_EQ(0, seq->GetTrack(2)->GetClipCount());
  EXPECT_EQ(before, undotest::Bytes(seq));
}

}  // namespace

namespace {

const CLSID kTranspose = {0x6A3C0F10, 0x2B4D, 0x4E1A, {0x8C, 0x11, 0x30, 0x00, 0x00, 0x00, 0x00, 0x01}};

// Apply MIDI Effects runs a track insert's plug-ins in chain order, each on
// the one before's output; with the delete flag the insert is emptied, and
// undo brings the events back but not the plug-ins.
TEST_F(PlugInApplyMidiTest, ApplyMidiEffectsRunsTheChainInOrderAndEmptiesTheInsert) {
  CSeq* seq = m_doc->GetSeq();
  undotest::AddClip(seq, 1, {0, 120});
  undotest::AddClip(seq, 2, {0});
  OpenEngine();
  IFxChain* chain = nullptr;
  ASSERT_TRUE(seq->GetMidiFxInsert(1, nullptr, &chain, TRUE));
  ASSERT_TRUE(chain->Insert(0, kTranspose));
  ASSERT_TRUE(chain->Insert(1, kTranspose));
  const std::vector<std::vector<int>> before = Notes(1), other = Notes(2);
  m_doc->GetSelection()->SelectAll();
  ASSERT_TRUE(Enabled(ID_APPLY_MIDIFX));
  ASSERT_TRUE(Exec(ID_APPLY_MIDIFX));
  EXPECT_EQ((std::vector<std::vector<int>>{{0, 0, 84, 120, 85}}), Notes(1)) << "both plug-ins, one after the other";
  EXPECT_EQ(other, Notes(2)) << "a track without an insert";
  EXPECT_EQ(0, chain->GetCount());
  EXPECT_FALSE(Enabled(ID_APPLY_MIDIFX)) << "no insert holds a plug-in now";
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(before, Notes(1));
  EXPECT_EQ(0, chain->GetCount()) << "undo does not bring the plug-ins back";
}

TEST_F(PlugInApplyMidiTest, ApplyMidiEffectsKeepsTheInsertWhenAskedAndIsOffWhilePlaying) {
  CSeq* seq = m_doc->GetSeq();
  undotest::AddClip(seq, 1, {0});
  OpenEngine();
  IFxChain* chain = nullptr;
  ASSERT_TRUE(seq->GetMidiFxInsert(1, nullptr, &chain, TRUE));
  ASSERT_TRUE(chain->Insert(0, kTranspose));
  m_doc->GetSelection()->SelectAll();
  SetState(ThisPlaying);
  EXPECT_FALSE(Enabled(ID_APPLY_MIDIFX));
  SetState(Stopped);
  CDialog::SetModalHook([](CDialog* d) {
    d->CheckDlgButton(1750, BST_UNCHECKED);
    d->OnOK();
  });
  ASSERT_TRUE(Exec(ID_APPLY_MIDIFX));
  EXPECT_EQ((std::vector<std::vector<int>>{{0, 0, 72}}), Notes(1));
  EXPECT_EQ(1, chain->GetCount()) << "the plug-in stays in the insert";
}

}  // namespace
