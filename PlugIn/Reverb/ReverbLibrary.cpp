// The Reverb library: the reverb's class and its page class, handed to the
// plug-in library when it attaches.
#include <new>

#include "CActiveMovieManager.h"
#include "CReverbEffect.h"
#include "PlugInFactories.h"
#include "PlugInModule.h"
#include "ReverbRes.h"

IPropPageFactory* ReverbPageFactory();

namespace {

IUnknown* NewReverb() {
  auto* r = new (std::nothrow) CReverbEffect;
  return r ? static_cast<IInPlaceFilter*>(r) : nullptr;
}

CPlugInFactory g_filter(CLSID_Reverb, IDS_NAME, IDS_MENU, IDS_HELP_FILE, &NewReverb);

}  // namespace

BOOL PlugInLibraryAttach(HINSTANCE) {
  return SUCCEEDED(CActiveMovieManager::AddFactory(static_cast<IInPlaceFactory*>(&g_filter))) &&
         SUCCEEDED(CActiveMovieManager::AddFactory(ReverbPageFactory()));
}
