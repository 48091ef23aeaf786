// The base of every undoable edit of a song. A command runs once on the
// document's current selection: Do takes a snapshot of what the selection
// covers (a shadow song of linked copies), Prepare may widen the snapshot,
// Body works on the duplicate selection over the copies, and the first swap
// puts the result into the live song. Undo and Redo swap the two versions.
#pragma once

#include <string>

#include "CUndoAction.h"
#include "win32/Guid.h"

class CDuperSwapper;
class CTrkEvtSelection;
class CTrack;
class CStream;
struct KslValue;
class KslContext;
class CProperty;
class IStream;
class IAuditionDone;
class IAuditionTransport;
class ISongDocument;

class CCommand : public CUndoAction {
 public:
  enum { StateNew = 0, StateDone = 1, StateUndone = 2 };
  // Seconds an audition plays when the settings give nothing else.
  enum { DefaultAuditionDuration = 3, WholeRangeAuditionDuration = 3600 };

  CCommand();
  ~CCommand() override;

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == StateDone; }
  BOOL CanRedo() override { return m_nState == StateUndone; }
  BOOL Undo() override;
  BOOL Redo() override;
  virtual LPCSTR GetKslName() { return ""; }
  virtual UINT GetCommandId() = 0;
  virtual BOOL Execute(CTrkEvtSelection* pSel) { return Do(pSel); }
  // A script's form of the command (tokens[0] the name, the rest its
  // unevaluated arguments): the arguments go to the script properties in
  // order (another count raises a script error), then the command runs on
  // the selection. Yields NIL unless a command says otherwise.
  virtual KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                                      KslContext* pCtx);
  // The typed values a script sets and the macro recorder writes, in the
  // script's order; none by default.
  virtual int GetScriptProperties(CProperty** ppOut, int nMax) { return 0; }
  virtual BOOL CanAudition() { return TRUE; }
  virtual BOOL AuditionWholeRange() { return FALSE; }
  // Plays the command's result over the selection's range for the audition
  // duration, then takes it back; the command is left new.
  virtual BOOL Audition(IAuditionDone* pPlugInDlg, IAuditionDone* pSheet, ISongDocument* pDoc);
  virtual GUID GetPresetClassId() { return GUID{}; }
  // An old-format preset (a block of control records) into the stream as the
  // preset sheet saves one; FALSE for commands without a preset sheet.
  virtual BOOL ConvertOldPreset(const void* pBlock, int nBytes, IStream* pStream) { return FALSE; }
  virtual BOOL Do(CTrkEvtSelection* pSel);
  virtual BOOL Body(CTrkEvtSelection* pDupSel) { return FALSE; }
  virtual BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) { return TRUE; }

  // What a body tells the snapshot about the shadow song; nothing without one.
  void ForgetTrack(CTrack* pCopy);
  void SnapshotTrack(CTrack* pNew);
  void ForgetStream(CStream* pCopy);
  void SnapshotStream(CStream* pNew);

  // The menu text of a command id, stripped of its accelerator (a pointer
  // into one buffer shared by every command, valid until the next call).
  static LPCSTR NameFromMenu(UINT nId);
  // Cuts a menu text at its first "...", tab or backspace and removes the
  // mnemonic marks: every "&", or with the Japanese interface every "(&x)".
  static void StripMenuAccel(std::string& str, BOOL bJapanese);
  // Where menu texts come from: the main window installs a lookup of its
  // menu by command id (FALSE: no such item).
  typedef BOOL (*MenuTextLookup)(UINT nId, std::string& strOut);
  static void SetMenuTextLookup(MenuTextLookup pfn);

  // The audition's length in seconds (the "AuditionDuration" setting).
  static void SetAuditionDuration(int nSeconds);
  static int GetAuditionDuration();
  static void SetAuditionTransport(IAuditionTransport* pTransport);
  // TRUE while an audition plays. Edits, closing a document, script runs and
  // bindings are refused meanwhile, so that the audition's final undo swaps
  // the copies it made over the song it left.
  static BOOL IsAuditioning();
  // Ends a playing audition early; its Audition call then takes the change
  // back as at the natural end.
  static void StopAudition();
  // TRUE (with a beep) while an audition plays: the caller refuses.
  static BOOL RefuseWhileAuditioning();

  // The wait cursor, counted.
  static void BeginWait();
  static void EndWait();

  CDuperSwapper* m_pSwapper;  // owned; null before Do and after an audition
  int m_nState;

 private:
  void DestroySnapshot();
};
