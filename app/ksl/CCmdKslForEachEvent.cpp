/*
 * Runs KSL text once per selected event and supplies the built-ins that belong to such a run.
 * KslForEachEvent creates the command and calls Do; Body walks the selection, and OnEvent loads an
 * event into variables, evaluates the text and writes the variables back. The handlers for index,
 * delete and insert learn the current clip and event from g_it, which OnEvent sets before each
 * evaluation. That state is shared by the whole program, so one run must end before another
 * starts.
 */
#include "CCmdKslForEachEvent.h"

#include <cstring>
#include <utility>

#include "CEvent.h"
#include "CInsertEvent.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "DocHints.h"
#include "ISongDocument.h"
#include "KslBuiltins.h"
#include "KslSong.h"

namespace {

// The iteration's state: one per program, valid while a body runs.
struct IterState {
  CStream* pClip = nullptr;
  int nTrack = 256;  // none
  int nIndex = -1;
  BOOL bDeleted = FALSE;
  // Each visited clip with the side clip that collects what insert adds.
  std::vector<std::pair<CStream*, CStream*>> sides;
};
IterState g_it;

// Pairs the KSL number of each kind with the record's type. Lookups go through the rows in order,
// and a number found in no row passes through both conversions unchanged.
const struct {
  const char* name;
  int ksl;
  int record;
} kKinds[] = {
    {"SYSX", 0, CEvent::SysxBank},     {"TEXT", 1, CEvent::Text},      {"LYRIC", 2, CEvent::Lyric},
    {"WAVE", 3, CEvent::Audio},        {"MCI", 4, CEvent::MCIcmd},     {"EXPRESSION", 5, CEvent::Exprsn},
    {"HAIRPIN", 6, CEvent::Hairpin},   {"CHORD", 7, CEvent::Chord},    {"SYSXDATA", 8, CEvent::SysxData},
    {"RPN", 9, CEvent::RPN},           {"NRPN", 10, CEvent::NRPN},     {"NOTE", 144, CEvent::Note},
    {"KEYAFT", 160, CEvent::KeyAft},   {"CONTROL", 176, CEvent::Control}, {"PATCH", 192, CEvent::Patch},
    {"CHANAFT", 208, CEvent::ChanAft}, {"WHEEL", 224, CEvent::Wheel},
};

KslVariable* Var(KslContext* pCtx, const char* name) {
  KslVariable* v = pCtx->Find(name);
  if (!v) KslRaise(KSLERR_UNKNOWN_VAR, name);
  return v;
}

// A missing, string or NIL variable is skipped silently, unlike in GetVar, which raises. The
// 16-bit kinds keep the low word: -1 is stored as 0xFFFF, and GetVar reads that as -1 from an int
// but as 65535 from a word.
void SetVar(KslContext* pCtx, const char* name, LONG value) {
  KslVariable* v = pCtx->Find(name);
  if (!v || v->nType == KSL_STRING || v->nType == KSL_NIL) return;
  v->dwValue = (v->nType == KSL_INT || v->nType == KSL_WORD) ? ((DWORD)value & 0xFFFF) : (DWORD)value;
}

// A field's value as its variable holds it: 16-bit kinds signed for int.
LONG GetVar(KslContext* pCtx, const char* name) {
  KslVariable* v = Var(pCtx, name);
  switch (v->nType) {
    case KSL_INT: return (short)(v->dwValue & 0xFFFF);
    case KSL_WORD: return (LONG)(v->dwValue & 0xFFFF);
    case KSL_LONG: return (LONG)v->dwValue;
    case KSL_DWORD: return (LONG)v->dwValue;
    default: KslRaise(KSLERR_TYPES, name);
  }
}

// Both bounds are allowed values. The raise leaves StoreFields at once and is caught in OnEvent,
// so an event with one bad field is never written back.
LONG Checked(KslContext* pCtx, const char* name, LONG lo, LONG hi) {
  LONG v = GetVar(pCtx, name);
  if (v < lo || v > hi) KslRaise(KSLERR_RANGE, name);
  return v;
}

// A clip gets a single side clip at its first insert, and later inserts find it again. Null means
// that it could not be created.
CStream* SideClipOf(CStream* pClip) {
  for (auto& s : g_it.sides)
    if (s.first == pClip) return s.second;
  CStream* side = CStream::Create(pClip->GetTrack(), 0, FALSE);
  if (!side) return nullptr;
  g_it.sides.push_back({pClip, side});
  return side;
}

}  // namespace

int KslKindFromRecord(int type) {
  if (type == 0) return 0;
  for (const auto& k : kKinds)
    if (k.record == type) return k.ksl;
  return type;
}

int KslKindToRecord(int kind) {
  for (const auto& k : kKinds)
    if (k.ksl == kind) return k.record;
  return kind;
}

const char* KslEventKindName(int kind) {
  for (const auto& k : kKinds)
    if (k.ksl == kind) return k.name;
  return "Unknown!";
}

CCmdKslForEachEvent::CCmdKslForEachEvent(const char* pszBody, KslContext* pCtx) : m_pszBody(pszBody), m_pCtx(pCtx) {}

CCmdKslForEachEvent::~CCmdKslForEachEvent() = default;

// The side clips belong to g_it until Body has merged them, so a failed run has to free them here.
void CCmdKslForEachEvent::DropSideClips() {
  for (auto& s : g_it.sides) CStream::Destroy(s.second);
  g_it.sides.clear();
}

BOOL CCmdKslForEachEvent::Body(CTrkEvtSelection* pSel) {
  DropSideClips();
  m_bFailed = FALSE;
  // The clips that hold selected events, before the body changes any.
  std::vector<CStream*> clips;
  for (int i = 0; i < pSel->GetStreamCount(); i++) clips.push_back(pSel->GetStreamAt(i));
  BOOL ok = pSel->ForEachEvent(this, FALSE);
  KslSetInBody(FALSE);
  if (!ok || m_bFailed) {
    DropSideClips();
    return FALSE;
  }
  for (auto& s : g_it.sides) {
    if (s.second->GetEventCount() > 0) s.first->InsertEventsFrom(s.second, s.second->GetEventCount(), 0);
    CStream::Destroy(s.second);
  }
  g_it.sides.clear();
  // The body may have changed times and the merge adds events, so the clips are sorted again here.
  // A clip that deletes have emptied is dropped instead; ForgetStream gets the pointer while it is
  // still valid.
  for (CStream* c : clips) {
    if (c->GetEventCount() > 0) {
      c->SortEvents();
    } else {
      ForgetStream(c);
      CStream::Destroy(c);
    }
  }
  return TRUE;
}

void CCmdKslForEachEvent::LoadFields(const CEvent& e) {
  KslContext* x = m_pCtx;
  const int type = e.GetType();
  SetVar(x, "Event.Time", (LONG)e.GetTime());
  SetVar(x, "Event.Kind", KslKindFromRecord(type));
  // For other events the variable keeps the value it had before.
  if (e.IsChannelEvent()) SetVar(x, "Event.Chan", e.GetChannel());
  switch (type) {
    case CEvent::Note:
      SetVar(x, "Note.Key", e.GetKey());
      SetVar(x, "Note.Vel", e.GetVelocity());
      SetVar(x, "Note.Dur", e.GetNoteDuration());
      break;
    case CEvent::KeyAft:
      SetVar(x, "KeyAft.Key", e.GetKey());
      SetVar(x, "KeyAft.Val", e.GetValue());
      break;
    case CEvent::Control:
      SetVar(x, "Control.Num", e.GetCtrlNum());
      SetVar(x, "Control.Val", e.GetCtrlValue());
      break;
    case CEvent::Patch:
      SetVar(x, "Patch.Num", (signed char)e.GetPatch());
      // Read as signed, so a bank of 0xFFFF shows as -1, which StoreFields accepts and writes back
      // as 0xFFFF.
      SetVar(x, "Patch.Bank", (short)e.GetBank());
      break;
    case CEvent::ChanAft: SetVar(x, "ChanAft.Val", e.GetValue()); break;
    // The stored 14 bits run from 0 to 16383 with the centre at 8192; scripts see -8192 to 8191,
    // so a stored 8192 reads as 0.
    case CEvent::Wheel: SetVar(x, "Wheel.Val", e.GetValue14() - 8192); break;
    case CEvent::Audio: SetVar(x, "Note.Vel", e.GetWaveLevel()); break;
    default: break;
  }
}

void CCmdKslForEachEvent::StoreFields(CEvent& e) {
  KslContext* x = m_pCtx;
  KslVariable* vt = Var(x, "Event.Time");
  LONG t = (LONG)vt->dwValue;
  // A negative time becomes 0 in the variable as well, so the program reads the time that was
  // stored.
  if (t < 0) {
    t = 0;
    vt->dwValue = 0;
  }
  // The record holds 24 bits of time: a later time cannot be stored.
  if (t > CEvent::MaxTime) KslRaise(KSLERR_RANGE, "Event.Time");
  e.SetTime((DWORD)t);
  // The kind is settled before the fields: if the body turned a note into a controller, the switch
  // below sees the new type and reads Control.Num and Control.Val, not the note's variables.
  const int kind = KslKindToRecord(GetVar(x, "Event.Kind"));
  if (CEvent::IsChannelKind(kind)) {
    const int ch = GetVar(x, "Event.Chan");
    if (ch < 0 || ch > 15) KslRaise(KSLERR_RANGE, "Event.Chan");
    if (e.GetType() != (kind & 0xF0)) e.SetKind(kind & 0xF0);
    e.SetChannel(ch);
  } else if (e.GetType() != (kind & 0xFF)) {
    e.SetKind(kind & 0xFF);
  }
  switch (e.GetType()) {
    case CEvent::Note:
      e.SetKey(Checked(x, "Note.Key", 0, 127));
      e.SetByte(5, (BYTE)(e.GetByte(5) & 0x7F));
      e.SetVelocity(Checked(x, "Note.Vel", 0, 127));
      e.SetNoteDuration((WORD)Checked(x, "Note.Dur", 0, 65535));
      break;
    case CEvent::KeyAft:
      e.SetKey(Checked(x, "KeyAft.Key", 0, 127));
      e.SetByte(5, (BYTE)(e.GetByte(5) & 0x7F));
      e.SetValue(Checked(x, "KeyAft.Val", 0, 127));
      break;
    case CEvent::Control:
      e.SetCtrlNum(Checked(x, "Control.Num", 0, 127));
      e.SetCtrlValue(Checked(x, "Control.Val", 0, 127));
      break;
    case CEvent::Patch: {
      LONG n = Checked(x, "Patch.Num", 0, 127);
      LONG b = Checked(x, "Patch.Bank", -1, 16383);
      e.SetByte(4, (BYTE)n);
      e.SetBank((WORD)(short)b);
      break;
    }
    case CEvent::ChanAft: e.SetValue(Checked(x, "ChanAft.Val", 0, 127)); break;
    case CEvent::Wheel: {
      LONG v = Checked(x, "Wheel.Val", -8192, 8191);
      e.SetValue14((int)(v + 8192));
      break;
    }
    case CEvent::Audio: e.SetWaveLevel(Checked(x, "Note.Vel", 0, 127)); break;
    default: break;
  }
}

int CCmdKslForEachEvent::OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) {
  if (m_bFailed) return FOREACH_STOP;
  g_it.pClip = pClip;
  g_it.nTrack = pClip->GetTrack() ? pClip->GetTrack()->m_nNumber : 256;
  g_it.nIndex = nIndex;
  g_it.bDeleted = FALSE;
  try {
    KslSetInBody(TRUE);
    CEvent e;
    pClip->GetEvent(e, nIndex);
    LoadFields(e);
    KslValue v = KslEval(m_pszBody, m_pCtx);
    KslFreeValue(v);
    // With the event removed, nIndex no longer refers to it, so storing the fields would overwrite
    // a neighbour. The return value tells the walk that the clip got shorter.
    if (g_it.bDeleted) {
      KslSetInBody(FALSE);
      return FOREACH_REMOVED;
    }
    StoreFields(e);
    pClip->SetEvent(nIndex, e);
  } catch (const KslError& err) {
    // The error is kept rather than thrown through ForEachEvent, so that Body and Do can finish
    // their cleanup; KslForEachEvent throws it afterwards.
    m_bFailed = TRUE;
    m_error = err;
    KslSetInBody(FALSE);
    return FOREACH_STOP;
  }
  KslSetInBody(FALSE);
  return FOREACH_NEXT;
}

// The command is owned here until the history takes it through Add; one that failed, did not
// complete or cannot be undone is deleted.
void KslForEachEvent(const char* pszBody, KslContext* pCtx) {
  ISongDocument* pDoc = pCtx->m_pDoc;
  if (!pDoc) return;
  auto* cmd = new (std::nothrow) CCmdKslForEachEvent(pszBody, pCtx);
  if (!cmd) return;
  BOOL done = cmd->Do(pDoc->GetSelection());
  // The clip pointer must not outlive the run, since the clip may be freed.
  g_it.pClip = nullptr;
  g_it.nIndex = -1;
  if (cmd->m_bFailed) {
    // Copied first, because m_error goes away with the command.
    KslError err = cmd->m_error;
    delete cmd;
    throw err;
  }
  if (done && cmd->CanUndo()) pDoc->GetUndoHistory().Add(cmd);
  else delete cmd;
}

// ---- the row handlers

KSL_HANDLER(KslForEachEventProc) {
  KslForEachEvent(ppTokens[1], pCtx);
  *pResult = KslValue::Nil();
  return pResult;
}

KSL_HANDLER(KslIndex) {
  if (!KslIsInBody()) KslRaise(KSLERR_ONLY_IN_BODY, "(index)");
  *pResult = KslValue::Dword((DWORD)g_it.nIndex);
  return pResult;
}

KSL_HANDLER(KslDelete) {
  // A second delete would remove the event that moved up to nIndex.
  if (!KslIsInBody() || g_it.bDeleted) KslRaise(KSLERR_ONLY_IN_BODY, "(delete)");
  g_it.pClip->RemoveEvents(g_it.nIndex, 1);
  g_it.bDeleted = TRUE;
  *pResult = KslValue::Nil();
  return pResult;
}

KSL_HANDLER(KslInsert) {
  // The form's name counts as a token: with time, channel, kind and one value there are 5, and a
  // note with key, velocity and duration has 7.
  if (nTokens < 5) KslRaise(KSLERR_ARG_COUNT);
  DWORD t = KslEvalDword(ppTokens[1], pCtx, 0, 2147483647);
  if (t > CEvent::MaxTime) KslRaise(KSLERR_RANGE, ppTokens[1]);
  int ch = KslEvalInt(ppTokens[2], pCtx, 0, 15);
  int kind = KslEvalInt(ppTokens[3], pCtx) & 0xFF;
  CEvent e;
  switch (kind) {
    case CEvent::Note: {
      if (nTokens != 7) KslRaise(KSLERR_ARG_COUNT);
      int key = KslEvalInt(ppTokens[4], pCtx, 0, 127);
      int vel = KslEvalInt(ppTokens[5], pCtx, 0, 127);
      WORD dur = KslEvalWord(ppTokens[6], pCtx);
      e.Init(CEvent::Note, t);
      e.SetKey(key);
      e.SetVelocity(vel);
      e.SetNoteDuration(dur);
      break;
    }
    case CEvent::KeyAft:
    case CEvent::Control: {
      if (nTokens != 6) KslRaise(KSLERR_ARG_COUNT);
      int a = KslEvalInt(ppTokens[4], pCtx, 0, 127);
      int b = KslEvalInt(ppTokens[5], pCtx, 0, 127);
      e.Init(kind, t);
      if (kind == CEvent::Control) {
        e.SetCtrlNum(a);
        e.SetCtrlValue(b);
      } else {
        e.SetKey(a);
        e.SetValue(b);
      }
      break;
    }
    case CEvent::Patch: {
      if (nTokens != 5 && nTokens != 6) KslRaise(KSLERR_ARG_COUNT);
      int patch = KslEvalInt(ppTokens[4], pCtx, 0, 127);
      int bank = nTokens == 6 ? KslEvalInt(ppTokens[5], pCtx, -1, 16383) : -1;
      e.Init(CEvent::Patch, t);
      e.SetByte(4, (BYTE)patch);
      e.SetBank((WORD)(short)bank);
      break;
    }
    case CEvent::ChanAft: {
      if (nTokens != 5) KslRaise(KSLERR_ARG_COUNT);
      int v = KslEvalInt(ppTokens[4], pCtx, 0, 127);
      e.Init(CEvent::ChanAft, t);
      e.SetValue(v);
      break;
    }
    case CEvent::Wheel: {
      if (nTokens != 5) KslRaise(KSLERR_ARG_COUNT);
      // From the signed range to the stored one: -8192 becomes 0, 0 becomes 8192 and 8191 becomes
      // 16383.
      int v = KslEvalInt(ppTokens[4], pCtx, -8192, 8191) + 8192;
      e.Init(CEvent::Wheel, t);
      e.SetValue14(v);
      break;
    }
    default:
      KslRaise(KSLERR_RANGE, "Event.Kind");
  }
  e.SetChannel(ch);
  // Inside a body the event waits in the side clip and becomes part of that command's undo step.
  // Outside, it goes straight into the current track as an undoable insert of its own.
  if (KslIsInBody()) {
    CStream* side = g_it.pClip ? SideClipOf(g_it.pClip) : nullptr;
    if (!side || !side->AddEvent(e)) KslRaise(KSLERR_OUT_OF_MEMORY, ppTokens[0]);
  } else if (ISongDocument* pDoc = pCtx->m_pDoc) {
    CSeq* seq = pDoc->GetSeq();
    const int nTrack = KslDocCurrentTrack(pCtx);
    // The current track, made with an empty clip when it has none, takes
    // the event; the error is the program's, so no box of its own.
    if (seq && !EnsureTrackExists(seq, nTrack, FALSE, TRUE, nullptr)) KslRaise(KSLERR_OUT_OF_MEMORY, "Creating stream");
    CTrack* track = seq ? seq->GetTrack(nTrack) : nullptr;
    if (CStream* clip = track ? track->FindClipAt((LONG)t) : nullptr) {
      if (!CInsertEvent::DoUndoable(clip, clip->FindFirstAtOrAfter((LONG)t), e, nullptr))
        KslRaise(KSLERR_OUT_OF_MEMORY, ppTokens[0]);
    }
  }
  *pResult = KslValue::Nil();
  return pResult;
}
