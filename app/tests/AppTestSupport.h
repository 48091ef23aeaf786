// The program's shell started inside a test: fresh settings, no splash, the
// message boxes answered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Afx.h"
#include "CMainFrame.h"
#include "CTarvelinApp.h"
#include "SeqAudioLink.h"
#include "SeqEngineOpen.h"
#include "TestEnv.h"
#include "win32/Win32Module.h"

namespace apptest {

// The texts of the boxes shown since the answer was installed.
inline std::vector<std::string> BoxTexts() {
  std::vector<std::string> out;
  for (const auto& r : AfxMessageBoxLog()) out.push_back(r.text);
  return out;
}

// Sets the status the engine tests' stand-in audio library answers AudOpen with.
inline void SetFakeAudioStatus(int status) {
  // Kept loaded, so that the status stays for the engine's own load.
  static HMODULE h = LoadLibrary("FmTestAudio");
  ASSERT_NE(h, nullptr) << "the stand-in audio library is built with the tests";
  auto set = reinterpret_cast<void (*)(int)>(GetProcAddress(h, "FakeAudioSetStatus"));
  ASSERT_NE(set, nullptr);
  set(status);
}

class ShellTest : public ::testing::Test {
protected:
  void SetUp() override {
    SeqClose();
    fmtest::ClearSettingsDir();
    AfxEnsureApplication();
    m_answer = std::make_unique<CMessageBoxAnswer>(IDOK);
  }
  void TearDown() override {
    Stop();
    m_answer.reset();
    SeqSetAudioLibraryName(nullptr);
    SeqClose();
  }
  // Both start-up stages; false when one stopped.
  bool Start(std::vector<std::string> args = {}) {
    app = std::make_unique<CTarvelinApp>();
    std::vector<char*> argv{const_cast<char*>("fretmora"), const_cast<char*>("--no-splash")};
    for (auto& a : args) argv.push_back(a.data());
    app->SetCommandLine((int)argv.size(), argv.data());
    if (!app->InitApplication()) return false;
    started = true;
    if (!app->InitInstance()) return false;
    AfxPumpMessages();
    return true;
  }
  void Stop() {
    if (!app) return;
    if (app->m_pMainWnd) {
      app->m_bPlaying = FALSE;
      app->m_pMainWnd->DestroyWindow();
    }
    if (started) app->ExitInstance();
    AfxPumpMessages();
    app.reset();
    started = false;
  }
  CMainFrame* Frame() const { return GetMainFrame(); }

  std::unique_ptr<CTarvelinApp> app;
  bool started = false;
  std::unique_ptr<CMessageBoxAnswer> m_answer;
};

}  // namespace apptest
