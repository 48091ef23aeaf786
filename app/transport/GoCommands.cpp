/*
 * Installs the commands that move the song's Now and the three that switch solo, mute and arm on
 * all tracks. Go to Time works on the transport song and refuses to run during playback. The other
 * moves work on the active document's song, and ActiveSongStopped first stops playback if that
 * song is playing. Most moves go through MoveNow, and the ones that are not measure steps also
 * record a macro line.
 */
#include "GoCommands.h"

#include <climits>

#include "AfxRes.h"
#include "CBaseApp.h"
#include "CCmdTarget.h"
#include "CMeterKeyMap.h"
#include "CPlaybackSuspend.h"
#include "CPropTime.h"
#include "CSeq.h"
#include "CSinglePropDlg.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "CTrackCommands.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "MacroRecord.h"
#include "TarvelinRes.h"
#include "Transport.h"

namespace {
bool Playing() { return CAppShell::Get() && CAppShell::Get()->m_bPlaying; }

// Now moves under the engine's guard; the song's views learn the new time.
void MoveNow(CSeq* s, long now, bool hint) {
  {
    // The inner block ends the suspension before the views are told of the new time.
    CPlaybackSuspend suspend(s);
    s->SetNow(now);
  }
  if (CTarvelinDoc* doc = CTarvelinDoc::FromSeq(s); doc && hint) doc->NotifyViews(nullptr, HINT_NOW_TIME, now);
}

void GoToTime() {
  CSeq* s = GetTransportSeq();
  if (!s || Playing()) return;
  CPropTime value((int)s->GetNow(), 0, INT_MAX);
  CSinglePropDlg dlg(&value, AfxLoadResString(IDS_GO_CAPTION), AfxLoadResString(IDS_GO_TO_TIME));
  if (dlg.DoModal() != IDOK) return;
  MoveNow(s, value.m_nValue, false);
  MacroRecordf("(= Now %lu)", (unsigned long)value.m_nValue);
}

// The active project document's song, for the commands that move its Now:
// when it is the song playing, playback stops first, and the command goes
// on only while the active document still holds that song.
CSeq* ActiveSongStopped() {
  CSeq* s = GetActiveSeq();
  if (!s) return nullptr;
  if (Playing() && GetTransportSeq() == s) {
    TransportStop(TRUE);
    // Stopping may change which document is active or what it holds, so the song is looked up
    // again before it is used.
    if (GetActiveSeq() != s) return nullptr;
  }
  return s;
}

void GoToSelectionEnd(bool thru) {
  CSeq* s = ActiveSongStopped();
  CTarvelinDoc* doc = s ? CTarvelinDoc::FromSeq(s) : nullptr;
  CTrkEvtSelection* sel = doc ? doc->GetSelection() : nullptr;
  if (!sel) return;
  MoveNow(s, thru ? sel->GetThru() : sel->GetFrom(), false);
  MacroRecordf(thru ? "(= Now Thru)" : "(= Now From)");
}

// The Solo bar: when any track of the transport song has the flag, every
// track loses it, else every track gets it.
void SwitchAllTracks(CTrackCommands::Flag flag) {
  CSeq* s = GetTransportSeq();
  CTarvelinDoc* doc = s ? CTarvelinDoc::FromSeq(s) : nullptr;
  // The new value is the opposite of "any track has it": with one of five tracks soloed the
  // command clears all, and only the next call solos all five.
  if (doc) CTrackCommands::SetFlagOnAllTracks(doc, flag, !CTrackCommands::AnyTrackHasFlag(doc, flag));
}
}  // namespace

// With measures of 480 ticks from 0, both 480 and 700 lead to 960: a tick on a bar line belongs to
// the measure it starts. Without a map the tick comes back unchanged.
long NextMeasureStart(const CSeq* pSeq, long nTick) {
  const CMeterKeyMap* map = pSeq ? pSeq->GetMeterKeyMap() : nullptr;
  if (!map) return nTick;
  int m = 1, b = 1, t = 0;
  map->TicksToMbt(nTick, &m, &b, &t);
  return map->MbtToTicks(m + 1, 1, 0);
}

// Goes to the start of the current measure, or one measure further back when already on it. With
// measures of 480 ticks, 700 leads to 480, 480 leads to 0, and 0 stays, since there is no measure
// before the first.
long PreviousMeasureStart(const CSeq* pSeq, long nTick) {
  const CMeterKeyMap* map = pSeq ? pSeq->GetMeterKeyMap() : nullptr;
  if (!map) return nTick;
  int m = 1, b = 1, t = 0;
  map->TicksToMbt(nTick, &m, &b, &t);
  long start = map->MbtToTicks(m, 1, 0);
  if (start == nTick && m > 1) start = map->MbtToTicks(m - 1, 1, 0);
  return start;
}

void InstallGoCommands(CCmdTarget* f) {
  // These commands stay enabled even without a song; their handlers do nothing then.
  auto always = [](CCmdUI* ui) { ui->Enable(TRUE); };
  auto activeSong = [](CCmdUI* ui) { ui->Enable(GetActiveSeq() != nullptr); };
  f->OnCommandId(ID_GO_TIME, [] { GoToTime(); });
  f->OnUpdateCommandUI(ID_GO_TIME, [](CCmdUI* ui) { ui->Enable(GetTransportSeq() && !Playing()); });
  f->OnCommandId(ID_GO_BEGINNING, [] {
    CSeq* s = ActiveSongStopped();
    if (!s) return;
    s->Rewind();
    MacroRecordf("(= Now 0)");
  });
  f->OnUpdateCommandUI(ID_GO_BEGINNING, always);
  f->OnCommandId(ID_GO_FROM, [] { GoToSelectionEnd(false); });
  f->OnUpdateCommandUI(ID_GO_FROM, always);
  f->OnCommandId(ID_GO_THRU, [] { GoToSelectionEnd(true); });
  f->OnUpdateCommandUI(ID_GO_THRU, always);
  f->OnCommandId(ID_GO_END, [] {
    if (CSeq* s = ActiveSongStopped()) {
      MoveNow(s, s->GetEndTime(), false);
      MacroRecordf("(= Now End)");
    }
  });
  f->OnUpdateCommandUI(ID_GO_END, activeSong);
  f->OnCommandId(ID_GO_NEXTMEASURE, [] {
    // The measure steps ask for the views' time hint, which the other moves leave out.
    if (CSeq* s = ActiveSongStopped()) MoveNow(s, NextMeasureStart(s, s->GetNow()), true);
  });
  f->OnUpdateCommandUI(ID_GO_NEXTMEASURE, always);
  f->OnCommandId(ID_GO_PREVMEASURE, [] {
    if (CSeq* s = ActiveSongStopped()) MoveNow(s, PreviousMeasureStart(s, s->GetNow()), true);
  });
  f->OnUpdateCommandUI(ID_GO_PREVMEASURE, always);

  const struct {
    UINT id;
    CTrackCommands::Flag flag;
  } bar[] = {{ID_SOLO_SOLOALL, CTrackCommands::Soloed},
             {ID_SOLO_MUTEALL, CTrackCommands::Muted},
             {ID_SOLO_ARMALL, CTrackCommands::Armed}};
  for (const auto& b : bar) {
    // Copied so that the lambdas capture the value: the table is local and gone by the time a
    // command runs.
    CTrackCommands::Flag flag = b.flag;
    f->OnCommandId(b.id, [flag] { SwitchAllTracks(flag); });
    f->OnUpdateCommandUI(b.id, [flag](CCmdUI* ui) {
      // Enabling depends on the active song, but the check mark shows the transport song, the one
      // the command changes.
      ui->Enable(GetActiveSeq() != nullptr);
      CSeq* s = GetTransportSeq();
      CTarvelinDoc* doc = s ? CTarvelinDoc::FromSeq(s) : nullptr;
      ui->SetCheck(doc && CTrackCommands::AnyTrackHasFlag(doc, flag) ? 1 : 0);
    });
  }
}
