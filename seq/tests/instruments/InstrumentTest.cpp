/*
 * Exercises how an instrument finds its name lists and how a port and channel find their
 * instrument. Lists go into engine-wide sets, are attached to an instrument under a bank or a bank
 * and patch, and are read back through getters that fall back from the specific entry to wider
 * ones and then to the default. The map from port and channel falls back to the default instrument
 * in the same way. Sets, defaults and map are global state, and several tests add the same
 * instrument name, which the set would refuse twice, so each test needs a fresh start.
 */
#include "InsTestSupport.h"

namespace {

using InstrumentTest = InstrumentState;

TEST_F(InstrumentTest, PatchListsFallBackToAnyBankThenTheDefault) {
  CInstrument* inst = AddInstrument("Synth");
  CRealNameList* bank0 = AddList(SeqGetPatchNameLists(), "Bank 0");
  CRealNameList* any = AddList(SeqGetPatchNameLists(), "Any");
  CNameList* def = SeqGetDefaultPatchNames();
  EXPECT_EQ(inst->GetPatchNames(0), def);
  inst->SetPatchNames(0, bank0);
  // An entry for bank 0 does not serve bank 5. This has to be checked before the any-bank entry is
  // set, because after that bank 5 answers that list instead.
  EXPECT_EQ(inst->GetPatchNames(5), def);
  inst->SetPatchNames(-1, any);
  struct Case {
    int bank;
    CNameList* expected;
  } cases[] = {{0, bank0}, {5, any}, {-1, any}, {16383, any}};
  for (const Case& c : cases) EXPECT_EQ(inst->GetPatchNames(c.bank), c.expected) << c.bank;
  // "Any bank" sorts after every real bank.
  int bank;
  CNameList* list;
  // Any bank is stored as -1, which plain numeric order would put first. Finding it at index 1,
  // behind bank 0, pins the special order.
  ASSERT_TRUE(inst->GetPatchEntry(0, &bank, &list));
  EXPECT_EQ(bank, 0);
  ASSERT_TRUE(inst->GetPatchEntry(1, &bank, &list));
  EXPECT_EQ(bank, -1);
  EXPECT_EQ(list, any);
  // A null list removes the entry instead of storing null, so bank 0 drops to the any-bank list
  // and the count goes from 2 to 1.
  inst->SetPatchNames(0, nullptr);
  EXPECT_EQ(inst->GetPatchNames(0), any);
  EXPECT_EQ(inst->GetPatchEntryCount(), 1);
}

TEST_F(InstrumentTest, NoteListsAndDrumFlagsFallBackInThreeSteps) {
  CInstrument* inst = AddInstrument("Drums");
  CNameListSet* notes = SeqGetNoteNameLists();
  CRealNameList* exact = AddList(notes, "Exact");
  CRealNameList* bankAny = AddList(notes, "Bank any");
  CRealNameList* anyAny = AddList(notes, "Any any");
  CRealNameList* anyPatch10 = AddList(notes, "Any bank patch 10");
  inst->SetNoteNames(2, 10, exact);
  inst->SetNoteNames(2, -1, bankAny);
  inst->SetNoteNames(-1, 10, anyPatch10);  // never consulted
  CNameList* def = SeqGetDefaultNoteNames();

  // The lookup tries (bank, patch), then (bank, -1), then (-1, -1), then the default. For (3, 10)
  // bank 3 has no entries, and the (-1, 10) entry is passed over, so the answer is the default or,
  // once it is set, the any/any list.
  struct Case {
    int bank, patch;
    bool withAnyAny;
    CNameList* expected;
  } cases[] = {
      {2, 10, false, exact},  {2, 11, false, bankAny}, {3, 10, false, def},
      {3, 10, true, anyAny},  {2, 10, true, exact},    {7, 0, true, anyAny},
  };
  for (const Case& c : cases) {
    // Each round sets or clears the any/any entry itself, so the cases do not depend on their
    // order.
    inst->SetNoteNames(-1, -1, c.withAnyAny ? anyAny : nullptr);
    EXPECT_EQ(inst->GetNoteNames(c.bank, c.patch), c.expected) << c.bank << "," << c.patch;
  }

  EXPECT_FALSE(inst->IsDrumPatch(0, 0));
  inst->SetDrumPatch(-1, -1, TRUE);
  // FALSE is a stored answer, not a removal: it keeps bank 0 from reaching the TRUE at (-1, -1)
  // and counts as one of the three entries.
  inst->SetDrumPatch(0, -1, FALSE);
  inst->SetDrumPatch(0, 5, TRUE);
  // (0, 6) has no exact flag and takes FALSE from (0, -1), while (1, 6) finds nothing for bank 1
  // and takes TRUE from (-1, -1).
  struct Drum {
    int bank, patch;
    BOOL expected;
  } drums[] = {{0, 5, TRUE}, {0, 6, FALSE}, {1, 6, TRUE}, {-1, 6, TRUE}, {-1, 0, TRUE}};
  for (const Drum& d : drums) EXPECT_EQ(inst->IsDrumPatch(d.bank, d.patch), d.expected) << d.bank << "," << d.patch;
  EXPECT_EQ(inst->GetDrumEntryCount(), 3);
}

TEST_F(InstrumentTest, ForgettingAListRemovesEveryEntryThatNamesIt) {
  CInstrument* inst = AddInstrument("Synth");
  CRealNameList* notes = AddList(SeqGetNoteNameLists(), "Kit");
  CRealNameList* other = AddList(SeqGetNoteNameLists(), "Other");
  CRealNameList* ctrl = AddList(SeqGetControllerNameLists(), "Ctrl");
  inst->SetNoteNames(0, 1, notes);
  inst->SetNoteNames(0, 2, notes);
  inst->SetNoteNames(-1, -1, notes);
  // The entry that must survive. Of four note entries three name the forgotten list, the any/any
  // one among them, which leaves a count of 1.
  inst->SetNoteNames(0, 3, other);
  inst->SetControllerNames(ctrl);
  EXPECT_TRUE(inst->UsesNameList(notes));
  EXPECT_TRUE(SeqIsNameListUsed(SeqGetInstruments(), ctrl));
  SeqForgetNameList(SeqGetInstruments(), notes);
  EXPECT_EQ(inst->GetNoteEntryCount(), 1);
  EXPECT_FALSE(inst->UsesNameList(notes));
  // Deleting a list is enough to detach it: with no forget call before it, the instrument's
  // controller names return to the default and no pointer to the dead list stays behind.
  delete ctrl;
  EXPECT_EQ(inst->GetControllerNames(), SeqGetDefaultControllerNames());
  EXPECT_FALSE(SeqIsNameListUsed(SeqGetInstruments(), notes));
}

TEST_F(InstrumentTest, ControllerRpnAndNrpnNamesComeFromTheInstrumentElseTheDefaults) {
  CRealNameList* ctrl = AddList(SeqGetControllerNameLists(), "Synth Controls");
  ctrl->SetName(74, "Cutoff");
  // RPN and NRPN numbers have 14 bits, 0 to 16383, hence the larger size.
  CRealNameList* rpn = AddList(SeqGetRpnNameLists(), "Synth RPN", 16384);
  rpn->SetName(0, "Bend Range");
  CRealNameList* nrpn = AddList(SeqGetNrpnNameLists(), "Synth NRPN", 16384);
  nrpn->SetName(0x0120, "Filter Cutoff");
  // A base may come from another set: NRPN 0 has no name here, so the lookup goes on into the RPN
  // list and finds "Bend Range".
  nrpn->SetBasedOn(rpn);
  CInstrument* synth = AddInstrument("Synth");
  synth->SetControllerNames(ctrl);
  synth->SetRpnNames(rpn);
  synth->SetNrpnNames(nrpn);
  SeqSetInstrumentFor(0, 0, synth);
  // Nothing is assigned to channel 1, so this is the default instrument, whose generated lists
  // answer plain decimal text.
  CInstrument* plain = SeqGetInstrument(0, 1);

  // The member pointer lets one table drive all three getters. A number named neither in the list
  // nor in its base comes back as decimal, such as 16383, and a negative one as "---".
  struct Case {
    CInstrument* inst;
    CNameList* (CInstrument::*get)() const;
    int number;
    const char* name;
  } cases[] = {
      {synth, &CInstrument::GetControllerNames, 74, "Cutoff"},
      {synth, &CInstrument::GetControllerNames, 7, "7"},
      {plain, &CInstrument::GetControllerNames, 74, "74"},
      {synth, &CInstrument::GetRpnNames, 0, "Bend Range"},
      {plain, &CInstrument::GetRpnNames, 0, "0"},
      {synth, &CInstrument::GetNrpnNames, 0x0120, "Filter Cutoff"},
      {synth, &CInstrument::GetNrpnNames, 0, "Bend Range"},  // through its base
      {synth, &CInstrument::GetNrpnNames, 16383, "16383"},
      {plain, &CInstrument::GetNrpnNames, -1, "---"},
  };
  for (const Case& c : cases) {
    CNameList* list = (c.inst->*c.get)();
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->GetName(c.number), c.name) << c.inst->GetName() << " " << c.number;
  }
  EXPECT_EQ(plain, SeqGetDefaultInstrument());
  EXPECT_EQ(plain->GetRpnNames(), SeqGetDefaultRpnNames());
  EXPECT_EQ(plain->GetNrpnNames(), SeqGetDefaultNrpnNames());
}

TEST_F(InstrumentTest, OnlyTheDefaultInstrumentFollowsNewDefaults) {
  // Controller, RPN and NRPN lists are fixed when an instrument is made, so this one keeps
  // "0..127" while the one made after the change gets the new lists.
  CInstrument* before = AddInstrument("Before");
  CRealNameList* ctrl = AddList(SeqGetControllerNameLists(), "Standard");
  CRealNameList* rpn = AddList(SeqGetRpnNameLists(), "Standard", 16384);
  CRealNameList* nrpn = AddList(SeqGetNrpnNameLists(), "Mine", 16384);
  SeqSetDefaultControllerNames(ctrl);
  SeqSetDefaultRpnNames(rpn);
  SeqSetDefaultNrpnNames(nrpn);
  CInstrument* after = AddInstrument("After");
  EXPECT_EQ(after->GetControllerNames(), ctrl);
  EXPECT_EQ(after->GetRpnNames(), rpn);
  EXPECT_EQ(after->GetNrpnNames(), nrpn);
  EXPECT_STREQ(before->GetControllerNames()->GetListName(), "0..127");
  EXPECT_EQ(SeqGetDefaultInstrument()->GetControllerNames(), ctrl);
  EXPECT_EQ(SeqGetDefaultInstrument()->GetRpnNames(), rpn);
  // Patch and note defaults change nothing in existing instruments' fields
  // but every fall-back answers the new list.
  CRealNameList* gm = AddList(SeqGetPatchNameLists(), "General MIDI");
  SeqSetDefaultPatchNames(gm);
  EXPECT_EQ(before->GetPatchNames(0), gm);
  // Null is ignored here, and the previous default stays in force.
  SeqSetDefaultPatchNames(nullptr);
  EXPECT_EQ(SeqGetDefaultPatchNames(), gm);
}

TEST_F(InstrumentTest, TheInstrumentSetFindsByExactName) {
  CInstrument* a = AddInstrument("Synth");
  // The name is already taken, so the set refuses this stack object and holds no pointer to it
  // when it goes out of scope.
  CInstrument dup("Synth");
  EXPECT_FALSE(SeqAddInstrument(SeqGetInstruments(), &dup));
  EXPECT_EQ(FindInstrument("Synth"), a);
  // Case matters for instruments, unlike in the name list sets.
  EXPECT_EQ(FindInstrument("synth"), nullptr);
  // Removal only takes the instrument out of the set and reports whether it was there; the caller
  // still has to delete it.
  EXPECT_TRUE(SeqRemoveInstrument(SeqGetInstruments(), a));
  EXPECT_FALSE(SeqRemoveInstrument(SeqGetInstruments(), a));
  delete a;
  EXPECT_STREQ(SeqGetBankSelMethodName(3), "Patch 100..");
  EXPECT_STREQ(SeqGetBankSelMethodName(0), "Normal");
  EXPECT_STREQ(SeqGetBankSelMethodName(4), "");
}

TEST_F(InstrumentTest, TheMapAnswersTheAssignedInstrumentElseTheDefault) {
  CInstrument* a = AddInstrument("A");
  CInstrument* b = AddInstrument("B");
  CInstrument* def = SeqGetDefaultInstrument();
  SeqSetInstrumentFor(1, 2, a);
  // Channel -1 is a slot of its own and not a wildcard: (0, 15) still answers the default.
  SeqSetInstrumentFor(0, -1, b);
  struct Case {
    int port, channel;
    CInstrument* expected;
  } cases[] = {
      {1, 2, a}, {1, 3, def}, {2, 2, def}, {0, -1, b}, {1, -1, def}, {0, 15, def},
  };
  for (const Case& c : cases) EXPECT_EQ(SeqGetInstrument(c.port, c.channel), c.expected) << c.port << "," << c.channel;
  EXPECT_TRUE(SeqIsInstrumentAssigned(a));
  // The key is port * 256 plus the low byte of the channel: 1 * 256 + 2 = 258, and (-1, -1) gives
  // -256 + 255 = -1. Channel -1 becomes 255, clear of the real channels.
  EXPECT_EQ(SeqInstrumentMapKey(1, 2), 258);
  EXPECT_EQ(SeqInstrumentMapKey(-1, -1), -1);
  EXPECT_EQ(SeqInstrumentMapKey(-1, 0), -256);
  EXPECT_EQ(SeqInstrumentMapKey(0, -1), 255);
  SeqUnassignInstrument(a);
  EXPECT_EQ(SeqGetInstrument(1, 2), def);
  EXPECT_FALSE(SeqIsInstrumentAssigned(a));
  // Destroying an instrument hands its assignments to "<default>".
  delete b;
  EXPECT_EQ(SeqGetInstrument(0, -1), def);
  EXPECT_TRUE(SeqIsInstrumentAssigned(def));
}

// The audio instrument belongs to the audio outputs only: a MIDI track on a
// MIDI port with channel -1 keeps the instrument of its own port.
TEST_F(InstrumentTest, TheAudioInstrumentStaysOnTheAudioOutputs) {
  CInstrument audio("Sonadrive");  // not a member of the set
  CInstrument* midi = AddInstrument("GM Synth");
  SeqSetInstrumentFor(2, -1, midi);
  // Two outputs take ports -1 and -2, on every channel asked for below; port -3 is beyond them and
  // answers the default.
  SeqAssignAudioInstrument(&audio, 2);
  CInstrument* def = SeqGetDefaultInstrument();
  struct Case {
    int port, channel;
    CInstrument* expected;
  } cases[] = {
      {-1, -1, &audio}, {-1, 0, &audio}, {-2, 15, &audio}, {-2, -1, &audio}, {-3, 0, def},
      {0, -1, def},     {1, -1, def},    {2, -1, midi},    {0, 0, def},
  };
  for (const Case& c : cases) EXPECT_EQ(SeqGetInstrument(c.port, c.channel), c.expected) << c.port << "," << c.channel;
  // Each audio port fills 17 slots, channels -1 to 15, and the MIDI assignment adds one: 35.
  EXPECT_EQ(SeqGetInstrumentMapCount(), 2 * 17 + 1);
}

TEST_F(InstrumentTest, DestroyingEverythingLeavesNoInstrument) {
  AddInstrument("A");
  SeqSetInstrumentFor(0, 0, FindInstrument("A"));
  SeqDestroyInstruments();
  // After this even the default instrument is gone, so lookups answer null and not a fall-back.
  EXPECT_EQ(SeqGetDefaultInstrument(), nullptr);
  EXPECT_EQ(SeqGetInstrument(0, 0), nullptr);
  EXPECT_EQ(SeqGetInstruments()->GetSize(), 0);
  EXPECT_EQ(SeqGetInstrumentMapCount(), 0);
  // The instruments refer to the lists, so the lists go second.
  SeqDestroyNameLists();
  EXPECT_EQ(SeqGetPatchNameLists()->GetSize(), 0);
  EXPECT_EQ(SeqGetDefaultPatchNames(), nullptr);
  // A new open makes everything again.
  ASSERT_TRUE(SeqCreateDefaultNameLists());
  // Making the default lists makes the default instrument too, and the old assignment of this slot
  // has not come back.
  EXPECT_STREQ(SeqGetInstrument(0, 0)->GetName(), "<default>");
}

}  // namespace
