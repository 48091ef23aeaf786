/*
 * Gives a pair of range fields their data: the loop start and end are read from the song's shuttle
 * settings and written back through SetLoopSettings.
 */
#include "CToolBarLoop.h"

#include "CBaseApp.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "DocHints.h"
#include "ToolBarsRes.h"
#include "Transport.h"

BOOL CToolBarLoop::CreateControls() {
  FieldLook look;
  look.text = 0xFFFF00;
  return CreateRangeFields(1, IDS_TIP_LOOP_FROM, IDS_TIP_LOOP_THRU, look);
}

void CToolBarLoop::GetRange(CSeq* pSeq, LONG* pFrom, LONG* pThru) {
  *pFrom = pSeq->m_Shuttle.nStart;
  *pThru = pSeq->m_Shuttle.nEnd;
}

void CToolBarLoop::SetRange(CSeq* pSeq, LONG nFrom, LONG nThru) {
  // Works on a copy, so the other loop settings go back unchanged.
  SeqAutoShuttle loop = pSeq->m_Shuttle;
  loop.nStart = nFrom;
  loop.nEnd = nThru;
  SetLoopSettings(pSeq, loop);
  if (CTarvelinDoc* doc = CTarvelinDoc::FromSeq(pSeq)) doc->NotifyViews(nullptr, HINT_MARKERS, -1);
}
