// Edit > Retrograde: reverses the selected events within the selection's
// time range, each event's end landing where its start is mirrored. It has
// no dialog: the interactive execution records its script line and runs.
#pragma once

#include "CCommand.h"
#include "IForEach.h"

class CSeq;

class CCmdRetrograde : public CCommand, public IForEachEvent, public IForEachStream {
 public:
  CCmdRetrograde();
  UINT GetCommandId() override { return 32869; }
  LPCSTR GetKslName() override { return "EditRetrograde40"; }

  BOOL Execute(CTrkEvtSelection* pSel) override;
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;

  LONG m_nFrom, m_nThru;  // ticks, taken by Body

 private:
  CSeq* m_pSeq;  // the live song, during Body
  BOOL m_bOutOfRange;
};
