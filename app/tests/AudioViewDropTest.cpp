// Wave files dropped on the audio view's lanes, the Delete key and the
// in-place rename of a clip, over the audio engine on its virtual card.
#include <sys/stat.h>

#include <fstream>

#include "AudioViewRes.h"
#include "AudioViewTestSupport.h"
#include "CPictureCache.h"
#include "CCommand.h"
#include "CCommandFactory.h"
#include "CCmdDelete.h"
#include "CDocCommandHooks.h"
#include "DocCommandClasses.h"
#include "SongCmdRes.h"
#include "SeqEngine.h"
#include "TransportRes.h"

using namespace audviewtest;

namespace {

// Calls the view's drop, mouse and key handlers directly, then judges the outcome by the song's
// tracks, the message box log and the undo history. Tests make their wave files first and then
// open the view on chosen tracks. The first track given to Open becomes lane 0, so Waves takes a
// track number while InLane and LaneBand take a lane number. A refused drop must show one message,
// leave no wave event in the target track and leave nothing to undo.
class AudioViewDropTest : public AudioViewTest {
 protected:
  void SetUp() override {
    AudioViewTest::SetUp();
    OpenEngine();
  }
  // The wave events of a track, in order.
  std::vector<const CEvent*> Waves(int nTrack) {
    std::vector<const CEvent*> out;
    CTrack* t = m_seq->GetTrack(nTrack);
    // A track that does not exist gives an empty list, because t is tested before its clip count
    // is read.
    for (int c = 0; t && c < t->GetClipCount(); c++)
      for (int i = 0; i < t->GetClip(c)->GetEventCount(); i++)
        if (const CEvent* e = t->GetClip(c)->GetEventRef(i); e->GetType() == CEvent::Audio) out.push_back(e);
    return out;
  }
  // Comparing the whole list checks the number and order of the boxes along with their wording.
  static std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const AfxMessageBoxRecord& r : AfxMessageBoxLog()) out.push_back(r.text);
    return out;
  }
  // A point in the middle of a lane, at a column.
  static CPoint InLane(CAudioView* v, int nLane, int x = 20) {
    const CRect band = v->LaneBand(nLane);
    return CPoint(x, (band.top + band.bottom) / 2);
  }
};

}  // namespace

TEST_F(AudioViewDropTest, AStereoFileOnTheLastLanePutsItsRightChannelOnTheNextTrack) {
  // The odd capitals count twice: the drop must accept "WaV" as an extension, and the name must
  // still come out as "Stereo take".
  const std::string stereo = SoxSynth("Stereo Take.WaV", "-r 44100 -b 16 -c 2", "synth 1 sine 440 sine 880");
  CAudioView* v = Open({2});
  ASSERT_NE(v, nullptr);
  // The clock has to start as internal, or the switch to the audio clock checked below would prove
  // nothing.
  ASSERT_EQ(m_seq->m_eClock, CSeq::ClockInternal);
  // With no track 3 beforehand, the wave found there later shows that the drop made the track.
  ASSERT_EQ(m_seq->GetTrack(3), nullptr);
  ASSERT_TRUE(v->DropFiles({stereo}, InLane(v, 0)));
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  const auto left = Waves(2), right = Waves(3);
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_EQ(left[0]->GetAudEvent()->GetDescription(), "Stereo take") << "lower case, the first letter upper";
  EXPECT_EQ(right[0]->GetAudEvent()->GetDescription(), "Stereo take");
  // One second at 44100 Hz is 44100 samples. The duration counts one channel, so two channels do
  // not double it.
  EXPECT_EQ(left[0]->GetAudEvent()->GetDuration(), 44100);
  EXPECT_EQ(right[0]->GetAudEvent()->GetDuration(), 44100);
  // Column 20 is the default x of InLane; the expected start goes through the same scale as the
  // drop.
  const LONG at = v->m_horz.FromPixel(20);
  ASSERT_EQ(v->GetLaneCount(), 1);
  ASSERT_EQ(v->GetLane(0)->GetCount(), 1);
  EXPECT_EQ(v->GetLane(0)->GetAt(0).nStart, at) << "placed at the drop point";
  // The two channels go to the two ends of the pan range, 0 and 127, on one and the same audio
  // port.
  EXPECT_EQ(m_seq->GetTrack(2)->m_nPan, 0);
  EXPECT_EQ(m_seq->GetTrack(3)->m_nPan, 127);
  EXPECT_EQ(m_seq->GetTrack(2)->m_nPort, SeqWrapAudioPort(0));
  EXPECT_EQ(m_seq->GetTrack(3)->m_nPort, SeqWrapAudioPort(0));
  EXPECT_EQ(m_seq->m_eClock, CSeq::ClockAudio);
  EXPECT_TRUE(m_doc->IsModified());
  ASSERT_TRUE(m_doc->GetUndoHistory().CanUndo());
}

TEST_F(AudioViewDropTest, ADropWithAnyFileThatIsNoWaveFileBringsNothing) {
  const std::string a = SoxSynth("a.wav", "-r 44100 -b 16", "synth 0.5 sine 440");
  const std::string txt = m_dir + "/b.txt";
  std::ofstream(txt) << "text";
  const std::string fifo = m_dir + "/pipe.wav";
  // Opening a pipe for reading normally blocks until a writer comes, so a check that simply opened
  // the file would hang here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = m_dir + "/folder.wav";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  struct Case {
    std::vector<std::string> paths;
  } cases[] = {{{a, txt}}, {{fifo}}, {{a, folder}}, {{m_dir + "/missing.wav"}}};
  // The offending path stands last in each case, so paths.back() names it in a failure. Where
  // a.wav comes before it, importing file by file would leave a wave in track 0.
  for (const Case& c : cases) {
    AfxClearMessageBoxLog();
    EXPECT_FALSE(v->DropFiles(c.paths, InLane(v, 0))) << c.paths.back();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Not a wave file"}) << c.paths.back();
    EXPECT_TRUE(Waves(0).empty()) << c.paths.back();
    EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo()) << c.paths.back();
  }
  EXPECT_EQ(m_seq->m_eClock, CSeq::ClockInternal);
}

TEST_F(AudioViewDropTest, AFileTheEngineCannotReadShowsWhyAndChangesNothing) {
  const std::string good = SoxSynth("good.wav", "-r 44100 -b 16", "synth 0.5 sine 440");
  const std::string bad = m_dir + "/bad.wav";
  // A regular file with the right extension and a RIFF start gets past the "Not a wave file"
  // check, so the failure comes from the import itself.
  std::ofstream(bad) << "RIFF this is no wave file at all";
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(v->DropFiles({good, bad}, InLane(v, 0)));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to import wave file.  Unsupported format or full audio disk."});
  EXPECT_TRUE(Waves(0).empty()) << "the file before it is taken back too";
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
  EXPECT_EQ(m_seq->m_eClock, CSeq::ClockInternal);
}

TEST_F(AudioViewDropTest, ARightChannelPastTheLastTrackIsRefusedBeforeTheImport) {
  const std::string stereo = SoxSynth("st.wav", "-r 44100 -b 16 -c 2", "synth 0.5 sine 440 sine 880");
  const std::string mono = SoxSynth("mono.wav", "-r 44100 -b 16", "synth 0.5 sine 440");
  CAudioView* v = Open({255});
  ASSERT_NE(v, nullptr);
  // The mono file would fit by itself, as the second drop shows, so its absence means that one
  // refused file refuses the whole drop.
  EXPECT_FALSE(v->DropFiles({mono, stereo}, InLane(v, 0)));
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, AfxLoadResString(IDS_AUDV_NO_TRACK_FOR_RIGHT));
  EXPECT_TRUE(Waves(255).empty());
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
  // A mono file needs no track beyond.
  AfxClearMessageBoxLog();
  EXPECT_TRUE(v->DropFiles({mono}, InLane(v, 0)));
  EXPECT_EQ(Waves(255).size(), 1u);
}

TEST_F(AudioViewDropTest, DeleteRunsTheSongsDeleteAndANameClickRenamesInOneStep) {
  const std::string tone = SoxSynth("tone.wav", "-r 44100 -b 16", "synth 1 sine 440");
  AddWave(0, tone, 0, "First");
  AddWave(0, tone, 100000, "Second");
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  // At 1000 samples a pixel, "First" covers columns 0 to 44 and "Second" starts at column 100.
  v->m_horz.m_fScale = 1000.0f;
  v->UpdateLayout(-1);
  v->m_horz.m_nOrigin = 0;
  AfxPumpMessages();
  // A press on the first clip's name opens the name in place.
  const CRect band = v->LaneBand(0);
  // The handler is called on the view directly, so the test itself has to mark the press as one in
  // the lanes, and takes the mark away afterwards.
  v->m_nPaneCode = CAudioView::PaneLanes;
  v->OnLButtonDown(0, CPoint(6, band.top + 5));
  v->m_nPaneCode = CAudioView::PaneNone;
  ASSERT_NE(v->m_pRenameEdit, nullptr);
  CString text;
  v->m_pRenameEdit->GetWindowText(text);
  EXPECT_EQ(text, CString("First"));
  v->m_pRenameEdit->SetWindowText("Intro");
  v->EndRename(TRUE);
  EXPECT_EQ(v->m_pRenameEdit, nullptr);
  ASSERT_EQ(Waves(0).size(), 2u);
  EXPECT_EQ(Waves(0)[0]->GetAudEvent()->GetDescription(), "Intro");
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Waves(0)[0]->GetAudEvent()->GetDescription(), "First");
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo()) << "one step";
  // A press beside the name does not rename.
  v->m_nPaneCode = CAudioView::PaneLanes;
  // Column 60 is sample 60000, in the gap between the end of "First" at 44100 and the start of
  // "Second" at 100000.
  v->OnLButtonDown(0, CPoint(60, (band.top + band.bottom) / 2));
  v->OnLButtonUp(0, CPoint(60, (band.top + band.bottom) / 2));
  v->m_nPaneCode = CAudioView::PaneNone;
  EXPECT_EQ(v->m_pRenameEdit, nullptr);

  // Delete runs the song's Delete on the selection: the selected clips go,
  // as one step.
  CDocCommandHooks::Get().deleteOnSelection = [](CTrkEvtSelection* p) { return CCmdDelete::RunOnSelection(p); };
  CTrkEvtSelection* sel = m_doc->GetSelection();
  sel->SelectTrack(0, TRUE);
  // The range reaches past the end of the second clip at 144100, so both clips are covered whole.
  sel->SetSampleRangeAndSelect(0, 200000);
  v->OnKeyDown(VK_DELETE, 1, 0);
  AfxPumpMessages();
  EXPECT_TRUE(Waves(0).empty()) << "both clips deleted";
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Waves(0).size(), 2u) << "one step brings both back";
  // The hooks are shared by the whole process; one left in place would still be there for later
  // tests.
  CDocCommandHooks::Get().deleteOnSelection = nullptr;
}
