// The configuration dialog of the Faderly hardware control surface
// ("Faderly Configuration"): which eight tracks the surface's strips
// control, which console function each rotary, button and fader operates
// for MIDI tracks, audio tracks and the main strip, which commands the five
// free buttons run, the gearing of the rotaries and the jog wheel, the MIDI
// output port and the main bus. The choices are kept as indexes into their
// lists under the registry key "FaderlyMappings". The track console keeps
// no surface link in this program: what the dialog hands it is accepted and
// changes nothing else.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CGenDialog.h"
#include "CPropPlain.h"

class CCmdTarget;
class COurToolTipCtrl;

// The first of the eight tracks the surface shows, 1..249, shown as the
// range "%d - %d".
class CPropFaderlyTrack : public CPropInt {
 public:
  CPropFaderlyTrack() : CPropInt(1, 1, 249) {}
  CProperty* Clone() const override { return new CPropFaderlyTrack(*this); }
  BOOL IsValidChar(int ch) const override { return ch >= '0' && ch <= '9'; }
  void ToString(CString& out, CSeq*) const override { out.Format("%d - %d", m_nValue, m_nValue + 7); }
  // The leading number; FALSE (the value unchanged) without one or outside
  // 1..249.
  BOOL FromString(LPCSTR text, CSeq*) override;
  void Step(UINT key, CSeq*) override { StepInt(key, &m_nValue, m_nMin, m_nMax, 1, 8); }
};

class CFaderlyMap : public CGenDialog {
 public:
  // One entry of a choice list.
  struct Choice {
    std::string name;
    int code;
  };
  using ChoiceList = std::vector<Choice>;
  // One mapping row: the registry value, the combo box, the surface's code
  // of the control, the selected index and its default.
  struct Row {
    const char* value;
    int control;
    int surfaceCode;
    int selected;
    int initial;
    const ChoiceList* list;
  };
  enum { kRows = 21, kFirstBinding = 12, kRotaryRow = 17, kJogRow = 18, kPortRow = 19, kMainsRow = 20 };
  static constexpr char kKey[] = "FaderlyMappings";

  explicit CFaderlyMap(CWnd* pParent = nullptr);
  ~CFaderlyMap() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnCancel() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

  // Reads the map; FALSE when any of the twenty-one values was absent.
  BOOL ReadSettings();
  // With all, the whole map; always the collapsed flag and, once the
  // dialog shows, its position.
  void SaveSettings(BOOL all);
  // Collapses or expands the dialog.
  void ToggleLayout();

  // The surface link's side: fader positions by surface code (3500..3507,
  // 4503; others refused), the bounce window, the connection notice.
  BOOL SetFaderPosition(int surfaceCode, int position);
  BOOL GetFaderPosition(int surfaceCode, int* position) const;
  int GetBounceWindow() const { return m_nBounceWindow; }
  void OnSurfaceConnected(LPCSTR caption);

  const Row& GetRow(int i) const { return m_rows[i]; }
  int GetSelection(int i) const { return m_rows[i].selected; }
  int GetFunctionCode(int i) const;
  const CPropFaderlyTrack& GetTracks() const { return m_track; }
  BOOL IsReduced() const { return m_bReduced; }
  int GetAuxCount() const { return m_nAuxCount; }

 private:
  void BuildLists();
  void FillCombos();
  void ReadCombos();
  void OnRowChanged(int control);
  void ReadTrackEdit();
  void ApplyLayout();
  int RowOfControl(int control) const;

  ChoiceList m_midiRotary, m_midiButton, m_audioRotary, m_audioButton, m_mainRotary, m_mainButton, m_rotaryRes,
      m_jogRes, m_commands, m_ports, m_mains;
  Row m_rows[kRows];
  CPropFaderlyTrack m_track;
  int m_nAuxCount = 0;
  BOOL m_bReduced = FALSE;
  int m_nLastX = -1, m_nLastY = -1;
  // What the collapsed layout takes off the full size (-1 until measured)
  // and the full size itself.
  int m_nCollapseWidth = -1;
  CSize m_fullSize;
  int m_faders[9] = {};
  int m_nBounceWindow = 500;
  BOOL m_bInitialised = FALSE;
  std::unique_ptr<COurToolTipCtrl> m_tip;
};

// Command 33263 on the main window opens the dialog.
void InstallFaderlyMapCommand(CCmdTarget* pFrame);
