// Initialization File Settings over the program's profile section, and the
// message-box helpers.
#include <strings.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "AfxCtrl.h"
#include "AppTestSupport.h"
#include "CCloneDlg.h"
#include "CIniFilesDlg.h"
#include "MessageBoxes.h"
#include "TarvelinRes.h"

using apptest::ShellTest;

using dlgtest::BeepCount;
using dlgtest::Press;

namespace {

std::string Text(CDialog* d, int id) {
  CString s;
  d->GetDlgItem(id)->GetWindowText(s);
  return s.GetString();
}

std::vector<std::string> Lines(CIniFilesDlg* d) {
  std::vector<std::string> out;
  for (int i = 0; i < d->List()->GetCount(); i++) {
    CString s;
    d->List()->GetText(i, s);
    out.emplace_back(s.GetString());
  }
  return out;
}

std::string Selected(CIniFilesDlg* d) {
  int sel = d->List()->GetCurSel();
  if (sel < 0) return "(none)";
  CString s;
  d->List()->GetText(sel, s);
  return s.GetString();
}

class IniFilesTest : public ShellTest {
protected:
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    ShellTest::TearDown();
  }
  // Runs the dialog through Options > Initialization File with the steps.
  void Run(std::function<void(CIniFilesDlg*)> steps) {
    CDialog::SetModalHook([steps](CDialog* d) {
      steps(static_cast<CIniFilesDlg*>(d));
      Press(d, IDOK);
    });
    Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_INIFILE, 0);
    CDialog::SetModalHook(nullptr);
  }
  std::string Ini(const char* key) { return app->GetIniString(key, "<absent>").GetString(); }
};

}  // namespace

TEST_F(IniFilesTest, LinesShowEverythingAfterTheFirstEqualsAndTypedKeysFindTheirLine) {
  ASSERT_TRUE(Start());
  app->WriteIniString("k", "a=b");
  app->WriteIniString("Alpha", "1");
  bool ran = false;
  Run([&](CIniFilesDlg* d) {
    ran = true;
    std::vector<std::string> lines = Lines(d);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "k=a=b"), lines.end());
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
      return strcasecmp(a.c_str(), b.c_str()) <= 0;
    }));
    // Opening selects the first line and shows it with its key.
    EXPECT_EQ(d->List()->GetCurSel(), 0);
    EXPECT_EQ(Text(d, IDC_INIFILES_OPTION) + "=" + Text(d, IDC_INIFILES_VALUE), lines[0]);
    // A selection shows the value after the first "=".
    d->List()->SetCurSel(d->List()->FindStringExact(-1, "k=a=b"));
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INIFILES_LIST, LBN_SELCHANGE), 0);
    EXPECT_EQ(Text(d, IDC_INIFILES_OPTION), "k");
    EXPECT_EQ(Text(d, IDC_INIFILES_VALUE), "a=b");
    // A key typed in lower case selects its line on leaving the field and
    // stays as typed; an unknown key selects nothing.
    struct Typed {
      const char* key;
      const char* line;
      const char* value;
    };
    const Typed typed[] = {{"alpha", "Alpha=1", "1"}, {"K", "k=a=b", "a=b"}, {"nokey", "(none)", ""}};
    for (const Typed& t : typed) {
      SCOPED_TRACE(t.key);
      d->SetDlgItemText(IDC_INIFILES_OPTION, t.key);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INIFILES_OPTION, EN_KILLFOCUS), 0);
      EXPECT_EQ(Selected(d), t.line);
      EXPECT_EQ(Text(d, IDC_INIFILES_VALUE), t.value);
      EXPECT_EQ(Text(d, IDC_INIFILES_OPTION), t.key);
    }
  });
  EXPECT_TRUE(ran);
}

TEST_F(IniFilesTest, SetKeepsAnEmptyValueAndDeleteTakesTheSelectedLinesKey) {
  ASSERT_TRUE(Start());
  app->WriteIniString("Keep", "me");
  app->WriteIniString("Gone", "soon");
  BeepCount beeps;
  Run([&](CIniFilesDlg* d) {
    // Set with an empty value: the key stays, as "key=", selected.
    d->SetDlgItemText(IDC_INIFILES_OPTION, "EmptyOne");
    d->SetDlgItemText(IDC_INIFILES_VALUE, "");
    Press(d, IDC_INIFILES_SET);
    EXPECT_EQ(Selected(d), "EmptyOne=");
    EXPECT_EQ(Ini("EmptyOne"), "");
    // Delete removes the selected line's key even after the Option field
    // was changed to name another key.
    d->List()->SetCurSel(d->List()->FindStringExact(-1, "Gone=soon"));
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INIFILES_LIST, LBN_SELCHANGE), 0);
    const int was = d->List()->GetCurSel();
    d->SetDlgItemText(IDC_INIFILES_OPTION, "Keep");
    Press(d, IDC_INIFILES_DELETE);
    EXPECT_EQ(d->List()->FindStringExact(-1, "Gone=soon"), -1);
    EXPECT_NE(d->List()->FindStringExact(-1, "Keep=me"), -1);
    EXPECT_EQ(d->List()->GetCurSel(), was - 1) << "the line above the deleted one";
    // Deleting the first line leaves no selection and empties both fields.
    d->List()->SetCurSel(0);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INIFILES_LIST, LBN_SELCHANGE), 0);
    Press(d, IDC_INIFILES_DELETE);
    EXPECT_EQ(d->List()->GetCurSel(), -1);
    EXPECT_EQ(Text(d, IDC_INIFILES_OPTION), "");
    EXPECT_EQ(Text(d, IDC_INIFILES_VALUE), "");
    // With no selection Delete only beeps.
    const size_t lines = Lines(d).size();
    const int before = beeps.tones;
    Press(d, IDC_INIFILES_DELETE);
    EXPECT_EQ(beeps.tones, before + 1);
    EXPECT_EQ(Lines(d).size(), lines);
  });
  EXPECT_EQ(Ini("Gone"), "<absent>");
  EXPECT_EQ(Ini("Keep"), "me");
  EXPECT_EQ(Ini("EmptyOne"), "");
}

TEST_F(ShellTest, MessageBoxHelpersAddTheirButtonsAndDefaultHelp) {
  ASSERT_TRUE(Start());
  struct Case {
    const char* name;
    std::function<int()> ask;
    UINT type;
    UINT help;
  };
  const UINT style = MB_ICONQUESTION | MB_DEFBUTTON2;
  const Case cases[] = {
      {"OkCancelBoxId", [&] { return OkCancelBoxId(IDS_NO_MASTER_INS, style); }, style | MB_OKCANCEL, IDS_NO_MASTER_INS},
      {"YesNoBox", [&] { return YesNoBox("q", style, 0); }, style | MB_YESNO, 107},
      {"YesNoBox given", [&] { return YesNoBox("q", style, 4242); }, style | MB_YESNO, 4242},
      {"YesNoCancelBox", [&] { return YesNoCancelBox("q", style, 0); }, style | MB_YESNOCANCEL, 108},
      {"OkCancelBox", [&] { return OkCancelBox("q", style, 0); }, style | MB_OKCANCEL, 106},
      {"PlainBox", [&] { return PlainBox("q", MB_ICONEXCLAMATION, 0); }, MB_ICONEXCLAMATION, 105},
      {"PlainBox given", [&] { return PlainBox("q", MB_OK, 9); }, MB_OK, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AfxClearMessageBoxLog();
    CMessageBoxAnswer answer(IDNO);
    EXPECT_EQ(c.ask(), IDNO) << "the button pressed comes back";
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
    EXPECT_EQ(AfxMessageBoxLog()[0].type, c.type);
    EXPECT_EQ(AfxMessageBoxLog()[0].helpId, c.help);
  }
}

// The Clone dialog shows the caller's three values and gives back what the
// user set; Cancel leaves them.
TEST_F(ShellTest, CloneDialogBindsTheCallersValues) {
  ASSERT_TRUE(Start());
  CPropBool events(TRUE), properties(FALSE);
  CPropInt toTrack(3, 1, 256);
  struct Case {
    const char* name;
    bool ok;
    const char* track;
    BOOL wantEvents, wantProperties;
    int wantTrack;
  };
  const Case cases[] = {
      {"cancel", false, "9", TRUE, FALSE, 3},
      {"ok", true, "12", FALSE, TRUE, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool shown = false;
    CDialog::SetModalHook([&](CDialog* d) {
      EXPECT_EQ(d->IsDlgButtonChecked(IDC_CLONE_EVENTS), events.m_bValue ? (UINT)BST_CHECKED : (UINT)BST_UNCHECKED);
      EXPECT_EQ(d->IsDlgButtonChecked(IDC_CLONE_PROPERTIES), properties.m_bValue ? (UINT)BST_CHECKED : (UINT)BST_UNCHECKED);
      CString t;
      d->GetDlgItem(IDC_CLONE_TO_TRACK)->GetWindowText(t);
      EXPECT_EQ(atoi(t), toTrack.m_nValue);
      shown = true;
      d->CheckDlgButton(IDC_CLONE_EVENTS, BST_UNCHECKED);
      d->CheckDlgButton(IDC_CLONE_PROPERTIES, BST_CHECKED);
      d->SetDlgItemText(IDC_CLONE_TO_TRACK, c.track);
      Press(d, c.ok ? IDOK : IDCANCEL);
    });
    CCloneDlg dlg(events, properties, toTrack);
    EXPECT_EQ(dlg.DoModal(), c.ok ? IDOK : IDCANCEL);
    CDialog::SetModalHook(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(events.m_bValue, c.wantEvents);
    EXPECT_EQ(properties.m_bValue, c.wantProperties);
    EXPECT_EQ(toTrack.m_nValue, c.wantTrack);
  }
}

// The editor writes any key, but a driver library named there reaches the
// engine no more than one named by hand: the next start puts the install's
// own back.
TEST_F(IniFilesTest, ADriverLibrarySetInTheEditorIsReplacedAtTheNextStart) {
  ASSERT_TRUE(Start());
  const std::string other = fmtest::MakeTempDir("drv") + "/libSonadrive.so";
  ASSERT_TRUE(fmtest::WriteFile(other, "not the install's"));
  Run([&](CIniFilesDlg* d) {
    d->SetDlgItemText(IDC_INIFILES_OPTION, "AudExtDLL");
    d->SetDlgItemText(IDC_INIFILES_VALUE, other.c_str());
    Press(d, IDC_INIFILES_SET);
  });
  EXPECT_EQ(Ini("AudExtDLL"), other);
  Stop();
  ASSERT_TRUE(Start());
  EXPECT_EQ(CTarvelinApp::InstalledDriverPath(), app->GetIniString("AudExtDLL", "").GetString());
}
