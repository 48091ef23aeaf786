/*
 * Binds insert, realtime, metronome, clock and tool commands to a document. Much of the work goes
 * through CDocCommandHooks, one shared set of functions that is read at each use, so a hook may be
 * set after Install; while it is empty, its command does nothing. Other ids run a factory command
 * through CDocEditCommands, or change the song's clock and metronome settings directly and mark
 * the document modified. Many update handlers also require that nothing is playing.
 */
#include "CDocInsertCommands.h"

#include "AfxMsgBox.h"
#include "AfxRes.h"
#include "CCmdTarget.h"
#include "CCommand.h"
#include "CCommandFactory.h"
#include "CDocCmdRules.h"
#include "CDocCommandHooks.h"
#include "CDocEditCommands.h"
#include "CExtToolTable.h"
#include "CSeq.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "SongCmdRes.h"
#include "TarvelinRes.h"

namespace {
CDocCommandHooks& Hooks() { return CDocCommandHooks::Get(); }

// An empty hook is passed over, so a command that arrives while its item is disabled does no harm.
void Call(const CDocCommandHooks::DocFn& fn, CTarvelinDoc* pDoc) {
  if (fn) fn(pDoc);
}

// IsPlaying takes no document, so the answer is not tied to the song whose menu is being updated;
// IsThisSongPlaying is the test for one song.
BOOL NotPlaying() { return !CDocCmdRules::IsPlaying(); }

// Whether the command object's class does its work.
BOOL Built(UINT nId) { return CCommandFactory::Get().IsBuilt(nId); }
}  // namespace

// pValue must point into pDoc's own song, because pDoc is the document that gets marked. A toggle
// always changes the value, so there is no comparison as in the two setters that follow.
void CDocInsertCommands::ToggleMetronomeValue(CTarvelinDoc* pDoc, LONG* pValue) {
  *pValue = *pValue == FALSE ? TRUE : FALSE;
  pDoc->SetModifiedFlag(TRUE);
}

void CDocInsertCommands::SetCountInUnit(CTarvelinDoc* pDoc, LONG nUnit) {
  CMetronome& m = pDoc->GetSeq()->m_Metronome;
  // Choosing the unit that is already set leaves the document unmodified.
  if (m.eCountInUnits == nUnit) return;
  m.eCountInUnits = nUnit;
  pDoc->SetModifiedFlag(TRUE);
}

void CDocInsertCommands::SetClockSource(CTarvelinDoc* pDoc, int nClock) {
  CSeq* seq = pDoc->GetSeq();
  const CSeq::Clock old = seq->m_eClock;
  seq->SetClock((CSeq::Clock)nClock);
  // The clock is read back from the song instead of being compared with nClock, so a SetClock call
  // that leaves the old clock in place does not mark the document.
  if (seq->m_eClock != old) pDoc->SetModifiedFlag(TRUE);
}

// Does nothing when the application has patch caching switched off or when no port of the song
// caches patches. Without an application object the switch counts as not set.
void CDocInsertCommands::UpdatePatchCache(CTarvelinDoc* pDoc) {
  CAppShell* app = CAppShell::Get();
  if (app && app->m_bNoCachePatches) return;
  CSeq* seq = pDoc->GetSeq();
  if (!seq->AnyPortCachesPatches()) return;
  // Both early returns come before this, so BeginWait is always matched by the EndWait below; a
  // return added in between would have to restore the cursor and the status text itself.
  CCommand::BeginWait();
  SetStatusText(AfxLoadResString(IDS_UPDATING_PATCHES).c_str());
  // A failed update only brings up the warning; the clean-up below runs either way.
  if (!seq->UpdatePatchCache()) AfxMessageBox(AfxLoadResString(IDS_PATCH_CACHE_FULL).c_str(), MB_ICONEXCLAMATION);
  SetStatusText("");
  CCommand::EndWait();
}

// The hook must not return before the tuner is finished, because monitoring resumes directly after
// it.
void CDocInsertCommands::RunTuner(CTarvelinDoc* pDoc) {
  // The tuner opens the wave input that a monitoring console holds: the
  // monitoring pauses while the tuner runs and resumes as it was.
  IMonitoringConsole* console = Hooks().findMonitoringConsole ? Hooks().findMonitoringConsole() : nullptr;
  // Read before suspending, so a console that was idle is not started afterwards. It is FALSE for
  // a null console, which also guards both calls through the pointer.
  const BOOL bWasMonitoring = console && console->IsMonitoring();
  if (bWasMonitoring) console->SuspendMonitoring();
  Call(Hooks().runTunerDialog, pDoc);
  if (bWasMonitoring) console->ResumeMonitoring();
}

void CDocInsertCommands::Install(CTarvelinDoc* pDoc) {
  using Rule = BOOL (*)();
  static const Rule kAlways = []() -> BOOL { return TRUE; };
  static const Rule kNotPlaying = NotPlaying;
  struct Entry {
    UINT id;
    Rule rule;
    // A pointer to member names the hook without reading it, so this static table stays right when
    // a hook is set or replaced later.
    CDocCommandHooks::DocFn CDocCommandHooks::*hook;
  };
  static const Entry kEntries[] = {
      {ID_INSERT_BANKPATCH, kNotPlaying, &CDocCommandHooks::insertBankPatchChange},
      {ID_INSERT_METERKEY, kNotPlaying, &CDocCommandHooks::runMeterKeyCommand},
      {ID_INSERT_TEMPO, kAlways, &CDocCommandHooks::runTempoCommand},
      {ID_INSERT_MARKER, kAlways, &CDocCommandHooks::insertMarkerAtNow},
      {ID_INSERT_TEMPOSERIES, kNotPlaying, &CDocCommandHooks::runSeriesOfTempos},
      {ID_REALTIME_STEPRECORD, kNotPlaying, &CDocCommandHooks::runStepRecord},
      {ID_GO_SEARCH, kNotPlaying, &CDocCommandHooks::runGotoSearch},
      {ID_GO_SEARCHNEXT, kNotPlaying, &CDocCommandHooks::runGotoSearchNext},
      {ID_TOOLS_RUNKSL, kAlways, &CDocCommandHooks::runKslFile},
      {ID_TOOLS_EXPORTVIDEO, kAlways, &CDocCommandHooks::exportVideoFile},
      {ID_DRAGDROP_OPTIONS, kAlways, &CDocCommandHooks::runDragDropOptions},
  };
  for (const Entry& e : kEntries) {
    auto hook = e.hook;
    Rule rule = e.rule;
    // The member pointer is applied when the command runs, which picks up the hook as it is then.
    // The rule is not tested here.
    pDoc->OnCommandId(e.id, [pDoc, hook] { Call(Hooks().*hook, pDoc); });
    // Disabled until the part that does the work installs it.
    pDoc->OnUpdateCommandUI(e.id, [rule, hook](CCmdUI* ui) { ui->Enable(Hooks().*hook && rule()); });
  }

  // Insert menu: the rest.
  pDoc->OnCommandId(ID_INSERT_TIME, [pDoc] { CDocEditCommands::RunCommandObject(pDoc, ID_INSERT_TIME); });
  pDoc->OnUpdateCommandUI(ID_INSERT_TIME, [](CCmdUI* ui) { ui->Enable(Built(ID_INSERT_TIME) && NotPlaying()); });
  pDoc->OnCommandId(ID_INSERT_CONTROLLERS, [pDoc] { CDocEditCommands::RunCommandObject(pDoc, ID_INSERT_CONTROLLERS); });
  // Unlike Insert Time above, this item stays enabled during playback.
  pDoc->OnUpdateCommandUI(ID_INSERT_CONTROLLERS, [](CCmdUI* ui) { ui->Enable(Built(ID_INSERT_CONTROLLERS)); });
  pDoc->OnCommandId(ID_INSERT_WAVEFILE, [pDoc] {
    // Track and position are read when the command runs, so the file goes to the current track at
    // the Now time of that moment.
    if (Hooks().importWaveFile) Hooks().importWaveFile(pDoc, pDoc->GetCurrentTrack(), pDoc->GetSeq()->GetNow());
  });
  pDoc->OnUpdateCommandUI(ID_INSERT_WAVEFILE, [](CCmdUI* ui) { ui->Enable(Hooks().importWaveFile && NotPlaying()); });
  pDoc->OnCommandId(ID_INSERT_VIDEOFILE, [pDoc] {
    // A video that came in is shown: the View > Video command opens or
    // activates the video view.
    if (Hooks().importVideoFile && Hooks().importVideoFile(pDoc))
      pDoc->OnCmdMsg(ID_VIEW_VIDEO, CN_COMMAND, nullptr, nullptr);
  });
  pDoc->OnUpdateCommandUI(ID_INSERT_VIDEOFILE, [](CCmdUI* ui) { ui->Enable(Hooks().importVideoFile && NotPlaying()); });

  // Realtime.
  pDoc->OnCommandId(ID_UPDATE_PATCH_CACHE, [pDoc] { UpdatePatchCache(pDoc); });
  pDoc->OnUpdateCommandUI(ID_UPDATE_PATCH_CACHE,
                          [pDoc](CCmdUI* ui) { ui->Enable(pDoc->GetSeq()->AnyPortCachesPatches()); });
  struct Sync {
    UINT id;
    int clock;
  };
  static const Sync kSync[] = {{ID_SYNC_INTERNAL, CSeq::ClockInternal},
                               {ID_SYNC_MIDI, CSeq::ClockMidi},
                               {ID_SYNC_SMPTE, CSeq::ClockSmpte},
                               {ID_SYNC_AUDIO, CSeq::ClockAudio}};
  for (const Sync& s : kSync) {
    int clock = s.clock;
    pDoc->OnCommandId(s.id, [pDoc, clock] { SetClockSource(pDoc, clock); });
    pDoc->OnUpdateCommandUI(s.id, [pDoc, clock](CCmdUI* ui) {
      // Only playback of this song blocks a clock change, while the metronome items below are
      // blocked by any playback.
      ui->Enable(!CDocCmdRules::IsThisSongPlaying(pDoc));
      // The tick is worked out from the song each time, so it also follows a clock that was
      // changed elsewhere.
      ui->SetCheck(pDoc->GetSeq()->m_eClock == clock ? 1 : 0);
    });
  }
  struct Metro {
    UINT id;
    LONG CMetronome::*value;
  };
  static const Metro kMetro[] = {{ID_METRO_PLAYBACK, &CMetronome::bPlayback},
                                 {ID_METRO_RECORD, &CMetronome::bRecording},
                                 {ID_METRO_ACCENT, &CMetronome::bAccent},
                                 {ID_METRO_SPEAKER, &CMetronome::bSpeaker},
                                 {ID_METRO_MIDINOTE, &CMetronome::bMidiNote}};
  for (const Metro& m : kMetro) {
    auto value = m.value;
    // The pointer to member is applied to the song the document holds at this moment, so no
    // address inside a song is kept between commands.
    pDoc->OnCommandId(m.id, [pDoc, value] { ToggleMetronomeValue(pDoc, &(pDoc->GetSeq()->m_Metronome.*value)); });
    pDoc->OnUpdateCommandUI(m.id, [pDoc, value](CCmdUI* ui) {
      ui->Enable(NotPlaying());
      ui->SetCheck(pDoc->GetSeq()->m_Metronome.*value ? 1 : 0);
    });
  }
  // Both items compare the same field with their own unit, so they act as a pair: choosing Beats
  // ticks that item and clears Measures at the next update.
  for (LONG unit : {(LONG)CMetronome::Measures, (LONG)CMetronome::Beats}) {
    UINT id = unit == CMetronome::Measures ? ID_METRO_COUNTIN_MEASURES : ID_METRO_COUNTIN_BEATS;
    pDoc->OnCommandId(id, [pDoc, unit] { SetCountInUnit(pDoc, unit); });
    pDoc->OnUpdateCommandUI(id, [pDoc, unit](CCmdUI* ui) {
      ui->Enable(NotPlaying());
      ui->SetCheck(pDoc->GetSeq()->m_Metronome.eCountInUnits == unit ? 1 : 0);
    });
  }
  pDoc->OnCommandId(ID_METRO_SETTINGS, [pDoc] {
    if (Hooks().showProjectOptions) Hooks().showProjectOptions(pDoc, 1);
  });
  pDoc->OnUpdateCommandUI(ID_METRO_SETTINGS, [](CCmdUI* ui) { ui->Enable(Hooks().showProjectOptions && NotPlaying()); });
  // These reach the document only when no other window took them: they do
  // nothing here.
  pDoc->OnCommandId(ID_TRANSMIT_MMC, [] {});
  pDoc->OnUpdateCommandUI(ID_TRANSMIT_MMC, [](CCmdUI* ui) { ui->Enable(TRUE); });
  pDoc->OnCommandRange(ID_FADERLY_BANK_FIRST, ID_FADERLY_BANK_LAST, [](UINT) {});
  pDoc->OnUpdateCommandUIRange(ID_FADERLY_BANK_FIRST, ID_FADERLY_BANK_LAST, [](CCmdUI* ui) { ui->Enable(TRUE); });

  // Tools.
  pDoc->OnCommandId(ID_TOOLS_COMPACTAUDIO, [pDoc] {
    // This hook and the audio format one take the song instead of the document, so they cannot go
    // through Call and test for an empty hook themselves.
    if (Hooks().compactAudioData) Hooks().compactAudioData(pDoc->GetSeq());
  });
  pDoc->OnUpdateCommandUI(ID_TOOLS_COMPACTAUDIO, [](CCmdUI* ui) { ui->Enable(Hooks().compactAudioData && NotPlaying()); });
  pDoc->OnCommandId(ID_TOOLS_AUDIOFORMAT, [pDoc] {
    if (Hooks().changeAudioFormat) Hooks().changeAudioFormat(pDoc->GetSeq());
  });
  pDoc->OnUpdateCommandUI(ID_TOOLS_AUDIOFORMAT, [](CCmdUI* ui) { ui->Enable(Hooks().changeAudioFormat && NotPlaying()); });
  pDoc->OnCommandId(ID_TOOLS_MIXDOWN, [pDoc] { CDocEditCommands::RunCommandObject(pDoc, ID_TOOLS_MIXDOWN); });
  // The support hook is tested for presence before it is called; if it is missing, mixdown counts
  // as unsupported. The song is asked for audio only when everything else holds.
  pDoc->OnUpdateCommandUI(ID_TOOLS_MIXDOWN, [pDoc](CCmdUI* ui) {
    // The command object's class does the work once it is built.
    ui->Enable(Built(ID_TOOLS_MIXDOWN) && NotPlaying() && Hooks().mixdownSupported && Hooks().mixdownSupported() &&
               pDoc->GetSeq()->HasAudio());
  });
  pDoc->OnCommandId(ID_TOOLS_SOUNDFONTS, [pDoc] { Call(Hooks().showSoundFonts, pDoc); });
  pDoc->OnUpdateCommandUI(ID_TOOLS_SOUNDFONTS, [](CCmdUI* ui) {
    // Needs two hooks, one that shows the dialog and one that reports a device; a missing device
    // hook counts as no device.
    ui->Enable(Hooks().showSoundFonts && Hooks().soundFontDeviceExists && Hooks().soundFontDeviceExists() && NotPlaying());
  });
  pDoc->OnCommandId(ID_TOOLS_TUNER, [pDoc] { RunTuner(pDoc); });
  pDoc->OnUpdateCommandUI(ID_TOOLS_TUNER, [](CCmdUI* ui) { ui->Enable(Hooks().runTunerDialog && NotPlaying()); });
  pDoc->OnCommandRange(ID_TOOL_FIRST, ID_TOOL_LAST,
                       [pDoc](UINT id) { CExtToolTable::Get().ExecuteToolCommand(pDoc, id); });
  pDoc->OnUpdateCommandUIRange(ID_TOOL_FIRST, ID_TOOL_LAST, [pDoc](CCmdUI* ui) {
    // The playing state is passed on instead of disabling the range here, so the tool table
    // decides for each tool whether playback matters.
    ui->Enable(CExtToolTable::Get().IsToolCommandEnabled(ui->m_nID, pDoc, CDocCmdRules::IsPlaying()));
  });
}
