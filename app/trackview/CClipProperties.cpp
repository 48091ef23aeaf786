/*
 * Gathers what the selected clips share, lets the dialog change it and gives the answer to each
 * clip as an undoable swap. Run walks the selection twice with one gathering object: in the first
 * walk OnStream collects values and apply flags, in the second it makes one action per clip for
 * the composite. Undo and Redo of those actions both go through Swap.
 */
#include "CClipProperties.h"

#include <memory>

#include "CClipPropsDlg.h"
#include "CPlaybackSuspend.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoComposite.h"
#include "CUndoHistory.h"
#include "ResString.h"
#include "ScreenColors.h"
#include "TrackViewRes.h"

namespace {
constexpr int kSlotMidiClips = 17, kSlotAudioClips = 18;
// A clip without a track counts as MIDI.
BOOL IsAudioClip(CStream* pClip) { return pClip->GetTrack() && pClip->GetTrack()->IsAudioTrack(); }
}  // namespace

CClipProperties::CClipProperties() = default;

CClipProperties::CClipProperties(CStream* pClip, LPCSTR pszName, COLORREF nColor, LONG nStart)
    : m_pClip(pClip), m_strName(pszName), m_nColor(nColor), m_nStart(nStart) {}

LPCSTR CClipProperties::GetName() { return GetCachedResString(nullptr, IDS_CLIP_PROPERTIES); }

COLORREF CClipProperties::GetDefaultColor(BOOL bAudio) { return GetScreenColor(bAudio ? kSlotAudioClips : kSlotMidiClips); }

// The value -1 means that the clip has no colour of its own and follows the screen colour of its
// kind.
COLORREF CClipProperties::GetColorOrDefault(COLORREF nColor, BOOL bAudio) {
  return nColor == (COLORREF)-1 ? GetDefaultColor(bAudio) : nColor;
}

// Exchanges the clip's values with the kept ones, so the same code does, undoes and redoes: a
// second call brings back the first state.
void CClipProperties::Swap() {
  CStream* c = m_pClip;
  {
    std::unique_ptr<CPlaybackSuspend> pause;
    // Playback is held only when the start really changes. The inner block ends the hold before
    // the tracks are notified.
    if (c->GetStartTime() != m_nStart && c->GetSeq()) pause = std::make_unique<CPlaybackSuspend>(c->GetSeq());
    const CString name = c->GetName();
    c->SetName(m_strName);
    m_strName = name;
    const COLORREF color = c->GetColor();
    c->SetColor(m_nColor);
    m_nColor = color;
    const LONG start = c->GetStartTime();
    c->SetStartTime(m_nStart);
    m_nStart = start;
  }
  NotifyClipTracks(c, nullptr);
}

// State 1 means done and 2 undone. The gathering object stays at 0 and can do neither.
BOOL CClipProperties::Undo() {
  if (m_nState != 1 || !m_pClip) return FALSE;
  Swap();
  m_nState = 2;
  return TRUE;
}

BOOL CClipProperties::Redo() {
  if (m_nState != 2 || !m_pClip) return FALSE;
  Swap();
  m_nState = 1;
  return TRUE;
}

int CClipProperties::OnStream(CTrkEvtSelection*, CStream* pClip) {
  switch (m_nMode) {
    case ModeFirst:
      m_strName = pClip->GetName();
      m_nColor = pClip->GetColor();
      m_nStart = pClip->GetStartTime();
      m_nLength = pClip->GetEndTime() - m_nStart;
      m_bAudio = IsAudioClip(pClip);
      m_bApplyName = m_bApplyStart = m_bApplyColor = TRUE;
      m_bSingle = m_bSameStart = TRUE;
      m_nLinked = pClip->CountLinkedInSong();
      m_nMode = ModeFurther;
      return FOREACH_NEXT;
    case ModeFurther:
      m_bSingle = FALSE;
      m_nLinked = 0;
      // Each clip is compared with the first: starts of 0, 0 and 480 clear the flags at the third
      // clip, and nothing sets them again.
      if (pClip->GetStartTime() != m_nStart) m_bSameStart = m_bApplyStart = FALSE;
      if (m_strName.CompareNoCase(pClip->GetName()) != 0) m_bApplyName = FALSE;
      if (pClip->GetColor() != m_nColor || IsAudioClip(pClip) != m_bAudio) m_bApplyColor = FALSE;
      return FOREACH_NEXT;
    case ModeApply: {
      // Where a value is not to be applied, the clip's own is passed, so the swap leaves it as it
      // is.
      auto* action = new CClipProperties(pClip, m_bApplyName ? (LPCSTR)m_strName : pClip->GetName(),
                                         m_bApplyColor ? m_nColor : pClip->GetColor(),
                                         m_bApplyStart ? m_nStart : pClip->GetStartTime());
      // Done at once; it always can be.
      action->Swap();
      action->m_nState = 1;
      m_pComposite->Add(action);
      return FOREACH_NEXT;
    }
    default: return FOREACH_STOP;
  }
}

BOOL CClipProperties::Run(CTrkEvtSelection* pSel, CWnd* pParent) {
  if (!pSel || !pSel->HasSelectedEvents()) return FALSE;
  CClipProperties gather;
  // The mode is still ModeFirst if the walk met no clip.
  if (!pSel->ForEachStream(&gather, TRUE) || gather.m_nMode == ModeFirst) return FALSE;
  CClipPropsDlg dlg(&gather, pParent);
  dlg.m_pSong = pSel->GetSeq();
  if (dlg.DoModal() != IDOK) return FALSE;
  gather.m_bApplyName = dlg.m_bApplyName.m_bValue;
  if (gather.m_bApplyName) gather.m_strName = dlg.m_name.m_strText;
  gather.m_bApplyStart = dlg.m_bApplyStart.m_bValue;
  if (gather.m_bApplyStart) gather.m_nStart = dlg.m_start.m_nValue;
  gather.m_bApplyColor = dlg.m_bApplyColor.m_bValue;
  if (gather.m_bApplyColor) gather.m_nColor = dlg.m_nColor;
  auto composite = std::make_unique<CUndoComposite>(IDS_CLIP_PROPERTIES);
  gather.m_pComposite = composite.get();
  gather.m_nMode = ModeApply;
  if (!pSel->ForEachStream(&gather, TRUE)) {
    composite->DeleteAll();
    return FALSE;
  }
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(pSel->GetSeq());
  if (!doc) {
    composite->DeleteAll();
    return FALSE;
  }
  // The history takes over the composite, and with it the actions of all clips.
  doc->GetUndoHistory().Add(composite.release());
  return TRUE;
}
