// The three event filters as records: reset extents, the range and key
// tests, the channel/beat/tick tests in the event's own song, interpolation
// from the search to the replace ranges (held to each field), the script
// text a page records, and dialog 351 over the replace filter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CEvent.h"
#include "CEvtFiltPropPage.h"
#include "CGenPropertySheet.h"
#include "CMeterKeyMap.h"
#include "CPropPlain.h"
#include "CPropertySheet.h"
#include "CSeq.h"
#include "EventFilter.h"
#include "EvtFiltRes.h"
#include "MacroRecord.h"
#include "UndoTestSupport.h"

using namespace undotest;

namespace {

class EventFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeEventFilters();
    ASSERT_TRUE(AllocEventFilters(-1, 1));
    m_seq = CSeq::Create();
    SetMacroRecorder([this](const char* line) { m_lines.push_back(line); });
  }
  void TearDown() override {
    SetMacroRecorder(nullptr);
    CPropertySheet::SetModalHook(nullptr);
    CSeq::Destroy(m_seq);
    AllocEventFilters(-1, 1);
  }
  CSeq* m_seq = nullptr;
  std::vector<std::string> m_lines;
};

CEvent Kind(int kind, LONG t = 0) {
  CEvent e;
  e.Init(kind, (DWORD)t);
  return e;
}

CEvent Wheel(int value14, int ch = 0) {
  CEvent e = Kind(CEvent::Wheel | ch);
  e.SetValue14(value14);
  return e;
}

CEvent Patch(int patch, int bank) {
  CEvent e = Kind(CEvent::Patch);
  e.SetByte(4, (BYTE)patch);
  e.SetBank((WORD)bank);
  return e;
}

}  // namespace

TEST_F(EventFilterTest, AResetRecordHoldsEveryRangesExtent) {
  const EventFilter* f = GetEventFilter(0);
  ASSERT_NE(nullptr, f);
  const DWORD highs[EVENT_FILTER_RANGES] = {127, 127, 65535, 127, 127, 127, 127, 127, 127,
                                            16383, 15, 99, 1919, 16384, 16383, 16383, 16383, 16383};
  for (int k = 0; k < EVENT_FILTER_RANGES; k++) {
    EXPECT_EQ(k == EFR_BEAT ? 1u : 0u, f->ranges[k].low) << k;
    EXPECT_EQ(highs[k], f->ranges[k].high) << k;
    EXPECT_EQ(0u, f->ranges[k].exclude) << k;
  }
  for (DWORD k : f->kinds) EXPECT_EQ(1u, k);
  // Out-of-range indexes: the setters refuse, the records stay.
  EXPECT_FALSE(AllocEventFilters(3, 0));
  EXPECT_FALSE(SetEventFilterKind(3, 144, 0));
  EXPECT_FALSE(SetEventFilterKind(0, 99, 0));
  EXPECT_FALSE(SetEventFilterRange(0, 18, 0, 1, 2));
  EXPECT_FALSE(SetEventFilterRange(-1, 0, 0, 1, 2));
  EXPECT_EQ(1u, f->kinds[EFK_NOTE]);
  EXPECT_TRUE(EventMatchesFilter(7, Note(0, 60), m_seq)) << "an unknown filter passes everything";
  // Without the table every event passes.
  FreeEventFilters();
  EXPECT_EQ(nullptr, GetEventFilter(0));
  EXPECT_TRUE(EventMatchesFilter(0, Note(0, 60), m_seq));
  EXPECT_FALSE(SetEventFilterKind(0, 144, 0));
}

// One range or kind set on the select filter, and events that pass or fail.
TEST_F(EventFilterTest, RangesKeysAndKindsDecideTheMatch) {
  CEvent text = Kind(CEvent::Text, 7);
  const struct {
    const char* what;
    int k;  // range, or -1 for a kind flag (code, value in low)
    DWORD exclude, low, high;
    CEvent e;
    BOOL pass;
  } cases[] = {
      {"high below low acts as 10..100", EFR_NOTE_VEL, 0, 100, 10, Note(0, 60, 50), TRUE},
      {"high below low acts as 10..100", EFR_NOTE_VEL, 0, 100, 10, Note(0, 60, 101), FALSE},
      {"high below low acts as 10..100", EFR_NOTE_VEL, 0, 100, 10, Note(0, 60, 9), FALSE},
      {"excluding 0..63 passes 64", EFR_NOTE_VEL, 1, 0, 63, Note(0, 60, 64), TRUE},
      {"excluding 0..63 passes 127", EFR_NOTE_VEL, 1, 0, 63, Note(0, 60, 127), TRUE},
      {"excluding 0..63 fails 63", EFR_NOTE_VEL, 1, 0, 63, Note(0, 60, 63), FALSE},
      {"excluding 0..63 fails 0", EFR_NOTE_VEL, 1, 0, 63, Note(0, 60, 1), FALSE},
      {"every D: 2", EFR_NOTE_KEY, 0, 0x82, 0, Note(0, 2), TRUE},
      {"every D: 14", EFR_NOTE_KEY, 0, 0x82, 5, Note(0, 14), TRUE},
      {"every D: 62", EFR_NOTE_KEY, 0, 0x82, 127, Note(0, 62), TRUE},
      {"every D: not 63", EFR_NOTE_KEY, 0, 0x82, 127, Note(0, 63), FALSE},
      {"a spelling byte is not a key", EFR_NOTE_KEY, 0, 0x300 | 60, 0x300 | 60, Note(0, 60), TRUE},
      {"a key outside", EFR_NOTE_KEY, 0, 60, 72, Note(0, 73), FALSE},
      {"duration", EFR_NOTE_DUR, 0, 100, 200, Note(0, 60, 100, 60), FALSE},
      {"channel", EFR_CHANNEL, 0, 2, 3, Note(0, 60, 100, 60, 2), TRUE},
      {"channel", EFR_CHANNEL, 0, 2, 3, Note(0, 60, 100, 60, 4), FALSE},
      {"beat 2 only: tick 0 is beat 1", EFR_BEAT, 0, 2, 2, Note(0, 60), FALSE},
      {"beat 2 only: tick 120 is beat 2", EFR_BEAT, 0, 2, 2, Note(120, 60), TRUE},
      {"tick in beat", EFR_TICK, 0, 0, 10, Note(125, 60), TRUE},
      {"tick in beat", EFR_TICK, 0, 0, 10, Note(131, 60), FALSE},
      {"text on its flag alone", EFR_CHANNEL, 0, 5, 5, text, TRUE},
      {"text on its flag alone", EFR_BEAT, 0, 50, 50, text, TRUE},
      {"text left out", -1, 0, 1, 0, text, FALSE},
      {"notes left out", -1, 0, 144, 0, Note(0, 60), FALSE},
      {"controls stay", -1, 0, 144, 0, Ctrl(0, 7, 90), TRUE},
      {"wheel centre", EFR_WHEEL, 0, 8000, 8200, Wheel(8192), TRUE},
      {"wheel bottom", EFR_WHEEL, 0, 8000, 8200, Wheel(0), FALSE},
      {"patch without a bank is bank+1 0", EFR_BANK, 0, 0, 0, Patch(5, 0xFFFF), TRUE},
      {"patch with bank 0 is bank+1 1", EFR_BANK, 0, 0, 0, Patch(5, 0), FALSE},
      {"patch number", EFR_PATCH, 0, 0, 4, Patch(5, 0), FALSE},
      {"controller value", EFR_CTRL_VALUE, 0, 0, 89, Ctrl(0, 7, 90), FALSE},
  };
  for (const auto& c : cases) {
    AllocEventFilters(0, 1);
    if (c.k < 0) ASSERT_TRUE(SetEventFilterKind(0, (int)c.low, 0));
    else ASSERT_TRUE(SetEventFilterRange(0, c.k, c.exclude, c.low, c.high));
    EXPECT_EQ(c.pass, EventMatchesFilter(0, c.e, m_seq)) << c.what;
  }
}

// The beat and tick come from the event's own song: a song in 3/4 and one
// in 4/4 disagree about the beat of tick 360.
TEST_F(EventFilterTest, TheBeatIsTheEventsOwnSongs) {
  CSeq* waltz = CSeq::Create();
  CMeterEntry m = *waltz->GetMeterKeyMap()->GetEntry(0);
  m.nBeats = 3;
  ASSERT_TRUE(waltz->GetMeterKeyMap()->Reset(m));
  SetEventFilterRange(0, EFR_BEAT, 0, 4, 4);
  EXPECT_TRUE(EventMatchesFilter(0, Note(360, 60), m_seq));
  EXPECT_FALSE(EventMatchesFilter(0, Note(360, 60), waltz));
  CSeq::Destroy(waltz);
}

// Search ranges (filter 1) onto replace ranges (filter 2).
TEST_F(EventFilterTest, InterpolationMapsEachFieldAndHoldsItInItsRange) {
  struct Range {
    int k;
    DWORD sLow, sHigh, rLow, rHigh;
  };
  const struct {
    const char* what;
    std::vector<Range> ranges;
    CEvent in;
    int key, vel, chan, value14, bank;  // -2: not checked
  } cases[] = {
      {"key 66 of 60..72 onto 48..72", {{EFR_NOTE_KEY, 60, 72, 48, 72}}, Note(0, 66), 60, -2, 0, -2, -2},
      {"one-key replace range", {{EFR_NOTE_KEY, 0, 127, 60, 60}}, Note(0, 90), 60, -2, 0, -2, -2},
      {"one-value search range leaves the value", {{EFR_NOTE_VEL, 90, 90, 0, 10}}, Note(0, 60, 90), -2, 90, 0, -2, -2},
      {"a pitch class keeps the octave", {{EFR_NOTE_KEY, 0, 127, 0x82, 0}}, Note(0, 49), 50, -2, 0, -2, -2},
      {"velocity above 127 is held", {{EFR_NOTE_VEL, 0, 10, 0, 1000}}, Note(0, 60, 100), -2, 127, 0, -2, -2},
      {"velocity below 0 is held", {{EFR_NOTE_VEL, 100, 127, 0, 127}}, Note(0, 60, 10), -2, 0, 0, -2, -2},
      {"channel is held to 15", {{EFR_CHANNEL, 0, 1, 0, 40}}, Note(0, 60, 100, 60, 1), -2, -2, 15, -2, -2},
      {"wheel is held to 16383", {{EFR_WHEEL, 0, 8192, 0, 30000}}, Wheel(16383), -2, -2, 0, 16383, -2},
      {"bank is held to -1", {{EFR_BANK, 1, 100, 0, 0}}, Patch(1, 50), -2, -2, 0, -2, -1},
      {"bank is held to 16383", {{EFR_BANK, 0, 1, 0, 30000}}, Patch(1, 0), -2, -2, 0, -2, 16383},
  };
  for (const auto& c : cases) {
    AllocEventFilters(1, 1);
    AllocEventFilters(2, 1);
    for (const Range& r : c.ranges) {
      SetEventFilterRange(1, r.k, 0, r.sLow, r.sHigh);
      SetEventFilterRange(2, r.k, 0, r.rLow, r.rHigh);
    }
    CEvent e = c.in;
    InterpolateEvent(e);
    if (c.key != -2) {
      EXPECT_EQ(c.key, e.GetKey()) << c.what;
    }
    if (c.vel != -2) {
      EXPECT_EQ(c.vel, e.GetVelocity()) << c.what;
    }
    EXPECT_EQ(c.chan, e.GetChannel()) << c.what;
    if (c.value14 != -2) {
      EXPECT_EQ(c.value14, e.GetValue14()) << c.what;
    }
    if (c.bank != -2) {
      EXPECT_EQ(c.bank, (int)(short)e.GetBank()) << c.what;
    }
  }
  // A one-key replace range gives its spelling byte; a key that keeps its
  // pitch class keeps its spelling; another pitch class loses it.
  AllocEventFilters(1, 1);
  AllocEventFilters(2, 1);
  SetEventFilterRange(2, EFR_NOTE_KEY, 0, (1u << 8) | 60, (1u << 8) | 60);
  CEvent n = Note(0, 61);
  InterpolateEvent(n);
  EXPECT_EQ(60, n.GetKey());
  EXPECT_EQ(1, n.GetEnharmonic());
  SetEventFilterRange(1, EFR_NOTE_KEY, 0, 0, 127);
  SetEventFilterRange(2, EFR_NOTE_KEY, 0, 12, 139);  // up an octave
  CEvent kept = Note(0, 61);
  kept.SetEnharmonic(3);
  InterpolateEvent(kept);
  EXPECT_EQ(73, kept.GetKey());
  EXPECT_EQ(3, kept.GetEnharmonic());
  SetEventFilterRange(2, EFR_NOTE_KEY, 0, 1, 128);  // up a semitone
  CEvent moved = Note(0, 61);
  moved.SetEnharmonic(3);
  InterpolateEvent(moved);
  EXPECT_EQ(62, moved.GetKey());
  EXPECT_EQ(0, moved.GetEnharmonic());
  // Kinds without ranges are left alone, channel and all.
  AllocEventFilters(2, 1);
  SetEventFilterRange(2, EFR_CHANNEL, 0, 9, 9);
  CEvent text = Kind(CEvent::Text, 5);
  InterpolateEvent(text);
  EXPECT_EQ(CEvent::Text, text.GetType());
}

// The page's script text: a reset filter is one line; a changed range, a
// left-out kind; the replace filter's one-key range gets a spelling.
TEST_F(EventFilterTest, APageRecordsItsFilterAsScriptLines) {
  CEvtFiltPropPage page(m_seq, nullptr, 1);
  ASSERT_TRUE(page.SelectFilter());
  EXPECT_TRUE(page.RecordFilterScript());
  EXPECT_EQ((std::vector<std::string>{"(ResetFilter 1 1)"}), m_lines);
  m_lines.clear();
  SetEventFilterRange(1, EFR_NOTE_VEL, 1, 0, 63);
  SetEventFilterKind(1, 160, 0);
  SetEventFilterRange(1, EFR_KEYAFT_KEY, 0, 1, 2);  // not recorded: the kind is out
  SetEventFilterRange(1, EFR_TICK, 0, 0, 99);
  SetEventFilterKind(1, 7, 0);
  page.RecordFilterScript();
  EXPECT_EQ((std::vector<std::string>{"(ResetFilter 1 1)", "(SetFilterRange 1 1 0 0 63)",
                                      "(SetFilterKind 1 KEYAFT 0)", "(SetFilterRange 1 12 1 0 99)",
                                      "(SetFilterKind 1 CHORD 0)"}),
            m_lines);
  m_lines.clear();
  SetEventFilterRange(2, EFR_NOTE_KEY, 0, 61, 61);
  CEvtFiltPropPage replace(m_seq, nullptr, 2);
  ASSERT_TRUE(replace.SelectFilter());
  replace.RecordFilterScript();
  const EventFilterRange& r = GetEventFilter(2)->ranges[EFR_NOTE_KEY];
  EXPECT_EQ(r.low, r.high);
  EXPECT_EQ(61u, r.low & 0xFF);
  EXPECT_NE(0u, r.low >> 8) << "the key got a spelling";
  ASSERT_EQ(2u, m_lines.size());
  EXPECT_EQ("(SetFilterRange 2 0 1 " + std::to_string(r.low) + " " + std::to_string(r.low) + ")", m_lines[1]);
  // Out of range: no record to select.
  CEvtFiltPropPage none(m_seq, nullptr, 3);
  EXPECT_FALSE(none.SelectFilter());
}

// Every value the page shows reads back as itself: OK never stops at a
// value the page wrote.
TEST_F(EventFilterTest, ThePagesValuesReadBackWhatTheyShow) {
  CEvtFiltProps props;
  for (int n = 0; n < EVENT_FILTER_COUNT; n++) {
    props.FromRecord(*GetEventFilter(n));
    EventFilter back = {};
    props.ToRecord(back);
    EXPECT_EQ(0, std::memcmp(&back, GetEventFilter(n), sizeof back)) << n;
    for (CSeq* song : {m_seq})
      for (int i = 0; i < props.GetCount(); i++) {
        CString text;
        props.GetAt(i)->ToString(text, song);
        CProperty* probe = props.GetAt(i)->Clone();
        EXPECT_TRUE(probe->FromString(text, song)) << i << ": " << text.GetString();
        delete probe;
      }
  }
}

// Dialog 351 over the replace filter: the kinds, beat, tick and None are
// off; the ranges of included kinds and the channel stay on.
TEST_F(EventFilterTest, TheReplacePageOffersOnlyTheRanges) {
  CEvtFiltPropPage page(m_seq, nullptr, 2);
  CGenPropertySheet sheet("Event Filter - Replace");
  sheet.AddPage(&page);
  std::vector<std::pair<int, bool>> seen;
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    CPropertyPage* p = s->GetActivePage();
    for (int id : {IDC_FILT_NOTE, IDC_FILT_WHEEL, IDC_FILT_TEXT, IDC_FILT_HAIRPIN, IDC_FILT_BEAT_MIN, IDC_FILT_TICK_MAX,
                   IDC_FILT_NONE, IDC_FILT_NOTE_KEY_EXC, IDC_FILT_NOTE_KEY_MIN, IDC_FILT_CHANNEL_MIN, IDC_FILT_ALL})
      seen.push_back({id, p->GetDlgItem(id)->IsWindowEnabled() != FALSE});
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  sheet.DoModal();
  const std::vector<std::pair<int, bool>> want = {
      {IDC_FILT_NOTE, false},        {IDC_FILT_WHEEL, false},    {IDC_FILT_TEXT, false},
      {IDC_FILT_HAIRPIN, false},     {IDC_FILT_BEAT_MIN, false}, {IDC_FILT_TICK_MAX, false},
      {IDC_FILT_NONE, false},        {IDC_FILT_NOTE_KEY_EXC, false}, {IDC_FILT_NOTE_KEY_MIN, true},
      {IDC_FILT_CHANNEL_MIN, true},  {IDC_FILT_ALL, true},
  };
  EXPECT_EQ(want, seen);
}
