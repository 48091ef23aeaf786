// The driver's effect factory (optional, handed out by the wave device) and
// the automation interfaces it makes.
#pragma once

#include "com/Unknwn.h"

class CAudDocument;
struct IBaseFilter;
namespace sonadrive {
class CEffect;
}

// A plug-in as the factory and the chains describe it: 152 bytes.
struct FXPLUGININFO {
  CLSID clsid;
  char szName[128];
  DWORD dwFlags;
  DWORD dwReserved;
};
static_assert(sizeof(FXPLUGININFO) == 152);
using FxInfo = FXPLUGININFO;

// An effect chain: the plug-ins of one insert, loop or master, in processing
// order. A plain table of operations (no IUnknown); it lives inside its owner.
// Editing a chain of the play document tears its mixing graph down and brings
// it up again.
struct IFxChain {
  virtual int GetCount() = 0;
  // Creates the plug-in of the class and puts it before index (-1 appends).
  virtual BOOL Insert(int index, const CLSID* clsid) = 0;
  virtual BOOL Remove(int index) = 0;
  virtual BOOL GetInfo(int index, FxInfo* info) = 0;
  // The entry's filter with a reference for the caller.
  virtual BOOL GetObject(int index, IBaseFilter** out) = 0;
  // To another place of this chain or into another chain of the driver; the
  // destination index counts the destination's places before the move.
  virtual BOOL Move(int index, IFxChain* dest, int destIndex) = 0;
  virtual void RemoveAll() = 0;
  virtual int GetBypass() = 0;
  virtual void SetBypass(int bypass) = 0;
  // Takes the live graph of the chain's document apart.
  virtual HRESULT DismantleGraph() = 0;
  virtual void SetDocument(CAudDocument* doc) = 0;
  virtual CAudDocument* GetDocument() = 0;
  // Puts an entry of another chain in place, changing no graph.
  virtual BOOL InsertEffect(int index, sonadrive::CEffect* effect) = 0;

protected:
  ~IFxChain() = default;
};

// The effect chain of one track.
class IFxInsert : public IUnknown {
public:
  // The embedded chain; no reference is added (it lives as long as this).
  STDMETHOD_(IFxChain*, GetChain)() = 0;
  STDMETHOD_(void, SetOption)(int option) = 0;
  STDMETHOD_(int, GetOption)() = 0;

protected:
  ~IFxInsert() = default;
};

// Bit of IFxLoop::GetFlags: the loop's chain wants to know its document.
constexpr DWORD FXLOOP_CAPS_DOCUMENT = 4;

// The effect loop of one aux bus. Its option, when non-zero, makes the sends
// to the bus follow their tracks' volume (post-fader).
class IFxLoop : public IUnknown {
public:
  STDMETHOD_(IFxChain*, GetChain)() = 0;
  STDMETHOD_(void, SetOption)(int option) = 0;
  STDMETHOD_(int, GetOption)() = 0;
  // The output the bus returns to.
  STDMETHOD_(void, SetOutputBus)(int bus) = 0;
  STDMETHOD_(int, GetOutputBus)() = 0;
  STDMETHOD_(void, SetIndex)(int index) = 0;
  STDMETHOD_(int, GetIndex)() = 0;
  STDMETHOD_(DWORD, GetFlags)() = 0;
  // "Aux n", in one buffer of the driver that the next call overwrites.
  STDMETHOD_(LPCSTR, GetName)() = 0;

protected:
  ~IFxLoop() = default;
};

// The effects of one output (main bus).
class IFxMaster : public IUnknown {
public:
  STDMETHOD_(IFxChain*, GetChain)() = 0;
  STDMETHOD_(void, SetOption)(int option) = 0;
  STDMETHOD_(int, GetOption)() = 0;
  STDMETHOD_(void, SetOutputBus)(int bus) = 0;
  STDMETHOD_(int, GetOutputBus)() = 0;

protected:
  ~IFxMaster() = default;
};

// A point of a parameter's automation: time in 100-ns units from the start.
#pragma pack(push, 4)
struct AUTOMATIONPOINTREC {
  LONGLONG llTime;
  float fValue;
  LONG nShape;
};
#pragma pack(pop)
static_assert(sizeof(AUTOMATIONPOINTREC) == 16);

// What a parameter of an automatable filter reports of itself.
struct FILTERPARAMINFO {
  LONG anReserved[5];   // 1, 4, 2, 0, 0 from every filter of the driver
  float afReserved[2];  // 1.0, 0.5
  char szUnits[24];
  char szName[64];
};

// The automation face of the driver's mixing filters (mixers, sends, the
// graph): parameters by index, set at once or by envelope points. Slot
// order is the contract; slots after SetEnvelopeMode are not implemented.
class IFilterAutomation : public IUnknown {
public:
  STDMETHOD(GetParamCount)(ULONG* count) = 0;
  STDMETHOD(GetParamInfo)(ULONG index, FILTERPARAMINFO* info) = 0;
  // The name in task memory (CoTaskMemFree); length counts the terminator.
  STDMETHOD(GetParamName)(ULONG index, WCHAR** name, ULONG* length) = 0;
  STDMETHOD(GetParamValue)(ULONG index, float* value) = 0;
  STDMETHOD(SetParamValue)(ULONG index, float value) = 0;
  STDMETHOD(GetParamValues)(const ULONG* indexes, ULONG count, float* values) = 0;
  STDMETHOD(SetParamValues)(const ULONG* indexes, ULONG count, const float* values) = 0;
  // Applies the points to the parameters, the last point first; E_INVALIDARG
  // for null arrays.
  STDMETHOD(AddEnvelopePoints)(const ULONG* indexes, ULONG count, const AUTOMATIONPOINTREC* points) = 0;
  STDMETHOD(ClearEnvelopes)(const ULONG* indexes, ULONG count) = 0;
  // follow: the envelopes lead again; else the current values hold.
  STDMETHOD(SetEnvelopeMode)(const ULONG* indexes, ULONG count, BOOL follow) = 0;
  STDMETHOD(Reserved1)() = 0;
  STDMETHOD(Reserved2)() = 0;
  STDMETHOD(Reserved3)() = 0;
  STDMETHOD(Reserved4)() = 0;

  // What the engine calls: a value at once, and a list of points.
  HRESULT SetParam(DWORD param, float value) { return SetParamValue(param, value); }
  HRESULT SetParamPoints(const DWORD* params, int count, const AUTOMATIONPOINTREC* points) {
    return AddEnvelopePoints(params, (ULONG)(count < 0 ? 0 : count), points);
  }

protected:
  ~IFilterAutomation() = default;
};

// Lookups give the filter that automates a mixer control of the play
// document's graph and its parameter, with a reference for the caller.
class IMixAutomation : public IUnknown {
public:
  STDMETHOD_(BOOL, FindTrack)(int track, IFilterAutomation** filter, DWORD* param) = 0;
  STDMETHOD_(BOOL, FindSend)(int track, int aux, IFilterAutomation** filter, DWORD* param) = 0;
  STDMETHOD_(BOOL, FindAuxMaster)(int aux, IFilterAutomation** filter, DWORD* param) = 0;
  STDMETHOD_(BOOL, FindAuxReturn)(int aux, IFilterAutomation** filter, DWORD* param) = 0;
  STDMETHOD_(BOOL, FindMainControl)(int output, IFilterAutomation** filter, DWORD* param) = 0;
  // Clears every envelope of the document's mixers and sends.
  STDMETHOD_(BOOL, ClearAutomation)() = 0;

protected:
  ~IMixAutomation() = default;
};

// The makers answer 1 with a new object holding one reference, 0 when
// memory runs out.
class IFxFactory {
public:
  STDMETHOD_(int, GetPlugInCount)() = 0;
  STDMETHOD(GetPlugInInfo)(int index, FXPLUGININFO* info) = 0;
  STDMETHOD_(BOOL, CreateFxInsert)(IFxInsert** out) = 0;
  STDMETHOD_(BOOL, CreateFxLoop)(IFxLoop** out) = 0;
  STDMETHOD_(BOOL, CreateFxMaster)(IFxMaster** out) = 0;
  STDMETHOD_(BOOL, CreateMixAutomation)(IMixAutomation** out) = 0;
  STDMETHOD_(int, GetFxLoopCount)() = 0;
  STDMETHOD_(int, GetFxMasterCount)() = 0;
  STDMETHOD_(BOOL, DisableTakeVault)() = 0;

protected:
  ~IFxFactory() = default;
};
