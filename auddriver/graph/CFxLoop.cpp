/*
 * Stores the settings of an aux loop and makes the play document's graph follow them. The option
 * and bus setters store first and rebuild after, so that the new graph can read the new value.
 */
#include "CFxLoop.h"

#include <cstdio>

#include "CAudAdviseSink.h"
#include "CAudTransport.h"
#include "CFilterGraph.h"
#include "AudIds.h"

namespace sonadrive {

namespace {

constexpr const char* kAuxName = "Aux %d";   // the driver's string 149

}  // namespace

CFxLoop::CFxLoop() : CFxChainOwner<IFxLoop>(IID_IFxLoop) {}

void CFxLoop::Rebuild() {
  CAudDocument* doc = m_chain.GetDocument();
  if (!doc || doc != CAudTransport::m_pPlayDoc) return;
  if (CFilterGraph* g = CAudAdviseSink::FindGraph(doc)) {
    g->Teardown();
    g->Prepare();
  }
}

void CFxLoop::SetOption(int nOption) {
  m_nOption = nOption;
  Rebuild();
}

void CFxLoop::SetOutputBus(int nBus) {
  m_nBus = ReduceOutputBus(nBus);
  Rebuild();
}

LPCSTR CFxLoop::GetName() {
  // One buffer of the driver that every call overwrites.
  static char name[32];
  // The index counts from 0 and the name from 1: index 0 gives "Aux 1".
  std::snprintf(name, sizeof name, kAuxName, m_nIndex + 1);
  return name;
}

}  // namespace sonadrive
