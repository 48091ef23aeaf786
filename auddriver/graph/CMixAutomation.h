// The mix automation table: turns a mixer control named in musical terms (a
// track, a track's send to an aux bus, an aux master, an aux return, a main
// output) into the IFilterAutomation that holds it and the parameter index
// there. One object per audio document; the five tables behind them are the
// driver's, describe the play document's graph and are rebuilt whenever that
// graph is built. A look-up answers only through the object of the document
// the tables were built for.
//
// Build and Clear run under the advise lock; the look-ups take none (they run
// on the host's thread, which is the one that builds graphs).
#pragma once

#include <atomic>

#include "IFxFactory.h"

namespace sonadrive {

class CFilterGraph;

class CMixAutomation : public IMixAutomation {
 public:
  CMixAutomation();
  virtual ~CMixAutomation();
  CMixAutomation(const CMixAutomation&) = delete;
  CMixAutomation& operator=(const CMixAutomation&) = delete;

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override { return (ULONG)++m_nRef; }
  STDMETHOD_(ULONG, Release)() override;

  // Each gives the interface with a reference for the caller.
  STDMETHOD_(BOOL, FindTrack)(int nTrack, IFilterAutomation** ppFilter, DWORD* pParam) override;
  STDMETHOD_(BOOL, FindSend)(int nTrack, int nAux, IFilterAutomation** ppFilter, DWORD* pParam) override;
  STDMETHOD_(BOOL, FindAuxMaster)(int nAux, IFilterAutomation** ppFilter, DWORD* pParam) override;
  STDMETHOD_(BOOL, FindAuxReturn)(int nAux, IFilterAutomation** ppFilter, DWORD* pParam) override;
  STDMETHOD_(BOOL, FindMainControl)(int nOutput, IFilterAutomation** ppFilter, DWORD* pParam) override;
  STDMETHOD_(BOOL, ClearAutomation)() override;

  CAudDocument* GetDocument() const { return m_pDoc; }

  // Rebuilds the tables from the document's graph (the play document's);
  // the document's own object is told its document. E_UNEXPECTED without a
  // built graph (the tables stay as they were).
  static HRESULT Build(CAudDocument* pDoc);
  static HRESULT BuildFrom(CAudDocument* pDoc, CFilterGraph* pGraph);
  // Empties the tables (releasing their interfaces).
  static void Clear();
  // The document the tables describe, or null.
  static CAudDocument* GetTableDocument();
  static CFilterGraph* GetTableGraph();

 private:
  enum { TABLE_TRACK, TABLE_SEND, TABLE_AUX_MASTER, TABLE_AUX_RETURN, TABLE_MAIN, TABLE_COUNT };
  BOOL Find(int nTable, int nKey, IFilterAutomation** ppFilter, DWORD* pParam);

  std::atomic<long> m_nRef{1};
  CAudDocument* m_pDoc = nullptr;
};

}  // namespace sonadrive
