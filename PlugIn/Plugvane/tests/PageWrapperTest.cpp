/*
 * Drives a plug-in's property page through the IPropertyPage wrapper as a property frame would:
 * create, activate, set a site, apply, deactivate, release. CTestPage notes each call in a static
 * record that outlives the page, so a test can still read it after the final release. CSite stands
 * on the other side and counts status changes and references. The tests pin down which calls are
 * valid in which state, with a window open or not and with a site or not.
 */
#include <gtest/gtest.h>

#include "CActiveMovieManager.h"
#include "TestPlugIns.h"
#include "afx/CWnd.h"
#include "com/OleCtl.h"

using namespace pvtest;

namespace {

// A page with either generation's interface, or both; it records how it is
// driven.
class CTestPage final : public IPlugInPropPage, public IPlugInPage {
 public:
  // Both interfaces are always implemented; the flags decide which ones QueryInterface admits to,
  // so one class can play either generation.
  CTestPage(bool first, bool second) : m_first(first), m_second(second) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    // IUnknown is always answered through the same base, because COM needs one identity pointer
    // for an object with two interface bases.
    if (iid == IID_IUnknown || (iid == IID_IPlugInPropPage && m_second)) {
      *out = static_cast<IPlugInPropPage*>(this);
    } else if (iid == IID_IPlugInPage && m_first) {
      *out = static_cast<IPlugInPage*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return (ULONG)++m_refs; }
  ULONG Release() override {
    int n = --m_refs;
    if (n == 0) {
      // Noted before the delete, in the static record and not in the page.
      Log().released = true;
      delete this;
    }
    return (ULONG)n;
  }
  BOOL SetObject(IUnknown*) override { return TRUE; }
  BOOL ReleaseObject() override {
    Log().releasedObject = true;
    return TRUE;
  }
  BOOL DialogProc(HWND, UINT, WPARAM, LPARAM) override { return FALSE; }
  BOOL Activate() override {
    Log().activates++;
    return TRUE;
  }
  // The test sets this answer, so it can make the page refuse to close.
  BOOL Deactivate() override { return Log().allowDeactivate; }
  BOOL Show(int) override { return TRUE; }
  BOOL Apply() override {
    Log().applies++;
    return TRUE;
  }
  BOOL Update() override { return TRUE; }
  BOOL SetChangeSink(IPlugInPageSite* sink) override {
    // Kept without a reference. The wrapper passes null to take the sink back, which the tests
    // read as a sign of proper closing.
    Log().sink = sink;
    Log().sinkCalls++;
    return TRUE;
  }
  struct Record {
    int activates = 0, applies = 0, sinkCalls = 0;
    IPlugInPageSite* sink = nullptr;
    bool allowDeactivate = true, released = false, releasedObject = false;
  };
  // One record for all pages, so SetUp resets it before each test.
  static Record& Log() {
    static Record r;
    return r;
  }

 private:
  bool m_first, m_second;
  int m_refs = 0;
};

class CTestPageFactory final : public IPropPageFactory {
 public:
  CTestPageFactory(const CLSID& clsid, int dialog, bool first, bool second)
      : m_clsid(clsid), m_dialog(dialog), m_first(first), m_second(second) {}
  const CLSID* GetClassID() override { return &m_clsid; }
  const WCHAR* GetName() override { return u"Test Page"; }
  // The cast picks one of the two interface bases, as the way to IUnknown would otherwise be
  // ambiguous. The page is returned with no references yet.
  IUnknown* CreateInstance() override { return static_cast<IPlugInPropPage*>(new CTestPage(m_first, m_second)); }
  HINSTANCE GetInstanceHandle() override { return ThisModule(); }
  int GetDialogId() override { return m_dialog; }
  CLSID m_clsid;
  int m_dialog;
  bool m_first, m_second;
};

class CSite final : public IPropertyPageSite {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IPropertyPageSite) {
      *out = static_cast<IPropertyPageSite*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return (ULONG)++refs; }
  // The site lives on the test's stack, so a count of 0 deletes nothing and can be checked
  // afterwards.
  ULONG Release() override { return (ULONG)--refs; }
  HRESULT OnStatusChange(DWORD flags) override {
    changes++;
    lastFlags = flags;
    return S_OK;
  }
  HRESULT GetLocaleID(LCID* l) override {
    *l = 0;
    return S_OK;
  }
  HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
  HRESULT TranslateAccelerator(MSG*) override { return E_NOTIMPL; }
  int refs = 0, changes = 0;
  DWORD lastFlags = 0;
};

class PageWrapper : public ::testing::Test {
 protected:
  void SetUp() override { CTestPage::Log() = CTestPage::Record{}; }
  void TearDown() override { CActiveMovieManager::ForgetLibrary(nullptr); }
  // Returns the page with one reference for the caller, or null after a recorded failure.
  IPropertyPage* Make(CTestPageFactory& f) {
    EXPECT_EQ(CActiveMovieManager::AddFactory(&f), S_OK);
    IClassFactory* cf = nullptr;
    EXPECT_EQ(CActiveMovieManager::GetClassObject(*f.GetClassID(), IID_IClassFactory, (void**)&cf), S_OK);
    IPropertyPage* page = nullptr;
    if (cf) {
      EXPECT_EQ(cf->CreateInstance(nullptr, IID_IPropertyPage, (void**)&page), S_OK);
      cf->Release();
    }
    return page;
  }
  RECT m_rect{0, 0, 300, 200};
};

TEST_F(PageWrapper, ApplyNeedsASiteAndAWindow) {
  CTestPageFactory f(TestClsid(50), 200, false, true);
  IPropertyPage* p = Make(f);
  ASSERT_NE(p, nullptr);
  // Neither a window nor a site yet. The next attempt has the window alone, so the two conditions
  // are tested one by one.
  EXPECT_EQ(p->Apply(), E_UNEXPECTED);
  ASSERT_EQ(p->Activate(nullptr, &m_rect, FALSE), S_OK);
  EXPECT_EQ(p->Apply(), E_UNEXPECTED) << "an open window without a site";
  CSite site;
  ASSERT_EQ(p->SetPageSite(&site), S_OK);
  // A site already set is not replaced, even by the same one.
  EXPECT_EQ(p->SetPageSite(&site), E_UNEXPECTED);
  // S_OK means dirty and S_FALSE means unchanged: the page counts as dirty here before anything
  // has been edited, and Apply clears that.
  EXPECT_EQ(p->IsPageDirty(), S_OK);
  // The change sink the page was given marks the page and tells the site.
  ASSERT_NE(CTestPage::Log().sink, nullptr);
  EXPECT_EQ(CTestPage::Log().sink->SetDirty(), S_OK);
  EXPECT_EQ(site.changes, 1);
  EXPECT_EQ(site.lastFlags, PROPPAGESTATUS_DIRTY);
  EXPECT_EQ(p->Apply(), S_OK);
  EXPECT_EQ(p->IsPageDirty(), S_FALSE);
  EXPECT_EQ(p->Deactivate(), S_OK);
  // Deactivate withdraws the sink, so the page cannot report changes once its window is gone.
  EXPECT_EQ(CTestPage::Log().sink, nullptr);
  // The wrapper still holds the site, so it has to go before the local site does.
  p->Release();
  EXPECT_EQ(site.refs, 0) << "the final release gives the site back";
  EXPECT_TRUE(CTestPage::Log().releasedObject);
  EXPECT_TRUE(CTestPage::Log().released);
}

TEST_F(PageWrapper, ARefusedDeactivateKeepsTheWindow) {
  CTestPageFactory f(TestClsid(51), 200, false, true);
  IPropertyPage* p = Make(f);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->Activate(nullptr, &m_rect, FALSE), S_OK);
  CTestPage::Log().allowDeactivate = false;
  EXPECT_EQ(p->Deactivate(), E_FAIL);
  // The refused Deactivate left the window open, and a second Activate is not allowed while one
  // exists.
  EXPECT_EQ(p->Activate(nullptr, &m_rect, FALSE), E_UNEXPECTED);
  EXPECT_EQ(p->Show(SW_SHOW), S_OK) << "the window is still there";
  // The window is open, so this is refused for its argument and not for the page's state.
  EXPECT_EQ(p->Show(3), E_INVALIDARG);
  CTestPage::Log().allowDeactivate = true;
  EXPECT_EQ(p->Deactivate(), S_OK);
  // With the window gone, both Show and a second Deactivate fail as calls out of order.
  EXPECT_EQ(p->Show(SW_SHOW), E_UNEXPECTED);
  EXPECT_EQ(p->Deactivate(), E_UNEXPECTED);
  p->Release();
}

TEST_F(PageWrapper, PageInfoIsTheTemplatesSizeOrAHundredSquare) {
  // The test module has a dialog template 200 but none numbered 999.
  CTestPageFactory good(TestClsid(52), 200, false, true), none(TestClsid(53), 999, false, true);
  for (auto* f : {&good, &none}) {
    IPropertyPage* p = Make(*f);
    ASSERT_NE(p, nullptr);
    PROPPAGEINFO info{};
    ASSERT_EQ(p->GetPageInfo(&info), S_OK);
    EXPECT_EQ(std::u16string(info.pszTitle), u"Test Page");
    // The title is allocated for the caller, who frees it with CoTaskMemFree.
    CoTaskMemFree(info.pszTitle);
    if (f == &none) {
      EXPECT_EQ(info.size.cx, 100);
      EXPECT_EQ(info.size.cy, 100);
      // Page info falls back to a default size, but without a template no window can be made.
      EXPECT_EQ(p->Activate(nullptr, &m_rect, FALSE), E_OUTOFMEMORY);
    } else {
      EXPECT_GT(info.size.cx, 100) << "160 dialog units are wider than 100 pixels";
      EXPECT_NE(info.size.cy, 100);
    }
    p->Release();
  }
}

TEST_F(PageWrapper, APageWithBothInterfacesIsDrivenAsTheFirstGeneration) {
  CTestPageFactory f(TestClsid(54), 200, true, true);
  IPropertyPage* p = Make(f);
  ASSERT_NE(p, nullptr);
  // The failure code does not mean that nothing happened: the page was activated once and its
  // window exists, which is why Deactivate succeeds below.
  EXPECT_EQ(p->Activate(nullptr, &m_rect, FALSE), E_FAIL) << "Show has no page side: E_FAIL after showing";
  EXPECT_EQ(CTestPage::Log().sinkCalls, 0) << "no change sink";
  EXPECT_EQ(CTestPage::Log().activates, 1);
  EXPECT_EQ(p->Show(SW_SHOWNORMAL), E_FAIL);
  EXPECT_EQ(p->Deactivate(), S_OK);
  IUnknown* none[1] = {nullptr};
  EXPECT_EQ(p->SetObjects(1, none), E_POINTER);
  // With a count other than one the call is refused for the count, before the null entry matters.
  EXPECT_EQ(p->SetObjects(2, none), E_UNEXPECTED);
  p->Release();
}

}  // namespace
