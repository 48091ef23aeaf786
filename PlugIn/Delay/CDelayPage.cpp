// The page class of the delay effects ("Settings", dialog 129).
#include "CActiveMovieManager.h"
#include "CDelay.h"

namespace {

class CDelayPageFactory final : public IPropPageFactory {
 public:
  const CLSID* GetClassID() override { return &CLSID_DelayPage; }
  const WCHAR* GetName() override { return u"Settings"; }
  // The page object arrives with the page wrapper; until then the class is
  // registered and its creation fails cleanly.
  IUnknown* CreateInstance() override { return nullptr; }
  HINSTANCE GetInstanceHandle() override { return ModuleFromAddress(this); }
  int GetDialogId() override { return 129; }
};

CDelayPageFactory g_page;

}  // namespace

IPropPageFactory* DelayPageFactory() { return &g_page; }
