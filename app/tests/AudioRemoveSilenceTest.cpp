// Edit > Audio > Remove Silence over clips sox made (a tone, a second of
// silence, a tone): split mode cuts the event into its sounding parts, in
// place the quiet stretch becomes zeros and the event keeps its length;
// parts outside the range stay as they were, an event without a quiet
// stretch does not change, and old presets come in as decibels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "CCmdAudRemSilence.h"
#include "CCommandFactory.h"
#include "CPropertySheet.h"
#include "CUndoHistory.h"
#include "DialogTestSupport.h"
#include "DocAudioTestSupport.h"
#include "MacroRecord.h"
#include "RemoveSilenceRes.h"
#include "SongCmdRes.h"
#include "com/COleVariant.h"
#include "com/Unknwn.h"
#include "com/VariantArchive.h"

using docaudtest::DocAudioTest;

namespace {

// The command's values live for the program run: each test starts from
// those of a program start and leaves them so.
struct RemSilenceValues {
  RemSilenceValues() { Reset(); }
  ~RemSilenceValues() {
    Reset();
    CPropertySheet::SetModalHook(nullptr);
  }
  static void Reset() {
    CCmdAudRemSilence::Props() = CRemSilenceProps();
    CCmdAudRemSilence::s_bStockTaken = FALSE;
  }
};

struct Span {
  LONG start, end;   // song samples
  bool operator==(const Span& o) const { return start == o.start && end == o.end; }
};
std::ostream& operator<<(std::ostream& os, const Span& s) { return os << "[" << s.start << ", " << s.end << ")"; }

class AudioRemoveSilenceTest : public DocAudioTest {
 protected:
  RemSilenceValues m_values;
  // Track 5 at tick 0: 0.5 s of 441 Hz, 1 s of silence, 0.5 s of 441 Hz.
  CStream* AddGappedTone(int nTrack = 5) {
    CStream* c = AddTone(nTrack, 0, "0.5 sine 441 vol 0.25 : synth 1 sine 441 vol 0 : synth 0.5 sine 441 vol 0.25",
                         "gapped.wav");
    Select(nTrack, 0, 100000);
    return c;
  }
  void Select(int nTrack, LONG from, LONG thru) {
    CTrkEvtSelection* sel = m_doc->GetSelection();
    sel->SelectNone();
    sel->SelectTrack(nTrack, TRUE);
    sel->SetTimeRange(from, thru);
  }
  static std::vector<Span> Spans(const CStream* c) {
    std::vector<Span> out;
    for (int i = 0; i < c->GetEventCount(); i++) {
      LONG s = 0, e = 0;
      c->GetEventSpan(i, &s, &e);
      out.push_back({s, e});
    }
    return out;
  }
  // Runs the command from a script's values: stock gate, split as told.
  BOOL Run(BOOL bSplit) {
    CRemSilenceProps& p = CCmdAudRemSilence::Props();
    p.TakeStock();
    p.m_bSplit.m_bValue = bSplit;
    CCommand* cmd = CCommandFactory::Get().Create(ID_AUDIO_REMSILENCE);
    const BOOL ok = cmd->Do(m_doc->GetSelection());
    if (ok && cmd->CanUndo())
      m_doc->GetUndoHistory().Add(cmd);
    else
      delete cmd;
    return ok;
  }
  LONG Rate() const { return seq->GetSampleRate(); }
};

}  // namespace

TEST_F(AudioRemoveSilenceTest, SplitModeKeepsTheSoundingPartsAsEvents) {
  CStream* c = AddGappedTone();
  ASSERT_EQ(Spans(c), (std::vector<Span>{{0, 2 * Rate()}}));
  const std::vector<int> whole = SamplesOf(c);
  ASSERT_TRUE(Enabled(ID_AUDIO_REMSILENCE));
  // Interactively: the page shows the engine's stock gate and OK runs it.
  std::vector<std::string> lines;
  SetMacroRecorder([&](const char* l) { lines.push_back(l); });
  CPropertySheet::SetModalHook([](CPropertySheet* s) {
    CString open;
    s->GetPage(0)->GetDlgItemText(IDC_REMSIL_OPEN, open);
    EXPECT_EQ(std::string(open.GetString()), "-48");
    dlgtest::Press(s, IDOK);
  });
  ASSERT_TRUE(Exec(ID_AUDIO_REMSILENCE));
  SetMacroRecorder(nullptr);
  for (const auto& box : AfxMessageBoxLog()) ADD_FAILURE() << box.text;
  EXPECT_EQ(lines.size(), 1u) << "a successful run is recorded";
  const std::vector<Span> spans = Spans(c);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].start, 0);
  EXPECT_NEAR(spans[0].end, Rate() / 2, Rate() / 50);
  EXPECT_NEAR(spans[1].start, 3 * Rate() / 2, Rate() / 50) << "the second tone where it was";
  EXPECT_EQ(spans[1].end, 2 * Rate());
  // Each piece holds the audio of its place.
  for (int i = 0; i < 2; i++) {
    const std::vector<int> v = SamplesOf(c, i);
    const size_t at = (size_t)spans[(size_t)i].start;
    for (size_t k = 0; k < v.size(); k += 101) ASSERT_EQ(v[k], whole[at + k]) << i << " " << k;
  }
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Spans(c), (std::vector<Span>{{0, 2 * Rate()}}));
  EXPECT_EQ(SamplesOf(c), whole);
}

TEST_F(AudioRemoveSilenceTest, InPlaceTheEventKeepsItsPlaceAndTheQuietStretchReadsZero) {
  CStream* c = AddGappedTone();
  const std::vector<int> whole = SamplesOf(c);
  ASSERT_TRUE(Run(FALSE));
  EXPECT_EQ(Spans(c), (std::vector<Span>{{0, 2 * Rate()}}));
  const std::vector<int> v = SamplesOf(c);
  ASSERT_EQ(v.size(), whole.size());
  for (size_t k = (size_t)(Rate() * 55 / 100); k < (size_t)(Rate() * 145 / 100); k++) ASSERT_EQ(v[k], 0) << k;
  for (size_t k = 0; k < (size_t)(Rate() * 45 / 100); k += 13) ASSERT_EQ(v[k], whole[k]) << k;
  for (size_t k = (size_t)(Rate() * 155 / 100); k < v.size(); k += 13) ASSERT_EQ(v[k], whole[k]) << k;
}

TEST_F(AudioRemoveSilenceTest, WhatLiesOutsideTheRangeStaysAsItWas) {
  CStream* c = AddGappedTone();
  // The range starts a quarter second into the first tone and ends inside
  // the second one.
  const LONG from = SeqSamplesToTicks(seq, Rate() / 4), thru = SeqSamplesToTicks(seq, Rate() * 7 / 4);
  Select(5, from, thru);
  const LONG lo = m_doc->GetSelection()->GetFromSample(), hi = m_doc->GetSelection()->GetThruSample();
  ASSERT_TRUE(Run(TRUE));
  const std::vector<Span> spans = Spans(c);
  ASSERT_EQ(spans.size(), 4u) << "before, two sounding parts, after";
  EXPECT_EQ(spans[0], (Span{0, lo}));
  EXPECT_EQ(spans[1].start, lo);
  EXPECT_NEAR(spans[1].end, Rate() / 2, Rate() / 50);
  EXPECT_NEAR(spans[2].start, 3 * Rate() / 2, Rate() / 50);
  EXPECT_EQ(spans[2].end, hi);
  EXPECT_EQ(spans[3], (Span{hi, 2 * Rate()}));
}

TEST_F(AudioRemoveSilenceTest, WithoutAQuietStretchNothingChanges) {
  SelectTrack(3);
  const std::vector<Span> before = Spans(wave);
  for (BOOL split : {FALSE, TRUE}) {
    SCOPED_TRACE(split);
    ASSERT_TRUE(Run(split));
    EXPECT_EQ(Spans(wave), before);
    EXPECT_EQ(Samples(), m_original);
  }
}

TEST_F(AudioRemoveSilenceTest, QuietFromTheFirstSampleMakesNoEmptyFirstPiece) {
  CStream* c = AddTone(5, 0, "1 sine 441 vol 0 : synth 0.5 sine 441 vol 0.25", "late.wav");
  Select(5, 0, 100000);
  ASSERT_TRUE(Run(TRUE));
  const std::vector<Span> spans = Spans(c);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_NEAR(spans[0].start, Rate(), Rate() / 50);
  EXPECT_EQ(spans[0].end, 3 * Rate() / 2);
}

TEST_F(AudioRemoveSilenceTest, AScriptRunAfterAFreshStartUsesTheScriptsValues) {
  CStream* c = AddGappedTone();
  // An open level no tone reaches: everything is quiet, nothing is left to
  // keep but the stock gate would have kept the tones.
  CRemSilenceProps& p = CCmdAudRemSilence::Props();
  p.m_open.m_nValue = p.m_close.m_nValue = 0;
  p.m_granularity.m_wValue = 10;
  p.m_bSplit.m_bValue = FALSE;
  CCmdAudRemSilence cmd;
  ASSERT_TRUE(cmd.Do(m_doc->GetSelection()));
  EXPECT_FALSE(CCmdAudRemSilence::s_bStockTaken);
  const std::vector<int> v = SamplesOf(c);
  int peak = 0;
  for (int x : v) peak = std::max(peak, std::abs(x));
  EXPECT_EQ(peak, 0) << "the whole event went quiet";
  cmd.Undo();
}

TEST(AudioRemoveSilencePresetTest, OldLevelsInPercentBecomeDecibels) {
  RemSilenceValues values;
  struct Case {
    int percent, db;
  } cases[] = {{50, -6}, {100, 0}, {10, -20}, {1, -40}, {0, -96}};
  for (const Case& c : cases) EXPECT_EQ(CCmdAudRemSilence::PercentToDb(c.percent), c.db) << c.percent;
  const CAudPresetRecord recs[7] = {{1368, 1, 50, 0, 100},   {1369, 1, 0, 0, 100},  {1370, 9, 5, 0, 65535},
                                    {1371, 9, 6, 0, 65535},  {1372, 9, 7, 0, 65535}, {1212, 9, 20, 1, 65535},
                                    {1373, 17, 0, 0, 0}};
  CCmdAudRemSilence cmd;
  CMemoryStream* s = new CMemoryStream;
  ASSERT_TRUE(cmd.ConvertOldPreset(recs, (int)sizeof recs, s));
  std::vector<BYTE> want;
  for (long v : {-6L, -96L, 5L, 6L, 7L, 20L}) {
    COleVariant x(v);
    WriteVariant(want, x);
  }
  COleVariant no(false);
  CCmdAudRemSilence::Props().m_bSplit.GetValue(no);
  WriteVariant(want, no);
  EXPECT_EQ(s->Bytes(), want);
  s->Release();
  EXPECT_FALSE(CCmdAudRemSilence::Props().m_bSplit.m_bValue);
}
