#include "CFxChainOwner.h"

#include "IGraphDevices.h"

namespace sonadrive {

std::atomic<int>& FxObjectsAlive() {
  static std::atomic<int> n{0};
  return n;
}

int ReduceOutputBus(int nBus) {
  IGraphDevices* dev = GetGraphDevices();
  const int n = dev ? dev->GetOutputPortCount() : 0;
  // No output port in use: every bus is 0.
  if (n <= 0) return 0;
  const int r = nBus % n;
  return r < 0 ? r + n : r;
}

}  // namespace sonadrive
