/*
 * Turns the player's menu commands into calls on the playlist controller and keeps the document's
 * modified flag in step with the list. The constructor binds command ids to handlers and to the
 * tests that grey menu items. The controller is looked up through the document's view at every
 * use, never stored, so callers must allow for a null one. Delete, cut and paste share one path:
 * find the selected line, record undo, let the controller change the list, set the modified flag,
 * refresh the view's buttons. Opening and saving hand the file to the same controller.
 */
#include "CCarousetDoc.h"

#include <sys/stat.h>

#include "CCarousetView.h"
#include "CAddFilesDlg.h"
#include "CCarousetApp.h"
#include "CCarousetOptions.h"
#include "CFileInfoDlg.h"
#include "CSearchDlg.h"
#include "CPlaylistCtrl.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CCarousetDoc, CDocument)

CCarousetDoc::CCarousetDoc() {
  OnCommandId(ID_DELETE, [this] { OnDelete(); });
  OnCommandId(ID_EDIT_CUT, [this] { OnCut(); });
  OnCommandId(ID_EDIT_COPY, [this] { OnCopy(); });
  OnCommandId(ID_EDIT_PASTE, [this] { OnPaste(); });
  OnCommandId(ID_ADD_FILES, [this] { OnAddFiles(); });
  OnCommandId(ID_INSERT, [this] { OnAddFiles(); });
  OnCommandId(ID_EDIT_UNDO, [this] {
    if (CPlaylistCtrl* c = GetCtrl()) c->UndoEdit();
    if (CCarousetView* v = GetView()) v->UpdateButtons();
  });
  OnCommandId(ID_EDIT_REDO, [this] {
    if (CPlaylistCtrl* c = GetCtrl()) c->RedoEdit();
    if (CCarousetView* v = GetView()) v->UpdateButtons();
  });
  OnCommandId(ID_FIND, [this] { OnFind(); });
  OnCommandId(ID_FIND_NEXT, [this] {
    if (CPlaylistCtrl* c = GetCtrl()) c->GoToFound(c->FindNextEntry());
    if (CCarousetView* v = GetView()) v->UpdateButtons();
  });
  OnUpdateCommandUI(ID_FIND, [this](CCmdUI* ui) { ui->Enable(HasEntry()); });
  OnUpdateCommandUI(ID_FIND_NEXT, [this](CCmdUI* ui) {
    // Going on to the next match needs a text from an earlier search and a second entry to go to.
    ui->Enable(GetCtrl() && GetCtrl()->GetEntryCount() >= 2 && !GetCtrl()->GetSearchText().empty());
  });
  OnCommandId(ID_SHOW_FILE_INFO, [this] { OnShowFileInfo(); });
  OnUpdateCommandUI(ID_SHOW_FILE_INFO, [this](CCmdUI* ui) {
    ui->Enable(HasEntry());
    ui->SetCheck(CarousetOptions().m_bShowTarvFileInfo ? 1 : 0);
  });
  OnCommandId(ID_SORT, [this] {
    if (CPlaylistCtrl* c = GetCtrl()) c->SortEntries();
  });
  // The five player commands differ only in the controller method they run, so it is passed as a
  // member pointer.
  auto transport = [this](void (CPlaylistCtrl::*fn)()) {
    if (CPlaylistCtrl* c = GetCtrl()) {
      (c->*fn)();
      // Focus returns to the list, so the keyboard goes on working there after a button or menu
      // command.
      c->GetList()->SetFocus();
    }
    if (CCarousetView* v = GetView()) v->UpdateButtons();
  };
  OnCommandId(ID_PLAY, [transport] { transport(&CPlaylistCtrl::OnPlay); });
  OnCommandId(ID_STOP, [transport] { transport(&CPlaylistCtrl::OnStop); });
  OnCommandId(ID_NEXT, [transport] { transport(&CPlaylistCtrl::OnNext); });
  OnCommandId(ID_PREV, [transport] { transport(&CPlaylistCtrl::OnPrev); });
  OnCommandId(ID_REWIND, [transport] { transport(&CPlaylistCtrl::OnRewind); });
  // Without a controller this is false, so the tests built on it need no null check of their own.
  auto playing = [this] { return GetCtrl() && GetCtrl()->IsPlaying(); };
  OnUpdateCommandUI(ID_PLAY, [this, playing](CCmdUI* ui) { ui->Enable(HasEntry() && !playing()); });
  OnUpdateCommandUI(ID_STOP, [this, playing](CCmdUI* ui) { ui->Enable(HasEntry() && playing()); });
  auto anEntry = [this](CCmdUI* ui) { ui->Enable(HasEntry()); };
  OnUpdateCommandUI(ID_NEXT, anEntry);
  OnUpdateCommandUI(ID_PREV, anEntry);
  OnUpdateCommandUI(ID_REWIND, anEntry);
  // Delete is greyed during playback but Cut is not; RemoveSelected applies the same difference.
  OnUpdateCommandUI(ID_DELETE, [this, playing](CCmdUI* ui) { ui->Enable(HasEntry() && !playing()); });
  OnUpdateCommandUI(ID_EDIT_CUT, anEntry);
  OnUpdateCommandUI(ID_EDIT_COPY, anEntry);
  OnUpdateCommandUI(ID_EDIT_PASTE, [this](CCmdUI* ui) { ui->Enable(GetCtrl() && GetCtrl()->HasClipboard()); });
  OnUpdateCommandUI(ID_EDIT_UNDO, [this](CCmdUI* ui) { ui->Enable(GetCtrl() && GetCtrl()->CanUndo()); });
  OnUpdateCommandUI(ID_EDIT_REDO, [this](CCmdUI* ui) { ui->Enable(GetCtrl() && GetCtrl()->CanRedo()); });
  OnUpdateCommandUI(ID_SORT, [this](CCmdUI* ui) { ui->Enable(GetCtrl() && GetCtrl()->GetEntryCount() >= 2); });
}

CCarousetView* CCarousetDoc::GetView() const {
  for (CView* v : GetViews())
    if (auto* cv = dynamic_cast<CCarousetView*>(v)) return cv;
  return nullptr;
}

// Null when there is no view, and also until the view's OnCreate has made its controller.
CPlaylistCtrl* CCarousetDoc::GetCtrl() const {
  CCarousetView* v = GetView();
  return v ? v->GetCtrl() : nullptr;
}

BOOL CCarousetDoc::HasEntry() const { return GetCtrl() && GetCtrl()->GetEntryCount() > 0; }

void CCarousetDoc::ResetList() {
  CPlaylistCtrl* c = GetCtrl();
  if (!c) return;
  c->GetList()->ResetContent();
  c->AppendEndLine();
  c->GetList()->SetCurSel(0);
  if (CCarousetView* v = GetView()) v->UpdateButtons();
  c->GetList()->SetFocus();
}

BOOL CCarousetDoc::OnNewDocument() {
  // Playback ends and the entry is closed before the list is emptied. Without a controller both
  // this and ResetList do nothing, and the view adds the first end line itself in OnCreate.
  if (CPlaylistCtrl* c = GetCtrl()) {
    c->StopPlayback();
    c->CloseEntry();
  }
  if (!CDocument::OnNewDocument()) return FALSE;
  ResetList();
  return TRUE;
}

BOOL CCarousetDoc::OnOpenDocument(LPCSTR lpszPathName) {
  struct stat st;
  if (lpszPathName && ::stat(lpszPathName, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
    // An empty file is a new play list that already has its name.
    return OnNewDocument();
  }
  CPlaylistCtrl* c = GetCtrl();
  if (!c) return FALSE;
  // The layer's open step reports a file it cannot open, with its own message.
  CFile probe;
  CFileException fe;
  // Trying the file first means that one which cannot be opened is reported while the present list
  // is still untouched.
  if (!probe.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
    ReportSaveLoadException(lpszPathName, std::make_exception_ptr(fe), FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  probe.Close();
  SetModifiedFlag(TRUE);  // the lines are being replaced
  // On failure the line count tells the two cases apart. With 0 lines the old list is lost, so the
  // end line is put back and the modified flag stays set; otherwise the lines are still there and
  // the flag is cleared.
  if (!c->ReadPlaylistFile(lpszPathName)) {
    // The list was emptied when the text could not be parsed; it keeps its
    // end line whatever happened.
    if (c->GetList()->GetCount() == 0) c->AppendEndLine();
    else SetModifiedFlag(FALSE);
    if (CCarousetView* v = GetView()) v->UpdateButtons();
    return FALSE;
  }
  // Reading a file leaves the list without its end line, so it is added here.
  c->AppendEndLine();
  c->GetList()->SetCurSel(0);
  SetModifiedFlag(FALSE);
  if (CCarousetView* v = GetView()) v->UpdateButtons();
  c->GetList()->SetFocus();
  return TRUE;
}

BOOL CCarousetDoc::OnSaveDocument(LPCSTR lpszPathName) {
  CPlaylistCtrl* c = GetCtrl();
  // A failed write leaves the modified flag as it was, so the changes still count as unsaved.
  if (!c || !c->WritePlaylistFile(lpszPathName)) return FALSE;
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CCarousetDoc::RemoveSelected(int undoKind) {
  CPlaylistCtrl* c = GetCtrl();
  // A playing entry may be cut but not deleted.
  if (!c || (undoKind == PLUNDO_DELETE && c->IsPlaying())) return;
  c->CloseEntry();
  int sel = c->GetSelection();
  // The end line's index equals the entry count: with 3 entries the indexes are 0 to 2 and the end
  // line is 3, so a selection of 3 stops here. In an empty list the selection 0 stops as well.
  if (sel >= c->GetEntryCount()) return;
  // Undo is recorded while sel still names the entry; after the removal the same index is another
  // line.
  c->RecordUndo(undoKind, sel, 0);
  if (undoKind == PLUNDO_CUT) c->CutEntry(sel);
  else c->DeleteCurrentEntry();
  SetModifiedFlag();
  if (CCarousetView* v = GetView()) v->UpdateButtons();
}

void CCarousetDoc::OnDelete() { RemoveSelected(PLUNDO_DELETE); }

void CCarousetDoc::OnCut() { RemoveSelected(PLUNDO_CUT); }

void CCarousetDoc::OnCopy() {
  CPlaylistCtrl* c = GetCtrl();
  if (!c) return;
  int sel = c->GetSelection();
  if (sel >= c->GetEntryCount()) return;
  c->CopyEntry(sel);
  SetModifiedFlag();
}

void CCarousetDoc::OnPaste() {
  CPlaylistCtrl* c = GetCtrl();
  if (!c || !c->HasClipboard()) return;
  // Unlike cut and copy, paste accepts the end line as its place, which is what lets it work in an
  // empty list.
  int sel = c->GetSelection();
  c->RecordUndo(PLUNDO_PASTE, sel, 0);
  c->PasteEntry(sel);
  SetModifiedFlag();
  if (CCarousetView* v = GetView()) v->UpdateButtons();
}

void CCarousetDoc::OnShowFileInfo() {
  CCarousetOptions& o = CarousetOptions();
  CPlaylistCtrl* c = GetCtrl();
  // The option changes even when no box can be shown, for example with the end line selected; the
  // menu's check mark follows the option, not the box.
  if (o.m_bShowTarvFileInfo) {
    o.m_bShowTarvFileInfo = FALSE;
    CFileInfoDlg::CloseCurrent();
  } else {
    o.m_bShowTarvFileInfo = TRUE;
    if (c && c->GetSelection() < c->GetEntryCount()) {
      std::string path;
      const int kind = ParseEntryLine(c->EntryText(c->GetSelection(), FALSE, TRUE), &path, nullptr);
      auto* app = dynamic_cast<CCarousetApp*>(AfxGetApp());
      // Entries of other kinds open no box, though the option is now on.
      if ((kind == PLKIND_SONG || kind == PLKIND_BUNDLE || kind == PLKIND_MIDIFILE) && app)
        CFileInfoDlg::Show(app->m_pMainWnd, path, app->m_pSong);
    }
  }
  if (c) c->GetList()->SetFocus();
}

void CCarousetDoc::OnFind() {
  CPlaylistCtrl* c = GetCtrl();
  if (!c) return;
  CSearchDlg dlg(AfxGetApp() ? AfxGetApp()->m_pMainWnd : GetView(), c->GetSearchText());
  // Cancelling, or confirming an empty text, leaves the selection where it is.
  if (dlg.DoModal() != IDOK || dlg.m_strText.IsEmpty()) return;
  c->GoToFound(c->FindEntry(dlg.m_strText.GetString()));
  if (CCarousetView* v = GetView()) v->UpdateButtons();
}

void CCarousetDoc::OnAddFiles() {
  CPlaylistCtrl* c = GetCtrl();
  if (!c) return;
  CAddFilesDlg dlg(AfxGetApp() ? AfxGetApp()->m_pMainWnd : GetView());
  // The line count before and after shows whether the box added something; a cancelled box then
  // leaves neither an undo step nor a modified flag.
  const int before = c->GetList()->GetCount();
  dlg.AddChosenFiles(c);
  if (c->GetList()->GetCount() > before) {
    SetModifiedFlag();
    c->RecordUndo(PLUNDO_ADDFILES, c->GetSelection(), 0);
  }
  c->SelectEntry(c->GetSelection());
  if (CCarousetView* v = GetView()) v->UpdateButtons();
}
