// A plug-in library of the tests: one in-place effect (a gain of one half,
// with a state block of one double) and one page class. Built a second
// time with FM_TOO_MANY, when it offers seventeen in-place classes and so
// must fail to load.
#include <cstring>

#include "CActiveMovieManager.h"

namespace {

// The last eight bytes stand in the order of the text form, so this id is written
// {5A1E0C01-7B2D-4E3F-9011-223344556601}.
const CLSID CLSID_TestHalf = {0x5A1E0C01, 0x7B2D, 0x4E3F, {0x90, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x01}};
const CLSID CLSID_TestPage = {0x5A1E0C02, 0x7B2D, 0x4E3F, {0x90, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x02}};

// Begins with a count of zero, and its factory returns it that way; the caller's first AddRef or
// QueryInterface makes it owned, and the matching last Release deletes it.
class CHalf final : public IInPlaceFilter {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_ITarvelinPlugIn || iid == IID_IInPlaceFilter ||
        iid == IID_ISpecifyPropertyPages) {
      *out = static_cast<IInPlaceFilter*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return (ULONG)++m_refs; }
  ULONG Release() override {
    int n = --m_refs;
    if (n == 0) delete this;
    return (ULONG)n;
  }
  HRESULT GetPages(CAUUID* pages) override {
    pages->cElems = 0;
    pages->pElems = nullptr;
    return S_OK;
  }
  int GetPassCount() override { return 1; }
  BOOL BeginPass(int, long, long) override { return TRUE; }
  int GetStateSize() override { return sizeof m_gain; }
  BOOL GetState(void* b, int size) override {
    // The size must match exactly, 8 bytes for the double. Copying with memcpy lets the caller's
    // buffer have any alignment.
    if (size != sizeof m_gain) return FALSE;
    std::memcpy(b, &m_gain, sizeof m_gain);
    return TRUE;
  }
  BOOL SetState(const void* b, int size) override {
    if (size != sizeof m_gain) return FALSE;
    std::memcpy(&m_gain, b, sizeof m_gain);
    return TRUE;
  }
  BOOL IsFormatSupported(const WAVEFORMATEX* f) override { return f->wFormatTag == 1 && f->wBitsPerSample == 16; }
  BOOL SetFormat(const WAVEFORMATEX*) override { return TRUE; }
  BOOL StartStreaming() override { return TRUE; }
  // The gain keeps nothing of earlier samples, so there is no tail: the first call already reports
  // the end with nothing written.
  BOOL GetTail(void*, int, int* written) override {
    *written = 0;
    return FALSE;
  }
  BOOL StopStreaming() override { return TRUE; }
  BOOL Process(void* buffer, int frames) override {
    auto* s = static_cast<short*>(buffer);
    // The product is cut toward zero: at the initial gain, -5 gives -2.5 and is stored as -2.
    for (int i = 0; i < frames; i++) s[i] = (short)(s[i] * m_gain);
    return TRUE;
  }

 private:
  int m_refs = 0;
  double m_gain = 0.5;
};

// Holds no data of its own, so the elements of g_half are interchangeable and report the same
// class id.
class CHalfFactory final : public IInPlaceFactory, public IPlugInMenuUI {
 public:
  const CLSID* GetClassID() override { return &CLSID_TestHalf; }
  const WCHAR* GetName() override { return u"Test Half Gain"; }
  IUnknown* CreateInstance() override { return new CHalf; }
  const char* GetMenuText() override { return "Halve the selected audio."; }
  // Null is a case of its own for registration: the HelpFilePath value is left out, while the
  // topic below is still written.
  const char* GetHelpFilePath() override { return nullptr; }
  DWORD GetHelpFileTopic() override { return 7; }
};

// Being a page factory and not an in-place one, it gets class keys on registration but no plug-in
// row and no filter mapper entry.
class CPageFactory final : public IPropPageFactory {
 public:
  const CLSID* GetClassID() override { return &CLSID_TestPage; }
  const WCHAR* GetName() override { return u"Test Settings"; }
  IUnknown* CreateInstance() override { return nullptr; }
  HINSTANCE GetInstanceHandle() override { return nullptr; }
  int GetDialogId() override { return 1; }
};

#ifdef FM_TOO_MANY
CHalfFactory g_half[17];
#else
CHalfFactory g_half[1];
#endif
CPageFactory g_page;
// Null until the attach call stores the handle; the exported functions pass it on to name this
// library to the manager.
HINSTANCE g_instance = nullptr;

}  // namespace

// On attach, hands the factories to the manager one at a time; the first refusal ends the attach
// with FALSE, which makes the load fail. The visibility attribute exports the function even where
// the build hides symbols by default.
extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_instance = instance;
    for (CHalfFactory& f : g_half)
      if (FAILED(CActiveMovieManager::AddFactory(&f))) {
        // Earlier rounds of the loop may have added factories that live in this library, so a
        // failed attach makes the same ForgetLibrary call as a detach.
        CActiveMovieManager::ForgetLibrary(instance);
        return FALSE;
      }
    if (FAILED(CActiveMovieManager::AddFactory(&g_page))) {
      CActiveMovieManager::ForgetLibrary(instance);
      return FALSE;
    }
  } else if (reason == DLL_PROCESS_DETACH) {
    CActiveMovieManager::ForgetLibrary(instance);
  }
  // Thread attach and detach also arrive here and need no work.
  return TRUE;
}

// The exports hold no logic of their own: they forward to the shared manager, and those that
// concern this library's classes pass g_instance along.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return CActiveMovieManager::GetClassObject(g_instance, clsid, iid, out);
}
STDAPI DllCanUnloadNow() { return CActiveMovieManager::CanUnloadNow(); }
STDAPI DllRegisterServer() { return CActiveMovieManager::RegisterServer(g_instance); }
STDAPI DllUnregisterServer() { return CActiveMovieManager::UnregisterServer(g_instance); }
