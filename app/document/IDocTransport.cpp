#include "IDocTransport.h"

namespace {
class CNoDocTransport final : public IDocTransport {
 public:
  void CurrentTrackChanged(CTarvelinDoc*, int) override {}
  void DocumentClosing(CTarvelinDoc*) override {}
};

CNoDocTransport g_none;
// Constant-initialised, so that a transport installed while the program
// loads finds it ready.
IDocTransport* g_pTransport = nullptr;
}  // namespace

IDocTransport& DocTransport() { return g_pTransport ? *g_pTransport : static_cast<IDocTransport&>(g_none); }

void SetDocTransport(IDocTransport* pTransport) { g_pTransport = pTransport; }
