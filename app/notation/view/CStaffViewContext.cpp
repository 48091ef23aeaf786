// The staff view's right button: the dialog of the event under the mouse
// (note, lyric, chord, expression text, hairpin, pedal), the frets of a
// tablature note's string, or the view's menu of edit commands.
#include <algorithm>

#include "CExpressionPropsDlg.h"
#include "CHairpinPropsDlg.h"
#include "CMenu.h"
#include "CPedalPropsDlg.h"
#include "CStaffTool.h"
#include "CSeq.h"
#include "CStaffView.h"
#include "CStream.h"
#include "CTabMenu.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "CWinApp.h"
#include "IPlugInCommands.h"
#include "StaffToolRes.h"
#include "StaffViewRes.h"
#include "TransportRes.h"
#include "TuningFrets.h"

// Both hooks start empty. EditHitEvent takes an empty one as a Cancel, so a right-click on a note
// or lyric then changes nothing and opens no menu.
std::function<BOOL(CEvent&, CTrack*, int, CWnd*)> CStaffView::s_editNote;
std::function<BOOL(CEvent&, CSeq*, CWnd*)> CStaffView::s_editLyric;

namespace {
// Frets 0 to 24, open string included. The same count sets how many fret commands are registered
// and the highest fret the menu is built with, so the two must stay in step.
constexpr int kFretCount = 25;

// The note a fret command was offered for is still the one in its clip.
BOOL SameNote(const CEvent& a, const CEvent& b) {
  // Compared by value because a saved hit holds only an index, which may refer to another event
  // after an edit. An identical note that has moved to that index passes too.
  return a.GetKind() == b.GetKind() && a.GetTime() == b.GetTime() && a.GetKey() == b.GetKey() &&
         a.GetVelocity() == b.GetVelocity() && a.GetNoteDuration() == b.GetNoteDuration() &&
         a.GetTabWord() == b.GetTabWord();
}

CWnd* MainWindow() { return AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr; }
}  // namespace

// Registers one command for each fret. They are enabled by the saved hit alone, so a fret the
// string cannot play is refused only in OnFretCommand.
void CStaffView::InstallContextCommands() {
  for (int f = 0; f < kFretCount; f++) {
    OnCommandId((UINT)(CTabMenu::FirstCommand + f), [this, f] { OnFretCommand(f); });
    OnUpdateCommandUI((UINT)(CTabMenu::FirstCommand + f), [this](CCmdUI* ui) { ui->Enable(m_bTabHitSaved); });
  }
}

// Edits only the caller's copy of the event; the clip stays untouched until OnContextMenu hands
// that copy to ModifyStaffEvent. On FALSE the copy is to be dropped.
BOOL CStaffView::EditHitEvent(int nCode, const CStaffHit& hit, CEvent& e) {
  CSeq* seq = GetSeq();
  switch (nCode) {
    case HitNote: {
      if (!s_editNote) return FALSE;
      // Spelled in the key of the staff's first measure on the line.
      int staff = -1;
      // There is no break, so the last header with the track's number wins. A hit without a track
      // looks for -1.
      for (int h = 0; h < m_nHeaders; h++)
        if (m_Headers[h].nTrack == (hit.pTrack ? hit.pTrack->m_nNumber : -1)) staff = m_Headers[h].nFirstStaff;
      // Measure 1 is the line's first. Without a matching header or any measure on the line the
      // key falls back to 0.
      const int key = staff >= 0 && m_nMeasuresInLine > 0 ? m_Measures[1].nKey[staff] : 0;
      return s_editNote(e, hit.pTrack, key, this);
    }
    case HitLyric:
      return s_editLyric && s_editLyric(e, seq, this);
    case HitChord:
      if (!s_editChordEvent || !s_editChordEvent(e, hit.pTrack, this)) return FALSE;
      CStaffToolHost::s_LastChord = e;
      return TRUE;
    case HitExpression: {
      CExpressionPropsDlg dlg(this);
      dlg.m_pSong = seq;
      dlg.m_time.m_nValue = (int)e.GetTime();
      dlg.m_text.m_strText = e.GetText();
      if (dlg.DoModal() != IDOK) return FALSE;
      // Clamped before the cast: -1 would otherwise turn into the unsigned time 4294967295.
      e.SetTime((DWORD)std::max(0, dlg.m_time.m_nValue));
      e.SetText(dlg.m_text.m_strText);
      return TRUE;
    }
    case HitHairpin: {
      CHairpinPropsDlg dlg(this);
      dlg.m_pSong = seq;
      dlg.m_time.m_nValue = (int)e.GetTime();
      // The field runs opposite to the event: nonzero data shows as 0 and zero data as 1. The
      // write after OK turns it round again, so change both together.
      dlg.m_direction.m_nValue = e.GetData1() ? 0 : 1;
      dlg.m_duration.m_nValue = e.GetNoteDuration();
      if (dlg.DoModal() != IDOK) return FALSE;
      e.SetTime((DWORD)std::max(0, dlg.m_time.m_nValue));
      e.SetFlag4(dlg.m_direction.m_nValue == 0);
      e.SetNoteDuration((WORD)dlg.m_duration.m_nValue);
      CStaffToolHost::s_LastHairpin = e;
      return TRUE;
    }
    case HitPedal: {
      CPedalPropsDlg dlg(this);
      dlg.m_pSong = seq;
      dlg.m_time.m_nValue = (int)e.GetTime();
      // The event counts channels from 0 and the dialog from 1: channel 0 shows as 1 and is stored
      // as 0 again.
      dlg.m_channel.m_nValue = e.GetChannel() + 1;
      dlg.m_value.m_nValue = e.GetCtrlValue();
      if (dlg.DoModal() != IDOK) return FALSE;
      e.SetTime((DWORD)std::max(0, dlg.m_time.m_nValue));
      e.SetChannel(dlg.m_channel.m_nValue - 1);
      e.SetCtrlValue(dlg.m_value.m_nValue);
      // Only values from 64 up are remembered as the last pedal down; 63 leaves the earlier one in
      // place. The view's channel follows the event either way.
      if (dlg.m_value.m_nValue >= 64) CStaffToolHost::s_LastPedalDown = e;
      m_nChannel = e.GetChannel();
      return TRUE;
    }
    default: return FALSE;
  }
}

void CStaffView::OnContextMenu(CWnd*, CPoint p) {
  CPoint at = p;
  // The hit test needs client coordinates, while the popup menus below take the original screen
  // point.
  ScreenToClient(&at);
  CStaffHit hit;
  const int code = HitTestStaff(AsHost(), m_nFirstMeasure, at.x, at.y, &hit, TRUE, FALSE, m_bSnapping, FALSE);
  switch (code) {
    case HitTiedNote: ShowStaffMessage(IDS_STAFF_TIED_HEAD); return;
    case HitNote: case HitLyric: case HitChord: case HitExpression: case HitHairpin: case HitPedal: {
      if (!hit.Clip()) break;
      CEvent e = hit.event;
      if (!EditHitEvent(code, hit, e)) return;
      // The event goes to the clip of its track at its (new) time.
      CStream* to = hit.pTrack ? hit.pTrack->FindClipAt((LONG)e.GetTime()) : nullptr;
      // A new time can fall in another clip of the track, so source and target are passed
      // separately. Where no clip covers the time, the event stays in its own.
      if (!ModifyStaffEvent(AsHost(), hit.Clip(), hit.Index(), to ? to : hit.Clip(), e)) {
        ShowStaffMessage(IDS_OUT_OF_MEMORY);
        CloseFrame();
      }
      return;
    }
    case HitTabNote: {
      CTrackTuning* tu = hit.pTrack ? hit.pTrack->m_pTuning : nullptr;
      if (!tu || !hit.Clip()) break;
      // Saved before the menu opens, since the chosen command is handled through OnFretCommand,
      // which has only this hit to go by. Dismissing the menu leaves it saved.
      m_SavedTabHit = hit;
      m_bTabHitSaved = TRUE;
      CTabMenu frets;
      CMenu outer;
      // A tuning of 30 frets is cut to 24, the last fret with a command.
      if (!frets.Build(std::clamp(tu->m_nFrets, 0, kFretCount - 1)) || !outer.CreatePopupMenu()) return;
      outer.AppendMenu(MF_POPUP, (UINT_PTR)frets.m_hMenu, "X");
      CWnd* main = MainWindow();
      frets.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, main ? main : this);
      // The outer menu does not own the frets' popup.
      outer.RemoveMenu(0, MF_BYPOSITION);
      return;
    }
    default: break;
  }
  CMenu menu;
  CMenu* sub = menu.LoadMenu(IDR_STAFF_CONTEXT_MENU) ? menu.GetSubMenu(0) : nullptr;
  if (!sub) return;
  IPlugInCommands::BuildMenus(sub, FALSE);
  CWnd* main = MainWindow();
  sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, main ? main : this);
}

// Applies a fret to the saved note: checks that the note is unchanged, finds the pitch on its
// string, and replaces the event in its clip. A success or a stale hit clears the saved hit, which
// disables the fret commands until the next right-click on a tablature note.
BOOL CStaffView::OnFretCommand(int nFret) {
  if (!m_bTabHitSaved) return FALSE;
  const CStaffHit hit = m_SavedTabHit;
  CTrackTuning* tu = hit.pTrack ? hit.pTrack->m_pTuning : nullptr;
  CStream* clip = hit.Clip();
  if (!tu || !clip) {
    m_bTabHitSaved = FALSE;
    return FALSE;
  }
  // The note may have changed since the menu opened: then nothing happens.
  const CEvent* now = hit.Index() >= 0 && hit.Index() < clip->GetEventCount() ? clip->GetEventRef(hit.Index()) : nullptr;
  if (!now || !SameNote(*now, hit.event)) {
    m_bTabHitSaved = FALSE;
    return FALSE;
  }
  const int string = TabWordString(hit.note.wTab);
  const int pitch = PitchForFret(tu, nFret, string);
  if (pitch < 0) return FALSE;  // the hit stays for another fret
  CEvent e = hit.event;
  e.SetKey(pitch);
  // A valid, nonzero string already stored in the event is kept. Otherwise the string the note was
  // shown on is written, so that the new pitch stays tied to the string its fret was chosen for.
  if (!e.IsTabStringValid() || e.GetTabString() == 0) {
    e.SetTabString(string);
    e.SetTabStringValid(TRUE);
  }
  CStream* to = hit.pTrack->FindClipAt((LONG)e.GetTime());
  // On failure the saved hit is kept, so a fret can be chosen again, and the frame stays open,
  // unlike in OnContextMenu.
  if (!ModifyStaffEvent(AsHost(), clip, hit.Index(), to ? to : clip, e)) {
    ShowStaffMessage(IDS_OUT_OF_MEMORY);
    return FALSE;
  }
  m_bTabHitSaved = FALSE;
  return TRUE;
}
