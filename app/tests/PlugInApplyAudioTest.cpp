// An installed audio plug-in applied offline from its menu command: the
// test library's Gain in place over a clip sox made, measured by sox, and
// undone to the very samples it had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "AudError.h"
#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudEventImp.h"
#include "CAudioPlugInManager.h"
#include "CDialog.h"
#include "CEvent.h"
#include "CPlugIn.h"
#include "CPlugInDlg.h"
#include "CTrack.h"
#include "AfxMsgBox.h"
#include "CRegion.h"
#include "CStream.h"
#include "CUndoHistory.h"
#include "DocCommandTestSupport.h"
#include "IFxFactory.h"
#include "SeqEngine.h"
#include "SongCmdRes.h"
#include "SoxStatsSupport.h"
#include "TestEnv.h"
#include "UndoTestSupport.h"
#include "com/ObjBase.h"
#include "win32/Win32Module.h"

using namespace doccmdtest;

namespace {

class PlugInApplyAudioTest : public DocCommandTest {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    DocCommandTest::SetUp();
    FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
    // The test library registers its plug-ins as an effect library does.
    HMODULE lib = LoadLibrary("FmFxTest");
    ASSERT_NE(nullptr, lib);
    auto reg = (HRESULT(*)())GetProcAddress(lib, "DllRegisterServer");
    ASSERT_NE(nullptr, reg);
    ASSERT_EQ(S_OK, reg());
    FreeLibrary(lib);
    // The driver lists the effects registered when it opens.
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
    m_opened = true;
    m_audio = CAudioPlugInManager::GetInstance();
    ASSERT_TRUE(m_audio->Init());
    m_audio->Enumerate();
    IPlugInCommands::SetAudioInstance(m_audio);

    // Two audio outputs: the tracks the command makes take the first.
    m_nOldOutputs = g_SeqEngine.nAudioOutputs;
    g_SeqEngine.nAudioOutputs = 2;
    m_dir = fmtest::MakeTempDir("plugaud");
    seq = m_doc->GetSeq();
    m_aud = CAudDocument::Create();
    ASSERT_TRUE(m_aud->SetDataPath(m_dir.c_str()));
    m_songAud = seq->m_pAudDoc;
    seq->m_pAudDoc = m_aud;
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    IPlugInCommands::SetAudioInstance(nullptr);
    if (m_audio) m_audio->Terminate();
    if (seq) seq->m_pAudDoc = m_songAud;
    DocCommandTest::TearDown();
    delete m_aud;
    if (m_opened) AudClose();
    g_SeqEngine.nAudioOutputs = m_nOldOutputs;
  }
  UINT CommandOf(const char* name) {
    for (int i = 0; i < m_audio->GetCount(); i++)
      if (m_audio->GetAt(i)->m_strShortName == name) return m_audio->GetFirstCommandId() + (UINT)i;
    ADD_FAILURE() << name << " is not listed";
    return 0;
  }
  // A wave event of a new clip on an audio track: a tone sox makes (16-bit mono).
  CStream* AddTone(int nTrack, const char* pszSynth, const char* pszName) {
    const std::string path = m_dir + "/" + pszName;
    EXPECT_EQ(std::system(("sox -n -r 44100 -b 16 -c 1 " + path + " synth " + pszSynth).c_str()), 0);
    CStream* c = undotest::AddClip(seq, nTrack, {});
    c->GetTrack()->m_nPort = -1;
    CAudEvent* a = CAudEvent::Create();
    CRegion r;
    EXPECT_TRUE(r.Init(m_aud, path.c_str()));
    EXPECT_TRUE(a->GetImp()->PasteRegion(r, 0));
    CEvent e;
    e.InitWave(a);
    e.SetTime(0);
    undotest::AddEvent(c, e);
    return c;
  }
  static std::vector<SHORT> Samples(const CStream* c) {
    const CAudEvent* a = c->GetEventRef(0)->GetAudEvent();
    std::vector<SHORT> s((size_t)a->GetDuration());
    EXPECT_TRUE(a->GetWaveData(0, a->GetDuration(), s.data()));
    return s;
  }
  double SoxPeakDb(const std::vector<SHORT>& v) { return soxtest::Stat(v, m_dir, "Pk lev dB"); }
  void SelectTrack(int n) {
    CTrkEvtSelection* sel = m_doc->GetSelection();
    sel->SelectNone();
    sel->SelectTrack(n, TRUE);
    sel->SetTimeRange(0, 100000);
  }
  // The plug-in dialog answers OK with these Mixing settings.
  void MixWith(EAMFilterMixMode mode, int nReturn, BOOL bKeep) {
    CDialog::SetModalHook([=](CDialog* d) {
      if (auto* p = dynamic_cast<CPlugInDlg*>(d)) {
        p->Mixing().nMixMode = mode;
        p->Mixing().nReturnTrack = nReturn;
        p->Mixing().bKeepSource = bKeep;
      }
      d->EndDialog(IDOK);
    });
  }
  // The song's tracks by number: their names.
  std::map<int, std::string> Names() const {
    std::map<int, std::string> m;
    for (int i = 0; i < seq->m_Tracks.GetCount(); i++)
      m[seq->m_Tracks.GetKeyAt(i)] = seq->m_Tracks.GetValueAt(i)->m_strName;
    return m;
  }
  void Named(int n, const char* psz) {
    CTrack* t = seq->GetTrack(n);
    if (!t) t = CTrack::Create(seq, n);
    t->SetName(psz);
  }

  bool m_opened = false;
  int m_nOldOutputs = 0;
  CAudioPlugInManager* m_audio = nullptr;
  std::string m_dir;
  CAudDocument* m_aud = nullptr;
  CAudDocument* m_songAud = nullptr;
  CSeq* seq = nullptr;
};

TEST_F(PlugInApplyAudioTest, GainInPlaceLowersThePeakBySixDecibelsAndUndoGivesTheSamplesBack) {
  CStream* clip = AddTone(3, "0.5 sine 441 vol 0.5", "tone.wav");
  const std::vector<SHORT> before = Samples(clip);
  const UINT id = CommandOf("Gain");
  SelectTrack(3);
  ASSERT_TRUE(Enabled(id));
  int shown = 0;
  CDialog::SetModalHook([&](CDialog* d) {
    ++shown;
    d->EndDialog(IDOK);
  });
  ASSERT_TRUE(Exec(id));
  EXPECT_EQ(1, shown);
  ASSERT_EQ(1, m_doc->GetUndoHistory().GetCount()) << "one undoable step";
  CStream* now = seq->GetTrack(3)->GetClip(0);
  const std::vector<SHORT> after = Samples(now);
  ASSERT_EQ(before.size(), after.size());
  EXPECT_NEAR(SoxPeakDb(before) - 6.02, SoxPeakDb(after), 0.05);

  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(before, Samples(seq->GetTrack(3)->GetClip(0))) << "undo gives the samples back";
}

TEST_F(PlugInApplyAudioTest, CancelInThePlugInDialogChangesNothing) {
  CStream* clip = AddTone(3, "0.2 sine 441 vol 0.5", "tone.wav");
  const std::vector<SHORT> before = Samples(clip);
  SelectTrack(3);
  CDialog::SetModalHook([](CDialog* d) { d->EndDialog(IDCANCEL); });
  Exec(CommandOf("Gain"));
  EXPECT_EQ(0, m_doc->GetUndoHistory().GetCount());
  EXPECT_EQ(before, Samples(seq->GetTrack(3)->GetClip(0)));
}

const CLSID kGain = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x00, 0x01}};

// Apply Audio Effects renders track 3's insert (the Gain) into its clip and
// empties the insert; the other audio track keeps its audio.
TEST_F(PlugInApplyAudioTest, ApplyAudioEffectsRendersTheInsertIntoTheClipsAndEmptiesIt) {
  CStream* clip = AddTone(3, "0.3 sine 441 vol 0.5", "tone.wav");
  CStream* other = AddTone(4, "0.3 sine 441 vol 0.5", "other.wav");
  const std::vector<SHORT> before = Samples(clip), otherBefore = Samples(other);
  m_doc->GetSelection()->SelectAll();
  EXPECT_FALSE(Enabled(ID_APPLY_AUDIOFX)) << "no insert holds an effect";
  aud::IFxChain* chain = m_aud->GetFxInsert(3, TRUE)->GetChain();
  ASSERT_TRUE(chain->Insert(-1, &kGain)) << std::hex << theAudHR.load();
  ASSERT_TRUE(Enabled(ID_APPLY_AUDIOFX));
  CDialog::SetModalHook([](CDialog* d) { d->EndDialog(IDOK); });
  ASSERT_TRUE(Exec(ID_APPLY_AUDIOFX));
  EXPECT_EQ(0, chain->GetCount()) << "the insert is emptied";
  const std::vector<SHORT> after = Samples(seq->GetTrack(3)->GetClip(0));
  ASSERT_EQ(before.size(), after.size());
  EXPECT_NEAR(SoxPeakDb(before) - 6.02, SoxPeakDb(after), 0.05);
  EXPECT_EQ(otherBefore, Samples(seq->GetTrack(4)->GetClip(0)));
}

// Stereo outputs go directly after their sources: with 3 alone, 4 and 5
// (named after 3, left and right) and the old 4 at 6; with 3 and 7, track 7
// moves to 9 with its outputs at 10 and 11. Undo and redo move them back
// and forth.
TEST_F(PlugInApplyAudioTest, StereoOutputsAreInsertedAfterEachSourceAndUndoRestoresTheNumbering) {
  struct Case {
    std::vector<int> sources;
    std::map<int, std::string> after;
  };
  const Case cases[] = {
      {{3}, {{3, "Voc"}, {4, "Voc + "}, {5, "Voc + "}, {6, "Four"}, {9, "Seven"}}},
      {{3, 7}, {{3, "Voc"}, {4, "Voc + "}, {5, "Voc + "}, {6, "Four"}, {9, "Seven"}, {10, "Seven + "},
                {11, "Seven + "}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sources.size());
    m_doc->GetUndoHistory().Clear();
    while (seq->m_Tracks.GetCount()) CTrack::Delete(seq->m_Tracks.GetValueAt(0));
    AddTone(3, "0.3 sine 441 vol 0.5", "a.wav");
    AddTone(7, "0.3 sine 441 vol 0.5", "b.wav");
    Named(3, "Voc");
    Named(4, "Four");
    Named(7, "Seven");
    const std::vector<SHORT> before = Samples(seq->GetTrack(3)->GetClip(0));
    const auto names = Names();
    CTrkEvtSelection* sel = m_doc->GetSelection();
    sel->SelectNone();
    for (int n : c.sources) sel->SelectTrack(n, TRUE);
    sel->SetTimeRange(0, 100000);
    MixWith(AMFILTER_STEREO_TRACKS, 0, TRUE);
    ASSERT_TRUE(Exec(CommandOf("Gain")));
    EXPECT_EQ(c.after, Names());
    CTrack* left = seq->GetTrack(4);
    CTrack* right = seq->GetTrack(5);
    EXPECT_EQ(0, left->m_nPan);
    EXPECT_EQ(127, right->m_nPan);
    EXPECT_EQ(127, left->m_nVolume);
    EXPECT_EQ(SeqWrapAudioPort(0), left->m_nPort);
    EXPECT_EQ(SeqWrapAudioPort(0), right->m_nPort);
    ASSERT_EQ(1, left->GetClipCount());
    const std::vector<SHORT> out = Samples(left->GetClip(0));
    ASSERT_EQ(before.size(), out.size());
    EXPECT_NEAR(SoxPeakDb(before) - 6.02, SoxPeakDb(out), 0.05);
    EXPECT_EQ(before, Samples(seq->GetTrack(3)->GetClip(0))) << "the source is kept";

    ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
    EXPECT_EQ(names, Names());
    EXPECT_EQ(before, Samples(seq->GetTrack(3)->GetClip(0)));
    ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
    EXPECT_EQ(c.after, Names());
    ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
    EXPECT_EQ(names, Names());
  }
}

// Outputs that would push a track past the last number are refused with a
// message before the plug-in runs; the song stays as it was.
TEST_F(PlugInApplyAudioTest, StereoOutputsThatWouldPushATrackPastTheLastNumberAreRefused) {
  AddTone(3, "0.2 sine 441 vol 0.5", "a.wav");
  Named(254, "Near the end");
  const std::string song = undotest::Bytes(seq);
  int boxes = 0;
  AfxMessageBoxHook old = AfxSetMessageBoxHook([&](const AfxMessageBoxRecord&) {
    ++boxes;
    return IDOK;
  });
  SelectTrack(3);
  MixWith(AMFILTER_STEREO_TRACKS, 0, TRUE);
  Exec(CommandOf("Gain"));
  AfxSetMessageBoxHook(old);
  EXPECT_EQ(1, boxes);
  EXPECT_EQ(0, m_doc->GetUndoHistory().GetCount());
  EXPECT_EQ(song, undotest::Bytes(seq));
}

// A submix goes into the return track and the next: an existing return
// track keeps its settings, a missing one is made (right, unnamed). With
// Keep Original Data off the range leaves the source clip: a clip that
// reaches past the range keeps the rest, a clip inside it goes.
TEST_F(PlugInApplyAudioTest, SubmixWritesTheReturnPairAndWithoutKeepingCutsTheRangeFromTheSources) {
  AddTone(3, "1.0 sine 441 vol 0.5", "long.wav");
  CStream* inside = AddTone(4, "0.1 sine 441 vol 0.5", "short.wav");
  inside->SetStartSampleTime(22050);
  Named(10, "Return");
  CTrack* ret = seq->GetTrack(10);
  ret->m_nPort = SeqWrapAudioPort(1);
  ret->m_nPan = 40;
  CTrkEvtSelection* sel = m_doc->GetSelection();
  sel->SelectNone();
  sel->SelectTrack(3, TRUE);
  sel->SelectTrack(4, TRUE);
  sel->SetSampleRange(11025, 33075);
  const LONG from = sel->GetFromSample(), thru = sel->GetThruSample();
  MixWith(AMFILTER_SEND_SUBMIX, 10, FALSE);
  ASSERT_TRUE(Exec(CommandOf("Gain")));
  ASSERT_EQ("Return", seq->GetTrack(10)->m_strName);
  EXPECT_EQ(40, seq->GetTrack(10)->m_nPan);
  EXPECT_EQ(SeqWrapAudioPort(1), seq->GetTrack(10)->m_nPort);
  ASSERT_NE(nullptr, seq->GetTrack(11));
  EXPECT_EQ("", seq->GetTrack(11)->m_strName);
  EXPECT_EQ(127, seq->GetTrack(11)->m_nPan);
  for (int n : {10, 11}) {
    ASSERT_EQ(1, seq->GetTrack(n)->GetClipCount()) << n;
    LONG s = 0, e = 0;
    seq->GetTrack(n)->GetClip(0)->GetEventSpan(0, &s, &e);
    EXPECT_EQ(from, s) << n;
    EXPECT_EQ(thru - from, e - s) << n;
  }
  EXPECT_EQ(0, seq->GetTrack(4)->GetClipCount()) << "the clip inside the range goes";
  CStream* src = seq->GetTrack(3)->GetClip(0);
  ASSERT_EQ(2, src->GetEventCount()) << "the range is cut out of the long clip";
  LONG s0 = 0, e0 = 0, s1 = 0, e1 = 0;
  src->GetEventSpan(0, &s0, &e0);
  src->GetEventSpan(1, &s1, &e1);
  EXPECT_EQ(0, s0);
  EXPECT_EQ(from, e0);
  EXPECT_EQ(thru, s1);
  EXPECT_EQ(44100, e1);

  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(nullptr, seq->GetTrack(11));
  EXPECT_EQ(1, seq->GetTrack(4)->GetClipCount());
  EXPECT_EQ(1, seq->GetTrack(3)->GetClip(0)->GetEventCount());
  EXPECT_EQ(0, seq->GetTrack(10)->GetClipCount());
}

}  // namespace
