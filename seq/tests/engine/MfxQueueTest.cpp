/*
 * Checks the event and data queues that hold MIDI for plug-ins, the buffer factory behind them,
 * and the conversion of song events to queue records and back. Records are built by small helpers,
 * added to a queue that validates and sorts them by time, and read back by index. Sysex and text
 * do not fit in a record: it carries a handle, and the bytes live in a block of the queue's
 * factory, so the handle is good only there and until the factory is reset. Objects made with new
 * are counted by reference and end with Release.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CEvent.h"
#include "CIMfxBufferFactory.h"
#include "CMidiDataQueue.h"
#include "CMidiEventQueue.h"

namespace {

// Clears the whole record first, so that a field a test does not set is 0 and cannot make the
// queue refuse the event by chance.
MfxEvent Ev(LONG t, LONG type) {
  MfxEvent e;
  std::memset(&e, 0, sizeof e);
  e.m_lTime = t;
  e.m_eType = type;
  return e;
}

// The casts keep values just past the MIDI range, such as key 128 or channel 16, so they reach the
// queue's own checks unchanged. The release velocity stays 0.
MfxEvent NoteEv(LONG t, int key, int vel, int chan = 0) {
  MfxEvent e = Ev(t, MfxEvent::Note);
  e.m_byChan = (BYTE)chan;
  e.m_Note.m_byKey = (BYTE)key;
  e.m_Note.m_byVel = (BYTE)vel;
  e.m_Note.m_dwDuration = 10;
  return e;
}

// Makes a block in f and fills it; the handle returned means something only to f. It uses EXPECT
// because gtest's ASSERT macros need a function returning void. An empty vector skips the copy, as
// its data pointer may be null.
MFX_HBUFFER Block(CIMfxBufferFactory* f, std::vector<BYTE> bytes) {
  MFX_HBUFFER h = 0;
  void* p = nullptr;
  EXPECT_EQ(f->Create((DWORD)bytes.size(), &h), S_OK);
  EXPECT_EQ(f->GetPointer(h, &p, nullptr), S_OK);
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  return h;
}

}  // namespace

// The record is packed: the type sits unaligned at offset 6 and the data fills the last 7 of the
// 17 bytes. A note's duration starts at offset 13, after three single bytes, and is stored low
// byte first, so 0x44 comes at 13 and 0x11 at 16. A handle stays four bytes wide even where
// pointers take eight.
TEST(MfxEvent, RecordLayoutIsThePluginContract) {
  EXPECT_EQ(sizeof(MfxEvent), 17u);
  EXPECT_EQ(offsetof(MfxEvent, m_byPort), 4u);
  EXPECT_EQ(offsetof(MfxEvent, m_byChan), 5u);
  EXPECT_EQ(offsetof(MfxEvent, m_eType), 6u);
  EXPECT_EQ(offsetof(MfxEvent, m_abyData), 10u);
  MfxEvent e = Ev(0, MfxEvent::Note);
  e.m_Note.m_dwDuration = 0x11223344;
  const BYTE* b = reinterpret_cast<const BYTE*>(&e);
  EXPECT_EQ(b[13], 0x44);
  EXPECT_EQ(b[16], 0x11);
  EXPECT_EQ(sizeof(MFX_HBUFFER), 4u);
}

// Keys 1, 2 and 3 go in at times 10, 5 and 10 and must come out as 2, 1, 3: sorted by time, with
// the later of two equal times placed behind the earlier one. With three events, index 3 is the
// first one refused.
TEST(MfxEventQueue, EqualTimesKeepTheOrderOfAdding) {
  CMidiEventQueue q;
  MfxEvent a = NoteEv(10, 1, 1), b = NoteEv(5, 2, 1), c = NoteEv(10, 3, 1);
  ASSERT_EQ(q.Add(&a), S_OK);
  ASSERT_EQ(q.Add(&b), S_OK);
  ASSERT_EQ(q.Add(&c), S_OK);
  int n = 0;
  ASSERT_EQ(q.GetCount(&n), S_OK);
  ASSERT_EQ(n, 3);
  MfxEvent out;
  int keys[3];
  for (int i = 0; i < 3; i++) {
    ASSERT_EQ(q.GetAt(i, &out), S_OK);
    keys[i] = out.m_Note.m_byKey;
  }
  EXPECT_EQ(keys[0], 2);
  EXPECT_EQ(keys[1], 1);
  EXPECT_EQ(keys[2], 3);
  EXPECT_EQ(q.GetAt(3, &out), E_INVALIDARG);
  EXPECT_EQ(q.GetAt(-1, &out), E_INVALIDARG);
  EXPECT_EQ(q.GetAt(0, nullptr), E_POINTER);
  EXPECT_EQ(q.Add(nullptr), E_POINTER);
  EXPECT_EQ(q.GetCount(nullptr), E_POINTER);
}

// Tries values on both sides of each tested limit. The cases share one queue, so accepted events
// pile up and only the change in count is compared.
TEST(MfxEventQueue, ValidationTable) {
  CMidiEventQueue q;
  CIMfxBufferFactory* f = q.GetBufferFactory();
  struct Case {
    const char* what;
    MfxEvent e;
    HRESULT hr;
  };
  // A bank of -1 is accepted and stands for no bank, as the patch conversion further down shows;
  // otherwise the range is 0 to 16383. Both 16384 and -2 fit a short, so the cast does not hide
  // them from the check.
  auto patch = [](int bank, int method = 0, int p = 0) {
    MfxEvent e = Ev(0, MfxEvent::Patch);
    e.m_Patch.m_nBank = (short)bank;
    e.m_Patch.m_byBankSelMethod = (BYTE)method;
    e.m_Patch.m_byPatch = (BYTE)p;
    return e;
  };
  auto wheel = [](int v) {
    MfxEvent e = Ev(0, MfxEvent::Wheel);
    e.m_nWheel = (short)v;
    return e;
  };
  // Number and value are 14-bit quantities, so 16383 is the highest accepted for either. A WORD
  // can hold 16384, which leaves the refusal to the queue.
  auto rpn = [](LONG type, int num, int val) {
    MfxEvent e = Ev(0, type);
    e.m_Rpn.m_wNum = (WORD)num;
    e.m_Rpn.m_wVal = (WORD)val;
    return e;
  };
  auto data = [](LONG type, MFX_HBUFFER h) {
    MfxEvent e = Ev(0, type);
    e.m_hBuffer = h;
    return e;
  };
  auto two = [](LONG type, int a, int b) {
    MfxEvent e = Ev(0, type);
    e.m_Bytes.m_by0 = (BYTE)a;
    e.m_Bytes.m_by1 = (BYTE)b;
    return e;
  };
  MfxEvent relVel = NoteEv(0, 60, 100);
  relVel.m_Note.m_byVelOff = 128;
  MfxEvent chan16 = NoteEv(0, 60, 100, 16);
  MfxEvent hugeDur = NoteEv(0, 60, 100);
  hugeDur.m_Note.m_dwDuration = 0xFFFFFFFF;
  // These blocks come from the queue's own factory, because Add looks the handle up there and then
  // reads the bytes: a sysex needs at least F0 and F7, with F7 at its end.
  MFX_HBUFFER sysOk = Block(f, {0xF0, 0x7E, 0xF7});
  MFX_HBUFFER sysShort = Block(f, {0xF0});
  MFX_HBUFFER sysNoEnd = Block(f, {0xF0, 0x01, 0x02});
  MFX_HBUFFER sysMin = Block(f, {0xF0, 0xF7});
  // Text is UTF-16, low byte first: "hi" and its terminator take 6 bytes. The next block stops
  // after 4, without the terminator.
  MFX_HBUFFER textOk = Block(f, {'h', 0, 'i', 0, 0, 0});
  MFX_HBUFFER textNoNul = Block(f, {'h', 0, 'i', 0});
  // The bytes of this block would pass as a sysex, so a refusal can come only from the handle
  // belonging to another factory.
  CIMfxBufferFactory* other = new CIMfxBufferFactory;
  MFX_HBUFFER foreign = Block(other, {0xF0, 0xF7});
  std::vector<Case> cases = {
      {"note", NoteEv(0, 127, 127), S_OK},
      {"velocity 128", NoteEv(0, 60, 128), E_INVALIDARG},
      {"key 128", NoteEv(0, 128, 1), E_INVALIDARG},
      {"release velocity 128", relVel, E_INVALIDARG},
      {"channel 16", chan16, E_INVALIDARG},
      {"negative time", NoteEv(-1, 60, 1), E_INVALIDARG},
      {"kind 11", Ev(0, 11), E_INVALIDARG},
      {"kind -1", Ev(0, -1), E_INVALIDARG},
      {"duration not tested", hugeDur, S_OK},
      {"key aftertouch", two(MfxEvent::KeyAft, 127, 127), S_OK},
      {"key aftertouch 128", two(MfxEvent::KeyAft, 60, 128), E_INVALIDARG},
      {"controller 128", two(MfxEvent::Control, 128, 0), E_INVALIDARG},
      {"channel aftertouch ignores byte 10", two(MfxEvent::ChanAft, 200, 127), S_OK},
      {"channel aftertouch 128", two(MfxEvent::ChanAft, 0, 128), E_INVALIDARG},
      {"patch bank -1", patch(-1), S_OK},
      {"patch bank 16383", patch(16383, 3, 127), S_OK},
      {"patch bank -2", patch(-2), E_INVALIDARG},
      {"patch bank 16384", patch(16384), E_INVALIDARG},
      {"patch method 4", patch(0, 4), E_INVALIDARG},
      {"patch 128", patch(0, 0, 128), E_INVALIDARG},
      {"wheel limits", wheel(-8192), S_OK},
      {"wheel 8191", wheel(8191), S_OK},
      {"wheel 8192", wheel(8192), E_INVALIDARG},
      {"wheel -8193", wheel(-8193), E_INVALIDARG},
      {"rpn max", rpn(MfxEvent::RPN, 16383, 16383), S_OK},
      {"rpn 16384", rpn(MfxEvent::RPN, 16384, 0), E_INVALIDARG},
      {"nrpn value 16384", rpn(MfxEvent::NRPN, 0, 16384), E_INVALIDARG},
      {"sysex", data(MfxEvent::Sysx, sysOk), S_OK},
      {"sysex of two bytes", data(MfxEvent::Sysx, sysMin), S_OK},
      {"sysex of one byte", data(MfxEvent::Sysx, sysShort), E_INVALIDARG},
      {"sysex without F7", data(MfxEvent::Sysx, sysNoEnd), E_INVALIDARG},
      {"sysex null handle", data(MfxEvent::Sysx, 0), E_INVALIDARG},
      {"sysex of another factory", data(MfxEvent::Sysx, foreign), E_INVALIDARG},
      {"sysex made-up handle", data(MfxEvent::Sysx, 0x12345678), E_INVALIDARG},
      {"text", data(MfxEvent::Text, textOk), S_OK},
      {"lyric", data(MfxEvent::Lyric, textOk), S_OK},
      {"text without terminator", data(MfxEvent::Text, textNoNul), E_INVALIDARG},
  };
  for (const Case& c : cases) {
    int before = 0, after = 0;
    q.GetCount(&before);
    EXPECT_EQ(q.Add(&c.e), c.hr) << c.what;
    q.GetCount(&after);
    // A refused event must leave the count as it was, so an error code alone is not enough to
    // pass.
    EXPECT_EQ(after - before, c.hr == S_OK ? 1 : 0) << c.what;
  }
  // The second factory is kept until the loop is over, so that its handle still names a live block
  // when the queue refuses it.
  other->Release();
}

// Capacity is a multiple of 128 that stays above the count: 127 events fit in 128, while the 128th
// already takes it to 256. It falls back to 128 at 118 events and does not go below that when the
// queue is empty.
TEST(MfxEventQueue, CapacityStepsOf128AndShrinks) {
  CMidiEventQueue q;
  EXPECT_EQ(q.GetCapacity(), 128);
  for (int i = 0; i < 127; i++) {
    MfxEvent e = NoteEv(i, 60, 1);
    ASSERT_EQ(q.Add(&e), S_OK);
  }
  EXPECT_EQ(q.GetCapacity(), 128);
  MfxEvent e = NoteEv(500, 60, 1);
  ASSERT_EQ(q.Add(&e), S_OK);
  EXPECT_EQ(q.GetCount(), 128);
  EXPECT_EQ(q.GetCapacity(), 256);
  q.RemoveAt(0, 10);
  EXPECT_EQ(q.GetCount(), 118);
  EXPECT_EQ(q.GetCapacity(), 128);
  // Times 0 to 9 were removed, so 10 comes first. The unary plus makes a plain value of the field:
  // EXPECT_EQ takes its arguments by reference, and GCC does not bind one to a packed field.
  EXPECT_EQ(+q.GetAt(0L)->m_lTime, 10);
  q.RemoveAll();
  EXPECT_EQ(q.GetCount(), 0);
  EXPECT_EQ(q.GetCapacity(), 128);
  // 0x7FFFFF7F is one below a multiple of 128 and gets that multiple. A count of 0x7FFFFF80 would
  // need the next one, 0x80000000, which does not fit a signed 32-bit number, so the answer is -1.
  EXPECT_EQ(MfxQueueCapacityFor(0x7FFFFF7F), 0x7FFFFF80);
  EXPECT_EQ(MfxQueueCapacityFor(0x7FFFFF80), -1);
}

// A successful QueryInterface adds a reference, which has to be released at once; one left over
// would make the final Release return something other than 0.
TEST(MfxEventQueue, InterfacesAndSharedFactory) {
  CMidiEventQueue* q = new CMidiEventQueue;
  void* p = nullptr;
  EXPECT_EQ(q->QueryInterface(IID_IMfxEventQueue, &p), S_OK);
  EXPECT_EQ(p, static_cast<IMfxEventQueue2*>(q));
  static_cast<IUnknown*>(p)->Release();
  EXPECT_EQ(q->QueryInterface(IID_IMfxEventQueue2, &p), S_OK);
  static_cast<IUnknown*>(p)->Release();
  EXPECT_EQ(q->QueryInterface(IID_IUnknown, &p), S_OK);
  static_cast<IUnknown*>(p)->Release();
  // Starts from a value that is not null, to show that a failed query clears the pointer itself.
  p = reinterpret_cast<void*>(1);
  EXPECT_EQ(q->QueryInterface(IID_IMfxDataQueue, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);

  IMfxBufferFactory* f = nullptr;
  ASSERT_EQ(q->GetBufferFactory(&f), S_OK);
  EXPECT_EQ(f, q->GetBufferFactory());
  CMidiEventQueue* q2 = new CMidiEventQueue(q->GetBufferFactory());
  MFX_HBUFFER h = Block(q->GetBufferFactory(), {0xF0, 0x01, 0xF7});
  MfxEvent e = Ev(0, MfxEvent::Sysx);
  e.m_hBuffer = h;
  EXPECT_EQ(q2->Add(&e), S_OK) << "queues sharing a factory share its handles";
  // Gives back the reference GetBufferFactory(&f) added. Releasing q then drops its hold as well,
  // and the block must still resolve through q2.
  f->Release();
  EXPECT_EQ(q->Release(), 0u);
  // The factory lives on in the second queue.
  EXPECT_EQ(q2->Add(&e), S_OK);
  EXPECT_EQ(q2->Release(), 0u);
}

TEST(MfxBufferFactory, HandlesAreCheckedTokens) {
  CIMfxBufferFactory* f = new CIMfxBufferFactory;
  MFX_HBUFFER h = 0, h2 = 0;
  ASSERT_EQ(f->Create(5, &h), S_OK);
  EXPECT_NE(h, 0u);
  void* p = nullptr;
  DWORD cb = 0;
  ASSERT_EQ(f->GetPointer(h, &p, &cb), S_OK);
  EXPECT_EQ(cb, 5u);
  std::memcpy(p, "abcde", 5);
  // Resize makes a new block under a new handle and copies what fits, here the first 3 of 5 bytes.
  // A caller must go on with the new handle, while the old one keeps its full contents.
  ASSERT_EQ(f->Resize(h, 3, &h2), S_OK);
  EXPECT_NE(h2, h);
  void* p2 = nullptr;
  ASSERT_EQ(f->GetPointer(h2, &p2, &cb), S_OK);
  EXPECT_EQ(cb, 3u);
  EXPECT_EQ(std::memcmp(p2, "abc", 3), 0);
  // The old block stays.
  ASSERT_EQ(f->GetPointer(h, &p, nullptr), S_OK);
  EXPECT_EQ(std::memcmp(p, "abcde", 5), 0);
  // The same variable serves as the old handle and as the result. Growing from 3 to 8 bytes keeps
  // the 3; the contents of the added 5 are not tested.
  ASSERT_EQ(f->Resize(h2, 8, &h2), S_OK);
  ASSERT_EQ(f->GetPointer(h2, &p2, &cb), S_OK);
  EXPECT_EQ(cb, 8u);
  EXPECT_EQ(std::memcmp(p2, "abc", 3), 0);
  EXPECT_EQ(f->GetPointer(0, &p, nullptr), E_INVALIDARG);
  EXPECT_EQ(f->GetPointer(h, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(f->GetPointer(h2 + 1, &p, nullptr), E_INVALIDARG);
  EXPECT_EQ(f->Create(1, nullptr), E_POINTER);

  // Reset ends the life of every block at once: handles given out earlier stop resolving, and the
  // heap counts as empty.
  f->Reset();
  EXPECT_EQ(f->GetPointer(h, &p, nullptr), E_INVALIDARG);
  EXPECT_EQ(f->GetPointer(h2, &p, nullptr), E_INVALIDARG);
  EXPECT_EQ(f->GetHeapUsed(), 0u);
  f->Release();
}

// 0x80000 is 524288 bytes, and one block of that size is refused even on an empty heap. At 1000
// bytes each, 525 blocks would need 525000 and cannot fit; asking for at least 500 leaves up to
// 24288 bytes for what the heap spends beyond the data.
TEST(MfxBufferFactory, HeapNeverExceeds512K) {
  CIMfxBufferFactory* f = new CIMfxBufferFactory;
  MFX_HBUFFER h = 0;
  EXPECT_EQ(f->Create(0x80000, &h), E_OUTOFMEMORY);
  int made = 0;
  while (f->Create(1000, &h) == S_OK) made++;
  EXPECT_LE(f->GetHeapUsed(), (DWORD)CIMfxBufferFactory::MaxHeapSize);
  EXPECT_GE(made, 500);
  EXPECT_LT(made, 525);
  // Earlier blocks are still readable after the heap grew in chunks.
  void* p = nullptr;
  // h still holds the last block's handle, which relies on the failed Create that ended the loop
  // leaving it unchanged.
  EXPECT_EQ(f->GetPointer(h, &p, nullptr), S_OK);
  f->Reset();
  EXPECT_EQ(f->Create(1000, &h), S_OK);
  f->Release();
}

TEST(MfxDataQueue, ValidatesAndSorts) {
  CMidiDataQueue* q = new CMidiDataQueue;
  // Each word is a short message with the status in the low byte: 0x403C90 is status 0x90 with
  // data 0x3C and 0x40. a and c share time 10, so c has to stay behind a.
  MfxData a{10, 0x403C90}, b{5, 0x007B0}, c{10, 0x003C80};
  EXPECT_EQ(q->Add(&a), S_OK);
  EXPECT_EQ(q->Add(&b), S_OK);
  EXPECT_EQ(q->Add(&c), S_OK);
  // The first has a status below 0x80, the second has both data bytes above 0x7F, and the third
  // has only its first data byte above it.
  MfxData bad1{0, 0x403C70}, bad2{0, 0x80BC90}, bad3{0, 0x00BC90};
  EXPECT_EQ(q->Add(&bad1), E_INVALIDARG);
  EXPECT_EQ(q->Add(&bad2), E_INVALIDARG);
  EXPECT_EQ(q->Add(&bad3), E_INVALIDARG);
  EXPECT_EQ(q->Add(nullptr), E_POINTER);
  int n = 0;
  q->GetCount(&n);
  ASSERT_EQ(n, 3);
  MfxData out;
  q->GetAt(0, &out);
  EXPECT_EQ(+out.m_lTime, 5);
  q->GetAt(1, &out);
  EXPECT_EQ(+out.m_dwData, 0x403C90u);
  q->GetAt(2, &out);
  EXPECT_EQ(+out.m_dwData, 0x003C80u);
  EXPECT_EQ(q->GetAt(3, &out), E_INVALIDARG);
  void* p = nullptr;
  EXPECT_EQ(q->QueryInterface(IID_IMfxEventQueue, &p), E_NOINTERFACE);
  EXPECT_EQ(q->QueryInterface(IID_IMfxDataQueue, &p), S_OK);
  static_cast<IUnknown*>(p)->Release();
  EXPECT_EQ(q->Release(), 0u);
}

TEST(MfxConversion, SongEventsThereAndBack) {
  CMidiEventQueue q;
  // Note: release velocity 64 added and lost again; duration capped.
  CEvent note;
  note.Init(CEvent::Note | 3, 480);
  note.SetKey(61);
  note.SetVelocity(99);
  note.SetNoteDuration(500);
  // Only the low byte of the port fits the record, so 0x105 arrives as 0x05. The channel is split
  // from the kind here and joined to it again on the way back.
  ASSERT_TRUE(SeqEventsToMfxQueue(&q, note, 0x105));
  MfxEvent e;
  ASSERT_EQ(q.GetAt(0, &e), S_OK);
  EXPECT_EQ(+e.m_lTime, 480);
  EXPECT_EQ(+e.m_byPort, 0x05);
  EXPECT_EQ(+e.m_byChan, 3);
  EXPECT_EQ(+e.m_eType, MfxEvent::Note);
  EXPECT_EQ(+e.m_Note.m_byKey, 61);
  EXPECT_EQ(+e.m_Note.m_byVel, 99);
  EXPECT_EQ(+e.m_Note.m_byVelOff, 64);
  EXPECT_EQ(+e.m_Note.m_dwDuration, 500u);
  CEvent back = SeqMfxEventToEvent(&q, 0);
  EXPECT_EQ(back.GetKind(), CEvent::Note | 3);
  EXPECT_EQ(back.GetTime(), 480u);
  EXPECT_EQ(back.GetKey(), 61);
  EXPECT_EQ(back.GetVelocity(), 99);
  EXPECT_EQ(back.GetNoteDuration(), 500);

  // The queue is emptied before each new conversion because the checks read index 0, and an older
  // event at the same time would keep that place.
  q.RemoveAll();
  MfxEvent longNote = NoteEv(0, 60, 100);
  longNote.m_Note.m_dwDuration = 100000;
  ASSERT_EQ(q.Add(&longNote), S_OK);
  // A plug-in may give a 32-bit duration, but the song event's stops at 65535, so 100000 is cut to
  // that limit and does not wrap.
  EXPECT_EQ(SeqMfxEventToEvent(&q, 0).GetNoteDuration(), 65535);

  // NRPN keeps kind, number and value; the flag bit is dropped.
  q.RemoveAll();
  CEvent nrpn;
  nrpn.InitChannel(CEvent::NRPN | 9, 1234, 9999);
  nrpn.SetCtrlValue(9999, TRUE);
  ASSERT_TRUE(SeqEventsToMfxQueue(&q, nrpn, 0));
  ASSERT_EQ(q.GetAt(0, &e), S_OK);
  EXPECT_EQ(+e.m_eType, MfxEvent::NRPN);
  EXPECT_EQ(+e.m_Rpn.m_wNum, 1234);
  EXPECT_EQ(+e.m_Rpn.m_wVal, 9999);
  back = SeqMfxEventToEvent(&q, 0);
  EXPECT_EQ(back.GetType(), CEvent::NRPN);
  EXPECT_EQ(back.GetChannel(), 9);
  EXPECT_EQ(back.GetCtrlNum(), 1234);
  // Starts as TRUE, so the check below passes only if GetCtrlValue really writes FALSE.
  BOOL flag = TRUE;
  EXPECT_EQ(back.GetCtrlValue(&flag), 9999);
  EXPECT_FALSE(flag);

  // Wheel: centre is 0 in the plug-in's view.
  q.RemoveAll();
  CEvent wheel;
  wheel.Init(CEvent::Wheel, 0);
  // The song's wheel value is centred on 8192 and the record's on 0: 8292 becomes 100, and adding
  // 8192 restores it.
  wheel.SetValue14(8192 + 100);
  ASSERT_TRUE(SeqEventsToMfxQueue(&q, wheel, 0));
  ASSERT_EQ(q.GetAt(0, &e), S_OK);
  EXPECT_EQ(+e.m_nWheel, 100);
  EXPECT_EQ(SeqMfxEventToEvent(&q, 0).GetValue14(), 8292);

  // Patch with no bank.
  q.RemoveAll();
  CEvent patch;
  patch.Init(CEvent::Patch | 1, 0);
  patch.SetByte(4, 40);
  // 0xFFFF is the song's mark for no bank. In the record's signed short it reads as -1, which the
  // queue accepts.
  patch.SetBank(0xFFFF);
  ASSERT_TRUE(SeqEventsToMfxQueue(&q, patch, 0));
  ASSERT_EQ(q.GetAt(0, &e), S_OK);
  EXPECT_EQ(+e.m_Patch.m_nBank, -1);
  EXPECT_EQ(SeqMfxEventToEvent(&q, 0).GetBank(), 0xFFFF);
}

TEST(MfxConversion, DataKindsTravelAsBlocks) {
  CMidiEventQueue q;
  CEvent lyric;
  lyric.InitText(CEvent::Lyric, "la");
  lyric.SetTime(7);
  ASSERT_TRUE(SeqEventsToMfxQueue(&q, lyric, 0));
  MfxEvent e;
  ASSERT_EQ(q.GetAt(0, &e), S_OK);
  EXPECT_EQ(+e.m_eType, MfxEvent::Lyric);
  EXPECT_EQ(+e.m_byChan, 0);
  void* p = nullptr;
  DWORD cb = 0;
  ASSERT_EQ(q.GetBufferFactory()->GetPointer(e.m_hBuffer, &p, &cb), S_OK);
  // The conversion makes an 8-byte block for "la", two bytes more than the 6 that the letters and
  // one UTF-16 terminator take.
  EXPECT_EQ(cb, 8u);
  EXPECT_EQ(static_cast<char16_t*>(p)[0], u'l');
  CEvent back = SeqMfxEventToEvent(&q, 0);
  EXPECT_EQ(back.GetType(), CEvent::Lyric);
  EXPECT_STREQ(back.GetText(), "la");
  EXPECT_EQ(back.GetTime(), 7u);

  // A 1252 character survives through UTF-16.
  q.RemoveAll();
  CEvent text;
  // In code page 1252 the byte 0x80 is the euro sign, U+20AC, so its UTF-16 value differs from the
  // byte and both directions must use the same table.
  text.InitText(CEvent::Text, "caf\xE9 \x80");
  ASSERT_TRUE(SeqEventsToMfxQueue(&q, text, 0));
  EXPECT_STREQ(SeqMfxEventToEvent(&q, 0).GetText(), "caf\xE9 \x80");

  q.RemoveAll();
  const BYTE msg[] = {0xF0, 0x43, 0x10, 0x4C, 0xF7};
  CEvent sysx;
  sysx.InitSysxData(CEvent::SysxData, msg, 5);
  ASSERT_TRUE(SeqEventsToMfxQueue(&q, sysx, 0));
  back = SeqMfxEventToEvent(&q, 0);
  ASSERT_EQ(back.GetSysxDataLength(), 5);
  EXPECT_EQ(std::memcmp(back.GetSysxData(), msg, 5), 0);

  // A message without its end is refused, and nothing is added.
  const BYTE bad[] = {0xF0, 0x43};
  CEvent badSysx;
  badSysx.InitSysxData(CEvent::SysxData, bad, 2);
  EXPECT_FALSE(SeqEventsToMfxQueue(&q, badSysx, 0));
  // The one event is the good sysex from above. It stays in the queue on purpose, since the last
  // step reads it again.
  EXPECT_EQ(q.GetCount(), 1);

  // Kinds plug-ins do not see.
  CEvent mci;
  mci.InitText(CEvent::MCIcmd, "play x");
  EXPECT_FALSE(SeqEventsToMfxQueue(&q, mci, 0));
  CEvent bank;
  bank.Init(CEvent::SysxBank, 0);
  EXPECT_FALSE(SeqEventsToMfxQueue(&q, bank, 0));
  EXPECT_EQ(q.GetCount(), 1);

  // After the factory's reset the old handle no longer resolves: the event
  // comes back without data.
  q.GetBufferFactory()->Reset();
  back = SeqMfxEventToEvent(&q, 0);
  EXPECT_EQ(back.GetType(), CEvent::SysxData);
  EXPECT_EQ(back.GetSysxDataLength(), 0);
}
