// The Echomere library: its application object hands the three effects'
// filter factories (delay, chorus, flanger) and their page factories to the
// plug-in library when it attaches.
#include <new>

#include "CEchomere.h"
#include "CEchomerePropPage.h"
#include "CPlugInApp.h"
#include "EchomereRes.h"
#include "PlugInFactories.h"
#include "PlugInTypeLibrary.h"

namespace {

// The three filter factories and three page factories share one shape.
using CDelayPlugInFactory = CPlugInFactory;
using CChorusPlugInFactory = CPlugInFactory;
using CFlangerPlugInFactory = CPlugInFactory;
using CChorusFactory = CPropPageFactory;
using CDelayFactory = CPropPageFactory;
using CFlangeFactory = CPropPageFactory;

template <class Effect>
IUnknown* NewEffect() {
  auto* e = new (std::nothrow) Effect;
  return e ? static_cast<IInPlaceFilter*>(e) : nullptr;
}

IUnknown* NewEchomerePage() {
  auto* p = new (std::nothrow) CEchomerePropPage;
  return p ? static_cast<IPlugInPropPageMFC*>(p) : nullptr;
}

CDelayPlugInFactory g_delay(CLSID_EchomereDelay, IDS_DELAY_NAME, IDS_DELAY_NAME, IDS_HELP_FILE, &NewEffect<CDelay>);
CChorusPlugInFactory g_chorus(CLSID_EchomereChorus, IDS_CHORUS_NAME, IDS_CHORUS_NAME, IDS_HELP_FILE,
                              &NewEffect<CChorus>);
CFlangerPlugInFactory g_flanger(CLSID_EchomereFlanger, IDS_FLANGER_NAME, IDS_FLANGER_NAME, IDS_HELP_FILE,
                                &NewEffect<CFlanger>);
CChorusFactory g_chorusPage(CLSID_EchomereChorusPage, IDS_PAGE_TITLE, &NewEchomerePage, IDD_ECHOMERE_PAGE);
CDelayFactory g_delayPage(CLSID_EchomereDelayPage, IDS_PAGE_TITLE, &NewEchomerePage, IDD_ECHOMERE_PAGE);
CFlangeFactory g_flangePage(CLSID_EchomereFlangerPage, IDS_PAGE_TITLE, &NewEchomerePage, IDD_ECHOMERE_PAGE);

class CEchomereApp final : public CPlugInApp {
 public:
  BOOL InitInstance() override {
    return AddFactories({&g_delay, &g_chorus, &g_flanger}, {&g_chorusPage, &g_delayPage, &g_flangePage});
  }
};

CEchomereApp theApp;

}  // namespace

// --- the type library ---

namespace {

// What a script can reach by name: get slot then put slot (-1: none), in
// the interface's order.
const TypeLibProperty kProperties[] = {
    {"Preset", 1, "Preset", VT_I4, -1, 7},
    {"DryWetLink", 2, "Dry/wet link", VT_I4, 8, 9},
    {"DelayLink", 3, "Delay link", VT_I4, 10, 11},
    {"Bypass", 4, "Bypass", VT_I4, 12, 13},
    {"ParamsChanged", 5, "Parameters changed", VT_I4, 14, 15},
    {"LfoShape", 6, "LFO shape", VT_I4, 16, 17},
    {"DryMix", 7, "Dry mix (%)", VT_R4, 18, 19},
    {"WetMix", 8, "Wet mix (%)", VT_R4, 20, 21},
    {"DelayMin", 9, "Shortest delay (ms)", VT_R4, 22, 23},
    {"DelayMax", 10, "Longest delay (ms)", VT_R4, 24, 25},
    {"LeftDelay", 11, "Left delay (ms)", VT_R4, 26, 27},
    {"RightDelay", 12, "Right delay (ms)", VT_R4, 28, 29},
    {"LeftFeedback", 13, "Left feedback (%)", VT_R4, 30, 31},
    {"RightFeedback", 14, "Right feedback (%)", VT_R4, 32, 33},
    {"CrossFeedback", 15, "Cross feedback (%)", VT_R4, 34, 35},
    {"LfoDepth", 16, "LFO depth (ms)", VT_R4, 36, 37},
    {"LfoRate", 17, "LFO rate (Hz)", VT_R4, 38, 39},
};

}  // namespace

// The library's type library, found by the registration under this name.
extern "C" __attribute__((visibility("default"))) const PlugInTypeLibrary PlugInTypeLibrary = {
    {LIBID_EchomereTypeLibrary, 1, 0, "PlugInTypeLibrary", "Tarvelin FX Echomere Type Library", &IID_IEchomereParams,
     kProperties, sizeof kProperties / sizeof kProperties[0]}};
