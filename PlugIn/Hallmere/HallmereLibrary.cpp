// The Hallmere library: its application object hands the reverb's filter
// factory and its page factory to the plug-in library when it attaches.
#include <new>

#include "CHallmere.h"
#include "CHallmerePropPage.h"
#include "CPlugInApp.h"
#include "HallmereRes.h"
#include "PlugInFactories.h"

namespace {

IUnknown* NewHallmere() {
  auto* h = new (std::nothrow) CHallmere;
  return h ? static_cast<IInPlaceFilter*>(h) : nullptr;
}

IUnknown* NewHallmerePage() {
  auto* p = new (std::nothrow) CHallmerePropPage;
  return p ? static_cast<IPlugInPropPageMFC*>(p) : nullptr;
}

CPlugInFactory g_filter(CLSID_Hallmere, IDS_NAME, IDS_MENU, IDS_HELP_FILE, &NewHallmere);
CPropPageFactory g_page(CLSID_HallmerePage, IDS_PAGE_TITLE, &NewHallmerePage, IDD_HALLMERE_PAGE);

class CHallmereApp final : public CPlugInApp {
 public:
  BOOL InitInstance() override { return AddFactories({&g_filter}, {&g_page}); }
};

CHallmereApp theApp;

}  // namespace
