// Plug-ins of the tests, built into the test program: an in-place gain with
// a state block of one double whose SetState refuses non-finite values, and
// factories that count what they make.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstring>

#include "CActiveMovieManager.h"

namespace pvtest {

// A new object holds no references: the first AddRef or successful QueryInterface makes it owned,
// and the Release that brings the count back to zero deletes it. Counters and switches are public
// so that a test can set and read them while the object lives.
class CGain final : public IInPlaceFilter {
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
    // The new count is kept in a local because m_refs cannot be read once delete this has run.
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
    if (size != sizeof m_gain) return FALSE;
    std::memcpy(b, &m_gain, sizeof m_gain);
    return TRUE;
  }
  BOOL SetState(const void* b, int size) override {
    double g;
    if (size != sizeof g) return FALSE;
    // The bytes go to a local first, so a refused value leaves the present gain in place.
    std::memcpy(&g, b, sizeof g);
    if (!std::isfinite(g)) return FALSE;
    m_gain = g;
    return TRUE;
  }
  BOOL IsFormatSupported(const WAVEFORMATEX* f) override { return f->wFormatTag == 1 && f->wBitsPerSample == 16; }
  BOOL SetFormat(const WAVEFORMATEX*) override {
    m_formats++;
    return TRUE;
  }
  BOOL StartStreaming() override {
    if (m_roundUp) fesetround(FE_UPWARD);   // a plug-in that leaves the rounding changed
    m_starts++;
    // Each start arms the tail again, so a second run gives m_tail buffers just as the first did.
    m_tailLeft = m_tail;
    return TRUE;
  }
  // m_tail buffers of 7s (the room given, at most 100 frames), then over.
  BOOL GetTail(void* buffer, int room, int* written) override {
    *written = 0;
    if (m_tailLeft <= 0) return FALSE;
    m_tailLeft--;
    // With m_tail at 2 and a room of 250, two calls give 100 samples each and the third returns
    // FALSE with a written count of 0.
    const int n = room < 100 ? room : 100;
    for (int i = 0; i < n; i++) static_cast<short*>(buffer)[i] = 7;
    *written = n;
    return TRUE;
  }
  BOOL StopStreaming() override {
    m_stops++;
    return TRUE;
  }
  BOOL Process(void* buffer, int frames) override {
    if (m_failProcess) return FALSE;
    auto* s = static_cast<short*>(buffer);
    // The cast cuts toward zero whatever the rounding mode: at a gain of 0.5, -3 becomes -1.5 and
    // is stored as -1.
    for (int i = 0; i < frames; i++) s[i] = (short)(s[i] * m_gain);
    return TRUE;
  }
  double m_gain = 0.5;
  int m_starts = 0, m_stops = 0, m_formats = 0;
  int m_tail = 0, m_tailLeft = 0;
  bool m_failProcess = false;
  bool m_roundUp = false;

 private:
  int m_refs = 0;
};

// Makes CGain objects with the test's settings copied in, and answers for the menu through its
// second base. The name and menu texts are kept as pointers, so they must outlive the factory.
class CGainFactory : public IInPlaceFactory, public IPlugInMenuUI {
 public:
  explicit CGainFactory(const CLSID& clsid, const WCHAR* name = u"Test Gain", const char* menu = "Gain")
      : m_clsid(clsid), m_name(name), m_menu(menu) {}
  const CLSID* GetClassID() override { return &m_clsid; }
  const WCHAR* GetName() override { return m_name; }
  IUnknown* CreateInstance() override {
    // Counted before the failure switch is read, so m_made is the number of attempts, including
    // those that return null.
    m_made++;
    if (m_fail) return nullptr;
    // The object is returned with a count of zero and the caller has to take the first reference.
    // m_last takes none, so a test may read through it only while the owner still holds the
    // object.
    m_last = new CGain;
    // Settings are copied at creation; a later change on the factory reaches only the objects made
    // after it.
    m_last->m_tail = m_tail;
    m_last->m_failProcess = m_failProcess;
    return m_last;
  }
  const char* GetMenuText() override { return m_menu; }
  const char* GetHelpFilePath() override { return "Gain.hlp"; }
  DWORD GetHelpFileTopic() override { return 3; }
  CLSID m_clsid;
  const WCHAR* m_name;
  const char* m_menu;
  int m_made = 0;
  bool m_fail = false;
  int m_tail = 0;
  bool m_failProcess = false;
  CGain* m_last = nullptr;   // the latest object made (owned by its wrapper)
};

// Has an id and a name, which is enough to be listed, but CreateInstance gives null, so no page
// object comes from it.
class CPageFactory : public IPropPageFactory {
 public:
  explicit CPageFactory(const CLSID& clsid) : m_clsid(clsid) {}
  const CLSID* GetClassID() override { return &m_clsid; }
  const WCHAR* GetName() override { return u"Page"; }
  IUnknown* CreateInstance() override { return nullptr; }
  HINSTANCE GetInstanceHandle() override { return nullptr; }
  int GetDialogId() override { return 1; }
  CLSID m_clsid;
};

// Only the first field varies, so different n give different ids: 2 gives one that starts with
// 0x7E570002.
inline CLSID TestClsid(int n) {
  return CLSID{0x7E570000u + (DWORD)n, 0x1111, 0x2222, {0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA}};
}

// The rows of the test program go away at the end of each test.
inline HINSTANCE ThisModule() {
  // The static is there for its address alone, a point inside the module this code is linked into.
  static int here;
  return ModuleFromAddress(&here);
}

}  // namespace pvtest
