// The Mixbridge mixer driver: a sound card's own mixer as components, the
// interfaces the Mixbridge console calls. Each interface lists its operations
// in table order after IUnknown's three; an unnamed slot keeps its place and
// is never called. Floats are 32-bit, gains linear (1.0 is 0 dB), pans -1
// (left) to +1 (right), switches 0/1 longs. Strings are UTF-16 in task memory
// (CoTaskMemAlloc), freed by the receiver.
//
// Enumerated objects are handed out through IUnknown pointers that are the
// objects' primary interfaces: a bus or a return an IMixbridgeBus, a channel
// an IMixbridgeChannel (derived from IMixbridgeBus), so slot 3 of every
// enumerated bus and channel is GetName.
//
// Drivers are built in, never loaded: MixbridgeRegisterBuiltIns enters each
// backend's class under HKEY_CLASSES_ROOT\Mixbridge and as a class object of
// the process; MixbridgeCreateMixer creates only such classes.
#pragma once

#include <string>

#include "com/ObjBase.h"

extern const IID IID_IMixbridgeMixer;          // {50A10901-4BF4-11D2-9A72-00A0C98AC018}
extern const IID IID_IMixbridgeNamed;          // {5BB36520-7EF0-11D2-BA97-00104BC92503}
extern const IID IID_IMixbridgeBus;            // {50A1090B-4BF4-11D2-9A72-00A0C98AC018}
extern const IID IID_IMixbridgeSourceSelect;   // {50A1090A-4BF4-11D2-9A72-00A0C98AC018}
extern const IID IID_IMixbridgeEffects;        // {50A10900-4BF4-11D2-9A72-00A0C98AC018}

// The built-in virtual mixer's class.
extern const CLSID CLSID_FretmoraVirtualMixer;

// One effect of a chain. In memory only: the pointers are full width; a
// description handed out, and its two strings, are task-memory blocks the
// receiver frees (MixbridgeFreeFxInfo).
struct MixbridgeFxInfo {
  CLSID clsid;
  LPOLESTR pszName;
  LPOLESTR pszLabel;
  LONG bLocked;   // non-zero: the effect cannot be removed
};

class IMixbridgeEnum : public IUnknown {
public:
  // count must be 1: S_OK and *out with a reference added while objects remain.
  STDMETHOD(Next)(ULONG count, IUnknown** out, ULONG* fetched) = 0;

protected:
  ~IMixbridgeEnum() = default;
};

class IMixbridgeNamed : public IUnknown {
public:
  STDMETHOD(GetName)(LPOLESTR* out) = 0;

protected:
  ~IMixbridgeNamed() = default;
};

class IMixbridgeMixer : public IUnknown {
public:
  STDMETHOD(Reserved3)() { return E_NOTIMPL; }
  STDMETHOD(Reserved4)() { return E_NOTIMPL; }
  STDMETHOD(Reserved5)() { return E_NOTIMPL; }
  STDMETHOD(EnumBuses)(IMixbridgeEnum** out) = 0;
  STDMETHOD(EnumReturns)(IMixbridgeEnum** out) = 0;
  STDMETHOD(EnumChannels)(IMixbridgeEnum** out) = 0;

protected:
  ~IMixbridgeMixer() = default;
};

// The mix operations of a bus, a return and a channel.
class IMixbridgeBus : public IUnknown {
public:
  STDMETHOD(GetName)(LPOLESTR* out) = 0;
  STDMETHOD(Reserved4)() { return E_NOTIMPL; }
  STDMETHOD(Reserved5)() { return E_NOTIMPL; }
  STDMETHOD(Reserved6)() { return E_NOTIMPL; }
  STDMETHOD(GetChannelCount)(LONG* out) = 0;
  STDMETHOD(SetPan)(float pan) = 0;
  STDMETHOD(GetPan)(float* out) = 0;
  STDMETHOD(GetVolumeRange)(float* min, float* max) = 0;
  STDMETHOD(GetVolume)(float* out) = 0;
  STDMETHOD(SetVolume)(float gain) = 0;
  STDMETHOD(GetMute)(LONG* out) = 0;
  STDMETHOD(SetMute)(LONG on) = 0;
  STDMETHOD(GetPhase)(LONG* out) = 0;
  STDMETHOD(SetPhase)(LONG on) = 0;
  STDMETHOD(GetAttenuationRange)(float* min, float* max) = 0;
  STDMETHOD(GetAttenuation)(float* out) = 0;
  STDMETHOD(SetAttenuation)(float gain) = 0;
  STDMETHOD(Reserved20)() { return E_NOTIMPL; }
  STDMETHOD(Reserved21)() { return E_NOTIMPL; }
  // Peak gains of up to count audio channels; *delivered how many.
  STDMETHOD(GetMeterLevels)(LONG count, float* levels, LONG* delivered) = 0;

protected:
  ~IMixbridgeBus() = default;
};

// A channel's sends, each to a bus object as EnumBuses hands it out.
class IMixbridgeChannel : public IMixbridgeBus {
public:
  STDMETHOD(GetSendLevelRange)(IUnknown* bus, float* min, float* max) = 0;
  STDMETHOD(GetSendLevel)(IUnknown* bus, float* out) = 0;
  STDMETHOD(SetSendLevel)(IUnknown* bus, float gain) = 0;
  STDMETHOD(GetSendMute)(IUnknown* bus, LONG* out) = 0;
  STDMETHOD(SetSendMute)(IUnknown* bus, LONG on) = 0;
  STDMETHOD(GetSendPan)(IUnknown* bus, float* out) = 0;
  STDMETHOD(SetSendPan)(IUnknown* bus, float pan) = 0;
  // Non-zero: the send taps the signal before the fader.
  STDMETHOD(GetSendPrePost)(IUnknown* bus, LONG* out) = 0;
  STDMETHOD(SetSendPrePost)(IUnknown* bus, LONG pre) = 0;

protected:
  ~IMixbridgeChannel() = default;
};

class IMixbridgeSourceSelect : public IUnknown {
public:
  STDMETHOD(EnumSources)(IMixbridgeEnum** out) = 0;
  STDMETHOD(Reserved4)() { return E_NOTIMPL; }
  STDMETHOD(Reserved5)() { return E_NOTIMPL; }
  STDMETHOD(GetSource)(IUnknown** out) = 0;
  // A source object as EnumSources handed it out.
  STDMETHOD(SetSource)(IUnknown* source) = 0;

protected:
  ~IMixbridgeSourceSelect() = default;
};

class IMixbridgeEffects : public IUnknown {
public:
  STDMETHOD(Reserved3)() { return E_NOTIMPL; }
  // The caller keeps the description; the driver copies what it keeps.
  STDMETHOD(InsertEffect)(LONG index, const MixbridgeFxInfo* info) = 0;
  STDMETHOD(RemoveEffect)(LONG index, LONG count) = 0;
  STDMETHOD(GetEffectCount)(LONG* out) = 0;
  STDMETHOD(Reserved7)() { return E_NOTIMPL; }
  // *out: a task-memory description the caller frees (MixbridgeFreeFxInfo).
  STDMETHOD(GetEffectInfo)(LONG index, MixbridgeFxInfo** out) = 0;
  // The effect object; it answers ISpecifyPropertyPages (dshow/PropPages.h).
  STDMETHOD(GetEffect)(LONG index, IUnknown** out) = 0;

protected:
  ~IMixbridgeEffects() = default;
};

// ---- helpers of both sides
// A task-memory copy of a UTF-16 text (null for null or no memory).
LPOLESTR MixbridgeDupString(LPCOLESTR s);
// UTF-8 / 8-bit text to a task-memory UTF-16 string and back.
LPOLESTR MixbridgeStringFromUtf8(const char* s);
std::string MixbridgeUtf8FromString(LPCOLESTR s);
// A description and its strings, all in task memory.
MixbridgeFxInfo* MixbridgeCopyFxInfo(const MixbridgeFxInfo& info);
void MixbridgeFreeFxInfo(MixbridgeFxInfo* info);

// ---- the built-in drivers
// Enters every built-in backend: "Fretmora Virtual Mixer" always, one
// subkey per ALSA card that can be opened now; entries of ours from an
// earlier start that are gone are removed. Class objects are registered
// once per process. S_OK, or E_FAIL when the registry cannot be written.
HRESULT MixbridgeRegisterBuiltIns();
// TRUE for a class id MixbridgeRegisterBuiltIns entered in this process.
BOOL MixbridgeIsBuiltInClass(REFCLSID clsid);
// CoCreateInstance of a built-in class (REGDB_E_CLASSNOTREG for any other:
// no driver library is ever loaded).
HRESULT MixbridgeCreateMixer(REFCLSID clsid, IMixbridgeMixer** out);
