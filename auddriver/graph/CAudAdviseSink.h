// The driver's answer to the engine's document and track notices: one
// mixing graph for every audio document, made when the document is created
// and dropped when it is destroyed; the play document and its graph, which
// the transport uses; graphs marked for rebuilding when a change alters
// their shape; and the sorted list of the registered effect filters.
//
// One process-wide advise lock serialises document creation and
// destruction, play-document changes, the graph look-up and the marking of
// all graphs. The sink is not reference-counted: the driver object owns it.
#pragma once

#include <string>
#include <vector>

#include "CDict.h"
#include "IAudAdvise.h"
#include "IFxFactory.h"
#include "dshow/CCritSec.h"

namespace sonadrive {

class CFilterGraph;

class CAudAdviseSink : public IAudProjectAdvise, public IAudTrackAdvise {
 public:
  struct FilterInfo {
    std::string strName;   // at most 127 bytes, in the ANSI code page
    CLSID clsid;
  };

  explicit CAudAdviseSink(HRESULT* phr);
  virtual ~CAudAdviseSink();
  CAudAdviseSink(const CAudAdviseSink&) = delete;
  CAudAdviseSink& operator=(const CAudAdviseSink&) = delete;

  // The process-wide advise lock.
  static CCritSec& AdviseLock();

  CFilterGraph* GetGraph(CAudDocument* pDoc);
  int InvalidateAllGraphs();
  int GetFilterCount() const { return (int)m_filters.size(); }
  void GetFilterInfo(int nIndex, FXPLUGININFO* pInfo) const;
  BOOL FindFilterInfo(REFCLSID clsid, FXPLUGININFO* pInfo) const;
  const std::vector<FilterInfo>& GetFilters() const { return m_filters; }
  CAudDocument* GetPlayDocument() const { return m_pPlayDoc; }
  CFilterGraph* GetPlayGraph() const { return m_pPlayGraph; }

  // IAudProjectAdvise
  void OnProjectCreated() override {}
  void Reserved2() override {}
  void OnProjectPath(LPCSTR) override {}
  void OnPlayDocChanged(CAudDocument* pDoc) override;
  void OnDocCreated(CAudDocument* pDoc) override;
  void OnDocDestroyed(CAudDocument* pDoc) override;

  // IAudTrackAdvise
  void OnAuxBusChanged(CAudTrack* pTrack, int nBus, BOOL bOn) override;
  void OnTrackAdded(CAudTrack* pTrack) override;
  void OnTrackRemoved(CAudTrack* pTrack) override;
  void OnInsertAdded(CAudTrack* pTrack, IFxInsert* pInsert) override;
  void OnInsertRemoved(CAudTrack* pTrack, IFxInsert* pInsert) override;
  void OnTrackRenumbered(CAudTrack* pTrack, int nNumber) override;
  void OnArchiveChanged(CAudTrack* pTrack, BOOL bArchive) override;

  // The classes that are never offered as effects.
  static BOOL IsExcludedFilter(REFCLSID clsid);

  // Through the live sinks, the newest first (the driver object's sink, or
  // one a test made): a document's graph; whether a class is in the
  // effect-filter list, and its record. Each takes the advise lock.
  static CFilterGraph* FindGraph(CAudDocument* pDoc);
  static BOOL IsEffectClass(REFCLSID clsid);
  static BOOL FindEffectInfo(REFCLSID clsid, FXPLUGININFO* pInfo);
  // Marks the graphs of every live sink for rebuilding (the device set's
  // buffers or format changed under them).
  static void InvalidateLiveGraphs();

 private:
  HRESULT BuildFilterList();
  // The graph of a track's document, or null (no lock taken).
  CFilterGraph* TrackGraph(CAudTrack* pTrack);
  void TakeSnapshot();

  std::vector<FilterInfo> m_filters;
  CDict<CAudDocument*, CFilterGraph*> m_graphs;   // each with one reference
  CAudDocument* m_pPlayDoc = nullptr;
  CFilterGraph* m_pPlayGraph = nullptr;           // no reference of its own
  CDict<int, int> m_outputs;                      // the play document's track outputs
};

}  // namespace sonadrive
