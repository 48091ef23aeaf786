// What Apply MIDI Effects and Apply Audio Effects share: the dialog that
// asks whether the effects leave the track inserts afterwards, and a
// command that visits the selected tracks with the song's document at hand.
#pragma once

#include "CCommand.h"
#include "CGenDialog.h"
#include "CPropPlain.h"
#include "IForEach.h"

class CTarvelinDoc;
struct IFxChain;
namespace aud {
struct IFxChain;
}

// Its check box 1750 "Delete the effects from the track inserts", checked
// at first.
class CApplyInsertsDlg : public CGenDialog {
 public:
  explicit CApplyInsertsDlg(UINT nTemplateId);
  CPropBool m_bDelete;
};

class CCmdApplyInserts : public CCommand, public IForEachTrack {
 public:
  CCmdApplyInserts() = default;
  BOOL m_bDeleteEffects = TRUE;   // the inserts are emptied afterwards

 protected:
  // The dialog; TRUE on OK, with its choice taken and the document set.
  BOOL AskAndSetDocument(CApplyInsertsDlg& dlg, CTrkEvtSelection* pSel);
  // Empties the insert, closing the property views of its effects first.
  static void EmptyInsert(::IFxChain* pChain);
  static void EmptyInsert(aud::IFxChain* pChain);
  CTarvelinDoc* m_pDoc = nullptr;   // while the command runs
};
