// What the panel graph keeps for the whole process: the update queue and
// the pass flag (CDependent), the expression error record (PanelParser),
// the scratch code and the evaluation stack (PanelCode), and the faults
// that go to the debug log, each kind reported once.
#pragma once

enum EPanelGraphFault {
  kFaultEvaluation,  // a code that did not come to one value (taken as 0)
  kFaultEndlessPass, // a pass that did not settle within its sweeps
  kFaultOutOfMemory, // the update queue could not grow (a node not updated)
  kFaultKinds
};

// Reports a fault to the debug log the first time it happens.
void PanelGraphReport(EPanelGraphFault fault, const char* what);
// How often a fault happened since the reset.
int PanelGraphFaultCount(EPanelGraphFault fault);
// Everything above as at the program's start; the queue's nodes are left
// idle. For tests, between panels.
void PanelGraphReset();
