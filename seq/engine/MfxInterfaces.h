// The host services a MIDI plug-in reaches through its context (the song's
// tempo, meter and key maps, the instrument name lists, the selection of an
// offline application, input pulses, documents of other song files) and the
// documents themselves. Slot orders are the contract with plug-in libraries
// built elsewhere and must not change. The identifiers are constants of each
// library that includes them, so that a plug-in gets them without linking
// the engine.
#pragma once

#include "IMfxEventFilter.h"
#include "MfxEvent.h"
#include "com/ObjBase.h"

class IMfxNameList;
class IMfxNameListSet;

class IMfxTempoMap : public IUnknown {
public:
  STDMETHOD_(LONG, TicksToMilliseconds)(LONG lTicks) = 0;
  STDMETHOD_(LONG, MillisecondsToTicks)(LONG lMsecs) = 0;
  STDMETHOD_(int, GetTimebase)() = 0;   // ticks per quarter note
  STDMETHOD_(int, FindTempoIndex)(LONG lTicks) = 0;
  STDMETHOD_(int, GetTempoCount)() = 0;
  // The entry's tick and tempo (hundredths of a beat per minute).
  STDMETHOD(GetTempo)(int nIndex, LONG* plTicks, int* pnTempo) = 0;

protected:
  ~IMfxTempoMap() = default;
};

class IMfxMeterMap : public IUnknown {
public:
  // Measure and beat counted from 1.
  STDMETHOD(TicksToMeasureBeatTick)(LONG lTicks, int* pnMeasure, int* pnBeat, int* pnTick) = 0;
  STDMETHOD_(LONG, MeasureBeatTickToTicks)(int nMeasure, int nBeat, int nTick) = 0;
  STDMETHOD_(int, FindMeterIndex)(LONG lTicks) = 0;
  STDMETHOD_(int, GetMeterCount)() = 0;
  // The beat unit is the power of two the map stores (2 = quarter note).
  STDMETHOD(GetMeter)(int nIndex, LONG* plTicks, int* pnBeats, int* pnBeatUnit) = 0;

protected:
  ~IMfxMeterMap() = default;
};

class IMfxKeySigMap : public IUnknown {
public:
  STDMETHOD_(int, FindKeyIndex)(LONG lTicks) = 0;
  STDMETHOD_(int, GetKeyCount)() = 0;
  // Sharps (positive) or flats (negative), as the map stores it.
  STDMETHOD(GetKey)(int nIndex, LONG* plTicks, int* pnKey) = 0;

protected:
  ~IMfxKeySigMap() = default;
};

class IMfxNameList : public IUnknown {
public:
  // Texts are copied cut to nSize bytes, always NUL-terminated.
  STDMETHOD(GetTitle)(char* pszTitle, int nSize) = 0;
  // The size of the list's number range (128, or 16384 for RPN and NRPN).
  STDMETHOD(GetCount)(int* pnCount) = 0;
  STDMETHOD(GetName)(int nNumber, char* pszName, int nSize) = 0;

protected:
  ~IMfxNameList() = default;
};

class IMfxNameListSet : public IUnknown {
public:
  STDMETHOD(GetCount)(int* pnCount) = 0;
  STDMETHOD(GetAt)(int nIndex, IMfxNameList** ppList) = 0;

protected:
  ~IMfxNameListSet() = default;
};

class IMfxInstruments : public IUnknown {
public:
  STDMETHOD(GetPatchNameSet)(IMfxNameListSet** ppSet) = 0;
  STDMETHOD(GetNoteNameSet)(IMfxNameListSet** ppSet) = 0;
  STDMETHOD(GetControllerNameSet)(IMfxNameListSet** ppSet) = 0;

protected:
  ~IMfxInstruments() = default;
};

// Offered only by the context of an offline application.
class IMfxSelection : public IUnknown {
public:
  STDMETHOD_(LONG, GetFrom)() = 0;
  STDMETHOD_(LONG, GetThru)() = 0;   // inclusive
  STDMETHOD_(LONG, GetFirstEventStart)() = 0;
  STDMETHOD_(LONG, GetLastEventStart)() = 0;
  STDMETHOD_(LONG, GetLastEventEnd)() = 0;

protected:
  ~IMfxSelection() = default;
};

// While pulses are asked for, a plug-in's OnInput is called every period
// even when no input arrives (with an empty input queue).
class IMfxInputPulse : public IUnknown {
public:
  STDMETHOD(GetPulsePeriod)(LONG* plMsecs) = 0;
  STDMETHOD(BeginPulses)() = 0;
  STDMETHOD(EndPulses)() = 0;

protected:
  ~IMfxInputPulse() = default;
};

class IMfxDocumentFactory : public IUnknown {
public:
  STDMETHOD(CreateDocument)(IUnknown* pOuter, REFIID iid, void** ppv) = 0;
  STDMETHOD(Reserved)(void* pArg) = 0;   // E_NOTIMPL

protected:
  ~IMfxDocumentFactory() = default;
};

class IMfxMarkerMap : public IUnknown {
public:
  STDMETHOD_(int, FindMarkerIndex)(LONG lTicks) = 0;
  STDMETHOD_(int, GetMarkerCount)() = 0;
  // Time in the marker's own base (0 ticks, 1 SMPTE frames, 2 samples); the
  // name is new UTF-16 task memory that the caller frees (CoTaskMemFree).
  STDMETHOD(GetMarker)(int nIndex, LONG* plTime, int* pnTimeBase, LPOLESTR* ppszName) = 0;

protected:
  ~IMfxMarkerMap() = default;
};

// A song file read on a plug-in's behalf: its tracks as event queues and its
// maps. Load takes over the caller's reference to the stream.
class IMfxDocument : public IUnknown {
public:
  STDMETHOD(Load)(IStream* pStream) = 0;
  STDMETHOD(GetTrackEvents)(int nTrack, IMfxEventQueue** ppQueue) = 0;
  STDMETHOD(GetTempoMap)(IMfxTempoMap** ppMap) = 0;
  STDMETHOD(GetMeterMap)(IMfxMeterMap** ppMap) = 0;
  STDMETHOD(GetMarkerMap)(IMfxMarkerMap** ppMap) = 0;

protected:
  ~IMfxDocument() = default;
};

#define MFX_IID(name, d1, d2, d3, b7, b8) \
  constexpr IID name = {d1, d2, d3, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, b7, b8}}
MFX_IID(IID_IMfxTempoMap, 0xFF76F7C3, 0xF166, 0x11D1, 0x0D, 0xAF);
MFX_IID(IID_IMfxMeterMap, 0xFF76F7C4, 0xF166, 0x11D1, 0x0D, 0xAF);
MFX_IID(IID_IMfxKeySigMap, 0xA489E601, 0x0247, 0x11D2, 0x0B, 0x97);
MFX_IID(IID_IMfxInstruments, 0x6BFCA001, 0x043D, 0x11D2, 0x0D, 0xAF);
MFX_IID(IID_IMfxSelection, 0x838C6961, 0x0C50, 0x11D2, 0x0D, 0xAF);
MFX_IID(IID_IMfxInputPulse, 0xF5C46121, 0x3C4A, 0x11D2, 0x0D, 0xAF);
MFX_IID(IID_IMfxDocumentFactory, 0xF228EE01, 0xDE34, 0x11D2, 0x0D, 0xAF);
MFX_IID(IID_IMfxNameListSet, 0x24385AC1, 0x02A8, 0x11D2, 0x0B, 0x97);
MFX_IID(IID_IMfxNameList, 0x857F3281, 0x02A9, 0x11D2, 0x0B, 0x97);
MFX_IID(IID_IMfxDocument, 0x089058C1, 0xEEB3, 0x11D2, 0x0D, 0xAF);
MFX_IID(IID_IMfxMarkerMap, 0x1DA99B21, 0xE091, 0x11D2, 0x0B, 0x97);
#undef MFX_IID
// The insert of a MIDI track: {5C8DC9C2-4D21-11D0-953F-00AA00A76449}.
constexpr IID IID_IFxInsert = {0x5C8DC9C2, 0x4D21, 0x11D0, {0x95, 0x3F, 0x00, 0xAA, 0x00, 0xA7, 0x64, 0x49}};
