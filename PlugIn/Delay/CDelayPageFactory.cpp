// The page class of the delay effects ("Settings", dialog 129).
#include <new>

#include "CActiveMovieManager.h"
#include "CDelayPage.h"
#include "DelayRes.h"

namespace {

class CDelayPageFactory final : public IPropPageFactory {
 public:
  const CLSID* GetClassID() override { return &CLSID_DelayPage; }
  const WCHAR* GetName() override { return u"Settings"; }
  IUnknown* CreateInstance() override {
    auto* p = new (std::nothrow) CDelayPage;
    // A failed allocation gives null instead of an exception. A new page has a reference count of
    // 0, so the caller must take a reference before anything releases one.
    return p ? static_cast<IPlugInPropPage*>(p) : nullptr;
  }
  HINSTANCE GetInstanceHandle() override { return ModuleFromAddress(this); }
  int GetDialogId() override { return IDD_DELAY_PAGE; }
};

CDelayPageFactory g_page;

}  // namespace

IPropPageFactory* DelayPageFactory() { return &g_page; }
