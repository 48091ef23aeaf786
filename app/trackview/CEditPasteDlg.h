// The Paste dialog, in a compact form (time, repetitions, track, one track)
// and an advanced one (also align, interval, link, what happens to the
// material there, split audio, the kinds and the method). One object for
// the program holds the remembered settings, which scripts change too; the
// form chosen last is kept in the "PasteAdvanced" setting.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CCmdPaste;

class CEditPasteDlg : public CGenDialog {
 public:
  CEditPasteDlg();
  static CEditPasteDlg& Remembered();

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  // The values into a command (the track 0-based).
  void CopyTo(CCmdPaste& cmd) const;
  // Shows the compact or the advanced form, places the buttons and sizes
  // the dialog to it.
  void LayOut();
  void UpdateEnabling();

  CPropTime m_time;
  CPropInt m_repetitions;
  CPropInt m_track;  // 1-based
  CPropBool m_bOneTrack;
  CPropBool m_bAlign;
  CPropTime m_interval;
  CPropBool m_bLink;
  CPropEnum m_existing;
  CPropBool m_bSplit;
  CPropBool m_bEvents;
  CPropEnum m_method;
  CPropBool m_bTempos;
  CPropBool m_bMeterKeys;
  CPropBool m_bMarkers;
  LONG m_lNaturalInterval = 0;  // the clipboard's length in the song's ticks
  int m_nAdvanced = -1;         // -1: not read from the settings yet

  // The controls only the advanced form shows.
  static const int kAdvancedIds[17];

 private:
  BOOL Checked(int id) const;
  void Enable(int id, BOOL b);
};
