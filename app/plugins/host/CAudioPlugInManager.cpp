#include "CAudioPlugInManager.h"

#include <csignal>

#include "AudLibrary.h"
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
// Filters that match the audio query but are no effects (the wave-device
// driver keeps the same table).
const CLSID kSkipped[] = {
    {0x52B63860, 0xDC93, 0x11CE, {0xA0, 0x99, 0x00, 0xAA, 0x00, 0x47, 0x9A, 0x58}},
    {0x08AF6540, 0x4F21, 0x11CF, {0xAA, 0xCB, 0x00, 0x20, 0xAF, 0x0B, 0x99, 0xA3}},
    {0x022B8142, 0x0946, 0x11CF, {0xBC, 0xB1, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}},
    {0x6A08CF80, 0x0E18, 0x11CF, {0xA2, 0x4D, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x67}},
    {0xB4CA2970, 0xDD2B, 0x11D0, {0x9D, 0xFA, 0x00, 0xAA, 0x00, 0xAF, 0x34, 0x94}},
    {0xF8388A40, 0xD5BB, 0x11D0, {0xBE, 0x5A, 0x00, 0x80, 0xC7, 0x06, 0x56, 0x8E}},
    {0x4A2286E0, 0x7BEF, 0x11CE, {0x9B, 0xD9, 0x00, 0x00, 0xE2, 0x02, 0x59, 0x9C}},
    {0xA3BBEF80, 0xC3FD, 0x11D1, {0x9A, 0x70, 0x00, 0xA0, 0xC9, 0x0D, 0xA1, 0xEF}},
    {0x4009F700, 0xAEBA, 0x11D1, {0x83, 0x44, 0x00, 0xC0, 0x4F, 0xB9, 0x2E, 0xB7}},
    {0xDA6B07A0, 0xAB5D, 0x11D0, {0x9D, 0xD3, 0x00, 0xAA, 0x00, 0x6B, 0xA2, 0xBA}},
    {0x38BE3000, 0xDBF4, 0x11D0, {0x86, 0x0E, 0x00, 0xA0, 0x24, 0xCF, 0xEF, 0x6D}},
    {0x86D0F280, 0x2510, 0x11D1, {0x9B, 0x67, 0x00, 0x60, 0x97, 0xBA, 0x97, 0x7C}},
    {0x46E32B01, 0xA465, 0x11D1, {0xB5, 0x50, 0x00, 0x60, 0x97, 0x24, 0x2D, 0x8D}},
    {0x73F7A062, 0x8829, 0x11D1, {0xB5, 0x50, 0x00, 0x60, 0x97, 0x24, 0x2D, 0x8D}},
    {0x17CCA71B, 0xECD7, 0x11D0, {0xB9, 0x08, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}},
    {0x22E24591, 0x49D0, 0x11D2, {0xBB, 0x50, 0x00, 0x60, 0x08, 0x32, 0x00, 0x64}},
};

bool IsSkipped(REFCLSID clsid) {
  if (clsid == kTimeStretch || clsid == kStretch) return true;
  for (const CLSID& c : kSkipped)
    if (c == clsid) return true;
  return false;
}

// The handlers of the faults a foreign library could raise while it is
// asked about itself, kept across the enumeration and put back after it.
class CFaultHandlersKept {
 public:
  CFaultHandlersKept() {
    for (int i = 0; i < kCount; i++) sigaction(kSignals[i], nullptr, &m_saved[i]);
  }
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

void CAudioPlugInManager::Terminate() {
  if (g_pInstance == this) g_pInstance = nullptr;
  CPlugInManager::Terminate();
}

UINT CAudioPlugInManager::GetAnchorStringId() { return IDS_AUDIO_PLUGIN_ANCHOR; }
UINT CAudioPlugInManager::GetTitleStringId() { return IDS_AUDIO_PLUGIN_TITLE; }

CString CAudioPlugInManager::StereoName(const CString& strName) {
  const std::string name = (LPCSTR)strName;
  const size_t at = name.find(" Stereo ");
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
    if (!f || counter >= GetLastCommandId() || IsSkipped(f->Clsid)) continue;
    char name[128];
    if (!f->Name || WideCharToMultiByte(CP_ACP, 0, f->Name, -1, name, sizeof name, nullptr, nullptr) == 0) continue;
    auto* p = new CAudioPlugIn(f->Clsid, IID_IBaseFilter, StereoName(name));
    ReadPlugInValues(p);
    p->m_bInMenu = TRUE;
    InsertSorted(p, (std::string(name) + "...").c_str());
    counter++;
  }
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
  if (!EnumerateFilters()) return TRUE;
  EnumerateDriverEffects();
  GroupByPrefix();
  return TRUE;
}
