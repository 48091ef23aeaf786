// The Hallmere library: its application object hands the reverb's filter
// factory and its page factory to the plug-in library when it attaches.
#include <new>

#include "CHallmere.h"
#include "CHallmerePropPage.h"
#include "CPlugInApp.h"
#include "HallmereRes.h"
#include "PlugInFactories.h"
#include "PlugInTypeLibrary.h"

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

// --- the type library ---

namespace {

// Properties in slot order: get, then put.
const TypeLibProperty kProperties[] = {
    {"LinkMirror", 1, "Link mirror", VT_I4, 7, 8},
    {"Bypass", 2, "Bypass", VT_I4, 9, 10},
    {"ParamsChanged", 3, "Parameters changed", VT_I4, 11, 12},
    {"Decay", 4, "Decay time (sec)", VT_R8, 13, 14},
    {"PresetValue", 5, "Preset value", VT_R8, 15, 16},
    {"HighPassFreq", 6, "High pass filter cutoff", VT_R8, 17, 18},
    {"LowPassFreq", 7, "Low pass filter cutoff", VT_R8, 19, 20},
    {"DryMix", 8, "Dry mix level", VT_R8, 21, 22},
    {"WetMix", 9, "Wet mix level", VT_R8, 23, 24},
    {"EarlyReflections", 10, "Early reflections type", VT_R8, 25, 26},
    {"Preset", 11, "Preset", VT_I4, 27, 28},
    {"HighPassActive", 12, "High pass active", VT_I4, 29, 30},
    {"LowPassActive", 13, "Low pass active", VT_I4, 31, 32},
    {"Link", 14, "Link wet and dry", VT_I4, 33, 34},
};

}  // namespace

// The library's type library, found by the registration under this name.
extern "C" __attribute__((visibility("default"))) const PlugInTypeLibrary PlugInTypeLibrary = {
    {LIBID_HallmereTypeLibrary, 1, 0, "PlugInTypeLibrary", "Tarvelin FX Hallmere Type Library", &IID_IHallmereParams,
     kProperties, sizeof kProperties / sizeof kProperties[0]}};
