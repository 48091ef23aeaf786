/*
 * Checks what a plug-in can ask of its host through CMidiFxContext: tempo, meter and key maps,
 * name lists, timer pulses, an offline selection, and documents loaded from streams. A test
 * creates a context on the fixture's song, queries it for interfaces and releases each one, and
 * several tests assert the exact reference counts. Documents come from a context's CreateDocument
 * and are filled either by Load from a stream or by adding tracks to the song inside. Smf()
 * supplies the small MIDI file whose values the document tests expect back.
 */
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CFileStream.h"
#include "CIMfxDocument.h"
#include "CIMfxNameList.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CMidiFxContext.h"
#include "CMidiFxInsert.h"
#include "CNameList.h"
#include "MidiPlugInTestSupport.h"

using mfxtest::kTranspose;
using mfxtest::PlugInTest;

namespace {

// A pointer that comes back carries its own reference, which the caller must release; a refused
// interface gives null.
template <class I>
I* Ask(IUnknown* unk, REFIID iid) {
  I* p = nullptr;
  return SUCCEEDED(unk->QueryInterface(iid, (void**)&p)) ? p : nullptr;
}

TEST_F(PlugInTest, AChainsContextAnswersItsSixInterfacesAndNoSelection) {
  // The tick figures below rest on this: a quarter is 120 ticks, a 4/4 measure 480 and an eighth
  // 60.
  song->m_nTimebase = 120;
  // The beat unit is stored as a power of two, so 3 means 2^3, an eighth.
  CMeterEntry m{5, 3, 3, -2, 0, 0, 0};   // 3/8 from measure 5, two flats
  ASSERT_TRUE(song->GetMeterKeyMap()->Insert(m));
  auto* ctx = new CMidiFxContext(song);
  IUnknown* unk = static_cast<IMfxTempoMap*>(ctx);
  // Starts out non-null, so the null seen afterwards shows that the refusal cleared it.
  void* none = &none;
  EXPECT_EQ(unk->QueryInterface(IID_IMfxSelection, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(unk->QueryInterface(IID_IMfxSelection, nullptr), E_POINTER);

  auto* tempo = Ask<IMfxTempoMap>(unk, IID_IMfxTempoMap);
  ASSERT_NE(tempo, nullptr);
  EXPECT_EQ(tempo->GetTimebase(), 120);
  EXPECT_EQ(tempo->TicksToMilliseconds(240), 1000) << "two quarters at 120 BPM";
  EXPECT_EQ(tempo->MillisecondsToTicks(500), 120);
  EXPECT_EQ(tempo->GetTempoCount(), 1);
  LONG tick = -1;
  int bpm = 0;
  ASSERT_EQ(tempo->GetTempo(0, &tick, &bpm), S_OK);
  // Tempos are given in hundredths of a beat per minute: 12000 is 120 BPM.
  EXPECT_EQ(bpm, 12000);
  EXPECT_EQ(tempo->GetTempo(-1, &tick, &bpm), E_INVALIDARG);
  EXPECT_EQ(tempo->GetTempo(1, &tick, &bpm), E_INVALIDARG);
  EXPECT_EQ(tempo->GetTempo(0, nullptr, &bpm), E_POINTER);

  auto* meter = Ask<IMfxMeterMap>(unk, IID_IMfxMeterMap);
  ASSERT_NE(meter, nullptr);
  // The meter the song starts with, plus the one inserted at measure 5.
  EXPECT_EQ(meter->GetMeterCount(), 2);
  int beats = 0, unit = 0;
  ASSERT_EQ(meter->GetMeter(1, &tick, &beats, &unit), S_OK);
  // Four measures of 4/4 come before measure 5, so it begins at tick 1920.
  EXPECT_EQ(tick, 4 * 480);
  EXPECT_EQ(beats, 3);
  EXPECT_EQ(unit, 3);
  EXPECT_EQ(meter->FindMeterIndex(4 * 480), 1);
  int mm = 0, bb = 0, tt = 0;
  // Measures and beats count from 1, ticks from 0. The position is 65 ticks into measure 5: one
  // eighth of 60 is complete, which gives beat 2, tick 5.
  ASSERT_EQ(meter->TicksToMeasureBeatTick(4 * 480 + 60 + 5, &mm, &bb, &tt), S_OK);
  EXPECT_EQ(std::vector<int>({mm, bb, tt}), std::vector<int>({5, 2, 5}));
  EXPECT_EQ(meter->MeasureBeatTickToTicks(5, 2, 5), 4 * 480 + 65);
  EXPECT_EQ(meter->TicksToMeasureBeatTick(0, &mm, nullptr, &tt), E_POINTER);
  auto* keys = Ask<IMfxKeySigMap>(unk, IID_IMfxKeySigMap);
  int key = 0;
  ASSERT_EQ(keys->GetKey(1, &tick, &key), S_OK);
  EXPECT_EQ(key, -2);
  EXPECT_EQ(keys->GetKey(2, &tick, &key), E_INVALIDARG);

  // Every part counts on the one object.
  ctx->Release();
  // The creator's reference and three from Ask made four; the context's release left three, so
  // this one leaves two, for tempo and keys. The refused queries added none.
  EXPECT_EQ(meter->Release(), 2u);
  keys->Release();
  auto* docs = Ask<IMfxDocumentFactory>(tempo, IID_IMfxDocumentFactory);
  ASSERT_NE(docs, nullptr);
  IUnknown* outer = unk;
  void* doc = &doc;
  // A non-null outer object asks for aggregation, which is refused, so there is no document to
  // release.
  EXPECT_EQ(docs->CreateDocument(outer, IID_IMfxDocument, &doc), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(docs->Reserved(nullptr), E_NOTIMPL);
  docs->Release();
  EXPECT_EQ(tempo->Release(), 0u);
}

// The interface that the chain's context refused is offered once SetSelection has been called, so
// plug-ins can tell offline work from playing.
TEST_F(PlugInTest, AnOfflineContextGivesItsSelection) {
  auto* ctx = new CMidiFxContext(song);
  // Without events the first start is the largest LONG and the last end is 0. Both must reach the
  // plug-in unchanged, though the start then lies after the end.
  ctx->SetSelection(0, 959, 0x7FFFFFFF, 0, 0);   // a selection without events
  auto* sel = Ask<IMfxSelection>(static_cast<IMfxTempoMap*>(ctx), IID_IMfxSelection);
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(sel->GetThru(), 959);
  EXPECT_EQ(sel->GetFirstEventStart(), 0x7FFFFFFF);
  EXPECT_EQ(sel->GetLastEventEnd(), 0);
  sel->Release();
  ctx->Release();
}

TEST_F(PlugInTest, NameListsAreTheEnginesAndTextsAreCutToTheBuffer) {
  auto* ctx = new CMidiFxContext(song);
  IMfxNameListSet* set = nullptr;
  ASSERT_EQ(ctx->GetPatchNameSet(&set), S_OK);
  int n = 0;
  ASSERT_EQ(set->GetCount(&n), S_OK);
  EXPECT_EQ(n, SeqGetPatchNameLists()->GetSize());
  IMfxNameList* list = nullptr;
  EXPECT_EQ(set->GetAt(n, &list), E_INVALIDARG);
  EXPECT_EQ(set->GetAt(-1, &list), E_INVALIDARG);
  ASSERT_EQ(set->GetAt(0, &list), S_OK);
  // Room for three characters and the terminator, which is why the engine's title is cut to three
  // for the comparison.
  char title[4];
  ASSERT_EQ(list->GetTitle(title, sizeof title), S_OK);
  EXPECT_EQ(std::string(title), std::string(SeqGetPatchNameLists()->GetAt(0)->GetListName()).substr(0, 3));
  EXPECT_EQ(list->GetTitle(nullptr, 4), E_POINTER);
  ASSERT_EQ(list->GetCount(&n), S_OK);
  EXPECT_EQ(n, 128) << "the range, not the names held";
  list->Release();
  set->Release();
  EXPECT_EQ(ctx->GetNoteNameSet(nullptr), E_POINTER);
  ctx->Release();

  // RPN lists are not offered to plug-ins, but their wrapper keeps the range.
  ASSERT_GT(SeqGetRpnNameLists()->GetSize(), 0);
  auto* rpn = new CIMfxNameList(SeqGetRpnNameLists()->GetAt(0));
  char name[16];
  // 16383 is the highest 14-bit number, 128 * 128 - 1, so it must be accepted and 16384 refused.
  ASSERT_EQ(rpn->GetName(16383, name, sizeof name), S_OK);
  EXPECT_STREQ(name, SeqGetRpnNameLists()->GetAt(0)->GetName(16383));
  EXPECT_EQ(rpn->GetName(16384, name, sizeof name), E_INVALIDARG);
  EXPECT_EQ(rpn->GetName(-1, name, sizeof name), E_INVALIDARG);
  rpn->Release();
}

TEST_F(PlugInTest, PulsesAPlugInNeverEndedStopWithItsContext) {
  // The count is shared by all contexts, so the test compares with the value found at the start.
  LONG before = SeqGetPlugInPulseCount();
  auto* ctx = new CMidiFxContext(song);
  LONG period = 0;
  EXPECT_EQ(ctx->GetPulsePeriod(&period), S_OK);
  EXPECT_EQ(period, 500);
  // Begins are counted, not merged: two begins and one end leave one pulse request open, and the
  // context's release has to close it.
  ctx->BeginPulses();
  ctx->BeginPulses();
  ctx->EndPulses();
  EXPECT_EQ(SeqGetPlugInPulseCount(), before + 1);
  ctx->Release();
  EXPECT_EQ(SeqGetPlugInPulseCount(), before);
}

// ---- documents ----

std::string Smf() {
  // MIDI files store lengths with the high byte first: 6 becomes 00 00 00 06.
  auto u32be = [](DWORD v) { return std::string{(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v}; };
  // The explicit lengths are needed because each piece contains zero bytes; built without one, a
  // string starting with \x00 would come out empty. They must be adjusted when a piece changes.
  std::string conductor = std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7) +        // 120 BPM
                          std::string("\x00\xFF\x58\x04\x03\x02\x18\x08", 8) +    // 3/4
                          std::string("\x00\xFF\x06\x05Verse", 9) + std::string("\x00\xFF\x2F\x00", 4);
  // The literal is split before "Bass" because B and a are hex digits and would be read as part of
  // the \x04 escape. The note-off comes 0x78 ticks after the note-on, so key 60 lasts 120 ticks.
  std::string notes = std::string("\x00\xFF\x03\x04" "Bass", 8) + std::string("\x00\x90\x3C\x64", 4) +
                      std::string("\x78\x80\x3C\x40", 4) + std::string("\x00\xFF\x2F\x00", 4);
  // The six header bytes say format 1, two tracks and 120 ticks to the quarter.
  return std::string("MThd", 4) + u32be(6) + std::string("\x00\x01\x00\x02\x00\x78", 6) + "MTrk" +
         u32be((DWORD)conductor.size()) + conductor + "MTrk" + u32be((DWORD)notes.size()) + notes;
}

// The context is released before returning, so the caller has just the document to release.
IMfxDocument* NewDocument(CSeq* pSeq) {
  auto* ctx = new CMidiFxContext(pSeq);
  IMfxDocument* doc = nullptr;
  EXPECT_EQ(ctx->CreateDocument(nullptr, IID_IMfxDocument, (void**)&doc), S_OK);
  ctx->Release();
  return doc;
}

// The number of the document's first track that holds a clip.
int NoteTrack(IMfxDocument* doc) {
  // The loop walks positions but returns the key, because GetTrackEvents is asked by track number.
  // The cast holds for documents made by NewDocument.
  CSeq* s = static_cast<CIMfxDocument*>(doc)->GetSeq();
  for (int i = 0; i < s->m_Tracks.GetCount(); i++)
    if (s->m_Tracks.GetValueAt(i)->GetClipCount()) return s->m_Tracks.GetKeyAt(i);
  return -1;
}

TEST_F(PlugInTest, ADocumentReadsAMidiFileFromAStreamWithItsMaps) {
  std::string path = fmtest::MakeTempDir("doc") + "/pattern.mid";
  ASSERT_TRUE(fmtest::WriteFile(path, Smf()));
  IStream* stream = nullptr;
  ASSERT_EQ(SHCreateStreamOnFile(path.c_str(), STGM_READ, &stream), S_OK);
  IMfxDocument* doc = NewDocument(song);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->Load(stream), S_OK);   // the document took the stream's reference

  IMfxEventQueue* q = nullptr;
  EXPECT_EQ(doc->GetTrackEvents(999, &q), E_INVALIDARG);
  EXPECT_EQ(q, nullptr);
  ASSERT_EQ(doc->GetTrackEvents(NoteTrack(doc), &q), S_OK);
  int n = 0;
  q->GetCount(&n);
  ASSERT_GE(n, 1);
  MfxEvent e;
  ASSERT_EQ(q->GetAt(0, &e), S_OK);
  EXPECT_EQ(LONG{e.m_eType}, MfxEvent::Note);   // copies: the record is packed
  EXPECT_EQ(e.m_Note.m_byKey, 60);
  EXPECT_EQ(DWORD{e.m_Note.m_dwDuration}, 120u);
  q->Release();

  IMfxTempoMap* tempo = nullptr;
  ASSERT_EQ(doc->GetTempoMap(&tempo), S_OK);
  LONG t = -1;
  int v = 0;
  ASSERT_EQ(tempo->GetTempo(0, &t, &v), S_OK);
  EXPECT_EQ(v, 12000);
  // This comes from the file's header; the tempo of 12000 comes from its conductor track.
  EXPECT_EQ(tempo->GetTimebase(), 120);
  IMfxMeterMap* meter = nullptr;
  ASSERT_EQ(doc->GetMeterMap(&meter), S_OK);
  int beats = 0, unit = 0;
  ASSERT_EQ(meter->GetMeter(0, &t, &beats, &unit), S_OK);
  EXPECT_EQ(beats, 3);
  EXPECT_EQ(unit, 2);
  IMfxMarkerMap* markers = nullptr;
  ASSERT_EQ(doc->GetMarkerMap(&markers), S_OK);
  ASSERT_EQ(markers->GetMarkerCount(), 1);
  int base = -1;
  LPOLESTR name = nullptr;
  ASSERT_EQ(markers->GetMarker(0, &t, &base, &name), S_OK);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(base, 0);
  EXPECT_EQ(std::u16string(name), u"Verse");
  // GetMarker allocates the text with the COM task allocator and leaves freeing it to the caller.
  CoTaskMemFree(name);
  EXPECT_EQ(markers->GetMarker(1, &t, &base, &name), E_INVALIDARG);
  // The maps go before the document.
  tempo->Release();
  meter->Release();
  markers->Release();
  doc->Release();
}

TEST_F(PlugInTest, ADocumentReleasesTheStreamItWasGivenWhateverTheLoadGave) {
  IMfxDocument* doc = NewDocument(song);
  // Created with one reference and raised to two by AddRef. If the failed load gives back the one
  // it was handed, the test's own Release reaches 0.
  auto* junk = new CMemoryStream(std::vector<BYTE>{'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'n', 'g'});
  junk->AddRef();   // the test's own, to see the document's go
  EXPECT_EQ(doc->Load(junk), STG_E_READFAULT);
  EXPECT_EQ(junk->Release(), 0u);
  EXPECT_EQ(doc->Load(nullptr), E_POINTER);
  doc->Release();
}

// Events on a MIDI track take the track's channel: the note written on 3 is delivered on 9. On an
// audio track controller 91 keeps channel 2, while controller 7 is moved to 9 like the rest.
TEST_F(PlugInTest, ATracksQueueTakesItsChannelAndLeavesOutWhatPlugInsDoNotSee) {
  IMfxDocument* doc = NewDocument(song);
  // The tracks are built straight into the document's own song, so no Load is needed before asking
  // for events.
  CSeq* s = static_cast<CIMfxDocument*>(doc)->GetSeq();
  CTrack* midi = CTrack::Create(s, 1);
  midi->SetPort(0);
  midi->SetChannel(9);
  CStream* c = CStream::Create(midi, 1, TRUE);
  playtest::Add(c, playtest::Note(10, 3, 40, 90, 20));
  CEvent text;
  text.Init(CEvent::Text, 20);
  text.SetText("hello");
  playtest::Add(c, text);
  CEvent mci;
  mci.Init(CEvent::MCIcmd, 30);
  mci.SetText("play x");
  playtest::Add(c, mci);
  CTrack* audio = CTrack::Create(s, 2);
  // Port -1 is what sets this track apart from the MIDI track above; the channel is the same 9, so
  // a difference in the result can't come from there.
  audio->SetPort(-1);
  audio->SetChannel(9);
  CStream* a = CStream::Create(audio, 1, TRUE);
  playtest::Add(a, playtest::Ctrl(0, 2, 91, 40));
  playtest::Add(a, playtest::Ctrl(1, 2, 7, 100));

  IMfxEventQueue* q = nullptr;
  ASSERT_EQ(doc->GetTrackEvents(1, &q), S_OK);
  int n = 0;
  q->GetCount(&n);
  ASSERT_EQ(n, 2) << "the note and the text; no MCI command";
  MfxEvent e;
  q->GetAt(0, &e);
  EXPECT_EQ(e.m_byChan, 9);
  q->GetAt(1, &e);
  EXPECT_EQ(LONG{e.m_eType}, MfxEvent::Text);
  q->Release();
  ASSERT_EQ(doc->GetTrackEvents(2, &q), S_OK);
  q->GetCount(&n);
  ASSERT_EQ(n, 2);
  q->GetAt(0, &e);
  EXPECT_EQ(e.m_byChan, 2) << "an audio track's effect send keeps its channel";
  q->GetAt(1, &e);
  EXPECT_EQ(e.m_byChan, 9);
  q->Release();
  doc->Release();
}

// Each round has its own document, stream and queue, while both threads share the fixture's song
// and the file. What is put to the test is whatever loading shares inside the engine.
TEST_F(PlugInTest, DocumentsLoadOnTwoThreadsAtOnce) {
  std::string path = fmtest::MakeTempDir("docs") + "/pattern.mid";
  ASSERT_TRUE(fmtest::WriteFile(path, Smf()));
  auto loads = [&](int* pGood) {
    for (int i = 0; i < 20; i++) {
      IMfxDocument* doc = NewDocument(song);
      IStream* stream = nullptr;
      if (SHCreateStreamOnFile(path.c_str(), STGM_READ, &stream) != S_OK) continue;
      IMfxEventQueue* q = nullptr;
      int n = 0;
      // Load takes over the stream's reference, so the loop doesn't release it. A failure at
      // either step leaves n at 0 and the round uncounted.
      if (doc->Load(stream) == S_OK && doc->GetTrackEvents(NoteTrack(doc), &q) == S_OK) {
        q->GetCount(&n);
        q->Release();
      }
      if (n >= 1) (*pGood)++;
      doc->Release();
    }
  };
  int a = 0, b = 0;
  // Each thread counts in its own variable and the totals are read only after both joins, so the
  // counters need no lock.
  std::thread t1(loads, &a), t2(loads, &b);
  t1.join();
  t2.join();
  EXPECT_EQ(a, 20);
  EXPECT_EQ(b, 20);
}

}  // namespace
