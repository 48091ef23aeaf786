/*
 * Puts COM-style, reference-counted objects over a CMixbridgeBackend. The mixer makes enumerators
 * from lists of backend ids, and Next turns each id into a fresh wrapper; a wrapper for an object
 * or source holds little more than its id and a shared pointer to the backend, to which it
 * forwards its calls. Calls into the backend run under its mutex, while allocation and string
 * conversion happen outside it. Since two wrappers may stand for the same id, objects passed back
 * in are recognised through private interface ids that yield the wrapper itself, and thus its
 * number.
 */
#include "CMixbridgeBackend.h"

#include <atomic>
#include <new>

#include "dshow/PropPages.h"

namespace {

// Private: the shell's own objects answer these with their own pointers, so
// that an object handed back (a send's bus, a chosen source) is known again.
const IID IID_MbMixer = {0x7d1e0c41, 0x53a2, 0x4b8e, {0x9a, 0x11, 0x2f, 0x6c, 0x0b, 0x55, 0x31, 0x01}};
const IID IID_MbObject = {0x7d1e0c41, 0x53a2, 0x4b8e, {0x9a, 0x11, 0x2f, 0x6c, 0x0b, 0x55, 0x31, 0x02}};
const IID IID_MbSource = {0x7d1e0c41, 0x53a2, 0x4b8e, {0x9a, 0x11, 0x2f, 0x6c, 0x0b, 0x55, 0x31, 0x03}};

typedef std::shared_ptr<CMixbridgeBackend> Backend;
// Holds the backend's one mutex until the enclosing scope ends, so wrappers used from several
// threads take turns. A std::mutex cannot be locked twice by one thread, so code under it must not
// call a wrapper method that locks again.
#define MB_LOCK std::lock_guard<std::mutex> guard(m_backend->m_lock)

// T must be the exact interface asked for: out is untyped, and with several bases each interface
// sits at its own address. That is why callers cast first. The caller owns the added reference.
template <class T>
HRESULT Hand(T* p, void** out) {
  p->AddRef();
  *out = p;
  return S_OK;
}

// A backend's name read as the interfaces hand it out.
HRESULT HandName(HRESULT hr, const std::string& s, LPOLESTR* out) {
  // A failed backend call is passed on before s is looked at, and *out keeps the null its callers
  // have stored. On success the caller owns the new string.
  if (FAILED(hr)) return hr;
  *out = MixbridgeStringFromUtf8(s.c_str());
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The count starts at 1, so whoever creates an object already holds its reference and the
// factories return it without AddRef.
class CRefCounted {
protected:
  ULONG DoAddRef() { return ++m_ref; }
  template <class T>
  ULONG DoRelease(T* self) {
    // The result is kept in a local because the object, and m_ref with it, may be gone after the
    // delete. Deleting through T, the final class, runs the right destructor without a virtual one
    // here.
    ULONG n = --m_ref;
    if (n == 0) delete self;
    return n;
  }
  std::atomic<ULONG> m_ref{1};
};

// Stands for one capture source by its number. Sources made for the same number are separate
// objects, so pointers do not tell whether two are the same source.
class CMbSource final : public IMixbridgeNamed, CRefCounted {
public:
  CMbSource(Backend b, int id) : m_backend(std::move(b)), m_id(id) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown) return Hand(static_cast<IMixbridgeNamed*>(this), out);
    if (iid == IID_MbSource) {
      *out = this;   // no reference: the caller only reads the number
      return S_OK;
    }
    if (iid == IID_IMixbridgeNamed) {
      // The name interface is offered only if the backend says the source is named. The inner
      // scope releases the lock before the pointer is handed out.
      bool named;
      {
        MB_LOCK;
        named = m_backend->IsSourceNamed(m_id);
      }
      if (named) return Hand(static_cast<IMixbridgeNamed*>(this), out);
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return DoAddRef(); }
  ULONG Release() override { return DoRelease(this); }
  HRESULT GetName(LPOLESTR* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The name is copied into s under the lock and converted after it, so the mutex is not held
    // while memory is allocated.
    std::string s;
    HRESULT hr;
    {
      MB_LOCK;
      hr = m_backend->GetSourceName(m_id, &s);
    }
    return HandName(hr, s, out);
  }
  int Id() const { return m_id; }

private:
  Backend m_backend;
  int m_id;
};

// Stands for an effect with bHasPages set. It holds no backend and no id, so it says only that the
// effect exists and can be asked for pages.
class CMbEffect final : public ISpecifyPropertyPages, CRefCounted {
public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_ISpecifyPropertyPages) return Hand(static_cast<ISpecifyPropertyPages*>(this), out);
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return DoAddRef(); }
  ULONG Release() override { return DoRelease(this); }
  // A mixer effect of ours has no pages of its own.
  HRESULT GetPages(CAUUID* pages) override {
    if (!pages) return E_POINTER;
    // An empty list with S_OK is a valid answer, and there is no array for the caller to free.
    pages->cElems = 0;
    pages->pElems = nullptr;
    return S_OK;
  }
};

// An effect object that only is one (no property pages).
class CMbBareEffect final : public IUnknown, CRefCounted {
public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown) return Hand(static_cast<IUnknown*>(this), out);
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return DoAddRef(); }
  ULONG Release() override { return DoRelease(this); }
};

// Walks a list of ids copied when the enumerator was made, so later changes in the backend do not
// disturb it. make decides which wrapper an id becomes, MakeObject or MakeSource. The position
// m_next is not covered by the backend's mutex.
class CMbEnum final : public IMixbridgeEnum, CRefCounted {
public:
  typedef IUnknown* (*MakeFn)(const Backend&, int);
  CMbEnum(Backend b, std::vector<int> ids, MakeFn make) : m_backend(std::move(b)), m_ids(std::move(ids)), m_make(make) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown) return Hand(static_cast<IMixbridgeEnum*>(this), out);
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return DoAddRef(); }
  ULONG Release() override { return DoRelease(this); }
  HRESULT Next(ULONG count, IUnknown** out, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    // Items are handed out one at a time, and any other count is refused. fetched is optional and
    // already 0 by now, so it reads 1 only after a success.
    if (!out || count != 1) return E_INVALIDARG;
    *out = nullptr;
    // The end of the list is S_FALSE, which is a success code: callers that test only with
    // SUCCEEDED or FAILED would not notice that *out is null.
    if (m_next >= m_ids.size()) return S_FALSE;
    *out = m_make(m_backend, m_ids[m_next++]);
    if (!*out) return E_OUTOFMEMORY;
    if (fetched) *fetched = 1;
    return S_OK;
  }

private:
  Backend m_backend;
  std::vector<int> m_ids;
  MakeFn m_make;
  size_t m_next = 0;
};

// Returns a source with one reference that belongs to the caller, or null when memory runs out.
// The cast fixes which base serves as the IUnknown pointer, the same one QueryInterface answers
// for IID_IUnknown.
IUnknown* MakeSource(const Backend& b, int id) {
  auto* s = new (std::nothrow) CMbSource(b, id);
  return s ? static_cast<IMixbridgeNamed*>(s) : nullptr;
}

// One class serves buses, channels and returns alike. What an object can do is decided by the
// backend, through the interfaces QueryInterface admits and the codes the forwarded calls return.
class CMbObject final : public IMixbridgeChannel,
                        public IMixbridgeNamed,
                        public IMixbridgeSourceSelect,
                        public IMixbridgeEffects,
                        CRefCounted {
public:
  CMbObject(Backend b, int id) : m_backend(std::move(b)), m_id(id) {}

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // There are several ways to IUnknown through the bases. The same one must be given each time,
    // because COM compares these pointers to tell whether two interfaces belong to one object.
    if (iid == IID_IUnknown) return Hand(static_cast<IMixbridgeChannel*>(this), out);
    if (iid == IID_MbObject) {
      *out = this;   // no reference: the caller only reads the number
      return S_OK;
    }
    // The four answers are fetched in one locked block, and pointers are handed out after it. The
    // private id is dealt with above, so recognising an object does not need the lock.
    bool bus, named, sources, effects;
    {
      MB_LOCK;
      bus = m_backend->HasBusInterface(m_id);
      named = m_backend->IsNamed(m_id);
      sources = m_backend->HasSourceSelect(m_id);
      effects = m_backend->HasEffects(m_id);
    }
    if (iid == IID_IMixbridgeBus && bus) return Hand(static_cast<IMixbridgeBus*>(this), out);
    if (iid == IID_IMixbridgeNamed && named) return Hand(static_cast<IMixbridgeNamed*>(this), out);
    if (iid == IID_IMixbridgeSourceSelect && sources) return Hand(static_cast<IMixbridgeSourceSelect*>(this), out);
    if (iid == IID_IMixbridgeEffects && effects) return Hand(static_cast<IMixbridgeEffects*>(this), out);
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return DoAddRef(); }
  ULONG Release() override { return DoRelease(this); }

  HRESULT GetName(LPOLESTR* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::string s;
    HRESULT hr;
    {
      MB_LOCK;
      hr = m_backend->GetName(m_id, &s);
    }
    return HandName(hr, s, out);
  }
// Expands to a braced block that locks and returns the backend's result, so it can be the whole
// body of a method, as in SetPan, or the last statement of one, as in GetVolume.
#define MB_CALL(expr) \
  {                   \
    MB_LOCK;          \
    return m_backend->expr; \
  }
// Used before MB_CALL so that a null pointer is refused without taking the lock or reaching the
// backend.
#define MB_OUT(p) \
  if (!(p)) return E_POINTER
  HRESULT GetChannelCount(LONG* out) override { MB_OUT(out); MB_CALL(GetChannelCount(m_id, out)) }
  HRESULT SetPan(float pan) override MB_CALL(SetPan(m_id, pan))
  HRESULT GetPan(float* out) override { MB_OUT(out); MB_CALL(GetPan(m_id, out)) }
  HRESULT GetVolumeRange(float* min, float* max) override { MB_OUT(min && max); MB_CALL(GetVolumeRange(m_id, min, max)) }
  HRESULT GetVolume(float* out) override { MB_OUT(out); MB_CALL(GetVolume(m_id, out)) }
  HRESULT SetVolume(float gain) override MB_CALL(SetVolume(m_id, gain))
  HRESULT GetMute(LONG* out) override { MB_OUT(out); MB_CALL(GetMute(m_id, out)) }
  HRESULT SetMute(LONG on) override MB_CALL(SetMute(m_id, on))
  HRESULT GetPhase(LONG* out) override { MB_OUT(out); MB_CALL(GetPhase(m_id, out)) }
  HRESULT SetPhase(LONG on) override MB_CALL(SetPhase(m_id, on))
  HRESULT GetAttenuationRange(float* min, float* max) override { MB_OUT(min && max); MB_CALL(GetAttenuationRange(m_id, min, max)) }
  HRESULT GetAttenuation(float* out) override { MB_OUT(out); MB_CALL(GetAttenuation(m_id, out)) }
  HRESULT SetAttenuation(float gain) override MB_CALL(SetAttenuation(m_id, gain))
  HRESULT GetMeterLevels(LONG count, float* levels, LONG* delivered) override {
    // The count is cleared before the checks, so a refused call leaves 0 in it. A count of 0 with
    // null levels is accepted and goes to the backend; a negative count gives E_POINTER, as does a
    // missing pointer.
    if (delivered) *delivered = 0;
    if (count < 0 || (count && !levels) || !delivered) return E_POINTER;
    MB_CALL(GetMeterLevels(m_id, count, levels, delivered))
  }

  // A bus handed back must be one of this driver's.
  static int BusId(IUnknown* bus) {
    // An object that does not answer the private id, and a null pointer, both give -1. The pointer
    // obtained carries no reference, so it is used only while the caller's own reference to bus
    // keeps the object alive.
    void* p = nullptr;
    if (!bus || FAILED(bus->QueryInterface(IID_MbObject, &p)) || !p) return -1;
    return static_cast<CMbObject*>(p)->m_id;
  }
// Declares b, the bus number, for the rest of the method. It runs the bus object's QueryInterface
// before MB_CALL takes the lock, and a bad bus is reported ahead of a null out pointer.
#define MB_BUS            \
  int b = BusId(bus);     \
  if (b < 0) return E_INVALIDARG
  HRESULT GetSendLevelRange(IUnknown* bus, float* min, float* max) override {
    MB_BUS;
    MB_OUT(min && max);
    MB_CALL(GetSendLevelRange(m_id, b, min, max))
  }
  HRESULT GetSendLevel(IUnknown* bus, float* out) override { MB_BUS; MB_OUT(out); MB_CALL(GetSendLevel(m_id, b, out)) }
  HRESULT SetSendLevel(IUnknown* bus, float gain) override { MB_BUS; MB_CALL(SetSendLevel(m_id, b, gain)) }
  HRESULT GetSendMute(IUnknown* bus, LONG* out) override { MB_BUS; MB_OUT(out); MB_CALL(GetSendMute(m_id, b, out)) }
  HRESULT SetSendMute(IUnknown* bus, LONG on) override { MB_BUS; MB_CALL(SetSendMute(m_id, b, on)) }
  HRESULT GetSendPan(IUnknown* bus, float* out) override { MB_BUS; MB_OUT(out); MB_CALL(GetSendPan(m_id, b, out)) }
  HRESULT SetSendPan(IUnknown* bus, float pan) override { MB_BUS; MB_CALL(SetSendPan(m_id, b, pan)) }
  HRESULT GetSendPrePost(IUnknown* bus, LONG* out) override { MB_BUS; MB_OUT(out); MB_CALL(GetSendPrePost(m_id, b, out)) }
  HRESULT SetSendPrePost(IUnknown* bus, LONG pre) override { MB_BUS; MB_CALL(SetSendPrePost(m_id, b, pre)) }

  HRESULT EnumSources(IMixbridgeEnum** out) override {
    MB_OUT(out);
    *out = nullptr;
    std::vector<int> ids;
    {
      MB_LOCK;
      ids = m_backend->Sources(m_id);
    }
    // The enumerator is new and already holds the caller's reference. An object without sources
    // gives an enumerator whose first Next returns S_FALSE, if the backend lists none.
    auto* e = new (std::nothrow) CMbEnum(m_backend, std::move(ids), &MakeSource);
    if (!e) return E_OUTOFMEMORY;
    *out = e;
    return S_OK;
  }
  HRESULT GetSource(IUnknown** out) override {
    MB_OUT(out);
    *out = nullptr;
    int src = -1;
    HRESULT hr;
    {
      MB_LOCK;
      hr = m_backend->GetSource(m_id, &src);
    }
    if (FAILED(hr)) return hr;
    *out = MakeSource(m_backend, src);
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT SetSource(IUnknown* source) override {
    void* p = nullptr;
    // Only a CMbSource answers this private id, and it stores its own address untyped, so the cast
    // back below must name that very class.
    if (!source || FAILED(source->QueryInterface(IID_MbSource, &p)) || !p) return E_INVALIDARG;
    MB_CALL(SetSource(m_id, static_cast<CMbSource*>(p)->Id()))
  }

  HRESULT InsertEffect(LONG index, const MixbridgeFxInfo* info) override {
    MB_OUT(info);
    // The caller's strings are copied into the backend's own form before the lock is taken, so the
    // backend works on fx and not on the caller's memory.
    CMixbridgeBackend::SEffect fx;
    fx.clsid = info->clsid;
    fx.name = MixbridgeUtf8FromString(info->pszName);
    fx.label = MixbridgeUtf8FromString(info->pszLabel);
    fx.bLocked = info->bLocked;
    MB_CALL(InsertEffect(m_id, index, fx))
  }
  HRESULT RemoveEffect(LONG index, LONG count) override MB_CALL(RemoveEffect(m_id, index, count))
  HRESULT GetEffectCount(LONG* out) override { MB_OUT(out); MB_CALL(GetEffectCount(m_id, out)) }
  HRESULT GetEffectInfo(LONG index, MixbridgeFxInfo** out) override {
    MB_OUT(out);
    *out = nullptr;
    CMixbridgeBackend::SEffect fx;
    HRESULT hr;
    {
      MB_LOCK;
      hr = m_backend->GetEffectInfo(m_id, index, &fx);
    }
    if (FAILED(hr)) return hr;
    // The structure and its strings become the caller's and are released with MixbridgeFreeFxInfo.
    auto* info = (MixbridgeFxInfo*)CoTaskMemAlloc(sizeof(MixbridgeFxInfo));
    if (!info) return E_OUTOFMEMORY;
    info->clsid = fx.clsid;
    info->pszName = MixbridgeStringFromUtf8(fx.name.c_str());
    info->pszLabel = MixbridgeStringFromUtf8(fx.label.c_str());
    info->bLocked = fx.bLocked;
    // Both strings are assigned before either is tested, so the cleanup finds no uninitialised
    // pointer even if only one conversion failed. *out stays null in that case.
    if (!info->pszName || !info->pszLabel) {
      MixbridgeFreeFxInfo(info);
      return E_OUTOFMEMORY;
    }
    *out = info;
    return S_OK;
  }
  HRESULT GetEffect(LONG index, IUnknown** out) override {
    MB_OUT(out);
    *out = nullptr;
    CMixbridgeBackend::SEffect fx;
    HRESULT hr;
    {
      MB_LOCK;
      hr = m_backend->GetEffect(m_id, index, &fx);
    }
    if (FAILED(hr)) return hr;
    // The two classes differ in whether they answer ISpecifyPropertyPages, so a caller learns from
    // QueryInterface whether the effect has pages.
    if (fx.bHasPages) {
      auto* e = new (std::nothrow) CMbEffect;
      *out = e ? static_cast<ISpecifyPropertyPages*>(e) : nullptr;
    } else {
      auto* e = new (std::nothrow) CMbBareEffect;
      *out = e;
    }
    return *out ? S_OK : E_OUTOFMEMORY;
  }
#undef MB_BUS
#undef MB_OUT
#undef MB_CALL

private:
  Backend m_backend;
  int m_id;
};

// The counterpart of MakeSource for buses, channels and returns; the caller owns the one
// reference, and null means out of memory.
IUnknown* MakeObject(const Backend& b, int id) {
  auto* o = new (std::nothrow) CMbObject(b, id);
  return o ? static_cast<IMixbridgeChannel*>(o) : nullptr;
}

// The root object. It shares ownership of the backend with the enumerators and objects made from
// it, so those keep working after the mixer has been released.
class CMbMixer final : public IMixbridgeMixer, CRefCounted {
public:
  explicit CMbMixer(Backend b) : m_backend(std::move(b)) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IMixbridgeMixer) return Hand(static_cast<IMixbridgeMixer*>(this), out);
    // Like the other private ids, this gives the class pointer without adding a reference, so the
    // receiver must not release it.
    if (iid == IID_MbMixer) {
      *out = this;
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return DoAddRef(); }
  ULONG Release() override { return DoRelease(this); }
  HRESULT EnumBuses(IMixbridgeEnum** out) override { return Enum(CMixbridgeBackend::kBus, out); }
  HRESULT EnumReturns(IMixbridgeEnum** out) override { return Enum(CMixbridgeBackend::kReturn, out); }
  HRESULT EnumChannels(IMixbridgeEnum** out) override { return Enum(CMixbridgeBackend::kChannel, out); }
  const Backend& GetBackend() const { return m_backend; }

private:
  // The three enumerations differ only in kind. The ids are gathered under the lock, while the
  // wrappers are made later, one per Next.
  HRESULT Enum(CMixbridgeBackend::EKind kind, IMixbridgeEnum** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::vector<int> ids;
    {
      MB_LOCK;
      ids = m_backend->Objects(kind);
    }
    auto* e = new (std::nothrow) CMbEnum(m_backend, std::move(ids), &MakeObject);
    if (!e) return E_OUTOFMEMORY;
    *out = e;
    return S_OK;
  }
  Backend m_backend;
};

}  // namespace

// On success the mixer holds a share of the backend and the caller owns the mixer's one reference.
// On any failure *out is null, provided out itself was given.
HRESULT MixbridgeCreateMixerOver(std::shared_ptr<CMixbridgeBackend> backend, IMixbridgeMixer** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!backend) return E_INVALIDARG;
  auto* m = new (std::nothrow) CMbMixer(std::move(backend));
  if (!m) return E_OUTOFMEMORY;
  *out = m;
  return S_OK;
}

// Returns null for a null mixer and for one that does not answer the private id, such as another
// implementation of the interface.
std::shared_ptr<CMixbridgeBackend> MixbridgeBackendOf(IMixbridgeMixer* mixer) {
  void* p = nullptr;
  if (!mixer || FAILED(mixer->QueryInterface(IID_MbMixer, &p)) || !p) return nullptr;
  // The shared pointer is copied on return, so the backend stays alive for the caller even if the
  // mixer is released afterwards. Callers that use it directly have to take m_lock themselves.
  return static_cast<CMbMixer*>(p)->GetBackend();
}
