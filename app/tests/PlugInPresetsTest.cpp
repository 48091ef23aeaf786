// The user presets of a host's list: a large preset goes to a file that its
// value names, small ones are values of their own; a preset whose file is
// empty or missing loads nothing; Delete takes the file with the value.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CPlugInPresets.h"
#include "CRegKey.h"
#include "testsupport/TestEnv.h"
#include "win32/Win32Registry.h"

namespace {

// An object whose state is a block of bytes.
class CBlockState : public IPersistStream {
 public:
  STDMETHOD(QueryInterface)(REFIID, void** out) override { return *out = nullptr, E_NOINTERFACE; }
  STDMETHOD_(ULONG, AddRef)() override { return 1; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(GetClassID)(CLSID*) override { return E_FAIL; }
  STDMETHOD(IsDirty)() override { return S_OK; }
  STDMETHOD(Load)(IStream* s) override {
    loads++;
    std::vector<BYTE> got;
    BYTE buf[512];
    ULONG n = 0;
    do {
      if (FAILED(s->Read(buf, sizeof buf, &n))) return E_FAIL;
      got.insert(got.end(), buf, buf + n);
    } while (n == sizeof buf);
    state = got;
    return S_OK;
  }
  STDMETHOD(Save)(IStream* s, BOOL) override {
    ULONG n = 0;
    return s->Write(state.data(), (ULONG)state.size(), &n);
  }
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) override { return size->QuadPart = state.size(), S_OK; }
  std::vector<BYTE> state;
  int loads = 0;
};

const GUID kId = {0x1b2c3d4e, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

class PlugInPresetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPlugInPresets::ForgetAllSelections();
    ASSERT_TRUE(m_host.CreateEx(0, "PresetHost", "host", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr));
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_SORT, CRect(0, 0, 200, 20), &m_host, 1448));
    m_presets = std::make_unique<CPlugInPresets>(&m_list, kId, nullptr, &m_state, nullptr);
    m_presets->FindRemembered();
  }
  void TearDown() override {
    m_presets.reset();
    m_host.DestroyWindow();
  }
  std::vector<BYTE> Block(size_t n, BYTE seed) {
    std::vector<BYTE> b(n);
    for (size_t i = 0; i < n; i++) b[i] = (BYTE)(seed + i * 7);
    return b;
  }
  BOOL SaveAs(const char* name, const std::vector<BYTE>& bytes) {
    m_state.state = bytes;
    m_list.SetWindowText(name);
    return m_presets->Save();
  }
  void Choose(const char* name) {
    m_list.SetCurSel(m_list.FindStringExact(-1, name));
    m_presets->Apply();
  }
  CWnd m_host;
  CComboBox m_list;
  CBlockState m_state;
  std::unique_ptr<CPlugInPresets> m_presets;
};

TEST_F(PlugInPresetsTest, LargePresetsLiveInFilesSmallOnesInValues) {
  const std::vector<BYTE> big = Block(3000, 1), small = Block(40, 9);
  ASSERT_TRUE(SaveAs("Big", big));
  ASSERT_TRUE(SaveAs("Small", small));
  std::unique_ptr<CRegKey> key(CPlugInPresets::NewAppKey(kId, FALSE));
  std::string path;
  key->GetStringCS("Big", "", path);
  EXPECT_EQ(path, CPlugInPresets::PresetFilePath(kId, "Big"));
  EXPECT_EQ(fmtest::ReadFile(path), std::string(big.begin(), big.end()));
  EXPECT_EQ(key->GetBinarySize("Small"), small.size());
  // A fresh list finds both, sorted, and loads each as it was saved.
  m_list.ResetContent();
  ASSERT_TRUE(m_presets->FillList(FALSE));
  ASSERT_EQ(m_list.GetCount(), 2);
  CString first;
  m_list.GetLBText(0, first);
  EXPECT_STREQ(first, "Big");
  m_state.state.clear();
  Choose("Big");
  EXPECT_EQ(m_state.state, big);
  Choose("Small");
  EXPECT_EQ(m_state.state, small);
  EXPECT_EQ(m_presets->GetRememberedPosition(), 1);
  // Delete takes the file too.
  m_list.SetWindowText("big");
  ASSERT_TRUE(m_presets->Delete());
  EXPECT_EQ(m_list.GetCount(), 1);
  EXPECT_TRUE(fmtest::ReadFile(path).empty());
  EXPECT_EQ(access(path.c_str(), F_OK), -1);
  key.reset(CPlugInPresets::NewAppKey(kId, FALSE));
  DWORD type = 0, size = 0;
  EXPECT_NE(RegQueryValueEx(key->GetHKey(), "Big", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  m_list.SetWindowText("Small");
  EXPECT_TRUE(m_presets->Delete());
}

TEST_F(PlugInPresetsTest, APresetWhoseFileIsEmptyOrMissingLoadsNothing) {
  std::unique_ptr<CRegKey> key(CPlugInPresets::NewAppKey(kId, TRUE));
  const std::string empty = fmtest::MakeTempDir("preset") + "/empty";
  ASSERT_TRUE(fmtest::WriteFile(empty, ""));
  key->SetString("Empty", empty.c_str());
  key->SetString("Gone", (empty + "-missing").c_str());
  m_list.ResetContent();
  ASSERT_TRUE(m_presets->FillList(FALSE));
  m_state.state = Block(5, 3);
  for (const char* name : {"Empty", "Gone"}) {
    SCOPED_TRACE(name);
    m_list.SetCurSel(m_list.FindStringExact(-1, name));
    EXPECT_FALSE(m_presets->Apply());
    EXPECT_EQ(m_state.loads, 0);
    EXPECT_EQ(m_state.state, Block(5, 3));
    EXPECT_EQ(m_presets->GetRememberedPosition(), -1);
  }
  RegDeleteValue(key->GetHKey(), "Empty");
  RegDeleteValue(key->GetHKey(), "Gone");
}

TEST_F(PlugInPresetsTest, NothingIsSavedWithoutANameOrState) {
  EXPECT_FALSE(SaveAs("", Block(5, 1)));
  EXPECT_FALSE(SaveAs("Nothing", {}));
  EXPECT_EQ(m_list.GetCount(), 0);
  CPlugInPresets none(&m_list, kId, nullptr, nullptr, nullptr);
  EXPECT_FALSE(none.FillList(TRUE)) << "no persist interface, no list";
}

}  // namespace
