// What a plug-in that must sit on a main bus offers: it is told the output
// it feeds. Only a master's chain takes such a plug-in.
#pragma once

#include "com/Unknwn.h"

namespace sonadrive {

extern const IID IID_IFxOutputBus;

class IFxOutputBus : public IUnknown {
 public:
  STDMETHOD(SetOutputBus)(int nBus) = 0;

 protected:
  ~IFxOutputBus() = default;
};

}  // namespace sonadrive
