/*
 * Runs the Global Options sheet in three steps: Fill copies the live settings into the pages, the
 * sheet edits those copies, and Apply compares them with the live values after OK. Changes go to
 * the application object, the sequencer engine, the registry and the views that show them. The
 * record filter has two homes, the playing or active song and a program-wide copy, and FilterSong
 * decides which one is shown. The drag-and-drop page takes no part in Fill or Apply.
 */
#include "GlobalOptions.h"

#include <memory>
#include <strings.h>

#include "CAppShell.h"
#include "CCommand.h"
#include "CFoldersPropPage.h"
#include "CGeneralPropPage.h"
#include "CGenPropertySheet.h"
#include "CMainStatusBar.h"
#include "CMidiActivityMonitor.h"
#include "CMidiPropPage.h"
#include "CProperty.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "DocHints.h"
#include "MacroRecord.h"
#include "OptionPages.h"
#include "OptionsSheet.h"
#include "ResString.h"
#include "SeqEngine.h"
#include "SeqSysxInput.h"
#include "SeqThreads.h"
#include "SettingsRes.h"

namespace {
// RunOptionsSheet gets the address of this, so the page survives from one opening of the sheet to
// the next within a run.
int g_nRememberedPage = 0;

// The folders of the page, in its order.
CUserPath* Folder(CAppShell* app, int n) {
  // Fill and Apply both go through this table by index, so its order must match the edit fields of
  // the page; a swapped pair would show and save the wrong folders. n must be from 0 to kFolders -
  // 1.
  CUserPath* const folders[CFoldersPropPage::kFolders] = {
      &app->m_pathSongs, &app->m_pathTemplates, &app->m_pathKsl,    &app->m_pathLayouts, &app->m_pathWaves,
      &app->m_pathVideos, &app->m_pathSysx,     &app->m_pathPlayLists, &app->m_pathGrooves, &app->m_pathPanels};
  return folders[n];
}

// The song whose record filter the sheet edits: the one playing, else the
// active one; null when neither (the program-wide copy serves).
CSeq* FilterSong(CAppShell* app) {
  if (app->m_bPlaying && SeqGetPlaySong()) return SeqGetPlaySong();
  return GetActiveSeq();
}

void Fill(CAppShell* app, CFrameWnd* frame, CGeneralPropPage& gen, CMidiPropPage& midi, CFoldersPropPage& folders) {
  gen.m_autoSaveMinutes.m_nValue = app->m_nAutoSaveMinutes;
  gen.m_autoSaveChanges.m_nValue = app->m_nAutoSaveChanges;
  gen.m_toolTips.m_bValue = app->m_bToolTips;
  CMainStatusBar* bar = GetMainFrameSide() ? GetMainFrameSide()->GetStatusBar() : nullptr;
  // A bar whose window does not exist counts as hidden.
  gen.m_statusBar.m_bValue = bar && bar->m_hWnd && bar->IsVisible();
  gen.m_midiActivity.m_bValue = CMidiActivityMonitor::IsRunning();
  gen.m_askSysx.m_bValue = app->m_bAskSysxAutoSend;
  gen.m_baseOctave.m_nValue = app->m_nBaseOctave;
  gen.m_singleDoc.m_bValue = CTarvelinDocTemplate::IsSingleDocMode();
  gen.m_bSingleDocSuspended = CTarvelinDocTemplate::IsSingleDocModeOverridden();
  gen.m_smpte.m_bValue = g_bTimesAsSmpte == 1;
  gen.m_gradient.m_bValue = app->m_bGradientBackgrounds;
  gen.m_audition.m_nValue = app->m_nAuditionDuration;
  gen.m_unarmed.m_bValue = app->m_bAllowUnArmedRecord;
  (void)frame;

  CSeq* song = FilterSong(app);
  const DWORD kinds = song ? song->m_InputFilter.dwKindMask : (DWORD)app->m_nInputKindMask;
  // The mask as shown is kept so that Apply can tell a changed filter from an untouched one.
  midi.m_dwShownKinds = kinds;
  // The two lowest bits share one box, so either of them ticks it. A mask of 11 (8 + 2 + 1) ticks
  // notes and controllers and leaves the other kinds clear.
  midi.m_notes.m_bValue = (kinds & 3) != 0;
  midi.m_keyAftertouch.m_bValue = (kinds & 4) != 0;
  midi.m_controllers.m_bValue = (kinds & 8) != 0;
  midi.m_patches.m_bValue = (kinds & 16) != 0;
  midi.m_channelAftertouch.m_bValue = (kinds & 32) != 0;
  midi.m_wheel.m_bValue = (kinds & 64) != 0;
  midi.m_sysx.m_bValue = SeqGetSysxRecordEnabled();
  midi.m_sysxBuffers.m_nValue = SeqGetSysxRecordBuffers();
  midi.m_sysxEcho.m_bValue = SeqGetSysxEchoEnabled();
  midi.m_playOutMs.m_nValue = SeqGetPumpDataMsec();

  for (int i = 0; i < CFoldersPropPage::kFolders; ++i) folders.m_folders[i].m_strText = Folder(app, i)->GetFolder();
}

void SetDword(LPCSTR name, DWORD value) { CRegKey("", TRUE, REGHIVE_CURRENT_USER).SetDword(name, value); }

void Apply(CAppShell* app, CFrameWnd* frame, const std::function<void()>& applyToolTips, CGeneralPropPage& gen,
           CMidiPropPage& midi, CFoldersPropPage& folders) {
  // 1.-11. The General page, each value only when it changed.
  if (gen.m_toolTips.m_bValue != app->m_bToolTips) {
    app->m_bToolTips = gen.m_toolTips.m_bValue;
    SetDword("ToolTips", app->m_bToolTips ? 1 : 0);
    if (applyToolTips) applyToolTips();
  }
  // A toggle flips whatever state it finds, so it is called only when the box and the monitor
  // disagree.
  if (gen.m_midiActivity.m_bValue != CMidiActivityMonitor::IsRunning()) CMidiActivityMonitor::ToggleMidiActivityMonitor();
  if ((g_bTimesAsSmpte == 1) != (gen.m_smpte.m_bValue != FALSE)) {
    g_bTimesAsSmpte = gen.m_smpte.m_bValue ? 1 : 0;
    // The stored setting has the opposite sense: ticking SMPTE clears m_bDisplayTimeMBT and writes
    // DisplayTimeMBT as 0.
    app->m_bDisplayTimeMBT = !gen.m_smpte.m_bValue;
    SetDword("DisplayTimeMBT", gen.m_smpte.m_bValue ? 0 : 1);
  }
  if (gen.m_gradient.m_bValue != app->m_bGradientBackgrounds) {
    app->m_bGradientBackgrounds = gen.m_gradient.m_bValue;
    SetDword("GradientBackgrounds", app->m_bGradientBackgrounds ? 1 : 0);
    CTarvelinDoc::NotifyAllDocs(HINT_APPEARANCE, -1);
  }
  CMainStatusBar* bar = GetMainFrameSide() ? GetMainFrameSide()->GetStatusBar() : nullptr;
  // Both sides are compared with FALSE first, since two nonzero BOOL values can differ and still
  // mean the same.
  if (frame && bar && bar->m_hWnd && (bar->IsVisible() != FALSE) != (gen.m_statusBar.m_bValue != FALSE))
    frame->ShowControlBar(bar, gen.m_statusBar.m_bValue, FALSE);
  if (gen.m_askSysx.m_bValue != app->m_bAskSysxAutoSend) {
    app->m_bAskSysxAutoSend = gen.m_askSysx.m_bValue;
    SetDword("AskSysxAutoSend", app->m_bAskSysxAutoSend ? 1 : 0);
  }
  // Handed over on every OK, with no comparison made here.
  CTarvelinDocTemplate::SaveSingleDocMode(gen.m_singleDoc.m_bValue);
  // The two limits are stored as a pair: a change in either writes both.
  if (gen.m_autoSaveMinutes.m_nValue != app->m_nAutoSaveMinutes ||
      gen.m_autoSaveChanges.m_nValue != app->m_nAutoSaveChanges) {
    app->m_nAutoSaveMinutes = gen.m_autoSaveMinutes.m_nValue;
    app->m_nAutoSaveChanges = gen.m_autoSaveChanges.m_nValue;
    SetDword("AutoSaveMinutes", (DWORD)app->m_nAutoSaveMinutes);
    SetDword("AutoSaveChanges", (DWORD)app->m_nAutoSaveChanges);
  }
  if (gen.m_audition.m_nValue != app->m_nAuditionDuration) {
    app->m_nAuditionDuration = gen.m_audition.m_nValue;
    CCommand::SetAuditionDuration(app->m_nAuditionDuration);
    SetDword("AuditionDuration", (DWORD)app->m_nAuditionDuration);
  }
  // Chosen again after the sheet has closed, so the changes go to the song that is playing or
  // active now.
  CSeq* song = FilterSong(app);
  if (gen.m_baseOctave.m_nValue != app->m_nBaseOctave) {
    app->m_nBaseOctave = gen.m_baseOctave.m_nValue;
    SetDword("BaseOctave", (DWORD)app->m_nBaseOctave);
    if (CTarvelinDoc* doc = CTarvelinDoc::FromSeq(song)) doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, -1);
  }
  if (gen.m_unarmed.m_bValue != app->m_bAllowUnArmedRecord) {
    app->m_bAllowUnArmedRecord = gen.m_unarmed.m_bValue;
    SetDword("AllowUnarmedRecord", app->m_bAllowUnArmedRecord ? 1 : 0);
  }

  // 12. The record filter: the kinds rebuilt, the channels carried through;
  // an untouched filter writes nothing.
  const DWORD kinds = midi.GetKindMask();
  if (kinds != midi.m_dwShownKinds) {
    SetDword("RxEventMask", kinds);
    // The program-wide copy follows even when a song's filter was edited, so it is what the sheet
    // shows the next time there is no song.
    app->m_nInputKindMask = (int)kinds;
    if (song) {
      SeqInputFilter f = song->m_InputFilter;
      f.dwKindMask = kinds;
      song->SetInputFilter(f);
    }
  }
  // 13.-14. The engine's system exclusive and the pump period.
  if (midi.m_sysxBuffers.m_nValue != SeqGetSysxRecordBuffers()) SeqSetSysxRecordBuffers(midi.m_sysxBuffers.m_nValue);
  if (midi.m_sysxEcho.m_bValue != SeqGetSysxEchoEnabled()) SeqSetSysxEchoEnabled(midi.m_sysxEcho.m_bValue);
  if (midi.m_sysx.m_bValue != SeqGetSysxRecordEnabled()) SeqSetSysxRecordEnabled(midi.m_sysx.m_bValue);
  SeqSetPumpDataMsec(midi.m_playOutMs.m_nValue);
  // The filter as applied goes to the macro recorder.
  if (song) {
    // Recorded whenever there is a song, even if the kinds did not change.
    CProperty* values[CMidiPropPage::kRecordFilterValues];
    for (int i = 0; i < CMidiPropPage::kRecordFilterValues; ++i) values[i] = midi.m_persisted[i];
    MacroRecordCommandList(song, "SettingsRecordFilter", values, CMidiPropPage::kRecordFilterValues);
  }

  // 15. A folder typed as it is, but for case, stays.
  for (int i = 0; i < CFoldersPropPage::kFolders; ++i) {
    CUserPath* path = Folder(app, i);
    if (strcasecmp(folders.m_folders[i].m_strText.GetString(), path->GetFolder().GetString()) != 0)
      path->SetFolder(folders.m_folders[i].m_strText, TRUE);
  }
}
}  // namespace

int GetRememberedGlobalOptionsPage() { return g_nRememberedPage; }

void ShowGlobalOptions(CFrameWnd* pFrame, int nStartPage, std::function<void()> applyToolTips) {
  CAppShell* app = CAppShell::Get();
  if (!app) return;
  CGeneralPropPage gen;
  CMidiPropPage midi;
  CFoldersPropPage folders;
  // Null when no such page is registered; otherwise the unique_ptr owns it. Being declared before
  // the sheet, it outlives the sheet that points to it, as do the three pages on the stack.
  std::unique_ptr<CGenPropertyPage> dragDrop(CreateOptionPage("CDragDropPropPage"));
  Fill(app, pFrame, gen, midi, folders);
  CGenPropertySheet sheet(GetCachedResString(nullptr, IDS_GLOBAL_OPTIONS), pFrame);
  sheet.AddPage(&gen);
  sheet.AddPage(&midi);
  sheet.AddPage(&folders);
  if (dragDrop) sheet.AddPage(dragDrop.get());
  // Any result but IDOK drops the pages with their copies, so cancelling needs no undo here.
  if (RunOptionsSheet(sheet, nStartPage, &g_nRememberedPage) == IDOK) Apply(app, pFrame, applyToolTips, gen, midi, folders);
}
