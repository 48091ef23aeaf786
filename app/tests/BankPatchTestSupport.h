// A synthesizer for the bank/patch tests, assigned to port 1, channel 1
// while it lives.
#pragma once

#include "CInstrument.h"
#include "CRealNameList.h"

namespace bankpatchtest {

// A synthesizer with a list for banks 0 and 1, one for bank 12 and one for
// any bank, selecting banks by controller 32.
struct TestSynth {
  CRealNameList main{128, "Synth Main", nullptr};
  CRealNameList twelve{128, "Synth Twelve", nullptr};
  CRealNameList any{128, "Synth Any", nullptr};
  CInstrument inst{"Test Synth"};
  TestSynth() {
    main.SetName(0, "Acoustic Grand Piano");
    main.SetName(4, "ELECTRIC PIANO 1");
    main.SetName(6, "Harpsichord");
    twelve.SetName(0, "Twelve Strings");
    twelve.SetName(1, "Stage Piano");
    any.SetName(3, "Any Pad");
    inst.SetPatchNames(0, &main);
    inst.SetPatchNames(1, &main);
    inst.SetPatchNames(12, &twelve);
    inst.SetPatchNames(-1, &any);
    inst.SetBankSelMethod(CInstrument::bsController32);
    SeqSetInstrumentFor(0, 0, &inst);
  }
  ~TestSynth() { SeqClearInstrumentFor(0, 0); }
};

}  // namespace bankpatchtest
