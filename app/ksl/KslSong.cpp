// The built-ins that reach the song and the program's commands: times,
// tracks, the edit and track commands the menus also run (the same command
// objects, one undo step each), files, filters, search and settings.
#include "KslSong.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CBaseDocument.h"
#include "CCloneTrack.h"
#include "CCmdKslForEachEvent.h"
#include "CPropPlain.h"
#include "EventFilter.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "DocRes.h"
#include "GotoSearch.h"
#include "KslRes.h"
#include "AfxMsgBox.h"
#include "TarvelinRes.h"
#include "ResString.h"
#include "CClipboardSeq.h"
#include "CCommand.h"
#include "CCommandFactory.h"
#include "CMeterKeyMap.h"
#include "CMetroPropPage.h"
#include "CMidiInputPropPage.h"
#include "CMidiOutPropPage.h"
#include "CMidiPropPage.h"
#include "COleVariant.h"
#include "CProperty.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "DocHints.h"
#include "ISongDocument.h"
#include "KslBuiltins.h"
#include "SeqEngine.h"
#include "SeqSysxInput.h"
#include "win32/Win32Beep.h"

namespace {

CSeq* Seq(KslContext* pCtx) {
  CSeq* s = pCtx->m_pDoc ? pCtx->m_pDoc->GetSeq() : nullptr;
  if (!s) KslRaise(KSLERR_MISC, "(no song)");
  return s;
}

CTrkEvtSelection* Sel(KslContext* pCtx) {
  CTrkEvtSelection* s = pCtx->m_pDoc ? pCtx->m_pDoc->GetSelection() : nullptr;
  if (!s) KslRaise(KSLERR_MISC, "(no song)");
  return s;
}

int RowCommandId(const char* name) {
  const KslBuiltin* row = KslFindBuiltin(name);
  return row ? row->nCmdId : 0;
}

CCommand* MakeRowCommand(const char* name, int nCmdId) { return KslMakeCommand((UINT)nCmdId, name); }

// The range and filter switch of an older argument list; the filter goes
// off again on every way out.
struct OldFormRange {
  CTrkEvtSelection* pSel;
  OldFormRange(KslContext* pCtx, char** t) : pSel(Sel(pCtx)) {
    DWORD thru = KslEvalDword(t[2], pCtx);
    DWORD from = KslEvalDword(t[1], pCtx);
    pSel->SetTimeRange((LONG)from, (LONG)thru);
    int filter = KslEvalInt(t[3], pCtx);
    pSel->SetFilterActive(filter != 0);
  }
  ~OldFormRange() { pSel->SetFilterActive(FALSE); }
};

void ApplyTrackState(CTrack* t, BOOL bSolo, int state) {
  BOOL cur = bSolo ? t->m_bSolo : t->m_bArmed;
  BOOL on = state == -1 ? !cur : state == 0;
  if (bSolo) t->SetSolo(on);
  else t->SetRecordArm(on);
}

}  // namespace

CCommand* KslMakeCommand(UINT nCmdId, const char* pszProc) {
  CCommandFactory& factory = CCommandFactory::Get();
  if (!factory.IsRegistered(nCmdId)) KslRaise(KSLERR_MISC, pszProc);
  CCommand* cmd = factory.Create(nCmdId);
  if (!cmd) KslRaise(KSLERR_OUT_OF_MEMORY, pszProc);
  return cmd;
}

int KslDocCurrentTrack(KslContext* pCtx) {
  if (auto* base = dynamic_cast<CBaseDocument*>(pCtx->m_pDoc)) return base->GetCurrentTrack();
  return 0;
}

// ---- arguments to properties, commands

int KslArgsToPropList(int nTokens, char** t, KslContext* pCtx, CProperty* const* props) {
  int n = 0;
  while (props[n]) {
    // A longer list than the language allows is refused before any value
    // is assigned, so a command never runs with values a script did not set.
    if (++n > 64) KslRaise(KSLERR_ARG_COUNT, t[0]);
  }
  if (nTokens - 1 != n) KslRaise(KSLERR_ARG_COUNT, t[0]);
  for (int i = 0; i < n; i++) {
    KslValue v = KslEval(t[i + 1], pCtx);
    COleVariant var;
    switch (v.nType) {
      case KSL_INT: var = (long)(short)(v.dwValue & 0xFFFF); break;
      case KSL_WORD: var = (long)(v.dwValue & 0xFFFF); break;
      case KSL_LONG:
      case KSL_DWORD: var = (long)(LONG)v.dwValue; break;
      case KSL_STRING:
        var = v.pszValue ? v.pszValue : "";
        KslFreeValue(v);
        break;
      default: break;  // NIL: an empty variant
    }
    if (!props[i]->SetValue(var)) KslRaise(KSLERR_RANGE, t[i + 1]);
  }
  return 1;
}

int KslArgsToProps(int nTokens, char** t, KslContext* pCtx, ...) {
  std::vector<CProperty*> props;
  va_list ap;
  va_start(ap, pCtx);
  while (CProperty* p = va_arg(ap, CProperty*)) props.push_back(p);
  va_end(ap);
  props.push_back(nullptr);
  return KslArgsToPropList(nTokens, t, pCtx, props.data());
}

// A command's script form is defined here, beside the language that
// evaluates its arguments: the commands include nothing of KSL.
KslValue* CCommand::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                                      KslContext* pCtx) {
  CProperty* props[65] = {};
  int n = GetScriptProperties(props, 64);
  if (n < 0 || n > 64) n = 0;
  props[n] = nullptr;
  KslArgsToPropList(nTokens, ppTokens, pCtx, props);
  Do(pSel);
  *pResult = KslValue::Nil();
  return pResult;
}

KslValue* KslRunCommand(KslValue* pResult, CTrkEvtSelection* pSel, CCommand* pCmd, int nTokens, char** t,
                        KslContext* pCtx) {
  if (!pCmd) KslRaise(KSLERR_OUT_OF_MEMORY, t[0]);
  *pResult = KslValue::Nil();
  try {
    pCmd->ExecuteFromScript(pResult, pSel, nTokens, t, pCtx);
  } catch (...) {
    delete pCmd;
    throw;
  }
  if (pCmd->CanUndo() && pCtx->m_pDoc) pCtx->m_pDoc->GetUndoHistory().Add(pCmd);
  else delete pCmd;
  return pResult;
}

KslValue* KslRunOldForm(KslValue* pResult, CCommand* pCmd, int nTokens, char** t, KslContext* pCtx) {
  std::unique_ptr<CCommand> own(pCmd);
  if (nTokens - 1 < 3) KslRaise(KSLERR_ARG_COUNT, t[0]);
  OldFormRange range(pCtx, t);
  std::vector<char*> rest;
  rest.push_back(t[0]);
  for (int i = 4; i < nTokens; i++) rest.push_back(t[i]);
  return KslRunCommand(pResult, range.pSel, own.release(), (int)rest.size(), rest.data(), pCtx);
}

// ---- times

KSL_HANDLER(KslMeas) {
  DWORD t = KslEvalDword(ppTokens[1], pCtx);
  int m = 0, b = 0, k = 0;
  Seq(pCtx)->GetMeterKeyMap()->TicksToMbt((LONG)t, &m, &b, &k);
  const char c = ppTokens[0][0];
  *pResult = KslValue::Long(c == 'm' ? m : (c == 'b' ? b : k));
  return pResult;
}

KSL_HANDLER(KslMakeTime) {
  int m = KslEvalInt(ppTokens[1], pCtx, 1, 32767);
  int b = KslEvalInt(ppTokens[2], pCtx, 1, 32767);
  int k = KslEvalInt(ppTokens[3], pCtx);
  *pResult = KslValue::Dword((DWORD)Seq(pCtx)->GetMeterKeyMap()->MbtToTicks(m, b, k));
  return pResult;
}

// ---- tracks

KSL_HANDLER(KslGetCurrentTrack) {
  *pResult = KslValue::Long(KslDocCurrentTrack(pCtx));
  return pResult;
}

KSL_HANDLER(KslSetCurrentTrack) {
  int n = KslEvalInt(ppTokens[1], pCtx, 0, 255);
  int prev = KslDocCurrentTrack(pCtx);
  if (auto* base = dynamic_cast<CBaseDocument*>(pCtx->m_pDoc)) base->SetCurrentTrack(n);
  *pResult = KslValue::Long(prev);
  return pResult;
}

KSL_HANDLER(KslTrackRecordEnable) {
  if (nTokens != 2 && nTokens != 3) KslRaiseIfRunning(ppTokens[0]);
  if (nTokens != 2 && nTokens != 3) KslRaise(KSLERR_ARG_COUNT, ppTokens[0]);
  const BOOL bSolo = std::strcmp(ppTokens[0], "TrackSolo") == 0;
  LONG state = KslEvalLong(ppTokens[1], pCtx);
  LONG track = nTokens == 3 ? KslEvalLong(ppTokens[2], pCtx) : -1;
  CSeq* seq = Seq(pCtx);
  if (CTrack* t = track >= 0 ? seq->GetTrack((int)track) : nullptr) {
    ApplyTrackState(t, bSolo, (int)state);
  } else {
    CTrkEvtSelection* sel = Sel(pCtx);
    for (int i = 0; i < seq->m_Tracks.GetCount(); i++) {
      CTrack* t2 = seq->m_Tracks.GetValueAt(i);
      if (sel->IsTrackSelected(t2->m_nNumber)) ApplyTrackState(t2, bSolo, (int)state);
    }
  }
  pCtx->m_pDoc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, (LPARAM)track);
  *pResult = KslValue::Nil();
  return pResult;
}

KSL_HANDLER(KslTrackSelect) {
  if (nTokens != 3) KslRaise(KSLERR_ARG_COUNT, ppTokens[0]);
  int state = KslEvalInt(ppTokens[1], pCtx, -1, 1);
  int track = KslEvalInt(ppTokens[2], pCtx, -1, 32767);
  CSeq* seq = Seq(pCtx);
  CTrkEvtSelection* sel = Sel(pCtx);
  auto apply = [&](int n) {
    BOOL on = state == -1 ? !sel->IsTrackSelected(n) : state == 1;
    sel->SelectTrack(n, on);
  };
  if (track >= 0) {
    apply(track);
  } else {
    std::vector<int> numbers;
    for (int i = 0; i < seq->m_Tracks.GetCount(); i++) numbers.push_back(seq->m_Tracks.GetValueAt(i)->m_nNumber);
    for (int n : numbers) apply(n);
  }
  *pResult = KslValue::Nil();
  return pResult;
}

KSL_HANDLER(KslTrackArmAudio) {
  if (SeqIsPlaying() || g_SeqEngine.bRecording) {
    MessageBeep(0);
    *pResult = KslValue::Nil();
    return pResult;
  }
  // Audio inputs come with the audio engine's channels, which this build
  // does not link yet: the track is made and announced, the input stays.
  int n = KslEvalInt(ppTokens[1], pCtx);
  CSeq* seq = Seq(pCtx);
  CTrack* t = n >= 0 ? seq->GetTrack(n) : nullptr;
  if (!t && n >= 0 && n < 256) {
    t = CTrack::Create(seq, n);
    if (t) {
      t->SetMute(FALSE);
      pCtx->m_pDoc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, n);
    }
  }
  KslEvalInt(ppTokens[2], pCtx);
  if (t) pCtx->m_pDoc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, n);
  *pResult = KslValue::Nil();
  return pResult;
}

// ---- commands

KSL_HANDLER(KslEditCommand) {
  CCommand* cmd = MakeRowCommand(ppTokens[0], RowCommandId(ppTokens[0]));
  return KslRunCommand(pResult, Sel(pCtx), cmd, nTokens, ppTokens, pCtx);
}

KSL_HANDLER(KslTrackCommand) { return KslEditCommand(pResult, nTokens, ppTokens, pCtx); }

// With arguments (without, the interpreter sends the menu's command).
KSL_HANDLER(KslTrackClone) {
  *pResult = KslValue::Nil();
  auto* doc = dynamic_cast<CTarvelinDoc*>(pCtx->m_pDoc);
  CTrack* source = doc ? doc->GetSeq()->GetTrack(doc->GetCurrentTrack()) : nullptr;
  if (!source) return pResult;
  // Events, properties and the one-based destination; what a form leaves
  // out keeps the value of the built-in's previous use.
  static CPropBool events(TRUE), properties(TRUE);
  static CPropInt toTrack(1, 1, 256);
  CProperty* props[] = {&events, &properties, &toTrack, nullptr};
  if (nTokens - 1 > 3) KslRaise(KSLERR_ARG_COUNT, ppTokens[0]);
  props[nTokens - 1] = nullptr;
  KslArgsToPropList(nTokens, ppTokens, pCtx, props);
  CloneCurrentTrack(doc, events.m_bValue && source->GetClipCount() > 0, properties.m_bValue, toTrack.m_nValue - 1);
  return pResult;
}

KSL_HANDLER(KslOldForm) {
  if (nTokens - 1 < 3) KslRaise(KSLERR_ARG_COUNT, ppTokens[0]);
  CCommand* cmd = MakeRowCommand(ppTokens[0], RowCommandId(ppTokens[0]));
  return KslRunOldForm(pResult, cmd, nTokens, ppTokens, pCtx);
}

namespace {
// The older Copy and Cut forms: from thru filter a b c ..., with a dropped
// and filter passed on as the first of the command's values.
KslValue* OldCopyOrCut(KslValue* pResult, int nTokens, char** t, KslContext* pCtx, int nWant, int nCmdId) {
  if (nTokens != nWant + 1) KslRaise(KSLERR_ARG_COUNT);
  CCommand* cmd = MakeRowCommand(t[0], nCmdId);
  std::unique_ptr<CCommand> own(cmd);
  OldFormRange range(pCtx, t);
  std::vector<char*> args{t[0], t[3]};
  for (int i = 5; i < nTokens; i++) args.push_back(t[i]);
  return KslRunCommand(pResult, range.pSel, own.release(), (int)args.size(), args.data(), pCtx);
}
}  // namespace

KSL_HANDLER(KslEditCopyOld) { return OldCopyOrCut(pResult, nTokens, ppTokens, pCtx, 7, 57634); }
KSL_HANDLER(KslEditCutOld) { return OldCopyOrCut(pResult, nTokens, ppTokens, pCtx, 8, 57635); }

KSL_HANDLER(KslEditPasteOld) {
  const BOOL bToTrack = std::strcmp(ppTokens[0], "EditPasteToTrack") == 0;
  if (nTokens != (bToTrack ? 9 : 8)) KslRaise(KSLERR_ARG_COUNT);
  *pResult = KslValue::Nil();
  if (!g_ClipboardSeq.HasSeq()) return pResult;
  CSeq* seq = Seq(pCtx);
  const int clipBase = g_ClipboardSeq.m_pSeq->m_nTimebase > 0 ? g_ClipboardSeq.m_pSeq->m_nTimebase : 1;
  long long scaled = (long long)g_ClipboardSeq.m_nLength * seq->m_nTimebase / clipBase;
  char track[16], interval[24];
  std::snprintf(track, sizeof track, "%d", KslDocCurrentTrack(pCtx));
  std::snprintf(interval, sizeof interval, "%ld", (long)(LONG)scaled);
  char szTrue[] = "TRUE", szFalse[] = "FALSE", szFalse2[] = "FALSE";
  std::vector<char*> args{ppTokens[0], ppTokens[1], bToTrack ? ppTokens[8] : track, bToTrack ? szTrue : szFalse,
                          ppTokens[2], interval, szFalse2, ppTokens[4], ppTokens[5], ppTokens[6], ppTokens[7]};
  CCommand* cmd = MakeRowCommand(ppTokens[0], 57637);
  return KslRunCommand(pResult, Sel(pCtx), cmd, (int)args.size(), args.data(), pCtx);
}

KSL_HANDLER(KslEditFitImprovOld) {
  if (nTokens != 2) KslRaise(KSLERR_ARG_COUNT);
  *pResult = KslValue::Nil();
  return pResult;
}

// ---- what this build does not reach yet: each names itself (error 18)

// ---- files

namespace {
std::string StringArg(char** t, int i, KslContext* pCtx) {
  char* s = KslEvalString(t[i], pCtx);
  std::string out = s ? s : "";
  KslFree(s);
  return out;
}

// The document the program works on from now on.
void SwitchTo(KslContext* pCtx, CTarvelinDoc* pDoc) {
  if (pDoc) pCtx->m_pDoc = pDoc;
}
}  // namespace

KSL_HANDLER(KslFileNew) {
  if (nTokens > 2) KslRaiseIfRunning(ppTokens[0]);
  if (nTokens > 2) KslRaise(KSLERR_ARG_COUNT, ppTokens[0]);
  std::string name = nTokens == 2 ? StringArg(ppTokens, 1, pCtx) : GetCachedResString(nullptr, IDS_KSL_NORMAL_TEMPLATE);
  CAppShell* app = CAppShell::Get();
  const CString folder = app ? app->m_pathTemplates.GetFolder() : CString();
  CString path(folder.IsEmpty() ? "./" : folder.GetString());
  if (path[path.GetLength() - 1] != '/') path += "/";
  path += name.c_str();
  path += GetCachedResString(nullptr, IDS_EXT_TPL);
  auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  BOOL ok = doc && doc->LoadTemplate(path.GetString());
  SwitchTo(pCtx, doc);
  *pResult = KslValue::Long(ok ? 1 : 0);
  return pResult;
}

KSL_HANDLER(KslFileOpen) {
  if (nTokens != 2) KslRaise(KSLERR_ARG_COUNT, ppTokens[0]);
  std::string path = StringArg(ppTokens, 1, pCtx);
  // Songs are files: a device or a pipe named by a script is never read
  // (it could block the program for good).
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *pResult = KslValue::Long(0);
    return pResult;
  }
  auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(path.c_str()));
  SwitchTo(pCtx, doc);
  *pResult = KslValue::Long(doc ? 1 : 0);
  return pResult;
}

KSL_HANDLER(KslFileSaveAs) {
  if (nTokens != 2) KslRaise(KSLERR_ARG_COUNT, ppTokens[0]);
  std::string path = StringArg(ppTokens, 1, pCtx);
  auto* doc = dynamic_cast<CTarvelinDoc*>(pCtx->m_pDoc);
  if (!doc) KslRaise(KSLERR_MISC, ppTokens[0]);
  auto endsWith = [&](const char* ext) {
    size_t n = std::strlen(ext);
    return path.size() >= n && lstrcmpi(path.c_str() + path.size() - n, ext) == 0;
  };
  if (endsWith(".mid")) doc->GetSeq()->m_nFileFormat = 3;
  else if (endsWith(".rmi")) doc->GetSeq()->m_nFileFormat = 5;
  *pResult = KslValue::Long(doc->DoSave(path.c_str()) ? 1 : 0);
  return pResult;
}
KSL_HANDLER(KslFileMerge) {
  if (nTokens > 2) KslRaise(KSLERR_ARG_COUNT, ppTokens[0]);
  auto* doc = dynamic_cast<CTarvelinDoc*>(pCtx->m_pDoc);
  if (!doc) KslRaise(KSLERR_MISC, ppTokens[0]);
  std::string path;
  if (nTokens == 2) {
    path = StringArg(ppTokens, 1, pCtx);
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      *pResult = KslValue::Long(0);
      return pResult;
    }
  }
  // Without a path, the merge asks for one in its Open dialog.
  *pResult = KslValue::Long(doc->OnFileMerge(nTokens == 2 ? path.c_str() : nullptr) ? 1 : 0);
  return pResult;
}
KSL_HANDLER(KslFileExtract) {
  if (nTokens > 2) KslRaiseIfRunning(ppTokens[0]);
  if (nTokens == 2) {
    KslValue v = KslEval(ppTokens[1], pCtx);
    KslFreeValue(v);
  }
  *pResult = KslValue::Long(1);
  return pResult;
}
// ---- the event filters (0 selection, 1 search, 2 replace)

KSL_HANDLER(KslResetFilter) {
  CPropInt index(0);
  CPropBool flag;
  KslArgsToProps(nTokens, ppTokens, pCtx, &index, &flag, nullptr);
  AllocEventFilters(index.m_nValue, flag.m_bValue ? 1 : 0);
  *pResult = KslValue::Nil();
  return pResult;
}

namespace {
// A script that changed a filter: the active song's selection keeps only
// what the select filter passes again.
void ReapplySelectFilter(KslContext* pCtx) {
  if (pCtx->m_pDoc && IsEventFilterActive())
    if (CTrkEvtSelection* sel = pCtx->m_pDoc->GetSelection()) sel->ApplyEventFilter();
}
}  // namespace

KSL_HANDLER(KslSetFilterKind) {
  CPropInt index(0), code(0);
  CPropBool included;
  KslArgsToProps(nTokens, ppTokens, pCtx, &index, &code, &included, nullptr);
  SetEventFilterKind(index.m_nValue, code.m_nValue, included.m_bValue ? 1 : 0);
  ReapplySelectFilter(pCtx);
  *pResult = KslValue::Nil();
  return pResult;
}

KSL_HANDLER(KslSetFilterRange) {
  CPropInt index(0), k(0);
  CPropBool included;
  CPropWord low, high;
  KslArgsToProps(nTokens, ppTokens, pCtx, &index, &k, &included, &low, &high, nullptr);
  // The script names the included ranges; the record keeps the excluded.
  SetEventFilterRange(index.m_nValue, k.m_nValue, included.m_bValue ? 0 : 1, low.m_wValue, high.m_wValue);
  ReapplySelectFilter(pCtx);
  *pResult = KslValue::Nil();
  return pResult;
}
// With arguments: the Go menu's search with the current search filter,
// from Now (GotoSearchNext past a match found there); 1 found, 0 none.
KSL_HANDLER(KslGotoSearch) {
  for (int i = 1; i < nTokens; i++) {
    KslValue v = KslEval(ppTokens[i], pCtx);
    KslFreeValue(v);
  }
  Seq(pCtx);
  const BOOL next = std::strcmp(ppTokens[0], "GotoSearchNext") == 0;
  *pResult = KslValue::Long(GotoSearch(pCtx->m_pDoc, next) ? 1 : 0);
  return pResult;
}
namespace {
// The arguments of a settings row as longs, in order (the row's count was
// checked by the table).
std::vector<LONG> LongArgs(int nTokens, char** t, KslContext* pCtx) {
  std::vector<LONG> v;
  for (int i = 1; i < nTokens; i++) v.push_back(KslEvalLong(t[i], pCtx));
  return v;
}
}  // namespace

namespace {
// A page's values, count of them from the first on, as the row's arguments.
void ArgsToPage(int nTokens, char** t, KslContext* pCtx, CGenPropertyPage& page, int first, int count) {
  std::vector<CProperty*> props;
  for (int i = first; i < first + count && i < page.m_persisted.GetSize(); i++) props.push_back(page.m_persisted[i]);
  props.push_back(nullptr);
  KslArgsToPropList(nTokens, t, pCtx, props.data());
}

void ArgsToPage(int nTokens, char** t, KslContext* pCtx, CGenPropertyPage& page) {
  ArgsToPage(nTokens, t, pCtx, page, 0, page.m_persisted.GetSize());
}

// The Metronome page: the click during playback and recording, the accent,
// the count-in, the click note's port, channel, keys, velocities and length.
void SettingsMetronome(int nTokens, char** t, KslContext* pCtx) {
  // The count-in units came later as an optional fourteenth value: older
  // macros with thirteen still replay, keeping the song's units.
  if (nTokens - 1 != 13 && nTokens - 1 != 14) KslRaise(KSLERR_ARG_COUNT, t[0]);
  CMetroPropPage page;
  ArgsToPage(nTokens, t, pCtx, page, 0, nTokens - 1);
  page.StoreTo(Seq(pCtx)->m_Metronome, nTokens - 1 == 14);
}

// The echo of the MIDI Input page, applied at once.
void SettingsMidiThru(int nTokens, char** t, KslContext* pCtx) {
  CMidiInputPropPage page;
  ArgsToPage(nTokens, t, pCtx, page, 16, 6);
  CMidiEcho& e = Seq(pCtx)->m_Echo;
  page.StoreEcho(e, FALSE);
  e.Apply();
}

// The channel boxes of the MIDI Input page: the song's input filter keeps
// its kinds and records the channels ticked.
void SettingsMidiIn(int nTokens, char** t, KslContext* pCtx) {
  CMidiInputPropPage page;
  ArgsToPage(nTokens, t, pCtx, page, 0, 16);
  CSeq* seq = Seq(pCtx);
  SeqInputFilter f = seq->m_InputFilter;
  f.dwChannelMask = page.GetChannelMask();
  seq->SetInputFilter(f);
}

// The MIDI Out page: sync output, position pointer, controllers, search-back
// and machine control, stored as the song's nine sync settings.
void SettingsMidiOut(int nTokens, char** t, KslContext* pCtx) {
  CMidiOutPropPage page;
  ArgsToPage(nTokens, t, pCtx, page);
  CSeq* seq = Seq(pCtx);
  SeqMidiOutOptions o = seq->m_MidiOut;
  page.StoreTo(o);
  seq->SetSyncSettings(o);
}

// The recording values of the MIDI page: the message kinds recorded (also
// the program's default, kept as "RxEventMask"), system-exclusive recording
// and buffers.
void SettingsRecordFilter(int nTokens, char** t, KslContext* pCtx) {
  CMidiPropPage page;
  ArgsToPage(nTokens, t, pCtx, page, 0, CMidiPropPage::kRecordFilterValues);
  // The engine gives every input port this many buffers: a count past its
  // limit is the script's error, before anything changes.
  if (page.m_sysxBuffers.m_nValue > SEQ_SYSX_MAX_BUFFERS) KslRaise(KSLERR_RANGE, t[8]);
  const DWORD mask = page.GetKindMask();
  CRegKey("", TRUE, REGHIVE_CURRENT_USER).SetDword("RxEventMask", mask);
  if (CAppShell* app = CAppShell::Get()) app->m_nInputKindMask = (int)mask;
  CSeq* seq = Seq(pCtx);
  SeqInputFilter f = seq->m_InputFilter;
  f.dwKindMask = mask;
  seq->SetInputFilter(f);
  SeqSetSysxRecordEnabled(page.m_sysx.m_bValue);
  SeqSetSysxRecordBuffers(page.m_sysxBuffers.m_nValue);
}
}  // namespace

// The settings rows: each page's values from the arguments, applied to the
// song, the engine and the program's defaults.
KSL_HANDLER(KslSettingsProc) {
  const char* name = ppTokens[0];
  CSeq* seq = Seq(pCtx);
  ISongDocument* doc = pCtx->m_pDoc;
  if (!std::strcmp(name, "SettingsMetronome")) {
    SettingsMetronome(nTokens, ppTokens, pCtx);
  } else if (!std::strcmp(name, "SettingsMidiThru")) {
    SettingsMidiThru(nTokens, ppTokens, pCtx);
  } else if (!std::strcmp(name, "SettingsMidiOut")) {
    SettingsMidiOut(nTokens, ppTokens, pCtx);
  } else if (!std::strcmp(name, "SettingsRecordFilter")) {
    SettingsRecordFilter(nTokens, ppTokens, pCtx);
  } else if (!std::strcmp(name, "SettingsMidiIn")) {
    SettingsMidiIn(nTokens, ppTokens, pCtx);
  } else if (!std::strcmp(name, "SettingsChannelTable")) {
    std::vector<LONG> a = LongArgs(nTokens, ppTokens, pCtx);
    if (a[0]) {
      for (int n = 0; n <= 254; n++)
        if (CTrack* t = seq->GetTrack(n)) t->SetRecordInputMask(0, 0xFFFFFFFFu);
      for (int ch = 1; ch <= 16; ch++) {
        int n = (int)a[(size_t)ch];
        if (n < 0 || n > 255) KslRaise(KSLERR_RANGE, ppTokens[ch + 1]);
        CTrack* t = seq->GetTrack(n);
        if (!t) {
          t = CTrack::Create(seq, n);
          if (!t) {
            AfxMessageBox(GetCachedResString(nullptr, IDS_CANNOT_ALLOCATE_TRACK), MB_ICONEXCLAMATION);
            *pResult = KslValue::Long(0);
            return pResult;
          }
          doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, n);
        }
        t->SetRecordInputMask(1u << (ch - 1), 0xFFFFFFFFu);
      }
      doc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, -1);
    }
  } else if (!std::strcmp(name, "SettingsChannelTable70")) {
    std::vector<LONG> a = LongArgs(nTokens, ppTokens, pCtx);
    CTrack* t = a[0] >= 0 && a[0] < 256 ? seq->GetTrack((int)a[0]) : nullptr;
    if (t && a[1] >= 0) {
      t->SetPort(-1);
      t->SetPan(a[1] % 2 ? 127 : 0);
    }
    if (t) {
      t->SetRecordInput(a[1] < 0 ? -1 : (int)a[1]);
      t->SetRecordInputMask((DWORD)a[2], 0xFFFFFFFFu);
    }
    doc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, -1);
  } else {
    KslRaise(KSLERR_MISC, name);
  }
  *pResult = KslValue::Long(1);
  return pResult;
}
