// Split and Combine of audio events on clips made by sox, with the audio
// engine on the driver's virtual card: where a split cuts and what each
// piece holds, the split prompt in the active view's format, and the
// combined event against sox's own concatenation and mix.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AudioViewRes.h"
#include "AudioViewTestSupport.h"
#include "CCmdAudJoinEvents.h"
#include "CAudTrack.h"
#include "CCmdAudSplitEvents.h"
#include "CCombineAudioDlg.h"
#include "CCmdSlideOrWipe.h"
#include "CCommandFactory.h"
#include "CDialog.h"
#include "CDocCommandHooks.h"
#include "CSinglePropDlg.h"
#include "DocCommandTestSupport.h"
#include "IActiveAudioView.h"
#include "IAudioSplitCommand.h"
#include "Ksl.h"
#include "MacroRecord.h"

using namespace audviewtest;

namespace {

// Both are in samples. The clips start at 10000 instead of 0, so a mix-up of song time and
// position within the event shows up as an offset. A one-second wave at this rate covers 10000 up
// to 54100, the figures most cases below build on.
constexpr LONG kStart = 10000;
constexpr LONG kRate = 44100;

// An event's span in song samples. The end is exclusive: a piece that ends at 20000 is followed by
// one that starts at 20000.
struct Piece {
  LONG start, end;
};

// Runs commands the way the program does, through the document's selection and undo history, and
// reads the resulting events back as spans and samples. Tests compare those before and after a
// command, or with files that sox made.
class AudioSplitCombineTest : public AudioViewTest {
 protected:
  void SetUp() override {
    AudioViewTest::SetUp();
  }
  // The dialog hook, the combine question and the active view are static, so they outlive a test.
  // The hooks also refer to local variables of the test body, which are gone by now, so they are
  // cleared before the base class closes the document.
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    CCmdAudJoinEvents::s_pfnAskMode = nullptr;
    IActiveAudioView::Set(nullptr);
    AudioViewTest::TearDown();
  }
  // Spans come in the clip's event order. Callers index the result, so they rely on that order
  // being the order in time.
  static std::vector<Piece> Pieces(CStream* c) {
    std::vector<Piece> out;
    for (int i = 0; i < c->GetEventCount(); i++) {
      Piece p{};
      c->GetEventSpan(i, &p.start, &p.end);
      out.push_back(p);
    }
    return out;
  }
  // Reads the whole event from its first sample. An event of zero length gives an empty vector
  // without a read; a failed read fails the test but does not stop it.
  static std::vector<LONG> Samples(const CAudEvent* a) {
    std::vector<LONG> v((size_t)a->GetDuration());
    if (!v.empty()) {
      EXPECT_TRUE(a->GetWaveDataLong(0, a->GetDuration(), v.data()));
    }
    return v;
  }
  // Adds every event of the clip to whatever is already selected, then sets the range. Callers
  // that need the clip alone call SelectNone first, and after a split the clip is selected again
  // so that the new pieces are included. The default range, 0 to 441000, covers every clip used
  // here.
  void SelectClip(CStream* c, LONG from = 0, LONG thru = 10 * kRate) {
    CTrkEvtSelection* sel = m_doc->GetSelection();
    for (int i = 0; i < c->GetEventCount(); i++) sel->SelectEvent(c, i);
    sel->SetSampleRange(from, thru);
  }
  // Takes ownership of the command. It passes to the undo history only when it executed, can be
  // undone and was accepted; in every other case it is deleted here, so a caller must not touch it
  // after the call. FALSE therefore also stands for a cancelled prompt.
  BOOL Run(CCommand* cmd) {
    if (!cmd) return FALSE;
    if (cmd->Execute(m_doc->GetSelection()) && cmd->CanUndo() && m_doc->GetUndoHistory().Add(cmd)) return TRUE;
    delete cmd;
    return FALSE;
  }
  // Splits with the Scissors' entry and adds the step to the history.
  BOOL SplitAt(LONG a, LONG b) {
    CCommand* cmd = CCommandFactory::Get().Create(32955);
    // The cast gives null both when no command was created and when the command has no split
    // interface, and deleting a null command does nothing. Both pointers mean one object, so only
    // cmd is ever deleted or handed to the history.
    auto* split = dynamic_cast<IAudioSplitCommand*>(cmd);
    if (!split) {
      delete cmd;
      return FALSE;
    }
    if (split->SplitAt(m_doc->GetSelection(), a, b) && cmd->CanUndo() && m_doc->GetUndoHistory().Add(cmd))
      return TRUE;
    delete cmd;
    return FALSE;
  }
  // A non-zero exit status is recorded as a failure, but the test goes on. The arguments go
  // through the shell, so callers quote their paths.
  std::string Sox(const std::string& args) {
    const std::string cmd = "sox " + args;
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return cmd;
  }

  SplitHookScope m_splitHook;
};

}  // namespace

TEST_F(AudioSplitCombineTest, SplitCutsOnlyStrictlyInsideAndEveryPieceKeepsItsSamples) {
  OpenEngine();
  const std::string wave = SoxSynth("a.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440 gain -3");
  // a and b are the two times given to SplitAt, starts the expected start of each piece. With the
  // event at 10000 to 54100, the pair 20000 and 30000 must give 10000 to 20000, 20000 to 30000 and
  // 30000 to 54100. A pair of equal times is a single cut.
  struct Case {
    LONG a, b;
    std::vector<LONG> starts;
  } cases[] = {
      {5000, 5000, {kStart}},                             // before the event
      {kStart, kStart, {kStart}},                         // exactly at its start
      {kStart + kRate, kStart + kRate, {kStart}},         // exactly at its end
      {90000, 90000, {kStart}},                           // after it
      {20000, 20000, {kStart, 20000}},                    // one time inside
      {20000, 30000, {kStart, 20000, 30000}},             // two inside: three pieces
      {30000, 20000, {kStart, 20000, 30000}},             // either order
      {5000, 30000, {kStart, 30000}},                     // only the second inside: two
      {20000, 60000, {kStart, 20000}},                    // only the first inside
  };
  int track = 1;
  for (const Case& c : cases) {
    // Each case has a track of its own, and the samples are read before the split, as the clip no
    // longer holds the whole event afterwards.
    CAudEvent* whole = AddWave(track, wave, kStart);
    const std::vector<LONG> original = Samples(whole);
    CStream* clip = Clip(track);
    // Without this the clips of earlier cases could still be selected and be cut as well.
    m_doc->GetSelection()->SelectNone();
    SelectClip(clip);
    const int undo = m_doc->GetUndoHistory().GetPos();
    // A split that cuts nothing still succeeds and adds its undo step, as the first four cases
    // show.
    ASSERT_TRUE(SplitAt(c.a, c.b)) << c.a << " " << c.b;
    EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), undo + 1) << "one undo step";
    const std::vector<Piece> pieces = Pieces(clip);
    ASSERT_EQ(pieces.size(), c.starts.size()) << c.a << " " << c.b;
    // The end of the previous piece. Each piece has to start exactly here and the last one has to
    // end at 54100, which rules out gaps and overlaps.
    LONG covered = kStart;
    for (size_t i = 0; i < pieces.size(); i++) {
      EXPECT_EQ(pieces[i].start, c.starts[i]) << c.a << " " << c.b << " piece " << i;
      EXPECT_EQ(pieces[i].start, covered) << "the pieces follow each other";
      covered = pieces[i].end;
      const std::vector<LONG> got = Samples(clip->GetEventRef((int)i)->GetAudEvent());
      ASSERT_EQ((LONG)got.size(), pieces[i].end - pieces[i].start);
      // Subtracting kStart turns song time into an index: the piece that starts at 20000 is
      // compared from original[10000] on.
      EXPECT_TRUE(std::equal(got.begin(), got.end(), original.begin() + (pieces[i].start - kStart)))
          << c.a << " " << c.b << " piece " << i << " holds its part of the original";
    }
    EXPECT_EQ(covered, kStart + kRate);
    // Undo gives the whole event back.
    ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
    EXPECT_EQ(Clip(track)->GetEventCount(), 1);
    track++;
  }
}

TEST_F(AudioSplitCombineTest, TheSplitPromptFollowsTheActiveViewAndTheRangeEndsAtTheSplit) {
  OpenEngine();
  const std::string wave = SoxSynth("a.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440");
  AddWave(1, wave, kStart);
  CAudioView* v = Open({1});
  ASSERT_NE(v, nullptr);
  // The prompt takes its time format and proposed time from the active view, so the view has to be
  // activated before the first split.
  v->OnActivateView(TRUE, v, nullptr);
  struct Shown {
    std::string caption, label, value;
  } shown;
  int answer = IDOK;
  // Stands in for the user: it notes what the prompt shows and closes it with the current answer,
  // leaving the proposed time as it is. Both variables are captured by reference, so later steps
  // change the answer and read the latest prompt.
  CDialog::SetModalHook([&](CDialog* d) {
    auto* dlg = dynamic_cast<CSinglePropDlg*>(d);
    ASSERT_NE(dlg, nullptr);
    CString text;
    d->GetWindowText(text);
    shown.caption = text.GetString();
    shown.label = dlg->m_strLabel;
    CString value;
    dlg->m_pValue->ToString(value, m_seq);
    shown.value = value.GetString();
    d->EndDialog(answer);
  });
  CStream* clip = Clip(1);
  // Samples: the view's Now as it is.
  v->SetTimeFormat(2);
  v->m_nNow = 25000;
  SelectClip(clip, 0, 60000);
  ASSERT_TRUE(Run(new CCmdAudSplitEvents));
  EXPECT_EQ(shown.caption, "Split selected audio events");
  EXPECT_EQ(shown.label, "At Time (Sample):");
  EXPECT_EQ(shown.value, "25000");
  ASSERT_EQ(clip->GetEventCount(), 2);
  EXPECT_EQ(Pieces(clip)[1].start, 25000);
  EXPECT_EQ(m_doc->GetSelection()->GetThruSample(), 25000) << "the range ends at the split";
  EXPECT_EQ(m_doc->GetUndoHistory().GetCount(), 1);
  EXPECT_STREQ(m_doc->GetUndoHistory().GetAt(0)->GetName(), "Split");

  // Measure:beat:tick: Now as a time; the split lands on that tick.
  v->SetTimeFormat(0);
  v->m_nNow = 40000;
  SelectClip(clip, 0, 60000);
  ASSERT_TRUE(Run(new CCmdAudSplitEvents));
  EXPECT_EQ(shown.label, "At Time (Meas:Beat:Tick):");
  // The prompt now holds whole ticks, so the cut falls where 40000 lands after conversion to ticks
  // and back, which need not be 40000 itself.
  const LONG at = SeqTicksToSamples(m_seq, SeqSamplesToTicks(m_seq, 40000));
  ASSERT_EQ(clip->GetEventCount(), 3);
  // The pieces are now 10000 to 25000, 25000 to this time, and from there to 54100.
  EXPECT_EQ(Pieces(clip)[2].start, at);
  EXPECT_EQ(m_doc->GetSelection()->GetThruSample(), at);

  // A range ending before the split keeps its end; Cancel changes nothing.
  v->SetTimeFormat(2);
  v->m_nNow = 50000;
  SelectClip(clip, 0, 45000);
  ASSERT_TRUE(Run(new CCmdAudSplitEvents));
  // The cut at 50000 lies past the range's end and is still made: the count of 4 checked after
  // Cancel is the earlier 3 plus this piece.
  EXPECT_EQ(m_doc->GetSelection()->GetThruSample(), 45000);
  answer = IDCANCEL;
  v->m_nNow = 52000;
  // Cancel makes Execute fail, so Run deletes the command and the history stays at three steps.
  EXPECT_FALSE(Run(new CCmdAudSplitEvents));
  EXPECT_EQ(clip->GetEventCount(), 4);
  EXPECT_EQ(m_doc->GetUndoHistory().GetCount(), 3);

  // The view's own Split item: enabled while the selection holds audio;
  // it runs the same prompt and adds one undo step.
  answer = IDOK;
  m_doc->GetSelection()->SelectNone();
  EXPECT_FALSE(doccmdtest::Update(v, ID_AUDV_SPLIT_EVENTS).bEnabled);
  // Inside the first piece, 10000 to 25000, so this split makes the fifth event.
  v->m_nNow = 15000;
  SelectClip(clip, 0, 60000);
  EXPECT_TRUE(doccmdtest::Update(v, ID_AUDV_SPLIT_EVENTS).bEnabled);
  // The view adds the command to the history itself, so this does not go through Run.
  ASSERT_TRUE(doccmdtest::RunCmd(v, ID_AUDV_SPLIT_EVENTS));
  EXPECT_EQ(clip->GetEventCount(), 5);
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), 4);

  // Without an active waveform view the song's Now is asked as a time.
  IActiveAudioView::Set(nullptr);
  m_seq->SetNow(0);
  // The run succeeds although time 0 lies before the first event and nothing is cut.
  ASSERT_TRUE(Run(new CCmdAudSplitEvents));
  EXPECT_EQ(shown.label, "At Time (Meas:Beat:Tick):");
  EXPECT_EQ(shown.value, "1:01:000");
  EXPECT_EQ(clip->GetEventCount(), 5) << "Now is before the audio";
}

TEST_F(AudioSplitCombineTest, TouchingEventsOfOneLevelCombineIntoTheirConcatenation) {
  FM_NEED(fmtest::HaveProgram("sndfile-cmp"), "sndfile-cmp (package sndfile-programs)");
  OpenEngine();
  const std::string a = SoxSynth("a.wav", "-r 44100 -b 16 -c 1", "synth 0.5 sine 440 gain -6");
  const std::string b = SoxSynth("b.wav", "-r 44100 -b 16 -c 1", "synth 0.7 square 220 gain -9");
  CAudEvent* first = AddWave(1, a, kStart, "Verse");
  // Placed by the first event's real length so that the two touch exactly: the first covers 10000
  // to 32050 and the second starts at 32050.
  AddWave(1, b, kStart + first->GetDuration());
  CStream* clip = Clip(1);
  ASSERT_EQ(clip->GetEventCount(), 2);
  SelectClip(clip);
  int asked = 0;
  // The question is set as a lambda without captures, which can reach the test's counter only
  // through a static pointer.
  static int* s_asked;
  s_asked = &asked;
  // The comma expression counts the call and then answers with mode 0.
  CCmdAudJoinEvents::s_pfnAskMode = [] { return ++*s_asked, 0; };
  ASSERT_TRUE(Run(new CCmdAudJoinEvents));
  EXPECT_EQ(asked, 0) << "events that only touch do not overlap";
  ASSERT_EQ(clip->GetEventCount(), 1);
  const Piece p = Pieces(clip)[0];
  EXPECT_EQ(p.start, kStart);
  // 22050 + 30870 = 52920 samples, with nothing added or lost at the seam.
  EXPECT_EQ(p.end - p.start, (LONG)(0.5 * kRate + 0.7 * kRate));
  const CAudEvent* joined = clip->GetEventRef(0)->GetAudEvent();
  EXPECT_EQ(joined->GetDescription(), "Verse") << "the first event's record and name";
  const std::string got = m_dir + "/joined.wav", cat = m_dir + "/cat.wav";
  ASSERT_TRUE(joined->ExportRiffWave(kRate, got.c_str()));
  Sox("'" + a + "' '" + b + "' '" + cat + "'");
  // sndfile-cmp compares the audio and not the files' bytes, and exits with 0 only when the
  // samples are equal.
  EXPECT_EQ(std::system(("sndfile-cmp '" + got + "' '" + cat + "' >/dev/null").c_str()), 0);
  // One undo step puts both back.
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Clip(1)->GetEventCount(), 2);
}

TEST_F(AudioSplitCombineTest, OverlapsAskOnceAndThePolyphonicMixIsTheirSum) {
  OpenEngine();
  const std::string a = SoxSynth("a.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440 gain -12");
  const std::string b = SoxSynth("b.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 660 gain -12");
  for (int t : {1, 2}) {
    // On each track the first event covers 10000 to 54100 and the second 32050 to 76150, so they
    // share 22050 samples and the combined event must end at 76150.
    AddWave(t, a, kStart);
    AddWave(t, b, kStart + kRate / 2);
  }
  for (int t : {1, 2}) SelectClip(Clip(t));
  int asked = 0;
  static int* s_asked;
  s_asked = &asked;
  CCmdAudJoinEvents::s_pfnAskMode = [] { return ++*s_asked, 0; };
  ASSERT_TRUE(Run(new CCmdAudJoinEvents));
  EXPECT_EQ(asked, 1) << "once for the run, though both tracks overlap";
  for (int t : {1, 2}) {
    ASSERT_EQ(Clip(t)->GetEventCount(), 1) << t;
    const Piece p = Pieces(Clip(t))[0];
    EXPECT_EQ(p.start, kStart);
    EXPECT_EQ(p.end, kStart + kRate + kRate / 2);
  }
  // The mix against sox's sum of the two at their places.
  const std::string got = m_dir + "/mix.wav", want = m_dir + "/summed.wav";
  // In the reference, the pad of 0.5 s mirrors the half-second offset of the second event. The
  // explicit volumes of 1 keep sox from scaling its inputs down as it does by default when mixing,
  // and -D keeps dither out of the comparison.
  ASSERT_TRUE(Clip(1)->GetEventRef(0)->GetAudEvent()->ExportRiffWave(kRate, got.c_str()));
  // Clips of level 103 are at unity: the mix is their plain sum.
  Sox("-D -m -v 1 '" + a + "' -v 1 \"|sox '" + b + "' -p pad 0.5\" -b 16 '" + want + "'");
  // Both files are read back through the engine so that their samples have the same scale. These
  // two events belong to no clip, so the test destroys them itself.
  CAudEvent* mine = CAudEvent::Create();
  CAudEvent* theirs = CAudEvent::Create();
  CRegion r1, r2;
  ASSERT_TRUE(r1.Init(m_aud, got.c_str()));
  ASSERT_TRUE(r2.Init(m_aud, want.c_str()));
  ASSERT_TRUE(mine->GetImp()->PasteRegion(r1, 0));
  ASSERT_TRUE(theirs->GetImp()->PasteRegion(r2, 0));
  const std::vector<LONG> x = Samples(mine), y = Samples(theirs);
  ASSERT_EQ(x.size(), y.size());
  // Samples come as 32-bit values: one 16-bit step is 65536. The engine
  // rounds each voice on its own (sox the sum once): a step for each of the
  // two voices.
  LONG worst = 0;
  size_t at = 0;
  // Finds the largest difference and its place, so that a failure gives one position instead of a
  // message for every sample.
  for (size_t i = 0; i < x.size(); i++)
    if (std::abs(x[i] - y[i]) > worst) {
      worst = std::abs(x[i] - y[i]);
      at = i;
    }
  if (worst > 2 * 65536) ADD_FAILURE() << "at " << at << ": " << x[at] << " vs " << y[at];
  EXPECT_LE(worst, 2 * 65536) << "within 1 LSB a voice";
  CAudEvent::Destroy(mine);
  CAudEvent::Destroy(theirs);
  // Cancel of the question leaves the song as it was.
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  for (int t : {1, 2}) SelectClip(Clip(t));
  // A negative answer stands for Cancel. Neither track may change, though the question is asked
  // only once for both.
  CCmdAudJoinEvents::s_pfnAskMode = [] { return -1; };
  EXPECT_FALSE(Run(new CCmdAudJoinEvents));
  for (int t : {1, 2}) EXPECT_EQ(Clip(t)->GetEventCount(), 2) << t;
}

// A combined clip plays as the overlapping clips it replaced: the engine's
// offline mix of the track (at the new track volume 127) before and after
// agree within a step a voice, whatever level the clips share.
TEST_F(AudioSplitCombineTest, ACombinedClipSoundsAsTheClipsItReplaced) {
  OpenEngine();
  const std::string a = SoxSynth("a.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440 gain -12");
  const std::string b = SoxSynth("b.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 660 gain -12");
  // Mixes the clip's events on a temporary engine track outside the song. The length, 98200
  // samples, reaches past the last event's end at 76150, so a tail that is cut off or too long
  // would show as well.
  auto render = [&](int nTrack) {
    CAudTrack t;
    t.SetDocument(m_aud);
    t.SetOutputChannel(0);
    CStream* c = Clip(nTrack);
    for (int i = 0; i < c->GetEventCount(); i++) {
      const CEvent* e = c->GetEventRef(i);
      CAudEvent* x = e->GetAudEvent();
      EXPECT_TRUE(t.Add(e->GetStartSampleTime(m_seq) + x->GetAnchorPoint() + x->GetHotSpot(), x));
    }
    CAudEvent* mix = CAudEvent::Create();
    EXPECT_TRUE(t.Mixdown(mix, 0, kStart + 2 * kRate, TRUE));
    // The events still belong to the clip, so they are taken off the temporary track and the track
    // is detached from the document before it is destroyed.
    t.RemoveAll();
    t.SetDocument(nullptr);
    std::vector<LONG> v = Samples(mix);
    CAudEvent::Destroy(mix);
    return v;
  };
  CCmdAudJoinEvents::s_pfnAskMode = [] { return (int)CCombineAudioDlg::Polyphonic; };
  int track = 1;
  for (int level : {103, 127, 64}) {
    SCOPED_TRACE(level);
    AddWave(track, a, kStart);
    AddWave(track, b, kStart + kRate / 2);
    CStream* c = Clip(track);
    // The level has to be set before the first render, as both renders must hear it. GetEventRef
    // gives a const event, hence the cast.
    for (int i = 0; i < c->GetEventCount(); i++) const_cast<CEvent*>(c->GetEventRef(i))->SetWaveLevel(level);
    const std::vector<LONG> before = render(track);
    m_doc->GetSelection()->SelectNone();
    SelectClip(c);
    ASSERT_TRUE(Run(new CCmdAudJoinEvents));
    ASSERT_EQ(Clip(track)->GetEventCount(), 1);
    // The combined event carries the shared level on, so its samples must be mixed without it. If
    // the level were also worked into the samples it would be applied twice, and the render below
    // would differ.
    EXPECT_EQ(Clip(track)->GetEventRef(0)->GetWaveLevel(), level);
    const std::vector<LONG> after = render(track);
    ASSERT_EQ(after.size(), before.size());
    LONG worst = 0;
    for (size_t i = 0; i < after.size(); i++) worst = std::max(worst, std::abs(after[i] - before[i]));
    EXPECT_LE(worst, 2 * 65536) << "within a 16-bit step a voice";
    track++;
  }
}

TEST_F(AudioSplitCombineTest, ALoneEventOrOnePartlyOutsideTheRangeStays) {
  OpenEngine();
  const std::string a = SoxSynth("a.wav", "-r 44100 -b 16 -c 1", "synth 0.5 sine 440");
  // Track 1: one selected event; track 2: two, the second past Thru.
  AddWave(1, a, kStart);
  AddWave(2, a, kStart);
  AddWave(2, a, kStart + kRate);
  // Thru is 65125, in the middle of track 2's second event, which covers 54100 to 76150. That
  // leaves one event wholly inside the range on each track, and one event has nothing to combine
  // with.
  const LONG thru = kStart + kRate + kRate / 4;
  for (int t : {1, 2}) SelectClip(Clip(t), 0, thru);
  const std::vector<Piece> one = Pieces(Clip(1)), two = Pieces(Clip(2));
  // Being asked at all fails the test; the 0 after the comma only supplies the return value.
  CCmdAudJoinEvents::s_pfnAskMode = [] { return ADD_FAILURE() << "nothing overlaps", 0; };
  // Finding nothing to combine still counts as a successful run.
  ASSERT_TRUE(Run(new CCmdAudJoinEvents));
  auto same = [](const std::vector<Piece>& x, const std::vector<Piece>& y) {
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); i++)
      if (x[i].start != y[i].start || x[i].end != y[i].end) return false;
    return true;
  };
  EXPECT_TRUE(same(Pieces(Clip(1)), one));
  EXPECT_TRUE(same(Pieces(Clip(2)), two));
}

TEST_F(AudioSplitCombineTest, SplitRecordsItsScriptLineAndTheLineSplitsAtTheSameTime) {
  OpenEngine();
  const std::string wave = SoxSynth("a.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440");
  AddWave(1, wave, kStart);
  CAudioView* v = Open({1});
  ASSERT_NE(v, nullptr);
  v->OnActivateView(TRUE, v, nullptr);
  int answer = IDOK;
  CDialog::SetModalHook([&](CDialog* d) { d->EndDialog(answer); });
  std::vector<std::string> lines;
  SetMacroRecorder([&](const char* line) { lines.push_back(line); });
  CStream* clip = Clip(1);
  // Asked in samples, recorded as the time in ticks a script gives.
  v->SetTimeFormat(2);
  v->m_nNow = 25000;
  SelectClip(clip, 0, 60000);
  answer = IDCANCEL;
  EXPECT_FALSE(Run(new CCmdAudSplitEvents));
  EXPECT_TRUE(lines.empty()) << "Cancel records nothing";
  answer = IDOK;
  ASSERT_TRUE(Run(new CCmdAudSplitEvents));
  // The recorder writes to a local vector and would also take lines from the script run below, so
  // it is removed as soon as the split is done.
  SetMacroRecorder(nullptr);
  const LONG ticks = SeqSamplesToTicks(m_seq, 25000);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "(EditAudioSplit " + std::to_string(ticks) + " )");

  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  ASSERT_EQ(clip->GetEventCount(), 1);
  SelectClip(clip, 0, 60000);
  char reply[64] = "";
  {
    // Any message box is answered with OK while this block lasts. The log is cleared first so that
    // it holds only what the script causes. Its last entry is read only if the check fails, and
    // then the log is not empty.
    CMessageBoxAnswer ok(IDOK);
    AfxClearMessageBoxLog();
    KslRunProgram(m_doc, lines[0].c_str(), reply, sizeof reply);
    EXPECT_TRUE(AfxMessageBoxLog().empty()) << AfxMessageBoxLog().back().text;
  }
  EXPECT_STREQ(reply, "NIL");
  ASSERT_EQ(clip->GetEventCount(), 2);
  // The script knows only ticks, so the cut is expected at the tick's sample, which need not be
  // exactly 25000.
  EXPECT_EQ(Pieces(clip)[1].start, SeqTicksToSamples(m_seq, ticks));
  // Undo took the position back to 0, and the script adds its own command to the history without
  // Run.
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), 1) << "the script's split is one step";
}
