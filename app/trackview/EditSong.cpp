/*
 * Prefers the document's song and falls back to the selection's own; a null selection gives null.
 */
#include "EditSong.h"

#include "CTrkEvtSelection.h"
#include "ISongDocument.h"

CSeq* EditLiveSong(CTrkEvtSelection* pSel) {
  if (!pSel) return nullptr;
  ISongDocument* doc = pSel->GetDoc();
  CSeq* s = doc ? doc->GetSeq() : nullptr;
  return s ? s : pSel->GetSeq();
}
