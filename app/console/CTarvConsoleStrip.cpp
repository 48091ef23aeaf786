/*
 * Implements what the strips of the track console share: binding to a track number, the event
 * cursor over that one track, the name edit, the handling of fader reports and the clip work
 * behind snapshots. A bound number leads through FindTrack to the track pointer, and
 * ResetEventCursor builds from both a one-entry track set and the cursor that the chase reads.
 * Track changes that reach OnStripUpdate rebuild that cursor, while moves of Now go on to the
 * derived strip's Chase. Reports of a control become grab and release calls on the console and
 * calls of the actions the strip supplies.
 */
#include "CTarvConsoleStrip.h"

#include <algorithm>
#include <new>

#include "CAppShell.h"
#include "CBaseSection.h"
#include "CDuperSwapper.h"
#include "CEvent.h"
#include "CMyEdit.h"
#include "CPropPlain.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvConsoleView.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTarvConsoleControl.h"
#include "CTrackEventIter.h"
#include "DocHints.h"
#include "SeqEngine.h"

CTarvConsoleStrip::CTarvConsoleStrip(CTarvConsoleView* pView, int nKind)
    : CBaseConsoleStrip(pView, nKind), m_pConsole(pView) {
  // No control has been read yet, so each byte starts as changed; any other start value would pass
  // for what a control already shows.
  std::fill(std::begin(m_chaseShown), std::end(m_chaseShown), CWatchedValue::kChanged);
}

CTarvConsoleStrip::~CTarvConsoleStrip() {
  delete m_pCursor;
  m_pCursor = nullptr;
  m_oneTrack.RemoveAll();
}

ITarvConsoleRecorder* CTarvConsoleStrip::GetRecorder() { return m_pConsole; }

CTarvelinDoc* CTarvConsoleStrip::GetDoc() const { return m_pConsole ? m_pConsole->GetDoc() : nullptr; }

CSeq* CTarvConsoleStrip::GetSeq() const { return m_pConsole ? m_pConsole->GetSeq() : nullptr; }

BOOL CTarvConsoleStrip::IsTransportPlaying() {
  CAppShell* app = CAppShell::Get();
  return app && app->m_bPlaying;
}

BOOL CTarvConsoleStrip::IsTransportRecording() {
  CAppShell* app = CAppShell::Get();
  return app && app->m_bRecording;
}

CString CTarvConsoleStrip::Str(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

CString CTarvConsoleStrip::TrackText(UINT nId, int nTrack) {
  CString s;
  s.Format(Str(nId), nTrack + 1);
  return s;
}

int CTarvConsoleStrip::BindingChannel() const {
  return m_pTrack && m_pTrack->m_nChannel >= 0 ? m_pTrack->m_nChannel : 0;
}

void CTarvConsoleStrip::FindTrack(int nTrack) {
  // The number is taken even when the song has no such track; m_pTrack then still points to the
  // track found before.
  m_nTrack = nTrack;
  if (CSeq* seq = GetSeq())
    if (CTrack* t = seq->GetTrack(nTrack)) m_pTrack = t;
}

void CTarvConsoleStrip::ResetEventCursor() {
  // An unbound strip returns with its cursor untouched, which is why BindAutomationTrack drops the
  // cursor itself for -1.
  if (m_nTrack == -1) return;
  delete m_pCursor;
  m_pCursor = nullptr;
  m_oneTrack.RemoveAll();
  FindTrack(m_nTrack);
  if (!m_pTrack) return;
  // The cursor is made over this set, so the set is filled first, and above the old cursor goes
  // before the set is emptied.
  m_oneTrack.Add(m_nTrack, m_pTrack);
  m_pCursor = new (std::nothrow) CTrackEventIter(m_oneTrack);
  if (m_pCursor) m_pCursor->Reset(0);
}

BOOL CTarvConsoleStrip::CollectClips(LONG time, CSet<CStream*>* pClips) {
  if (!m_pTrack) FindTrack(m_nTrack);
  if (!m_pTrack || !pClips) return FALSE;
  BOOL added = FALSE;
  for (int i = 0; i < m_pTrack->GetClipCount(); ++i) {
    CStream* c = m_pTrack->GetClip(i);
    if (c->GetStartTime() <= time && !pClips->Contains(c)) {
      pClips->Add(c);
      added = TRUE;
    }
  }
  return added;
}

BOOL CTarvConsoleStrip::IsControllerOf(const CEvent* e, int nController, int nChannel) {
  return e && e->GetType() == CEvent::Control && e->GetCtrlNum() == nController &&
         (nChannel < 0 || e->GetChannel() == (nChannel & 0x0F));
}

BOOL CTarvConsoleStrip::HasControllerBefore(LONG time, int nController) {
  if (!m_pCursor) return FALSE;
  // Only the track's own channel counts: another channel's controller on the
  // track moves nothing on this strip.
  const int channel = BindingChannel();
  const int end = m_pCursor->SeekAfterTime(time);
  // Walks back from the newest event, with end itself excluded. With the anchor at 10 and end at
  // 14, positions 13, 12, 11 and 10 are looked at; with end at 10 there is nothing to scan and the
  // answer is FALSE.
  for (int p = end - 1; p >= m_nChaseAnchor && p >= 0; --p) {
    LONG t = 0;
    if (IsControllerOf(m_pCursor->GetEventRef(p, &t), nController, channel)) return TRUE;
  }
  return FALSE;
}

BOOL CTarvConsoleStrip::DupeClip(CDuperSwapper* pSwapper, CStream** ppCopy, CStream* pClip) {
  // A copy the caller already holds is kept, so repeated calls with the same pointer duplicate the
  // clip once.
  if (*ppCopy) return TRUE;
  if (!pSwapper || !pSwapper->DupeStreamAndLinks(pClip, ppCopy)) return FALSE;
  return *ppCopy != nullptr;
}

BOOL CTarvConsoleStrip::RemoveControllerAt(CStream* pClip, LONG time, int nController, int nChannel) {
  if (!pClip) return FALSE;
  BOOL removed = FALSE;
  int i = pClip->FindFirstAtOrAfter(time);
  // Back over events of the same time, then forward while the time holds.
  while (i > 0) {
    LONG t = 0;
    pClip->GetEventRef(i - 1, &t);
    if (t != time) break;
    --i;
  }
  while (i < pClip->GetEventCount()) {
    LONG t = 0;
    const CEvent* e = pClip->GetEventRef(i, &t);
    if (t != time) break;
    if (IsControllerOf(e, nController, nChannel)) {
      if (!pClip->RemoveEvents(i, 1)) break;
      removed = TRUE;
      // The removal moves the next event to position i, so i must not advance here or that event
      // would be skipped.
      continue;
    }
    ++i;
  }
  return removed;
}

void CTarvConsoleStrip::EditName(int nKey, CTrack* pTrack) {
  // Keys are virtual keys: letters arrive as 'A' to 'Z' (the lower-case codes
  // are the function keys, F2 among them).
  const bool letter = nKey >= 'A' && nKey <= 'Z', digit = nKey >= '0' && nKey <= '9';
  const bool letterOrDigit = letter || digit;
  if (nKey != -1 && nKey != VK_RETURN && nKey != VK_F2 && !letterOrDigit) return;
  UINT first = 0;
  if (letterOrDigit) {
    const bool upper = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // The virtual key of a letter is its capital, so without Shift 'B' becomes 'b'. Digits pass
    // unchanged whether Shift is down or not. Caps Lock is not looked at.
    first = letter && !upper ? (UINT)(nKey - 'A' + 'a') : (UINT)nKey;
  }
  CTarvelinDoc* doc = GetDoc();
  if (!doc || !m_nameLabel.m_hWnd) return;
  CRect rc;
  m_nameLabel.GetWindowRect(&rc);
  ScreenToClient(&rc);
  CString text;
  m_nameLabel.GetWindowText(text);
  // A typed character replaces the name, so the edit starts empty; Return, F2 and the command
  // start with the present text.
  CPropText prop(letterOrDigit ? "" : (LPCSTR)text, 0x7FFFFFFF);
  m_nameLabel.ShowWindow(SW_HIDE);
  BOOL accepted = FALSE;
  {
    CMyEdit edit(doc, &prop);
    accepted = edit.Edit(this, rc, WS_BORDER | 0x80, first, 0, m_pFont, 0x1000);
  }
  if (accepted) {
    CString name;
    prop.ToString(name, nullptr);
    SetName(name);
    doc->SetModifiedFlag(TRUE);
    if (pTrack) pTrack->SetName(name);
    doc->NotifyViews(nullptr, 5, m_nTrack);
  }
  m_nameLabel.ShowWindow(SW_SHOW);
  m_nameLabel.SetFocus();
}

BOOL CTarvConsoleStrip::ChangeBinSection(CBaseSection* pSection, int nWhat, int nHow) {
  if (nWhat == 1) return TRUE;
  if (nWhat != 0 || !pSection) return FALSE;
  const BOOL shown = pSection->IsVisible();
  // Asking for the state the section is already in gives FALSE and skips the new layout.
  if (nHow == 0 && shown) pSection->Hide();
  else if (nHow == 2 && !shown) pSection->Show();
  else return FALSE;
  pSection->Reposition();
  SetOrigin(0, 0, FALSE);
  return TRUE;
}

BOOL CTarvConsoleStrip::OnStripUpdate(int nHint, LPARAM lParam) {
  switch (nHint) {
    case HINT_NOW_TIME:
      // A time equal to that of the last chase is not chased again, yet the hint still counts as
      // handled.
      if ((int)lParam != m_timeChase) Chase((LONG)lParam, FALSE, 0);
      return TRUE;
    case HINT_TRACK_CONTENTS:
    case HINT_CLIP_REMOVED:
    case HINT_TRACK_REMOVED: ResetEventCursor(); return TRUE;
    case HINT_APPEARANCE:
      UpdatePlainFlag();
      if (m_hWnd) Invalidate(FALSE);
      return TRUE;
    default: return FALSE;
  }
}

int CTarvConsoleStrip::FocusAlong(const std::vector<int>& order, int nId, BOOL bNext,
                                  const std::function<CWnd*(int)>& controlWnd) {
  auto it = std::find(order.begin(), order.end(), nId);
  if (it == order.end()) return -1;
  const int at = (int)(it - order.begin()), step = bNext ? 1 : -1;
  // Controls without a window are stepped over. In the order 5, 7, 9, going on from 5 while 7 has
  // no window focuses 9; going on from 9 returns 0.
  for (int i = at + step; i >= 0 && i < (int)order.size(); i += step) {
    CWnd* w = controlWnd(order[(size_t)i]);
    if (w && w->m_hWnd) {
      w->SetFocus();
      return 1;
    }
  }
  return 0;
}

void CTarvConsoleStrip::ContextMenuOver(CWnd& w, CBaseConsoleControl* pControl, BOOL bButton) {
  CRect r;
  w.GetWindowRect(&r);
  ShowControlContextMenu(&r, pControl, bButton);
}

void CTarvConsoleStrip::ButtonMenuOver(CTarvConsoleButton& b) {
  if (!m_pConsole) return;
  CRect r;
  b.GetWindowRect(&r);
  m_pConsole->OnButtonContextMenu(&b, r.left, r.top);
}

void CTarvConsoleStrip::OnFaderNotification(CTarvConsoleControl& c, CWnd& w, int nCode, const SFaderActions& a) {
  switch (nCode) {
    case 7:
      if (a.readout) a.readout();
      break;
    case 0x100:
      if ((GetKeyState(VK_APPS) & 0x8000) != 0) ContextMenuOver(w, &c, FALSE);
      else if (a.move) a.move();
      break;
    case 0x101:
    case 0x202:
      if (m_pConsole) m_pConsole->OnControlRelease(&c);
      break;
    case 0x201:
      // The console hears of the grab before the move, so that a segment is open when the first
      // point comes.
      if (m_pConsole) m_pConsole->OnControlGrab(&c);
      if (a.move) a.move();
      break;
    case 0x200:
      if (a.move) a.move();
      break;
    case 0x203:
      if (a.bDoubleClickMoves && a.move) a.move();
      break;
    case 0x204: {
      CPoint p;
      if (a.clickPoint && a.clickPoint(p) && m_pConsole) {
        w.ClientToScreen(&p);
        m_pConsole->OnControlContextMenu(&c, p.x, p.y);
      }
      break;
    }
    case 0x8000:
      // Values set by other sources also report this code; without the test they would be handled
      // as remote moves.
      if (c.GetValueSource() == 1 && a.remote) a.remote();
      break;
    default: break;
  }
}

CStream* CTarvConsoleStrip::AutomationSnapshotClip(CDuperSwapper* pSwapper, CSet<CStream*>* pClips, LONG time,
                                                   std::initializer_list<std::pair<int, int>> controllers) {
  if (!pSwapper || !pClips) return nullptr;
  CStream* target = nullptr;
  // The loop has no step of its own: a forgotten clip leaves the list and the next one takes index
  // i, so i grows just for clips that stay.
  for (int i = 0; i < pClips->GetCount();) {
    CStream* clip = pClips->GetAt(i);
    if (clip->GetStartTime() > time) {
      ++i;
      continue;
    }
    for (const auto& [number, channel] : controllers) RemoveControllerAt(clip, time, number, channel);
    if (clip->GetEventCount() == 0) {
      // The swapper drops the emptied clip while the pointer is still listed; the loop then
      // carries on with the shorter list.
      pSwapper->ForgetStream(clip);
      pClips->Remove(clip);
      continue;
    }
    if (!target) target = clip;
    ++i;
  }
  if (target) return target;
  // No listed clip that starts by the time is left, so the new clip goes into a copy of the bound
  // track, at time 0. Without a bound track there is nothing to copy and the result is null.
  CTrack* copy = nullptr;
  if (m_nTrack == -1 || !pSwapper->DupeTrack(m_nTrack, &copy) || !copy) return nullptr;
  target = CStream::Create(copy, 0, TRUE);
  return target && pSwapper->AddCreatedStream(target) ? target : nullptr;
}

void CTarvConsoleStrip::BindAutomationTrack(int nTrack) {
  m_nTrack = nTrack;
  if (nTrack != -1) {
    ResetEventCursor();
    return;
  }
  // Unbinding clears the track pointer as well, since FindTrack alone would leave the old one in
  // place.
  m_pTrack = nullptr;
  delete m_pCursor;
  m_pCursor = nullptr;
  m_oneTrack.RemoveAll();
}
