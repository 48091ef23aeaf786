// The property view of an effect in a track's insert, over the test
// library's plug-ins on the audio engine: one view per effect, its title
// after the effect and its track, its pages as tabs and its preset row, the
// song modified by a page's edit, the view closing when its effect leaves
// the bin, and the song's window data reopening it only while the same
// kind of effect sits at its place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <string>
#include <vector>

#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CBaseApp.h"
#include "CEffectPropsView.h"
#include "CEffectPropsViewFactory.h"
#include "CMemFile.h"
#include "CPatchPointCtrl.h"
#include "CPlugInPresets.h"
#include "CSeqBag.h"
#include "CTrack.h"
#include "DocCommandTestSupport.h"
#include "EffectViewRes.h"
#include "IFxFactory.h"
#include "PlugInTestSupport.h"
#include "ViewLayout.h"
#include "com/ObjBase.h"

using namespace doccmdtest;

namespace {

const CLSID kGain = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x00, 0x01}};
const CLSID kPass = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x00, 0x02}};
constexpr int kPageEdit = 101;   // the test pages' edit

// An object that offers no property pages.
class CNoPages : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    *out = iid == IID_IUnknown ? this : nullptr;
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  ULONG refs = 0;
};

ULONG RefsOf(IUnknown* p) {
  p->AddRef();
  return p->Release();
}

class EffectPropsViewTest : public DocCommandTest {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    CPlugInPresets::ForgetAllSelections();
    DocCommandTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    m_com = true;
    plugintest::RegisterServer("FmFxTest");
    if (HasFatalFailure()) return;
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
    m_opened = true;
    m_registry = {{ID_VIEW_EFFECT_PROPS, &Factory()}};
    CBaseAppViewFactory::InitAll(&m_registry);
    m_seq = m_doc->GetSeq();
    ASSERT_NE(nullptr, m_seq->m_pAudDoc);
    m_nOldLineHeight = g_nLineHeight;
    m_nOldCharWidth = g_nAveCharWidth;
    g_nLineHeight = 16;
    g_nAveCharWidth = 7;
  }
  void TearDown() override {
    for (CBaseAppView* v : std::vector<CBaseAppView*>(CBaseAppView::LiveViews()))
      if (v->GetFactory() == &Factory())
        if (CWnd* f = v->GetFrame(); f && f->m_hWnd) f->DestroyWindow();
    AfxPumpMessages();
    CBaseAppViewFactory::InitAll(nullptr);
    g_nLineHeight = m_nOldLineHeight;
    g_nAveCharWidth = m_nOldCharWidth;
    DocCommandTest::TearDown();
    if (m_opened) AudClose();
    if (m_com) CoUninitialize();
  }
  static CEffectPropsViewFactory& Factory() { return CEffectPropsViewFactory::GetInstance(); }
  // An audio track of that number with the effects in its insert.
  aud::IFxChain* Insert(int nTrack, std::vector<CLSID> ids, const char* pszName = "") {
    CTrack* t = m_seq->GetTrack(nTrack);
    if (!t) t = CTrack::Create(m_seq, nTrack);
    t->m_nPort = -1;
    t->SetName(pszName);
    aud::IFxChain* chain = nullptr;
    IFxInsert* ins = nullptr;
    EXPECT_TRUE(t->GetFxInsert(&ins, &chain, TRUE));
    if (!chain) return nullptr;
    for (const CLSID& id : ids) EXPECT_TRUE(chain->Insert(-1, &id));
    return chain;
  }
  static FxInfo InfoOf(aud::IFxChain* chain, int i) {
    FXPLUGININFO info{};
    EXPECT_TRUE(chain->GetInfo(i, &info));
    FxInfo out{};
    std::memcpy(&out, &info, sizeof out);
    return out;
  }
  // The effect at the place, with a reference for the caller.
  static IUnknown* At(aud::IFxChain* chain, int i) {
    IBaseFilter* f = nullptr;
    EXPECT_TRUE(chain->GetObject(i, &f));
    return f;
  }
  CEffectPropsView* Show(aud::IFxChain* chain, int i) {
    CAppView* v = Factory().ShowEffect(m_doc, At(chain, i), InfoOf(chain, i), CEffectPropsViewFactory::kTrackInsert);
    AfxPumpMessages();
    return dynamic_cast<CEffectPropsView*>(v);
  }
  static std::string Title(CEffectPropsView* v) {
    CString s;
    v->GetParentFrame()->GetWindowText(s);
    return s.GetString();
  }
  static int LiveEffectViews() {
    int n = 0;
    for (CBaseAppView* v : CBaseAppView::LiveViews()) n += dynamic_cast<CEffectPropsView*>(v->GetView()) != nullptr;
    return n;
  }
  static std::vector<std::string> Tabs(CEffectPropsView* v) { return plugintest::TabTexts(v->GetTabs()); }

  bool m_com = false, m_opened = false;
  int m_nOldLineHeight = 0, m_nOldCharWidth = 0;
  CBaseAppViewFactory::Registry m_registry;
  CSeq* m_seq = nullptr;
};

}  // namespace

// The title names the effect and its track, by name or by number; showing
// the same effect again brings its one view forward and hands back the
// caller's reference.
TEST_F(EffectPropsViewTest, ASecondShowActivatesTheOneViewWhoseTitleNamesTheTrack) {
  const struct {
    const char* name;
    const char* title;
  } cases[] = {{"", "Gain [Track 4]"}, {"Bass", "Gain [4: Bass]"}};
  for (const auto& c : cases) {
    aud::IFxChain* chain = Insert(3, {kGain}, c.name);
    ASSERT_NE(nullptr, chain);
    CEffectPropsView* v = Show(chain, 0);
    ASSERT_NE(nullptr, v) << c.name;
    EXPECT_TRUE(v->IsAttached());
    EXPECT_EQ(Title(v), c.title);
    IUnknown* fx = At(chain, 0);
    const ULONG refs = RefsOf(fx);
    EXPECT_EQ(Show(chain, 0), v) << "the open view comes forward";
    EXPECT_EQ(RefsOf(fx), refs) << "the second caller's reference is released";
    EXPECT_EQ(1, Factory().GetOpenCount());
    EXPECT_EQ(1, LiveEffectViews());
    fx->Release();
    Factory().CloseEffect(v->GetEffect());
    AfxPumpMessages();
    EXPECT_EQ(0, LiveEffectViews());
    EXPECT_EQ(0, Factory().GetOpenCount());
    chain->RemoveAll();
  }
}

// A single page has no tabs, three pages three; only an effect that saves
// its state has the preset row (its presets listed, none chosen), and the
// tabs stand two character heights down either way. A tab click shows its
// page.
TEST_F(EffectPropsViewTest, PagesAreTabsAndThePresetRowFollowsTheSavedState) {
  aud::IFxChain* chain = Insert(2, {kGain, kPass});
  ASSERT_NE(nullptr, chain);
  const struct {
    int index;
    std::vector<std::string> tabs;
    bool presets;
  } cases[] = {{0, {}, true}, {1, {"One", "Two", "Three"}, false}};
  for (const auto& c : cases) {
    CEffectPropsView* v = Show(chain, c.index);
    ASSERT_NE(nullptr, v) << c.index;
    EXPECT_EQ(Tabs(v), c.tabs);
    EXPECT_EQ(v->HasPresetRow() != 0, c.presets);
    CWnd* list = v->GetDlgItem(IDC_EFFECTVIEW_PRESETS);
    EXPECT_EQ(list != nullptr, c.presets);
    if (list) {
      EXPECT_EQ(v->GetPresetList().GetCount(), 5) << "the factory presets";
      EXPECT_EQ(v->GetPresetList().GetCurSel(), -1) << "nothing chosen or applied";
      CString label;
      v->GetDlgItem(IDC_EFFECTVIEW_LABEL)->GetWindowText(label);
      EXPECT_STREQ(label, "Presets:");
    }
    CRect tabs;
    v->GetTabs().GetWindowRect(&tabs);
    v->ScreenToClient(&tabs);
    EXPECT_EQ(tabs.top, 2 * g_nLineHeight);
    EXPECT_EQ(v->GetActivePageIndex(), 0);
    // The view is as large as the tabs around the largest page.
    CRect client;
    v->GetClientRect(&client);
    EXPECT_GE(client.Height(), tabs.bottom);
    EXPECT_GE(client.Width(), tabs.right);
  }
  CEffectPropsView* pass = Factory().FindEffectView(At(chain, 1));
  ASSERT_NE(nullptr, pass);
  pass->GetEffect()->Release();   // At's reference
  auto* bar = qobject_cast<QTabBar*>(pass->GetTabs().AfxGetWidget());
  ASSERT_NE(nullptr, bar);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
  AfxPumpMessages();
  EXPECT_EQ(pass->GetActivePageIndex(), 2);
}

// An edit on a page reaches the song as a change.
TEST_F(EffectPropsViewTest, APageEditMarksTheSongModified) {
  aud::IFxChain* chain = Insert(1, {kGain});
  CEffectPropsView* v = Show(chain, 0);
  ASSERT_NE(nullptr, v);
  m_doc->SetModifiedFlag(FALSE);
  CWnd* edit = nullptr;
  for (CWnd* c = v->GetTopWindow(); c && !edit; c = c->GetNextWindow()) edit = c->GetDlgItem(kPageEdit);
  ASSERT_NE(nullptr, edit) << "the active page sits in the view";
  edit->SetWindowText("3");
  AfxPumpMessages();
  EXPECT_TRUE(m_doc->IsModified());
}

// Tab goes round the preset row, the tabs and the page's control as in a
// dialog, Shift+Tab the other way; Ctrl+Tab is left to the frame.
TEST_F(EffectPropsViewTest, TabMovesAmongTheViewsControlsAndIntoThePage) {
  aud::IFxChain* chain = Insert(1, {kGain});
  CEffectPropsView* v = Show(chain, 0);
  ASSERT_NE(nullptr, v);
  QApplication::setActiveWindow(v->GetParentFrame()->AfxGetWidget()->window());
  CWnd* edit = nullptr;
  for (CWnd* c = v->GetTopWindow(); c && !edit; c = c->GetNextWindow()) edit = c->GetDlgItem(kPageEdit);
  ASSERT_NE(nullptr, edit);
  auto tab = [&](bool shift, bool ctrl = false) {
    AfxSetAsyncKeyState(VK_SHIFT, shift);
    AfxSetAsyncKeyState(VK_CONTROL, ctrl);
    MSG msg{};
    msg.hwnd = CWnd::GetFocus() ? CWnd::GetFocus()->m_hWnd : v->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    const BOOL taken = v->PreTranslateMessage(&msg);
    AfxSetAsyncKeyState(VK_SHIFT, false);
    AfxSetAsyncKeyState(VK_CONTROL, false);
    return taken;
  };
  auto focusIs = [](CWnd* w) { return CWnd::GetFocus() == w || (w && w->IsChild(CWnd::GetFocus())); };
  v->GetPresetList().SetFocus();
  ASSERT_TRUE(focusIs(&v->GetPresetList()));
  const std::vector<CWnd*> order = {v->GetDlgItem(IDC_EFFECTVIEW_SAVE), v->GetDlgItem(IDC_EFFECTVIEW_DELETE),
                                    &v->GetTabs(), edit, &v->GetPresetList()};
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_TRUE(tab(false));
    EXPECT_TRUE(focusIs(order[i])) << "stop " << i;
  }
  EXPECT_TRUE(tab(true));
  EXPECT_TRUE(focusIs(edit)) << "Shift+Tab from the first control goes to the page";
  EXPECT_FALSE(tab(false, true)) << "Ctrl+Tab is the frame's";
}

// An effect without pages opens nothing and is let go.
TEST_F(EffectPropsViewTest, AnEffectWithoutPagesGetsNoView) {
  CNoPages none;
  none.AddRef();
  FxInfo info{};
  std::strcpy(info.szName, "None");
  none.AddRef();   // the reference the factory takes over
  EXPECT_EQ(nullptr, Factory().ShowEffect(m_doc, &none, info, CEffectPropsViewFactory::kTrackInsert));
  AfxPumpMessages();
  EXPECT_EQ(none.refs, 1u);
  EXPECT_EQ(0, LiveEffectViews());
  EXPECT_EQ(0, Factory().GetOpenCount());
}

// Taking the effect out of its bin closes its view.
TEST_F(EffectPropsViewTest, RemovingTheEffectFromItsBinClosesItsView) {
  aud::IFxChain* chain = Insert(3, {kPass, kGain});
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "bin", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0, nullptr));
  {
    CPatchPointCtrl bin(m_doc, nullptr);
    ASSERT_TRUE(bin.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 150), &parent, 501));
    bin.SetTarget(chain, FALSE, FALSE);
    ASSERT_EQ(bin.GetCount(), 2);
    bin.OnLButtonDown(0, CPoint(20, 140));   // below the rows: the first
    bin.SelectNext();
    ASSERT_EQ(bin.GetSelectedIndex(), 1);
    auto* v = dynamic_cast<CEffectPropsView*>(bin.ShowSelectedEffect(CEffectPropsViewFactory::kTrackInsert));
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(Title(v), "Gain [Track 4]");
    AfxPumpMessages();
    bin.DeleteEffect(0);   // another effect: the view stays
    AfxPumpMessages();
    EXPECT_EQ(1, LiveEffectViews());
    bin.DeleteEffect(0);
    AfxPumpMessages();
    EXPECT_EQ(0, LiveEffectViews());
    EXPECT_EQ(0, Factory().GetOpenCount());
    bin.DestroyWindow();
  }
  parent.DestroyWindow();
}

// The song's window data reopens the view on the effect at its place while
// it is of the same class; a window-layout file opens none.
TEST_F(EffectPropsViewTest, ASongReopensTheViewOnlyWhileTheSameKindOfEffectSitsThere) {
  aud::IFxChain* chain = Insert(5, {kPass, kGain}, "Keys");
  CEffectPropsView* v = Show(chain, 1);
  ASSERT_NE(nullptr, v);
  ASSERT_TRUE(SaveViewLayoutToSong(m_doc));
  CSeqBag* bag = nullptr;
  ASSERT_TRUE(m_seq->m_Bags.Find(kWindowInstanceData, &bag));
  const std::vector<BYTE> data(bag->pData, bag->pData + bag->nSize);
  auto closeAll = [&] {
    for (CBaseAppView* a : std::vector<CBaseAppView*>(CBaseAppView::LiveViews()))
      if (auto* e = dynamic_cast<CEffectPropsView*>(a->GetView())) e->GetParentFrame()->DestroyWindow();
    AfxPumpMessages();
  };
  closeAll();
  ASSERT_EQ(0, LiveEffectViews());

  EXPECT_TRUE(LoadViewLayoutFromSong(m_doc));
  AfxPumpMessages();
  ASSERT_EQ(1, LiveEffectViews());
  IUnknown* gain = At(chain, 1);
  CEffectPropsView* back = Factory().FindEffectView(gain);
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(Title(back), "Gain [6: Keys]");
  closeAll();

  // A layout file names the same view: none opens.
  {
    std::vector<BYTE> copy = data;
    CMemFile file(copy.data(), (UINT)copy.size());
    EXPECT_TRUE(LoadViewLayout(m_doc, &file, 1));
    file.Detach();
  }
  AfxPumpMessages();
  EXPECT_EQ(0, LiveEffectViews());

  // Another class at the place: the restored view closes itself.
  ASSERT_TRUE(chain->Remove(1));
  ASSERT_TRUE(chain->Insert(-1, &kPass));
  EXPECT_TRUE(LoadViewLayoutFromSong(m_doc));
  AfxPumpMessages();
  EXPECT_EQ(0, LiveEffectViews());
  // The chain too short: the same.
  ASSERT_TRUE(chain->Remove(1));
  EXPECT_TRUE(LoadViewLayoutFromSong(m_doc));
  AfxPumpMessages();
  EXPECT_EQ(0, LiveEffectViews());
  gain->Release();
}

// ---- from the track console

#include "CAudioTrackStrip.h"
#include "TarvConsoleTestSupport.h"

namespace {

class EffectPropsViewFromConsole : public consoletest::TarvConsoleTest {
 protected:
  void SetUp() override {
    consoletest::TarvConsoleTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    m_com = true;
    plugintest::RegisterServer("FmFxTest");
    if (HasFatalFailure()) return;
    OpenEngine();
  }
  void TearDown() override {
    for (CBaseAppView* v : std::vector<CBaseAppView*>(CBaseAppView::LiveViews()))
      if (dynamic_cast<CEffectPropsView*>(v->GetView()))
        if (CWnd* f = v->GetFrame(); f && f->m_hWnd) f->DestroyWindow();
    AfxPumpMessages();
    consoletest::TarvConsoleTest::TearDown();
    if (m_com) CoUninitialize();
  }
  bool m_com = false;
};

}  // namespace

// Enter on an audio strip's effects bin opens the selected effect's view,
// titled after the strip's track.
TEST_F(EffectPropsViewFromConsole, EnterInAStripsBinOpensTheSelectedEffect) {
  CTrack* t = Track(2, -1);
  t->SetName("Vox");
  aud::IFxChain* chain = nullptr;
  IFxInsert* ins = nullptr;
  ASSERT_TRUE(t->GetFxInsert(&ins, &chain, TRUE));
  ASSERT_TRUE(chain->Insert(-1, &kPass));
  ASSERT_TRUE(chain->Insert(-1, &kGain));
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CTarvConsoleView::SStripInfo* info = v->FindTrackStrip(2);
  auto* strip = info ? dynamic_cast<CAudioTrackStrip*>(info->strip) : nullptr;
  ASSERT_NE(nullptr, strip);
  CPatchPointCtrl& bin = strip->GetEffectsBin();
  ASSERT_EQ(bin.GetCount(), 2);
  bin.OnLButtonDown(0, CPoint(5, bin.GetEntry(1).rc.bottom + 200));   // below the rows: the first
  bin.SelectNext();
  bin.OnKeyDown(VK_RETURN, 1, 0);
  AfxPumpMessages();
  IBaseFilter* gain = nullptr;
  ASSERT_TRUE(chain->GetObject(1, &gain));
  CEffectPropsView* view = CEffectPropsViewFactory::GetInstance().FindEffectView(gain);
  gain->Release();
  ASSERT_NE(nullptr, view);
  CString title;
  view->GetParentFrame()->GetWindowText(title);
  EXPECT_STREQ(title, "Gain [3: Vox]");
}
