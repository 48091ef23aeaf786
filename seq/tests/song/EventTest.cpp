/*
 * Pins down the twelve-byte event record: where each type keeps its fields, what Init writes, and
 * who owns the block behind a payload kind. Byte 0 holds the kind, bytes 1 to 3 the time, and
 * bytes 4 to 11 either plain data or the payload, so the kind decides how the rest is read and
 * freed. Setting the kind through SetByte skips that bookkeeping, while Init, SetKind, Copy and
 * assignment go through it. Tests that plant raw kinds therefore go back to kind 0 before the
 * record dies.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CAudEvent.h"
#include "CEvent.h"

namespace {

std::vector<BYTE> Bytes(const CEvent& e) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&e);
  return std::vector<BYTE>(p, p + 12);
}

// A record filled with a pattern, so that tests see which bytes Init writes.
CEvent Dirty(BYTE fill) {
  CEvent e;
  std::memset(static_cast<void*>(&e), fill, 4);
  // Byte 0 goes to kind 0 before the pattern reaches bytes 4 to 11; otherwise the record could
  // take those bytes for the address of a payload.
  e.SetByte(0, 0);  // kind 0: no payload to free
  for (int i = 4; i < 12; i++) e.SetByte(i, fill);
  return e;
}

}  // namespace

TEST(Event, RecordIsTwelveBytesAndTimeIsUpper24Bits) {
  EXPECT_EQ(sizeof(CEvent), 12u);
  CEvent e;
  e.Init(CEvent::Control, 0x123456);
  EXPECT_EQ(e.GetByte(0), 0xB0);
  EXPECT_EQ(e.GetByte(1), 0x56);
  EXPECT_EQ(e.GetByte(2), 0x34);
  EXPECT_EQ(e.GetByte(3), 0x12);
  EXPECT_EQ(e.GetTime(), 0x123456u);
  e.SetTime(0x1000001);  // 24 bits: the top is cut
  EXPECT_EQ(e.GetTime(), 1u);
  EXPECT_EQ(e.GetKind(), 0xB0);
}

TEST(Event, TypesAndChannelsOfKindBytes) {
  // A channel kind carries its type in the upper four bits and its channel in the lower four: 0x93
  // is type 0x90 on channel 3. In other kinds the whole byte is the type, as with 0x8A.
  struct Case {
    int kind, type;
    BOOL channel;
    int ch;
    BOOL payload;
  } cases[] = {
      {0x93, 0x90, TRUE, 3, FALSE},  {0xF0, 0xF0, FALSE, 0, FALSE}, {0x65, 0x60, TRUE, 5, FALSE},
      {0x7F, 0x70, TRUE, 15, FALSE}, {0xEF, 0xE0, TRUE, 15, FALSE}, {0x8A, 0x8A, FALSE, 0, TRUE},
      {0x00, 0x00, FALSE, 0, FALSE}, {0x01, 0x01, FALSE, 0, TRUE},  {0x06, 0x06, FALSE, 0, TRUE},
      {0x5F, 0x5F, FALSE, 0, TRUE},  {0xA9, 0xA0, TRUE, 9, FALSE},  {0xFF, 0xFF, FALSE, 0, TRUE},
  };
  for (const Case& c : cases) {
    CEvent e;
    e.SetByte(0, (BYTE)c.kind);
    EXPECT_EQ(e.GetType(), c.type) << std::hex << c.kind;
    EXPECT_EQ(e.IsChannelEvent(), c.channel) << std::hex << c.kind;
    EXPECT_EQ(e.GetChannel(), c.ch) << std::hex << c.kind;
    EXPECT_EQ(e.HasPayload(), c.payload) << std::hex << c.kind;
    e.SetByte(0, 0);
  }
  CEvent e;
  e.Init(0x90, 0);
  e.SetChannel(12);
  EXPECT_EQ(e.GetKind(), 0x9C);
  EXPECT_EQ(e.GetType(), CEvent::Note);
}

// Defaults of Init, each over a dirty record: bytes a type does not use keep
// what they held.
TEST(Event, InitWritesEachTypesDefaults) {
  struct Case {
    int type;
    // A duration of 120 shows as 120, 0: low byte first. Text kinds zero the whole field, which
    // stands for no payload.
    std::vector<int> want;  // bytes 4..11, -1 = left as it was (0xEE)
  } cases[] = {
      {CEvent::Note, {60, 64, 120, 0, 0, 0, -1, -1}},
      {CEvent::KeyAft, {60, 0, -1, -1, -1, -1, -1, -1}},
      {CEvent::Control, {1, 0, -1, -1, -1, -1, -1, -1}},
      {CEvent::Patch, {0, 0, 0xFF, 0xFF, -1, -1, -1, -1}},
      {CEvent::ChanAft, {0, -1, -1, -1, -1, -1, -1, -1}},
      {CEvent::Wheel, {0, 0, -1, -1, -1, -1, -1, -1}},
      {CEvent::SysxBank, {0, -1, -1, -1, -1, -1, -1, -1}},
      {CEvent::RPN, {0, 0, 0, 0, -1, -1, -1, -1}},
      {CEvent::NRPN, {0, 0, 0, 0, -1, -1, -1, -1}},
      {CEvent::Hairpin, {1, -1, 120, 0, -1, -1, -1, -1}},
      {CEvent::Text, {0, 0, 0, 0, 0, 0, 0, 0}},
      {CEvent::Lyric, {0, 0, 0, 0, 0, 0, 0, 0}},
      {CEvent::MCIcmd, {0, 0, 0, 0, 0, 0, 0, 0}},
      {CEvent::Exprsn, {0, 0, 0, 0, 0, 0, 0, 0}},
      {CEvent::SysxData, {0, 0, 0, 0, 0, 0, 0, 0}},
      {0x20, {-1, -1, -1, -1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    CEvent e = Dirty(0xEE);
    e.Init(c.type, 77);
    EXPECT_EQ(e.GetType(), c.type);
    EXPECT_EQ(e.GetTime(), 77u);
    auto b = Bytes(e);
    for (int i = 0; i < 8; i++) {
      int want = c.want[i] < 0 ? 0xEE : c.want[i];
      EXPECT_EQ(b[4 + i], want) << "type " << std::hex << c.type << " byte " << std::dec << 4 + i;
    }
    e.SetByte(0, 0);  // the dirty bytes are no payload
  }
}

TEST(Event, NewNoteAndWheelValues) {
  CEvent n;
  n.Init(CEvent::Note, 0);
  EXPECT_EQ(n.GetKey(), 60);
  EXPECT_EQ(n.GetVelocity(), 64);
  EXPECT_EQ(n.GetNoteDuration(), 120);
  EXPECT_EQ(n.GetTabString(), 0);
  EXPECT_EQ(n.GetTabAttr(), 0);
  CEvent w;
  w.Init(CEvent::Wheel, 0);
  EXPECT_EQ(w.GetValue14(), 0);
  // 8192 is 64 * 128 + 0: the low seven bits go to byte 4 and the high seven to byte 5.
  w.SetValue14(8192);
  EXPECT_EQ(w.GetByte(4), 0);
  EXPECT_EQ(w.GetByte(5), 64);
  EXPECT_EQ(w.GetValue14(), 8192);
}

TEST(Event, PayloadKindsOwnAndDeepCopyTheirPayload) {
  const BYTE sysx[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0xF7};
  struct Case {
    int type;
  } cases[] = {{CEvent::Text}, {CEvent::Lyric}, {CEvent::MCIcmd}, {CEvent::Exprsn},
               {CEvent::Audio}, {CEvent::Chord}, {CEvent::SysxData}};
  for (const Case& c : cases) {
    CEvent a;
    if (c.type == CEvent::SysxData)
      a.InitSysxData(c.type, sysx, sizeof sysx);
    else if (c.type == CEvent::Audio)
      a.Init(c.type, 0);
    else
      a.InitText(c.type, "hello");
    a.SetTime(480);
    ASSERT_NE(a.GetPayload(), nullptr) << c.type;
    EXPECT_TRUE(a.HasPayload());

    CEvent b(a);  // copy construction is deep
    EXPECT_NE(b.GetPayload(), a.GetPayload()) << c.type;
    EXPECT_EQ(b.GetTime(), 480u);
    EXPECT_STREQ(b.GetText(), a.GetText());
    EXPECT_EQ(b.GetSysxDataLength(), a.GetSysxDataLength());

    CEvent d;
    d.InitText(CEvent::Text, "old");
    d = a;  // assignment frees the old text and copies deep
    EXPECT_NE(d.GetPayload(), a.GetPayload());
    EXPECT_EQ(d.GetType(), c.type);
    d = d;  // self-assignment keeps the payload
    EXPECT_NE(d.GetPayload(), nullptr);

    // FreePayload also clears the pointer, which keeps the destructor from freeing the same block
    // again.
    a.FreePayload();
    EXPECT_EQ(a.GetPayload(), nullptr);
  }
}

TEST(Event, TextsAreStoredExactlyAndEmptyTextsNotAtAll) {
  CEvent e;
  e.InitText(CEvent::Lyric, "");
  EXPECT_EQ(e.GetPayload(), nullptr);
  EXPECT_STREQ(e.GetText(), "");
  CEvent f(e);
  EXPECT_EQ(f.GetPayload(), nullptr);
  EXPECT_STREQ(f.GetText(), "");
  e.SetText("la");
  EXPECT_STREQ(e.GetText(), "la");
  // The argument points into the block that SetText replaces, so the new text must be copied
  // before the old block is freed.
  e.SetText(e.GetText());  // its own text
  EXPECT_STREQ(e.GetText(), "la");
  e.SetText("");
  EXPECT_EQ(e.GetPayload(), nullptr);
  CEvent n;
  n.Init(CEvent::Note, 0);
  // Bytes 4 to 11 of a note are its data; writing a text pointer there would destroy the key.
  n.SetText("x");  // not a text kind: nothing
  EXPECT_STREQ(n.GetText(), "");
  EXPECT_EQ(n.GetKey(), 60);
}

TEST(Event, KindChanges) {
  // note -> controller keeps bytes 4 and 5, bit 7 included
  CEvent e;
  e.Init(0x93, 10);
  e.SetByte(4, 0xC5);
  e.SetByte(5, 0xE4);
  e.SetKind(CEvent::Control);
  EXPECT_EQ(e.GetKind(), 0xB3);
  EXPECT_EQ(e.GetByte(4), 0xC5);
  EXPECT_EQ(e.GetByte(5), 0xE4);
  EXPECT_EQ(e.GetTime(), 10u);
  // controller with value 100 -> patch: method 0
  CEvent c;
  // Byte 5 is the value of a controller but the bank select method of a patch. A value of 100 is
  // no method and becomes 0, while the 3 below is kept; byte 4 carries over.
  c.InitChannel(CEvent::Control, 7, 100);
  c.SetKind(CEvent::Patch);
  EXPECT_EQ(c.GetByte(5), 0);
  EXPECT_EQ(c.GetByte(4), 7);
  // a method 3 survives
  CEvent c3;
  c3.InitChannel(CEvent::Control, 7, 3);
  c3.SetKind(CEvent::Patch);
  EXPECT_EQ(c3.GetBankSelMethod(), 3);
  // text -> note frees the text (the sanitizer build sees a leak otherwise)
  CEvent t;
  t.InitText(CEvent::Text, "words");
  t.SetTime(5);
  t.SetKind(CEvent::Note);
  EXPECT_EQ(t.GetType(), CEvent::Note);
  EXPECT_EQ(t.GetKey(), 60);
  EXPECT_EQ(t.GetTime(), 5u);
  // channel kind -> payload kind: fresh defaults
  CEvent w;
  w.Init(CEvent::Wheel, 3);
  // 1234 is 9 * 128 + 82, so bytes 4 and 5 hold 82 and 9. Kept across the change they would be
  // read as part of a payload address, so the new kind starts from zero.
  w.SetValue14(1234);
  w.SetKind(CEvent::Lyric);
  EXPECT_EQ(w.GetPayload(), nullptr);
  EXPECT_EQ(w.GetTime(), 3u);
  // audio -> chord destroys the clip and makes a chord
  CEvent a;
  a.Init(CEvent::Audio, 0);
  a.SetKind(CEvent::Chord);
  EXPECT_NE(a.GetChord(), nullptr);
  // same type: nothing
  CEvent s;
  s.InitText(CEvent::Text, "keep");
  s.SetKind(CEvent::Text);
  EXPECT_STREQ(s.GetText(), "keep");
}

TEST(Event, InitChannelPlacesNumberAndValue) {
  CEvent r;
  r.InitChannel(CEvent::NRPN, 0x1234 & 0x3FFF, 16383);
  EXPECT_EQ(r.GetCtrlNum(), 0x1234 & 0x3FFF);
  EXPECT_EQ(r.GetCtrlValue(), 16383);
  CEvent k;
  k.InitChannel(CEvent::KeyAft, 61, 99);
  EXPECT_EQ(k.GetData1(), 61);
  EXPECT_EQ(k.GetValue(), 99);
  CEvent p;
  p.InitChannel(CEvent::Patch, 0x0102, 33);
  EXPECT_EQ(p.GetBank(), 0x0102);
  EXPECT_EQ(p.GetPatch(), 33);
  EXPECT_EQ(p.GetBankSelMethod(), 0);
  CEvent n;
  n.InitChannel(CEvent::Note, 1, 2);
  EXPECT_EQ(n.GetKey(), 60);
}

TEST(Event, DataAccessors) {
  CEvent r;
  r.Init(CEvent::NRPN, 0);
  // 16383 fills both seven-bit halves. The flag goes in bit 7 of byte 6, turning 0x7F into 0xFF,
  // and the value is read back without it.
  r.SetCtrlValue(16383, TRUE);
  EXPECT_EQ(r.GetByte(6), 0xFF);
  EXPECT_EQ(r.GetByte(7), 0x7F);
  BOOL flag = FALSE;
  EXPECT_EQ(r.GetCtrlValue(&flag), 16383);
  EXPECT_TRUE(flag);
  // 300 is 2 * 128 + 44, with the high half first. A wheel is the other way round, low half in
  // byte 4.
  r.SetCtrlNum(300);
  EXPECT_EQ(r.GetByte(4), 2);
  EXPECT_EQ(r.GetByte(5), 44);

  CEvent n;
  n.Init(CEvent::Note, 0);
  n.SetKey(64);
  n.SetVelocity(100);
  // The enharmonic code is split over two bytes: its upper bit is bit 7 of the key byte, its lower
  // bit is bit 7 of the velocity byte. Code 2 turns key 64 into 0xC0 and leaves byte 5 at 100;
  // code 3 sets both, and key and velocity are read with bit 7 masked off.
  n.SetEnharmonic(2);
  EXPECT_EQ(n.GetByte(4), 0xC0);
  EXPECT_EQ(n.GetByte(5), 100);
  EXPECT_EQ(n.GetEnharmonic(), 2);
  n.SetEnharmonic(3);
  EXPECT_EQ(n.GetVelocity(), 100);
  EXPECT_EQ(n.GetKey(), 64);
  n.SetValue(5);
  EXPECT_EQ(n.GetByte(5), 0x85);  // bit 7 kept
  // SetData2 replaces the whole byte, cut to seven bits, so bit 7 goes with it; SetValue above
  // leaves that bit alone.
  n.SetData2(0xFF);
  EXPECT_EQ(n.GetByte(5), 0x7F);

  // The tab word packs the string in the bits below 4, a mark for an invalid string in bit 4 and
  // the attribute in bits 5 to 10. Here that is 6 + 16 + 2016 = 2038.
  n.SetTabString(6);
  n.SetTabAttr(0x7F);  // masked to 6 bits
  n.SetTabStringValid(FALSE);
  EXPECT_EQ(n.GetTabString(), 6);
  EXPECT_EQ(n.GetTabAttr(), 0x3F);
  EXPECT_FALSE(n.IsTabStringValid());
  EXPECT_EQ(n.GetTabWord(), 6 | 0x10 | (0x3F << 5));
  n.SetTabStringValid(TRUE);
  EXPECT_TRUE(n.IsTabStringValid());

  CEvent ca;
  // Channel aftertouch has one data byte, so its value lies in byte 4 and not in byte 5.
  ca.Init(CEvent::ChanAft, 0);
  ca.SetValue(90);
  EXPECT_EQ(ca.GetByte(4), 90);
  EXPECT_EQ(ca.GetValue(), 90);

  CEvent h;
  h.Init(CEvent::Hairpin, 0);
  h.SetFlag4(FALSE);
  EXPECT_EQ(h.GetByte(4), 0);
  h.SetFlag4(7);
  EXPECT_EQ(h.GetByte(4), 1);

  CEvent t;
  t.InitText(CEvent::Text, "x");
  EXPECT_EQ(t.GetCtrlNum(), 0);  // not its concern
  // In a text record bytes 4 and 5 belong to the payload address, so a controller number must not
  // be written there.
  t.SetCtrlNum(5);
  EXPECT_STREQ(t.GetText(), "x");
}

TEST(Event, ChordGridAndName) {
  CEvent c;
  c.InitText(CEvent::Chord, "Am7");
  EXPECT_STREQ(c.GetText(), "Am7");
  // A count makes a grid whose fingers and frets read -1 until set; valid indexes run from 0 to 5
  // here.
  ASSERT_TRUE(c.SetChordStringCount(6));
  EXPECT_EQ(c.GetChordStringCount(), 6);
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(c.GetChordFinger(i), -1);
    EXPECT_EQ(c.GetChordFret(i), -1);
  }
  c.SetChordFinger(1, 2);
  c.SetChordFret(1, 5);
  c.SetChordFret(6, 9);  // outside the grid: nothing
  CEvent d(c);
  EXPECT_EQ(d.GetChordFinger(1), 2);
  EXPECT_EQ(d.GetChordFret(1), 5);
  EXPECT_STREQ(d.GetText(), "Am7");
  d.SetText("C");
  EXPECT_STREQ(c.GetText(), "Am7");
  EXPECT_TRUE(c.SetChordStringCount(0));
  EXPECT_EQ(c.GetChordStringCount(), 0);
  CEvent e;
  e.Init(CEvent::Chord, 0);
  EXPECT_STREQ(e.GetText(), "");
}

TEST(Event, SysxDataHasLengthByte) {
  BYTE msg[10] = {0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7};
  CEvent e;
  e.InitSysxData(CEvent::SysxData, msg, 10);
  const BYTE* block = static_cast<const BYTE*>(e.GetPayload());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[0], 10);
  EXPECT_EQ(e.GetSysxDataLength(), 10);
  EXPECT_EQ(std::memcmp(e.GetSysxData(), msg, 10), 0);
  // The block starts with a one-byte count, so 255 is the longest message that fits; 256 would
  // wrap to 0.
  std::vector<BYTE> big(256, 0x11);
  EXPECT_FALSE(e.SetSysxData(big.data(), 256));  // refused, message kept
  EXPECT_EQ(e.GetSysxDataLength(), 10);
  EXPECT_TRUE(e.SetSysxData(big.data(), 255));
  EXPECT_EQ(e.GetSysxDataLength(), 255);
  EXPECT_TRUE(e.SetSysxData(nullptr, 0));
  EXPECT_EQ(e.GetSysxData(), nullptr);
  EXPECT_EQ(e.GetSysxDataLength(), 0);
  CEvent t;
  t.InitSysxData(CEvent::Text, msg, 10);  // other types: plain Init
  EXPECT_EQ(t.GetType(), CEvent::Text);
  EXPECT_EQ(t.GetPayload(), nullptr);
}

TEST(Event, WaveLevelScalesTheClipVolume) {
  CEvent a;
  a.Init(CEvent::Audio, 0);
  CAudEvent* p = a.GetAudEvent();
  ASSERT_NE(p, nullptr);
  p->SetVolume(32767);
  EXPECT_EQ(a.GetWaveLevel(), 127);
  EXPECT_EQ(a.GetVelocity(), 127);
  // 64 * 32767 / 127 is a little over 16512.5, which rounds up to 16513.
  a.SetWaveLevel(64);
  EXPECT_EQ(p->GetVolume(), 16513);
  a.SetVelocity(0);
  EXPECT_EQ(p->GetVolume(), 0);
  CAudEvent* q = CAudEvent::Create();
  ASSERT_NE(q, nullptr);
  CEvent w;
  w.InitWave(q);
  EXPECT_EQ(w.GetAudEvent(), q);  // owned now; freed with the record
}

TEST(Event, CopyKeepsDestinationTailForHairpinAndRpn) {
  for (int type : {(int)CEvent::Hairpin, (int)CEvent::RPN, (int)CEvent::NRPN}) {
    CEvent src;
    src.Init(type, 9);
    src.SetByte(4, 0x12);
    src.SetByte(8, 0x55);
    // The fill in dst shows which bytes Copy writes: byte 4 comes from src, byte 8 stays 0xAA
    // although src holds 0x55 there.
    CEvent dst = Dirty(0xAA);
    dst.Copy(src);
    EXPECT_EQ(dst.GetByte(4), 0x12);
    EXPECT_EQ(dst.GetByte(8), 0xAA);
    EXPECT_EQ(dst.GetTime(), 9u);
  }
  CEvent src;
  src.Init(CEvent::Note, 1);
  src.SetTabString(3);
  CEvent dst = Dirty(0xAA);
  dst.Copy(src);
  EXPECT_EQ(dst.GetTabString(), 3);  // other types copy all of bytes 4-11
  EXPECT_EQ(dst.GetByte(10), src.GetByte(10));
}

// Every kind into every other: the new type holds, a payload kind gets fresh
// defaults, and nothing leaks (the sanitizer build checks).
TEST(Event, EveryKindChangeLeavesAWholeRecord) {
  const int types[] = {CEvent::Note,   CEvent::KeyAft, CEvent::Control, CEvent::Patch,    CEvent::ChanAft,
                       CEvent::Wheel,  CEvent::SysxBank, CEvent::RPN,   CEvent::NRPN,     CEvent::Text,
                       CEvent::Lyric,  CEvent::MCIcmd, CEvent::Audio,   CEvent::Exprsn,   CEvent::Hairpin,
                       CEvent::Chord,  CEvent::SysxData};
  const BYTE msg[3] = {0xF0, 0x7E, 0xF7};
  for (int from : types) {
    for (int to : types) {
      CEvent e;
      e.Init(from, 33);
      // The old kind gets a real block, so that SetKind has something to free.
      if (from == CEvent::Text || from == CEvent::Lyric || from == CEvent::MCIcmd || from == CEvent::Exprsn ||
          from == CEvent::Chord)
        e.SetText("some text");
      if (from == CEvent::SysxData) e.SetSysxData(msg, 3);
      e.SetKind(to);
      EXPECT_EQ(e.GetType(), to) << from << "->" << to;
      EXPECT_EQ(e.GetTime(), 33u);
      // Between two channel kinds the data bytes can carry over, and a change to the same type
      // does nothing, so fresh defaults are expected in the other pairs.
      BOOL bothChannel = CEvent::IsChannelKind(from) && CEvent::IsChannelKind(to);
      if (!bothChannel && from != to) {
        if (to == CEvent::Audio || to == CEvent::Chord) {
          EXPECT_NE(e.GetPayload(), nullptr) << from << "->" << to;
        }
        if (to == CEvent::Text || to == CEvent::SysxData) {
          EXPECT_EQ(e.GetPayload(), nullptr) << from << "->" << to;
        }
      }
      CEvent copy(e);
      EXPECT_EQ(copy.GetType(), to);
      if (e.GetType() == CEvent::Audio || e.GetType() == CEvent::Chord) {
        EXPECT_NE(copy.GetPayload(), e.GetPayload());
      }
    }
  }
}
