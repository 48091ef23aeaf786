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
#include "PanelGraph.h"
#include "TestHost.h"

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
    PanelGraphReset();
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
