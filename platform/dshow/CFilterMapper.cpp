/*
 * Keeps filter registrations as registry keys under HKEY_CLASSES_ROOT and searches them by merit
 * and by the media types of their pins. Registering packs the pins into one binary value beside
 * the name, class id and merit; a search unpacks that value and tests it pin by pin. The methods
 * here share no state in the object: what one call leaves for the next is in the registry. The
 * older interface builds a registration in steps, so RegisterFilter must come first, then
 * RegisterPin, then RegisterPinType, and the last two rewrite the whole pin list. The search reads
 * only CLSID_LegacyAmFilterCategory, so a filter registered under another category is not found by
 * it.
 */
#include "CFilterMapper.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CEnumRegFilters.h"
#include "com/OleAuto.h"
#include "win32/Win32Registry.h"

namespace {

// "FilterData": a registration's pins, in this layer's own layout of 32-bit
// words in the machine's order: the layout's version, the pin count, then
// per pin its flags and its type count followed by each type's major and
// minor GUID (16 bytes each).
constexpr uint32_t kFilterDataVersion = 1;
// These bits are stored in the registry, so changing one changes the meaning of registrations
// already written. They combine by OR: a rendered pin that allows many instances is 2 | 8 = 10.
constexpr uint32_t kPinOutput = 1, kPinRendered = 2, kPinZero = 4, kPinMany = 8;
// The writer and the reader hold to the same limits. WriteFilterData gives nothing at all for 257
// pins, but cuts a pin's type list to its first 256; ReadFilterData refuses a larger count before
// it loops on it.
constexpr uint32_t kMaxPins = 256, kMaxTypes = 256;   // more is a damaged value

// One pin as unpacked from the stored value: the kPin bits, and each type as a major and minor
// pair in that order.
struct PinData {
  uint32_t flags = 0;
  std::vector<std::pair<GUID, GUID>> types;
};

void PutWord(std::string& to, uint32_t w) { to.append(reinterpret_cast<const char*>(&w), sizeof w); }
// A null pointer is stored as GUID_NULL, which SameOrAny later takes as a match for anything, so a
// type left open at registration stays open in a search.
void PutGuid(std::string& to, const CLSID* g) {
  const GUID v = g ? *g : GUID_NULL;
  to.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Empty when there is nothing to keep or more than the layout holds.
std::string WriteFilterData(const REGFILTER2* rf2) {
  if (!rf2 || !rf2->cPins || !rf2->rgPins || rf2->cPins > kMaxPins) return std::string();
  std::string d;
  PutWord(d, kFilterDataVersion);
  PutWord(d, (uint32_t)rf2->cPins);
  for (ULONG i = 0; i < rf2->cPins; i++) {
    const REGFILTERPINS& p = rf2->rgPins[i];
    // A pin without a type array is written with a count of zero whatever nMediaTypes says, so the
    // count always agrees with the GUIDs that follow. One pin with one type takes 8 + 8 + 32 = 48
    // bytes.
    const UINT types = p.lpMediaType ? std::min<UINT>(p.nMediaTypes, kMaxTypes) : 0;
    PutWord(d, (p.bOutput ? kPinOutput : 0) | (p.bRendered ? kPinRendered : 0) | (p.bZero ? kPinZero : 0) |
                   (p.bMany ? kPinMany : 0));
    PutWord(d, types);
    for (UINT t = 0; t < types; t++) {
      PutGuid(d, p.lpMediaType[t].clsMajorType);
      PutGuid(d, p.lpMediaType[t].clsMinorType);
    }
  }
  return d;
}

// False for a value of another layout or cut short: the registration then
// has no pins a search can match.
bool ReadFilterData(const std::string& d, std::vector<PinData>* pins) {
  size_t at = 0;
  // The offset moves only after the size check has passed, so it never exceeds d.size() and the
  // unsigned subtraction can't wrap. The copy goes through memcpy because the bytes carry no
  // alignment guarantee.
  auto word = [&](uint32_t* w) {
    if (d.size() - at < sizeof *w) return false;
    std::memcpy(w, d.data() + at, sizeof *w);
    at += sizeof *w;
    return true;
  };
  auto guid = [&](GUID* g) {
    if (d.size() - at < sizeof *g) return false;
    std::memcpy(g, d.data() + at, sizeof *g);
    at += sizeof *g;
    return true;
  };
  uint32_t version = 0, count = 0;
  if (!word(&version) || version != kFilterDataVersion || !word(&count) || count > kMaxPins) return false;
  for (uint32_t i = 0; i < count; i++) {
    PinData p;
    uint32_t types = 0;
    if (!word(&p.flags) || !word(&types) || types > kMaxTypes) return false;
    for (uint32_t t = 0; t < types; t++) {
      GUID major, minor;
      if (!guid(&major) || !guid(&minor)) return false;
      p.types.emplace_back(major, minor);
    }
    // Pins are handed over as they are read, so a false result can leave some in the vector; a
    // caller that wants all or nothing must clear it.
    pins->push_back(std::move(p));
  }
  // Bytes left over after the last pin also make the value invalid.
  return at == d.size();
}

// GUID_NULL is a wildcard on both sides: in the search, and in the registration.
bool SameOrAny(const GUID& want, const GUID& have) { return want == GUID_NULL || have == GUID_NULL || want == have; }

// One pin must meet all conditions at once. With rendered false, pins match whether or not they
// are rendered. A pin with no types never matches, even when both wanted GUIDs are GUID_NULL,
// because the test runs once per stored type.
bool HasPin(const std::vector<PinData>& pins, bool output, bool rendered, const GUID& major, const GUID& minor) {
  for (const PinData& p : pins) {
    if (((p.flags & kPinOutput) != 0) != output) continue;
    if (rendered && !(p.flags & kPinRendered)) continue;
    for (const auto& [ma, mi] : p.types)
      if (SameOrAny(major, ma) && SameOrAny(minor, mi)) return true;
  }
  return false;
}

// The registry's ANSI text as UTF-16.
std::u16string Widen(const char* s) {
  BSTR b = AnsiToBstr(s);
  if (!b) return std::u16string();
  std::u16string r(b, SysStringLen(b));
  SysFreeString(b);
  return r;
}

// UTF-16 to the system's ANSI text (as the registry keeps names).
std::string Narrow(LPCWSTR s) {
  if (!s) return std::string();
  size_t n = 0;
  while (s[n]) n++;
  BSTR b = SysAllocStringLen(s, (UINT)n);
  std::string r = BstrToAnsi(b);
  SysFreeString(b);
  return r;
}

// Registering and unregistering must build the same key, so both go through here with the same
// arguments. A null category means the legacy one, and a null instance names the key by the
// filter's own GUID.
std::string InstanceKey(const CLSID* category, LPCOLESTR instance, REFCLSID filter) {
  std::string key = "CLSID\\" + GuidToString(category ? *category : CLSID_LegacyAmFilterCategory) + "\\Instance\\";
  return key + (instance ? Narrow(instance) : GuidToString(filter));
}

}  // namespace

CFilterMapper::CFilterMapper(const char* name, IUnknown* outer, HRESULT*) : CUnknown(name, outer) {}

HRESULT CFilterMapper::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // An aggregated object may be asked only for IUnknown at creation, since the outer object needs
  // the inner's non-delegating one.
  if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  auto* m = new (std::nothrow) CFilterMapper("Filter mapper", outer, nullptr);
  if (!m) return E_OUTOFMEMORY;
  // This reference holds the object during the query. Releasing it afterwards leaves the caller's
  // reference alone, or destroys the object if the query failed.
  m->NonDelegatingAddRef();
  HRESULT hr = m->NonDelegatingQueryInterface(iid, out);
  m->NonDelegatingRelease();
  return hr;
}

HRESULT CFilterMapper::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IFilterMapper2) return GetInterface(static_cast<IFilterMapper2*>(this), out);
  if (iid == IID_IFilterMapper) return GetInterface(static_cast<IFilterMapper*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(iid, out);
}

// A category is itself kept as an instance, under CLSID_ActiveMovieCategories and named by its
// GUID. The first write that fails skips the ones after it.
HRESULT CFilterMapper::CreateCategory(REFCLSID category, DWORD merit, LPCWSTR description) {
  std::string key = "CLSID\\" + GuidToString(CLSID_ActiveMovieCategories) + "\\Instance\\" + GuidToString(category);
  HKEY h = nullptr;
  if (RegCreateKey(HKEY_CLASSES_ROOT, key.c_str(), &h) != ERROR_SUCCESS) return E_FAIL;
  std::string name = Narrow(description), clsid = GuidToString(category);
  // The size counts the terminating null, as REG_SZ data should: a two-character name is written
  // as 3 bytes.
  LONG rc = RegSetValueEx(h, "FriendlyName", 0, REG_SZ, (const BYTE*)name.c_str(), (DWORD)name.size() + 1);
  if (rc == ERROR_SUCCESS)
    rc = RegSetValueEx(h, "CLSID", 0, REG_SZ, (const BYTE*)clsid.c_str(), (DWORD)clsid.size() + 1);
  if (rc == ERROR_SUCCESS) rc = RegSetValueEx(h, "Merit", 0, REG_DWORD, (const BYTE*)&merit, sizeof merit);
  RegCloseKey(h);
  return rc == ERROR_SUCCESS ? S_OK : E_FAIL;
}

// Creates or reopens the instance key, so registering the same filter again replaces its values.
// Without rf2 the merit is MERIT_NORMAL and no pins are kept. The moniker is set to null and stays
// so, even on success.
HRESULT CFilterMapper::RegisterFilter(REFCLSID filter, LPCWSTR name, IMoniker** moniker, const CLSID* category,
                                      LPCOLESTR instance, const REGFILTER2* rf2) {
  if (!name) return E_POINTER;
  if (moniker) *moniker = nullptr;
  HKEY h = nullptr;
  if (RegCreateKey(HKEY_CLASSES_ROOT, InstanceKey(category, instance, filter).c_str(), &h) != ERROR_SUCCESS)
    return E_FAIL;
  std::string text = Narrow(name), clsid = GuidToString(filter);
  DWORD merit = rf2 ? rf2->dwMerit : MERIT_NORMAL;
  LONG rc = RegSetValueEx(h, "FriendlyName", 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)text.size() + 1);
  if (rc == ERROR_SUCCESS)
    rc = RegSetValueEx(h, "CLSID", 0, REG_SZ, (const BYTE*)clsid.c_str(), (DWORD)clsid.size() + 1);
  if (rc == ERROR_SUCCESS) rc = RegSetValueEx(h, "Merit", 0, REG_DWORD, (const BYTE*)&merit, sizeof merit);
  // A registration made again without pins keeps none from before.
  const std::string pins = WriteFilterData(rf2);
  if (rc == ERROR_SUCCESS && !pins.empty())
    rc = RegSetValueEx(h, "FilterData", 0, REG_BINARY, (const BYTE*)pins.data(), (DWORD)pins.size());
  else if (rc == ERROR_SUCCESS)
    RegDeleteValue(h, "FilterData");
  RegCloseKey(h);
  return rc == ERROR_SUCCESS ? S_OK : E_FAIL;
}

// Collects the legacy category's registrations whose merit is at least the one given and whose
// pins meet the requests, highest merit first. If the category key can't be opened the list is
// simply empty.
HRESULT CFilterMapper::EnumMatchingFilters(IEnumRegFilters** out, DWORD merit, BOOL inputNeeded, CLSID inMajor,
                                           CLSID inMinor, BOOL render, BOOL outputNeeded, CLSID outMajor,
                                           CLSID outMinor) {
  if (!out) return E_POINTER;
  *out = nullptr;
  struct Found {
    DWORD merit;
    CEnumRegFilters::Entry entry;
  };
  std::vector<Found> found;
  const std::string key = "CLSID\\" + GuidToString(CLSID_LegacyAmFilterCategory) + "\\Instance";
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) == ERROR_SUCCESS) {
    char sub[256];
    for (DWORD i = 0; RegEnumKey(h, i, sub, sizeof sub) == ERROR_SUCCESS; i++) {
      HKEY inst = nullptr;
      if (RegOpenKeyEx(h, sub, 0, KEY_QUERY_VALUE, &inst) != ERROR_SUCCESS) continue;
      char name[512] = {0}, clsid[64] = {0};
      // One byte less than the buffer is offered, so the zeroed last byte still ends the text if
      // the stored value has no terminator.
      DWORD cb = sizeof name - 1, type = 0, m = MERIT_NORMAL;
      if (RegQueryValueEx(inst, "FriendlyName", nullptr, &type, (LPBYTE)name, &cb) != ERROR_SUCCESS || type != REG_SZ)
        name[0] = 0;
      Found f{MERIT_NORMAL, {GUID_NULL, std::u16string()}};
      cb = sizeof clsid - 1;
      // An entry without a readable class id is dropped further down, as nothing could be created
      // from it; a missing name or merit only falls back to empty text or MERIT_NORMAL.
      const bool named = RegQueryValueEx(inst, "CLSID", nullptr, &type, (LPBYTE)clsid, &cb) == ERROR_SUCCESS &&
                         type == REG_SZ && GuidFromString(clsid, &f.entry.clsid);
      cb = sizeof m;
      if (RegQueryValueEx(inst, "Merit", nullptr, &type, (LPBYTE)&m, &cb) == ERROR_SUCCESS && type == REG_DWORD &&
          cb == sizeof m)
        f.merit = m;
      std::vector<PinData> pins;
      DWORD size = 0;
      // The first query gets only the size, the second the bytes. A value that fails to read
      // leaves no pins, so the filter can still be listed, but only when neither an input nor an
      // output is asked for.
      if (RegQueryValueEx(inst, "FilterData", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY) {
        std::string data(size, '\0');
        if (RegQueryValueEx(inst, "FilterData", nullptr, &type, (LPBYTE)data.data(), &size) != ERROR_SUCCESS ||
            !ReadFilterData(data, &pins))
          pins.clear();
      }
      RegCloseKey(inst);
      // The instance key is closed before these tests, so skipping an entry leaks no handle.
      if (!named || f.merit < merit) continue;
      if (inputNeeded && !HasPin(pins, false, render, inMajor, inMinor)) continue;
      if (outputNeeded && !HasPin(pins, true, false, outMajor, outMinor)) continue;
      f.entry.name = Widen(name);
      found.push_back(std::move(f));
    }
    RegCloseKey(h);
  }
  // The sort is stable: filters of equal merit stay in the order the registry listed them.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.merit > b.merit; });
  std::vector<CEnumRegFilters::Entry> list;
  list.reserve(found.size());
  for (Found& f : found) list.push_back(std::move(f.entry));
  return HandOut(new (std::nothrow) CEnumRegFilters(std::move(list)), out);
}

// Needs the category and instance used at registration, or it addresses another key. A registry
// error comes back wrapped as an HRESULT.
HRESULT CFilterMapper::UnregisterFilter(const CLSID* category, LPCOLESTR instance, REFCLSID filter) {
  LONG rc = RegDeleteKey(HKEY_CLASSES_ROOT, InstanceKey(category, instance, filter).c_str());
  return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(rc);
}

namespace {

// The older registration keeps its pins by name beside the filter data:
// "PinNames", one name per pin in the order of the filter data.
LONG ReadOlder(HKEY h, std::vector<PinData>* pins, std::vector<std::string>* names) {
  DWORD size = 0, type = 0;
  if (RegQueryValueEx(h, "FilterData", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY) {
    std::string data(size, '\0');
    if (RegQueryValueEx(h, "FilterData", nullptr, &type, (LPBYTE)data.data(), &size) == ERROR_SUCCESS)
      ReadFilterData(data, pins);
  }
  size = 0;
  if (RegQueryValueEx(h, "PinNames", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_MULTI_SZ) {
    std::string text(size, '\0');
    if (RegQueryValueEx(h, "PinNames", nullptr, &type, (LPBYTE)text.data(), &size) == ERROR_SUCCESS)
      for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\0', at);
        if (end == std::string::npos || end == at) break;
        names->push_back(text.substr(at, end - at));
        at = end + 1;
      }
  }
  // Names and pins are paired by index, and RegisterPinType indexes the pins by a position found
  // among the names, so both must have the same length. Missing names become empty and extra ones
  // are dropped.
  names->resize(pins->size());
  return ERROR_SUCCESS;
}

// Writes both values in full from the two parallel lists, in the layout ReadFilterData expects.
LONG WriteOlder(HKEY h, const std::vector<PinData>& pins, const std::vector<std::string>& names) {
  std::string d;
  PutWord(d, kFilterDataVersion);
  PutWord(d, (uint32_t)pins.size());
  for (const PinData& p : pins) {
    PutWord(d, p.flags);
    PutWord(d, (uint32_t)p.types.size());
    for (const auto& [ma, mi] : p.types) {
      PutGuid(d, &ma);
      PutGuid(d, &mi);
    }
  }
  LONG rc = RegSetValueEx(h, "FilterData", 0, REG_BINARY, (const BYTE*)d.data(), (DWORD)d.size());
  std::string text;
  // The null is added as a one-character string, because appending the literal "\0" would add
  // nothing.
  for (const std::string& n : names) text += n + std::string(1, '\0');
  text += '\0';
  if (rc == ERROR_SUCCESS) rc = RegSetValueEx(h, "PinNames", 0, REG_MULTI_SZ, (const BYTE*)text.data(), (DWORD)text.size());
  return rc;
}

}  // namespace

// Starts a registration with no pins: a pin count of 0 makes the call below delete any earlier
// FilterData, and the earlier pin names are removed after it.
HRESULT CFilterMapper::RegisterFilter(CLSID filter, LPCWSTR name, DWORD merit) {
  const REGFILTER2 rf2 = {1, merit, 0, nullptr};
  HRESULT hr = RegisterFilter(filter, name, nullptr, &CLSID_LegacyAmFilterCategory, nullptr, &rf2);
  if (FAILED(hr)) return hr;
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, InstanceKey(nullptr, nullptr, filter).c_str(), 0, KEY_ALL_ACCESS, &h) ==
      ERROR_SUCCESS) {
    RegDeleteValue(h, "PinNames");
    RegCloseKey(h);
  }
  return S_OK;
}

// Appends a pin to a filter already registered under its own GUID in the legacy category;
// otherwise the result is VFW_E_NOT_FOUND. The new pin has no types, so it matches no search until
// RegisterPinType adds one. A call that would make a 257th pin fails before anything is written.
HRESULT CFilterMapper::RegisterPin(CLSID filter, LPCWSTR name, BOOL rendered, BOOL output, BOOL zero, BOOL many,
                                   CLSID, LPCWSTR) {
  if (!name) return E_POINTER;
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, InstanceKey(nullptr, nullptr, filter).c_str(), 0, KEY_ALL_ACCESS, &h) !=
      ERROR_SUCCESS)
    return VFW_E_NOT_FOUND;
  std::vector<PinData> pins;
  std::vector<std::string> names;
  ReadOlder(h, &pins, &names);
  PinData p;
  p.flags = (output ? kPinOutput : 0) | (rendered ? kPinRendered : 0) | (zero ? kPinZero : 0) | (many ? kPinMany : 0);
  pins.push_back(p);
  names.push_back(Narrow(name));
  LONG rc = pins.size() > kMaxPins ? ERROR_INVALID_PARAMETER : WriteOlder(h, pins, names);
  RegCloseKey(h);
  return rc == ERROR_SUCCESS ? S_OK : E_FAIL;
}

// Adds one type to the first pin whose ANSI name equals the given one exactly, case included. If
// two pins share a name, the later one is not reached. A pin that already has 256 types gives
// E_FAIL and the stored values stay as they were.
HRESULT CFilterMapper::RegisterPinType(CLSID filter, LPCWSTR pin, CLSID major, CLSID minor) {
  if (!pin) return E_POINTER;
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, InstanceKey(nullptr, nullptr, filter).c_str(), 0, KEY_ALL_ACCESS, &h) !=
      ERROR_SUCCESS)
    return VFW_E_NOT_FOUND;
  std::vector<PinData> pins;
  std::vector<std::string> names;
  ReadOlder(h, &pins, &names);
  const std::string want = Narrow(pin);
  HRESULT hr = VFW_E_NOT_FOUND;
  for (size_t i = 0; i < names.size(); i++) {
    if (names[i] != want) continue;
    if (pins[i].types.size() >= kMaxTypes) {
      hr = E_FAIL;
      break;
    }
    pins[i].types.emplace_back(major, minor);
    hr = WriteOlder(h, pins, names) == ERROR_SUCCESS ? S_OK : E_FAIL;
    break;
  }
  RegCloseKey(h);
  return hr;
}

// The null instance selects the key named by the filter's GUID, the one the older RegisterFilter
// writes.
HRESULT CFilterMapper::UnregisterFilter(CLSID filter) {
  return UnregisterFilter(&CLSID_LegacyAmFilterCategory, nullptr, filter);
}
