// A song file that a plug-in reads through its context's document factory:
// the document owns a song of its own, loads it from a stream with the song
// loader (one load at a time in the process, as every song load), and
// answers its tracks as new event queues and its tempo, meter and marker
// maps. The maps refer to the document's song without keeping the document
// alive: a plug-in releases them before the document.
//
// Made and read on the plug-in's thread; it shares nothing with the playing
// song.
#pragma once

#include "MfxInterfaces.h"

class CSeq;

class CIMfxDocument : public IMfxDocument {
 public:
  CIMfxDocument();   // one reference; no song when it could not be made
  CIMfxDocument(const CIMfxDocument&) = delete;
  CIMfxDocument& operator=(const CIMfxDocument&) = delete;

  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  // S_OK when the loader read the whole song; STG_E_READFAULT for any other
  // result and for a file exception. The stream is released once the loader
  // has returned (E_POINTER and E_FAIL leave it with the caller).
  STDMETHOD(Load)(IStream* pStream) override;
  STDMETHOD(GetTrackEvents)(int nTrack, IMfxEventQueue** ppQueue) override;
  STDMETHOD(GetTempoMap)(IMfxTempoMap** ppMap) override;
  STDMETHOD(GetMeterMap)(IMfxMeterMap** ppMap) override;
  STDMETHOD(GetMarkerMap)(IMfxMarkerMap** ppMap) override;

  CSeq* GetSeq() const { return m_pSeq; }

 private:
  virtual ~CIMfxDocument();

  volatile LONG m_nRef = 1;
  CSeq* m_pSeq;
};

// The document's tempo map: the context's tempo readers on its song.
class CIMfxDocTempoMap : public IMfxTempoMap {
 public:
  explicit CIMfxDocTempoMap(CSeq* pSeq) : m_pSeq(pSeq) {}
  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD_(LONG, TicksToMilliseconds)(LONG lTicks) override;
  STDMETHOD_(LONG, MillisecondsToTicks)(LONG lMsecs) override;
  STDMETHOD_(int, GetTimebase)() override;
  STDMETHOD_(int, FindTempoIndex)(LONG lTicks) override;
  STDMETHOD_(int, GetTempoCount)() override;
  STDMETHOD(GetTempo)(int nIndex, LONG* plTicks, int* pnTempo) override;

 private:
  virtual ~CIMfxDocTempoMap() = default;
  volatile LONG m_nRef = 1;
  CSeq* m_pSeq;
};

// The document's meter map; a stored beat unit outside 0..5 answers E_FAIL.
class CIMfxDocMeterMap : public IMfxMeterMap {
 public:
  explicit CIMfxDocMeterMap(CSeq* pSeq) : m_pSeq(pSeq) {}
  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(TicksToMeasureBeatTick)(LONG lTicks, int* pnMeasure, int* pnBeat, int* pnTick) override;
  STDMETHOD_(LONG, MeasureBeatTickToTicks)(int nMeasure, int nBeat, int nTick) override;
  STDMETHOD_(int, FindMeterIndex)(LONG lTicks) override;
  STDMETHOD_(int, GetMeterCount)() override;
  STDMETHOD(GetMeter)(int nIndex, LONG* plTicks, int* pnBeats, int* pnBeatUnit) override;

 private:
  virtual ~CIMfxDocMeterMap() = default;
  volatile LONG m_nRef = 1;
  CSeq* m_pSeq;
};

class CIMfxDocMarkerMap : public IMfxMarkerMap {
 public:
  explicit CIMfxDocMarkerMap(CSeq* pSeq) : m_pSeq(pSeq) {}
  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD_(int, FindMarkerIndex)(LONG lTicks) override;
  STDMETHOD_(int, GetMarkerCount)() override;
  STDMETHOD(GetMarker)(int nIndex, LONG* plTime, int* pnTimeBase, LPOLESTR* ppszName) override;

 private:
  virtual ~CIMfxDocMarkerMap() = default;
  volatile LONG m_nRef = 1;
  CSeq* m_pSeq;
};
