// The Twinband library: the equaliser's class and its page class, handed to
// the plug-in library when it attaches.
#include <new>

#include "CActiveMovieManager.h"
#include "CTwinband.h"
#include "PlugInFactories.h"
#include "PlugInTypeLibrary.h"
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

// --- the type library ---

namespace {

// Properties in slot order: get, then put.
const TypeLibProperty kProperties[] = {
    {"Enable1", 1, "Band 1 active", VT_I4, 7, 8},   {"Type1", 2, "Band 1 type", VT_I4, 9, 10},
    {"LoFreq1", 3, "Band 1 F1 (Hz)", VT_I4, 11, 12}, {"HiFreq1", 4, "Band 1 F2 (Hz)", VT_I4, 13, 14},
    {"Cut1", 5, "Band 1 cut (dB)", VT_I4, 15, 16},   {"Gain1", 6, "Band 1 gain (dB)", VT_I4, 17, 18},
    {"Enable2", 7, "Band 2 active", VT_I4, 19, 20},  {"Type2", 8, "Band 2 type", VT_I4, 21, 22},
    {"LoFreq2", 9, "Band 2 F1 (Hz)", VT_I4, 23, 24}, {"HiFreq2", 10, "Band 2 F2 (Hz)", VT_I4, 25, 26},
    {"Cut2", 11, "Band 2 cut (dB)", VT_I4, 27, 28},  {"Gain2", 12, "Band 2 gain (dB)", VT_I4, 29, 30},
};

}  // namespace

// The library's type library, found by the registration under this name.
extern "C" __attribute__((visibility("default"))) const PlugInTypeLibrary PlugInTypeLibrary = {
    {LIBID_TwinbandTypeLibrary, 1, 0, "PlugInTypeLibrary", "Tarvelin 2-Band EQ ActiveMovie Filter Type Library",
     &IID_ITwinbandParams, kProperties, sizeof kProperties / sizeof kProperties[0]}};
