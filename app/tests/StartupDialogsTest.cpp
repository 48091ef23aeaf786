// The dialogs a plain start shows: the tip of the day and the quick start,
// each by its own setting.
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "CRegKey.h"
#include "TarvelinRes.h"

using apptest::ShellTest;

namespace {
constexpr int IDC_QS_SHOW_AT_STARTUP = 26741;
constexpr int IDC_TIP_STARTUP = 26751;
}  // namespace

TEST_F(ShellTest, APlainStartShowsTheTipThenTheQuickStartEachByItsSetting) {
  ASSERT_TRUE(Start());
  auto showQuickStart = [] { return CRegKey("", FALSE, REGHIVE_CURRENT_USER).GetDword("ShowQuickStart", 1); };
  std::vector<UINT> shown;
  // Both on (their defaults); the quick start's box is cleared by the user.
  CDialog::SetModalHook([&](CDialog* d) {
    shown.push_back(d->m_nTemplateId);
    if (d->m_nTemplateId == 889) {
      EXPECT_EQ(d->IsDlgButtonChecked(IDC_QS_SHOW_AT_STARTUP), (UINT)BST_CHECKED);
      d->CheckDlgButton(IDC_QS_SHOW_AT_STARTUP, BST_UNCHECKED);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)d->GetDlgItem(IDCANCEL)->m_hWnd);
    } else {
      d->CheckDlgButton(IDC_TIP_STARTUP, BST_UNCHECKED);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)d->GetDlgItem(IDOK)->m_hWnd);
    }
  });
  app->ShowStartupDialogs();
  EXPECT_EQ(shown, (std::vector<UINT>{892, 889}));
  EXPECT_EQ(showQuickStart(), 0u);
  EXPECT_EQ(app->GetProfileInt("Tip", "StartUp", 1), 0u);
  // Both off: nothing opens and the quick start's value stays as it is.
  shown.clear();
  app->ShowStartupDialogs();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(showQuickStart(), 0u);
  // The tip's command shows it whatever its setting.
  app->OnCmdMsg(ID_HELP_TIPOFDAY, 0, nullptr, nullptr);
  EXPECT_EQ(shown, (std::vector<UINT>{892}));
  CDialog::SetModalHook(nullptr);
}

// Help > Quick Start shows the dialog whatever the start-up setting, its box
// showing the setting, and writes back what the user chose.
TEST_F(ShellTest, TheQuickStartCommandShowsItWhateverItsSettingAndKeepsTheChoice) {
  ASSERT_TRUE(Start());
  CRegKey("", TRUE, REGHIVE_CURRENT_USER).SetDword("ShowQuickStart", 0);
  int shown = 0;
  UINT boxWas = 99;
  CDialog::SetModalHook([&](CDialog* d) {
    ++shown;
    EXPECT_EQ(d->m_nTemplateId, 889u);
    boxWas = d->IsDlgButtonChecked(IDC_QS_SHOW_AT_STARTUP);
    d->CheckDlgButton(IDC_QS_SHOW_AT_STARTUP, BST_CHECKED);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)d->GetDlgItem(IDCANCEL)->m_hWnd);
  });
  Frame()->SendMessage(WM_COMMAND, ID_HELP_QUICKSTART, 0);
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(boxWas, (UINT)BST_UNCHECKED) << "the box shows the setting";
  EXPECT_EQ(CRegKey("", FALSE, REGHIVE_CURRENT_USER).GetDword("ShowQuickStart", 0), 1u);
}
