// The Twinband library: the equaliser's class and its page class, handed to
// the plug-in library when it attaches.
#include <new>

#include "CActiveMovieManager.h"
#include "CTwinband.h"
#include "PlugInFactories.h"
#include "PlugInModule.h"
#include "TwinbandRes.h"

namespace {

IUnknown* NewTwinband() {
  auto* t = new (std::nothrow) CTwinband;
  return t ? static_cast<IInPlaceFilter*>(t) : nullptr;
}

CPlugInFactory g_filter(CLSID_Twinband, IDS_MENU, IDS_MENU, IDS_HELP_FILE, &NewTwinband);

}  // namespace

BOOL PlugInLibraryAttach(HINSTANCE) {
  return SUCCEEDED(CActiveMovieManager::AddFactory(static_cast<IInPlaceFactory*>(&g_filter))) &&
         SUCCEEDED(CActiveMovieManager::AddFactory(TwinbandPageFactory()));
}
