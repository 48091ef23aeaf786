// Regenerate Tablature: the notes of one chosen track inside the selection
// get new strings from the tablature generator, as one undoable command.
// The dialog picks the track among the staff view's shown tracks that the
// selection holds, and the settings; those go into the tracks' tunings in
// the same undo step. Notes of the chosen track sounding into the
// selection from the measure before it keep their strings and hold them.
#pragma once

#include <map>
#include <vector>

#include "CCommand.h"
#include "CDict.h"
#include "CGenTab.h"
#include "CGenerateTabDlg.h"
#include "IForEach.h"

class CSeq;
class CStream;
class CTrack;

class CCmdGenerateTab : public CCommand, public IForEachEvent {
 public:
  // The staff view's shown tracks; only their numbers are kept.
  explicit CCmdGenerateTab(const CDict<int, CTrack*>* pShownTracks);
  ~CCmdGenerateTab() override;

  UINT GetCommandId() override { return 33279; }
  LPCSTR GetKslName() override { return ""; }
  // Runs the dialog on the candidates; 0 without any, on Cancel or for a
  // chosen track without a tuning.
  BOOL Execute(CTrkEvtSelection* pSel) override;
  // Regenerates nTrack with the settings chosen for it, storing every
  // track's settings in its tuning; the same as OK in the dialog.
  BOOL Apply(CTrkEvtSelection* pSel, int nTrack, const std::map<int, TabSettings>& settings);
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;

  // The shown tracks that the selection holds, ascending.
  static std::vector<int> Candidates(const std::vector<int>& shown, CTrkEvtSelection* pSel);
  static std::vector<int> ShownTracks(const CDict<int, CTrack*>* pShownTracks);

 private:
  struct NoteAt {
    LONG t;
    CStream* clip;
    int i;
  };
  std::vector<int> m_Shown;
  CGenTab* m_pGen = nullptr;
  int m_nTrack = -1;
  std::map<int, TabSettings> m_Settings;
  std::vector<NoteAt> m_Notes;
};
