// The plug-in dialog over the test plug-ins: the plug-in's pages and the
// Mixing page in tabs, the preset row only for a plug-in that saves its
// state, the page and preset chosen last coming back, a page that refuses
// its values keeping the dialog open, and the Mixing page's rules.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "CAudAMFilter.h"
#include "CMixingPropPage.h"
#include "CPlugInDlg.h"
#include "CPlugInPresets.h"
#include "CTrack.h"
#include "DialogTestSupport.h"
#include "DocCommandTestSupport.h"
#include "EditCmdRes.h"
#include "PlugInHostRes.h"
#include "PlugInTestSupport.h"
#include "UndoTestSupport.h"
#include "com/ObjBase.h"

using namespace doccmdtest;

namespace {

const CLSID kGain = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x00, 0x01}};
const CLSID kPass = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x00, 0x02}};
const CLSID kTranspose = {0x6A3C0F10, 0x2B4D, 0x4E1A, {0x8C, 0x11, 0x30, 0x00, 0x00, 0x00, 0x00, 0x01}};

std::vector<std::string> Tabs(CPlugInDlg* d) { return plugintest::TabTexts(d->GetTabs()); }

void ClickTab(CPlugInDlg* d, int i) {
  auto* bar = qobject_cast<QTabBar*>(d->GetTabs().AfxGetWidget());
  ASSERT_NE(nullptr, bar);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
}

std::string SelectedPreset(CPlugInDlg* d) {
  CComboBox& list = d->GetPresetList();
  const int sel = list.GetCurSel();
  if (sel < 0) return "(none)";
  CString s;
  list.GetLBText(sel, s);
  return s.GetString();
}

class PlugInDlgTest : public DocCommandTest {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    CPlugInPresets::ForgetAllSelections();
    DocCommandTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    m_com = true;
    plugintest::RegisterServer("FmFxTest");
    plugintest::RegisterServer("FmMfxTest");
    if (HasFatalFailure()) return;
    HMODULE lib = LoadLibrary("FmFxTest");
    m_refuse = lib ? (volatile LONG*)GetProcAddress(lib, "FxTestRefuseApply") : nullptr;
    m_live = lib ? (volatile LONG*)GetProcAddress(lib, "FxTestLivePages") : nullptr;
    m_lib = lib;
    ASSERT_NE(nullptr, m_refuse);
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    if (m_refuse) *m_refuse = 0;
    if (m_lib) FreeLibrary(m_lib);
    if (m_com) CoUninitialize();
    DocCommandTest::TearDown();
  }
  // Runs the dialog on a new object of the class; the hook sees it open.
  INT_PTR Run(REFCLSID clsid, BOOL bMixing, std::function<void(CPlugInDlg*)> look) {
    IUnknown* obj = nullptr;
    EXPECT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&obj));
    if (!obj) return -1;
    CPlugInDlg dlg(m_doc, clsid, obj, "Test", nullptr, bMixing);
    CDialog::SetModalHook([&](CDialog* d) {
      AfxPumpMessages();
      look(static_cast<CPlugInDlg*>(d));
      if (d->m_hWnd && d->IsWindowVisible()) d->EndDialog(IDCANCEL);
    });
    const INT_PTR r = dlg.DoModal();
    CDialog::SetModalHook(nullptr);
    obj->Release();
    return r;
  }
  HMODULE m_lib = nullptr;
  bool m_com = false;
  volatile LONG* m_refuse = nullptr;
  volatile LONG* m_live = nullptr;
};

// One page shows no tabs; three pages and the Mixing page show four; only a
// plug-in that saves its state has the preset row, and without it the tabs
// move up.
TEST_F(PlugInDlgTest, TabsFollowThePagesAndThePresetRowFollowsTheSavedState) {
  struct Case {
    const CLSID* clsid;
    BOOL mixing;
    std::vector<std::string> tabs;
    bool presets;
  };
  const Case cases[] = {
      {&kTranspose, FALSE, {}, true},
      {&kGain, TRUE, {"Level", "Mixing"}, true},
      {&kPass, TRUE, {"One", "Two", "Three", "Mixing"}, false},
  };
  int topWithPresets = -1, topWithout = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tabs.size());
    bool seen = false;
    Run(*c.clsid, c.mixing, [&](CPlugInDlg* d) {
      seen = true;
      EXPECT_EQ(c.tabs, Tabs(d));
      EXPECT_EQ(c.presets, (bool)d->GetPresetList().IsWindowVisible());
      EXPECT_EQ(c.presets, (bool)d->GetDlgItem(IDC_PRESET_SAVE)->IsWindowEnabled());
      CString title;
      d->GetWindowText(title);
      EXPECT_EQ("Test", std::string(title.GetString()));
      CRect tab;
      d->GetTabs().GetWindowRect(&tab);
      d->ScreenToClient(&tab);
      (c.presets ? topWithPresets : topWithout) = tab.top;
      EXPECT_GT(d->GetPageRect().Height(), 0);
      EXPECT_EQ(0, d->GetActivePageIndex());
    });
    EXPECT_TRUE(seen);
  }
  EXPECT_LT(topWithout, topWithPresets) << "without presets the tabs take the row's place";
  EXPECT_EQ(0, *m_live) << "every page is let go";
}

// Reopened for the same class, the dialog starts on the page left last
// with the preset chosen last; a value typed after choosing it makes the
// preset no longer describe the settings.
TEST_F(PlugInDlgTest, ReopeningStartsOnTheLastPageWithTheLastPreset) {
  ASSERT_EQ(IDOK, Run(kGain, TRUE, [&](CPlugInDlg* d) {
              CComboBox& list = d->GetPresetList();
              ASSERT_EQ(5, list.GetCount());
              const int q = list.FindStringExact(-1, "Quarter");
              ASSERT_GE(q, 0);
              list.SetCurSel(q);
              d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESET_LIST, CBN_SELCHANGE), (LPARAM)list.m_hWnd);
              ClickTab(d, 1);
              EXPECT_EQ(1, d->GetActivePageIndex());
              dlgtest::Press(d, IDOK);
            }));
  Run(kGain, TRUE, [&](CPlugInDlg* d) {
    EXPECT_EQ(1, d->GetActivePageIndex());
    EXPECT_EQ(1, d->GetTabs().GetCurSel());
    EXPECT_EQ("Quarter", SelectedPreset(d));
    // Back on the plug-in's page, a typed value: the preset is forgotten.
    ClickTab(d, 0);
    ASSERT_EQ(0, d->GetActivePageIndex());
    CWnd* page = d->GetTopWindow();
    CWnd* edit = nullptr;
    for (CWnd* w = page; w && !edit; w = w->GetNextWindow())
      if (CWnd* e = w->GetDlgItem(101)) edit = e;
    ASSERT_NE(nullptr, edit);
    edit->SetWindowText("7");
    dlgtest::Press(d, IDOK);
  });
  Run(kGain, TRUE, [&](CPlugInDlg* d) {
    EXPECT_EQ(0, d->GetActivePageIndex());
    EXPECT_EQ("(none)", SelectedPreset(d));
  });
}

// A page that refuses its values keeps the dialog open on OK.
TEST_F(PlugInDlgTest, APageThatRefusesItsValuesKeepsTheDialogOpen) {
  *m_refuse = 1;
  bool stayed = false;
  EXPECT_EQ(IDCANCEL, Run(kPass, TRUE, [&](CPlugInDlg* d) {
              dlgtest::Press(d, IDOK);
              stayed = d->IsWindowVisible();
              *m_refuse = 0;
            }));
  EXPECT_TRUE(stayed);
}

// The Mixing page: the return track list names the song's tracks, Submix
// enables it, Mono to Mono clears and disables Keep Original Data, Stereo
// enables it again unchecked; OK takes the choice into the settings.
TEST_F(PlugInDlgTest, TheMixingPageListsTheTracksAndFollowsTheMode) {
  CSeq* seq = m_doc->GetSeq();
  for (auto [n, name] : {std::pair{0, "Drums"}, std::pair{2, "Bass"}}) {
    CTrack* t = seq->GetTrack(n) ? seq->GetTrack(n) : CTrack::Create(seq, n);
    t->SetName(name);
  }
  undotest::AddClip(seq, 0, {0});
  MixingTabProps result;
  ASSERT_EQ(IDOK, Run(kGain, TRUE, [&](CPlugInDlg* d) {
              ClickTab(d, 1);
              CMixingPropPage* page = d->GetMixingPage();
              ASSERT_TRUE(page && page->m_hWnd);
              auto* combo = static_cast<CComboBox*>(page->GetDlgItem(IDC_MIX_RETURN_TRACK));
              ASSERT_EQ(256, combo->GetCount());
              const std::pair<int, const char*> rows[] = {{0, "1: Drums"}, {1, "<blank>"}, {2, "3: Bass"},
                                                          {255, "<blank>"}};
              for (auto [i, text] : rows) {
                CString s;
                combo->GetLBText(i, s);
                EXPECT_EQ(text, std::string(s.GetString())) << i;
              }
              EXPECT_EQ(1, combo->GetCurSel()) << "the first free pair: 2 and 3 (1 is empty, 0 has clips)";
              CWnd* keep = page->GetDlgItem(IDC_MIX_KEEP_ORIGINAL);
              auto click = [&](int id) { page->GetDlgItem(id)->SendMessage(BM_CLICK); };
              EXPECT_FALSE(combo->IsWindowEnabled());
              EXPECT_FALSE(keep->IsWindowEnabled()) << "in place from the start";
              click(IDC_MIX_SUBMIX);
              EXPECT_TRUE(combo->IsWindowEnabled());
              EXPECT_TRUE(page->GetDlgItem(IDC_MIX_RETURN_LABEL)->IsWindowEnabled());
              EXPECT_TRUE(keep->IsWindowEnabled());
              keep->SendMessage(BM_CLICK);
              EXPECT_EQ(BST_CHECKED, keep->SendMessage(BM_GETCHECK));
              click(IDC_MIX_MONO);
              EXPECT_FALSE(combo->IsWindowEnabled());
              EXPECT_FALSE(keep->IsWindowEnabled());
              EXPECT_EQ(BST_UNCHECKED, keep->SendMessage(BM_GETCHECK));
              click(IDC_MIX_STEREO);
              EXPECT_TRUE(keep->IsWindowEnabled());
              EXPECT_EQ(BST_UNCHECKED, keep->SendMessage(BM_GETCHECK));
              click(IDC_MIX_SUBMIX);
              combo->SetCurSel(9);
              dlgtest::Press(d, IDOK);
              result.m_nMixMode.m_nValue = d->GetMixing().m_nMixMode.m_nValue;
              result.m_nReturnTrack.m_nValue = d->GetMixing().m_nReturnTrack.m_nValue;
              result.m_bKeepSource.m_bValue = d->GetMixing().m_bKeepSource.m_bValue;
            }));
  EXPECT_EQ(AMFILTER_SEND_SUBMIX, result.m_nMixMode.m_nValue);
  EXPECT_EQ(9, result.m_nReturnTrack.m_nValue);
  EXPECT_FALSE(result.m_bKeepSource.m_bValue);
}

// The Mixing page as a property page object: calls that need its window
// answer E_UNEXPECTED before it is activated, and its count never deletes it.
TEST_F(PlugInDlgTest, TheMixingPageObjectAnswersWithoutAWindowAndOutlivesItsCount) {
  MixingTabProps props;
  CMixingPropPage page(&props);
  IPropertyPage* p = &page;
  EXPECT_EQ(1u, p->AddRef());
  EXPECT_EQ(0u, p->Release());
  EXPECT_EQ(E_UNEXPECTED, p->Apply());
  EXPECT_EQ(E_UNEXPECTED, p->Deactivate());
  EXPECT_EQ(E_INVALIDARG, p->Show(42));
  EXPECT_EQ(E_POINTER, p->Move(nullptr));
  EXPECT_EQ(E_POINTER, p->Activate(nullptr, nullptr, TRUE));
  EXPECT_EQ(E_NOTIMPL, p->Help(nullptr));
  IUnknown* other = nullptr;
  EXPECT_EQ(E_NOINTERFACE, p->QueryInterface(IID_IPersistStream, (void**)&other));
  EXPECT_EQ(nullptr, other);
  PROPPAGEINFO info{};
  ASSERT_EQ(S_OK, p->GetPageInfo(&info));
  EXPECT_GT(info.size.cx, 100);
  ASSERT_NE(nullptr, info.pszTitle);
  EXPECT_EQ(u'M', info.pszTitle[0]);
  CoTaskMemFree(info.pszTitle);
}

}  // namespace
