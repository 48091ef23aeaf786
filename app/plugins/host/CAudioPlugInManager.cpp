/*
 * Builds the list of audio plug-ins in two passes, then groups it. The filter mapper's audio
 * filters come first and are marked for the menus. The driver's effects come second and are
 * matched by class id, so an effect found both ways stays one entry that is marked for the bins as
 * well. The second pass depends on the first, both for this matching and because it is skipped
 * when the mapper fails. The single manager is made on first use and forgotten again in Terminate.
 */
#include "CAudioPlugInManager.h"

#include <csignal>

#include "AudLibrary.h"
#include "AudNonEffectFilters.h"
#include "CPlugIn.h"
#include "IFxFactory.h"
#include "PlugInHostRes.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"
#include "win32/CodePage.h"

namespace {

CAudioPlugInManager* g_pInstance = nullptr;

// The audio engine's time-stretch component.
const CLSID kTimeStretch = {0xD9F27F11, 0xE138, 0x11CF, {0xBB, 0xFD, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}};
// The Stretch plug-in, whose output length differs from its input.
const CLSID kStretch = {0xBDFE9960, 0x4CB0, 0x11D2, {0x89, 0xBC, 0x00, 0x60, 0x08, 0xC4, 0xF4, 0xC8}};
// A linear search is enough for this short list. It is asked about each mapper filter, while the
// driver's effects are checked against kTimeStretch alone.
bool IsSkipped(REFCLSID clsid) {
  if (clsid == kTimeStretch || clsid == kStretch) return true;
  for (const CLSID& c : kNonEffectFilters)
    if (c == clsid) return true;
  return false;
}

// The handlers of the faults a foreign library could raise while it is
// asked about itself, kept across the enumeration and put back after it.
class CFaultHandlersKept {
 public:
  // A null new action makes sigaction read the present handler without changing it.
  CFaultHandlersKept() {
    for (int i = 0; i < kCount; i++) sigaction(kSignals[i], nullptr, &m_saved[i]);
  }
  // Runs on every return path of the function that holds the object, so handlers installed
  // meanwhile do not outlive the enumeration.
  ~CFaultHandlersKept() {
    for (int i = 0; i < kCount; i++) sigaction(kSignals[i], &m_saved[i], nullptr);
  }

 private:
  static constexpr int kCount = 4;
  static constexpr int kSignals[kCount] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
  struct sigaction m_saved[kCount];
};

}  // namespace

CAudioPlugInManager* CAudioPlugInManager::GetInstance() {
  if (!g_pInstance) g_pInstance = new CAudioPlugInManager;
  return g_pInstance;
}

// The pointer is cleared before the base class shuts down, so a later GetInstance makes a new
// manager instead of returning this one.
void CAudioPlugInManager::Terminate() {
  if (g_pInstance == this) g_pInstance = nullptr;
  CPlugInManager::Terminate();
}

UINT CAudioPlugInManager::GetAnchorStringId() { return IDS_AUDIO_PLUGIN_ANCHOR; }
UINT CAudioPlugInManager::GetTitleStringId() { return IDS_AUDIO_PLUGIN_TITLE; }

CString CAudioPlugInManager::StereoName(const CString& strName) {
  const std::string name = (LPCSTR)strName;
  const size_t at = name.find(" Stereo ");
  // Both conditions must hold, otherwise the name is returned unchanged. For "Tarvelin Stereo
  // Reverb", at is 8 and at + 7 is 15, the blank before "Reverb", which gives "Tarvelin Reverb
  // (Stereo)".
  if (name.compare(0, 8, "Tarvelin") != 0 || at == std::string::npos) return strName;
  // The text before " Stereo " joined with the text from its last blank on.
  return CString((name.substr(0, at) + name.substr(at + 7) + " (Stereo)").c_str());
}

BOOL CAudioPlugInManager::EnumerateFilters() {
  CFaultHandlersKept faults;
  IFilterMapper* mapper = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper,
                              (void**)&mapper)) || !mapper)
    return FALSE;
  IEnumRegFilters* e = nullptr;
  // Merit 0 sets no lower limit on merit, and GUID_NULL accepts any audio subtype. The two TRUE
  // flags demand an input pin and an output pin, which leaves out pure sources and renderers.
  HRESULT hr = mapper->EnumMatchingFilters(&e, 0, TRUE, MEDIATYPE_Audio, GUID_NULL, FALSE, TRUE, MEDIATYPE_Audio,
                                           GUID_NULL);
  if (FAILED(hr) || !e) {
    mapper->Release();
    return FALSE;
  }
  enum { kMaxFetched = 1024 };
  REGFILTER* fetched[kMaxFetched] = {};
  ULONG count = 0;
  hr = e->Next(kMaxFetched, fetched, &count);
  e->Release();
  if (FAILED(hr)) {
    mapper->Release();
    return FALSE;
  }
  UINT counter = GetFirstCommandId();
  for (ULONG i = 0; i < count; i++) {
    REGFILTER* f = fetched[i];
    // The counter runs from 0xDF00 and stops at 0xDFFF, so at most 255 filters are listed. Skipped
    // filters do not use up a number.
    if (!f || counter >= GetLastCommandId() || IsSkipped(f->Clsid)) continue;
    char name[128];
    // The conversion returns 0 when the name with its terminator does not fit in 128 bytes, so
    // such a filter is left out rather than listed with a cut name.
    if (!f->Name || WideCharToMultiByte(CP_ACP, 0, f->Name, -1, name, sizeof name, nullptr, nullptr) == 0) continue;
    auto* p = new CAudioPlugIn(f->Clsid, IID_IBaseFilter, StereoName(name));
    ReadPlugInValues(p);
    p->m_bInMenu = TRUE;
    InsertSorted(p, (std::string(name) + "...").c_str());
    counter++;
  }
  // The enumerator hands over the memory of each entry, so the skipped ones are freed here too.
  for (ULONG i = 0; i < count; i++) CoTaskMemFree(fetched[i]);
  mapper->Release();
  return TRUE;
}

void CAudioPlugInManager::EnumerateDriverEffects() {
  IFxFactory* fx = nullptr;
  if (!AudGetFxFactory(&fx) || !fx) return;
  const int n = fx->GetPlugInCount();
  for (int i = 0; i < n; i++) {
    FXPLUGININFO info{};
    if (FAILED(fx->GetPlugInInfo(i, &info)) || info.clsid == kTimeStretch) continue;
    info.szName[sizeof info.szName - 1] = 0;
    // Looked up before the size check, so an effect already listed gets its bin mark even when the
    // list is full.
    if (CPlugIn* listed = FindByClsid(info.clsid)) {
      listed->m_bInBins = TRUE;
      continue;
    }
    if (m_PlugIns.GetCount() >= kMaxEntries) continue;
    auto* p = new CAudioPlugIn(info.clsid, IID_IUnknown, info.szName);
    p->m_strDescription = info.szName;
    p->m_bInBins = TRUE;
    InsertSorted(p, info.szName);
  }
}

BOOL CAudioPlugInManager::Enumerate() {
  // A failed mapper still counts as success for the caller, who then gets an empty list.
  if (!EnumerateFilters()) return TRUE;
  EnumerateDriverEffects();
  GroupByPrefix();
  return TRUE;
}
