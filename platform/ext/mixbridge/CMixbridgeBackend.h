// What a Mixbridge backend implements, and the component shell over it. A
// backend is a model of one card's mixer: numbered objects (channels, buses,
// returns and the channels' sources) with the mix operations by object
// number. The shell makes the driver's components (the mixer, enumerators,
// objects, effects) over one backend; every call of every component takes
// the backend's one mutex, so the console's meter pass and its user
// interface never reach a mixer handle at once.
//
// A backend answers E_NOTIMPL for what it does not have; the shell hands
// that result on.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Mixbridge.h"

class CMixbridgeBackend {
public:
  enum EKind { kChannel = 0, kBus = 1, kReturn = 2 };
  struct SEffect {
    CLSID clsid{};
    std::string name, label;   // UTF-8
    LONG bLocked = 0;
    bool bHasPages = true;     // the effect object answers ISpecifyPropertyPages
  };

  virtual ~CMixbridgeBackend() = default;

  // Object numbers of a kind in enumeration order; a channel's sources.
  virtual std::vector<int> Objects(EKind kind) = 0;
  virtual std::vector<int> Sources(int channel) { return {}; }
  // Interfaces an object answers beyond its primary one.
  virtual bool IsNamed(int obj) { return true; }
  virtual bool HasBusInterface(int obj) { return true; }
  virtual bool HasSourceSelect(int obj) { return false; }
  virtual bool HasEffects(int obj) { return false; }

  virtual HRESULT GetName(int obj, std::string* out) = 0;
  virtual HRESULT GetChannelCount(int obj, LONG* out) = 0;
  virtual HRESULT SetPan(int obj, float pan) { return E_NOTIMPL; }
  virtual HRESULT GetPan(int obj, float* out) { return E_NOTIMPL; }
  virtual HRESULT GetVolumeRange(int obj, float* min, float* max) { return E_NOTIMPL; }
  virtual HRESULT GetVolume(int obj, float* out) { return E_NOTIMPL; }
  virtual HRESULT SetVolume(int obj, float gain) { return E_NOTIMPL; }
  virtual HRESULT GetMute(int obj, LONG* out) { return E_NOTIMPL; }
  virtual HRESULT SetMute(int obj, LONG on) { return E_NOTIMPL; }
  virtual HRESULT GetPhase(int obj, LONG* out) { return E_NOTIMPL; }
  virtual HRESULT SetPhase(int obj, LONG on) { return E_NOTIMPL; }
  virtual HRESULT GetAttenuationRange(int obj, float* min, float* max) { return E_NOTIMPL; }
  virtual HRESULT GetAttenuation(int obj, float* out) { return E_NOTIMPL; }
  virtual HRESULT SetAttenuation(int obj, float gain) { return E_NOTIMPL; }
  virtual HRESULT GetMeterLevels(int obj, LONG count, float* levels, LONG* delivered) { return E_NOTIMPL; }

  virtual HRESULT GetSendLevelRange(int obj, int bus, float* min, float* max) { return E_NOTIMPL; }
  virtual HRESULT GetSendLevel(int obj, int bus, float* out) { return E_NOTIMPL; }
  virtual HRESULT SetSendLevel(int obj, int bus, float gain) { return E_NOTIMPL; }
  virtual HRESULT GetSendMute(int obj, int bus, LONG* out) { return E_NOTIMPL; }
  virtual HRESULT SetSendMute(int obj, int bus, LONG on) { return E_NOTIMPL; }
  virtual HRESULT GetSendPan(int obj, int bus, float* out) { return E_NOTIMPL; }
  virtual HRESULT SetSendPan(int obj, int bus, float pan) { return E_NOTIMPL; }
  virtual HRESULT GetSendPrePost(int obj, int bus, LONG* out) { return E_NOTIMPL; }
  virtual HRESULT SetSendPrePost(int obj, int bus, LONG pre) { return E_NOTIMPL; }

  // A source's name (sources are numbered as channels are); whether it
  // answers IMixbridgeNamed at all.
  virtual bool IsSourceNamed(int source) { return true; }
  virtual HRESULT GetSourceName(int source, std::string* out) { return E_NOTIMPL; }
  virtual HRESULT GetSource(int channel, int* source) { return E_NOTIMPL; }
  virtual HRESULT SetSource(int channel, int source) { return E_NOTIMPL; }

  virtual HRESULT InsertEffect(int obj, LONG index, const SEffect& fx) { return E_NOTIMPL; }
  virtual HRESULT RemoveEffect(int obj, LONG index, LONG count) { return E_NOTIMPL; }
  virtual HRESULT GetEffectCount(int obj, LONG* out) { return E_NOTIMPL; }
  virtual HRESULT GetEffectInfo(int obj, LONG index, SEffect* out) { return E_NOTIMPL; }
  // S_OK when the effect at the index exists.
  virtual HRESULT GetEffect(int obj, LONG index, SEffect* out) { return GetEffectInfo(obj, index, out); }

  // The one lock of the backend's components.
  std::mutex m_lock;
};

// The mixer component over a backend (S_OK, *out with one reference).
HRESULT MixbridgeCreateMixerOver(std::shared_ptr<CMixbridgeBackend> backend, IMixbridgeMixer** out);
// The backend behind a mixer component made by MixbridgeCreateMixerOver
// (null for any other mixer).
std::shared_ptr<CMixbridgeBackend> MixbridgeBackendOf(IMixbridgeMixer* mixer);
