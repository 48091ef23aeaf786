// The command objects the song document's handlers build: the class of each
// command id with its script name, class identifier and construction
// values, what enters the undo history, and the operations whose code the
// document carries.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "CCmdAudExtractTiming.h"
#include "CCmdAudJoinEvents.h"
#include "CCmdAudLouder.h"
#include "CCmdAudPitchDetect.h"
#include "CCmdAudSofter.h"
#include "CCmdCopy.h"
#include "CCmdCreateClips.h"
#include "CCmdCut.h"
#include "CCmdDeglitch.h"
#include "CCmdDelete.h"
#include "CCmdFitToTime.h"
#include "CCmdInsertTime.h"
#include "CCmdLength.h"
#include "CCmdPaste.h"
#include "CCmdSlide.h"
#include "CCmdTempoChange.h"
#include "CCmdTrackChan.h"
#include "CCmdTrackName.h"
#include "CCmdTranspose.h"
#include "CCmdVelocityScale.h"
#include "CCommandFactory.h"
#include "DocCommandClasses.h"
#include "IPlugInCommands.h"
#include "CTarvelinDocTemplate.h"
#include "CUndoHistory.h"
#include "DocCommandTestSupport.h"
#include "SongCmdRes.h"
#include "UndoTestSupport.h"
#include "win32/Win32Registry.h"

using namespace doccmdtest;

namespace {

// Goes straight to the factory, so no document, handler or undo history is involved. The factory
// hands back a raw pointer that the caller owns; the unique_ptr deletes it, and it holds null when
// the factory knows no such id.
std::unique_ptr<CCommand> Make(UINT id) { return std::unique_ptr<CCommand>(CCommandFactory::Get().Create(id)); }

// Null when the factory built another class, so the cast itself checks the class of the command.
// The result is borrowed: it is valid only while the unique_ptr lives. A call such as
// As<T>(Make(id))->x works because the temporary lives to the end of the full expression; storing
// that pointer would leave it dangling.
template <class T>
T* As(const std::unique_ptr<CCommand>& p) {
  return dynamic_cast<T*>(p.get());
}

// Takes the whole property, so one call pins the value together with both limits; what names the
// property in a failure, since the line reported is the same for every caller.
void ExpectRange(const CPropInt& p, int value, int min, int max, const char* what) {
  EXPECT_EQ(value, p.m_nValue) << what;
  EXPECT_EQ(min, p.m_nMin) << what;
  EXPECT_EQ(max, p.m_nMax) << what;
}

}  // namespace

TEST(DocCommandClasses, EachIdBuildsItsClassWithItsScriptNameAndClassIdentifier) {
  // One expected command per row. A new command class is covered by adding its row; the loop below
  // needs no change.
  struct Row {
    UINT id;
    const char* ksl;
    const char* guid;  // null: all zero
  };
  const Row rows[] = {
      {ID_EDIT_COPY, "EditCopy40", nullptr},
      {ID_EDIT_CUT, "EditCut40", nullptr},
      {ID_EDIT_DELETE, "EditDelete40", nullptr},
      {ID_EDIT_PASTE, "EditPaste40", nullptr},
      {ID_EDIT_CREATECLIPS, "", nullptr},
      {ID_EDIT_SLIDE, "EditSlide40", nullptr},
      {ID_EDIT_QUANTIZE, "EditQuantize40", "{23E18F60-FCEC-11CF-953F-00AA00A76449}"},
      {ID_EDIT_GROOVEQUANTIZE, "EditGrooveQuantize40", "{1EAD77C0-FCEC-11CF-953F-00AA00A76449}"},
      {ID_EDIT_INTERPOLATE, "EditInterpolate", "{FDEA90C0-FCFC-11CF-953F-00AA00A76449}"},
      {ID_EDIT_LENGTH, "EditLength40", nullptr},
      {ID_EDIT_RETROGRADE, "EditRetrograde40", nullptr},
      {ID_EDIT_TRANSPOSE, "EditTranspose40", nullptr},
      {ID_EDIT_VELOCITYSCALE, "EditVelocityScale40", nullptr},
      {ID_EDIT_FITTOTIME, "EditFitToTime40", nullptr},
      {ID_EDIT_FITIMPROV, "EditFitImprov40", nullptr},
      {ID_EDIT_DEGLITCH, "EditDeglitch", nullptr},
      {ID_EDIT_TEMPOCHANGE, "", nullptr},
      {ID_AUDIO_COMBINE, "", nullptr},
      {ID_AUDIO_REMSILENCE, "", "{93CDCBC2-FBF9-11CF-953F-00AA00A76449}"},
      {ID_AUDIO_EXTRACTTIMING, "", "{93CDCBC3-FBF9-11CF-953F-00AA00A76449}"},
      {ID_AUDIO_PITCHDETECT, "", "{CA857980-791A-11D0-953F-00AA00A76449}"},
      {ID_AUDIO_GRAPHEQ, "", "{93CDCBC0-FBF9-11CF-953F-00AA00A76449}"},
      {ID_AUDIO_PARAMEQ, "", "{93CDCBC1-FBF9-11CF-953F-00AA00A76449}"},
      {ID_AUDIO_LOUDER, "", nullptr},
      {ID_AUDIO_SOFTER, "", nullptr},
      {ID_AUDIO_NORMALIZE, "", nullptr},
      {ID_AUDIO_FADE, "", nullptr},
      {ID_AUDIO_XFADE, "", nullptr},
      {ID_AUDIO_REVERSE, "", nullptr},
      {ID_APPLY_MIDIFX, "", nullptr},
      {ID_APPLY_AUDIOFX, "", nullptr},
      {ID_TRACK_NAME, "", nullptr},
      {ID_TRACK_STATUS, "", nullptr},
      {ID_TRACK_PORT, "", nullptr},
      {ID_TRACK_CHANNEL, "", nullptr},
      {ID_TRACK_KEYPLUS, "", nullptr},
      {ID_TRACK_VELPLUS, "", nullptr},
      {ID_TRACK_TIMEPLUS, "", nullptr},
      {ID_TRACK_BANK, "", nullptr},
      {ID_TRACK_PATCH, "", nullptr},
      {ID_TRACK_VOLUME, "", nullptr},
      {ID_TRACK_PAN, "", nullptr},
      {ID_TRACK_KILL, "", nullptr},
      {ID_TRACK_WIPE, "", nullptr},
      {ID_INSERT_TIME, "", nullptr},
      {ID_INSERT_CONTROLLERS, "EditControlFill", nullptr},
      {ID_TOOLS_MIXDOWN, "", nullptr},
  };
  for (const Row& r : rows) {
    auto cmd = Make(r.id);
    // ASSERT rather than EXPECT, because the next lines dereference the command.
    ASSERT_NE(nullptr, cmd) << r.id;
    EXPECT_EQ(r.id, cmd->GetCommandId());
    EXPECT_STREQ(r.ksl, cmd->GetKslName()) << r.id;
    // Starts as all zero and stays so for a row without a guid, so those rows check that the
    // command reports a zero identifier rather than skipping the check.
    GUID want{};
    if (r.guid) {
      ASSERT_TRUE(GuidFromString(r.guid, &want));
    }
    // Compared as text, so that a mismatch prints two readable identifiers.
    EXPECT_EQ(GuidToString(want), GuidToString(cmd->GetPresetClassId())) << r.id;
    EXPECT_EQ(CCommand::StateNew, cmd->m_nState);
  }
  // Tempo change has two identifiers: its row in the table expects a zero preset identifier, while
  // this one comes from a method of its own and so needs a check outside the loop.
  GUID tempo{};
  GuidFromString("{310F6640-A4BE-11D2-9A5E-006008C4F42D}", &tempo);
  EXPECT_EQ(tempo, As<CCmdTempoChange>(Make(ID_EDIT_TEMPOCHANGE))->GetTempoChangeClassId());
  EXPECT_EQ(nullptr, CCommandFactory::Get().Create(0x7F00)) << "an unknown id makes nothing";
}

TEST(DocCommandClasses, ConstructionValuesAndRanges) {
  auto length = Make(ID_EDIT_LENGTH);
  ExpectRange(As<CCmdLength>(length)->m_nPercent, 100, 1, INT_MAX, "Length percent");
  EXPECT_TRUE(As<CCmdLength>(length)->m_bStartTimes.m_bValue && As<CCmdLength>(length)->m_bDurations.m_bValue);
  EXPECT_FALSE(As<CCmdLength>(length)->m_bStretchAudio.m_bValue);

  auto transpose = Make(ID_EDIT_TRANSPOSE);
  // From -127 to 127 is the largest distance between two MIDI notes, 0 and 127, in either
  // direction.
  const CPropPitchOfs& amount = As<CCmdTranspose>(transpose)->m_amount;
  EXPECT_EQ(0, amount.m_nValue);
  EXPECT_EQ(-127, amount.m_nMin);
  EXPECT_EQ(127, amount.m_nMax);

  auto vel = Make(ID_EDIT_VELOCITYSCALE);
  ExpectRange(As<CCmdVelocityScale>(vel)->m_begin, 100, INT_MIN, INT_MAX, "Velocity begin");
  ExpectRange(As<CCmdVelocityScale>(vel)->m_end, 100, INT_MIN, INT_MAX, "Velocity end");

  auto fit = Make(ID_EDIT_FITTOTIME);
  EXPECT_EQ(0, As<CCmdFitToTime>(fit)->m_NewThru.m_nValue);

  auto slide = Make(ID_EDIT_SLIDE);
  CCmdSlide* s = As<CCmdSlide>(slide);
  ExpectRange(s->m_amount, 0, INT_MIN, INT_MAX, "Slide amount");
  ExpectRange(s->m_units.m_int, CCmdSlideProps::Measures, 0, 3, "Slide units");
  EXPECT_TRUE(s->m_bEvents.m_bValue);
  EXPECT_FALSE(s->m_bMarkers.m_bValue);
  // The unit value clones with its range and refuses a value of another kind.
  std::unique_ptr<CProperty> clone(s->m_units.Clone());
  EXPECT_TRUE(s->m_units.Assign(clone.get()));
  // 2 lies inside the 0 to 3 range of the units, so the refusal below can only come from the kind
  // of the property, not from its value. The last check shows that a refused Assign leaves the old
  // value, 0, in place.
  CPropInt other(2);
  EXPECT_FALSE(s->m_units.Assign(&other));
  EXPECT_EQ(0, s->m_units.GetInt());

  auto insert = Make(ID_INSERT_TIME);
  CCmdInsertTime* it = As<CCmdInsertTime>(insert);
  EXPECT_EQ(0, it->m_at.m_nValue);
  ExpectRange(it->m_units.m_int, 0, 0, 3, "Insert units");
  EXPECT_TRUE(it->m_bEvents.m_bValue);
  EXPECT_FALSE(it->m_bMarkers.m_bValue || it->m_bMeterKeys.m_bValue || it->m_bTempos.m_bValue);

  auto paste = Make(ID_EDIT_PASTE);
  // The values by position. The array counts from 0 and the failure text from 1, so the nineteenth
  // value is want[18], which is 1; that is the one the ShowsDialog check below refers to.
  const int want[20] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0};
  for (int i = 0; i < 20; i++) EXPECT_EQ(want[i], As<CCmdPaste>(paste)->m_anValues[i]) << "paste value " << i + 1;
  EXPECT_TRUE(As<CCmdPaste>(paste)->ShowsDialog()) << "the nineteenth value";

  auto deglitch = Make(ID_EDIT_DEGLITCH);
  CCmdDeglitch* d = As<CCmdDeglitch>(deglitch);
  ExpectRange(d->m_nMinDuration, 0, INT_MIN, INT_MAX, "Deglitch duration");
  ExpectRange(d->m_nMinVelocity, 127, INT_MIN, INT_MAX, "Deglitch velocity");
  EXPECT_EQ(127, d->m_MaxPitch.m_nValue);
  // A new command has scanned nothing yet: all three measured values hold -1 and the pass is still
  // ScanPass.
  for (int i = 0; i < 3; i++) EXPECT_EQ(-1, d->m_anMeasured[i]);
  EXPECT_EQ(CCmdDeglitch::ScanPass, d->m_nPass);

  // Cut and Delete differ here in m_bCut alone; the loop below checks the options they share
  // through their common base.
  auto cut = Make(ID_EDIT_CUT), del = Make(ID_EDIT_DELETE);
  EXPECT_TRUE(As<CCmdCut>(cut)->m_bCut);
  EXPECT_FALSE(As<CCmdDelete>(del)->m_bCut);
  // The casts to the base give both pointers one type, which the braced list needs.
  for (CCmdCutOrDelete* c : {(CCmdCutOrDelete*)As<CCmdCut>(cut), (CCmdCutOrDelete*)As<CCmdDelete>(del)}) {
    EXPECT_TRUE(c->m_bEvents.m_bValue && c->m_bTempos.m_bValue && c->m_bMeterKeys.m_bValue && c->m_bMarkers.m_bValue);
    EXPECT_FALSE(c->m_bSplitAudio.m_bValue || c->m_bDeleteHole.m_bValue || c->m_bAlignToMeasures.m_bValue);
    EXPECT_EQ(0, c->m_nRemoved);
  }

  // The track properties: track -1 and the value of each class.
  struct Track {
    UINT id;
    int value;
  };
  // Only the first entry names Track, since the element type of the list is deduced from it.
  // Channel, bank and patch start at -1 because 0 is a valid number for each of them in MIDI; the
  // others start at 0.
  for (Track t : {Track{ID_TRACK_PORT, 0}, {ID_TRACK_CHANNEL, -1}, {ID_TRACK_KEYPLUS, 0}, {ID_TRACK_VELPLUS, 0},
                  {ID_TRACK_TIMEPLUS, 0}, {ID_TRACK_BANK, -1}, {ID_TRACK_PATCH, -1}, {ID_TRACK_VOLUME, 0},
                  {ID_TRACK_PAN, 0}}) {
    auto cmd = Make(t.id);
    // One cast to the common base serves all nine ids. It gives null for a class that does not
    // derive from it, which the ASSERT catches before the fields are read.
    CCmdSetTrackProperty* p = As<CCmdSetTrackProperty>(cmd);
    ASSERT_NE(nullptr, p) << t.id;
    EXPECT_EQ(-1, p->m_nTrack) << t.id;
    EXPECT_EQ(t.value, p->m_nValue) << t.id;
  }
  // Checked apart from the table because its value is a string, not a number.
  auto name = Make(ID_TRACK_NAME);
  EXPECT_TRUE(As<CCmdTrackName>(name)->m_strName.empty());
  EXPECT_EQ(-1, As<CCmdTrackName>(name)->m_nTrack);

  EXPECT_EQ(1, As<CCmdAudLouder>(Make(ID_AUDIO_LOUDER))->m_perEvent) << "each event's part is a range of its own";
  EXPECT_EQ(1, As<CCmdAudSofter>(Make(ID_AUDIO_SOFTER))->m_perEvent);
  auto extract = Make(ID_AUDIO_EXTRACTTIMING);
  EXPECT_TRUE(As<CCmdAudExtractTiming>(extract)->m_pulses.empty());
  EXPECT_FALSE(As<CCmdAudExtractTiming>(extract)->ApplyToTrack(nullptr)) << "it writes no audio";
  auto pitch = Make(ID_AUDIO_PITCHDETECT);
  EXPECT_FALSE(As<CCmdAudPitchDetect>(pitch)->CanAudition()) << "no audition";
}

TEST(DocCommandClasses, CopyLinksClipsWhenTheDragAndDropSettingSaysSo) {
  // Settings left by an earlier test would hide the default, so the store is emptied before the
  // first command is made.
  fmtest::ClearSettingsDir();
  EXPECT_FALSE(As<CCmdCopy>(Make(ID_EDIT_COPY))->m_bLinkedClips.m_bValue) << "absent: 0";
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, (std::string(kTarvelinRootKey) + "\\DragDrop").c_str(), 0,
                                          nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  DWORD one = 1;
  // Must be written before the next Make: the new command already carries the setting when the
  // factory returns it, without having run.
  RegSetValueEx(key, "LinkedClipsWhenPossible", 0, REG_DWORD, (const BYTE*)&one, sizeof one);
  RegCloseKey(key);
  auto copy = Make(ID_EDIT_COPY);
  CCmdCopy* c = As<CCmdCopy>(copy);
  EXPECT_TRUE(c->m_bLinkedClips.m_bValue);
  EXPECT_TRUE(c->m_bEvents.m_bValue && c->m_bTempos.m_bValue && c->m_bMeterKeys.m_bValue && c->m_bMarkers.m_bValue);
  EXPECT_FALSE(c->m_bSplitAudio.m_bValue);
  // Copy changes no song: it answers FALSE to every undo question, done or not.
  c->m_nState = CCommand::StateDone;
  // The state was set to done by hand, so these answers come from Copy itself and not from a
  // command that has yet to run.
  EXPECT_FALSE(c->CanUndo() || c->CanRedo() || c->Undo() || c->Redo());
  auto cut = Make(ID_EDIT_CUT);
  // Nothing was cut; setting the state is enough for CanUndo to answer TRUE.
  cut->m_nState = CCommand::StateDone;
  EXPECT_TRUE(cut->CanUndo()) << "Cut and Delete are undoable once done";
  // Leaves no setting behind that would make Copy link clips in later tests.
  fmtest::ClearSettingsDir();
}

TEST_F(DocCommandTest, AFailedAllocationLeavesSongAndHistoryUnchanged) {
  undotest::AddClip(m_doc->GetSeq(), 1, {0, 10});
  m_doc->GetSelection()->SelectAll();
  // Taken after the clip and the selection are in place, so any difference later comes from the
  // commands alone.
  const std::string before = doctest::SongBytes(m_doc->GetSeq());
  // The switch is static and so outlasts this test; it has to be turned off again below, or later
  // tests would get no commands. Exec still answers TRUE meanwhile: the id counts as handled even
  // though no command could be made.
  CCommandFactory::SetFailAllocations(TRUE);
  for (UINT id : {ID_EDIT_CUT, ID_EDIT_DELETE, ID_EDIT_QUANTIZE, ID_TRACK_KILL, ID_INSERT_TIME})
    EXPECT_TRUE(Exec(id)) << id;
  CCommandFactory::SetFailAllocations(FALSE);
  EXPECT_EQ(before, doctest::SongBytes(m_doc->GetSeq()));
  EXPECT_EQ(0, m_doc->GetUndoHistory().GetCount());
  EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(DocCommandTest, RetrogradeAndFitImprovisationRecordTheirLineAndRun) {
  undotest::AddClip(m_doc->GetSeq(), 1, {0, 10});
  m_doc->GetSelection()->SelectAll();
  EXPECT_TRUE(Exec(ID_EDIT_RETROGRADE));
  EXPECT_TRUE(Exec(ID_EDIT_FITIMPROV));
  // m_lines gathers the lines of all Exec calls in order, so the count of 2 after Quantize shows
  // that it added none.
  EXPECT_EQ((std::vector<std::string>{"(EditRetrograde40)", "(EditFitImprov40)"}), m_lines);
  EXPECT_TRUE(Exec(ID_EDIT_QUANTIZE));
  EXPECT_EQ(2u, m_lines.size()) << "a command with a dialog records when it runs, not in the handler";
}

TEST_F(DocCommandTest, CombineWithoutAudioLeavesTheClipsAndCreateClipsKeepsItsSnapshot) {
  undotest::AddClip(m_doc->GetSeq(), 1, {0});
  undotest::AddClip(m_doc->GetSeq(), 1, {500});
  undotest::AddClip(m_doc->GetSeq(), 2, {0});
  m_doc->GetSelection()->SelectAll();
  const std::string songBefore = doctest::SongBytes(m_doc->GetSeq());
  // Built on the stack and run through Body directly, so neither the factory nor the undo history
  // takes part.
  CCmdAudJoinEvents join;
  EXPECT_TRUE(join.Body(m_doc->GetSelection()));
  EXPECT_TRUE(join.Body(m_doc->GetSelection())) << "and again";
  EXPECT_EQ(songBefore, doctest::SongBytes(m_doc->GetSeq())) << "clips of MIDI events only stay as they are";
  EXPECT_FALSE(join.m_bAsked);

  CCmdCreateClips create;
  auto* snapshot = reinterpret_cast<CDuperSwapper*>(&create);
  EXPECT_TRUE(create.Prepare(m_doc->GetSelection(), snapshot));
  EXPECT_EQ(snapshot, create.m_pSnapshot);
}

namespace {
// Answers by parity, even ids enabled and odd ones disabled, so a test can tell that the answer
// came from here. Questions and runs are kept in separate lists to show which of the two calls
// arrived, and with which id.
class CFakeManager : public IPlugInCommands {
 public:
  BOOL IsCommandEnabled(UINT nId, CTarvelinDoc* pDoc) override {
    asked.push_back(nId);
    return nId % 2 == 0;
  }
  void RunCommand(UINT nId, CTarvelinDoc* pDoc) override { ran.push_back(nId); }
  void BuildMenu(CMenu*, BOOL) override {}
  std::vector<UINT> asked, ran;
};
}  // namespace

TEST_F(DocCommandTest, PlugInRangesReachTheirManagerWithTheId) {
  CFakeManager audio, midi;
  // The managers are locals and the instances are global pointers to them, so both must be set
  // back to null before the test ends.
  IPlugInCommands::SetAudioInstance(&audio);
  IPlugInCommands::SetMidiInstance(&midi);
  EXPECT_TRUE(Enabled(0xDF04));
  EXPECT_FALSE(Enabled(0xDF05));
  EXPECT_TRUE(Enabled(0xDE10));
  EXPECT_TRUE(Exec(0xDF04));
  // An odd id, which the manager would call disabled, still reaches RunCommand. The midi list of
  // questions below holds only 0xDE10, so Exec runs a command without asking first.
  EXPECT_TRUE(Exec(0xDEFF));
  IPlugInCommands::SetAudioInstance(nullptr);
  IPlugInCommands::SetMidiInstance(nullptr);
  EXPECT_FALSE(Exec(0x7E00)) << "outside every range nobody answers";
  EXPECT_EQ((std::vector<UINT>{0xDF04, 0xDF05}), audio.asked);
  EXPECT_EQ((std::vector<UINT>{0xDF04}), audio.ran);
  EXPECT_EQ((std::vector<UINT>{0xDE10}), midi.asked);
  EXPECT_EQ((std::vector<UINT>{0xDEFF}), midi.ran);
  // Comes after the lists are compared and after the managers are removed, so the answer is the
  // document's own: 0xDF04 was enabled while a manager was there.
  EXPECT_FALSE(Enabled(0xDF04)) << "without a manager the range is disabled";
}

TEST_F(DocCommandTest, CopyNeverEntersTheHistoryAndTheFactoryTakesNewClasses) {
  undotest::AddClip(m_doc->GetSeq(), 1, {0, 10});
  m_doc->GetSelection()->SelectAll();
  EXPECT_TRUE(Exec(ID_EDIT_COPY));
  EXPECT_EQ(0, m_doc->GetUndoHistory().GetCount());

  // A later part registers its own class under an id: the menu builds it.
  int made = 0;
  // Read before the first Register, so that the last line can put back the flag as the test found
  // it.
  const BOOL wasBuilt = CCommandFactory::Get().IsBuilt(ID_EDIT_CUT);
  // The lambda holds made by reference and the factory outlives this test, so it must be replaced
  // before made goes out of scope. The checks in between are EXPECT, which carry on after a
  // failure, so the replacement is still reached.
  CCommandFactory::Get().Register(ID_EDIT_CUT, [&]() -> CCommand* {
    ++made;
    auto* cmd = new undotest::CTransposeCmd;
    return cmd;
  });
  EXPECT_TRUE(Exec(ID_EDIT_CUT));
  EXPECT_EQ(1, made);
  // Copy left the count at 0, so this one entry is the substitute command that ran under the id of
  // Cut.
  EXPECT_EQ(1, m_doc->GetUndoHistory().GetCount()) << "a command that was done enters the history";
  CCommandFactory::Get().Register(ID_EDIT_CUT, [] { return (CCommand*)NewCommand<CCmdCut>(); });
  CCommandFactory::Get().SetBuilt(ID_EDIT_CUT, wasBuilt);
}
