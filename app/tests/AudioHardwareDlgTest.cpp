// Options > Audio Hardware: the known driver libraries present in the
// library folder, listed by their descriptions, and the choice written to
// the profile for the next start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "AppTestSupport.h"
#include "CAudioHardwareDlg.h"
#include "CMainFrame.h"
#include "DialogTestSupport.h"
#include "PlugInHostRes.h"
#include "TarvelinRes.h"
#include "win32/Win32Module.h"
#include "win32/Win32Profile.h"

using apptest::ShellTest;
using dlgtest::Press;

namespace {

std::vector<std::string> Items(CDialog* d) {
  auto* list = static_cast<CListBox*>(d->GetDlgItem(IDC_AUDIOHW_LIST));
  std::vector<std::string> out;
  for (int i = 0; i < list->GetCount(); i++) {
    CString s;
    list->GetText(i, s);
    out.emplace_back(s.GetString());
  }
  return out;
}

std::string Profile() {
  char buf[1024] = {};
  GetPrivateProfileString("WINTARV", "AudExtDLL", "", buf, sizeof buf, "TARVELIN.INI");
  return buf;
}

TEST(AudioHardwareDlg, TheCommonEndingIsCutOnlyFromLongerDescriptions) {
  const struct {
    const char* description;
    const char* listed;
  } cases[] = {
      {"Sonadrive wave-device driver for Tarvelin Orvatone", "Sonadrive wave-device"},
      {" driver for Tarvelin Orvatone", " driver for Tarvelin Orvatone"},
      {"Sonadrive wave-device driver", "Sonadrive wave-device driver"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.listed, CAudioHardwareDlg::ListedName(c.description)) << c.description;
}

class AudioHardwareTest : public ShellTest {
 protected:
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    CAudioHardwareDlg::SetDriverTable(nullptr, 0);
    ShellTest::TearDown();
  }
};

// The menu command lists the install's driver, selects the one the profile
// names, and OK writes it again and says that it counts from the next start.
TEST_F(AudioHardwareTest, TheMenuCommandListsTheDriverAndOkStoresTheChoiceForTheNextStart) {
  ASSERT_TRUE(Start());
  const std::string own = GetLibraryFolder() + "/libSonadrive.so";
  ASSERT_EQ(own, Profile()) << "start-up names the install's driver";
  std::vector<std::string> items;
  int selected = -2;
  AfxClearMessageBoxLog();
  CDialog::SetModalHook([&](CDialog* d) {
    items = Items(d);
    selected = static_cast<CListBox*>(d->GetDlgItem(IDC_AUDIOHW_LIST))->GetCurSel();
    Press(d, IDOK);
  });
  Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_AUDIOHW, 0);
  EXPECT_EQ(std::vector<std::string>{"Sonadrive wave-device driver"}, items);
  EXPECT_EQ(0, selected);
  EXPECT_EQ(own, Profile());
  ASSERT_EQ(1u, AfxMessageBoxLog().size());
  EXPECT_EQ("Your changes will not take effect until the next time you run Tarvelin.", AfxMessageBoxLog()[0].text);
  EXPECT_EQ("Audio Device", AfxMessageBoxLog()[0].caption);
}

// Only libraries present in the library folder are listed; with none the
// OK button is off and the profile keeps its value.
TEST_F(AudioHardwareTest, LibrariesThatAreNotInTheLibraryFolderAreNotListed) {
  WritePrivateProfileString("WINTARV", "AudExtDLL", "/elsewhere/libX.so", "TARVELIN.INI");
  const CAudioHardwareDlg::Driver table[] = {
      {"libNoSuchDriver.so", "Missing driver for Tarvelin Orvatone"},
      {"../libSonadrive.so", "Outside the folder"},
  };
  CAudioHardwareDlg::SetDriverTable(table, 2);
  std::vector<std::string> items{"?"};
  BOOL okEnabled = TRUE;
  CDialog::SetModalHook([&](CDialog* d) {
    items = Items(d);
    okEnabled = d->GetDlgItem(IDOK)->IsWindowEnabled();
    Press(d, IDCANCEL);
  });
  CAudioHardwareDlg dlg;
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_TRUE(items.empty());
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ("/elsewhere/libX.so", Profile());
}

}  // namespace
