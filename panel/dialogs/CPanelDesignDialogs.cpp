// The small design dialogs of a panel: a widget colour, the selection's
// pictures, the snap grid and the undo history.
#include <cstring>
#include <string>

#include "AfxMsgBox.h"
#include "AfxRes.h"
#include "CColorDialog.h"
#include "CFileDialog.h"
#include "CPanel.h"
#include "CPanelUndoHistory.h"
#include "CPanelUndoRecords.h"
#include "CPanelWindow.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "IDialvaneHostApp.h"
#include "PanelConfirm.h"
#include "PanelDesignDialogs.h"
#include "PanelDialogsRes.h"
#include "PanelItemDialog.h"
#include "ResString.h"
#include "win32/Win32Beep.h"

namespace {

CWnd* Owner(HWND h) { return h ? CWnd::FromHandle(h) : nullptr; }

HWND OwnerOf(CPanelWindow* window) { return window ? window->GetHwnd() : nullptr; }

// The picture file dialog: the open dialog with a panel of two buttons
// that end it without a file.
class CWidgetBitmapDialog : public CFileDialog {
 public:
  CWidgetBitmapDialog(LPCSTR filter, CWnd* parent)
      : CFileDialog(TRUE, "dib", "", OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLETEMPLATE, filter,
                    parent) {
    // The template id takes effect through OFN_ENABLETEMPLATE in the flags above. The filter index
    // counts from 1.
    m_ofn.nTemplateId = IDD_WIDGET_BITMAP;
    m_ofn.nFilterIndex = 1;
  }
  // Both buttons end the dialog with IDCANCEL, so after a result other than IDOK the caller must
  // look at the two flags to tell a button from a real cancel. FALSE leaves other commands to the
  // normal handling.
  BOOL OnChildCommand(UINT id, UINT) override {
    if (id != IDC_BITMAP_DEFAULT && id != IDC_BITMAP_NONE) return FALSE;
    (id == IDC_BITMAP_DEFAULT ? m_bDefault : m_bNone) = TRUE;
    EndDialog(IDCANCEL);
    return TRUE;
  }
  BOOL m_bDefault = FALSE, m_bNone = FALSE;
};

std::string g_bitmapFolder;

// The undo history dialog's state while it runs.
struct HistoryRun {
  CPanelUndoHistory* history;
  // The chosen list row, which is also the number of records that are to be undone when the dialog
  // has closed.
  int target;
  bool clear;
};
HistoryRun* g_history = nullptr;

INT_PTR HistoryProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  CWnd* d = CWnd::FromHandle(dlg);
  CWnd* list = d ? d->GetDlgItem(IDC_UNDO_LIST) : nullptr;
  if (msg == WM_INITDIALOG && list && g_history) {
    const CPanelUndoHistory& h = *g_history->history;
    // The newest record comes first and the starting state last. Three records fill rows 0 to 2,
    // and row 3 stands for nothing done.
    for (int i = h.GetCount() - 1; i >= 0; --i) list->SendMessage(LB_ADDSTRING, 0, (LPARAM)h.GetRecord(i)->GetName());
    list->SendMessage(LB_ADDSTRING, 0, (LPARAM)AfxLoadResString(IDS_PANEL_UNDO_START).c_str());
    // With five records of which three are done, row 2 is selected: the newest record still in
    // effect.
    g_history->target = h.GetCount() - h.GetPosition();
    list->SendMessage(LB_SETCURSEL, (WPARAM)g_history->target, 0);
  } else if (msg == WM_COMMAND && g_history) {
    if (LOWORD(wp) == IDC_UNDO_LIST && list) {
      // A changed selection only notes the row, and a double click is turned into OK. The undoing
      // itself waits until the dialog has closed.
      if (HIWORD(wp) == LBN_SELCHANGE) {
        const int sel = (int)list->SendMessage(LB_GETCURSEL, 0, 0);
        if (sel >= 0) g_history->target = sel;
      } else if (HIWORD(wp) == LBN_DBLCLK) {
        ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      }
      return TRUE;
    }
    if (LOWORD(wp) == IDC_UNDO_CLEAR) {
      MessageBeep(0);
      if (PanelConfirm(dlg, MAKEINTRESOURCE(IDS_PANEL_CLEAR_UNDO), MB_ICONEXCLAMATION) == IDOK) {
        // Only a flag is set here. ShowHistoryDialog deletes the records after the dialog has
        // ended, so the list never outlives what it shows.
        g_history->clear = true;
        ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      }
      return TRUE;
    }
  }
  return ItemDialogDefaultProc(dlg, msg, wp, lp);
}

}  // namespace

BOOL CPanel::ChooseWidgetColor(HWND owner, COLORREF* color) {
  if (!color) return FALSE;
  // The colour dialog needs an array of 16 custom colours. This one is local, so colours defined
  // there are not kept for the next call.
  COLORREF custom[16];
  for (COLORREF& c : custom) c = RGB(255, 255, 255);
  CColorDialog dlg(*color, CC_RGBINIT | CC_FULLOPEN, Owner(owner));
  dlg.m_cc.lpCustColors = custom;
  if (dlg.DoModal() != IDOK) return FALSE;
  *color = dlg.GetColor();
  return TRUE;
}

void CPanel::ChooseWidgetBitmap(CPanelWindow* window, BOOL bFore) {
  char filter[128] = {0};
  LoadFilterString(nullptr, IDS_PANEL_BITMAP_FILTER, filter, (int)sizeof filter);
  // m_ofn keeps only pointers, so title, folder and filter must all live until DoModal returns.
  const std::string title = AfxLoadResString(IDS_PANEL_WIDGET_BITMAP);
  CWidgetBitmapDialog dlg(filter, Owner(OwnerOf(window)));
  dlg.m_ofn.lpstrTitle = title.c_str();
  // The folder last chosen from, kept over a cancel; the panels' own folder
  // before the first choice.
  std::string folder = g_bitmapFolder;
  if (folder.empty() && m_pHost) folder = m_pHost->GetPanelFolder().GetString();
  dlg.m_ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  const INT_PTR r = dlg.DoModal();
  // Stays empty unless a file is loaded. The button for no picture relies on this, since the empty
  // picture is then what gets applied.
  CSharedBitmap picture;
  if (r == IDOK && !dlg.GetPathName().empty()) {
    const std::string path = dlg.GetPathName();
    if (!picture.LoadFile(path.c_str())) {
      AfxMessageBox("Cannot load file.", MB_ICONEXCLAMATION);
      return;
    }
    // A path without a slash empties the remembered folder, and the next dialog starts from the
    // host's panel folder again.
    const size_t slash = path.find_last_of('/');
    g_bitmapFolder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  } else if (!dlg.m_bDefault && !dlg.m_bNone) {
    return;
  }
  // Made before the first widget changes and finished after the last; keep that order. Without a
  // window there is no history to take the record, so it is deleted at the end.
  CPanelUndoAction* record = bFore ? (CPanelUndoAction*)new CPanelUndoForegroundBitmap(this)
                                   : (CPanelUndoAction*)new CPanelUndoBackgroundBitmap(this);
  BeginUpdate();
  // Iterates over a copy, so a change to the selection on the way cannot invalidate the loop.
  for (CWidget* w : std::vector<CWidget*>(m_selection)) {
    CWidgetCtl* ctl = w->GetCtl();
    if (!ctl) continue;
    CSharedBitmap b = picture;
    // Asked of each control in turn, because a mixed selection can have different defaults.
    if (dlg.m_bDefault) b = bFore ? ctl->GetDefaultForeBitmap() : ctl->GetDefaultBackBitmap();
    SetAppearance(w, bFore ? &b : nullptr, nullptr, bFore ? nullptr : &b, nullptr);
  }
  EndUpdate();
  MarkModified();
  record->Finish();
  if (window) window->GetUndo().AddUndo(record);
  else delete record;
}

BOOL CPanel::EditSnapGrid(CPanelWindow* window) {
  if (!window) return FALSE;
  BOOL on = FALSE;
  int x = 1, y = 1;
  window->GetSnap(&on, &x, &y);
  // The starting values are raised to at least 1, so they agree with the lower limit of their
  // fields.
  PANELDLGITEM items[] = {PANELDLGITEM::Int(IDC_SNAP_HORZ, std::max(1, x), 1, 1000),
                          PANELDLGITEM::Int(IDC_SNAP_VERT, std::max(1, y), 1, 1000)};
  if (!RunItemDialog(window->GetHwnd(), "WIDGETSNAPGRID", items, 2)) return FALSE;
  // The on state goes back as it was read; only the spacing is edited here.
  window->SetSnap(on, std::max(1, items[0].Int()), std::max(1, items[1].Int()));
  MarkModified();
  return TRUE;
}

void CPanelUndoHistory::ShowHistoryDialog(HWND owner) {
  // Lives on the stack and is reached through g_history, so the pointer is restored before
  // anything else happens.
  HistoryRun run{this, 0, false};
  HistoryRun* outer = g_history;
  g_history = &run;
  PANELDLGITEM items[] = {PANELDLGITEM::None(IDC_UNDO_LIST)};
  const int ok = RunItemDialog(owner, "UNDO", items, 1, HistoryProc);
  g_history = outer;
  if (!ok) return;
  if (run.clear) {
    DeleteAll();
    return;
  }
  // Choosing an entry leaves exactly the records below it done.
  int current = GetCount() - GetPosition();
  // Both numbers count undone records. With five records and two undone, row 0 redoes two, row 5
  // undoes the remaining three, and row 2 changes nothing.
  while (run.target < current) {
    Redo();
    --current;
  }
  while (current < run.target) {
    Undo();
    ++current;
  }
}

void InstallPanelDesignDialogs() {
  RegisterSpinCtrlClass();
  // The window calls these dialogs through static hooks. Each hook for a window first checks that
  // the window still has a panel.
  CPanelWindow::s_assignDialog = [](CPanelWindow* pw, CWidget* w) {
    if (pw && pw->GetPanel()) pw->GetPanel()->AssignWidget(pw, w);
  };
  CPanelWindow::s_propertiesDialog = [](CPanelWindow* pw, CWidget* w) {
    if (pw && pw->GetPanel()) pw->GetPanel()->EditWidgetProperties(pw, w);
  };
  CPanelWindow::s_bitmapDialog = [](CPanelWindow* pw, BOOL bFore) {
    if (pw && pw->GetPanel()) pw->GetPanel()->ChooseWidgetBitmap(pw, bFore);
  };
  CPanelWindow::s_colorDialog = [](COLORREF* c) { return CPanel::ChooseWidgetColor(nullptr, c); };
}
