// One run of a KSL body over the selected events, as one undoable command
// ("KSL (forEachEvent)"). The body runs on the snapshot's duplicates, with
// the event's fields as variables; new events from insert collect in side
// clips merged at the end, so the same iteration never visits them. An
// error in the body fails the command: the song keeps what it had and the
// error goes on to the run.
#pragma once

#include <string>
#include <vector>

#include "CCommand.h"
#include "IForEach.h"
#include "Ksl.h"

class CEvent;
class CStream;

class CCmdKslForEachEvent : public CCommand, public IForEachEvent {
 public:
  CCmdKslForEachEvent(const char* pszBody, KslContext* pCtx);
  ~CCmdKslForEachEvent() override;

  LPCSTR GetName() override { return "KSL (forEachEvent)"; }
  LPCSTR GetKslName() override { return "forEachEvent"; }
  UINT GetCommandId() override { return 0; }
  BOOL CanAudition() override { return FALSE; }
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;

  // The error that ended the body, raised again once Do has cleaned up.
  BOOL m_bFailed = FALSE;
  KslError m_error;

 private:
  void LoadFields(const CEvent& e);
  void StoreFields(CEvent& e);
  void DropSideClips();

  const char* m_pszBody;  // the run's
  KslContext* m_pCtx;
};

// Runs a body over the document's selection and files the command (the
// program's second form and forEachEvent).
void KslForEachEvent(const char* pszBody, KslContext* pCtx);
// The constant's name of a KSL event kind number; "Unknown!" for others.
const char* KslEventKindName(int nKind);
// The two numberings of event kinds.
int KslKindFromRecord(int nRecordType);
int KslKindToRecord(int nKslKind);
