// The driver's effect chain: the plug-ins of one insert, loop or master in
// processing order. It lives inside its owner (the insert, loop or master
// object) and dies with it, destroying its entries.
//
// The chain operations run on the caller's (user-interface) thread and take
// no lock of their own. An edit of a chain of the play document tears that
// document's graph down first (which stops it) and prepares it again after,
// so streaming never sees a chain in change.
#pragma once

#include "CWArray.h"
#include "IFxFactory.h"

namespace sonadrive {

class CEffect;
class CFilterGraph;

class CFxChain : public aud::IFxChain {
 public:
  explicit CFxChain(IUnknown* pOwner) : m_pOwner(pOwner) {}
  virtual ~CFxChain();
  CFxChain(const CFxChain&) = delete;
  CFxChain& operator=(const CFxChain&) = delete;

  int GetCount() override { return m_entries.GetSize(); }
  BOOL Insert(int nIndex, const CLSID* pClsid) override;
  BOOL Remove(int nIndex) override;
  BOOL GetInfo(int nIndex, FXPLUGININFO* pInfo) override;
  BOOL GetObject(int nIndex, IBaseFilter** ppFilter) override;
  BOOL Move(int nIndex, aud::IFxChain* pDest, int nDestIndex) override;
  void RemoveAll() override;
  int GetBypass() override { return m_nBypass; }
  void SetBypass(int nBypass) override;
  HRESULT DismantleGraph() override;
  void SetDocument(CAudDocument* pDoc) override { m_pDoc = pDoc; }
  CAudDocument* GetDocument() override { return m_pDoc; }
  BOOL InsertEffect(int nIndex, CEffect* pEffect) override;

  // The entry at the index (null outside the chain); for the graph builder.
  CEffect* GetEffect(int nIndex) const;
  // Whether the graph puts this chain into the signal path.
  BOOL IsActive() const { return m_nBypass == 0 && m_entries.GetSize() > 0; }
  // The driver's chain behind an interface, or null for any other.
  static CFxChain* FromInterface(aud::IFxChain* p);

 private:
  // The graph of the chain's document when it is the play document.
  CFilterGraph* CurrentGraph() const;
  CFilterGraph* DocumentGraph() const;
  // The master bus of the chain's owner, or -1 when the owner is no master.
  int OwnerMasterBus() const;
  // Whether the entry may live in this chain (a plug-in that must know its
  // bus only in a master's); tells it the bus when so.
  BOOL Accepts(CEffect* pEffect) const;
  void TakeOut(int nIndex) { m_entries.RemoveAt(nIndex); }
  BOOL PutIn(int nIndex, CEffect* pEffect);

  CWArray<CEffect*> m_entries{16};
  IUnknown* m_pOwner;               // the object that embeds the chain
  CAudDocument* m_pDoc = nullptr;
  int m_nBypass = 0;
};

}  // namespace sonadrive
