// The driver's effect factory (one of its optional interfaces): the list of
// registered audio effects, and the makers of the effect inserts, loops and
// masters and of the mix automation tables that the engine's documents hold.
// Part of the driver object; no reference counting.
#pragma once

#include "IFxFactory.h"

namespace sonadrive {
class CAudAdviseSink;
}

class CFxFactory : public IFxFactory {
public:
  explicit CFxFactory(sonadrive::CAudAdviseSink* const* ppSink) : m_ppSink(ppSink) {}

  STDMETHOD_(int, GetPlugInCount)() override;
  STDMETHOD(GetPlugInInfo)(int index, FXPLUGININFO* info) override;
  STDMETHOD(CreateFxInsert)(IFxInsert** out) override;
  STDMETHOD(CreateFxLoop)(IFxLoop** out) override;
  STDMETHOD(CreateFxMaster)(IFxMaster** out) override;
  STDMETHOD(CreateMixAutomation)(IMixAutomation** out) override;
  // The aux busses as read when the driver started.
  STDMETHOD_(int, GetFxLoopCount)() override;
  STDMETHOD_(int, GetFxMasterCount)() override;
  STDMETHOD(DisableTakeVault)() override;

private:
  sonadrive::CAudAdviseSink* const* m_ppSink;   // the driver object's sink
};
