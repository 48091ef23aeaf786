// The Reverb library: the reverb's class and its page class, handed to the
// plug-in library when it attaches.
#include <new>

#include "CActiveMovieManager.h"
#include "CReverbEffect.h"
#include "PlugInFactories.h"
#include "PlugInTypeLibrary.h"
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

// --- the type library ---

namespace {

// Properties in slot order: get, then put.
const TypeLibProperty kProperties[] = {
    {"Decay", 1, "Decay time (sec)", VT_R8, 7, 8},
    {"Delay", 2, "Overall delay time", VT_R8, 9, 10},
    {"FreqHPF", 3, "High pass filter cutoff", VT_R8, 11, 12},
    {"FreqLPF", 4, "Low pass filter cutoff", VT_R8, 13, 14},
    {"DryMix", 5, "Dry mix level", VT_R8, 15, 16},
    {"WetMix", 6, "Wet mix level", VT_R8, 17, 18},
    {"EchoType", 7, "Early reflections type", VT_R8, 19, 20},
    {"RoomType", 8, "Room type", VT_I4, 21, 22},
};

}  // namespace

// The library's type library, found by the registration under this name.
extern "C" __attribute__((visibility("default"))) const PlugInTypeLibrary PlugInTypeLibrary = {
    {LIBID_ReverbTypeLibrary, 1, 0, "PlugInTypeLibrary", "Tarvelin Reverb ActiveMovie Filter Type Library",
     &IID_IReverbParams, kProperties, sizeof kProperties / sizeof kProperties[0]}};
