// The Audio submenu's processing commands on a song whose clip sox made:
// Normalize, Reverse, 3dB Louder and Quieter change the selected clip's
// samples through the song's audio document, Undo gives the old audio back,
// and a run the audio engine cannot finish shows its error and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "AfxCtrl.h"
#include "AudLibrary.h"
#include "AudioCmdRes.h"
#include "CAudChannels.h"
#include "CCmdAudFade.h"
#include "CCommandFactory.h"
#include "CSingleAudAdvise.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "CDocCommandHooks.h"
#include "CTrack.h"
#include "SeqEngine.h"
#include "SeqTransport.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudEventImp.h"
#include "CEvent.h"
#include "CFileRef.h"
#include "CRegion.h"
#include "CStream.h"
#include "CUndoHistory.h"
#include "DocAudioTestSupport.h"
#include "DocCommandTestSupport.h"
#include "SongCmdRes.h"
#include "SoxStatsSupport.h"
#include "TestEnv.h"
#include "UndoTestSupport.h"

using namespace doccmdtest;

namespace {

using docaudtest::DocAudioTest;

TEST_F(DocAudioTest, ProcessingCommandsChangeTheSelectedClipAndUndoGivesItBack) {
  SelectTrack(3);
  const int peak = Peak(m_original);
  ASSERT_NEAR(peak, 8192, 200);

  ASSERT_TRUE(Exec(ID_AUDIO_NORMALIZE));
  std::vector<int> v = Samples();
  EXPECT_GE(Peak(v), 32766) << "full scale";
  for (size_t i = 0; i < v.size(); i += 97) ASSERT_NEAR(v[i], (double)m_original[i] * 32767 / peak, 2) << i;
  EXPECT_NE(wave->GetEventRef(0)->GetAudEvent()->GetRegion(0).GetFileRef()->GetFileName(), m_path)
      << "the result is a new wave file; the old audio stays for undo";
  ASSERT_TRUE(m_doc->GetUndoHistory().CanUndo());
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Samples(), m_original);
  ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
  EXPECT_GE(Peak(Samples()), 32766);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());

  ASSERT_TRUE(Exec(ID_AUDIO_REVERSE));
  v = Samples();
  ASSERT_EQ(v.size(), m_original.size());
  EXPECT_TRUE(std::equal(v.begin(), v.end(), m_original.rbegin()));
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());

  struct Case {
    UINT id;
    double gain;
  } cases[] = {{ID_AUDIO_LOUDER, 1.4142}, {ID_AUDIO_SOFTER, 0.7071}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Exec(c.id));
    v = Samples();
    for (size_t i = 0; i < v.size(); i += 97) ASSERT_NEAR(v[i], m_original[i] * c.gain, 2) << c.id << " " << i;
    ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
    EXPECT_EQ(Samples(), m_original) << c.id;
  }
}

TEST_F(DocAudioTest, AFailedRunShowsTheEnginesErrorAndChangesNothing) {
  CMessageBoxAnswer ok(IDOK);
  // MIDI only: nothing to process, no box.
  SelectTrack(1);
  CTrkEvtSelection* sel = m_doc->GetSelection();
  EXPECT_FALSE(sel->IsEventSelectionEmpty());
  std::string before = undotest::Bytes(seq);
  EXPECT_FALSE(Enabled(ID_AUDIO_NORMALIZE)) << "no wave event selected";
  // Run anyway it has nothing to do: it succeeds and changes nothing.
  Exec(ID_AUDIO_NORMALIZE);
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  EXPECT_EQ(undotest::Bytes(seq), before);
  if (m_doc->GetUndoHistory().CanUndo()) {
    ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  }

  // Without the song's audio document the new wave file has nowhere to go.
  SelectTrack(3);
  seq->m_pAudDoc = nullptr;
  Exec(ID_AUDIO_NORMALIZE);
  seq->m_pAudDoc = m_aud;
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "Unable to write output file.  The audio disk may be full.");
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
  EXPECT_EQ(Samples(), m_original);
  EXPECT_EQ(undotest::Bytes(seq), before);
}


// Tools > Mixdown Audio renders the song's audio offline and puts each
// output's two channels into new tracks from the one chosen in its dialog
// (the first pair of free tracks is offered); Undo takes them away, Redo
// brings them back.
TEST_F(DocAudioTest, MixdownPutsTheRenderedMixIntoNewTracksAndUndoTakesThemAway) {
  ASSERT_TRUE(CAudChannels::IsOfflineMixdownSupported());
  // The engine renders the song's audio document: the tone on output 0 of
  // its track 3.
  CAudTrack* at = m_aud->GetTrack(3, TRUE);
  ASSERT_NE(at, nullptr);
  at->SetOutputChannel(0);
  // The track's clips are the song's events' and the track never frees them:
  // this clip is the test's own, freed with the track's list at the end.
  struct CToneClip {
    CAudTrack* track;
    ~CToneClip() { track->DestroyAndRemoveAll(); }
  } tone{at};
  ASSERT_TRUE(at->Add(0, wave->GetEventRef(0)->GetAudEvent()->CreateClone()));
  CDocCommandHooks::Get().mixdownSupported = [] { return CAudChannels::IsOfflineMixdownSupported(); };
  EXPECT_TRUE(Enabled(ID_TOOLS_MIXDOWN)) << "the song holds audio";
  const std::string before = undotest::Bytes(seq);
  int firstFree = 0;
  while (seq->GetTrack(firstFree) || seq->GetTrack(firstFree + 1)) ++firstFree;
  int offered = -1, dialogs = 0;
  CString okText;
  CDialog::SetModalHook([&](CDialog* d) {
    ++dialogs;
    auto* list = static_cast<CComboBox*>(d->GetDlgItem(1021));
    offered = list ? list->GetCurSel() : -2;
    d->GetDlgItemText(IDOK, okText);
    EXPECT_FALSE(d->GetDlgItem(1284)->IsWindowVisible()) << "one mix for all devices";
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)d->GetDlgItem(IDOK)->m_hWnd);
  });
  EXPECT_TRUE(Exec(ID_TOOLS_MIXDOWN));
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(dialogs, 1);
  EXPECT_STREQ(okText, "OK") << "the offline kind's button";
  ASSERT_GE(offered, 0);
  EXPECT_EQ(offered, firstFree) << "the first pair of free tracks";
  for (const auto& box : AfxMessageBoxLog()) ADD_FAILURE() << "message: " << box.text;
  // Left and right of output 0, each a wave event at the song's start.
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    CTrack* t = seq->GetTrack(offered + c);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_nPort, SeqWrapAudioPort(0));
    EXPECT_EQ(t->m_nPan, c == 0 ? 0 : 127);
    ASSERT_EQ(t->GetClipCount(), 1);
    CStream* clip = t->GetClip(0);
    ASSERT_EQ(clip->GetEventCount(), 1);
    const CEvent* e = clip->GetEventRef(0);
    ASSERT_EQ(e->GetType(), CEvent::Audio);
    EXPECT_EQ(e->GetTime(), 0);
    const CAudEvent* a = e->GetAudEvent();
    ASSERT_NE(a, nullptr);
    EXPECT_GE(a->GetDuration(), (LONG)m_original.size()) << "the whole song";
    std::vector<SHORT> v((size_t)a->GetDuration());
    ASSERT_TRUE(a->GetWaveData(0, a->GetDuration(), v.data()));
    int peak = 0;
    for (SHORT x : v) peak = std::max(peak, std::abs((int)x));
    EXPECT_GT(peak, 1000) << "the tone is in the mix";
  }
  ASSERT_TRUE(m_doc->GetUndoHistory().CanUndo());
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(seq->GetTrack(offered), nullptr);
  EXPECT_EQ(seq->GetTrack(offered + 1), nullptr);
  EXPECT_EQ(undotest::Bytes(seq), before);
  ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
  EXPECT_NE(seq->GetTrack(offered), nullptr);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  SeqSetPlaySong(nullptr);
  CAudTransport::SetPlayDocument(nullptr);
  CDocCommandHooks::Get().mixdownSupported = nullptr;
}

// Cancel in the dialog changes nothing and leaves no output mixing.
TEST_F(DocAudioTest, MixdownCancelledChangesNothing) {
  CAudTransport::SetPlayDocument(m_aud);
  const std::string before = undotest::Bytes(seq);
  CDialog::SetModalHook([](CDialog* d) { d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
  Exec(ID_TOOLS_MIXDOWN);
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(undotest::Bytes(seq), before);
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
  EXPECT_FALSE(CAudChannels::DoOfflineMixdown()) << "no output is left switched on";
  CAudTransport::SetPlayDocument(nullptr);
}


// 3dB Louder on two clips raises each by 3.01 dB as sox measures it; twice
// Louder then twice Quieter gives the samples back within rounding.
TEST_F(DocAudioTest, LouderAddsThreeDecibelsToEachClipAndQuieterTakesThemAway) {
  CStream* second = AddTone(4, 960, "0.4 sine 1000 vol 0.1", "second.wav");
  CTrkEvtSelection* sel = m_doc->GetSelection();
  sel->SelectNone();
  sel->SelectTrack(3, TRUE);
  sel->SelectTrack(4, TRUE);
  sel->SetTimeRange(0, 100000);
  const std::vector<int> first0 = m_original, second0 = SamplesOf(second);
  const double db1 = SoxRmsDb(first0), db2 = SoxRmsDb(second0);
  ASSERT_TRUE(Exec(ID_AUDIO_LOUDER));
  EXPECT_NEAR(SoxRmsDb(Samples()) - db1, 3.01, 0.02);
  EXPECT_NEAR(SoxRmsDb(SamplesOf(second)) - db2, 3.01, 0.02) << "the second clip has its own +3 dB";
  ASSERT_TRUE(Exec(ID_AUDIO_LOUDER));
  ASSERT_TRUE(Exec(ID_AUDIO_SOFTER));
  ASSERT_TRUE(Exec(ID_AUDIO_SOFTER));
  for (auto [now, was] : {std::pair{Samples(), first0}, std::pair{SamplesOf(second), second0}}) {
    ASSERT_EQ(now.size(), was.size());
    int worst = 0;
    for (size_t i = 0; i < now.size(); i++) worst = std::max(worst, std::abs(now[i] - was[i]));
    EXPECT_LE(worst, 2) << "1.4142 x 1.4142 x 0.7071 x 0.7071 is unity within rounding";
  }
  for (int i = 0; i < 4; i++) ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Samples(), first0);
  EXPECT_EQ(SamplesOf(second), second0);
}

// A clip linked with a clip of another song: only this song's clip is
// processed. Undo gives the song back byte for byte; Redo runs no effect.
TEST_F(DocAudioTest, OnlyThisSongsClipsChangeAndRedoRunsNoEffect) {
  CStream* linked = wave->Clone(CTrack::Create(m_other, 0), CStream::CloneLinked);
  ASSERT_NE(linked, nullptr);
  ASSERT_EQ(linked->GetShareCount(), 2);
  AudSetProgressAdvise(GetSingleAudAdvise());
  static int s_nReports;
  s_nReports = 0;
  SetAudProgressDisplay([](CWnd*, DWORD, DWORD nTotal, LPCSTR, UINT) -> BOOL { return s_nReports += nTotal > 0, TRUE; });
  SelectTrack(3);
  const std::string before = undotest::Bytes(seq);
  ASSERT_TRUE(Exec(ID_AUDIO_REVERSE));
  EXPECT_GT(s_nReports, 0) << "the effect reports its progress";
  std::vector<int> v = Samples();
  EXPECT_TRUE(std::equal(v.begin(), v.end(), m_original.rbegin()));
  EXPECT_EQ(SamplesOf(linked), m_original) << "the other song keeps its audio";
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(undotest::Bytes(seq), before);
  EXPECT_EQ(Samples(), m_original);
  s_nReports = 0;
  ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
  EXPECT_EQ(s_nReports, 0) << "redo swaps the processed clip back in";
  v = Samples();
  EXPECT_TRUE(std::equal(v.begin(), v.end(), m_original.rbegin()));
  EXPECT_EQ(SamplesOf(linked), m_original);
  SetAudProgressDisplay(nullptr);
  AudSetProgressAdvise(nullptr);
}

// Cancel in the progress display: the song is as it was and nothing is said.
TEST_F(DocAudioTest, CancelInTheProgressDisplayLeavesTheSongAndSaysNothing) {
  AudSetProgressAdvise(GetSingleAudAdvise());
  SetAudProgressDisplay([](CWnd*, DWORD, DWORD nTotal, LPCSTR, UINT) -> BOOL { return nTotal == 0; });
  SelectTrack(3);
  const std::string before = undotest::Bytes(seq);
  Exec(ID_AUDIO_NORMALIZE);
  SetAudProgressDisplay(nullptr);
  AudSetProgressAdvise(nullptr);
  EXPECT_TRUE(AfxMessageBoxLog().empty()) << AfxMessageBoxLog()[0].text;
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
  EXPECT_EQ(undotest::Bytes(seq), before);
  EXPECT_EQ(Samples(), m_original);
}

// A range that covers no wave event: the Audio menu's items are disabled;
// the command run anyway succeeds and changes nothing.
TEST_F(DocAudioTest, ARangeWithoutWaveEventsDisablesTheMenuAndARunChangesNothing) {
  CTrkEvtSelection* sel = m_doc->GetSelection();
  sel->SelectNone();
  sel->SelectTrack(3, TRUE);
  sel->SetTimeRange(0, 100000);
  ASSERT_TRUE(Enabled(ID_AUDIO_NORMALIZE));
  // The clip's half second lies at ticks 240 to 340: with a range of the
  // song's first samples the wave event stays selected, outside the range.
  sel->SetSampleRange(0, 10);
  ASSERT_FALSE(sel->IsEventSelectionEmpty());
  for (UINT id : {ID_AUDIO_NORMALIZE, ID_AUDIO_REVERSE, ID_AUDIO_LOUDER, ID_AUDIO_SOFTER})
    EXPECT_FALSE(Enabled(id)) << id;
  const std::string before = undotest::Bytes(seq);
  CCommand* cmd = CCommandFactory::Get().Create(ID_AUDIO_REVERSE);
  ASSERT_NE(cmd, nullptr);
  EXPECT_TRUE(cmd->Do(sel));
  delete cmd;
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  EXPECT_EQ(undotest::Bytes(seq), before);
  EXPECT_EQ(Samples(), m_original);
}

}  // namespace

namespace {
// Presses OK in the Fade/Envelope dialog after choosing the curve of a
// stock type (with -1 the curve the dialog starts with).
void AnswerFadeDialog(int nType) {
  CDialog::SetModalHook([nType](CDialog* d) {
    auto* list = static_cast<CComboBox*>(d->GetDlgItem(IDC_FADE_NAME));
    if (list && nType >= 0) {
      for (int i = 0; i < list->GetCount(); i++)
        if ((int)list->GetItemData(i) == nType) list->SetCurSel(i);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FADE_NAME, CBN_SELCHANGE), 0);
    }
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
}
// The largest difference between samples and a reference made by a gain
// law over positions, where the reference is strong enough to tell.
double WorstGainError(const std::vector<int>& now, const std::vector<int>& was, const std::function<double(size_t)>& gain,
                      size_t from = 0, size_t to = SIZE_MAX) {
  double worst = 0;
  for (size_t i = from; i < std::min(to, was.size()); i++) {
    if (std::abs(was[i]) < 2000) continue;
    worst = std::max(worst, std::abs((double)now[i] / was[i] - gain(i)));
  }
  return worst;
}
}  // namespace

// Fade/Envelope on two selected events: each event's part of the range gets
// the whole curve, not a share of one curve over both.
TEST_F(DocAudioTest, FadeGivesEachSelectedEventTheWholeCurve) {
  CStream* second = AddTone(4, 960, "0.4 sine 1000 vol 0.25", "second.wav");
  CTrkEvtSelection* sel = m_doc->GetSelection();
  sel->SelectNone();
  sel->SelectTrack(3, TRUE);
  sel->SelectTrack(4, TRUE);
  sel->SetTimeRange(0, 100000);
  const std::vector<int> second0 = SamplesOf(second);
  AnswerFadeDialog(2);  // Linear Fade In
  ASSERT_TRUE(Exec(ID_AUDIO_FADE));
  CDialog::SetModalHook(nullptr);
  for (const auto& box : AfxMessageBoxLog()) ADD_FAILURE() << box.text;
  for (auto [now, was] : {std::pair{Samples(), m_original}, std::pair{SamplesOf(second), second0}}) {
    const double n = (double)was.size();
    EXPECT_LT(WorstGainError(now, was, [n](size_t i) { return i / n; }), 0.01) << was.size();
  }
  EXPECT_EQ(CCmdAudFade::s_nLastCurve, 2) << "the next run starts from this curve";
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Samples(), m_original);
  // Run from a script it has no curve: it fails and changes nothing.
  const std::string before = undotest::Bytes(seq);
  CCommand* cmd = CCommandFactory::Get().Create(ID_AUDIO_FADE);
  EXPECT_FALSE(cmd->Do(sel));
  delete cmd;
  EXPECT_EQ(undotest::Bytes(seq), before);
}

// Crossfade over three events that overlap in a row: A fades out where B
// fades in, and B out where C fades in, with the same linear curve.
TEST_F(DocAudioTest, CrossfadeFadesEachOverlappingPairInARow) {
  // The first tone lies at ticks 240..340; B at 300..400, C at 360..460.
  CStream* b = AddTone(4, 300, "0.5 sine 500 vol 0.25", "b.wav");
  CStream* c = AddTone(5, 360, "0.5 sine 700 vol 0.25", "c.wav");
  const std::vector<int> a0 = m_original, b0 = SamplesOf(b), c0 = SamplesOf(c);
  CTrkEvtSelection* sel = m_doc->GetSelection();
  sel->SelectNone();
  for (int t : {3, 4, 5}) sel->SelectTrack(t, TRUE);
  sel->SetTimeRange(0, 100000);
  AudSetProgressAdvise(GetSingleAudAdvise());
  AnswerFadeDialog(3);  // Linear Crossfade
  ASSERT_TRUE(Exec(ID_AUDIO_XFADE));
  CDialog::SetModalHook(nullptr);
  for (const auto& box : AfxMessageBoxLog()) ADD_FAILURE() << box.text;
  EXPECT_EQ(AudGetProgressAdvise(), GetSingleAudAdvise()) << "the single sink again afterwards";
  // Sample offsets of the overlaps inside each event (220.5 samples a tick).
  const size_t ab = (size_t)(60 * 220.5), bc = (size_t)(60 * 220.5), len = 40 * 220.5;
  const std::vector<int> a1 = Samples(), b1 = SamplesOf(b), c1 = SamplesOf(c);
  const double L = len;
  EXPECT_LT(WorstGainError(a1, a0, [](size_t) { return 1.0; }, 0, ab - 2), 0.01) << "A before the overlap";
  EXPECT_LT(WorstGainError(a1, a0, [&](size_t i) { return 1.0 - (i - ab) / L; }, ab + 2), 0.02) << "A fades out";
  EXPECT_LT(WorstGainError(b1, b0, [&](size_t i) { return i / L; }, 0, len - 2), 0.02) << "B fades in";
  EXPECT_LT(WorstGainError(b1, b0, [](size_t) { return 1.0; }, len + 2, bc - 2), 0.01) << "B between";
  EXPECT_LT(WorstGainError(b1, b0, [&](size_t i) { return 1.0 - (i - bc) / L; }, bc + 2), 0.02) << "B fades out";
  EXPECT_LT(WorstGainError(c1, c0, [&](size_t i) { return i / L; }, 0, len - 2), 0.02) << "C fades in";
  EXPECT_LT(WorstGainError(c1, c0, [](size_t) { return 1.0; }, len + 2), 0.01) << "C after";
  ASSERT_TRUE(m_doc->GetUndoHistory().CanUndo());
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(SamplesOf(b), b0);
  AudSetProgressAdvise(nullptr);
}

// A second event that starts before From overlaps the first from From on:
// the audio before From is left as it was.
TEST_F(DocAudioTest, CrossfadeOfAnEventStartingBeforeTheRangeStartsAtFrom) {
  // The first tone lies at ticks 240..340, B at 220..320; From is tick 260.
  CStream* b = AddTone(4, 220, "0.5 sine 500 vol 0.25", "b.wav");
  const std::vector<int> b0 = SamplesOf(b);
  CTrkEvtSelection* sel = m_doc->GetSelection();
  sel->SelectNone();
  for (int t : {3, 4}) sel->SelectTrack(t, TRUE);
  sel->SetTimeRange(260, 100000);
  ASSERT_TRUE(sel->IsStreamSelected(b) && sel->IsStreamSelected(wave));
  AnswerFadeDialog(3);
  ASSERT_TRUE(Exec(ID_AUDIO_XFADE));
  CDialog::SetModalHook(nullptr);
  for (const auto& box : AfxMessageBoxLog()) ADD_FAILURE() << box.text;
  // B comes first; the overlap runs from From (tick 260) to B's end (320).
  const size_t fromInB = (size_t)(40 * 220.5), fromInA = (size_t)(20 * 220.5);
  const double L = 60 * 220.5;
  const std::vector<int> b1 = SamplesOf(b), a1 = Samples();
  EXPECT_LT(WorstGainError(b1, b0, [](size_t) { return 1.0; }, 0, fromInB - 2), 0.01) << "B before From";
  EXPECT_LT(WorstGainError(b1, b0, [&](size_t i) { return 1.0 - (i - fromInB) / L; }, fromInB + 2), 0.02);
  EXPECT_LT(WorstGainError(a1, m_original, [](size_t) { return 1.0; }, 0, fromInA - 2), 0.01) << "A before From";
  EXPECT_LT(WorstGainError(a1, m_original, [&](size_t i) { return (i - fromInA) / L; }, fromInA + 2,
                           fromInA + (size_t)L - 2),
            0.02)
      << "A fades in from From";
}

// One event, or events that do not overlap within the range: the crossfade
// says so, leaves the song as it was and makes no undo entry.
TEST_F(DocAudioTest, CrossfadeWithoutAnOverlappingPairSaysSoAndLeavesNoUndoEntry) {
  AddTone(4, 400, "0.5 sine 500 vol 0.25", "apart.wav");  // ticks 400..500, after the first's 240..340
  struct Case {
    std::vector<int> tracks;
    const char* what;
  } cases[] = {{{3}, "one event"}, {{3, 4}, "two apart"}, {{1}, "no wave event"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AfxClearMessageBoxLog();
    CTrkEvtSelection* sel = m_doc->GetSelection();
    sel->SelectNone();
    for (int t : c.tracks) sel->SelectTrack(t, TRUE);
    sel->SetTimeRange(0, 100000);
    const std::string before = undotest::Bytes(seq);
    AnswerFadeDialog(-1);
    Exec(ID_AUDIO_XFADE);
    CDialog::SetModalHook(nullptr);
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
    EXPECT_EQ(AfxMessageBoxLog()[0].text, "None of the selected audio events overlap, crossfade not done.");
    EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
    EXPECT_EQ(undotest::Bytes(seq), before);
    EXPECT_EQ(Samples(), m_original);
  }
}
