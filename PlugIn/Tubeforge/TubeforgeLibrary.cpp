// The Tubeforge library: its application object hands the amplifier's
// filter factory and its page factory to the plug-in library when it
// attaches.
#include <new>

#include "CPlugInApp.h"
#include "CTubeforge.h"
#include "CTubeforgePropPage.h"
#include "PlugInFactories.h"
#include "PlugInTypeLibrary.h"
#include "TubeforgeRes.h"

namespace {

IUnknown* NewTubeforge() {
  auto* t = new (std::nothrow) CTubeforge;
  return t ? static_cast<IInPlaceFilter*>(t) : nullptr;
}

IUnknown* NewTubeforgePage() {
  auto* p = new (std::nothrow) CTubeforgePropPage;
  return p ? static_cast<IPlugInPropPageMFC*>(p) : nullptr;
}

CPlugInFactory g_filter(CLSID_Tubeforge, IDS_NAME, IDS_NAME, IDS_HELP_FILE, &NewTubeforge);
CPropPageFactory g_page(CLSID_TubeforgePage, IDS_PAGE_TITLE, &NewTubeforgePage, IDD_TUBEFORGE_PAGE);

class CTubeforgeApp final : public CPlugInApp {
 public:
  BOOL InitInstance() override { return AddFactories({&g_filter}, {&g_page}); }
};

CTubeforgeApp theApp;

}  // namespace

// --- the type library ---

namespace {

// What a script can reach by name: get slot then put slot, in the
// interface's order.
const TypeLibProperty kProperties[] = {
    {"Drive", 1, "Drive", VT_R4, 7, 8},
    {"Bass", 2, "Bass", VT_R4, 9, 10},
    {"Mid", 3, "Mid", VT_R4, 11, 12},
    {"Treble", 4, "Treble", VT_R4, 13, 14},
    {"Presence", 5, "Presence", VT_R4, 15, 16},
    {"Volume", 6, "Volume (dB)", VT_R4, 17, 18},
    {"AmpModel", 7, "Amp model", VT_I4, 19, 20},
    {"Cabinet", 8, "Cabinet", VT_I4, 21, 22},
    {"OpenBack", 9, "Open back", VT_I4, 23, 24},
    {"OffAxis", 10, "Off axis", VT_I4, 25, 26},
    {"Bright", 11, "Bright", VT_I4, 27, 28},
    {"Preset", 12, "Preset", VT_I4, 29, 30},
    {"Bypass", 13, "Bypass", VT_I4, 31, 32},
    {"TremoloRate", 14, "Tremolo period (ms)", VT_R4, 33, 34},
    {"TremoloDepth", 15, "Tremolo depth (%)", VT_R4, 35, 36},
    {"Bias", 16, "Tremolo bias", VT_R4, 37, 38},
    {"Mono", 17, "Mono tremolo", VT_I4, 39, 40},
};

}  // namespace

// The library's type library, found by the registration under this name.
extern "C" __attribute__((visibility("default"))) const PlugInTypeLibrary PlugInTypeLibrary = {
    {LIBID_TubeforgeTypeLibrary, 1, 0, "PlugInTypeLibrary", "Tarvelin Novarra Tubeforge Type Library",
     &IID_ITubeforgeParams, kProperties, sizeof kProperties / sizeof kProperties[0]}};
