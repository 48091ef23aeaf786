#include "CDocTrackCommands.h"

#include "CCmdTarget.h"
#include "CDocCmdRules.h"
#include "CDocCommandHooks.h"
#include "CDocEditCommands.h"
#include "CTarvelinDoc.h"
#include "CTrackCommands.h"
#include "SongCmdRes.h"

void CDocTrackCommands::Install(CTarvelinDoc* pDoc) {
  // The property commands: always enabled but Port, which the track test
  // guards; the commands themselves decide when they run.
  for (UINT id : {ID_TRACK_NAME, ID_TRACK_STATUS, ID_TRACK_PORT, ID_TRACK_CHANNEL, ID_TRACK_KEYPLUS, ID_TRACK_VELPLUS,
                  ID_TRACK_TIMEPLUS, ID_TRACK_BANK, ID_TRACK_PATCH, ID_TRACK_VOLUME, ID_TRACK_PAN}) {
    pDoc->OnCommandId(id, [pDoc, id] { CDocEditCommands::RunCommandObject(pDoc, id); });
  }
  pDoc->OnUpdateCommandUI(ID_TRACK_PORT, [pDoc](CCmdUI* ui) { ui->Enable(CTrackCommands::CanRunTrackCommand(pDoc)); });
  for (UINT id : {ID_TRACK_KILL, ID_TRACK_WIPE}) {
    pDoc->OnCommandId(id, [pDoc, id] { CDocEditCommands::RunCommandObject(pDoc, id); });
    pDoc->OnUpdateCommandUI(id, [pDoc](CCmdUI* ui) { ui->Enable(CTrackCommands::CanRunTrackCommand(pDoc)); });
  }

  struct Toggle {
    UINT id;
    CTrackCommands::Flag flag;
    BOOL bNotWhilePlaying;
  };
  static const Toggle kToggles[] = {
      {ID_TRACK_MUTE, CTrackCommands::Muted, FALSE},
      {ID_TRACK_ARCHIVE, CTrackCommands::Archived, TRUE},
      {ID_TRACK_SOLO, CTrackCommands::Soloed, FALSE},
      {ID_TRACK_ARM, CTrackCommands::Armed, TRUE},
  };
  for (const Toggle& t : kToggles) {
    auto flag = t.flag;
    BOOL bNotWhilePlaying = t.bNotWhilePlaying;
    pDoc->OnCommandId(t.id, [pDoc, flag] { CTrackCommands::ToggleFlag(pDoc, flag); });
    // The check mark first, then the enabled state.
    pDoc->OnUpdateCommandUI(t.id, [pDoc, flag, bNotWhilePlaying](CCmdUI* ui) {
      ui->SetCheck(CTrackCommands::GetFlagState(pDoc, flag) ? 1 : 0);
      ui->Enable(CTrackCommands::CanRunTrackCommand(pDoc) && !(bNotWhilePlaying && CDocCmdRules::IsPlaying()));
    });
  }

  CDocCommandHooks& hooks = CDocCommandHooks::Get();
  pDoc->OnCommandId(ID_TRACK_CLONE, [pDoc, &hooks] {
    if (hooks.runTrackClone) hooks.runTrackClone(pDoc);
  });
  pDoc->OnUpdateCommandUI(ID_TRACK_CLONE, [pDoc](CCmdUI* ui) { ui->Enable(CDocCmdRules::CurrentTrackExists(pDoc)); });
  pDoc->OnCommandId(ID_TRACK_SORT, [pDoc, &hooks] {
    if (hooks.runSortTracks) hooks.runSortTracks(pDoc);
  });
  pDoc->OnUpdateCommandUI(ID_TRACK_SORT, [](CCmdUI* ui) { ui->Enable(!CDocCmdRules::IsPlaying()); });
  pDoc->OnCommandId(ID_TRACK_SOURCES, [pDoc, &hooks] {
    if (hooks.runTrackSources) hooks.runTrackSources(pDoc);
  });
  pDoc->OnUpdateCommandUI(ID_TRACK_SOURCES, [](CCmdUI* ui) { ui->Enable(!CDocCmdRules::IsPlaying()); });
}
