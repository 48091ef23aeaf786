// An installed audio plug-in applied offline from its menu command: the
// test library's Gain in place over a clip sox made, measured by sox, and
// undone to the very samples it had.
#include <gtest/gtest.h>

#include <cstdlib>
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
#include "CRegion.h"
#include "CStream.h"
#include "CUndoHistory.h"
#include "DocCommandTestSupport.h"
#include "IFxFactory.h"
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

  bool m_opened = false;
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

}  // namespace
