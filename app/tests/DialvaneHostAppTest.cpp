// The panels' host: its settings from the registry and the profile, the
// notifications it sends, and the scripts and bindings a panel may run.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "AfxMsgBox.h"
#include "CAppView.h"
#include "CDialvaneHostApp.h"
#include "CKeyBindings.h"
#include "CPanelCommandCatalogue.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "DocHints.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Registry.h"

namespace {

// Puts one setting into both stores. An empty optional removes the value from its store, so a case
// never sees what an earlier case or test left there.
void SetSetting(const char* name, std::optional<int> registry, std::optional<int> profile) {
  CRegKey key("", TRUE, REGHIVE_CURRENT_USER);
  if (registry) key.SetDword(name, (DWORD)*registry);
  else RegDeleteValue(key.GetHKey(), name);
  std::string text = profile ? std::to_string(*profile) : std::string();
  // A null value deletes the key from the profile; an empty string would leave the key there with
  // empty text, which is not the same as absent.
  WritePrivateProfileString("WINTARV", name, profile ? text.c_str() : nullptr, "TARVELIN.INI");
}

// Records the hints it is sent, in order. It has to be dynamically creatable, because SetUp hands
// over only its runtime class and the frames make the views.
class CHostHintView : public CAppView {
  DECLARE_DYNCREATE(CHostHintView)
 public:
  // The hint pointer can carry a plain number, such as a track index, so it is kept as an LPARAM
  // and never dereferenced.
  void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override { hints.push_back({(int)lHint, (LPARAM)pHint}); }
  std::vector<std::pair<int, LPARAM>> hints;
};
IMPLEMENT_DYNCREATE(CHostHintView, CAppView)

}  // namespace

TEST(DialvaneHost, SettingsComeFromTheRegistryAndTheProfileOverridesThem) {
  CDialvaneHostApp host(nullptr);
  using O = std::optional<int>;
  // The order these rows pin down is panel value in the profile, panel value in the registry,
  // MaxUndoSteps in the profile, MaxUndoSteps in the registry, then 128. With 40, 12 and 7 set, 7
  // wins.
  struct Case {
    const char* what;
    O undoReg, undoIni, panelReg, panelIni;
    int want;
  } undo[] = {
      {"both absent", {}, {}, {}, {}, 128},
      {"follows MaxUndoSteps of the registry", 40, {}, {}, {}, 40},
      {"follows MaxUndoSteps of the profile", 40, 50, {}, {}, 50},
      {"its own registry value", 40, {}, 12, {}, 12},
      {"the profile over the registry", 40, {}, 12, 7, 7},
      {"not limited", {}, {}, 100000, {}, 100000},
  };
  for (auto& c : undo) {
    SetSetting("MaxUndoSteps", c.undoReg, c.undoIni);
    SetSetting("MaxPanelUndoSteps", c.panelReg, c.panelIni);
    EXPECT_EQ(host.GetMaxPanelUndoSteps(), c.want) << c.what;
  }
  // The source is chosen first and the limits -8 to 89 apply afterwards: with 3 in the registry
  // and 100 in the profile, 100 wins and becomes 89, not 3.
  struct Octave {
    O reg, ini;
    int want;
  } octaves[] = {{{}, {}, 0}, {3, {}, 3}, {3, 100, 89}, {{}, -20, -8}, {-8, {}, -8}, {89, {}, 89}, {90, {}, 89}};
  for (auto& c : octaves) {
    SetSetting("BaseOctave", c.reg, c.ini);
    EXPECT_EQ(host.GetBaseOctave(), c.want);
  }
  // Numbers other than 0 and 1 count too: 2 in the profile reads as TRUE, but -1 turns off a flag
  // that is on by default.
  struct Flag {
    const char* name;
    O reg, ini;
    BOOL want;
  } flags[] = {
      {"PanelsShowWidgetBitmaps", {}, {}, TRUE},   {"PanelsShowWidgetBitmaps", 0, {}, FALSE},
      {"PanelsShowWidgetBitmaps", {}, -1, FALSE},  {"PanelsShowWidgetBitmaps", 0, 2, TRUE},
      {"DialvaneCompilationEnable", {}, {}, FALSE}, {"DialvaneCompilationEnable", 1, {}, TRUE},
      {"DialvaneCompilationEnable", 1, 0, FALSE},
  };
  for (auto& c : flags) {
    SetSetting(c.name, c.reg, c.ini);
    // Any name but the first goes to GetCompilationEnable, so a row for a third flag needs its own
    // getter here.
    BOOL got = std::string(c.name) == "PanelsShowWidgetBitmaps" ? host.GetShowWidgetBitmaps() : host.GetCompilationEnable();
    EXPECT_EQ(got, c.want) << c.name;
  }
  // The registry and the profile outlive the test, so the values are removed for whatever runs
  // next.
  for (const char* n : {"MaxUndoSteps", "MaxPanelUndoSteps", "BaseOctave", "PanelsShowWidgetBitmaps",
                        "DialvaneCompilationEnable"})
    SetSetting(n, {}, {});
}

namespace {
class DialvaneHostDoc : public ::testing::Test {
 protected:
  // The view class must be set before the document opens, since that builds the first frame. The
  // second frame gives the document a second view, so one can send while the other listens. Hints
  // from the opening are cleared last.
  void SetUp() override {
    SetSongFrameAndView(nullptr, RUNTIME_CLASS(CHostHintView));
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    CWnd* frame = GetDocTemplate()->CreateNewFrame(m_doc, nullptr);
    ASSERT_NE(nullptr, frame);
    GetDocTemplate()->InitialUpdateFrame(frame, m_doc);
    for (CView* v : m_doc->GetViews()) dynamic_cast<CHostHintView*>(v)->hints.clear();
  }
  // A test may leave the song modified; IDNO answers a question raised while the documents close.
  void TearDown() override {
    CMessageBoxAnswer no(IDNO);
    DestroyDocTemplate();
    SetSongFrameAndView(nullptr, nullptr);
  }
  CHostHintView* View(size_t n) { return dynamic_cast<CHostHintView*>(m_doc->GetViews().at(n)); }
  CTarvelinDoc* m_doc = nullptr;
};
}  // namespace

TEST_F(DialvaneHostDoc, ATrackChangeIsToldAsTrackSettingsThenTrackMix) {
  CDialvaneHostApp host(m_doc, View(0));
  host.NotifyTrackChanged(5);
  EXPECT_TRUE(View(0)->hints.empty()) << "the panel's own view is the sender";
  ASSERT_EQ(View(1)->hints.size(), 2u);
  EXPECT_EQ(View(1)->hints[0], (std::pair<int, LPARAM>{6, 5}));
  EXPECT_EQ(View(1)->hints[1], (std::pair<int, LPARAM>{10, 5}));
  // Cleared first, so that the flag seen below can only come from SetModified.
  m_doc->SetModifiedFlag(FALSE);
  host.SetModified();
  EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(DialvaneHostDoc, AScriptRunsAsTextFromOutsideIntoItsResult) {
  CDialvaneHostApp host(m_doc, View(0));
  // Eight bytes hold "#ERROR#" and its terminator exactly.
  char result[8];
  // Filled with a nonzero byte so that the comparison also proves the terminator was written.
  memset(result, 'x', sizeof result);
  EXPECT_EQ(host.RunScript("(= Now 480)", result, (int)sizeof result, 0, 0), 1);
  EXPECT_STREQ(result, "480 ");
  EXPECT_EQ(m_doc->GetSeq()->GetNow(), 480);
  // A panel's text is text from outside: no library, no saving.
  CMessageBoxAnswer ok(IDOK);
  for (const char* program : {"(DLL \"KslTestLib\" \"KslNoArgs\")", "(FileSave)"}) {
    AfxClearMessageBoxLog();
    memset(result, 'x', sizeof result);
    // The return value is 1 for a refused program as well; only the result text and the message
    // box tell the failure.
    EXPECT_EQ(host.RunScript(program, result, (int)sizeof result, 0, 0), 1);
    EXPECT_STREQ(result, "#ERROR#") << program;
    ASSERT_FALSE(AfxMessageBoxLog().empty());
    EXPECT_EQ(AfxMessageBoxLog().back().text.find("KSL Error 018:"), 0u) << program;
  }
  // A panel's program with its widget's alias: in as a variable, back as
  // the program left it; still text from outside.
  int value = 5;
  // The variable starts at 5, the program adds 1, and 6 is written back through the pointer.
  EXPECT_EQ(host.RunAliasScript("(= level (+ level 1))", "level", &value), 1);
  EXPECT_EQ(value, 6);
  AfxClearMessageBoxLog();
  EXPECT_EQ(host.RunAliasScript("(DLL \"KslTestLib\" \"KslNoArgs\")", "level", &value), 1);
  ASSERT_FALSE(AfxMessageBoxLog().empty());
  EXPECT_EQ(AfxMessageBoxLog().back().text.find("KSL Error 018:"), 0u);
}

// Only entries of the user's catalogue run; any other word does nothing.
TEST(DialvaneHost, ABindingRunsOnlyWhenTheCatalogueHoldsIt) {
  struct CFake : IPanelCommandCatalogue {
    void FillCommandList(CComboBox*, DWORD) override {}
    void GetSelectedCommand(CComboBox*, DWORD*) override {}
    BOOL IsCatalogued(DWORD v) override { return v == 42; }
    int Run(DWORD v) override {
      ran.push_back(v);
      // Differs from the 0 of a refused word, so the result shows whether Run was reached.
      return 2;
    }
    std::vector<DWORD> ran;
  } fake;
  IPanelCommandCatalogue* old = CDialvaneHostApp::s_pCatalogue;
  // The pointer is static and the fake is a local, so it must be put back before the test returns;
  // an ASSERT failing in between would skip that.
  CDialvaneHostApp::s_pCatalogue = &fake;
  CDialvaneHostApp host(nullptr);
  EXPECT_EQ(host.RunBinding(7), 0);
  EXPECT_EQ(host.RunBinding(0xFFFFFFFF), 0);
  EXPECT_EQ(host.RunBinding(42), 2);
  EXPECT_EQ(fake.ran, std::vector<DWORD>{42});
  CDialvaneHostApp::s_pCatalogue = old;
}

TEST(DialvaneHost, TheCatalogueHoldsTheBindableCommandsAndOnlyFilesTheUserBound) {
  CPanelCommandCatalogue catalogue;
  std::vector<std::pair<CString, DWORD>> targets;
  CKeyBindings::GetCommandTargets(targets, FALSE);
  // Doubles as the mark for "none found"; the loop keeps the last target that has a real value.
  DWORD command = CKeyBindings::kUnbound;
  for (auto& [text, value] : targets)
    if (value != CKeyBindings::kUnbound) command = value;
  ASSERT_NE(command, CKeyBindings::kUnbound);
  EXPECT_TRUE(catalogue.IsCatalogued(command));
  EXPECT_FALSE(catalogue.IsCatalogued(CKeyBindings::kUnbound));
  EXPECT_FALSE(catalogue.IsCatalogued(CKeyBindings::kCommandRows + 5));
  // A well-formed file binding is still refused when the user has not bound that file.
  EXPECT_FALSE(catalogue.IsCatalogued(CKeyBindings::MakeFileBinding(CKeyBindings::kKindKsl, "notbound.ksl")));
}
