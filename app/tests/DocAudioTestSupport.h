// The fixture of the audio command tests: a song whose track 3 holds a
// clip of a tone sox made (half a second of 441 Hz, 16-bit mono), an audio
// document of the test's own for the new wave files, and helpers to add
// tones, read samples back and measure them with sox.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudEventImp.h"
#include "CEvent.h"
#include "CRegion.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"
#include "DocCommandTestSupport.h"
#include "SoxStatsSupport.h"
#include "TestEnv.h"
#include "UndoTestSupport.h"

namespace docaudtest {

using doccmdtest::DocCommandTest;

class DocAudioTest : public DocCommandTest {
 protected:
  void SetUp() override {
    DocCommandTest::SetUp();
    FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
    BeforeAudOpen();
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
    m_opened = true;
    m_dir = fmtest::MakeTempDir("docaud");
    m_path = m_dir + "/tone.wav";
    seq = m_doc->GetSeq();
    m_aud = CAudDocument::Create();
    ASSERT_NE(m_aud, nullptr);
    ASSERT_TRUE(m_aud->SetDataPath(m_dir.c_str()));
    m_songAud = seq->m_pAudDoc;   // the song's own, given back at the end
    seq->m_pAudDoc = m_aud;
    midi = undotest::AddClip(seq, 1, {20, 100});
    // Half a second of 441 Hz at a quarter of full scale, 16-bit mono.
    wave = AddTone(3, 240, "0.5 sine 441 vol 0.25", "tone.wav");
    m_original = Samples();
    ASSERT_EQ(m_original.size(), 22050u);
  }
  // What a derived fixture installs before the engine opens.
  virtual void BeforeAudOpen() {}
  void TearDown() override {
    // The clips go with the song and its history; the audio document is ours
    // and outlives them.
    if (seq) seq->m_pAudDoc = m_songAud;
    DocCommandTest::TearDown();
    delete m_aud;
    if (m_opened) AudClose();
  }
  std::vector<int> Samples() const {
    const CAudEvent* a = wave->GetEventRef(0)->GetAudEvent();
    std::vector<SHORT> s((size_t)a->GetDuration());
    EXPECT_TRUE(a->GetWaveData(0, a->GetDuration(), s.data()));
    return std::vector<int>(s.begin(), s.end());
  }
  static int Peak(const std::vector<int>& v) {
    int p = 0;
    for (int x : v) p = std::max(p, std::abs(x));
    return p;
  }
  // A wave event of a new clip on a track: a tone sox makes (16-bit mono).
  CStream* AddTone(int nTrack, LONG nTick, const char* pszSynth, const char* pszName) {
    const std::string path = m_dir + "/" + pszName;
    EXPECT_EQ(std::system(("sox -n -r 44100 -b 16 -c 1 " + path + " synth " + pszSynth).c_str()), 0);
    return AddWaveFile(nTrack, nTick, path);
  }
  // A wave event of a new clip on a track: the file as it is.
  CStream* AddWaveFile(int nTrack, LONG nTick, const std::string& path) {
    CStream* c = undotest::AddClip(seq, nTrack, {});
    CAudEvent* a = CAudEvent::Create();
    CRegion r;
    EXPECT_TRUE(r.Init(m_aud, path.c_str()));
    EXPECT_TRUE(a->GetImp()->PasteRegion(r, 0));
    CEvent e;
    e.InitWave(a);
    e.SetTime((DWORD)nTick);
    undotest::AddEvent(c, e);
    return c;
  }
  static std::vector<int> SamplesOf(const CStream* c, int nIndex = 0) {
    const CAudEvent* a = c->GetEventRef(nIndex)->GetAudEvent();
    std::vector<SHORT> s((size_t)a->GetDuration());
    EXPECT_TRUE(a->GetWaveData(0, a->GetDuration(), s.data()));
    return std::vector<int>(s.begin(), s.end());
  }
  // sox's RMS level in dB of samples (written as a 16-bit mono wave file).
  double SoxRmsDb(const std::vector<int>& v) { return soxtest::Stat(v, m_dir, "RMS lev dB"); }
  void SelectTrack(int n) {
    CTrkEvtSelection* sel = m_doc->GetSelection();
    sel->SelectNone();
    sel->SelectTrack(n, TRUE);
    sel->SetTimeRange(0, 100000);
  }

  bool m_opened = false;
  std::string m_dir, m_path;
  CAudDocument* m_aud = nullptr;
  CAudDocument* m_songAud = nullptr;
  CSeq* seq = nullptr;
  CStream* midi = nullptr;
  CStream* wave = nullptr;
  std::vector<int> m_original;
};

}  // namespace docaudtest
