// Detect Pitch run through the menu on imported audio with the engine's
// time-stretch component analysing it: a sine becomes its note, a melody
// its notes in time; the destination track is made and undo takes it away.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AudLibrary.h"
#include "CCmdAudPitchDetect.h"
#include "CEvent.h"
#include "CStream.h"
#include "CSeq.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "DialogTestSupport.h"
#include "DocAudioTestSupport.h"
#include "CPropertySheet.h"
#include "CTempoMap.h"
#include "CUndoHistory.h"
#include "AfxMsgBox.h"
#include "SongCmdRes.h"
#include "SynthWave.h"
#include "TestEnv.h"
#include "com/ObjBase.h"

using docaudtest::DocAudioTest;

namespace {

class AudioPitchDetectRun : public DocAudioTest {
protected:
  // The shipped Stretch effect is the engine's time-stretch component, as
  // an installation registers it.
  void BeforeAudOpen() override {
    CCmdAudPitchDetect::Props() = CPitchDetectProps();
    if (!m_bInstall) return;
    ASSERT_EQ(S_OK, CoRegisterServerLibrary("Stretch", FALSE));
    m_registered = true;
  }
  void TearDown() override {
    CCmdAudPitchDetect::s_bDestinationChosen = FALSE;
    CPropertySheet::SetModalHook(nullptr);
    CCmdAudPitchDetect::Props() = CPitchDetectProps();
    DocAudioTest::TearDown();
    if (m_registered) CoRegisterServerLibrary("Stretch", TRUE);
  }
  // Detect Pitch from the menu over the whole of one track, OK on its page
  // (TRUE: the menu took the command).
  BOOL RunOn(int nTrack, int nDestination) {
    CTrkEvtSelection* sel = m_doc->GetSelection();
    sel->SelectNone();
    sel->SelectTrack(nTrack, TRUE);
    sel->SetTimeRange(0, 100000);
    EXPECT_TRUE(Enabled(ID_AUDIO_PITCHDETECT));
    CCmdAudPitchDetect::Props().m_destination.m_nValue = nDestination;
    CCmdAudPitchDetect::s_bDestinationChosen = TRUE;   // not the proposal: this one
    CPropertySheet::SetModalHook([](CPropertySheet* s) { dlgtest::Press(s, IDOK); });
    return Exec(ID_AUDIO_PITCHDETECT);
  }
  // The notes of a track: (start tick, key).
  std::vector<std::pair<LONG, int>> Notes(int nTrack) const {
    std::vector<std::pair<LONG, int>> out;
    CTrack* t = seq->GetTrack(nTrack);
    for (int c = 0; t && c < t->GetClipCount(); c++)
      for (int i = 0; i < t->GetClip(c)->GetEventCount(); i++)
        if (const CEvent* e = t->GetClip(c)->GetEventRef(i); e->GetType() == CEvent::Note)
          out.push_back({(LONG)e->GetTime(), e->GetKey()});
    return out;
  }
  bool m_bInstall = true;
  bool m_registered = false;
};

// An installation without the component.
class AudioPitchDetectWithoutComponent : public AudioPitchDetectRun {
protected:
  AudioPitchDetectWithoutComponent() { m_bInstall = false; }
};

}  // namespace

TEST_F(AudioPitchDetectRun, ASineBecomesItsNoteOnANewTrackThatUndoTakesAway) {
  ASSERT_NE(nullptr, AudGetTimeStretch()) << "the engine's time-stretch component";
  AddTone(5, 0, "1 sine 440 vol 0.5", "a440.wav");
  ASSERT_EQ(nullptr, seq->GetTrack(7));
  ASSERT_TRUE(RunOn(5, 8));
  for (const auto& box : AfxMessageBoxLog()) ADD_FAILURE() << box.text;
  const auto notes = Notes(7);
  ASSERT_EQ(1u, notes.size());
  EXPECT_EQ(69, notes[0].second);
  EXPECT_LT(notes[0].first, 30) << "from the start of the tone";
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(nullptr, seq->GetTrack(7)) << "the track the command made goes with its undo";
}

TEST_F(AudioPitchDetectRun, AMelodyComesBackAsItsNotesInTime) {
  ASSERT_NE(nullptr, AudGetTimeStretch());
  // C4 D4 E4 G4, half a second each.
  AddTone(5, 0,
          "0.5 sine 261.63 vol 0.5 : synth 0.5 sine 293.66 vol 0.5 : synth 0.5 sine 329.63 vol 0.5 :"
          " synth 0.5 sine 392 vol 0.5",
          "melody.wav");
  ASSERT_TRUE(RunOn(5, 8));
  const auto notes = Notes(7);
  ASSERT_EQ(4u, notes.size());
  const int keys[4] = {60, 62, 64, 67};
  const LONG sixteenth = seq->m_nTimebase / 4;
  for (size_t i = 0; i < 4; i++) {
    EXPECT_EQ(keys[i], notes[i].second) << i;
    const LONG at = SeqSamplesToTicks(seq, (LONG)i * seq->GetSampleRate() / 2);
    EXPECT_NEAR((double)at, (double)notes[i].first, (double)sixteenth) << i;
  }
}

TEST_F(AudioPitchDetectWithoutComponent, TheUserIsToldAndTheSongIsUnchanged) {
  ASSERT_EQ(nullptr, AudGetTimeStretch());
  AddTone(5, 0, "1 sine 440 vol 0.5", "a440.wav");
  const std::string before = undotest::Bytes(seq);
  const int steps = m_doc->GetUndoHistory().GetSize();
  RunOn(5, 8);
  std::vector<std::string> texts;
  for (const auto& box : AfxMessageBoxLog()) texts.push_back(box.text);
  EXPECT_EQ(texts, std::vector<std::string>{"The pitch detection component is not available."});
  EXPECT_EQ(before, undotest::Bytes(seq));
  EXPECT_EQ(steps, m_doc->GetUndoHistory().GetSize());
}

// A melody written as a MIDI file with mido (C4 D4 E4 G4 in quarters at
// 120 bpm), played by FluidSynth on a flute of the TimGM6mb SoundFont, in a
// song at 120 bpm: its notes come back on the song's quarters. The flute
// glides from note to note and its chorus makes each period a little longer
// or shorter than the one before; G4 rings on after its end.
TEST_F(AudioPitchDetectRun, AFluteMelodyComesBackAsItsNotesInTime) {
  FM_NEED(fmtest::HaveFile(synthwave::kTestSoundFont),
          synthwave::kTestSoundFont << " (package " << synthwave::kTestSoundFontPackage << ")");
  FM_NEED(fmtest::HaveProgram("/usr/bin/fluidsynth"), "fluidsynth (package fluidsynth)");
  FM_NEED(fmtest::HavePythonModule("mido"), "python3-mido");
  ASSERT_NE(nullptr, AudGetTimeStretch());
  const std::string mid = m_dir + "/melody.mid", raw = m_dir + "/raw.wav", wav = m_dir + "/flute.wav";
  const std::string script =
      "import mido\n"
      "m = mido.MidiFile(ticks_per_beat=480)\n"
      "t = mido.MidiTrack()\n"
      "m.tracks.append(t)\n"
      "t.append(mido.MetaMessage('set_tempo', tempo=500000))\n"
      "t.append(mido.Message('program_change', program=73))\n"
      "for k in (60, 62, 64, 67):\n"
      "    t.append(mido.Message('note_on', note=k, velocity=100))\n"
      "    t.append(mido.Message('note_off', note=k, time=480))\n"
      "m.save('" + mid + "')\n";
  ASSERT_EQ(0, std::system(("/usr/bin/python3 -c \"" + script + "\"").c_str()));
  ASSERT_TRUE(synthwave::RenderWithFluidsynth(mid, raw));
  ASSERT_EQ(0, std::system(("sox '" + raw + "' -c 1 '" + wav + "'").c_str()));
  ASSERT_TRUE(seq->GetTempoMap()->Insert(CTempoEntry{0, 12000, 0}));
  ASSERT_EQ(seq->m_nTimebase, 120);
  ASSERT_EQ(SeqSamplesToTicks(seq, seq->GetSampleRate() / 2), 120) << "a quarter note is half a second";
  AddWaveFile(5, 0, wav);
  ASSERT_TRUE(RunOn(5, 8));
  // One note a key, none read at a multiple of its period (G4 as C3) where
  // the next one starts, none more where G4 fades.
  const auto notes = Notes(7);
  std::vector<int> keys;
  for (const auto& n : notes) keys.push_back(n.second);
  ASSERT_EQ(keys, (std::vector<int>{60, 62, 64, 67}));
  const LONG sixteenth = seq->m_nTimebase / 4;
  for (size_t i = 0; i < notes.size(); i++)
    EXPECT_NEAR((double)(i * 120), (double)notes[i].first, (double)sixteenth) << "note " << i;
}
