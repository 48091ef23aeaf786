// What the panel tests share: a host that records what the panel asks of
// it, a song with tracks, the fixture that keeps every test's panels and
// stream numbering apart, and golden-file comparison.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CMemFile.h"
#include "CPanel.h"
#include "CPanelMemFile.h"
#include "CSeq.h"
#include "CSharedBitmap.h"
#include "CString.h"
#include "CTrack.h"
#include "CWidget.h"
#include "CWnd.h"
#include "IDialvaneHostApp.h"

class CTestHost : public IDialvaneHostApp {
 public:
  void NotifyTrackChanged(int) override {}
  void UpdateTitle() override { ++titles; }
  void UpdateToolBar() override {}
  void BeforeSaveLayout() override {}
  void RestoreFramePlacement() override { ++placements; }
  int RunScript(const char* program, char* result, int size, int, int) override {
    scripts.push_back(program);
    return 1;
  }
  int RunBinding(DWORD b) override {
    bindings.push_back(b);
    return 1;
  }
  void FillCommandList(CComboBox*, DWORD) override {}
  int GetSelectedCommand(CComboBox*, DWORD*) override { return 0; }
  HWND GetActiveWindow() override { return nullptr; }
  DWORD GetLayoutDocValue() override { return 7; }
  BOOL EnsureTrackExists(int) override { return TRUE; }
  BOOL TranslateKey(UINT) override { return FALSE; }
  void SetModified() override { ++modified; }
  CString GetLastOpenedPath() override { return lastOpened.c_str(); }
  CSeq* GetPlayingSong() override { return nullptr; }
  CSeq* GetRecordingSong() override { return nullptr; }
  void SetPanelRecording(BOOL) override {}
  CString GetPanelFolder() override { return folder.c_str(); }
  int GetMaxPanelUndoSteps() override { return 128; }
  int GetBaseOctave() override { return 0; }
  BOOL GetShowWidgetBitmaps() override { return TRUE; }
  void Reserved22() override {}
  void CommitRecording(void*) override {}
  void ShowProgress(int, int, int, int) override {}
  BOOL Reserved25() override { return FALSE; }
  BOOL GetCompilationEnable() override { return FALSE; }
  long GetSelectionFrom() override { return 0; }
  long GetSelectionThru() override { return 0; }

  int titles = 0, placements = 0, modified = 0;
  std::vector<std::string> scripts;
  std::vector<DWORD> bindings;
  std::string lastOpened = "/home/user/panels/Mix.TarvelinDialvane";
  std::string folder;
};

// A song whose tracks have the given numbers; negative ports make audio
// tracks.
struct TestSong {
  explicit TestSong(std::vector<std::pair<int, int>> numberAndPort = {}) : seq(CSeq::Create()) {
    for (auto [n, port] : numberAndPort) {
      CTrack* t = CTrack::Create(seq, n);
      t->m_nPort = port;
    }
  }
  ~TestSong() { CSeq::Destroy(seq); }
  CSeq* seq;
};

// Every test starts with no panel alive and the stream numbering at its
// start, so that ids and image keys come out the same in any order.
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(CPanel::LivePanels().empty());
    CWidget::s_nIdCounter = 0;
    CSharedBitmap::s_nNextKey = 0x1000;
    CPanel::s_nScreenHeight = 800;
  }
  void TearDown() override { CPanel::s_nScreenHeight = 0; }
};

inline std::string FileBytes(CMemFile& f) {
  return std::string((const char*)f.GetBufferPtr(), (size_t)f.GetLength());
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Compares bytes with a file of tests/data; PANEL_WRITE_GOLDEN=1 writes the
// file instead (regenerating a golden file is its own commit).
inline void ExpectGolden(const std::string& bytes, const char* name) {
  std::string path = std::string(FM_TEST_DATA_DIR) + "/" + name;
  if (getenv("PANEL_WRITE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << bytes;
    return;
  }
  std::string want = ReadAll(path);
  ASSERT_FALSE(want.empty()) << "no golden file " << path;
  EXPECT_EQ(want.size(), bytes.size()) << name;
  EXPECT_TRUE(want == bytes) << name << " differs from its golden file";
}
