#include "CGeneralPropPage.h"

#include "SettingsRes.h"

CGeneralPropPage::CGeneralPropPage()
    : CGenPropertyPage(IDD_GENERAL_PAGE),
      m_gradient(TRUE),
      m_autoSaveMinutes(0, 0, 65535),
      m_autoSaveChanges(0, 0, 65535),
      m_baseOctave(0, -10, 10),
      m_audition(3, 1, 25) {
  const struct {
    int id;
    CProperty* value;
  } bound[] = {{IDC_GEN_TOOLTIPS, &m_toolTips},       {IDC_GEN_STATUSBAR, &m_statusBar},
               {IDC_GEN_MIDI_ACTIVITY, &m_midiActivity}, {IDC_GEN_SMPTE, &m_smpte},
               {IDC_GEN_GRADIENT, &m_gradient},       {IDC_GEN_ASK_SYSX, &m_askSysx},
               {IDC_GEN_SINGLE_DOC, &m_singleDoc},    {IDC_GEN_UNARMED, &m_unarmed},
               {IDC_GEN_AUTOSAVE_MINUTES, &m_autoSaveMinutes}, {IDC_GEN_AUTOSAVE_CHANGES, &m_autoSaveChanges},
               {IDC_GEN_BASE_OCTAVE, &m_baseOctave},  {IDC_GEN_AUDITION, &m_audition}};
  for (const auto& b : bound) BindProperty(b.id, b.value);
}

BOOL CGeneralPropPage::OnInitDialog() {
  CGenPropertyPage::OnInitDialog();
  CDC screen;
  screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  if (CWnd* w = GetDlgItem(IDC_GEN_GRADIENT)) w->EnableWindow(screen.GetDeviceCaps(BITSPIXEL) >= 8);
  if (CWnd* w = GetDlgItem(IDC_GEN_SINGLE_DOC)) w->EnableWindow(!m_bSingleDocSuspended);
  if (CWnd* w = GetDlgItem(IDC_GEN_FADERLY)) w->ShowWindow(SW_HIDE);
  return TRUE;
}
