// One plug-in of an effect chain: its class, its filter and the filter's
// input and output pins, each with one reference. The chain that holds an
// entry owns it.
#pragma once

#include "dshow/DShow.h"

namespace sonadrive {

class CEffect {
 public:
  // Creates the plug-in of the class and finds its two pins. Only classes
  // of the driver's effect-filter list are created; any other gives
  // REGDB_E_CLASSNOTREG. Null on failure, its code in *phr and in the
  // engine's last error.
  static CEffect* Create(REFCLSID clsid, HRESULT* phr);
  ~CEffect();
  CEffect(const CEffect&) = delete;
  CEffect& operator=(const CEffect&) = delete;

  const CLSID& GetClsid() const { return m_clsid; }
  IBaseFilter* GetFilter() const { return m_pFilter; }
  IPin* GetInputPin() const { return m_pIn; }
  IPin* GetOutputPin() const { return m_pOut; }
  // Whether the plug-in must be told the main bus it feeds (it then sits
  // only in a master's chain), and telling it.
  BOOL WantsOutputBus() const;
  void SetOutputBus(int nBus) const;

 private:
  explicit CEffect(REFCLSID clsid) : m_clsid(clsid) {}

  CLSID m_clsid;
  IBaseFilter* m_pFilter = nullptr;
  IPin* m_pIn = nullptr;
  IPin* m_pOut = nullptr;
};

}  // namespace sonadrive
