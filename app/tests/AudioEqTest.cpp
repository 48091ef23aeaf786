// Edit > Audio > Graphic EQ and Parametric EQ over clips sox made: a band
// cuts its octave and leaves the others, a run with every gain at 0 leaves
// the audio as it is, the pages follow the song's sample rate, and old
// presets come in as the typed values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "AfxMsgBox.h"
#include "AudioEqRes.h"
#include "CBandmereDlg.h"
#include "CCmdAudGraphEq.h"
#include "CCmdAudParamEq.h"
#include "CFileRef.h"
#include "CGraphicEQPropPage.h"
#include "CPropertySheet.h"
#include "CUndoHistory.h"
#include "DialogTestSupport.h"
#include "DocAudioTestSupport.h"
#include "SongCmdRes.h"
#include "com/COleVariant.h"
#include "com/Unknwn.h"
#include "com/VariantArchive.h"

using docaudtest::DocAudioTest;

namespace {

// The equalisers' typed values live for the program run: each test starts
// from the values at program start and leaves them so.
struct EqValues {
  EqValues() { Reset(); }
  // Clearing the hook matters as much as the values: a hook left behind would run in the next
  // test's sheet with references to locals that are gone.
  ~EqValues() {
    Reset();
    CPropertySheet::SetModalHook(nullptr);
  }
  // The graphic gains are set back one by one, the parametric values by assigning a fresh object.
  // The assignment also replaces the limits kept with the values, such as the maximum of F1, which
  // depends on the song's sample rate.
  static void Reset() {
    CGraphEqProps& g = CCmdAudGraphEq::Props();
    for (int i = 0; i < CGraphEqProps::Count; i++) {
      g.m_aGain[i].m_nValue = 0;
      g.m_abEnabled[i] = TRUE;
    }
    CBandmereProps& p = CCmdAudParamEq::Props();
    p = CBandmereProps();
  }
};

// Runs the sheet the command shows: body sees it and its page, then presses
// the button it returns.
void OnSheet(const std::function<int(CPropertySheet*, CPropertyPage*)>& body) {
  // The body is captured by value because the hook runs later, when the command opens its sheet,
  // and stays installed until EqValues is destroyed. So OnSheet comes before Exec. A body that
  // returns 0 presses nothing.
  CPropertySheet::SetModalHook([body](CPropertySheet* s) {
    const int button = body(s, s->GetPage(0));
    if (button) dlgtest::Press(s, button);
  });
}

// Returns a std::string, so that EXPECT_EQ with a literal compares the characters and not the
// pointers.
std::string Text(CWnd* page, int id) {
  CString s;
  page->GetDlgItemText(id, s);
  return s.GetString();
}

class AudioEqTest : public DocAudioTest {
 protected:
  // Being a member, it resets the values before SetUp runs and again after TearDown.
  EqValues m_values;
  // Track 5: a second of 1 kHz; track 6: a second of 100 Hz (both at a
  // quarter of full scale).
  void AddTestTones() {
    // The tones lie on separate tracks so that the level of each can be measured alone after one
    // run has filtered both.
    m_k1 = AddTone(5, 240, "1 sine 1000 vol 0.25", "k1.wav");
    m_h100 = AddTone(6, 240, "1 sine 100 vol 0.25", "h100.wav");
    CTrkEvtSelection* sel = m_doc->GetSelection();
    sel->SelectNone();
    sel->SelectTrack(5, TRUE);
    sel->SelectTrack(6, TRUE);
    sel->SetTimeRange(0, 100000);
  }
  CStream* m_k1 = nullptr;
  CStream* m_h100 = nullptr;
};

}  // namespace

TEST_F(AudioEqTest, TheOneKiloHertzBandCutsItsOctaveAndLeavesTheOthers) {
  AddTestTones();
  // The levels before the run are the yardstick: the checks compare decibels before and after,
  // never absolute levels.
  const double k1 = SoxRmsDb(SamplesOf(m_k1)), h100 = SoxRmsDb(SamplesOf(m_h100));
  ASSERT_TRUE(Enabled(ID_AUDIO_GRAPHEQ)) << "the selection holds audio";
  OnSheet([](CPropertySheet*, CPropertyPage* page) {
    // The "1k" band, all the way down.
    auto* bar = static_cast<CSliderCtrl*>(page->GetDlgItem(IDC_GEQ_SLIDER_FIRST + 5));
    // A vertical slider has its minimum at the top, so position 24 is the bottom and means -24 dB.
    // SetPos alone does not notify the page; the scroll message makes it read the position and
    // rewrite the label.
    bar->SetPos(24);
    page->SendMessage(WM_VSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 24), (LPARAM)bar->m_hWnd);
    EXPECT_EQ(Text(page, IDC_GEQ_LABEL_FIRST + 5), "-24dB");
    return IDOK;
  });
  ASSERT_TRUE(Exec(ID_AUDIO_GRAPHEQ));
  // Each logged box becomes a failure that carries its text, so an error reported by the command
  // is readable in the test output.
  for (const auto& box : AfxMessageBoxLog()) ADD_FAILURE() << box.text;
  EXPECT_EQ(CCmdAudGraphEq::Props().m_aGain[5].m_nValue, -24);
  // The slider asks for 24 dB and the check wants only more than 12, which leaves room for the
  // real depth of the filter. 100 Hz lies more than two octaves under the band's lower edge of 689
  // Hz, so 1 dB of change is enough tolerance there.
  EXPECT_LT(SoxRmsDb(SamplesOf(m_k1)), k1 - 12) << "1 kHz is cut by well over 12 dB";
  EXPECT_NEAR(SoxRmsDb(SamplesOf(m_h100)), h100, 1.0) << "100 Hz is nearly untouched";
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_NEAR(SoxRmsDb(SamplesOf(m_k1)), k1, 0.01);
}

TEST_F(AudioEqTest, EveryGainAtZeroSucceedsWithoutRewritingTheAudio) {
  AddTestTones();
  const std::vector<int> k1 = SamplesOf(m_k1);
  // The name is copied before the run. An equal name afterwards shows that the region still refers
  // to the same file, and the sample comparison below would catch a rewrite in place.
  const std::string file = m_k1->GetEventRef(0)->GetAudEvent()->GetRegion(0).GetFileRef()->GetFileName();
  OnSheet([](CPropertySheet*, CPropertyPage*) { return IDOK; });
  EXPECT_TRUE(Exec(ID_AUDIO_GRAPHEQ));
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  EXPECT_EQ(m_k1->GetEventRef(0)->GetAudEvent()->GetRegion(0).GetFileRef()->GetFileName(), file)
      << "no new wave file";
  EXPECT_EQ(SamplesOf(m_k1), k1);
}

TEST_F(AudioEqTest, TheBandListHoldsEveryBandWithAGainInOrder) {
  CGraphEqProps p;
  p.m_aGain[0].m_nValue = 6;
  p.m_aGain[5].m_nValue = -24;
  p.m_aGain[9].m_nValue = 3;
  // A band with gain 0 adds no entry, and a terminator with nApprox 0 closes the list. Three gains
  // give four entries, and a set without gains gives the terminator alone.
  const std::vector<EqParams> list = CCmdAudGraphEq::MakeBandList(p);
  auto words = [](const EqParams& b) {
    return std::vector<LONG>{b.nApprox, b.nResponse, b.nFreq1, b.nFreq2, b.nOrder, b.nPassGain, b.nStopGain};
  };
  ASSERT_EQ(list.size(), 4u);
  // The gain goes into nStopGain while nPassGain stays 0, so the rest of the spectrum keeps its
  // level. The outer bands have one edge, 43 and 11025, with nFreq2 at 0. Band 5 has two, 689 and
  // 1378, an octave apart; 689 is 11025 halved four times.
  EXPECT_EQ(words(list[0]), (std::vector<LONG>{1, 0, 43, 0, 2, 0, 6}));
  EXPECT_EQ(words(list[1]), (std::vector<LONG>{1, 3, 689, 1378, 1, 0, -24}));
  EXPECT_EQ(words(list[2]), (std::vector<LONG>{1, 1, 11025, 0, 2, 0, 3}));
  EXPECT_EQ(list[3].nApprox, 0) << "the terminator";
  EXPECT_EQ(CCmdAudGraphEq::MakeBandList(CGraphEqProps()).size(), 1u);
}

TEST_F(AudioEqTest, TheGraphicPageFollowsTheSampleRateAndShowsEachGain) {
  CGraphEqProps& g = CCmdAudGraphEq::Props();
  g.m_aGain[0].m_nValue = -24;
  g.m_aGain[1].m_nValue = 24;
  g.m_aGain[8].m_nValue = -10;   // left from a run at a higher rate
  // Band 9 begins at 11025 Hz, exactly half of 22050, so at that rate all ten bands are still
  // offered. At 11025 Hz only the first eight, 0 to 7, remain.
  struct Case {
    LONG rate;
    int firstDisabled;
  } cases[] = {{44100, 10}, {22050, 10}, {11025, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    // The rate has to be set before the sheet opens, since the page decides from it which bands to
    // enable.
    ASSERT_TRUE(m_aud->SetSampleRate(c.rate, TRUE));
    SelectTrack(3);
    OnSheet([&](CPropertySheet*, CPropertyPage* page) {
      EXPECT_EQ(Text(page, IDC_GEQ_LABEL_FIRST + 0), "-24dB");
      EXPECT_EQ(Text(page, IDC_GEQ_LABEL_FIRST + 1), "+24dB");
      EXPECT_EQ(Text(page, IDC_GEQ_LABEL_FIRST + 2), "+0dB");
      auto* top = static_cast<CSliderCtrl*>(page->GetDlgItem(IDC_GEQ_SLIDER_FIRST + 1));
      // Position is the gain with its sign turned: +24 dB sits at -24, the top of the slider.
      EXPECT_EQ(top->GetPos(), -24) << "up is louder";
      EXPECT_EQ(top->GetRangeMin(), -24);
      EXPECT_EQ(top->GetRangeMax(), 24);
      EXPECT_EQ(top->GetPageSize(), 4);
      for (int i = 0; i < CGraphEqProps::Count; i++) {
        const BOOL on = i < c.firstDisabled;
        EXPECT_EQ(page->GetDlgItem(IDC_GEQ_SLIDER_FIRST + i)->IsWindowEnabled(), on) << i;
        EXPECT_EQ(page->GetDlgItem(IDC_GEQ_LABEL_FIRST + i)->IsWindowEnabled(), on) << i;
        // A band that is off shows 0 although its stored gain may differ. Band 8 holds -10
        // throughout, shows +0dB at 11025 Hz, and the check after Cancel proves that the display
        // did not overwrite it.
        if (!on) {
          EXPECT_EQ(Text(page, IDC_GEQ_LABEL_FIRST + i), "+0dB") << i;
          EXPECT_EQ(static_cast<CSliderCtrl*>(page->GetDlgItem(IDC_GEQ_SLIDER_FIRST + i))->GetPos(), 0);
        }
      }
      if (c.rate == 44100) {
        EXPECT_EQ(Text(page, IDC_GEQ_LABEL_FIRST + 8), "-10dB");
      }
      return IDCANCEL;
    });
    Exec(ID_AUDIO_GRAPHEQ);
    EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
    EXPECT_EQ(g.m_aGain[8].m_nValue, -10) << "Cancel keeps the values";
  }
}

TEST_F(AudioEqTest, TheParametricPageOffersF2OnlyForBandsAndRefusesF1AboveHalfTheRate) {
  CBandmereProps& p = CCmdAudParamEq::Props();
  SelectTrack(3);
  std::vector<EqParams> seen;
  struct Case {
    int radio;
    bool f2;
  } cases[] = {{IDC_PEQ_HIGHPASS, false}, {IDC_PEQ_LOWPASS, false}, {IDC_PEQ_BANDPASS, true}, {IDC_PEQ_BANDSTOP, true}};
  OnSheet([&](CPropertySheet* s, CPropertyPage* page) {
    EXPECT_FALSE(page->GetDlgItem(IDC_PEQ_F2)->IsWindowEnabled()) << "High-pass at first";
    EXPECT_FALSE(page->GetDlgItem(IDC_PEQ_F2_LABEL)->IsWindowEnabled());
    for (const Case& c : cases) {
      // CheckRadioButton only moves the mark. The press that follows sends the page the command on
      // which it enables or disables F2.
      page->CheckRadioButton(IDC_PEQ_HIGHPASS, IDC_PEQ_BANDSTOP, c.radio);
      dlgtest::Press(page, c.radio);
      EXPECT_EQ(page->GetDlgItem(IDC_PEQ_F2)->IsWindowEnabled(), c.f2) << c.radio;
      EXPECT_EQ(page->GetDlgItem(IDC_PEQ_F2_LABEL)->IsWindowEnabled(), c.f2) << c.radio;
    }
    page->CheckRadioButton(IDC_PEQ_HIGHPASS, IDC_PEQ_BANDSTOP, IDC_PEQ_HIGHPASS);
    dlgtest::Press(page, IDC_PEQ_HIGHPASS);
    // Half of 44100 is the most F1 takes: OK leaves the sheet open.
    page->SetDlgItemText(IDC_PEQ_F1, "22051");
    // This press happens inside the hook with 22051 in F1 and must be refused. The IDOK returned
    // at the end is the second press, made by OnSheet with 22050, and that one closes the sheet.
    dlgtest::Press(s, IDOK);
    EXPECT_TRUE(s->m_hWnd && s->IsWindowVisible()) << "the sheet stays";
    page->SetDlgItemText(IDC_PEQ_F1, "22050");
    page->SetDlgItemText(IDC_PEQ_F2, "5000");
    return IDOK;
  });
  // The body's band: F2 is written though High-pass does not use it.
  struct CSpy : CCmdAudParamEq {
    // Takes the place of the audio processing: it stores the band built from the values the page
    // has just committed and reports success, so the test sees what the engine would be given.
    BOOL ApplyToTrack(CTrkEvtSelection* s) override {
      (void)s;
      Props().MakeBandList(band);
      return TRUE;
    }
    EqParams band[2] = {};
  } spy;
  // The spy is executed directly because the menu item would run a command object of its own.
  EXPECT_TRUE(spy.Execute(m_doc->GetSelection()));
  EXPECT_EQ(p.m_freq1.m_nValue, 22050);
  // The upper limit of F1 is set from the song's rate: 44100 / 2.
  EXPECT_EQ(p.m_freq1.m_nMax, 22050);
  const EqParams& b = spy.band[0];
  EXPECT_EQ((std::vector<LONG>{b.nApprox, b.nResponse, b.nFreq1, b.nFreq2, b.nOrder, b.nPassGain, b.nStopGain}),
            (std::vector<LONG>{2, 0, 22050, 5000, 2, 0, -96}));
  if (spy.CanUndo()) spy.Undo();
}

TEST_F(AudioEqTest, AParametricBandStopCutsItsFrequency) {
  AddTestTones();
  const double k1 = SoxRmsDb(SamplesOf(m_k1)), h100 = SoxRmsDb(SamplesOf(m_h100));
  OnSheet([](CPropertySheet*, CPropertyPage* page) {
    page->CheckRadioButton(IDC_PEQ_HIGHPASS, IDC_PEQ_BANDSTOP, IDC_PEQ_BANDSTOP);
    dlgtest::Press(page, IDC_PEQ_BANDSTOP);
    // The edges enclose the tone evenly: the geometric mean of 800 and 1250 is 1000.
    page->SetDlgItemText(IDC_PEQ_F1, "800");
    page->SetDlgItemText(IDC_PEQ_F2, "1250");
    page->SetDlgItemText(IDC_PEQ_QUALITY, "2");
    return IDOK;
  });
  ASSERT_TRUE(Exec(ID_AUDIO_PARAMEQ));
  for (const auto& box : AfxMessageBoxLog()) ADD_FAILURE() << box.text;
  EXPECT_EQ(CCmdAudParamEq::Props().m_type.GetInt(), CBandmereProps::BandStop);
  EXPECT_LT(SoxRmsDb(SamplesOf(m_k1)), k1 - 12) << "1 kHz is cut";
  EXPECT_NEAR(SoxRmsDb(SamplesOf(m_h100)), h100, 1.0) << "100 Hz passes";
}

TEST_F(AudioEqTest, AFrequencyTheEngineRefusesShowsItsErrorAndChangesNothing) {
  CMessageBoxAnswer ok(IDOK);
  SelectTrack(3);
  CBandmereProps& p = CCmdAudParamEq::Props();
  // A script took the band at a higher rate than this song's.
  p.m_type.m_int.m_nValue = CBandmereProps::BandStop;
  // F1 is below half of the song's 44100 and F2 above it. Writing the values directly and calling
  // Do instead of Execute keeps the page out of the way, so the refusal has to come from the run
  // itself.
  p.m_freq1.m_nValue = 15000;
  p.m_freq2.m_nValue = 30000;
  const std::string before = undotest::Bytes(seq);
  CCmdAudParamEq cmd;
  EXPECT_FALSE(cmd.Do(m_doc->GetSelection()));
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(Samples(), m_original);
  // The sequence is compared byte by byte as well, because equal samples would not reveal a
  // changed event.
  EXPECT_EQ(undotest::Bytes(seq), before);
}

namespace {
// Builds the expected bytes with the same WriteVariant call for each long, so the tests state
// values and not a byte layout.
std::vector<BYTE> Archived(std::initializer_list<long> values) {
  std::vector<BYTE> out;
  for (long v : values) {
    COleVariant x(v);
    WriteVariant(out, x);
  }
  return out;
}
// An empty result stands for a refused conversion. The size is passed in bytes, not records, and
// the bytes are copied out before Release gives the stream up.
std::vector<BYTE> Convert(CCommand& cmd, const std::vector<CAudPresetRecord>& recs) {
  CMemoryStream* s = new CMemoryStream;
  std::vector<BYTE> out;
  if (cmd.ConvertOldPreset(recs.data(), (int)(recs.size() * sizeof(CAudPresetRecord)), s)) out = s->Bytes();
  s->Release();
  return out;
}
}  // namespace

TEST(AudioEqPresetTest, OldPresetsBecomeTheTypedValuesInOrder) {
  EqValues values;
  CCmdAudGraphEq graph;
  std::vector<CAudPresetRecord> bands;
  // Gains run from -9 in steps of 2 up to 9, all different, so a swapped pair of bands would show.
  for (int i = 0; i < 10; i++) bands.push_back({0, 21, i * 2 - 9, -24, 24});
  EXPECT_EQ(Convert(graph, bands), Archived({-9, -7, -5, -3, -1, 1, 3, 5, 7, 9}));
  EXPECT_EQ(CCmdAudGraphEq::Props().m_aGain[9].m_nValue, 9);
  // The first conversion left 9 in band 9. Zeros after the third value therefore prove that
  // missing records fall back to defaults and not to what was there before.
  bands.resize(3);
  EXPECT_EQ(Convert(graph, bands), Archived({-9, -7, -5, 0, 0, 0, 0, 0, 0, 0})) << "the rest at their defaults";

  CCmdAudParamEq param;
  const std::vector<CAudPresetRecord> recs = {{1299, 1, 100, 1, 32767}, {1301, 1, 900, 1, 32767},
                                              {1302, 1, 7, 1, 200},     {1295, 18, 3, 0, 3},
                                              {1304, 1, -3, -32768, 32767}, {1303, 1, -40, -32768, 32767}};
  EXPECT_EQ(Convert(param, recs), Archived({100, 900, 7, 3, -3, -40}));
  EXPECT_EQ(CCmdAudParamEq::Props().m_type.GetInt(), 3);
  // With the first record alone F1 is 100 and the others return to their defaults, for instance F2
  // from 900 to 4000 and the stop gain from -40 to -96.
  EXPECT_EQ(Convert(param, {recs[0]}), Archived({100, 4000, 2, 0, 0, -96}));
}
