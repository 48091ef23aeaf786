// The driver's effect factory (optional, handed out by the wave device) and
// the automation interfaces it makes.
#pragma once

#include "com/Unknwn.h"

class CAudDocument;

namespace sonadrive {
class CEffect;   // the driver's chain entry
}
class IBaseFilter;
struct FXPLUGININFO;

namespace aud {

// An effect chain: the plug-ins of one insert, loop or master, in the order
// they process. It has no IUnknown: it lives inside its owner (the insert,
// loop or master) and dies with it. Indexes count from 0; Insert and
// InsertEffect take -1 to append. Slot order is the contract. The engine's
// MIDI chains (seq's global IFxChain) have the same first seven slots but not
// the rest: this one lives in its own namespace so that the two are never one
// type, and a pointer to one is never handed out as the other.
struct IFxChain {
  virtual int GetCount() = 0;
  // Makes the plug-in of the class and puts it before the entry at index.
  virtual BOOL Insert(int index, const CLSID* clsid) = 0;
  virtual BOOL Remove(int index) = 0;
  // The entry's class id and name as the driver lists it (152 bytes).
  virtual BOOL GetInfo(int index, FXPLUGININFO* info) = 0;
  // The entry's filter with one reference for the caller; FALSE for an
  // empty entry.
  virtual BOOL GetObject(int index, IBaseFilter** out) = 0;
  virtual BOOL Move(int index, IFxChain* dest, int destIndex) = 0;
  virtual void RemoveAll() = 0;
  virtual int GetBypass() = 0;
  virtual void SetBypass(int value) = 0;
  // Takes the document's live graph down so that the filters may join
  // another graph.
  virtual HRESULT DismantleGraph() = 0;
  // The document whose tracks the chain processes (no reference).
  virtual void SetDocument(CAudDocument* doc) = 0;
  virtual CAudDocument* GetDocument() = 0;
  // Puts an existing entry of this driver before the index.
  virtual BOOL InsertEffect(int index, sonadrive::CEffect* effect) = 0;

protected:
  ~IFxChain() = default;
};

}  // namespace aud

// The effect chain of one track. The option value is the engine's: the
// driver keeps it.
class IFxInsert : public IUnknown {
public:
  // The embedded chain: never null, no reference added.
  STDMETHOD_(aud::IFxChain*, GetChain)() = 0;
  STDMETHOD_(void, SetOption)(int value) = 0;
  STDMETHOD_(int, GetOption)() = 0;

protected:
  ~IFxInsert() = default;
};

// Bits of IFxLoop::GetFlags: the loop has an output bus of its own (kept in
// song files), and it carries a chain that belongs to the document.
constexpr DWORD FXLOOP_FLAG_OUTPUT = 2;
constexpr DWORD FXLOOP_FLAG_CHAIN = 4;

// One effect loop (aux bus) of the document: the effects on its return.
class IFxLoop : public IUnknown {
public:
  STDMETHOD_(aud::IFxChain*, GetChain)() = 0;
  STDMETHOD_(void, SetOption)(int value) = 0;
  STDMETHOD_(int, GetOption)() = 0;
  STDMETHOD_(void, SetOutputBus)(int bus) = 0;
  STDMETHOD_(int, GetOutputBus)() = 0;
  STDMETHOD_(void, SetIndex)(int index) = 0;
  STDMETHOD_(int, GetIndex)() = 0;
  STDMETHOD_(DWORD, GetFlags)() = 0;
  STDMETHOD_(LPCSTR, GetName)() = 0;

protected:
  ~IFxLoop() = default;
};

// One master effect of the document: the effects on one output.
class IFxMaster : public IUnknown {
public:
  STDMETHOD_(aud::IFxChain*, GetChain)() = 0;
  STDMETHOD_(void, SetOption)(int value) = 0;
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
// document's graph and its parameter, with a reference for the caller; a
// document whose graph the driver's tables do not describe finds nothing.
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

// A plug-in as the factory lists it: 152 bytes.
struct FXPLUGININFO {
  CLSID clsid;
  char szName[128];
  DWORD dwFlags;
  DWORD dwReserved;
};
static_assert(sizeof(FXPLUGININFO) == 152);

class IFxFactory {
public:
  STDMETHOD_(int, GetPlugInCount)() = 0;
  STDMETHOD(GetPlugInInfo)(int index, FXPLUGININFO* info) = 0;
  STDMETHOD(CreateFxInsert)(IFxInsert** out) = 0;
  STDMETHOD(CreateFxLoop)(IFxLoop** out) = 0;
  STDMETHOD(CreateFxMaster)(IFxMaster** out) = 0;
  STDMETHOD(CreateMixAutomation)(IMixAutomation** out) = 0;
  STDMETHOD_(int, GetFxLoopCount)() = 0;
  STDMETHOD_(int, GetFxMasterCount)() = 0;
  STDMETHOD(DisableTakeVault)() = 0;

protected:
  ~IFxFactory() = default;
};
