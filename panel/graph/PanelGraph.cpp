/*
 * Keeps one counter per fault kind, which decides whether a report is printed, and resets it with
 * the rest of the graph's state.
 */
#include "PanelGraph.h"

#include <cstdio>

#include "CDependent.h"
#include "PanelCode.h"
#include "PanelParser.h"

namespace {
int g_faults[kFaultKinds];
}

void PanelGraphReport(EPanelGraphFault fault, const char* what) {
  if (fault < 0 || fault >= kFaultKinds) return;
  // The count goes up even when nothing is printed.
  if (g_faults[fault]++ == 0) std::fprintf(stderr, "Fretmora: panel: %s\n", what ? what : "");
}

int PanelGraphFaultCount(EPanelGraphFault fault) {
  return fault >= 0 && fault < kFaultKinds ? g_faults[fault] : 0;
}

void PanelGraphReset() {
  for (int& n : g_faults) n = 0;
  CDependent::ResetQueue();
  ResetExpressionError();
  ResetPanelCode();
}
