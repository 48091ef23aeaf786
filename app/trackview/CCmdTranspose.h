// Edit > Transpose: moves the keys of the selected notes and key
// aftertouch events by semitones, or by steps of the scale of the key
// signature in force (diatonic math), folding keys past the ends of the
// keyboard back into it with their pitch class kept.
#pragma once

#include "CCommand.h"
#include "CPropPlain.h"
#include "IForEach.h"

class CSeq;

class CCmdTranspose : public CCommand, public IForEachEvent {
 public:
  CCmdTranspose();
  UINT GetCommandId() override { return 32870; }
  LPCSTR GetKslName() override { return "EditTranspose40"; }

  BOOL Execute(CTrkEvtSelection* pSel) override;
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;

  // A key folded into 0..127 with its pitch class kept.
  static int FoldKey(int nKey);
  // The key moved by nSteps steps of the scale of the key signature, from
  // the key as the spelling names it.
  static int DiatonicKey(int nKey, int nSteps, int nKeySignature, int nSpelling);

  CPropPitchOfs m_amount;
  CPropBool m_bDiatonic;
  CPropBool m_bTransposeAudio;
  CSeq* m_pSeq;  // the selection's song, set by Execute and ExecuteFromScript

 private:
  // Takes the dialog's values; diatonic math is off with audio selected.
  void TakeDialogValues(BOOL bHasAudio);
};
