/*
 * Each edit takes effect at once on the view's headers and staff records and on the track behind
 * them. OnCommand sends a control's notification to its handler, which finds the header through
 * SelectedHeader, the track through TrackOfHeader and the staff through the header's nFirstStaff.
 * Track changes are stored both in the staff record and in the track, then the view rebuilds its
 * staves and Refresh sets the controls from the result. The staff records lie in one packed array,
 * so turning a split on or off also moves the staves and headers that follow.
 */
#include "CStaffLayoutDlg.h"

#include <algorithm>
#include <cstdio>

#include "AfxCtrl.h"
#include "AfxFontDialog.h"
#include "AfxMsgBox.h"
#include "CDC.h"
#include "CPercussionBindingsPropPage.h"
#include "CPercussionMap.h"
#include "CSeq.h"
#include "CStaffDoc.h"
#include "CStaffView.h"
#include "CTabPreset.h"
#include "CTabPropSheetDlg.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "GuitarRes.h"
#include "ResString.h"
#include "StaffLayoutRes.h"
#include "win32/Win32Beep.h"

// An empty function is allowed here: Refresh then keeps the percussion button disabled and
// OnPercussion returns early.
std::function<BOOL(CStaffView*, CTrack*, CWnd*)> CStaffLayoutDlg::s_editPercussion = &EditPercussionBindings;

namespace {
// One row of the clef box: the text resource shown and the clef code it stands for. The box's
// selection indexes the table directly, so its rows must keep the order of the dialog's Clef enum.
struct ClefEntry {
  UINT nText;
  int nCode;
};
// The split entry stands for the pair treble and bass.
const ClefEntry kClefs[CStaffLayoutDlg::ClefCount] = {
    {IDS_STAFF_CLEF_TREBLE, CLEF_TREBLE},          {IDS_STAFF_CLEF_BASS, CLEF_BASS},
    {IDS_STAFF_CLEF_TREBLE_BASS, CLEF_TREBLE},     {IDS_STAFF_CLEF_ALTO, CLEF_ALTO},
    {IDS_STAFF_CLEF_TENOR, CLEF_TENOR},            {IDS_STAFF_CLEF_OCTAVE_TREBLE, CLEF_TREBLE_8VB},
    {IDS_STAFF_CLEF_8VA_BASS, CLEF_BASS_8VB},      {IDS_STAFF_CLEF_PERCUSSION, CLEF_PERC_FIVE_LINE},
    {IDS_STAFF_CLEF_PERCUSSION_LINE, CLEF_PERC_ONE_LINE},
};
// Row i here and row i of kFontDescs must mean the same element: this table fills the box, the
// other turns the chosen row into a descriptor.
const UINT kFontTexts[CStaffOptions::FONT_DESC_COUNT] = {
    IDS_STAFF_FONT_TRACK_NAMES, IDS_STAFF_FONT_MEASURE_NUMBERS, IDS_STAFF_FONT_LYRIC, IDS_STAFF_FONT_EXPRESSION,
    IDS_STAFF_FONT_CHORD,       IDS_STAFF_FONT_TUPLET,          IDS_STAFF_FONT_TABLATURE,
};
const int kFontDescs[CStaffOptions::FONT_DESC_COUNT] = {
    CStaffOptions::FONT_TRACK, CStaffOptions::FONT_MEASNUM, CStaffOptions::FONT_LYRIC,
    CStaffOptions::FONT_EXPR,  CStaffOptions::FONT_CHORD,   CStaffOptions::FONT_TUPLET,
    CStaffOptions::FONT_TABLATURE,
};

// Decides which clefs may carry tablature; a code not listed here, the percussion ones included,
// gives FALSE.
BOOL IsPitchedClef(int nClef) {
  switch (nClef) {
    case CLEF_TREBLE: case CLEF_BASS: case CLEF_ALTO: case CLEF_TENOR: case CLEF_TREBLE_8VB: case CLEF_BASS_8VB:
      return TRUE;
    default: return FALSE;
  }
}

// A track's stored split: the pitch in the upper half, the clef automatic.
LONGLONG StoredSplit(int nPitch) { return (LONGLONG)(((ULONGLONG)(nPitch & 0xFF) << 32) | (DWORD)(LONG)CLEF_AUTOMATIC); }
}  // namespace

// An index outside the table, such as the -1 of a box without selection, gives treble. ClefSplit
// gives treble too, the clef of the upper staff of the pair.
int CStaffLayoutDlg::ClefCodeOf(int nIndex) {
  return nIndex >= 0 && nIndex < ClefCount ? kClefs[nIndex].nCode : CLEF_TREBLE;
}

// A split wins over the clef code, because the first staff of a split track is an ordinary treble
// staff. Unknown codes show as treble.
int CStaffLayoutDlg::ClefIndexOf(int nClef, BOOL bSplit) {
  if (bSplit) return ClefSplit;
  // The split row also holds CLEF_TREBLE and is skipped, so a single staff can never be reported
  // as a split.
  for (int i = 0; i < ClefCount; i++)
    if (i != ClefSplit && kClefs[i].nCode == nClef) return i;
  return ClefTreble;
}

// The fallback keeps the result usable as an index into the options' fonts, even when the box has
// no selection.
int CStaffLayoutDlg::FontDescOf(int nElement) {
  return nElement >= 0 && nElement < CStaffOptions::FONT_DESC_COUNT ? kFontDescs[nElement] : CStaffOptions::FONT_TRACK;
}

// The switches are copied from the view's options as plain true or false and are not written back
// here. A null view is tolerated: the sequence is then null too and the switches keep their
// defaults.
CStaffLayoutDlg::CStaffLayoutDlg(CStaffView* pView, CWnd* pParent)
    : CGenDialog(IDD_STAFF_LAYOUT, pParent), m_pView(pView), m_pSeq(pView ? pView->GetSeq() : nullptr) {
  m_pSong = m_pSeq;
  if (pView) {
    const CStaffOptions& o = pView->Options();
    m_bShowChordGrids.m_bValue = o.m_bShowChordGrids != 0;
    m_bBeamRests.m_bValue = o.m_bBeamRests != 0;
    m_bShowPedalEvents.m_bValue = o.m_bShowPedalEvents != 0;
  }
  BindProperty(IDC_STAFF_LAYOUT_CHORD_GRIDS, &m_bShowChordGrids);
  BindProperty(IDC_STAFF_LAYOUT_BEAM_RESTS, &m_bBeamRests);
  BindProperty(IDC_STAFF_LAYOUT_SHOW_PEDAL, &m_bShowPedalEvents);
}

BOOL CStaffLayoutDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_STAFF_LAYOUT_TRACKS));
  auto* clefs = static_cast<CComboBox*>(GetDlgItem(IDC_STAFF_LAYOUT_CLEF));
  auto* fonts = static_cast<CComboBox*>(GetDlgItem(IDC_STAFF_LAYOUT_FONT_ELEMENT));
  if (!list || !clefs || !fonts || !m_pView) return TRUE;
  for (int h = 0; h < m_pView->m_nHeaders && h < STAFF_MAX_HEADERS; h++) {
    const int n = m_pView->m_Headers[h].nTrack;
    CTrack* t = TrackOfHeader(h);
    CString name;
    if (t && !t->m_strName.empty()) name = t->m_strName.c_str();
    else name.Format(GetCachedResString(nullptr, IDS_TAB_UNTITLED_TRACK), n + 1);
    // The header index travels as item data, so SelectedHeader does not depend on the order in
    // which the list shows its rows.
    list->SetItemData(list->AddString(name), (DWORD_PTR)h);
  }
  // Selecting a row from code sends no LBN_SELCHANGE, hence the Refresh call at the end. The row
  // must be selected before the presets are set up, since they ask SelectedHeader for their track.
  list->SetCurSel(0);
  for (const ClefEntry& c : kClefs) clefs->AddString(GetCachedResString(nullptr, (int)c.nText));
  for (UINT id : kFontTexts) fonts->AddString(GetCachedResString(nullptr, (int)id));
  fonts->SetCurSel(0);
  // The tablature presets for the first shown track, none chosen.
  if (m_TabPresets.SubclassDlgItem(IDC_STAFF_LAYOUT_TAB_PRESET, this))
    m_pTabPreset = std::make_unique<CTabPreset>(&m_TabPresets, TrackOfHeader(SelectedHeader()));
  m_TabPresets.SetCurSel(-1);
  Refresh();
  return TRUE;
}

// Defined here because the header only declares CTabPreset, and unique_ptr needs the complete type
// to delete it.
CStaffLayoutDlg::~CStaffLayoutDlg() = default;

// The preset helper works on the m_TabPresets control, so it is released together with the window.
void CStaffLayoutDlg::OnDestroy() {
  CGenDialog::OnDestroy();
  m_pTabPreset.reset();
}

// Gives -1 without a list, a selection or a view, and also when the stored index is no longer
// below the view's header count.
int CStaffLayoutDlg::SelectedHeader() const {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_STAFF_LAYOUT_TRACKS));
  const int row = list ? list->GetCurSel() : -1;
  const int h = row < 0 ? -1 : (int)list->GetItemData(row);
  return m_pView && h >= 0 && h < m_pView->m_nHeaders ? h : -1;
}

// Only the lower bound is checked, so h must come from SelectedHeader or from a loop over the
// headers. A sequence implies a view, because the constructor took it from there. The result can
// be null and callers test it.
CTrack* CStaffLayoutDlg::TrackOfHeader(int h) const {
  return m_pSeq && h >= 0 ? m_pSeq->GetTrack(m_pView->m_Headers[h].nTrack) : nullptr;
}

void CStaffLayoutDlg::Modified() {
  if (CTarvelinDoc* doc = m_pView->GetDocument()) doc->SetModifiedFlag(TRUE);
}

// Brings the controls in line with the selected header after a change or a rejected input. It is
// not display only: it also switches tablature off where the clef does not allow it.
void CStaffLayoutDlg::Refresh() {
  const int h = SelectedHeader();
  if (h < 0) return;
  const StaffHeader& hd = m_pView->m_Headers[h];
  StaffRecord& st = m_pView->m_Staves[hd.nFirstStaff];
  const BOOL bSplit = hd.nSplit != 0;
  // Without a split the disabled field shows 60, the pitch a new split starts with.
  m_SplitPitch.m_nValue = bSplit ? hd.nSplit : 60;
  // The key signature for the pitch text comes from measure entry 1, read only when the line holds
  // a measure; otherwise it is 0.
  m_SplitPitch.m_nKeySig = m_pView->m_nMeasuresInLine > 0 ? m_pView->m_Measures[1].nKey[hd.nFirstStaff] : 0;
  CString pitch;
  m_SplitPitch.ToString(pitch, m_pSeq);
  SetDlgItemText(IDC_STAFF_LAYOUT_SPLIT, pitch);
  if (CWnd* w = GetDlgItem(IDC_STAFF_LAYOUT_SPLIT)) w->EnableWindow(bSplit);
  if (auto* clefs = static_cast<CComboBox*>(GetDlgItem(IDC_STAFF_LAYOUT_CLEF)))
    clefs->SetCurSel(ClefIndexOf(st.nClef, bSplit));
  if (CWnd* w = GetDlgItem(IDC_STAFF_LAYOUT_PERCUSSION))
    w->EnableWindow(IsPercussionClef(st.nClef) && !bSplit && s_editPercussion != nullptr);
  const BOOL bTab = !bSplit && IsPitchedClef(st.nClef);
  if (!bTab && st.bHasTab) {
    // Tablature goes with the pitched one-staff clefs.
    st.bHasTab = FALSE;
    st.nStrings = 0;
    // The document is marked modified only when the track's stored flag really changes, not for
    // the staff record alone.
    if (CTrack* t = TrackOfHeader(h); t && t->m_pTuning && t->m_pTuning->m_bTablature) {
      t->m_pTuning->m_bTablature = FALSE;
      Modified();
    }
  }
  for (int id : {IDC_STAFF_LAYOUT_TABLATURE, IDC_STAFF_LAYOUT_TAB_DEFINE, IDC_STAFF_LAYOUT_TAB_PRESET})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(bTab);
  CheckDlgButton(IDC_STAFF_LAYOUT_TABLATURE, st.bHasTab ? BST_CHECKED : BST_UNCHECKED);
}

// Opens a blank record after the header's first staff; the caller must have checked that there is
// room, and sets nSplit and both clefs itself. With 4 staves and first = 1, staff 3 moves to 4 and
// 2 to 3, slot 2 is blank, and the later headers' nFirstStaff goes up by one.
void CStaffLayoutDlg::InsertSecondStaff(int h) {
  CStaffView& v = *m_pView;
  const int first = v.m_Headers[h].nFirstStaff;
  // Runs from the end downwards, so no record is overwritten before it has been moved.
  for (int k = v.m_nStaves; k > first + 1; k--) v.m_Staves[k] = v.m_Staves[k - 1];
  v.m_Staves[first + 1] = StaffRecord{};
  v.ResetStaffCarry(first + 1);
  v.m_nStaves++;
  for (int k = h + 1; k < v.m_nHeaders; k++) v.m_Headers[k].nFirstStaff++;
}

// The reverse of InsertSecondStaff. The header must be split, or the staff of the next track would
// be dropped. With 5 staves and first = 1, staff 3 moves to 2 and 4 to 3, leaving 4.
void CStaffLayoutDlg::RemoveSecondStaff(int h) {
  CStaffView& v = *m_pView;
  const int first = v.m_Headers[h].nFirstStaff;
  for (int k = first + 1; k + 1 < v.m_nStaves; k++) v.m_Staves[k] = v.m_Staves[k + 1];
  v.m_nStaves--;
  for (int k = h + 1; k < v.m_nHeaders; k++) v.m_Headers[k].nFirstStaff--;
  v.m_Headers[h].nSplit = 0;
}

// Changes the staff records, the track's percussion map, its stored clef and its tablature flag
// together, so that the rebuild finds view and track in agreement.
void CStaffLayoutDlg::OnClefChosen() {
  const int h = SelectedHeader();
  auto* clefs = static_cast<CComboBox*>(GetDlgItem(IDC_STAFF_LAYOUT_CLEF));
  CTrack* t = TrackOfHeader(h);
  if (h < 0 || !clefs || !t) return;
  const int idx = clefs->GetCurSel();
  StaffHeader& hd = m_pView->m_Headers[h];
  const BOOL bSplit = hd.nSplit != 0;
  const int first = hd.nFirstStaff;
  if (idx < 0 || idx == ClefIndexOf(m_pView->m_Staves[first].nClef, bSplit)) {
    // The staff's own clef again: nothing changes (a customised
    // percussion map is not replaced by a default one).
    Refresh();
    return;
  }
  if (idx == ClefSplit) {
    // Checked before anything is changed, since a split needs one more record; Refresh then puts
    // the old entry back in the box.
    if (m_pView->m_nStaves >= STAFF_MAX_STAVES) {
      CString text;
      text.Format(GetCachedResString(nullptr, IDS_STAFF_TOO_MANY_STAVES), STAFF_MAX_STAVES);
      AfxMessageBox(text, MB_ICONEXCLAMATION);
      Refresh();
      return;
    }
    InsertSecondStaff(h);
    hd.nSplit = 60;
    m_pView->m_Staves[first].nClef = CLEF_TREBLE;
    m_pView->m_Staves[first].nTopStep = (BYTE)ClefTopStep(CLEF_TREBLE);
    m_pView->m_Staves[first + 1].nClef = CLEF_BASS;
    m_pView->m_Staves[first + 1].nTopStep = (BYTE)ClefTopStep(CLEF_BASS);
    t->SetPercMap(nullptr);
    // StoredSplit(60) has 60 (0x3C) in the upper 32 bits and the automatic clef in the lower. The
    // cast to DWORD keeps a negative clef code from spreading its sign into the pitch.
    t->m_nClef = StoredSplit(60);
  } else {
    const int code = ClefCodeOf(idx);
    // The second staff goes first; the record that remains then takes the new clef.
    if (bSplit) RemoveSecondStaff(h);
    m_pView->m_Staves[first].nClef = (signed char)code;
    m_pView->m_Staves[first].nTopStep = (BYTE)ClefTopStep(code);
    // A failed map leaves the track without one: its notes use their own pitches.
    t->SetPercMap(code == CLEF_PERC_FIVE_LINE   ? CreateDefaultPercussionMap(5)
                  : code == CLEF_PERC_ONE_LINE ? CreateDefaultPercussionMap(1)
                                               : nullptr);
    t->m_nClef = code;
  }
  // Tablature goes with the pitched one-staff clefs.
  if (t->m_pTuning && !IsPitchedClef(m_pView->m_Staves[first].nClef) && t->m_pTuning->m_bTablature)
    t->m_pTuning->m_bTablature = FALSE;
  // The test above misses a split, because its first staff has the pitched treble clef.
  if (idx == ClefSplit && t->m_pTuning) t->m_pTuning->m_bTablature = FALSE;
  if (CStaffDoc* sd = m_pView->GetStaffDoc()) sd->ForgetTrack(t);
  Modified();
  m_pView->RebuildStaves();
  Refresh();
}

// Does nothing for a track without a split. Text that cannot be read beeps and Refresh restores
// the current pitch.
void CStaffLayoutDlg::OnSplitEdited() {
  const int h = SelectedHeader();
  CTrack* t = TrackOfHeader(h);
  if (h < 0 || !t || !m_pView->m_Headers[h].nSplit) return;
  CString text;
  GetDlgItemText(IDC_STAFF_LAYOUT_SPLIT, text);
  // Parsing works on a copy, so rejected text leaves m_SplitPitch as it was.
  CPropPitch p = m_SplitPitch;
  if (!p.FromString(text, m_pSeq)) {
    MessageBeep(MB_ICONEXCLAMATION);
    Refresh();
    return;
  }
  // Keeps the low seven bits, 0 to 127: a value of 130 would become 2.
  int pitch = p.m_nValue & 0x7F;
  if (pitch == 0) pitch = 1;  // 0 means no split
  // Merely leaving the field must not mark the document modified or rebuild the staves.
  if (pitch == m_pView->m_Headers[h].nSplit) return;
  m_pView->m_Headers[h].nSplit = (BYTE)pitch;
  t->m_nClef = StoredSplit(pitch);
  Modified();
  m_pView->RebuildStaves();
  Refresh();
}

void CStaffLayoutDlg::OnPercussion() {
  const int h = SelectedHeader();
  CTrack* t = TrackOfHeader(h);
  if (!t || !s_editPercussion) return;
  // The map the layout made by itself becomes the track's own before it is edited.
  if (!t->m_pPercMap) {
    CStaffDoc* sd = m_pView->GetStaffDoc();
    const CPercussionMap* automatic = sd ? sd->GetAutoPercMap(t) : nullptr;
    // A clone, so that editing does not touch the map held by the staff document. Without an
    // automatic map the track starts from a default with one or five lines, according to its clef.
    CPercussionMap* own = automatic ? automatic->Clone() : nullptr;
    if (!own) own = CreateDefaultPercussionMap(m_pView->m_Staves[m_pView->m_Headers[h].nFirstStaff].nClef ==
                                                       CLEF_PERC_ONE_LINE
                                                   ? 1
                                                   : 5);
    if (!own) return;
    t->SetPercMap(own);
  }
  // The page edits the map in place, so the staves are rebuilt after Cancel as well; only OK marks
  // the document modified.
  if (s_editPercussion(m_pView, t, this)) Modified();
  m_pView->RebuildStaves();
  Refresh();
}

void CStaffLayoutDlg::OnSetFont() {
  auto* fonts = static_cast<CComboBox*>(GetDlgItem(IDC_STAFF_LAYOUT_FONT_ELEMENT));
  CStaffDoc* sd = m_pView->GetStaffDoc();
  if (!fonts || !sd) return;
  FontDesc& d = sd->m_Options.m_Fonts[FontDescOf(fonts->GetCurSel())];
  CClientDC dc(this);
  LOGFONT lf{};
  // Heights are stored in sixteenths of a point, and 16 * 72 = 1152 of them make an inch. A height
  // of 192 (12 points) at 96 dpi gives 192 * 96 / 1152 = 16 pixels; the minus sign asks for
  // character height instead of cell height.
  lf.lfHeight = -MulDiv(d.nHeight, std::max(1, dc.GetDeviceCaps(LOGPIXELSY)), 1152);
  lf.lfWeight = d.bBold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = d.bItalic ? 1 : 0;
  lf.lfCharSet = (BYTE)d.nCharSet;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", d.strFace.c_str());
  CHOOSEFONT cf;
  cf.hwndOwner = m_hWnd;
  cf.pDC = &dc;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_SCALABLEONLY | CF_NOVECTORFONTS | CF_NOSIMULATIONS |
             CF_FORCEFONTEXIST | CF_LIMITSIZE;
  cf.nSizeMin = 1;
  cf.nSizeMax = 1024;
  // Up to here only lf was filled in, so cancelling leaves the stored descriptor untouched.
  if (!ChooseFont(&cf)) return;
  // The descriptor is taken back from lf, but its height from iPointSize, which counts tenths of a
  // point: 12 points arrive as 120 and are stored as 120 * 16 / 10 = 192.
  d.strFace = lf.lfFaceName;
  d.nCharSet = lf.lfCharSet;
  d.bItalic = lf.lfItalic ? 1 : 0;
  d.bBold = lf.lfWeight >= FW_BOLD ? 1 : 0;
  // Sixteen units a point, kept within the heights the options read back,
  // so that what is stored is what the next start shows.
  d.nHeight = (SHORT)std::clamp(MulDiv(cf.iPointSize, 16, 10), FONTDESC_MIN_HEIGHT, FONTDESC_MAX_HEIGHT);
  // The view's fonts are built from the descriptors, so they are made anew before the layout is
  // computed again.
  m_pView->DeleteFonts();
  m_pView->CreateFonts(nullptr, FALSE);
  m_pView->Relayout();
}

// Toggles by the staff record's state, not by the check box, which Refresh sets afterwards.
void CStaffLayoutDlg::OnTablature() {
  const int h = SelectedHeader();
  CTrack* t = TrackOfHeader(h);
  if (!t) return;
  StaffRecord& st = m_pView->m_Staves[m_pView->m_Headers[h].nFirstStaff];
  if (!st.bHasTab) {
    if (!t->m_pTuning) t->SetTuning(CTrackTuning::Create());
    CTrackTuning* tu = t->m_pTuning;
    if (!tu) return;
    // A tuning without strings would give a tablature with no lines, so it gets six.
    if (tu->GetStringCount() < 1) tu->SetStringCount(6);
    tu->m_bTablature = TRUE;
    st.bHasTab = TRUE;
    st.nStrings = tu->GetStringCount();
  } else {
    // Only the flag is cleared; the tuning stays with the track, so switching tablature on again
    // finds the same strings.
    st.bHasTab = FALSE;
    st.nStrings = 0;
    if (t->m_pTuning) t->m_pTuning->m_bTablature = FALSE;
  }
  Modified();
  m_pView->RebuildStaves();
  Refresh();
}

// The staff shows as many tablature lines as its track's tuning has
// strings.
static void TakeStringCount(StaffRecord& st, const CTrack* t) {
  // A staff without tablature keeps its count unchanged.
  if (st.bHasTab && t && t->m_pTuning) st.nStrings = t->m_pTuning->GetStringCount();
}

void CStaffLayoutDlg::OnDefineTablature() {
  const int h = SelectedHeader();
  CTrack* t = TrackOfHeader(h);
  if (!t) return;
  m_TabPresets.SetCurSel(-1);
  // The settings are kept in the track's tuning: one is made for the
  // dialog and goes again when it is cancelled.
  const BOOL made = t->m_pTuning == nullptr;
  if (made) t->SetTuning(CTrackTuning::Create());
  if (!t->m_pTuning) return;
  CTabPropSheetDlg dlg(this, t);
  if (dlg.DoModal() == IDOK) {
    TakeStringCount(m_pView->m_Staves[m_pView->m_Headers[h].nFirstStaff], t);
    Modified();
    m_pView->RebuildStaves();
  } else if (made) {
    t->SetTuning(nullptr);
  }
  // Presets saved or deleted in the dialog show in the box.
  if (m_pTabPreset) m_pTabPreset->RefreshList();
  m_TabPresets.SetCurSel(-1);
  Refresh();
}

// A tuning made just for the preset is removed again when the preset cannot be applied, so a
// failed choice leaves the track without one, as before.
void CStaffLayoutDlg::OnTablaturePreset() {
  const int h = SelectedHeader();
  CTrack* t = TrackOfHeader(h);
  if (!t || !m_pTabPreset) return;
  const BOOL made = t->m_pTuning == nullptr;
  if (made) t->SetTuning(CTrackTuning::Create());
  m_pTabPreset->SetTrack(t);
  if (!m_pTabPreset->ApplySelected()) {
    if (made) t->SetTuning(nullptr);
    return;
  }
  TakeStringCount(m_pView->m_Staves[m_pView->m_Headers[h].nFirstStaff], t);
  Modified();
  m_pView->RebuildStaves();
  Refresh();
}

// The chosen preset belonged to the previous track, so the box is cleared and the helper is
// pointed at the new one.
void CStaffLayoutDlg::OnTrackChosen() {
  if (m_pTabPreset) m_pTabPreset->SetTrack(TrackOfHeader(SelectedHeader()));
  m_TabPresets.SetCurSel(-1);
  Refresh();
}

// Notifications of the controls listed here count as handled even when their code is ignored;
// other ids go to the base class.
BOOL CStaffLayoutDlg::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w), code = HIWORD(w);
  const BOOL click = code == BN_CLICKED || code == BN_DOUBLECLICKED;
  switch (id) {
    case IDC_STAFF_LAYOUT_TRACKS:
      if (code == LBN_SELCHANGE) OnTrackChosen();
      return TRUE;
    case IDC_STAFF_LAYOUT_TAB_DEFINE:
      if (click) OnDefineTablature();
      return TRUE;
    case IDC_STAFF_LAYOUT_TAB_PRESET:
      if (code == CBN_SELCHANGE) OnTablaturePreset();
      return TRUE;
    case IDC_STAFF_LAYOUT_CLEF:
      if (code == CBN_SELCHANGE) OnClefChosen();
      return TRUE;
    case IDC_STAFF_LAYOUT_SPLIT:
      // The split text is read only when the field loses focus, so a half-typed pitch is not
      // rejected.
      if (code == EN_KILLFOCUS) OnSplitEdited();
      return TRUE;
    case IDC_STAFF_LAYOUT_PERCUSSION:
      if (click) OnPercussion();
      return TRUE;
    case IDC_STAFF_LAYOUT_SET_FONT:
      if (click) OnSetFont();
      return TRUE;
    case IDC_STAFF_LAYOUT_TABLATURE:
      // Each call flips the state, so a double-click code is not accepted here as it is for the
      // other buttons.
      if (code == BN_CLICKED) OnTablature();
      return TRUE;
    default: return CGenDialog::OnCommand(w, l);
  }
}
