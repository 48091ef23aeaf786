// The instrument manager's tests start from the engine's freshly made
// defaults with a small synthesizer and its lists, and see what the manager
// tells the program through a host of their own.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "Afx.h"
#include "AfxMsgBox.h"
#include "CInstrument.h"
#include "CRealNameList.h"
#include "CTreeViewNode.h"
#include "InstrumentFile.h"
#include "TestEnv.h"

namespace instrmgrtest {

struct Host : IInstrMgrHostApp {
  int GetOutputPortCount() override { return 1; }
  LPCSTR GetOutputPortName(int) override { return "Port"; }
  void SetStatusText(LPCSTR format, ...) override {
    if (!format) return;
    char buf[512];
    va_list a;
    va_start(a, format);
    std::vsnprintf(buf, sizeof buf, format, a);
    va_end(a);
    status.push_back(buf);
  }
  void ShowMessage(LPCSTR text) override { messages.push_back(text ? text : ""); }
  void InstrumentsChanged() override { ++changed; }
  std::vector<std::string> messages, status;
  int changed = 0;
};

// At the end of the run the engine's definitions go, so that nothing is
// left for the process's exit to drop.
class InstrMgrEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    SeqDestroyInstruments();
    SeqDestroyNameLists();
  }
};
inline ::testing::Environment* const g_instrMgrEnvironment =
    ::testing::AddGlobalTestEnvironment(new InstrMgrEnvironment);

class InstrMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    AfxEnsureApplication();
    SeqDestroyInstruments();
    SeqDestroyNameLists();
    ASSERT_TRUE(SeqCreateDefaultNameLists());
    SeqSetInstrumentChangeSink(&host);
    gm = AddList(SeqGetPatchNameLists(), "General MIDI");
    gm->SetName(0, "Acoustic Grand Piano");
    piano = AddList(SeqGetPatchNameLists(), "Piano");
    piano->SetName(0, "Grand");
    piano->SetName(1, "Upright");
    drums = AddList(SeqGetNoteNameLists(), "Drum Kit");
    drums->SetName(36, "Kick");
    ctrl = AddList(SeqGetControllerNameLists(), "Synth Controllers");
    ctrl->SetName(7, "Volume");
    synth = new CInstrument("Test Synth");
    ASSERT_TRUE(SeqAddInstrument(SeqGetInstruments(), synth));
    synth->SetPatchNames(-1, gm);
    AfxClearMessageBoxLog();
  }
  void TearDown() override {
    SeqSetInstrumentChangeSink(nullptr);
    InstrMgrShared() = CInstrMgrShared{};
    SeqDestroyInstruments();
    SeqDestroyNameLists();
    SeqCreateDefaultNameLists();
  }
  static CRealNameList* AddList(CNameListSet* set, const char* name, int size = 128) {
    auto* list = new CRealNameList(size, name, nullptr);
    EXPECT_TRUE(SeqAddNameList(set, list));
    return list;
  }
  Host host;
  CRealNameList *gm = nullptr, *piano = nullptr, *drums = nullptr, *ctrl = nullptr;
  CInstrument* synth = nullptr;
};

// The labels of an item's children.
inline std::vector<std::string> Labels(CTreeCtrl& tree, HTREEITEM parent) {
  std::vector<std::string> out;
  for (HTREEITEM h = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h))
    out.push_back(tree.GetItemText(h).GetString());
  return out;
}

// The child of an item whose label is the text.
inline HTREEITEM Child(CTreeCtrl& tree, HTREEITEM parent, const std::string& label) {
  for (HTREEITEM h = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h))
    if (tree.GetItemText(h).GetString() == label) return h;
  return nullptr;
}

// Types the text into the item's label edit and confirms it.
inline void TypeLabel(CTreeCtrl& tree, HTREEITEM item, const char* text) {
  CEdit* edit = tree.GetEditControl();
  if (!edit) edit = tree.EditLabel(item);
  ASSERT_NE(edit, nullptr);
  edit->SetWindowText(text);
  tree.EndEditLabelNow(FALSE);
}

}  // namespace instrmgrtest
