// The enabling rules of every command the song document answers, as one
// table over the transport states and the states of the selection, the
// song's markers, the clipboard and the current track: the rules as they
// stand once every part the commands call is built (stand-ins here). Until
// a part is built its commands are disabled whatever the rule says.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "AppViews.h"
#include "CAppView.h"
#include "CChildFrame.h"
#include "CClipboardSeq.h"
#include "CCommandFactory.h"
#include "CDocCommandHooks.h"
#include "CEvent.h"
#include "CMarkerList.h"
#include "CStream.h"
#include "CTrack.h"
#include "DocCommandTestSupport.h"
#include "SongCmdRes.h"
#include "TarvelinRes.h"
#include "UndoRes.h"
#include "UndoTestSupport.h"

using namespace doccmdtest;

namespace {

struct Cond {
  int state;  // State
  bool sel, audio, marker, clip, cur;
  std::string Text() const {
    static const char* names[] = {"stopped", "this song plays", "another song plays", "recording"};
    return std::string(names[state]) + (sel ? " +selection" : "") + (audio ? " +audio" : "") +
           (marker ? " +marker" : "") + (clip ? " +clipboard" : "") + (cur ? " +current track" : "");
  }
};

using Rule = std::function<bool(const Cond&)>;

bool Playing(const Cond& c) { return c.state != Stopped; }
bool ThisPlays(const Cond& c) { return c.state == ThisPlaying || c.state == Recording; }
bool Records(const Cond& c) { return c.state == Recording; }
bool TrackCmd(const Cond& c) { return !Records(c) && (c.sel || c.cur); }

// Every id with its rule; ranges by their ends and one id inside.
// A kind of view that opens nothing: enough for the menus to see it built.
class CStandInFactory : public CBaseAppViewFactory {
 public:
  void GetGUID(GUID* pGuid) override { *pGuid = GUID{}; }
  const CRuntimeClass* GetFrameClass() override { return RUNTIME_CLASS(CChildFrame); }
  const CRuntimeClass* GetViewClass() override { return RUNTIME_CLASS(CAppView); }
};

// Every part the document's commands call, as if it were built: each
// command class does its work, each dialog of another part is a stand-in
// that counts its runs, and File > Info and View > Video have views. Put
// back as it was at the end.
class CEveryPartBuilt {
 public:
  CEveryPartBuilt() : m_saved(CDocCommandHooks::Get()) {
    CCommandFactory& f = CCommandFactory::Get();
    f.ForEach([&](UINT id) {
      if (!f.IsBuilt(id)) m_unbuilt.push_back(id);
    });
    for (UINT id : m_unbuilt) f.SetBuilt(id, TRUE);
    CDocCommandHooks& h = CDocCommandHooks::Get();
    auto count = [this](CTarvelinDoc*) { ++m_nRuns; };
    for (CDocCommandHooks::DocFn CDocCommandHooks::*fn :
         {&CDocCommandHooks::runTrackClone, &CDocCommandHooks::runSortTracks, &CDocCommandHooks::runTrackSources,
          &CDocCommandHooks::insertBankPatchChange, &CDocCommandHooks::runMeterKeyCommand,
          &CDocCommandHooks::runTempoCommand, &CDocCommandHooks::insertMarkerAtNow,
          &CDocCommandHooks::runSeriesOfTempos, &CDocCommandHooks::runStepRecord, &CDocCommandHooks::runGotoSearch,
          &CDocCommandHooks::runGotoSearchNext, &CDocCommandHooks::showSoundFonts, &CDocCommandHooks::runKslFile,
          &CDocCommandHooks::exportVideoFile, &CDocCommandHooks::runDragDropOptions,
          &CDocCommandHooks::runTunerDialog})
      h.*fn = count;
    h.importWaveFile = [this](CTarvelinDoc*, int, LONG) { ++m_nRuns; };
    h.importVideoFile = [this](CTarvelinDoc*) { ++m_nRuns; return FALSE; };
    h.showProjectOptions = [this](CTarvelinDoc*, int) { ++m_nRuns; };
    h.compactAudioData = h.changeAudioFormat = [this](CSeq*) { ++m_nRuns; };
    m_oldRegistry = CBaseAppViewFactory::GetRegistry();
    for (UINT id : {(UINT)ID_FILE_INFO, (UINT)ID_VIEW_VIDEO}) m_registry[id] = &m_factory;
    CBaseAppViewFactory::InitAll(&m_registry);
  }
  ~CEveryPartBuilt() {
    for (UINT id : m_unbuilt) CCommandFactory::Get().SetBuilt(id, FALSE);
    CDocCommandHooks::Get() = m_saved;
    CBaseAppViewFactory::InitAll(m_oldRegistry);
  }
  int m_nRuns = 0;

 private:
  CDocCommandHooks m_saved;
  std::vector<UINT> m_unbuilt;
  CStandInFactory m_factory;
  CBaseAppViewFactory::Registry m_registry;
  CBaseAppViewFactory::Registry* m_oldRegistry = nullptr;
};

std::map<UINT, Rule> Rules() {
  const Rule always = [](const Cond&) { return true; };
  const Rule never = [](const Cond&) { return false; };
  const Rule notPlaying = [](const Cond& c) { return !Playing(c); };
  const Rule notThisPlays = [](const Cond& c) { return !ThisPlays(c); };
  const Rule sel = [](const Cond& c) { return c.sel; };
  const Rule audio = [](const Cond& c) { return c.audio; };
  const Rule trackCmd = TrackCmd;
  std::map<UINT, Rule> r;
  // File and Undo (an empty history; Send has its own test).
  r[ID_FILE_INFO] = always;
  r[ID_FILE_CLOSE] = notThisPlays;
  for (UINT id : {ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_HISTORY}) r[id] = never;
  for (UINT id : {ID_EDIT_PASTE_LINK, ID_OLE_EDIT_LINKS, ID_OLE_EDIT_CONVERT, ID_OLE_VERB_FIRST}) r[id] = never;
  r[ID_VIEW_VIDEO] = always;
  // Select (Siblings has its own test).
  for (UINT id : {ID_SELECT_ALL, ID_SELECT_NONE, ID_SELECT_BYTIME, ID_SELECT_FROMNOW, ID_SELECT_THRUNOW,
                  ID_SELECT_FROMSTART, ID_SELECT_THRUEND, ID_SELECT_LOOP, ID_SELECT_PUNCH})
    r[id] = always;
  r[ID_SELECT_BYFILTER] = sel;
  // Edit and Audio.
  r[ID_EDIT_COPY] = [](const Cond& c) { return c.sel || c.marker; };
  r[ID_EDIT_SLIDE] = [](const Cond& c) { return c.sel || c.marker; };
  r[ID_EDIT_CUT] = always;
  r[ID_EDIT_DELETE] = always;
  r[ID_EDIT_PASTE] = [](const Cond& c) { return c.clip; };
  for (UINT id : {ID_EDIT_CREATECLIPS, ID_EDIT_QUANTIZE, ID_EDIT_GROOVEQUANTIZE, ID_EDIT_INTERPOLATE, ID_EDIT_LENGTH,
                  ID_EDIT_RETROGRADE, ID_EDIT_TRANSPOSE, ID_EDIT_VELOCITYSCALE, ID_EDIT_FITTOTIME, ID_EDIT_FITIMPROV,
                  ID_EDIT_DEGLITCH, ID_EDIT_TEMPOCHANGE})
    r[id] = sel;
  for (UINT id = ID_AUDIO_COMBINE; id <= ID_AUDIO_REVERSE; id++) r[id] = audio;
  r[ID_APPLY_MIDIFX] = never;  // no track has an effect chain
  r[ID_APPLY_AUDIOFX] = never;
  for (UINT id : {ID_AUDIO_PLUGIN_FIRST, ID_AUDIO_PLUGIN_FIRST + 7, ID_AUDIO_PLUGIN_LAST, ID_MIDI_PLUGIN_FIRST,
                  ID_MIDI_PLUGIN_LAST})
    r[id] = never;  // no plug-in manager installed
  // Track.
  for (UINT id : {ID_TRACK_NAME, ID_TRACK_STATUS, ID_TRACK_CHANNEL, ID_TRACK_KEYPLUS, ID_TRACK_VELPLUS,
                  ID_TRACK_TIMEPLUS, ID_TRACK_BANK, ID_TRACK_PATCH, ID_TRACK_VOLUME, ID_TRACK_PAN})
    r[id] = always;
  for (UINT id : {ID_TRACK_PORT, ID_TRACK_MUTE, ID_TRACK_SOLO, ID_TRACK_KILL, ID_TRACK_WIPE}) r[id] = trackCmd;
  for (UINT id : {ID_TRACK_ARCHIVE, ID_TRACK_ARM})
    r[id] = [](const Cond& c) { return TrackCmd(c) && !Playing(c); };
  r[ID_TRACK_CLONE] = [](const Cond& c) { return c.cur; };
  r[ID_TRACK_SORT] = notPlaying;
  r[ID_TRACK_SOURCES] = notPlaying;
  // Insert.
  for (UINT id : {ID_INSERT_BANKPATCH, ID_INSERT_METERKEY, ID_INSERT_TIME, ID_INSERT_WAVEFILE, ID_INSERT_VIDEOFILE,
                  ID_INSERT_TEMPOSERIES})
    r[id] = notPlaying;
  for (UINT id : {ID_INSERT_TEMPO, ID_INSERT_MARKER, ID_INSERT_CONTROLLERS}) r[id] = always;
  // Realtime.
  r[ID_REALTIME_STEPRECORD] = notPlaying;
  r[ID_UPDATE_PATCH_CACHE] = never;  // no port caches patches
  for (UINT id : {ID_SYNC_INTERNAL, ID_SYNC_MIDI, ID_SYNC_AUDIO, ID_SYNC_SMPTE}) r[id] = notThisPlays;
  for (UINT id : {ID_METRO_PLAYBACK, ID_METRO_RECORD, ID_METRO_ACCENT, ID_METRO_SPEAKER, ID_METRO_MIDINOTE,
                  ID_METRO_SETTINGS, ID_METRO_COUNTIN_MEASURES, ID_METRO_COUNTIN_BEATS})
    r[id] = notPlaying;
  r[ID_TRANSMIT_MMC] = always;
  for (UINT id = ID_FADERLY_BANK_FIRST; id <= ID_FADERLY_BANK_LAST; id++) r[id] = always;
  // Go and Tools.
  for (UINT id : {ID_GO_SEARCH, ID_GO_SEARCHNEXT, ID_TOOLS_COMPACTAUDIO, ID_TOOLS_AUDIOFORMAT, ID_TOOLS_TUNER})
    r[id] = notPlaying;
  r[ID_TOOLS_MIXDOWN] = never;     // no audio in the song's engine, no mixdown
  r[ID_TOOLS_SOUNDFONTS] = never;  // no SoundFont device
  for (UINT id : {ID_TOOLS_RUNKSL, ID_TOOLS_EXPORTVIDEO, ID_DRAGDROP_OPTIONS}) r[id] = always;
  for (UINT id : {ID_TOOL_FIRST, ID_TOOL_LAST}) r[id] = never;  // no tools configured
  return r;
}

class DocEnablingTest : public DocCommandTest {
 protected:
  void SetUp() override {
    DocCommandTest::SetUp();
    seq = m_doc->GetSeq();
    midi = undotest::AddClip(seq, 1, {20, 100});
    undotest::AddClip(seq, 2, {30});
    CStream* a = undotest::AddClip(seq, 3, {});
    CEvent wave;
    wave.Init(CEvent::Audio, 50);
    undotest::AddEvent(a, wave);
  }
  void TearDown() override {
    g_ClipboardSeq.Clear();
    DocCommandTest::TearDown();
  }
  void Apply(const Cond& c) {
    SetState((State)c.state);
    CTrkEvtSelection* sel = m_doc->GetSelection();
    sel->SelectNone();
    if (c.sel) sel->SelectTrack(c.audio ? 3 : 1, TRUE);
    sel->SetTimeRange(10, 200);
    while (seq->GetMarkers()->GetCount()) seq->GetMarkers()->RemoveAt(0);
    if (c.marker) {
      CMarkerEntry m;
      m.nTime = 150;
      m.strName = "here";
      seq->GetMarkers()->Add(m);
    }
    g_ClipboardSeq.Clear();
    if (c.clip) g_ClipboardSeq.Create(seq);
    m_doc->SetCurrentTrack(c.cur ? 2 : 99);
  }
  CSeq* seq = nullptr;
  CStream* midi = nullptr;
};

}  // namespace

TEST_F(DocEnablingTest, EveryCommandOverTransportSelectionMarkersClipboardAndCurrentTrack) {
  CEveryPartBuilt built;
  const std::map<UINT, Rule> rules = Rules();
  int checked = 0;
  for (int state = Stopped; state <= Recording; state++)
    for (int bits = 0; bits < 32; bits++) {
      Cond c{state, (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
      if (c.audio && !c.sel) continue;  // audio is selected as events
      Apply(c);
      ASSERT_EQ(c.sel, !m_doc->GetSelection()->IsEventSelectionEmpty()) << c.Text();
      for (const auto& [id, rule] : rules) {
        UiState s = Ui(id);
        EXPECT_EQ(rule(c), s.bEnabled != FALSE) << "command " << id << " when " << c.Text();
        ++checked;
      }
    }
  EXPECT_GT(checked, 0);
}

TEST_F(DocEnablingTest, MuteIsCheckedOnlyWhenEveryTargetTrackIsMuted) {
  CTrkEvtSelection* sel = m_doc->GetSelection();
  m_doc->SetCurrentTrack(99);
  sel->SelectTrack(1, TRUE);
  sel->SelectTrack(2, TRUE);
  seq->GetTrack(1)->m_bMute = TRUE;
  EXPECT_EQ(0, Ui(ID_TRACK_MUTE).nCheck) << "two selected tracks, one muted";
  seq->GetTrack(2)->m_bMute = TRUE;
  EXPECT_EQ(1, Ui(ID_TRACK_MUTE).nCheck);
  m_doc->SetCurrentTrack(3);
  EXPECT_EQ(0, Ui(ID_TRACK_MUTE).nCheck) << "the current track unmuted, the selected ones muted";

  // The toggle mutes every target track when not all were, then unmutes.
  EXPECT_TRUE(Exec(ID_TRACK_MUTE));
  EXPECT_TRUE(seq->GetTrack(3)->m_bMute);
  EXPECT_EQ(1, Ui(ID_TRACK_MUTE).nCheck);
  EXPECT_TRUE(Exec(ID_TRACK_MUTE));
  for (int n : {1, 2, 3}) EXPECT_FALSE(seq->GetTrack(n)->m_bMute) << n;
  EXPECT_TRUE(m_doc->IsModified());

  for (UINT id : {ID_TRACK_ARCHIVE, ID_TRACK_SOLO, ID_TRACK_ARM}) {
    EXPECT_EQ(0, Ui(id).nCheck) << id;
    EXPECT_TRUE(Exec(id));
    EXPECT_EQ(1, Ui(id).nCheck) << id;
  }
  EXPECT_TRUE(seq->GetTrack(1)->m_bArchive && seq->GetTrack(2)->m_bSolo && seq->GetTrack(3)->m_bArmed);
}

TEST_F(DocEnablingTest, UnSoloTakesEveryTracksSoloAndHasNothingToDoWithoutOne) {
  EXPECT_FALSE(Ui(ID_TRACK_UNSOLO).bEnabled) << "no track is soloed";
  seq->GetTrack(1)->SetSolo(TRUE);
  seq->GetTrack(3)->SetSolo(TRUE);
  EXPECT_TRUE(Ui(ID_TRACK_UNSOLO).bEnabled);
  EXPECT_TRUE(Exec(ID_TRACK_UNSOLO));
  for (int n : {1, 2, 3}) EXPECT_FALSE(seq->GetTrack(n)->m_bSolo) << n;
  EXPECT_FALSE(Ui(ID_TRACK_UNSOLO).bEnabled);
}

TEST_F(DocEnablingTest, SelectSiblingsNeedsAWholeClipOfASelectedTrackInTheRange) {
  CTrkEvtSelection* sel = m_doc->GetSelection();
  sel->SelectTrack(1, TRUE);
  sel->SetTimeRange(30, 200);
  EXPECT_FALSE(Enabled(ID_SELECT_SIBLINGS)) << "the clip's first event lies before From";
  sel->SetTimeRange(10, 200);
  EXPECT_TRUE(Enabled(ID_SELECT_SIBLINGS));
  sel->SelectNone();
  sel->SetTimeRange(0, 200);
  EXPECT_FALSE(Enabled(ID_SELECT_SIBLINGS)) << "no selected events";
}

TEST_F(DocEnablingTest, PasteFollowsTheInternalClipboardWhateverTheSystemClipboardHolds) {
  CEveryPartBuilt built;
  ASSERT_TRUE(g_ClipboardSeq.Create(seq));
  EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
  // A song on the system clipboard alone does not enable Paste.
  g_ClipboardSeq.PutOnSystemClipboard();
  g_ClipboardSeq.Clear();
  EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
  UiState s = Ui(ID_EDIT_PASTE);
  EXPECT_TRUE(s.bHandled) << "the document's own rule answers";
}

// Until the part that does a command's work is built, its item is disabled
// in every state, whatever its rule; a stand-in for the part enables it and
// the command reaches the stand-in.
TEST_F(DocEnablingTest, ACommandWhosePartIsNotBuiltIsDisabledInEveryState) {
  const CDocCommandHooks saved = CDocCommandHooks::Get();
  CDocCommandHooks::Get() = CDocCommandHooks();
  const UINT waiting[] = {
      // Track > Clone, Sort, Sources
      ID_TRACK_CLONE, ID_TRACK_SORT, ID_TRACK_SOURCES,
      // Insert
      ID_INSERT_BANKPATCH, ID_INSERT_METERKEY, ID_INSERT_TEMPO, ID_INSERT_MARKER, ID_INSERT_TEMPOSERIES,
      ID_INSERT_WAVEFILE, ID_INSERT_VIDEOFILE,
      // Tools
      ID_TOOLS_COMPACTAUDIO, ID_TOOLS_AUDIOFORMAT, ID_TOOLS_SOUNDFONTS, ID_TOOLS_TUNER, ID_TOOLS_EXPORTVIDEO,
      ID_TOOLS_MIXDOWN, ID_METRO_SETTINGS,
      // Edit and the track view's edit commands
      ID_AUDIO_COMBINE, ID_AUDIO_PITCHDETECT,
      // Views that are not built yet
      ID_FILE_INFO, ID_VIEW_VIDEO, ID_VIEW_EVENTLIST, ID_VIEW_PIANOROLL, ID_VIEW_STAFF, ID_VIEW_CONSOLE,
      ID_VIEW_TEMPO, ID_VIEW_MARKERS,
  };
  g_ClipboardSeq.Create(seq);
  for (int state = Stopped; state <= Recording; state++) {
    Cond c{state, true, false, true, true, true};
    Apply(c);
    for (UINT id : waiting) EXPECT_FALSE(Enabled(id)) << "command " << id << " when " << c.Text();
  }
  // Built, the same items follow their rules, and a command reaches its part.
  CDocCommandHooks::Get() = saved;
  {
    CEveryPartBuilt built;
    Apply(Cond{Stopped, true, false, true, true, true});
    for (UINT id : {ID_TRACK_CLONE, ID_INSERT_TEMPO, ID_TOOLS_TUNER, ID_EDIT_INTERPOLATE, ID_FILE_INFO})
      EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(Exec(ID_TRACK_CLONE));
    EXPECT_TRUE(Exec(ID_INSERT_TEMPO));
    EXPECT_EQ(built.m_nRuns, 2);
  }
  // The commands whose work is built stay enabled by their rules.
  CDocCommandHooks::Get() = CDocCommandHooks();
  Apply(Cond{Stopped, true, true, false, false, true});
  for (UINT id : {ID_AUDIO_LOUDER, ID_AUDIO_SOFTER, ID_AUDIO_NORMALIZE, ID_AUDIO_REVERSE, ID_AUDIO_FADE,
                  ID_AUDIO_XFADE, ID_EDIT_FITTOTIME, ID_EDIT_FITIMPROV, ID_EDIT_DEGLITCH, ID_EDIT_TEMPOCHANGE,
                  ID_EDIT_INTERPOLATE, ID_TRACK_PORT})
    EXPECT_TRUE(Enabled(id)) << id;
  CDocCommandHooks::Get() = saved;
}
