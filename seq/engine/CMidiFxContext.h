// The host object a MIDI plug-in is connected to: one per chain (and one
// per offline application), serving every plug-in of it. It reads the
// song's maps at the time of each call (the song is not owned), hands out
// the engine's name-list sets, the selection of an offline application,
// input pulses and documents of other song files.
//
// One reference count for all seven interfaces, starting at 1 (the
// creator's); the last Release destroys the context and withdraws the input
// pulses its plug-ins asked for and never ended. No lock: it is called on
// the play and input threads while plug-ins run, and reads maps that change
// only while playback is suspended.
#pragma once

#include "MfxInterfaces.h"

class CSeq;

class CMidiFxContext : public IMfxTempoMap,
                       public IMfxMeterMap,
                       public IMfxKeySigMap,
                       public IMfxInstruments,
                       public IMfxSelection,
                       public IMfxInputPulse,
                       public IMfxDocumentFactory {
 public:
  enum { PulsePeriodMsecs = 500 };

  // A chain's context: no selection.
  explicit CMidiFxContext(CSeq* pSeq);
  CMidiFxContext(const CMidiFxContext&) = delete;
  CMidiFxContext& operator=(const CMidiFxContext&) = delete;

  // Makes it an offline application's context: IMfxSelection is offered.
  void SetSelection(LONG lFrom, LONG lThru, LONG lFirstStart, LONG lLastStart, LONG lLastEnd);
  CSeq* GetSeq() const { return m_pSeq; }
  LONG GetPulseRequests() const { return m_nPulses; }

  // IUnknown, shared by every part.
  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;

  // IMfxTempoMap
  STDMETHOD_(LONG, TicksToMilliseconds)(LONG lTicks) override { return TicksToMsecsOf(m_pSeq, lTicks); }
  STDMETHOD_(LONG, MillisecondsToTicks)(LONG lMsecs) override { return MsecsToTicksOf(m_pSeq, lMsecs); }
  STDMETHOD_(int, GetTimebase)() override;
  STDMETHOD_(int, FindTempoIndex)(LONG lTicks) override;
  STDMETHOD_(int, GetTempoCount)() override;
  STDMETHOD(GetTempo)(int nIndex, LONG* plTicks, int* pnTempo) override { return TempoOf(m_pSeq, nIndex, plTicks, pnTempo); }
  // IMfxMeterMap
  STDMETHOD(TicksToMeasureBeatTick)(LONG lTicks, int* pnMeasure, int* pnBeat, int* pnTick) override;
  STDMETHOD_(LONG, MeasureBeatTickToTicks)(int nMeasure, int nBeat, int nTick) override;
  STDMETHOD_(int, FindMeterIndex)(LONG lTicks) override;
  STDMETHOD_(int, GetMeterCount)() override;
  STDMETHOD(GetMeter)(int nIndex, LONG* plTicks, int* pnBeats, int* pnBeatUnit) override;
  // IMfxKeySigMap
  STDMETHOD_(int, FindKeyIndex)(LONG lTicks) override { return FindMeterIndex(lTicks); }
  STDMETHOD_(int, GetKeyCount)() override { return GetMeterCount(); }
  STDMETHOD(GetKey)(int nIndex, LONG* plTicks, int* pnKey) override;
  // IMfxInstruments
  STDMETHOD(GetPatchNameSet)(IMfxNameListSet** ppSet) override;
  STDMETHOD(GetNoteNameSet)(IMfxNameListSet** ppSet) override;
  STDMETHOD(GetControllerNameSet)(IMfxNameListSet** ppSet) override;
  // IMfxSelection
  STDMETHOD_(LONG, GetFrom)() override { return m_lFrom; }
  STDMETHOD_(LONG, GetThru)() override { return m_lThru; }
  STDMETHOD_(LONG, GetFirstEventStart)() override { return m_lFirstStart; }
  STDMETHOD_(LONG, GetLastEventStart)() override { return m_lLastStart; }
  STDMETHOD_(LONG, GetLastEventEnd)() override { return m_lLastEnd; }
  // IMfxInputPulse
  STDMETHOD(GetPulsePeriod)(LONG* plMsecs) override;
  STDMETHOD(BeginPulses)() override;
  STDMETHOD(EndPulses)() override;
  // IMfxDocumentFactory
  STDMETHOD(CreateDocument)(IUnknown* pOuter, REFIID iid, void** ppv) override;
  STDMETHOD(Reserved)(void*) override { return E_NOTIMPL; }

  // The map readers, shared with the maps of plug-in documents.
  static LONG TicksToMsecsOf(CSeq* pSeq, LONG lTicks);
  static LONG MsecsToTicksOf(CSeq* pSeq, LONG lMsecs);
  static HRESULT TempoOf(CSeq* pSeq, int nIndex, LONG* plTicks, int* pnTempo);
  static HRESULT MeterOf(CSeq* pSeq, int nIndex, LONG* plTicks, int* pnBeats, int* pnBeatUnit);
  static HRESULT MbtOf(CSeq* pSeq, LONG lTicks, int* pnMeasure, int* pnBeat, int* pnTick);

 private:
  virtual ~CMidiFxContext();

  volatile LONG m_nRef = 1;
  CSeq* m_pSeq;
  BOOL m_bSelection = FALSE;
  LONG m_lFrom = 0, m_lThru = 0, m_lFirstStart = 0, m_lLastStart = 0, m_lLastEnd = 0;
  volatile LONG m_nPulses = 0;
};

// Plug-ins of every context that asked for input pulses and did not end them.
LONG SeqGetPlugInPulseCount();
