/*
 * Runs the register tool as a child process and checks from this process what it left behind: the
 * class paths in the registry, the filters the mapper lists and the effects the engine's factory
 * reports. Tool and test share one registry because the fixture sets FRETMORA_DATA_DIR to a new
 * temporary folder and the child inherits it. The tests register first and unregister at the end,
 * and two of them check that the effects are gone again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "AudLibrary.h"
#include "CDelay.h"
#include "IFxFactory.h"
#include "TestEnv.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"

namespace {

std::string InprocPath(REFCLSID clsid) {
  HKEY h = nullptr;
  const std::string key = "CLSID\\" + GuidToString(clsid) + "\\InprocServer32";
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<none>";
  char buf[1024];
  DWORD cb = sizeof buf - 1, type = 0;
  LONG rc = RegQueryValueEx(h, nullptr, nullptr, &type, (LPBYTE)buf, &cb);
  RegCloseKey(h);
  if (rc != ERROR_SUCCESS) return "<none>";
  return std::string(buf);   // stored with its zero
}

// The installed form: the register tool fills the install's machine
// registry; a user with no registry files of their own sees the classes.
class DelayInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    m_data = fmtest::MakeTempDir("data");
    setenv("FRETMORA_DATA_DIR", m_data.c_str(), 1);
  }
  void TearDown() override { unsetenv("FRETMORA_DATA_DIR"); }
  // Standard error is folded into the output so that a failing ASSERT can print what the tool
  // complained about.
  int RegSvr(const std::string& args, std::string* out) {
    return fmtest::RunCommand(std::string(FM_REGSVR) + " " + args + " 2>&1", out);
  }
  std::string m_data;
};

TEST_F(DelayInstall, TheMachineRegistryServesEveryUserUntilUnregistered) {
  std::string out;
  ASSERT_EQ(RegSvr("--machine Delay", &out), 0) << out;
  EXPECT_TRUE(fmtest::HaveFile((m_data + "/registry/HKEY_CLASSES_ROOT.reg").c_str()));
  EXPECT_FALSE(fmtest::HaveFile((fmtest::SettingsDir() + "/HKEY_CLASSES_ROOT.reg").c_str()))
      << "the user's files are untouched";
  EXPECT_EQ(InprocPath(CLSID_DelayChorus), GetLibraryFolder() + "/libDelay.so");

  // The filters are found as the hosts find effects: audio in, audio out.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  IFilterMapper* mapper = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper, (void**)&mapper),
            S_OK);
  // Returns -1 when the enumeration itself fails, so that an expected 0 after unregistering can't
  // be met by a broken mapper.
  auto listed = [&] {
    IEnumRegFilters* e = nullptr;
    int n = 0;
    if (mapper->EnumMatchingFilters(&e, 0, TRUE, MEDIATYPE_Audio, GUID_NULL, FALSE, TRUE, MEDIATYPE_Audio,
                                    GUID_NULL) != S_OK)
      return -1;
    REGFILTER* rf = nullptr;
    ULONG got = 0;
    while (e->Next(1, &rf, &got) == S_OK && got == 1) {
      // The name is copied because the REGFILTER block is freed before the next round.
      const std::u16string name(rf->Name);
      if (name == u"Qovex Delay/Echo" || name == u"Qovex Chorus" || name == u"Qovex Flanger") n++;
      CoTaskMemFree(rf);
    }
    e->Release();
    return n;
  };
  EXPECT_EQ(listed(), 3);
  IBaseFilter* f = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_DelayFlanger, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
  f->Release();

  ASSERT_EQ(RegSvr("--machine -u Delay", &out), 0) << out;
  // The same mapper object is asked again, which shows that it notices a change made by another
  // process.
  EXPECT_EQ(listed(), 0);
  EXPECT_EQ(InprocPath(CLSID_DelayChorus), "<none>");
  mapper->Release();
  CoUninitialize();
}

TEST_F(DelayInstall, AStagedInstallWritesTheFinalPaths) {
  // Staged under the build tree's parent folder: the paths written are the
  // ones below it.
  const std::string lib = GetLibraryFolder();
  // The search starts at 1 to skip the leading slash: for /home/u/build the stage is /home, and
  // the path expected in the registry is /u/build/libDelay.so.
  const std::string stage = lib.substr(0, lib.find('/', 1));
  std::string out;
  ASSERT_EQ(fmtest::RunCommand("DESTDIR=" + stage + " " + std::string(FM_REGSVR) + " --machine Delay 2>&1", &out), 0)
      << out;
  EXPECT_EQ(InprocPath(CLSID_DelayEcho), lib.substr(stage.size()) + "/libDelay.so");
  ASSERT_EQ(RegSvr("--machine -u Delay", &out), 0) << out;
}

}  // namespace


namespace {

int QovexEffects() {
  IFxFactory* fx = nullptr;
  if (!AudGetFxFactory(&fx) || !fx) return -1;
  int n = 0;
  for (int i = 0; i < fx->GetPlugInCount(); i++) {
    FXPLUGININFO info{};
    // rfind with position 0 matches only at the start, so it is a prefix test.
    if (fx->GetPlugInInfo(i, &info) == S_OK && std::string(info.szName).rfind("Qovex ", 0) == 0) n++;
  }
  return n;
}

TEST_F(DelayInstall, TheDriversEffectFactoryListsTheInstalledEffects) {
  std::string out;
  ASSERT_EQ(RegSvr("--machine Delay", &out), 0) << out;
  ASSERT_EQ(AudOpen("Sonadrive", FALSE, 16), 0);
  EXPECT_EQ(QovexEffects(), 3);
  AudClose();
  // The engine is closed before the effects are unregistered and opened again after, so the second
  // count comes from a factory fetched after the change.
  ASSERT_EQ(RegSvr("--machine -u Delay", &out), 0) << out;
  ASSERT_EQ(AudOpen("Sonadrive", FALSE, 16), 0);
  EXPECT_EQ(QovexEffects(), 0);
  AudClose();
}

}  // namespace
