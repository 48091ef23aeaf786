/*
 * Runs the Deglitch thresholds through settings, controls and back. OnInitDialog loads them,
 * converts the duration to the remembered unit and shows the scan's findings; OnCommand converts
 * again when the unit changes; OnOK returns to milliseconds, saves and closes. Milliseconds are
 * the stored form and ticks only a view of it, so every load and save must convert at the right
 * moment. The unit itself lives in a file-level variable, not in the settings.
 */
#include "CDeglitchDlg.h"

#include <string>

#include "AfxRes.h"
#include "CCmdDeglitch.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CTempoMap.h"
#include "CWnd.h"
#include "EditCmdsRes.h"

namespace {
int g_nDeglitchUnit = CDeglitchDlg::UnitMsecs;

constexpr char kAmount[] = "DeglitchAmt";
constexpr char kPitch[] = "DeglitchPitch";
constexpr char kVelocity[] = "DeglitchVelocity";
constexpr char kUseDuration[] = "DeglitchUseDuration";
constexpr char kUsePitch[] = "DeglitchUsePitch";
constexpr char kUseVelocity[] = "DeglitchUseVelocity";

std::string KeyName(int nKey) {
  CString s;
  CPropPitch(nKey).ToString(s, nullptr);
  return s.GetString();
}
}  // namespace

int CDeglitchDlg::GetRememberedUnit() { return g_nDeglitchUnit; }
// Any value other than UnitTicks falls back to milliseconds.
void CDeglitchDlg::SetRememberedUnit(int nUnit) { g_nDeglitchUnit = nUnit == UnitTicks ? UnitTicks : UnitMsecs; }

CDeglitchDlg::CDeglitchDlg(CSeq* pSong, int nShortest, int nHighest, int nLowest)
    : CGenDialog(IDD_DEGLITCH, nullptr),
      m_duration(10, 0, MaxMsecs),
      m_pitch(100),
      m_velocity(10, 0, 127),
      m_nUnit(g_nDeglitchUnit),
      m_nShortest(nShortest),
      m_nHighest(nHighest),
      m_nLowest(nLowest) {
  m_pSong = pSong;
  BindProperty(IDC_DEGLITCH_DURATION, &m_duration);
  BindProperty(IDC_DEGLITCH_PITCH, &m_pitch);
  BindProperty(IDC_DEGLITCH_VELOCITY, &m_velocity);
}

// Only the first tempo entry counts, however the tempo changes later. Without a song or entries
// the default tempo is used, and a missing or non-positive timebase becomes 120, so the conversion
// has usable inputs.
LONG CDeglitchDlg::MsecsToTicks(LONG nMsecs) const {
  const CTempoMap* map = m_pSong ? m_pSong->GetTempoMap() : nullptr;
  const LONG tempo = map && map->GetCount() > 0 ? (LONG)map->GetEntry(0)->nTempo : (LONG)CTempoMap::DefaultTempo;
  return CCmdDeglitch::MsecsToTicks(nMsecs, tempo, m_pSong && m_pSong->m_nTimebase > 0 ? m_pSong->m_nTimebase : 120);
}

LONG CDeglitchDlg::TicksToMsecs(LONG nTicks) const {
  const CTempoMap* map = m_pSong ? m_pSong->GetTempoMap() : nullptr;
  const LONG tempo = map && map->GetCount() > 0 ? (LONG)map->GetEntry(0)->nTempo : (LONG)CTempoMap::DefaultTempo;
  return CCmdDeglitch::TicksToMsecs(nTicks, tempo, m_pSong && m_pSong->m_nTimebase > 0 ? m_pSong->m_nTimebase : 120);
}

// Must follow every change of m_nUnit, since the same 500 ms limit is a different number in ticks.
void CDeglitchDlg::SetDurationRange() {
  m_duration.SetRange(0, m_nUnit == UnitTicks ? MsecsToTicks(MaxMsecs) : MaxMsecs);
}

BOOL CDeglitchDlg::OnInitDialog() {
  // Without a song the settings are not read and the constructor's defaults stand.
  if (m_pSong) {
    CRegKey key("", FALSE, REGHIVE_CURRENT_USER);
    m_duration.m_nValue = (int)key.GetDword(kAmount, (DWORD)m_duration.m_nValue);
    m_pitch.m_nValue = (int)key.GetDword(kPitch, (DWORD)m_pitch.m_nValue);
    m_velocity.m_nValue = (int)key.GetDword(kVelocity, (DWORD)m_velocity.m_nValue);
    m_bUseDuration = (int)key.GetDword(kUseDuration, (DWORD)m_bUseDuration) != 0;
    m_bUsePitch = (int)key.GetDword(kUsePitch, (DWORD)m_bUsePitch) != 0;
    m_bUseVelocity = (int)key.GetDword(kUseVelocity, (DWORD)m_bUseVelocity) != 0;
  }
  // Checked while still in milliseconds, the unit of the stored value: a stored 600 exceeds
  // MaxMsecs and becomes 10, not 500.
  if (m_duration.m_nValue < 0 || m_duration.m_nValue > MaxMsecs) m_duration.m_nValue = 10;
  // The value and its range are both put in the shown unit before the base class sets up the
  // controls.
  if (m_nUnit == UnitTicks) m_duration.m_nValue = MsecsToTicks(m_duration.m_nValue);
  SetDurationRange();
  CGenDialog::OnInitDialog();
  ShowMeasured();
  return TRUE;
}

void CDeglitchDlg::DoDataExchange(CDataExchange* dx) {
  CGenDialog::DoDataExchange(dx);
  DDX_Check(dx, IDC_DEGLITCH_USE_DURATION, m_bUseDuration);
  DDX_Check(dx, IDC_DEGLITCH_USE_PITCH, m_bUsePitch);
  DDX_Check(dx, IDC_DEGLITCH_USE_VELOCITY, m_bUseVelocity);
  // DDX_Radio exchanges the button's index within its group, so UnitTicks = 0 has to stay the
  // first button.
  DDX_Radio(dx, IDC_DEGLITCH_TICKS, m_nUnit);
}

// Negative results show the "none" text, while 0 is a real measurement. The shortest duration is
// kept in ticks and converted only for display, so this can run again after each unit change
// without accumulating rounding.
void CDeglitchDlg::ShowMeasured() {
  const std::string none = AfxLoadResString(IDS_DEGLITCH_NONE);
  SetDlgItemText(IDC_DEGLITCH_HIGHEST, m_nHighest >= 0 ? KeyName(m_nHighest).c_str() : none.c_str());
  SetDlgItemText(IDC_DEGLITCH_LOWEST, m_nLowest >= 0 ? std::to_string(m_nLowest).c_str() : none.c_str());
  if (m_nShortest >= 0) {
    const LONG shown = m_nUnit == UnitTicks ? m_nShortest : TicksToMsecs(m_nShortest);
    CString s;
    s.Format("%d %s", (int)shown,
             AfxLoadResString(m_nUnit == UnitTicks ? IDS_DEGLITCH_TICKS : IDS_DEGLITCH_MSEC).c_str());
    SetDlgItemText(IDC_DEGLITCH_SHORTEST, s.GetString());
  } else {
    SetDlgItemText(IDC_DEGLITCH_SHORTEST, none.c_str());
  }
  CString guitar;
  guitar.Format(AfxLoadResString(IDS_DEGLITCH_GUITAR_RANGE).c_str(), KeyName(40).c_str(), KeyName(85).c_str());
  SetDlgItemText(IDC_DEGLITCH_GUITAR, guitar.GetString());
}

BOOL CDeglitchDlg::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w);
  if (HIWORD(w) == BN_CLICKED && (id == IDC_DEGLITCH_TICKS || id == IDC_DEGLITCH_MSECS)) {
    const int unit = id == IDC_DEGLITCH_TICKS ? UnitTicks : UnitMsecs;
    // A click on the unit already chosen must not convert the duration a second time.
    if (unit != m_nUnit) {
      // The duration typed so far keeps its length in the other unit.
      CString text;
      GetDlgItemText(IDC_DEGLITCH_DURATION, text);
      // Parsing goes into a copy, so text that does not parse leaves m_duration alone.
      CPropInt typed(m_duration);
      if (typed.FromString(text.GetString(), m_pSong)) {
        // Converts from the old unit by way of milliseconds; m_nUnit must therefore still hold the
        // old unit here and is changed only afterwards.
        const LONG ms = m_nUnit == UnitTicks ? TicksToMsecs(typed.m_nValue) : typed.m_nValue;
        m_duration.m_nValue = unit == UnitTicks ? MsecsToTicks(ms) : ms;
      }
      m_nUnit = unit;
      SetDurationRange();
      // A duration beyond the new unit's limit is cut to it before being shown.
      if (m_duration.m_nValue > m_duration.m_nMax) m_duration.m_nValue = m_duration.m_nMax;
      CString shown;
      m_duration.ToString(shown, m_pSong);
      SetDlgItemText(IDC_DEGLITCH_DURATION, shown.GetString());
      ShowMeasured();
    }
    return TRUE;
  }
  return CGenDialog::OnCommand(w, l);
}

void CDeglitchDlg::OnOK() {
  // Input that fails the exchange keeps the dialog open, with nothing saved.
  if (!UpdateData(TRUE)) return;
  if (m_nUnit == UnitTicks) {
    // Converted before the save and before the caller reads it; the range goes back to
    // milliseconds with it.
    m_duration.m_nValue = TicksToMsecs(m_duration.m_nValue);
    m_duration.SetRange(0, MaxMsecs);
  }
  CRegKey key("", TRUE, REGHIVE_CURRENT_USER);
  // A threshold is written only if its box is checked, so an unchecked one keeps its earlier
  // stored value. The check boxes themselves are saved either way.
  if (m_bUseDuration) key.SetDword(kAmount, (DWORD)m_duration.m_nValue);
  if (m_bUsePitch) key.SetDword(kPitch, (DWORD)m_pitch.m_nValue);
  if (m_bUseVelocity) key.SetDword(kVelocity, (DWORD)m_velocity.m_nValue);
  key.SetDword(kUseDuration, m_bUseDuration ? 1 : 0);
  key.SetDword(kUsePitch, m_bUsePitch ? 1 : 0);
  key.SetDword(kUseVelocity, m_bUseVelocity ? 1 : 0);
  // Set only on OK, so cancelling leaves the next dialog in the former unit.
  g_nDeglitchUnit = m_nUnit;
  EndDialog(IDOK);
}
