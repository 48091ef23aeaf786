/*
 * Fills both viewer lists from one table of names and ties the check boxes to their properties.
 * The two list choices travel separately, as plain indices through DoDataExchange, and
 * GetViewerName turns such an index back into its name from the same table.
 */
#include "CTrackViewOptionsDlg.h"

#include "AfxCtrl.h"
#include "TrackViewRes.h"

namespace {
const char* const kViewers[CTrackViewOptionsDlg::kViewerCount] = {
    "--Nothing--", "Audio View", "Event List", "Lyrics View", "Piano Roll", "Staff View", "Dialvane", "Clip Properties"};
}

LPCSTR CTrackViewOptionsDlg::GetViewerName(int nIndex) {
  // An index outside 0..7 gives an empty string instead of a read past the table. The viewer
  // members start at -1, so that case is a normal one.
  return nIndex >= 0 && nIndex < kViewerCount ? kViewers[nIndex] : "";
}

CTrackViewOptionsDlg::CTrackViewOptionsDlg(CWnd* pParent) : CGenDialog(IDD_TRACKVIEW_OPTIONS, pParent) {
  BindProperty(IDC_TVO_VERTICAL_RULES, &m_bVerticalRules);
  BindProperty(IDC_TVO_CLIP_NAMES, &m_bDrawClipNames);
  BindProperty(IDC_TVO_CLIP_CONTENTS, &m_bDrawClipContents);
  BindProperty(IDC_TVO_RIGHT_CLICK_NOW, &m_bSetNowOnRightClick);
  BindProperty(IDC_TVO_AUDIO_DB, &m_bAudioAsDb);
}

void CTrackViewOptionsDlg::DoDataExchange(CDataExchange* pDX) {
  CGenDialog::DoDataExchange(pDX);
  DDX_CBIndex(pDX, IDC_TVO_AUDIO_VIEWER, m_nAudioViewer);
  DDX_CBIndex(pDX, IDC_TVO_MIDI_VIEWER, m_nMidiViewer);
}

BOOL CTrackViewOptionsDlg::OnInitDialog() {
  // The lists are filled before the base exchange selects their items.
  for (int id : {IDC_TVO_AUDIO_VIEWER, IDC_TVO_MIDI_VIEWER})
    if (CWnd* combo = GetDlgItem(id))
      for (const char* name : kViewers) combo->SendMessage(CB_ADDSTRING, 0, (LPARAM)name);
  CGenDialog::OnInitDialog();
  m_bUseMinClipWidth.m_bValue = FALSE;
  return TRUE;
}
