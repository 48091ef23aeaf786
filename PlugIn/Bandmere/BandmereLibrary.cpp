// The Bandmere library: its application object hands the equaliser's filter
// factory and its page factory to the plug-in library when it attaches.
#include <new>

#include "BandmereRes.h"
#include "CBandmere.h"
#include "CBandmerePropPage.h"
#include "CPlugInApp.h"
#include "PlugInFactories.h"
#include "PlugInTypeLibrary.h"

namespace {

IUnknown* NewBandmere() {
  auto* b = new (std::nothrow) CBandmere;
  return b ? static_cast<IInPlaceFilter*>(b) : nullptr;
}

IUnknown* NewBandmerePage() {
  auto* p = new (std::nothrow) CBandmerePropPage;
  return p ? static_cast<IPlugInPropPageMFC*>(p) : nullptr;
}

CPlugInFactory g_filter(CLSID_Bandmere, IDS_NAME, IDS_MENU, IDS_HELP_FILE, &NewBandmere);
CPropPageFactory g_page(CLSID_BandmerePage, IDS_PAGE_TITLE, &NewBandmerePage, IDD_BANDMERE_PAGE);

class CBandmereApp final : public CPlugInApp {
 public:
  BOOL InitInstance() override { return AddFactories({&g_filter}, {&g_page}); }
};

CBandmereApp theApp;

}  // namespace

// --- the type library ---

namespace {

// What a script can reach by name: get slot then put slot (-1: none), in
// the interface's order; the band block is the page's.
const TypeLibProperty kProperties[] = {
    {"SampleRate", 6, "Sample rate (Hz)", VT_R8, 7, -1},
    {"Preset", 1, "Preset", VT_I4, -1, 8},
    {"CurrentBand", 2, "Current band", VT_I2, 9, 10},
    {"Bypass", 3, "Bypass", VT_I4, 11, 12},
    {"BandChanged", 4, "Band changed", VT_I4, 13, 14},
    {"Spare", 5, "Spare", VT_I4, 15, 16},
};

}  // namespace

// The library's type library, found by the registration under this name.
extern "C" __attribute__((visibility("default"))) const PlugInTypeLibrary PlugInTypeLibrary = {
    {LIBID_BandmereTypeLibrary, 1, 0, "PlugInTypeLibrary", "Tarvelin FX Bandmere Type Library", &IID_IBandmereParams,
     kProperties, sizeof kProperties / sizeof kProperties[0]}};
