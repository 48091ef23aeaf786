// The effects of one output (main bus). Its option value goes to the main
// mixer of its output when the graph builds.
#pragma once

#include "CFxChainOwner.h"

namespace sonadrive {

class CFxMaster : public CFxChainOwner<IFxMaster> {
 public:
  CFxMaster();

  // Stored only: the graph reads it at its next build.
  STDMETHOD_(void, SetOutputBus)(int nBus) override { m_nBus = ReduceOutputBus(nBus); }
  STDMETHOD_(int, GetOutputBus)() override { return m_nBus; }

 private:
  int m_nBus = 0;
};

}  // namespace sonadrive
