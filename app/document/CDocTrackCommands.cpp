#include "CDocTrackCommands.h"

#include "CCmdTarget.h"
#include "CCommandFactory.h"
#include "CDocCmdRules.h"
#include "CDocCommandHooks.h"
#include "CDocEditCommands.h"
#include "CTarvelinDoc.h"
#include "CTrackCommands.h"
#include "SongCmdRes.h"

void CDocTrackCommands::Install(CTarvelinDoc* pDoc) {
  // The property commands: always enabled but Port, which the track test
  // guards; the commands themselves decide when they run.
  // A command whose class does no work yet stays disabled.
  auto built = [](UINT id) { return CCommandFactory::Get().IsBuilt(id); };
  for (UINT id : {ID_TRACK_NAME, ID_TRACK_STATUS, ID_TRACK_PORT, ID_TRACK_CHANNEL, ID_TRACK_KEYPLUS, ID_TRACK_VELPLUS,
                  ID_TRACK_TIMEPLUS, ID_TRACK_BANK, ID_TRACK_PATCH, ID_TRACK_VOLUME, ID_TRACK_PAN}) {
    pDoc->OnCommandId(id, [pDoc, id] { CDocEditCommands::RunCommandObject(pDoc, id); });
    if (id != ID_TRACK_PORT) pDoc->OnUpdateCommandUI(id, [id, built](CCmdUI* ui) { ui->Enable(built(id)); });
  }
  pDoc->OnUpdateCommandUI(ID_TRACK_PORT, [pDoc, built](CCmdUI* ui) {
    ui->Enable(built(ID_TRACK_PORT) && CTrackCommands::CanRunTrackCommand(pDoc));
  });
  for (UINT id : {ID_TRACK_KILL, ID_TRACK_WIPE}) {
    pDoc->OnCommandId(id, [pDoc, id] { CDocEditCommands::RunCommandObject(pDoc, id); });
    pDoc->OnUpdateCommandUI(id, [pDoc, id, built](CCmdUI* ui) {
      ui->Enable(built(id) && CTrackCommands::CanRunTrackCommand(pDoc));
    });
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

  // Un-Solo: every track of the song loses its solo; there is something to
  // do only while one has it.
  pDoc->OnCommandId(ID_TRACK_UNSOLO, [pDoc] {
    CTrackCommands::SetFlagOnAllTracks(pDoc, CTrackCommands::Soloed, FALSE);
  });
  pDoc->OnUpdateCommandUI(ID_TRACK_UNSOLO, [pDoc](CCmdUI* ui) {
    ui->Enable(CTrackCommands::AnyTrackHasFlag(pDoc, CTrackCommands::Soloed));
  });

  // The dialogs of their own parts: disabled until the part installs them.
  CDocCommandHooks& hooks = CDocCommandHooks::Get();
  pDoc->OnCommandId(ID_TRACK_CLONE, [pDoc, &hooks] {
    if (hooks.runTrackClone) hooks.runTrackClone(pDoc);
  });
  pDoc->OnUpdateCommandUI(ID_TRACK_CLONE, [pDoc, &hooks](CCmdUI* ui) {
    ui->Enable(hooks.runTrackClone && CDocCmdRules::CurrentTrackExists(pDoc));
  });
  pDoc->OnCommandId(ID_TRACK_SORT, [pDoc, &hooks] {
    if (hooks.runSortTracks) hooks.runSortTracks(pDoc);
  });
  pDoc->OnUpdateCommandUI(ID_TRACK_SORT, [&hooks](CCmdUI* ui) {
    ui->Enable(hooks.runSortTracks && !CDocCmdRules::IsPlaying());
  });
  pDoc->OnCommandId(ID_TRACK_SOURCES, [pDoc, &hooks] {
    if (hooks.runTrackSources) hooks.runTrackSources(pDoc);
  });
  pDoc->OnUpdateCommandUI(ID_TRACK_SOURCES, [&hooks](CCmdUI* ui) {
    ui->Enable(hooks.runTrackSources && !CDocCmdRules::IsPlaying());
  });
}
