/*
 * Edits a track's percussion map directly through three lists (MIDI notes, display notes, the
 * default) and a set of attribute buttons. Most handlers follow one path: read the selections,
 * change the map, rewrite the rows whose star or pitch may differ, then refresh the buttons and
 * the key, a small staff drawn by CPercussionKey from the same map. Rows are found by the note in
 * their item data. While open, the page borrows the view's font size and gives it back in
 * OnDestroy. EditPercussionBindings runs the page in a sheet and restores a snapshot of the map
 * unless OK ends it.
 */
#include "CPercussionBindingsPropPage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "AfxMsgBox.h"
#include "CDC.h"
#include "CInstrument.h"
#include "CListBoxPairLine.h"
#include "CNameList.h"
#include "CPercussionMap.h"
#include "CPitchStr.h"
#include "CPresetAuditionPropertySheet.h"
#include "CStaffDoc.h"
#include "CStaffView.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "PercussionKeyRes.h"
#include "ResString.h"
#include "ScreenColors.h"
#include "SeqRecordSwitches.h"
#include "StaffRes.h"
#include "win32/Win32Beep.h"

// {5B525600-39B9-11D0-BBF3-00AA00A864A5}
const GUID CPercussionBindingsPropPage::kClassId = {
    0x5B525600, 0x39B9, 0x11D0, {0xBB, 0xF3, 0x00, 0xAA, 0x00, 0xA8, 0x64, 0xA5}};
// A replaceable source of played notes; both users check it for null, so without one the timer
// simply finds nothing.
CPercussionBindingsPropPage::RemoteNoteFn CPercussionBindingsPropPage::s_pfnGetLastRemoteNote = &SeqGetLastRemoteNote;

namespace {
// The letter of each pitch class (-1 for the black keys) and the natural
// notes' diatonic steps within an octave.
constexpr int kLetter[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};

// The sign is tested first because a negative remainder would index before the table.
BOOL IsNatural(int nNote) { return nNote >= 0 && kLetter[nNote % 12] >= 0; }
// Diatonic steps from C-1 (C4 is 35).
int DiatonicStep(int nNote) { return nNote / 12 * 7 + std::max(0, kLetter[nNote % 12]); }

CString PitchName(int nNote) {
  char buf[16] = {};
  g_pitchStr.PitchToString(nNote, 0, buf, IDiatonicString::EnharmonicSpelling{});
  return buf;
}

CString Cut(const CString& s) { return s.GetLength() > CPercussionBindingsPropPage::MaxText ? s.Left(CPercussionBindingsPropPage::MaxText) : s; }

// A list entry of a note held in its item data: its row, -1 when absent.
int RowOfNote(const CListBox& list, int nNote) {
  for (int i = 0; i < list.GetCount(); ++i)
    if ((int)list.GetItemData(i) == nNote) return i;
  return -1;
}

int SelectedNote(const CListBox& list) {
  // Without a window there is no selection, so the page's methods can be called before
  // OnInitDialog has run.
  if (!list.m_hWnd) return -1;
  const int row = list.GetCurSel();
  return row >= 0 ? (int)list.GetItemData(row) : -1;
}

// Rewrites one row's text, keeping its data and the selection.
void SetRowText(CListBox& list, int row, const CString& text) {
  if (row < 0) return;
  // A list box cannot change a row's text in place. The row is deleted and inserted anew, which
  // loses its data, selection and perhaps the scroll position, so all three are read beforehand.
  const DWORD_PTR data = list.GetItemData(row);
  const BOOL selected = list.GetCurSel() == row;
  const int top = list.GetTopIndex();
  list.DeleteString((UINT)row);
  list.InsertString(row, text);
  list.SetItemData(row, data);
  if (selected) list.SetCurSel(row);
  // Last, because SetCurSel may scroll the list to show the row.
  list.SetTopIndex(top);
}
}  // namespace

// --- the page ---

CPercussionBindingsPropPage::CPercussionBindingsPropPage(CStaffView* pView, CTrack* pTrack)
    : CGenPropertyPage(IDD_PERCUSSION_BINDINGS), m_pView(pView), m_pTrack(pTrack) {}

// Defined here, where CListBoxPairLine is a complete type, as deleting it requires.
CPercussionBindingsPropPage::~CPercussionBindingsPropPage() = default;

// The map belongs to the track and may be null. It is fetched anew on each use rather than kept by
// the page.
CPercussionMap* CPercussionBindingsPropPage::GetMap() const { return m_pTrack ? m_pTrack->m_pPercMap : nullptr; }

CString CPercussionBindingsPropPage::RecommendedText(int nDisplayNote) {
  if (nDisplayNote < 0 || nDisplayNote > 127) return "";
  // The texts run by diatonic step from note 60, one resource id each. Note 60 is step 35 and
  // gives offset 0; note 64 is step 37 and gives offset 2. Notes below 60 or past the last id have
  // no text.
  const int d = DiatonicStep(nDisplayNote) - DiatonicStep(60);
  if (d < 0 || d > IDS_PERC_RECOMMENDED_LAST - IDS_PERC_RECOMMENDED_FIRST) return "";
  return GetCachedResString(nullptr, IDS_PERC_RECOMMENDED_FIRST + d);
}

CString CPercussionBindingsPropPage::InstrumentNoteName(int nNote) const {
  if (!m_pTrack) return "";
  // A negative channel on the track is looked up as channel 0.
  CInstrument* ins = SeqGetInstrument(m_pTrack->m_nPort, std::max(0, (int)m_pTrack->m_nChannel));
  CNameList* names = ins ? ins->GetNoteNames(m_pTrack->m_nBank, m_pTrack->m_nPatch) : nullptr;
  // A list of plain pitch names would only repeat the pitch column, so it counts as having no
  // names.
  if (!names || names->IsPitchNames()) return "";
  LPCSTR name = names->GetName(nNote);
  return name ? name : "";
}

CString CPercussionBindingsPropPage::MidiNoteText(int nNote) const {
  const CPercussionMap* map = GetMap();
  // The row has three tabbed columns: a star when the note is bound, the pitch, and the
  // instrument's name for it.
  CString s = map && map->HasBinding(nNote) ? "*" : " ";
  s += "\t" + PitchName(nNote) + "\t" + InstrumentNoteName(nNote);
  return Cut(s);
}

// Counts natural notes up from FirstDisplayNote, so a natural one octave above it has index 7.
// Black keys and notes out of range give -1.
int CPercussionBindingsPropPage::DisplayIndex(int nDisplay) {
  if (nDisplay < FirstDisplayNote || nDisplay > LastDisplayNote || !IsNatural(nDisplay)) return -1;
  return DiatonicStep(nDisplay) - DiatonicStep(FirstDisplayNote);
}

int CPercussionBindingsPropPage::SelectedMidiNote() const { return SelectedNote(m_MidiNotes); }
int CPercussionBindingsPropPage::SelectedDisplayNote() const { return SelectedNote(m_DisplayAs); }

// With no MIDI note selected, the key shows the map's default value instead; -1 means there is no
// map either.
int CPercussionBindingsPropPage::KeyNote() const {
  const int n = SelectedMidiNote();
  if (n >= 0) return n;
  const CPercussionMap* map = GetMap();
  return map ? map->GetDefaultValue() : -1;
}

BOOL CPercussionBindingsPropPage::OnInitDialog() {
  CGenPropertyPage::OnInitDialog();
  // The lists must be attached to their controls before FillLists can add rows to them.
  m_MidiNotes.SubclassDlgItem(IDC_PERC_MIDI_NOTES, this);
  m_DisplayAs.SubclassDlgItem(IDC_PERC_DISPLAY_AS, this);
  m_Default.SubclassDlgItem(IDC_PERC_DEFAULT, this);
  const int stops[2] = {6, 26};
  for (CListBox* l : {&m_MidiNotes, &m_DisplayAs, &m_Default}) l->SetTabStops(2, stops);
  FillLists();
  m_MidiNotes.SetCurSel(36);
  m_MidiNotes.SetTopIndex(35);
  // OnMidiNoteChosen below replaces this selection when there is a map to show.
  m_DisplayAs.SetCurSel(7);
  m_DisplayAs.SetTopIndex(5);
  m_pLine = std::make_unique<CListBoxPairLine>(PS_SOLID, 2, GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE));
  m_pLine->Attach(this, &m_MidiNotes, &m_DisplayAs);
  if (CWnd* frame = GetDlgItem(IDC_PERC_KEY_FRAME)) {
    CRect r;
    frame->GetWindowRect(&r);
    // The key takes the place of a frame control in the template. Its rectangle comes in screen
    // coordinates, is turned into the page's, and is then shrunk by two dialog units on each side.
    ScreenToClient(&r);
    CRect inner(0, 0, 2, 2);
    MapDialogRect(&inner);
    r.DeflateRect(inner.Width(), inner.Height());
    m_pKey = std::make_unique<CPercussionKey>(this, m_pView);
    // A key that could not be created is dropped, and the page goes on without it; later uses test
    // the pointer.
    if (!m_pKey->Create(nullptr, "", WS_CHILD | WS_VISIBLE, r, this, IDC_PERC_KEY)) m_pKey.reset();
  }
  // The key draws at a fixed size: the view's fonts at 26 points while the
  // page is open.
  if (m_pView) {
    // The old size must be read before it is overwritten, since OnDestroy restores the view from
    // this copy.
    m_nSavedPointSize = m_pView->m_nDisplayPointSize;
    m_pView->m_nDisplayPointSize = 26;
    m_pView->CreateFonts(nullptr, FALSE);
    LOGFONT lf{};
    // The text height is one and a half staff spaces at the new font size, so a space of 10 gives
    // 15.
    lf.lfHeight = MulDiv(m_pView->StaffSpace(), 3, 2);
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    const CStaffDoc* sd = m_pView->GetStaffDoc();
    lf.lfCharSet = (BYTE)(sd ? sd->m_Options.m_Fonts[CStaffOptions::FONT_LYRIC].nCharSet : ANSI_CHARSET);
    CString face = GetCachedResString(nullptr, IDS_STAFF_TEXT_FACE);
    // The structure was zeroed, so copying one byte less than the field holds leaves the name
    // terminated.
    std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    m_keyFont.CreateFontIndirect(&lf);
  }
  // Selecting a row from code sends no LBN_SELCHANGE, so the dependent controls are brought up to
  // date by hand.
  OnMidiNoteChosen();
  FocusMidiNotes();
  // FALSE tells the dialog manager that the focus has been set here; TRUE would move it to the
  // first control.
  return FALSE;
}

// Clearing the lists also drops their selections, so callers have to select again afterwards. The
// note number goes into each row's item data, which is how rows are found later.
void CPercussionBindingsPropPage::FillLists() {
  m_MidiNotes.ResetContent();
  for (int n = 0; n < 128; ++n) m_MidiNotes.SetItemData(m_MidiNotes.AddString(MidiNoteText(n)), (DWORD_PTR)n);
  m_DisplayAs.ResetContent();
  const CPercussionMap* map = GetMap();
  for (int n = FirstDisplayNote; n <= LastDisplayNote; ++n) {
    if (!IsNatural(n)) continue;
    const CString s = CString(map && map->HasDisplayNote(n) ? "*" : " ") + "\t" + PitchName(n);
    m_DisplayAs.SetItemData(m_DisplayAs.AddString(s), (DWORD_PTR)n);
  }
  m_Default.ResetContent();
  // The default list has one row. It stays blank when there is no map.
  m_Default.AddString("");
  RewriteDefault();
}

void CPercussionBindingsPropPage::RewriteMidiEntry(int nNote) {
  if (nNote >= 0 && nNote < 128) SetRowText(m_MidiNotes, RowOfNote(m_MidiNotes, nNote), MidiNoteText(nNote));
}

void CPercussionBindingsPropPage::RewriteDisplayEntry(int nDisplay) {
  // Black keys and notes outside the list have no row, and nothing is rewritten for them.
  const int row = RowOfNote(m_DisplayAs, nDisplay);
  if (row < 0) return;
  const CPercussionMap* map = GetMap();
  SetRowText(m_DisplayAs, row, CString(map && map->HasDisplayNote(nDisplay) ? "*" : " ") + "\t" + PitchName(nDisplay));
}

void CPercussionBindingsPropPage::RewriteDefault() {
  const CPercussionMap* map = GetMap();
  if (!map || m_Default.GetCount() < 1) return;
  int head = 0, artic = 0;
  BOOL circled = FALSE;
  const int display = map->GetDefaultBinding(&head, &artic, &circled);
  SetRowText(m_Default, 0, CString(map->HasDisplayNote(display) ? "*" : " ") + "\t" + PitchName(display));
  // SetRowText kept the row's former data, so the new display note has to be stored after it.
  m_Default.SetItemData(0, (DWORD_PTR)display);
}

void CPercussionBindingsPropPage::ShowAttributes(int nHead, int nArtic, BOOL bCircled) {
  m_nHead = nHead;
  m_nArtic = nArtic;
  m_bCircled = bCircled;
  // An id of 0 matches no button and so clears the whole group, which is what a value outside the
  // range shows.
  CheckRadioButton(IDC_PERC_HEAD_FIRST, IDC_PERC_HEAD_LAST,
                   nHead >= 0 && nHead < HeadCount ? IDC_PERC_HEAD_FIRST + nHead : 0);
  CheckRadioButton(IDC_PERC_ARTIC_FIRST, IDC_PERC_ARTIC_LAST,
                   nArtic >= 0 && nArtic < ArticCount ? IDC_PERC_ARTIC_FIRST + nArtic : 0);
  CheckDlgButton(IDC_PERC_CIRCLED, bCircled ? BST_CHECKED : BST_UNCHECKED);
}

// A group with no button checked leaves its member as it was, possibly negative. That is why the
// callers pass the values through std::max(0, ...).
void CPercussionBindingsPropPage::ReadAttributes() {
  for (int i = 0; i < HeadCount; ++i)
    if (IsDlgButtonChecked(IDC_PERC_HEAD_FIRST + i)) m_nHead = i;
  for (int i = 0; i < ArticCount; ++i)
    if (IsDlgButtonChecked(IDC_PERC_ARTIC_FIRST + i)) m_nArtic = i;
  m_bCircled = IsDlgButtonChecked(IDC_PERC_CIRCLED) ? TRUE : FALSE;
}

void CPercussionBindingsPropPage::ShowRecommended(int nDisplay) {
  SetDlgItemText(IDC_PERC_RECOMMENDED, nDisplay >= 0 ? RecommendedText(nDisplay) : CString());
}

// A note without a row gives -1, which clears the selection.
void CPercussionBindingsPropPage::SelectDisplay(int nDisplay) { m_DisplayAs.SetCurSel(RowOfNote(m_DisplayAs, nDisplay)); }

void CPercussionBindingsPropPage::OnMidiNoteChosen() {
  const CPercussionMap* map = GetMap();
  const int note = SelectedMidiNote();
  if (!map || note < 0) {
    UpdateButtons();
    return;
  }
  int head = 0, artic = 0;
  BOOL circled = FALSE;
  // A bound note selects its display note and clears the default list; an unbound note does the
  // reverse. OnAttributeClicked relies on this to tell which of the two it should change.
  if (map->HasBinding(note)) {
    const int display = map->GetBinding(note, &head, &artic, &circled);
    SelectDisplay(display);
    m_Default.SetCurSel(-1);
    ShowRecommended(display);
  } else {
    map->GetDefaultBinding(&head, &artic, &circled);
    m_Default.SetCurSel(0);
    m_DisplayAs.SetCurSel(-1);
    ShowRecommended(-1);
  }
  ShowAttributes(head, artic, circled);
  UpdateButtons();
  RedrawKey();
}

// The MIDI note and the attributes stay as they are, so that Bind can join them with the display
// note just chosen.
void CPercussionBindingsPropPage::OnDisplayNoteChosen() {
  ShowRecommended(SelectedDisplayNote());
  UpdateButtons();
  RedrawKey();
}

void CPercussionBindingsPropPage::OnDisplayDoubleClicked() {
  const CPercussionMap* map = GetMap();
  const int display = SelectedDisplayNote();
  // A display note that nothing is bound to has no MIDI note to jump to.
  if (!map || display < 0 || !map->HasDisplayNote(display)) return;
  // The first MIDI note bound there.
  for (int n = 0; n < 128; ++n) {
    int head = 0, artic = 0;
    BOOL circled = FALSE;
    if (map->HasBinding(n) && map->GetBinding(n, &head, &artic, &circled) == display) {
      m_MidiNotes.SetCurSel(RowOfNote(m_MidiNotes, n));
      OnMidiNoteChosen();
      return;
    }
  }
}

void CPercussionBindingsPropPage::OnDefaultFocused() {
  const CPercussionMap* map = GetMap();
  if (!map) return;
  int head = 0, artic = 0;
  BOOL circled = FALSE;
  map->GetDefaultBinding(&head, &artic, &circled);
  ShowAttributes(head, artic, circled);
  m_Default.SetCurSel(0);
  // Clearing the display selection makes later attribute clicks apply to the default rather than
  // to a binding.
  m_DisplayAs.SetCurSel(-1);
  ShowRecommended(-1);
  UpdateButtons();
  RedrawKey();
}

void CPercussionBindingsPropPage::OnDefaultDoubleClicked() {
  const CPercussionMap* map = GetMap();
  if (!map) return;
  int head = 0, artic = 0;
  BOOL circled = FALSE;
  SelectDisplay(map->GetDefaultBinding(&head, &artic, &circled));
  OnDisplayNoteChosen();
}

void CPercussionBindingsPropPage::OnAttributeClicked() {
  CPercussionMap* map = GetMap();
  if (!map) return;
  ReadAttributes();
  const int display = SelectedDisplayNote();
  // No display note selected means the default is being edited: its value and display note are
  // kept and only its look changes.
  if (display < 0) {
    int head = 0, artic = 0;
    BOOL circled = FALSE;
    const int defDisplay = map->GetDefaultBinding(&head, &artic, &circled);
    map->SetDefault(map->GetDefaultValue(), defDisplay, std::max(0, m_nHead), std::max(0, m_nArtic), m_bCircled);
  } else {
    const int note = SelectedMidiNote();
    int head = 0, artic = 0;
    BOOL circled = FALSE;
    // The new look is stored at once only if the selected MIDI note is already bound to the
    // selected display note. Any other pair beeps and leaves the map alone, while the buttons keep
    // the choice for a later Bind.
    if (note < 0 || !map->HasBinding(note) || map->GetBinding(note, &head, &artic, &circled) != display ||
        !map->SetBinding(note, display, std::max(0, m_nHead), std::max(0, m_nArtic), m_bCircled))
      MessageBeep(MB_ICONEXCLAMATION);
  }
  RedrawKey();
}

void CPercussionBindingsPropPage::OnBind() {
  CPercussionMap* map = GetMap();
  const int note = SelectedMidiNote(), display = SelectedDisplayNote();
  ReadAttributes();
  int head = 0, artic = 0;
  BOOL circled = FALSE;
  // Read before SetBinding replaces it, because the former display note may lose its star.
  const int former = map && note >= 0 && map->HasBinding(note) ? map->GetBinding(note, &head, &artic, &circled) : -1;
  if (!map || note < 0 || display < 0 ||
      !map->SetBinding(note, display, std::max(0, m_nHead), std::max(0, m_nArtic), m_bCircled)) {
    MessageBeep(MB_ICONEXCLAMATION);
    FocusMidiNotes();
    return;
  }
  RewriteMidiEntry(note);
  RewriteDisplayEntry(display);
  // Moving a MIDI note from display note 60 to 64 can change the stars of both rows, so 60 is
  // rewritten too.
  if (former >= 0 && former != display) RewriteDisplayEntry(former);
  // The default's star depends on whether its display note is in use, which this binding may have
  // changed.
  RewriteDefault();
  m_Default.SetCurSel(-1);
  UpdateButtons();
  RedrawKey();
  FocusMidiNotes();
}

void CPercussionBindingsPropPage::OnUnbind() {
  CPercussionMap* map = GetMap();
  const int note = SelectedMidiNote();
  if (!map || note < 0 || !map->HasBinding(note)) {
    MessageBeep(MB_ICONEXCLAMATION);
    FocusMidiNotes();
    return;
  }
  int head = 0, artic = 0;
  BOOL circled = FALSE;
  // Must come before RemoveBinding; afterwards the map no longer knows where the note was shown.
  const int former = map->GetBinding(note, &head, &artic, &circled);
  map->RemoveBinding(note);
  RewriteMidiEntry(note);
  RewriteDisplayEntry(former);
  RewriteDefault();
  // The note is now unbound, so this moves the display over to the default's row and attributes.
  OnMidiNoteChosen();
  FocusMidiNotes();
}

void CPercussionBindingsPropPage::OnDefaultNote() {
  CPercussionMap* map = GetMap();
  if (!map) return;
  ReadAttributes();
  int head = 0, artic = 0;
  BOOL circled = FALSE;
  const int oldDisplay = map->GetDefaultBinding(&head, &artic, &circled);
  const int note = SelectedMidiNote(), display = SelectedDisplayNote();
  // Whatever is not selected keeps its present value: with only a display note chosen, the default
  // keeps its MIDI note and takes the new display note.
  map->SetDefault(note >= 0 ? note : map->GetDefaultValue(), display >= 0 ? display : oldDisplay, std::max(0, m_nHead),
                  std::max(0, m_nArtic), m_bCircled);
  RewriteDefault();
  if (display < 0) m_Default.SetCurSel(0);
  UpdateButtons();
  RedrawKey();
  FocusMidiNotes();
}

void CPercussionBindingsPropPage::OnZapAll() {
  CPercussionMap* map = GetMap();
  if (!map) return;
  if (MessageBox(GetCachedResString(nullptr, IDS_PERC_ZAP_ALL), nullptr, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK) {
    map->RemoveAll();
    // Any row may have had a star, so the lists are refilled instead of rewriting single rows.
    FillLists();
    OnMidiNoteChosen();
  }
  FocusMidiNotes();
}

void CPercussionBindingsPropPage::UpdateButtons() {
  const CPercussionMap* map = GetMap();
  const int note = SelectedMidiNote();
  auto enable = [this](int id, BOOL on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  };
  enable(IDC_PERC_BIND, map && note >= 0 && SelectedDisplayNote() >= 0);
  enable(IDC_PERC_UNBIND, map && note >= 0 && map->HasBinding(note));
  enable(IDC_PERC_DEFAULT_NOTE, map != nullptr);
  enable(IDC_PERC_ZAP_ALL, map && map->GetCount() > 0);
  // The line joining the two selections is drawn by the page's own OnPaint, so a changed selection
  // needs a repaint of the page.
  Invalidate(FALSE);
}

void CPercussionBindingsPropPage::RedrawKey() {
  if (m_pKey && m_pKey->m_hWnd) m_pKey->Invalidate(FALSE);
}

void CPercussionBindingsPropPage::FocusMidiNotes() {
  if (m_MidiNotes.m_hWnd) m_MidiNotes.SetFocus();
}

void CPercussionBindingsPropPage::StartListening(BOOL bOn) {
  if (!bOn) m_nListeningList = 0;
  // Moving between the two lists must not start a second timer or stop one that is not running.
  if (bOn == m_bListening) return;
  m_bListening = bOn;
  if (bOn) {
    // Only notes played from now on choose.
    if (s_pfnGetLastRemoteNote) s_pfnGetLastRemoteNote(nullptr);
    SetTimer(kListenTimer, 200);
  } else {
    KillTimer(kListenTimer);
  }
}

void CPercussionBindingsPropPage::OnTimer(UINT_PTR id) {
  if (id != kListenTimer) return CGenPropertyPage::OnTimer(id);
  int note = -1;
  // Nothing new was played, or the number is no MIDI note: the selection stays.
  if (!s_pfnGetLastRemoteNote || !s_pfnGetLastRemoteNote(&note) || note < 0 || note > 127) return;
  if (m_nListeningList == IDC_PERC_MIDI_NOTES) {
    m_MidiNotes.SetCurSel(RowOfNote(m_MidiNotes, note));
    OnMidiNoteChosen();
  } else if (m_nListeningList == IDC_PERC_DISPLAY_AS) {
    const int row = RowOfNote(m_DisplayAs, note);
    // A played black key or a note outside the list has no row here, so the current choice is
    // left. The MIDI list needs no such test, as it holds all notes from 0 to 127.
    if (row < 0) return;
    m_DisplayAs.SetCurSel(row);
    OnDisplayNoteChosen();
  }
}

BOOL CPercussionBindingsPropPage::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w), code = HIWORD(w);
  const BOOL click = code == BN_CLICKED || code == BN_DOUBLECLICKED;
  switch (id) {
    case IDC_PERC_MIDI_NOTES:
    case IDC_PERC_DISPLAY_AS:
      if (code == LBN_SETFOCUS) {
        m_nListeningList = id;
        StartListening(TRUE);
      } else if (code == LBN_KILLFOCUS) {
        // The focus loss counts only if this list is still the listening one. If the other list
        // has already taken over, its id stays and the timer keeps running.
        if (m_nListeningList == id) m_nListeningList = 0;
        StartListening(m_nListeningList != 0);
      }
      else if (code == LBN_SELCHANGE) id == IDC_PERC_MIDI_NOTES ? OnMidiNoteChosen() : OnDisplayNoteChosen();
      else if (code == LBN_DBLCLK && id == IDC_PERC_DISPLAY_AS) OnDisplayDoubleClicked();
      return TRUE;
    case IDC_PERC_DEFAULT:
      if (code == LBN_SETFOCUS) OnDefaultFocused();
      else if (code == LBN_DBLCLK) OnDefaultDoubleClicked();
      return TRUE;
    case IDC_PERC_BIND:
      if (click) OnBind();
      return TRUE;
    case IDC_PERC_UNBIND:
      if (click) OnUnbind();
      return TRUE;
    case IDC_PERC_DEFAULT_NOTE:
      if (click) OnDefaultNote();
      return TRUE;
    case IDC_PERC_ZAP_ALL:
      if (click) OnZapAll();
      return TRUE;
    default:
      // The head and articulation buttons are handled as id ranges, so their ids must stay
      // consecutive; ShowAttributes and ReadAttributes count on the same order.
      if (click && ((id >= IDC_PERC_HEAD_FIRST && id <= IDC_PERC_HEAD_LAST) || id == IDC_PERC_CIRCLED ||
                    (id >= IDC_PERC_ARTIC_FIRST && id <= IDC_PERC_ARTIC_LAST))) {
        OnAttributeClicked();
        return TRUE;
      }
      return CGenPropertyPage::OnCommand(w, l);
  }
}

void CPercussionBindingsPropPage::OnPaint() {
  CGenPropertyPage::OnPaint();
  // Drawn after the base has painted, so that the page's own painting does not cover the line.
  if (m_pLine && m_MidiNotes.m_hWnd && m_DisplayAs.m_hWnd) {
    CClientDC dc(this);
    m_pLine->Draw(&dc, &m_MidiNotes, &m_DisplayAs);
  }
}

void CPercussionBindingsPropPage::OnDestroy() {
  // The timer is stopped while the window it belongs to still exists.
  StartListening(FALSE);
  if (m_pView) {
    // A saved size outside 7..128 is not put back; the view then stays at 26. The fonts are
    // rebuilt afterwards, since changing the number alone does not remake them.
    m_pView->m_nDisplayPointSize = m_nSavedPointSize >= 7 && m_nSavedPointSize <= 128 ? m_nSavedPointSize : 26;
    m_pView->CreateFonts(nullptr, FALSE);
  }
  if (m_keyFont.GetSafeHandle()) m_keyFont.DeleteObject();
  m_pLine.reset();
  // The key's window goes before its object, and both before the base tears down the page.
  if (m_pKey && m_pKey->m_hWnd) m_pKey->DestroyWindow();
  m_pKey.reset();
  CGenPropertyPage::OnDestroy();
}

// --- the stored state: the base's values, then the map ---

HRESULT CPercussionBindingsPropPage::GetClassID(CLSID* pId) {
  if (!pId) return E_POINTER;
  *pId = kClassId;
  return S_OK;
}

// Writes the base's state, a four-byte length with the lowest byte first, then the map. A full map
// of 7 + 5 * 128 = 647 bytes has the length bytes 87 02 00 00 in hex. Without a map the length is
// 0 and nothing follows. Load and GetSizeMax depend on this layout.
HRESULT CPercussionBindingsPropPage::Save(IStream* stream, BOOL clearDirty) {
  if (!stream) return E_POINTER;
  HRESULT hr = CGenPropertyPage::Save(stream, clearDirty);
  if (FAILED(hr)) return hr;
  const CPercussionMap* map = GetMap();
  std::vector<BYTE> bytes(map ? (size_t)map->GetSaveSize() : 0);
  if (map) map->SaveTo(bytes.data());
  const DWORD n = (DWORD)bytes.size();
  const BYTE len[4] = {(BYTE)n, (BYTE)(n >> 8), (BYTE)(n >> 16), (BYTE)(n >> 24)};
  ULONG wrote = 0;
  hr = stream->Write(len, 4, &wrote);
  if (FAILED(hr)) return hr;
  // A stream may report success and still take fewer bytes, so the count is checked as well.
  if (wrote != 4) return E_FAIL;
  if (n == 0) return S_OK;
  hr = stream->Write(bytes.data(), n, &wrote);
  if (FAILED(hr)) return hr;
  return wrote == n ? S_OK : E_FAIL;
}

HRESULT CPercussionBindingsPropPage::Load(IStream* stream) {
  if (!stream) return E_POINTER;
  HRESULT hr = CGenPropertyPage::Load(stream);
  if (FAILED(hr)) return hr;
  BYTE len[4] = {};
  ULONG got = 0;
  hr = stream->Read(len, 4, &got);
  if (FAILED(hr)) return hr;
  if (got != 4) return E_FAIL;
  const DWORD n = (DWORD)len[0] | (DWORD)len[1] << 8 | (DWORD)len[2] << 16 | (DWORD)len[3] << 24;
  // A map holds at most 128 bindings.
  if (n > 7 + 5 * 128) return E_FAIL;
  std::vector<BYTE> bytes(n);
  got = 0;
  if (n > 0) {
    hr = stream->Read(bytes.data(), n, &got);
    if (FAILED(hr)) return hr;
  }
  // A stream that ends early fails here, before the map is touched.
  if (got != n) return E_FAIL;
  CPercussionMap* map = GetMap();
  if (!map) return E_FAIL;
  const BOOL ok = map->LoadFrom(bytes.data(), (int)n);
  if (m_MidiNotes.m_hWnd) {
    // FillLists drops the selection, so the note is remembered and selected again. The refresh
    // runs even when LoadFrom failed, so the lists show whatever the map now holds.
    const int sel = SelectedMidiNote();
    FillLists();
    m_MidiNotes.SetCurSel(RowOfNote(m_MidiNotes, sel));
    OnMidiNoteChosen();
  }
  return ok ? S_OK : E_FAIL;
}

HRESULT CPercussionBindingsPropPage::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  HRESULT hr = CGenPropertyPage::GetSizeMax(size);
  if (FAILED(hr)) return hr;
  const CPercussionMap* map = GetMap();
  // Four bytes for the length plus the map, matching what Save adds to the base's part.
  size->QuadPart += 4 + (map ? (ULONGLONG)map->GetSaveSize() : 0);
  return S_OK;
}

// --- the key ---

void CPercussionKey::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  // The whole area is filled on each paint, because RedrawKey invalidates without erasing.
  dc.FillSolidRect(&rc, RGB(255, 255, 255));
  if (!m_pView || !m_pPage) return;
  const CPercussionMap* map = m_pPage->GetMap();
  const CTrack* track = m_pPage->GetTrack();
  if (!map) return;
  const int S = std::max(1, m_pView->StaffSpace()), NW = std::max(1, m_pView->NoteWidth());
  // Any clef other than the one-line percussion clef, or no track at all, is shown as five lines.
  const int clef = track && track->m_nClef == CLEF_PERC_ONE_LINE ? CLEF_PERC_ONE_LINE : CLEF_PERC_FIVE_LINE;
  StaffRecord st{};
  st.nClef = (signed char)clef;
  st.nTopStep = (BYTE)ClefTopStep(clef);
  const BOOL oneLine = clef == CLEF_PERC_ONE_LINE;
  // Distance from the top to the bottom line, used to center the staff. In an area 120 high with S
  // = 10 it is 40, and the top line lies 40 below the edge.
  const int height = oneLine ? 0 : 4 * S;
  st.y = rc.top + (rc.Height() - height) / 2;
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush ink(RGB(0, 0, 0));
  CBrush* oldBrush = dc.SelectObject(&ink);
  for (int i = 0; i < (oneLine ? 1 : 5); ++i) {
    const int y = oneLine ? m_pView->StepY(st, CStaffPainter::MiddleStep(st)) : st.y + i * S;
    dc.MoveTo(rc.left, y);
    dc.LineTo(rc.right, y);
  }
  int x = rc.left + MulDiv(NW, 2, 3);
  if (!oneLine) {
    // The percussion clef: two bars over the middle of the staff.
    const int w = std::max(1, NW / 4), top = st.y + S;
    dc.FillSolidRect(x, top, w, 2 * S, RGB(0, 0, 0));
    dc.FillSolidRect(x + 2 * w, top, w, 2 * S, RGB(0, 0, 0));
  }
  // Also skipped when no clef was drawn, so the heads start at the same place on both staves.
  x += 2 * NW;
  dc.SetBkMode(TRANSPARENT);
  CFont* notation = m_pView->GetFont(CStaffLayout::FONT_NOTATION);
  CFont* oldFont = notation ? dc.SelectObject(notation) : nullptr;
  dc.SetTextAlign(TA_BASELINE | TA_LEFT);
  // Draws one column: the note head on the staff, its name below, then x moves on by six note
  // widths. The name is centered three widths into the column.
  auto head = [&](int nDisplay, int nHead, int nArtic, BOOL bCircled, COLORREF color, const CString& text) {
    NoteNode n{};
    n.nStep = (signed char)DiatonicStep(nDisplay);
    n.nAccidental = ACC_HIDDEN;
    // Packs the look into one byte: head in bits 0 to 2, articulation in bits 3 to 5, circle in
    // bit 6. Head 2 with articulation 1 and a circle gives 2 + 8 + 64 = 74.
    n.nPercAttr = (BYTE)((nHead & 7) | (nArtic & 7) << 3 | (bCircled ? 0x40 : 0));
    const BOOL up = CStaffPainter::StemGoesUp(n.nStep, n.nStep, st);
    dc.SetTextColor(color);
    const int xHead = x + 5 * NW / 2;
    m_pView->DrawNote(&dc, st, &n, 8, xHead, xHead, 0, color, up);
    if (CFont* f = m_pPage->GetKeyFont()) {
      CFont* was = dc.SelectObject(f);
      const UINT a = dc.SetTextAlign(TA_TOP | TA_CENTER);
      CString t = text;
      t.TrimRight();
      dc.TextOut(x + 3 * NW, st.y + height + 3 * S, t.Left(CPercussionBindingsPropPage::MaxText));
      dc.SetTextAlign(a);
      dc.SelectObject(was);
    }
    x += 6 * NW;
  };
  const COLORREF chosen = GetScreenColor(4), plain = RGB(0, 0, 0);
  const int s = m_pPage->KeyNote();
  const BOOL bound = s >= 0 && map->HasBinding(s);
  if (bound) {
    int h = 0, a = 0;
    BOOL c = FALSE;
    const int from = map->GetBinding(s, &h, &a, &c);
    // Columns start at the selected note's display note and go upward until the width is used up.
    // MIDI notes sharing a display note follow each other in number order, so the selected one
    // need not come first.
    for (int d = from; d < 128 && x < rc.right; ++d) {
      if (!map->HasDisplayNote(d)) continue;
      for (int k = 0; k < 128 && x < rc.right; ++k) {
        // GetBinding also fills h, a and c for the call below, so it has to run for each k before
        // the head is drawn.
        if (!map->HasBinding(k) || map->GetBinding(k, &h, &a, &c) != d) continue;
        head(d, h, a, c, k == s ? chosen : plain, m_pPage->InstrumentNoteName(k));
      }
    }
  }
  int h = 0, a = 0;
  BOOL c = FALSE;
  const int d = map->GetDefaultBinding(&h, &a, &c);
  // The default comes last and takes the highlight when the selected note has no binding of its
  // own.
  head(d, h, a, c, bound ? plain : chosen, "(default)");
  // The former objects go back first, because the pen and brush are destroyed on return and must
  // not still be selected.
  if (oldFont) dc.SelectObject(oldFont);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

// --- Percussion Settings ---

BOOL EditPercussionBindings(CStaffView* pView, CTrack* pTrack, CWnd* pParent) {
  if (!pView || !pTrack || !pTrack->m_pPercMap) return FALSE;
  CPercussionMap* map = pTrack->m_pPercMap;
  // The snapshot is taken before the sheet opens, since the page changes the track's own map with
  // every click.
  std::vector<BYTE> saved((size_t)map->GetSaveSize());
  map->SaveTo(saved.data());
  CTarvelinDoc* doc = pView->GetDocument();
  if (doc) doc->SetEchoTrack(pTrack->m_nNumber);
  CString title;
  // Track numbers count from 0 inside and from 1 in the title.
  title.Format("%s -- %d", (LPCSTR)GetCachedResString(nullptr, IDS_PERC_SHEET_TITLE), pTrack->m_nNumber + 1);
  const GUID id = CPercussionBindingsPropPage::kClassId;
  CPresetAuditionPropertySheet sheet(doc, &id, nullptr, title, pParent, 0);
  CPercussionBindingsPropPage page(pView, pTrack);
  sheet.AddPage(&page);
  const BOOL ok = sheet.DoModal() == IDOK;
  // The map is edited in place: anything but OK puts it back.
  if (!ok && pTrack->m_pPercMap) pTrack->m_pPercMap->LoadFrom(saved.data(), (int)saved.size());
  if (doc) doc->SetEchoTrack(pTrack->m_nNumber);
  // The page's edits do not mark the document themselves, so this is done once, when they are
  // kept.
  if (ok && doc) doc->SetModifiedFlag(TRUE);
  return ok;
}
