// The effect loop of one aux bus: the effects on the bus's return, the
// output it returns to and the bus index. A non-zero option makes the sends
// to the bus follow their tracks' volume (post-fader).
#pragma once

#include "CFxChainOwner.h"

namespace sonadrive {

class CFxLoop : public CFxChainOwner<IFxLoop> {
 public:
  CFxLoop();

  // A change of option or bus rebuilds the play document's graph at once.
  STDMETHOD_(void, SetOption)(int nOption) override;
  STDMETHOD_(void, SetOutputBus)(int nBus) override;
  STDMETHOD_(int, GetOutputBus)() override { return m_nBus; }
  STDMETHOD_(void, SetIndex)(int nIndex) override { m_nIndex = nIndex; }
  STDMETHOD_(int, GetIndex)() override { return m_nIndex; }
  // Always 7: the loop's chain belongs to the document (bit 4).
  STDMETHOD_(DWORD, GetFlags)() override { return 7; }
  STDMETHOD_(LPCSTR, GetName)() override;

 private:
  void Rebuild();

  int m_nBus = 0;
  int m_nIndex = -1;
};

}  // namespace sonadrive
