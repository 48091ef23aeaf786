// The built-in drivers' entries: the class objects of the process and the
// keys under HKEY_CLASSES_ROOT\Mixbridge that the driver dialog lists.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "CMixbridgeAlsaBackend.h"
#include "CMixbridgeVirtualBackend.h"
#include "win32/Win32Registry.h"

// {3F7A2C10-6E1B-4D5A-8C3E-F0A1B2C3D401}
const CLSID CLSID_FretmoraVirtualMixer = {0x3F7A2C10, 0x6E1B, 0x4D5A, {0x8C, 0x3E, 0xF0, 0xA1, 0xB2, 0xC3, 0xD4, 0x01}};

// Four of the five ids differ only in the last byte of their first field (01, 0B, 0A, 00), so one
// wrong digit here can ask for another interface of the family instead of failing.
const IID IID_IMixbridgeMixer = {0x50A10901, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}};
const IID IID_IMixbridgeNamed = {0x5BB36520, 0x7EF0, 0x11D2, {0xBA, 0x97, 0x00, 0x10, 0x4B, 0xC9, 0x25, 0x03}};
const IID IID_IMixbridgeBus = {0x50A1090B, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}};
const IID IID_IMixbridgeSourceSelect = {0x50A1090A, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}};
const IID IID_IMixbridgeEffects = {0x50A10900, 0x4BF4, 0x11D2, {0x9A, 0x72, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}};

namespace {

// The value that marks a class key as one of ours, so that a later start
// can take back the entry of a card that is gone.
constexpr const char* kOwnMark = "FretmoraMixbridge";

// Opens a backend from the text kept at registration. A null result means the device cannot be
// opened, and CreateInstance turns it into E_FAIL.
typedef std::shared_ptr<CMixbridgeBackend> (*OpenFn)(const std::string& arg);

// The class object of one built-in driver; it lives for the process.
class CDriverFactory final : public IClassFactory {
public:
  CDriverFactory(const CLSID& clsid, OpenFn open, std::string arg) : m_clsid(clsid), m_open(open), m_arg(std::move(arg)) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    // No AddRef before returning the pointer: the counts of this object are constants, so there is
    // nothing to keep.
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Nothing is counted, and Release frees nothing however often it is called. The only delete is
  // the one in AddDriver, for a factory that could not be registered.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // Each call runs the open function again, so settings and device are looked up when a mixer is
  // created and not when its class is registered.
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    std::shared_ptr<CMixbridgeBackend> backend = m_open(m_arg);
    if (!backend) return E_FAIL;
    IMixbridgeMixer* mixer = nullptr;
    HRESULT hr = MixbridgeCreateMixerOver(std::move(backend), &mixer);
    if (FAILED(hr)) return hr;
    hr = mixer->QueryInterface(iid, out);
    // Drops the reference that came with the new mixer. After a successful QueryInterface the
    // caller's reference remains; after a failed one this lets go of the mixer.
    mixer->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
  const CLSID& ClassId() const { return m_clsid; }

private:
  CLSID m_clsid;
  OpenFn m_open;
  std::string m_arg;
};

// The argument is unused. The settings file is read for each new mixer, so an edit shows in the
// next one created.
std::shared_ptr<CMixbridgeBackend> OpenVirtual(const std::string&) {
  auto b = std::make_shared<CMixbridgeVirtualBackend>();
  b->Load(CMixbridgeVirtualBackend::SettingsFile());
  return b;
}

std::shared_ptr<CMixbridgeBackend> OpenAlsa(const std::string& device) { return MixbridgeOpenAlsa(device); }

// Guards g_factories. FindFactory, AddDriver and RemoveStaleEntries expect it to be held already;
// they must not call MixbridgeIsBuiltInClass, which would lock this non-recursive mutex a second
// time.
std::mutex g_lock;
std::vector<CDriverFactory*> g_factories;   // never freed: class objects live for the process

CDriverFactory* FindFactory(REFCLSID clsid) {
  for (CDriverFactory* f : g_factories)
    if (f->ClassId() == clsid) return f;
  return nullptr;
}

// An entry is two keys: an empty Mixbridge\{id} that lists the driver, and CLSID\{id} with the
// name as default value and the mark beside it. Existing keys are opened and rewritten, so
// repeated calls do no harm.
bool WriteEntry(const CLSID& clsid, const std::string& name) {
  char text[64];
  if (!StringFromGUID2(clsid, text, sizeof text)) return false;
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, (std::string("Mixbridge\\") + text).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                     &key, nullptr) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + text).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                     nullptr) != ERROR_SUCCESS)
    return false;
  // The size includes the closing zero: "Fretmora Virtual Mixer" is 22 characters and is written
  // as 23 bytes.
  bool ok = RegSetValueEx(key, nullptr, 0, REG_SZ, (const BYTE*)name.c_str(), (DWORD)name.size() + 1) == ERROR_SUCCESS;
  const char one[] = "1";
  ok = ok && RegSetValueEx(key, kOwnMark, 0, REG_SZ, (const BYTE*)one, sizeof one) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

// Our entries whose class is not built in now (a card that is gone).
void RemoveStaleEntries() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, "Mixbridge", 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  std::vector<std::string> stale;
  char name[130];
  // Names are only collected here and deleted after the loop, because deleting a subkey during the
  // enumeration would shift the indexes and skip entries.
  for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    CLSID clsid;
    // A key that is no class id, or whose class has a factory in this process, stays. A card that
    // vanishes while the process runs therefore keeps its entry until a later start.
    if (FAILED(CLSIDFromString(name, &clsid)) || FindFactory(clsid)) continue;
    HKEY cls = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + name).c_str(), 0, KEY_READ, &cls) != ERROR_SUCCESS)
      continue;
    DWORD cb = 0;
    // Only the presence of the mark counts; its data is not read.
    bool ours = RegQueryValueEx(cls, kOwnMark, nullptr, nullptr, nullptr, &cb) == ERROR_SUCCESS;
    RegCloseKey(cls);
    if (ours) stale.push_back(name);
  }
  RegCloseKey(key);
  for (const std::string& s : stale) {
    RegDeleteKey(HKEY_CLASSES_ROOT, ("Mixbridge\\" + s).c_str());
    RegDeleteKey(HKEY_CLASSES_ROOT, ("CLSID\\" + s).c_str());
  }
}

// The first registration of an id wins, and a later call leaves its device text alone. When no
// factory can be made, the entry the caller then writes is taken out again by RemoveStaleEntries
// in the same run.
void AddDriver(const CLSID& clsid, OpenFn open, const std::string& arg) {
  if (FindFactory(clsid)) return;
  auto* f = new (std::nothrow) CDriverFactory(clsid, open, arg);
  if (!f) return;
  DWORD cookie = 0;
  if (FAILED(CoRegisterClassObject(clsid, f, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie))) {
    delete f;
    return;
  }
  g_factories.push_back(f);
}

}  // namespace

HRESULT MixbridgeRegisterBuiltIns() {
  std::lock_guard<std::mutex> g(g_lock);
  AddDriver(CLSID_FretmoraVirtualMixer, &OpenVirtual, std::string());
  bool ok = WriteEntry(CLSID_FretmoraVirtualMixer, "Fretmora Virtual Mixer");
  for (const SMixbridgeAlsaCard& card : MixbridgeAlsaCards()) {
    const CLSID clsid = MixbridgeAlsaClassId(card.id.c_str());
    AddDriver(clsid, &OpenAlsa, card.device);
    // WriteEntry stands before "&& ok" so that one failed entry does not keep the next cards from
    // being written.
    ok = WriteEntry(clsid, card.name) && ok;
  }
  // Must come after the AddDriver calls: an entry counts as stale when it has no factory, so an
  // earlier sweep would delete those of cards still present.
  RemoveStaleEntries();
  return ok ? S_OK : E_FAIL;
}

BOOL MixbridgeIsBuiltInClass(REFCLSID clsid) {
  std::lock_guard<std::mutex> g(g_lock);
  return FindFactory(clsid) != nullptr;
}

HRESULT MixbridgeCreateMixer(REFCLSID clsid, IMixbridgeMixer** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Checked before COM is asked, so a class registered with a server library gets no further. The
  // lock is released again by the time CoCreateInstance opens the backend.
  if (!MixbridgeIsBuiltInClass(clsid)) return REGDB_E_CLASSNOTREG;
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IMixbridgeMixer, (void**)out);
}
