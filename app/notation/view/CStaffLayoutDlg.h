// Staff View Layout: per shown track of a staff view the clef, or the
// treble/bass split with its split point, the percussion settings of a
// percussion staff and the tablature switch; for the view the three display
// switches and the seven text fonts. It works on the view's staff headers
// and records and on the tracks' stored notation settings as the user
// chooses; the staff layout command (CStaffView::RunStaffLayoutDialog)
// takes the display switches after OK and keeps the tracks' changes as one
// undoable step.
#pragma once

#include <functional>
#include <memory>

#include "AfxCtrl.h"
#include "CGenDialog.h"
#include "CPropPlain.h"

class CSeq;
class CStaffView;
class CTabPreset;
class CTrack;

class CStaffLayoutDlg : public CGenDialog {
 public:
  // The clef box's entries, in order.
  enum { ClefTreble, ClefBass, ClefSplit, ClefAlto, ClefTenor, ClefOctaveTreble, Clef8vaBass, ClefPercussion,
         ClefPercussionLine, ClefCount };
  static int ClefCodeOf(int nIndex);
  // The entry of a staff's clef code (split tracks: ClefSplit).
  static int ClefIndexOf(int nClef, BOOL bSplit);
  // The font-element box's entries give these descriptors of the options.
  static int FontDescOf(int nElement);

  CStaffLayoutDlg(CStaffView* pView, CWnd* pParent = nullptr);
  ~CStaffLayoutDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnDestroy() override;

  // The percussion settings of a track: TRUE on OK (the bindings page in
  // its sheet; tests put their own in its place).
  static std::function<BOOL(CStaffView*, CTrack*, CWnd*)> s_editPercussion;

  CPropBool m_bShowChordGrids, m_bBeamRests, m_bShowPedalEvents;
  CPropPitch m_SplitPitch{60, 0};

 private:
  int SelectedHeader() const;
  CTrack* TrackOfHeader(int h) const;
  void Refresh();
  void OnClefChosen();
  void OnSplitEdited();
  void OnPercussion();
  void OnSetFont();
  void OnTablature();
  void OnDefineTablature();
  void OnTablaturePreset();
  void OnTrackChosen();
  void InsertSecondStaff(int h);
  void RemoveSecondStaff(int h);
  void Modified();

  CStaffView* m_pView;
  CSeq* m_pSeq;
  CComboBox m_TabPresets;
  std::unique_ptr<CTabPreset> m_pTabPreset;
};
