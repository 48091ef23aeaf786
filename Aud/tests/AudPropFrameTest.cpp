// A filter's property pages shown in the property frame.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CGraphUtils.h"
#include "TestEffectFilter.h"
#include "afx/AfxPropSheet.h"
#include "afx/CPropertySheet.h"
#include "afx/CWnd.h"
#include "com/OleCtl.h"
#include "dshow/PropPages.h"

namespace {

const CLSID CLSID_TestGainPage = {0x5E1A0D01, 0x29D0, 0x4F2A, {0x9B, 0x11, 0x70, 0x61, 0x67, 0x65, 0x00, 0x01}};

// A page object that records what the frame asks of it.
class CTestPage : public IPropertyPage {
public:
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IPropertyPage) {
      *out = static_cast<IPropertyPage*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  // Counts without deleting, because the page lives on the test's stack. The count starts at 1 for
  // the test itself, so balanced use by the frame brings it back to 1.
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  // The site is kept as a bare pointer without a reference. The frame passes null when it lets the
  // page go, which the test reads as a completed teardown.
  STDMETHOD(SetPageSite)(IPropertyPageSite* s) override {
    site = s;
    return S_OK;
  }
  STDMETHOD(Activate)(HWND p, LPCRECT, BOOL modal) override {
    parent = p;
    modalActivate = modal;
    activations++;
    return S_OK;
  }
  STDMETHOD(Deactivate)() override {
    deactivations++;
    return S_OK;
  }
  STDMETHOD(GetPageInfo)(PROPPAGEINFO* info) override {
    static const OLECHAR title[] = u"Gain";
    // The receiver of PROPPAGEINFO frees the title with CoTaskMemFree, so a fresh block is needed
    // for each call and the static array cannot be handed out. The size includes the terminator:
    // five 2-byte characters, 10 bytes.
    info->pszTitle = static_cast<LPOLESTR>(CoTaskMemAlloc(sizeof title));
    std::memcpy(info->pszTitle, title, sizeof title);
    info->size = SIZE{240, 120};
    info->pszDocString = nullptr;
    info->pszHelpFile = nullptr;
    info->dwHelpContext = 0;
    return S_OK;
  }
  STDMETHOD(SetObjects)(ULONG n, IUnknown** o) override {
    // A call with n = 0 gives an empty range and clears the list, which is how the objects are
    // seen to be handed back.
    objects.assign(o, o + n);
    return S_OK;
  }
  STDMETHOD(Show)(UINT) override { return S_OK; }
  STDMETHOD(Move)(LPCRECT) override { return S_OK; }
  // The page starts out dirty and stays so, so a frame that applies only changed pages still has
  // to call Apply on OK.
  STDMETHOD(IsPageDirty)() override { return dirty ? S_OK : S_FALSE; }
  STDMETHOD(Apply)() override {
    applies++;
    return S_OK;
  }
  STDMETHOD(Help)(LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHOD(TranslateAccelerator)(MSG*) override { return S_FALSE; }

  ULONG refs = 1;
  IPropertyPageSite* site = nullptr;
  HWND parent = nullptr;
  BOOL modalActivate = FALSE, dirty = TRUE;
  int activations = 0, deactivations = 0, applies = 0;
  std::vector<IUnknown*> objects;
};

class CPageFactory : public IClassFactory {
public:
  explicit CPageFactory(CTestPage* p) : page(p) {}
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts will do, since the factory is a local of the test and its lifetime does not
  // depend on references.
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  // Hands out the one shared page instead of a new object. Each success adds a reference to it, so
  // a reference the frame fails to give back shows up in page.refs.
  STDMETHOD(CreateInstance)(IUnknown*, REFIID iid, void** out) override { return page->QueryInterface(iid, out); }
  STDMETHOD(LockServer)(BOOL) override { return S_OK; }
  CTestPage* page;
};

// The test effect that names one page (its plug-in face is a page source).
class CPagedEffect : public CTestEffect {
public:
  CPagedEffect() : CTestEffect(Options{}) {}
  // Adds the page interface and leaves the rest to the base effect. The cast goes by way of
  // ITarvelinPlugIn, so the pointer handed out is the page source inside the plug-in interface.
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override {
    if (iid == IID_ISpecifyPropertyPages) {
      *out = static_cast<ISpecifyPropertyPages*>(static_cast<ITarvelinPlugIn*>(this));
      AddRef();
      return S_OK;
    }
    return CTestEffect::NonDelegatingQueryInterface(iid, out);
  }
  HRESULT GetPages(CAUUID* pages) override {
    pages->cElems = 1;
    // The caller owns the array and frees it with CoTaskMemFree, hence the COM allocation even for
    // a single GUID.
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    pages->pElems[0] = CLSID_TestGainPage;
    return S_OK;
  }
};

TEST(AudPropFrame, AFiltersPagesShowInTheFrameAndOkAppliesThem) {
  CTestPage page;
  CPageFactory factory(&page);
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_TestGainPage, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  auto* filter = new CPagedEffect;
  filter->AddRef();
  IBaseFilter* f = filter;
  // With TRUE as the last argument the result answers whether there are pages. The counters are
  // reset below, so whatever this call does to the page does not count.
  EXPECT_EQ(DisplayFilterPropSheet(f, nullptr, "Echo", 30, 40, TRUE), S_OK) << "it has pages";

  for (int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
    page.applies = page.activations = page.deactivations = 0;
    bool shown = false;
    // The hook runs while the sheet is up, inside DisplayFilterPropSheet, and ends it by sending
    // the click of the button under test. The checks sit here because the sheet, its caption and
    // its position can be asked for only while it exists.
    CPropertySheet::SetModalHook([&](CPropertySheet* s) {
      shown = true;
      CString title;
      s->GetWindowText(title);
      EXPECT_EQ(title, "Echo");
      ASSERT_EQ(s->GetPageCount(), 1);
      CString tab = s->GetPage(0)->GetCaption();
      EXPECT_EQ(tab, "Gain");
      EXPECT_EQ(page.activations, 1);
      EXPECT_TRUE(page.modalActivate);
      ASSERT_NE(page.parent, nullptr);
      EXPECT_EQ(GetParent(page.parent), s->m_hWnd) << "the page's window lies in the frame";
      CRect r;
      s->GetWindowRect(&r);
      EXPECT_EQ(r.left, 30);
      EXPECT_EQ(r.top, 40);
      ASSERT_EQ(page.objects.size(), 1u);
      EXPECT_NE(page.site, nullptr);
      s->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
    EXPECT_EQ(DisplayFilterPropSheet(f, nullptr, "Echo", 30, 40, FALSE), S_OK);
    // The hook refers to locals of this loop pass, so it must be removed before they go out of
    // scope.
    CPropertySheet::SetModalHook(nullptr);
    EXPECT_TRUE(shown);
    // Cancel must close the frame without Apply, though the page reports itself dirty; the
    // teardown checked below is the same for both buttons.
    EXPECT_EQ(page.applies, button == IDOK ? 1 : 0);
    EXPECT_EQ(page.deactivations, 1);
    EXPECT_TRUE(page.objects.empty()) << "the objects are handed back";
    EXPECT_EQ(page.site, nullptr);
    EXPECT_EQ(page.refs, 1u) << "every reference the frame took is given back";
  }
  // A page class nobody serves: the frame is not shown, the failure returned.
  ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_TRUE(FAILED(DisplayFilterPropSheet(f, nullptr, "Echo", 0, 0, FALSE)));
  filter->Release();
}

}  // namespace
