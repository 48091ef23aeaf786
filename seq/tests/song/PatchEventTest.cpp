/*
 * Checks the conversion between a single patch event, which holds a bank select method, a bank and
 * a program, and the run of MIDI messages it stands for. One direction expands a patch event into
 * at most three messages; the other looks back through a clip when a patch event goes in and folds
 * earlier bank messages into it. The clip tests append events in time order and pass the index at
 * which the new event goes in. The last test does the same kind of folding for registered
 * parameter controllers, with a translator that keeps state between calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CEvent.h"
#include "CRpnTranslator.h"
#include "CStream.h"
#include "SeqPatchEvents.h"

namespace {

// The MIDI message an expanded event stands for: status, first and second
// data byte (0 for a program change), and its time.
struct Msg {
  int status, data1, data2;
  DWORD time;
  bool operator==(const Msg&) const = default;
};

// GoogleTest finds this overload by argument type and uses it to print a mismatch in readable
// form.
void PrintTo(const Msg& m, std::ostream* os) {
  *os << std::hex << "{" << m.status << " " << m.data1 << " " << m.data2 << std::dec << " @" << m.time << "}";
}

// In a Patch event byte 5 holds the bank select method, not a data byte, so data2 is given as 0 to
// match a program change, which has one data byte.
Msg MsgOf(const CEvent& e) {
  if (e.GetType() == CEvent::Patch) {
    EXPECT_EQ(e.GetBank(), 0xFFFF) << "a program change that travels carries no bank";
    return {e.GetKind(), e.GetByte(4), 0, e.GetTime()};
  }
  return {e.GetKind(), e.GetByte(4), e.GetByte(5), e.GetTime()};
}

// A bank of 0xFFFF means no bank and a program of 255 no program. The bank is stored in 16 bits,
// so 0x8000 stands for a negative one.
CEvent Patch(int channel, DWORD time, int program, int method, int bank) {
  CEvent e;
  e.Init(CEvent::Patch | channel, time);
  e.SetByte(4, (BYTE)program);
  e.SetByte(5, (BYTE)method);
  e.SetBank((WORD)bank);
  return e;
}

CEvent Controller(int channel, DWORD time, int number, int value) {
  CEvent e;
  e.InitChannel(CEvent::Control | channel, number, value);
  e.SetTime(time);
  return e;
}

// The note has neither pitch nor length set; the tests need it only as an event that stands
// between others.
CEvent NoteAt(int channel, DWORD time) {
  CEvent e;
  e.Init(CEvent::Note | channel, time);
  return e;
}

std::vector<Msg> Expand(const CEvent& patch) {
  // Three is the longest run: two bank controllers and the program change.
  CEvent out[3];
  int n = SeqExpandPatchEvent(patch, out);
  std::vector<Msg> v;
  for (int i = 0; i < n; i++) v.push_back(MsgOf(out[i]));
  return v;
}

class PatchClipTest : public ::testing::Test {
 protected:
  ~PatchClipTest() override { CStream::Destroy(clip); }
  // Appends at the end, so the order of the Add calls is the order of the clip.
  void Add(const CEvent& e) { ASSERT_TRUE(clip->InsertEvent(clip->GetEventCount(), e)); }
  std::vector<CEvent> Events() const {
    std::vector<CEvent> v;
    for (int i = 0; i < clip->GetEventCount(); i++) v.push_back(clip->GetEventAt(i));
    return v;
  }
  CStream* clip = CStream::Create(nullptr, 8, FALSE);
};

}  // namespace

// Method 0 splits the bank into 7-bit halves: 130 is 1 * 128 + 2, sent as controllers 0 and 32.
// Method 1 sends the low seven bits on controller 0, so 200 gives 72. Method 2 uses controller 32,
// with the bank itself for 100 but 300 / 128 = 2 for 300. Method 3 sends a program change of 100
// plus the bank, at most 127, ahead of the real one.
TEST(PatchEvent, ExpandGivesTheBankRunAndProgramChange) {
  struct Case {
    const char* name;
    int method, bank, program;
    std::vector<Msg> msgs;
  } cases[] = {
      {"method 0", 0, 130, 5, {{0xB2, 0, 1, 40}, {0xB2, 32, 2, 40}, {0xC2, 5, 0, 40}}},
      {"method 0, bank 16383", 0, 16383, 0, {{0xB2, 0, 127, 40}, {0xB2, 32, 127, 40}, {0xC2, 0, 0, 40}}},
      {"method 1", 1, 200, 9, {{0xB2, 0, 72, 40}, {0xC2, 9, 0, 40}}},
      {"method 2, small bank", 2, 100, 9, {{0xB2, 32, 100, 40}, {0xC2, 9, 0, 40}}},
      {"method 2, bank 300", 2, 300, 9, {{0xB2, 32, 2, 40}, {0xC2, 9, 0, 40}}},
      {"method 3", 3, 2, 7, {{0xC2, 102, 0, 40}, {0xC2, 7, 0, 40}}},
      {"method 3 caps at 127", 3, 50, 7, {{0xC2, 127, 0, 40}, {0xC2, 7, 0, 40}}},
      {"no bank", 0, 0xFFFF, 7, {{0xC2, 7, 0, 40}}},
      {"no program", 0, 130, 255, {{0xB2, 0, 1, 40}, {0xB2, 32, 2, 40}}},
      {"nothing", 1, 0xFFFF, 255, {}},
      {"program above 127 is masked", 0, 0xFFFF, 200, {{0xC2, 72, 0, 40}}},
      // A bank that cannot travel loses only its bank part.
      {"bank 0x4000", 0, 0x4000, 5, {{0xC2, 5, 0, 40}}},
      {"negative bank", 1, 0x8000, 5, {{0xC2, 5, 0, 40}}},
      {"method above 3", 4, 1, 5, {{0xC2, 5, 0, 40}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(Patch(2, 40, c.program, c.method, c.bank)), c.msgs) << c.name;
}

TEST(PatchEvent, MessagesToSendAtOnce) {
  DWORD msgs[3] = {};
  // The channel argument replaces the event's own: 9 is used, not 2. Each message is packed with
  // the status in the low byte, then the two data bytes, so 0x0220B9 is B9, 32, 2.
  ASSERT_EQ(SeqPatchMessages(Patch(2, 40, 5, 0, 130), 9, msgs), 3);
  EXPECT_EQ(msgs[0], 0x0100B9u);  // controller 0 = 1 on channel 10
  EXPECT_EQ(msgs[1], 0x0220B9u);  // controller 32 = 2
  EXPECT_EQ(msgs[2], 0x0005C9u);  // program change 5
  ASSERT_EQ(SeqPatchMessages(Patch(2, 40, 5, 0, 0x4000), 0, msgs), 1);
  EXPECT_EQ(msgs[0], 0x05C0u);  // the bank dropped, the program change kept
  ASSERT_EQ(SeqPatchMessages(Patch(2, 40, 7, 3, 2), 0, msgs), 2);
  EXPECT_EQ(msgs[0], 0x66C0u);
  EXPECT_EQ(msgs[1], 0x07C0u);
}

// The two controllers give 1 * 128 + 2 = 130 and are then removed, leaving one event. It keeps its
// own time of 200, so the messages expanded from it lie at 200 and not at 100 and 110.
TEST_F(PatchClipTest, BankControllersFoldIntoThePatchEvent) {
  Add(Controller(0, 100, 0, 1));
  Add(Controller(0, 110, 32, 2));
  ASSERT_TRUE(SeqAddPatchEvent(Patch(0, 200, 5, 0, 0xFFFF), clip, 2, TRUE));
  ASSERT_EQ(clip->GetEventCount(), 1);
  CEvent e = clip->GetEventAt(0);
  EXPECT_EQ(e.GetType(), CEvent::Patch);
  EXPECT_EQ(e.GetPatch(), 5);
  EXPECT_EQ(e.GetBankSelMethod(), 0);
  EXPECT_EQ(e.GetBank(), 130);
  EXPECT_EQ(e.GetTime(), 200u);
  // And back: the run that was recorded.
  EXPECT_EQ(Expand(e), (std::vector<Msg>{{0xB0, 0, 1, 200}, {0xB0, 32, 2, 200}, {0xC0, 5, 0, 200}}));
}

// The bank is still read into the patch event, but the controllers stay even though removal was
// asked for. The note is on channel 5 and the controllers are on channel 0, so a note on another
// channel is enough to keep them.
TEST_F(PatchClipTest, ANoteBetweenKeepsTheControllers) {
  Add(Controller(0, 100, 0, 1));
  Add(Controller(0, 110, 32, 2));
  Add(NoteAt(5, 150));
  ASSERT_TRUE(SeqAddPatchEvent(Patch(0, 200, 5, 0, 0xFFFF), clip, 3, TRUE));
  std::vector<CEvent> v = Events();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].GetType(), CEvent::Control);
  EXPECT_EQ(v[1].GetType(), CEvent::Control);
  EXPECT_EQ(v[2].GetType(), CEvent::Note);
  EXPECT_EQ(v[3].GetBankSelMethod(), 0);
  EXPECT_EQ(v[3].GetBank(), 130);
}

// A program change of 100 or more shortly before another is taken as a method 3 bank: 102 - 100 =
// 2. A distance of 15 ticks still counts.
TEST_F(PatchClipTest, BankProgramChangeWithinFifteenTicks) {
  Add(Patch(3, 100, 102, 0, 0xFFFF));
  ASSERT_TRUE(SeqAddPatchEvent(Patch(3, 115, 7, 0, 0xFFFF), clip, 1, TRUE));
  ASSERT_EQ(clip->GetEventCount(), 1);
  CEvent e = clip->GetEventAt(0);
  EXPECT_EQ(e.GetBankSelMethod(), 3);
  EXPECT_EQ(e.GetBank(), 2);
  EXPECT_EQ(e.GetPatch(), 7);
}

// Walks both sides of the limits. Controllers reach back 480 ticks and a bank program change 15;
// one tick more and the patch keeps method 0 and bank 0xFFFF. Two rows do fold, and show that a
// lone controller selects the method: 0 gives method 1, 32 gives method 2.
TEST_F(PatchClipTest, WhatDoesNotFold) {
  struct Case {
    const char* name;
    std::vector<CEvent> before;
    CEvent patch;
    int method, bank;
    int left;  // events of the clip after the patch went in
  } cases[] = {
      {"program change 16 ticks before", {Patch(3, 100, 102, 0, 0xFFFF)}, Patch(3, 116, 7, 0, 0xFFFF), 0, 0xFFFF, 2},
      {"program change below 100", {Patch(3, 110, 99, 0, 0xFFFF)}, Patch(3, 115, 7, 0, 0xFFFF), 0, 0xFFFF, 2},
      {"controller 481 ticks before", {Controller(0, 100, 32, 2)}, Patch(0, 581, 5, 0, 0xFFFF), 0, 0xFFFF, 2},
      {"controller 480 ticks before", {Controller(0, 100, 32, 2)}, Patch(0, 580, 5, 0, 0xFFFF), 2, 2, 1},
      {"controller 0 alone", {Controller(0, 100, 0, 9)}, Patch(0, 110, 5, 0, 0xFFFF), 1, 9, 1},
      {"another channel",
       {Controller(1, 100, 0, 1), Controller(1, 100, 32, 2)},
       Patch(0, 110, 5, 0, 0xFFFF),
       0,
       0xFFFF,
       3},
  };
  for (const Case& c : cases) {
    CStream* s = CStream::Create(nullptr, 4, FALSE);
    for (const CEvent& e : c.before) ASSERT_TRUE(s->InsertEvent(s->GetEventCount(), e));
    ASSERT_TRUE(SeqAddPatchEvent(c.patch, s, s->GetEventCount(), TRUE)) << c.name;
    EXPECT_EQ(s->GetEventCount(), c.left) << c.name;
    // The patch went in at the end, so it's the last event whether or not earlier ones were
    // removed.
    CEvent e = s->GetEventAt(s->GetEventCount() - 1);
    EXPECT_EQ(e.GetBankSelMethod(), c.method) << c.name;
    EXPECT_EQ(e.GetBank(), c.bank) << c.name;
    CStream::Destroy(s);
  }
}

TEST_F(PatchClipTest, NoRemoveFlagLeavesTheRun) {
  Add(Controller(0, 100, 0, 1));
  Add(Controller(0, 110, 32, 2));
  ASSERT_TRUE(SeqAddPatchEvent(Patch(0, 120, 5, 0, 0xFFFF), clip, 2, FALSE));
  ASSERT_EQ(clip->GetEventCount(), 3);
  // The bank is found just the same; FALSE only keeps the controllers in the clip.
  EXPECT_EQ(clip->GetEventAt(2).GetBank(), 130);
}

TEST_F(PatchClipTest, InsertPatchEvents) {
  Add(NoteAt(0, 0));
  // The arguments run method, bank, program, channel, clip, time and index. Index 1 puts the run
  // behind the note, which is why the loop below starts at 1.
  ASSERT_TRUE(SeqInsertPatchEvents(0, 130, 5, 4, clip, 10, 1));
  std::vector<Msg> v;
  for (int i = 1; i < clip->GetEventCount(); i++) v.push_back(MsgOf(clip->GetEventAt(i)));
  EXPECT_EQ(v, (std::vector<Msg>{{0xB4, 0, 1, 10}, {0xB4, 32, 2, 10}, {0xC4, 5, 0, 10}}));

  // Through a patch event whose bank cannot travel: its program change all the same.
  ASSERT_TRUE(clip->RemoveAllEvents());
  ASSERT_TRUE(SeqInsertPatchEventsOf(Patch(4, 10, 5, 0, 0x4000), clip, 0));
  ASSERT_EQ(clip->GetEventCount(), 1);
  EXPECT_EQ(MsgOf(clip->GetEventAt(0)), (Msg{0xC4, 5, 0, 10}));
  ASSERT_TRUE(SeqInsertPatchEventsOf(Patch(4, 10, 255, 5, 1), clip, 1));  // nothing that travels
  EXPECT_EQ(clip->GetEventCount(), 1);
  // Without a program, method 3 leaves just its bank message, a program change of 100 + 1 = 101.
  ASSERT_TRUE(SeqInsertPatchEventsOf(Patch(4, 10, 255, 3, 1), clip, 1));
  ASSERT_EQ(clip->GetEventCount(), 2);
  EXPECT_EQ(MsgOf(clip->GetEventAt(1)), (Msg{0xC4, 101, 0, 10}));
}

// Controllers 101 and 100 only choose the parameter, so the translator holds them back and the
// clip stays empty. Controller 6 then starts the RPN event and 38 completes it: 2 * 128 + 7 = 263.
// The event keeps time 11, that of controller 6. Controller 7 isn't part of the run and goes in as
// an ordinary event.
TEST_F(PatchClipTest, AddToStreamFoldsARunIntoTheClip) {
  CRpnTranslator tr;
  ASSERT_TRUE(tr.AddToStream(10, 1, 101, 0, clip, clip->GetEventCount()));
  ASSERT_TRUE(tr.AddToStream(10, 1, 100, 0, clip, clip->GetEventCount()));
  EXPECT_EQ(clip->GetEventCount(), 0);
  ASSERT_TRUE(tr.AddToStream(11, 1, 6, 2, clip, clip->GetEventCount()));
  ASSERT_TRUE(tr.AddToStream(12, 1, 38, 7, clip, clip->GetEventCount()));
  ASSERT_TRUE(tr.AddToStream(13, 1, 7, 100, clip, clip->GetEventCount()));
  ASSERT_EQ(clip->GetEventCount(), 2);
  CEvent rpn = clip->GetEventAt(0);
  // Starts as TRUE so that the FALSE below proves GetCtrlValue wrote it.
  BOOL flag = TRUE;
  EXPECT_EQ(rpn.GetType(), CEvent::RPN);
  EXPECT_EQ(rpn.GetCtrlNum(), 0);
  EXPECT_EQ(rpn.GetCtrlValue(&flag), 263);
  EXPECT_FALSE(flag);
  EXPECT_EQ(rpn.GetTime(), 11u);
  EXPECT_EQ(clip->GetEventAt(1).GetType(), CEvent::Control);
}
