/*
 * Unlinks the selected clips by the method picked in the dialog. Independent unlinks clip by clip
 * inside OnStream, while NewLinkedGroup only gathers there and lets Body unlink the whole set at
 * once.
 */
#include "CCmdUnlinkClips.h"

#include "ResString.h"
#include "CSet.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"
#include "CUnlinkClipsDlg.h"
#include "TrackViewRes.h"

namespace {
// The clips of one group unlink, gathered from the selection.
CSet<CStream*>& GroupClips() {
  // Allocated once and never deleted, so no destructor runs at exit.
  static CSet<CStream*>* clips = new CSet<CStream*>;
  return *clips;
}
}  // namespace

LPCSTR CCmdUnlinkClips::GetName() { return GetCachedResString(nullptr, IDS_UNLINK_CLIPS); }

BOOL CCmdUnlinkClips::Execute(CTrkEvtSelection* pSel) {
  CUnlinkClipsDlg& dlg = CUnlinkClipsDlg::Get();
  if (dlg.DoModal() != IDOK) return FALSE;
  m_Method.m_int.m_nValue = dlg.m_method.GetInt();
  return Do(pSel);
}

BOOL CCmdUnlinkClips::Body(CTrkEvtSelection* pSel) {
  switch (m_Method.GetInt()) {
    case NewLinkedGroup: {
      CSet<CStream*>& set = GroupClips();
      // The set outlives the command: it is emptied first to drop old entries and again afterwards
      // so no clip pointers linger.
      set.RemoveAll();
      BOOL ok = pSel->ForEachStream(this, TRUE);
      // An empty set is not an error; the unlink is just skipped.
      if (ok && !set.IsEmpty()) ok = CStream::UnlinkClips(set);
      set.RemoveAll();
      return ok;
    }
    case Independent: return pSel->ForEachStream(this, TRUE);
    default: return FALSE;
  }
}

int CCmdUnlinkClips::OnStream(CTrkEvtSelection*, CStream* pClip) {
  if (m_Method.GetInt() == NewLinkedGroup) return GroupClips().Add(pClip) ? FOREACH_NEXT : FOREACH_STOP;
  return pClip->Unlink() ? FOREACH_NEXT : FOREACH_STOP;
}
