/*
 * Edits a copy of a chord event and manages a library of chords, in which a group is a track with
 * one clip and a chord is an event in that clip. m_pGroup points to the chosen group's clip, or is
 * null, and the name list is built from it, so FillGroups ends with FillNames. The grid edits
 * m_chord directly and the handlers call UpdateControls to match the buttons to the new state.
 * Save, Delete and a finished import write the library at once, whereas the caller's event waits
 * for OK. A strum runs on a timer while the dialog is disabled.
 */
#include "CChordPropsDlg.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "AfxMsgBox.h"
#include "AfxRes.h"
#include "AfxShell.h"
#include "CAppShell.h"
#include "CFileDialog.h"
#include "COngoingProcessDlg.h"
#include "CProperty.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "ChordDiagram.h"
#include "ChordLibrary.h"
#include "ChordRes.h"
#include "SongFile.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Time.h"

// When set, this is called in place of ShowPercentDone; a FALSE result stops the import.
std::function<BOOL(CWnd*, DWORD, DWORD, LPCSTR)> CChordPropsDlg::s_progress;

namespace {
// Both limits are given to the edit fields and applied again in ComboText, because CB_LIMITTEXT
// restricts typing but not text set by the program.
constexpr int kNameMax = 128, kGroupMax = 63;
constexpr int kHelpContext = 0x20000 + IDD_CHORD_PROPS;

struct FingerButton {
  int id, finger;
};
// The constructor, UpdateControls and ShowFinger all walk this table, so a button added here gets
// its command, its enabling and its check mark.
constexpr FingerButton kFingers[] = {{IDC_CHORD_FINGER_1, 1}, {IDC_CHORD_FINGER_2, 2}, {IDC_CHORD_FINGER_3, 3},
                                     {IDC_CHORD_FINGER_4, 4}, {IDC_CHORD_FINGER_T, 5}, {IDC_CHORD_FINGER_O, 0},
                                     {IDC_CHORD_FINGER_X, -1}};

// The name and the grid of one chord into another; its time and the rest
// of the event stay.
void CopyChord(CEvent& to, const CEvent& from) {
  to.SetText(from.GetText() ? from.GetText() : "");
  const int n = from.GetChordStringCount();
  // The string count goes first, so that the finger and fret setters address strings the target
  // already has.
  to.SetChordStringCount(n);
  for (int i = 0; i < n; ++i) {
    to.SetChordFinger(i, from.GetChordFinger(i));
    to.SetChordFret(i, from.GetChordFret(i));
  }
}

BOOL Progress(CWnd* pOwner, DWORD nDone, DWORD nTotal, LPCSTR caption) {
  if (CChordPropsDlg::s_progress) return CChordPropsDlg::s_progress(pOwner, nDone, nTotal, caption);
  return ShowPercentDone(pOwner, nDone, nTotal, caption, 0);
}

// The clip of a group's track: its one clip. A group saved without chords
// comes back without a clip, and gets an empty one to take chords again.
CStream* GroupClip(CTrack* t) {
  if (!t) return nullptr;
  if (t->GetClipCount() == 0) CStream::Create(t, 0, TRUE);
  // The count is taken again, so a failed Create gives null, and so does a track with two or more
  // clips.
  return t->GetClipCount() == 1 ? t->GetClip(0) : nullptr;
}

// The folder of the last import, for the run.
std::string& LastImportFolder() {
  static std::string s_folder;
  return s_folder;
}
}  // namespace

CChordPropsDlg::CChordPropsDlg(const CEvent& chord, CTrack* pTrack, CSeq* pLibrary, CWnd* pParent)
    : CGenDialog(IDD_CHORD_PROPS, pParent), m_chord(chord), m_time((int)chord.GetTime(), 0, INT_MAX),
      m_pTrack(pTrack), m_pLibrary(pLibrary) {
  m_pSong = pTrack ? pTrack->m_pSeq : nullptr;
  BindProperty(IDC_CHORD_TIME, &m_time);
  OnCommandId(IDC_CHORD_SAVE, [this] { OnSave(); });
  OnCommandId(IDC_CHORD_DELETE, [this] { OnDelete(); });
  OnCommandId(IDC_CHORD_IMPORT, [this] { OnImport(); });
  OnCommandId(IDC_CHORD_NEW_GRID, [this] { OnNewGrid(); });
  OnCommandId(IDC_CHORD_REMOVE_GRID, [this] { OnRemoveGrid(); });
  OnCommandId(IDC_CHORD_PLAY, [this] { OnPlay(); });
  OnCommandId(IDHELP, [this] {
    CString help = CAppShell::Get() ? CAppShell::Get()->m_pathHelp.GetFolder() : CString();
    WinHelp(m_hWnd, (help + "/index.html").GetString(), HELP_CONTEXT, kHelpContext);
  });
  for (const FingerButton& b : kFingers)
    OnCommandId(b.id, [this, finger = b.finger] {
      // The choice leaves the chord as it is; the grid reads m_nFinger through its pointer at the
      // next click.
      m_nFinger = finger;
      m_bDeleteGroup = FALSE;
      UpdateControls();
    });
  OnControlNotify(IDC_CHORD_NAME, CBN_SELCHANGE, [this] { OnNameChosen(); });
  OnControlNotify(IDC_CHORD_NAME, CBN_EDITCHANGE, [this] { OnNameTyped(); });
  OnControlNotify(IDC_CHORD_NAME, CBN_DROPDOWN, [this] { OnNameListShown(); });
  OnControlNotify(IDC_CHORD_NAME, CBN_CLOSEUP, [this] { OnNameListShown(); });
  OnControlNotify(IDC_CHORD_GROUP, CBN_SELCHANGE, [this] { OnGroupChosen(); });
  OnControlNotify(IDC_CHORD_GROUP, CBN_EDITCHANGE, [this] { OnGroupTyped(); });
  // Where the focus is decides what "&Delete" removes.
  OnControlNotify(IDC_CHORD_GROUP, CBN_SETFOCUS, [this] {
    m_bDeleteGroup = TRUE;
    UpdateControls();
  });
  OnControlNotify(IDC_CHORD_NAME, CBN_SETFOCUS, [this] {
    m_bDeleteGroup = FALSE;
    UpdateControls();
  });
  OnControlNotify(IDC_CHORD_TIME, EN_SETFOCUS, [this] {
    // While the time field has the focus, UpdateControls keeps Save and Delete off.
    m_bTimeFocus = TRUE;
    m_bDeleteGroup = FALSE;
    UpdateControls();
  });
  OnControlNotify(IDC_CHORD_TIME, EN_KILLFOCUS, [this] {
    m_bTimeFocus = FALSE;
    UpdateControls();
  });
}

CChordPropsDlg::~CChordPropsDlg() = default;

CString CChordPropsDlg::ComboText(int nId, int nMax) const {
  CString s;
  if (CWnd* w = GetDlgItem(nId)) w->GetWindowText(s);
  return s.GetLength() > nMax ? s.Left(nMax) : s;
}

BOOL CChordPropsDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  // A drop-down box's template height holds its list; the box itself is
  // one line, as high as the time field.
  CRect line(0, 0, 0, 12);
  MapDialogRect(&line);
  for (int id : {IDC_CHORD_NAME, IDC_CHORD_GROUP})
    if (CWnd* box = GetDlgItem(id)) {
      CRect r;
      box->GetWindowRect(&r);
      ScreenToClient(&r);
      box->MoveWindow(r.left, r.top, r.Width(), line.Height());
      box->SendMessage(CB_LIMITTEXT, id == IDC_CHORD_NAME ? kNameMax : kGroupMax);
    }
  if (m_grid.CreateOver(IDC_CHORD_GRID, this)) {
    CRect r;
    m_grid.GetClientRect(&r);
    LOGFONT lf{};
    // The height follows the grid's width: 200 pixels give 20, then 28, and the minus sign asks
    // for that character height without internal leading.
    lf.lfHeight = -MulDiv(MulDiv(r.Width(), 1, 10), 7, 5);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GetTextCharSet();
    lf.lfOutPrecision = 4;  // TrueType precision
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    // One byte less than the array is copied, so the zeroed structure keeps its terminator.
    std::strncpy(lf.lfFaceName, AfxLoadResString(IDS_CHORD_GRID_FACE).c_str(), LF_FACESIZE - 1);
    m_gridFont.CreateFontIndirect(&lf);
  }
  // The grid works on the dialog's own members through these pointers, so its clicks change
  // m_chord and m_nFinger without a copy back.
  m_grid.m_pChord = &m_chord;
  m_grid.m_pFinger = &m_nFinger;
  m_grid.m_pTrack = m_pTrack;
  m_grid.m_pFont = m_gridFont.m_hObject ? &m_gridFont : nullptr;
  m_grid.m_onEdit = [this] {
    m_bDeleteGroup = FALSE;
    // A click can move m_nFinger on to the next finger, so the check marks have to follow.
    ShowFinger();
    UpdateControls();
  };
  SetDlgItemText(IDC_CHORD_NAME, m_chord.GetText() ? m_chord.GetText() : "");
  // The default name is only a proposal: FillGroups chooses the group of that name, or clears the
  // text when the library has none.
  SetDlgItemText(IDC_CHORD_GROUP, AfxLoadResString(IDS_CHORD_DEFAULT_GROUP).c_str());
  FillGroups();
  ShowFinger();
  UpdateControls();
  if (CWnd* name = GetDlgItem(IDC_CHORD_NAME)) GotoDlgCtrl(name);
  return FALSE;
}

int CChordPropsDlg::FindGroupEntry(const CString& text) const {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_CHORD_GROUP));
  if (!list || text.IsEmpty()) return -1;
  for (int i = 0, n = list->GetCount(); i < n; ++i) {
    CString entry;
    list->GetLBText(i, entry);
    // Case is ignored but the whole name must match. The result is a position in the list, not a
    // track number.
    if (entry.CompareNoCase(text) == 0) return i;
  }
  return -1;
}

void CChordPropsDlg::FillGroups() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_CHORD_GROUP));
  if (!list) return;
  // The text is read before ResetContent, since it decides which group is chosen again in the new
  // list.
  const CString text = ComboText(IDC_CHORD_GROUP, kGroupMax);
  list->ResetContent();
  if (m_pLibrary)
    for (int i = 0, n = m_pLibrary->m_Tracks.GetSize(); i < n; ++i) {
      CTrack* t = m_pLibrary->m_Tracks.GetValueAt(i);
      const int at = list->AddString(t->m_strName.c_str());
      // The track number is kept with the entry, so finding the group does not depend on the order
      // of the list.
      list->SetItemData(at, (DWORD_PTR)t->m_nNumber);
    }
  m_pGroup = nullptr;
  const int match = FindGroupEntry(text);
  if (match >= 0) {
    list->SetCurSel(match);
    m_pGroup = GroupClip(m_pLibrary->GetTrack((int)list->GetItemData(match)));
  } else {
    list->SetCurSel(-1);
    SetDlgItemText(IDC_CHORD_GROUP, "");
  }
  FillNames();
}

void CChordPropsDlg::FillNames() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_CHORD_NAME));
  if (!list) return;
  const CString typed = ComboText(IDC_CHORD_NAME, kNameMax);
  list->ResetContent();
  if (m_pGroup)
    for (int i = 0, n = m_pGroup->GetEventCount(); i < n; ++i) {
      const CEvent* e = m_pGroup->GetEventRef(i);
      if (!e || e->GetType() != CEvent::Chord) continue;
      const int at = list->AddString(e->GetText() ? e->GetText() : "");
      // This index into the clip goes stale when events are added or removed, so the list has to
      // be filled again after such a change.
      list->SetItemData(at, (DWORD_PTR)i);
    }
  // A filled list has nothing chosen: the typed name is not an entry's.
  list->SetCurSel(-1);
  SetDlgItemText(IDC_CHORD_NAME, typed);
  // The entry of the typed name is brought into view without being chosen:
  // the same name for a one-letter name, one it begins otherwise.
  if (!typed.IsEmpty()) {
    const int at = typed.GetLength() == 1 ? list->FindStringExact(-1, typed)
                                          : (int)list->SendMessage(CB_FINDSTRING, (WPARAM)-1, (LPARAM)(LPCSTR)typed);
    if (at >= 0) list->SetTopIndex(at);
  }
}

void CChordPropsDlg::OnNameChosen() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_CHORD_NAME));
  const int sel = list ? list->GetCurSel() : -1;
  if (sel < 0 || !m_pGroup) return;
  const int index = (int)list->GetItemData(sel);
  if (index < 0 || index >= m_pGroup->GetEventCount()) return;
  // Sounding strings go off while m_chord still has the frets they were started with.
  m_grid.Silence();
  m_chord.SetChordStringCount(0);
  // The name and grid are replaced, but the time of the edited chord stays.
  CopyChord(m_chord, m_pGroup->GetEventAt(index));
  m_bTypingName = FALSE;
  m_bDeleteGroup = FALSE;
  m_grid.Invalidate();
  UpdateControls();
}

void CChordPropsDlg::OnNameTyped() {
  m_chord.SetText(ComboText(IDC_CHORD_NAME, kNameMax).GetString());
  // The list may still have a selection, but the typed text is no longer that entry's; the flag
  // keeps Delete from taking it as chosen.
  m_bTypingName = TRUE;
  m_grid.Invalidate();
  UpdateControls();
}

void CChordPropsDlg::OnNameListShown() {
  // A one-letter name is a chord of its own ("D"), not the first of the
  // names that start with it ("Db"): the list takes the exact entry.
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_CHORD_NAME));
  const CString name = ComboText(IDC_CHORD_NAME, kNameMax);
  if (!list || name.GetLength() != 1) return;
  const int cur = list->GetCurSel();
  // The search starts after the current entry and wraps round. With entry 2 current, a match at 5
  // is taken, while one at 1 or a result of -1 fails the test below.
  const int at = list->FindStringExact(cur, name);
  if (at > cur) {
    list->SetCurSel(at);
    // Selecting an entry puts its spelling in the edit field; the user's own, perhaps in another
    // case, is put back.
    SetDlgItemText(IDC_CHORD_NAME, name);
  }
}

void CChordPropsDlg::OnGroupChosen() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_CHORD_GROUP));
  const int sel = list ? list->GetCurSel() : -1;
  if (sel < 0 || !m_pLibrary) return;
  CStream* clip = GroupClip(m_pLibrary->GetTrack((int)list->GetItemData(sel)));
  // Choosing the same group again keeps the name list and its selection.
  if (clip != m_pGroup) {
    m_pGroup = clip;
    FillNames();
  }
  UpdateControls();
}

void CChordPropsDlg::OnGroupTyped() {
  // Typing leaves no group chosen, even when the text equals a listed name; an existing group is
  // taken by choosing it from the list.
  m_pGroup = nullptr;
  FillNames();
  UpdateControls();
}

void CChordPropsDlg::UpdateControls() {
  if (!m_hWnd || IsStrumming()) return;
  const BOOL strings = m_chord.GetChordStringCount() > 0;
  const CString group = ComboText(IDC_CHORD_GROUP, kGroupMax);
  const BOOL known = FindGroupEntry(group) >= 0;
  // A new group needs a name; a known one takes the chord when it has a grid.
  const BOOL save = !m_bTimeFocus && ((!known && !group.IsEmpty()) || (known && m_pGroup && strings));
  auto* names = static_cast<CComboBox*>(GetDlgItem(IDC_CHORD_NAME));
  const BOOL chosen = names && names->GetCurSel() >= 0 && !m_bTypingName;
  // Delete needs a chosen group in both cases; for a chord it also needs an entry chosen from the
  // list.
  const BOOL del = !m_bTimeFocus && m_pGroup && (m_bDeleteGroup || chosen);
  auto enable = [this](int id, BOOL on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  };
  enable(IDC_CHORD_SAVE, save);
  enable(IDC_CHORD_DELETE, del);
  enable(IDC_CHORD_REMOVE_GRID, strings);
  enable(IDC_CHORD_PLAY, strings);
  enable(IDC_CHORD_FINGER, strings);
  for (const FingerButton& b : kFingers) enable(b.id, strings);
}

void CChordPropsDlg::ShowFinger() {
  for (const FingerButton& b : kFingers) CheckDlgButton(b.id, b.finger == m_nFinger ? BST_CHECKED : BST_UNCHECKED);
}

// A failure is reported here, so the callers carry on without checking; the library in memory
// keeps the change.
BOOL CChordPropsDlg::WriteLibrary() {
  if (SaveChordLibrary(m_pLibrary, ChordLibraryPath().c_str())) return TRUE;
  AfxMessageBox(IDS_CHORD_CANNOT_SAVE);
  return FALSE;
}

CStream* CChordPropsDlg::MakeGroup(const CString& name) {
  CTrack* t = nullptr;
  CStream* clip = nullptr;
  // The new group takes a free track number. Failure of any step gives null after a message, so
  // callers add none of their own. Writing the file and choosing the group are left to them.
  if (m_pLibrary && m_pLibrary->FindOrCreateTrack(FirstFreeChordGroup(m_pLibrary), &t, TRUE) && t) {
    t->SetName(name.GetString());
    clip = CStream::Create(t, 0, TRUE);
  }
  if (!clip) AfxMessageBox(IDS_CHORD_OUT_OF_MEMORY);
  return clip;
}

void CChordPropsDlg::OnSave() {
  const CString group = ComboText(IDC_CHORD_GROUP, kGroupMax);
  if (FindGroupEntry(group) < 0) {
    if (group.IsEmpty() || !MakeGroup(group)) return;
    WriteLibrary();
    // With the new name in the box, FillGroups finds the group just made and sets m_pGroup, which
    // the store below needs. A chord without a grid is not stored, but the new group remains.
    SetDlgItemText(IDC_CHORD_GROUP, group);
    FillGroups();
  }
  if (m_pGroup && m_chord.GetChordStringCount() > 0) {
    m_chord.SetText(ComboText(IDC_CHORD_NAME, kNameMax).GetString());
    if (!StoreChordInGroup(m_pGroup, m_chord)) {
      AfxMessageBox(IDS_CHORD_OUT_OF_MEMORY);
      return;
    }
    WriteLibrary();
    // Storing can change the clip's events, so the indexes kept in the name list are renewed.
    FillNames();
  }
  UpdateControls();
}

void CChordPropsDlg::OnDelete() {
  auto* groups = static_cast<CComboBox*>(GetDlgItem(IDC_CHORD_GROUP));
  auto* names = static_cast<CComboBox*>(GetDlgItem(IDC_CHORD_NAME));
  if (!groups || !names) return;
  CString text;
  // The last focus decides: the group box sets this flag, while the name box, the time field, a
  // finger button or a grid edit clears it.
  if (m_bDeleteGroup) {
    const int sel = groups->GetCurSel();
    if (sel < 0 || !m_pLibrary) {
      MessageBeep(0);
      return;
    }
    CString name;
    groups->GetLBText(sel, name);
    text.Format(AfxLoadResString(IDS_CHORD_DELETE_GROUP).c_str(), name.GetString());
    if (AfxMessageBox(text.GetString(), MB_OKCANCEL) != IDOK) return;
    m_grid.Silence();
    CTrack::Delete(m_pLibrary->GetTrack((int)groups->GetItemData(sel)));
    // The clip went with its track, so the pointer is dropped before anything can use it.
    m_pGroup = nullptr;
    WriteLibrary();
    SetDlgItemText(IDC_CHORD_GROUP, "");
    FillGroups();
    if (const int n = groups->GetCount(); n > 0) {
      // The selection stays at the same place or moves to the new last entry: deleting entry 4 of
      // 0 to 4 leaves four, and entry 3 is chosen. SetCurSel sends no CBN_SELCHANGE, hence the
      // direct call.
      groups->SetCurSel(std::min(sel, n - 1));
      OnGroupChosen();
    }
  } else {
    const int sel = names->GetCurSel();
    if (sel < 0 || !m_pGroup) {
      MessageBeep(0);
      return;
    }
    CString name;
    names->GetLBText(sel, name);
    text.Format(AfxLoadResString(IDS_CHORD_DELETE_CHORD).c_str(), name.GetString(),
                ComboText(IDC_CHORD_GROUP, kGroupMax).GetString());
    if (AfxMessageBox(text.GetString(), MB_OKCANCEL) != IDOK) return;
    m_pGroup->RemoveEvents((int)names->GetItemData(sel), 1);
    WriteLibrary();
    m_chord.SetText("");
    SetDlgItemText(IDC_CHORD_NAME, "");
    FillNames();
    if (const int n = names->GetCount(); n > 0) names->SetCurSel(std::min(sel, n - 1));
    // Cleared so that Delete counts the newly selected neighbour as chosen.
    m_bTypingName = FALSE;
  }
  UpdateControls();
}

void CChordPropsDlg::OnImport() {
  CFileDialog dlg(TRUE, "liw", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                  AfxLoadResString(IDS_CHORD_IMPORT_FILTER).c_str(), this);
  const std::string title = AfxLoadResString(IDS_CHORD_IMPORT_TITLE);
  dlg.m_ofn.lpstrTitle = title.c_str();
  if (!LastImportFolder().empty()) dlg.m_ofn.lpstrInitialDir = LastImportFolder().c_str();
  if (dlg.DoModal() != IDOK) return;
  const std::string path = dlg.GetPathName();
  // "/songs/a.liw" gives "/songs/". Without a slash, npos + 1 wraps to 0 and the folder is empty,
  // so the next import sets no initial directory.
  LastImportFolder() = path.substr(0, path.find_last_of('/') + 1);
  CSeq* song = CSeq::Create();
  if (!song) {
    AfxMessageBox(IDS_CHORD_OUT_OF_MEMORY);
    AbandonImport();
    return;
  }
  const int r = SeqLoadSongFile(song, path.c_str());
  if (SeqFileResultIsError(r)) {
    // Nothing was taken from a file that cannot be read: the library and
    // the dialog stay as they were.
    CSeq::Destroy(song);
    AfxMessageBox(SeqGetFileResultText(r));
    return;
  }
  auto usable = [](CTrack* t) { return t && t->GetClipCount() == 1; };
  auto chordWithGrid = [](const CEvent* e) { return e && e->GetType() == CEvent::Chord && e->GetChordStringCount() > 0; };
  // A first pass counts the chords to be taken, using the same tests as the import loop, so that
  // progress has a total.
  DWORD total = 0;
  for (int i = 0; i < song->m_Tracks.GetSize(); ++i)
    if (CTrack* t = song->m_Tracks.GetValueAt(i); usable(t))
      for (int k = 0, n = t->GetClip(0)->GetEventCount(); k < n; ++k) total += chordWithGrid(t->GetClip(0)->GetEventRef(k));
  const std::string caption = AfxLoadResString(IDS_CHORD_IMPORT_PROGRESS);
  // Progress is reported about a hundred times: 250 chords give a step of 2. The minimum of 1
  // keeps the remainder below from dividing by zero when there are few.
  const DWORD every = std::max<DWORD>(1, total / 100);
  DWORD done = 0;
  BOOL failed = FALSE;
  if (total) failed = !Progress(this, 0, total, caption.c_str());
  for (int i = 0; i < song->m_Tracks.GetSize() && !failed; ++i) {
    CTrack* t = song->m_Tracks.GetValueAt(i);
    if (!usable(t)) continue;
    CStream* group = nullptr;
    for (int g = 0; g < m_pLibrary->m_Tracks.GetSize() && !group; ++g) {
      CTrack* lt = m_pLibrary->m_Tracks.GetValueAt(g);
      // A track joins the first library group with its name, ignoring case; if there is none, a
      // new group is made, even for a track without chords.
      if (CString(lt->m_strName.c_str()).CompareNoCase(t->m_strName.c_str()) == 0) group = GroupClip(lt);
    }
    if (!group && !(group = MakeGroup(t->m_strName.c_str()))) {
      failed = TRUE;
      break;
    }
    CStream* from = t->GetClip(0);
    for (int k = 0; k < from->GetEventCount(); ++k) {
      const CEvent* e = from->GetEventRef(k);
      if (!chordWithGrid(e)) continue;
      if (!StoreChordInGroup(group, *e)) {
        AfxMessageBox(IDS_CHORD_OUT_OF_MEMORY);
        failed = TRUE;
        break;
      }
      // A FALSE result counts as a failure like any other, so stopping halfway drops the whole
      // import.
      if (++done % every == 0 && !Progress(this, done, total, caption.c_str())) {
        failed = TRUE;
        break;
      }
    }
  }
  if (total) Progress(this, 0, 0, nullptr);
  // The events read above belong to this song, so it is destroyed after the last of them has been
  // stored.
  CSeq::Destroy(song);
  if (failed) {
    AbandonImport();
    return;
  }
  // The file is written once, after everything has been taken, so an abandoned import leaves it as
  // it was.
  WriteLibrary();
  FillGroups();
  UpdateControls();
}

void CChordPropsDlg::AbandonImport() {
  // What the import changed is dropped with the whole library, which is
  // read again from its file on next use; the dialog ends as cancelled.
  m_pGroup = nullptr;
  // The dialog still holds m_pLibrary, so discarding it is left to EditChordEvent once DoModal has
  // returned.
  m_bLibraryDiscarded = TRUE;
  EndDialog(IDCANCEL);
}

void CChordPropsDlg::OnNewGrid() {
  m_grid.Silence();
  m_chord.SetChordStringCount(CChordGridControl::kStrings);
  for (int i = 0; i < CChordGridControl::kStrings; ++i) {
    // All six strings start muted, so the strum and the audition skip them until a click gives
    // them a finger or opens them.
    m_chord.SetChordFinger(i, -1);
    m_chord.SetChordFret(i, -1);
  }
  m_nFinger = 1;
  ShowFinger();
  m_grid.Invalidate();
  UpdateControls();
}

void CChordPropsDlg::OnRemoveGrid() {
  m_grid.Silence();
  m_chord.SetChordStringCount(0);
  m_grid.Invalidate();
  UpdateControls();
}

void CChordPropsDlg::OnPlay() {
  if (IsStrumming()) return;
  // The grid has open notes for exactly six strings; any other count, including no grid, gets a
  // beep.
  if (m_chord.GetChordStringCount() != CChordGridControl::kStrings) {
    MessageBeep(0);
    return;
  }
  m_grid.Silence();
  m_nStrumNext = 0;
  m_nStrumLastString = -1;
  // No input while it plays; messages are still handled.
  EnableWindow(FALSE);
  SetTimer(kStrumTimer, kStrumPollMs);
  // Called directly so that the first string sounds at once instead of after the first timer tick.
  StepStrum();
}

void CChordPropsDlg::StepStrum() {
  if (!IsStrumming()) return;
  const DWORD now = timeGetTime();
  for (; m_nStrumNext < CChordGridControl::kStrings; ++m_nStrumNext) {
    // Muted strings are passed over without a wait, so they leave no gap in the strum.
    if (m_chord.GetChordFinger(m_nStrumNext) == -1) continue;
    // The string stays next in line for a later tick. The unsigned difference holds when the clock
    // wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (m_nStrumLastString >= 0 && now - m_dwStrumLast < kStrumStepMs) return;
    m_grid.SoundString(m_nStrumNext, TRUE);
    m_dwStrumLast = now;
    m_nStrumLastString = m_nStrumNext;
  }
  // With m_nStrumNext at 6 the strum still counts as running while the chord is held. If every
  // string was muted there is nothing to hold, and it ends at once.
  if (m_nStrumLastString >= 0 && now - m_dwStrumLast < kStrumHoldMs) return;
  EndStrum();
}

void CChordPropsDlg::EndStrum(BOOL bRestoreInput) {
  if (!IsStrumming()) return;
  KillTimer(kStrumTimer);
  // Reset before UpdateControls is called, as that does nothing during a strum.
  m_nStrumNext = -1;
  for (int i = 0; i < CChordGridControl::kStrings; ++i)
    if (m_grid.IsSounding(i)) m_grid.SoundString(i, FALSE);
  // A dialog that is closing passes FALSE and gets neither its input nor the focus back.
  if (!m_hWnd || !bRestoreInput) return;
  // Input comes back before SetFocus, since a child of a disabled window cannot take the focus
  // properly.
  EnableWindow(TRUE);
  UpdateControls();
  if (CWnd* play = GetDlgItem(IDC_CHORD_PLAY)) play->SetFocus();
}

void CChordPropsDlg::OnTimer(UINT_PTR nId) {
  if (nId == kStrumTimer) {
    StepStrum();
    return;
  }
  CGenDialog::OnTimer(nId);
}

void CChordPropsDlg::OnOK() {
  // OK is ignored during a strum, whereas Cancel ends the strum and closes the dialog.
  if (IsStrumming()) return;
  CGenDialog::OnOK();
}

void CChordPropsDlg::OnCancel() {
  EndStrum(FALSE);
  m_grid.Silence();
  CGenDialog::OnCancel();
}

void CChordPropsDlg::OnDestroy() {
  // Covers the ways out that bypass OnCancel, such as OK or an abandoned import. After OnCancel
  // both calls find nothing left to stop.
  EndStrum(FALSE);
  m_grid.Silence();
  CGenDialog::OnDestroy();
}

int EditChordEvent(CEvent& chord, CTrack* pTrack, CWnd* pParent) {
  CSeq* library = GetChordLibrary();
  if (!library) {
    AfxMessageBox(IDS_CHORD_OUT_OF_MEMORY);
    return 0;
  }
  CChordPropsDlg dlg(chord, pTrack, library, pParent);
  const INT_PTR r = dlg.DoModal();
  // Done before the result is looked at, because an abandoned import ends the dialog with
  // IDCANCEL.
  if (dlg.m_bLibraryDiscarded) DiscardChordLibrary();
  if (r != IDOK) return 0;
  CopyChord(chord, dlg.m_chord);
  // CopyChord leaves the time alone, so it is taken from the dialog's time property, whose range
  // of 0 to INT_MAX fits a DWORD.
  chord.SetTime((DWORD)dlg.m_time.m_nValue);
  return 1;
}
