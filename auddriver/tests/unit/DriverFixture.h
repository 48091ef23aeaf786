// The driver's device set on virtual cards, without the engine: a fresh
// settings folder, the Win32 core opened, the port tables built from the
// cards, the settings read ("Profiled" 1, so that no profiler runs).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCore32.h"
#include "CDXConfig.h"
#include "CWaveDevices.h"
#include "TestEnv.h"
#include "afx/AfxMsgBox.h"
#include "mme/MmWaveDevices.h"
#include "afx/CDialog.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Settings.h"
#include "win32/Win32Ui.h"

class CNoOwner : public IUnknown {
public:
  STDMETHOD(QueryInterface)(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
};

class DriverFixture : public ::testing::Test {
protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    AfxClearMessageBoxLog();
  }
  void TearDown() override {
    theWaveDevices.CloseAll();
    delete m_cfg;
    m_cfg = nullptr;
    while (theCore32.GetOpenCount()) theCore32.Close();
    theWaveCore = nullptr;
    EXPECT_EQ(FmWaveOpenHandleCount(), 0u);
    FmWaveSetVirtualCards(FmWaveDefaultVirtualCards());
  }
  // Cards, then settings ("Wave" keys as text), then the device set is built
  // as the driver object builds it.
  void Build(const std::vector<FmWaveVirtualCard>& cards, const std::vector<std::pair<std::string, std::string>>& wave = {}) {
    ASSERT_TRUE(FmWaveSetVirtualCards(cards));
    std::string ini = FmSettingsFile("Sonadrive.INI");
    WritePrivateProfileString("Wave", "Profiled", "1", ini.c_str());
    for (auto& [k, v] : wave) WritePrivateProfileString("Wave", k.c_str(), v.c_str(), ini.c_str());
    m_cfg = new CDXConfig(&m_owner);
    theWaveCore = &theCore32;
    theCore32.Open();
    CWaveDevices::BuildPortTables();
    m_cfg->UpdateData(FALSE);
  }
  CDXConfig& Cfg() { return *m_cfg; }

  CNoOwner m_owner;
  CDXConfig* m_cfg = nullptr;
};
