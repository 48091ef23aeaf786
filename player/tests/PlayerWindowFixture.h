// The player's window started as a user starts it, for the window tests:
// a fresh settings folder, the options at their defaults, and what the
// tests read of the list and the buttons.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Afx.h"
#include "CCarousetApp.h"
#include "CCarousetDoc.h"
#include "CCarousetOptions.h"
#include "CCarousetView.h"
#include "CMainFrame.h"
#include "CPlaylistCtrl.h"
#include "CRegKeyBase.h"
#include "testsupport/TestEnv.h"

namespace fmplayertest {

namespace fs = std::filesystem;

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

class PlayerWindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    m_dir = fmtest::MakeTempDir("crz");
    CRegKeyBase(kCarousetRegRoot, "", FALSE, REGHIVE_CURRENT_USER).DeleteSubKeyTree("Options");
    CRegKeyBase(kCarousetRegRoot, "", FALSE, REGHIVE_CURRENT_USER).DeleteSubKeyTree("Window");
    CarousetOptions() = CCarousetOptions();
  }
  void TearDown() override {
    if (m_app && m_app->GetMainFrame()) {
      CMessageBoxAnswer no(IDNO);
      m_app->GetMainFrame()->SendMessage(WM_CLOSE);
    }
    if (m_app) m_app->ExitInstance();
    m_app.reset();
  }
  BOOL Start(const std::vector<std::string>& args = {}) {
    m_app = std::make_unique<CCarousetApp>();
    return m_app->Start(args);
  }
  std::string Touch(const std::string& rel) {
    fs::path p = fs::path(m_dir) / rel;
    WriteFile(p, "x");
    return p.string();
  }
  CMainFrame* Frame() const { return m_app->GetMainFrame(); }
  CCarousetView* View() const { return Frame()->GetPlaylistView(); }
  CCarousetDoc* Doc() const { return View()->GetDocument(); }
  CPlaylistCtrl* Ctrl() const { return View()->GetCtrl(); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < View()->GetList().GetCount(); ++i) out.push_back(Ctrl()->EntryText(i, FALSE, TRUE));
    return out;
  }
  // Which of the six buttons are enabled, in table order.
  std::vector<bool> Buttons() const {
    std::vector<bool> out;
    for (int i = 0; i < 6; ++i) out.push_back(View()->GetButton(i).IsWindowEnabled());
    return out;
  }

  std::unique_ptr<CCarousetApp> m_app;
  std::string m_dir;
  const std::string m_end = CPlaylistCtrl::EndLineText();
};

// A Standard MIDI File of one track with one short note.
inline std::string SmallMidi() {
  std::string trk = {0x00, (char)0x90, 0x3C, 0x64, 0x60, (char)0x80, 0x3C, 0x40, 0x00, (char)0xFF, 0x2F, 0x00};
  return std::string("MThd\0\0\0\6\0\0\0\1\x01\xE0MTrk\0\0\0", 21) + (char)trk.size() + trk;
}

}  // namespace fmplayertest
