/*
 * Puts a band of buttons above a panel window and turns button presses, menu commands and
 * accelerator keys into calls on the panel and its window. The constructor only installs the
 * command handlers; OnCreate later builds host, panel, panel window and buttons, then enters the
 * panel with the MIDI input observer, so the handlers test their pointers when they run. The
 * record, update and snap settings are also kept in the registry, from which the next view starts.
 * Changes of the song come in through OnUpdate as hint codes that refresh, rebind or renumber the
 * panel's widgets.
 */
#include "CPanelView.h"

#include <algorithm>

#include "AfxCtrl.h"
#include "AfxRes.h"
#include "AppViews.h"
#include "CBaseApp.h"
#include "CChkBit.h"
#include "CCmdWidgetSnapShot.h"
#include "CPanelEventObserver.h"
#include "CUndoHistory.h"
#include "CDialvaneHostApp.h"
#include "COurToolTipCtrl.h"
#include "CPanel.h"
#include "CPanelViewFrame.h"
#include "CPanelWindow.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CSet.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CWCluster.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "DocHints.h"
#include "EditCmdRes.h"
#include "PanelViewRes.h"
#include "SongCmdRes.h"
#include "TarvelinRes.h"
#include "UndoRes.h"
#include "win32/Win32Beep.h"

IMPLEMENT_DYNCREATE(CPanelView, CView)

namespace {
// UpdateToolBar and the kind handlers calculate with these ids: those from kBtnSnap up show only
// in design mode, and a kind's button is kBtnFirstKind plus the kind, so kind 3 has id 11. The
// range leaves room for ten kinds.
constexpr UINT kBtnSnapshot = 1, kBtnRecord = 2, kBtnUpdate = 3, kBtnSaveAs = 4, kBtnDesign = 5, kBtnSnap = 6,
               kBtnSelect = 7, kBtnFirstKind = 8, kBtnLastKind = 17;
constexpr UINT kEditCut = 57635, kEditCopy = 57634, kEditPaste = 57637, kEditUndo = 57643, kEditRedo = 57644;

// U and L are the horizontal and vertical layout units. The floor of 1 keeps the buttons and the
// band from collapsing when a text metric is 0.
int U() { return std::max(1, g_nAveCharWidth); }
int L() { return std::max(1, g_nLineHeight); }

// The panel's host for this view: the program's, with the view's button
// row behind UpdateToolBar.
class CPanelViewHost : public CDialvaneHostApp {
 public:
  CPanelViewHost(CTarvelinDoc* doc, CPanelView* view) : CDialvaneHostApp(doc, view, nullptr), m_pView(view) {}
  void UpdateToolBar() override { m_pView->UpdateToolBar(); }
  // The title belongs to the frame, so the request is passed up; under a parent of another class
  // it does nothing.
  void UpdateTitle() override {
    if (auto* frame = dynamic_cast<CPanelViewFrame*>(m_pView->GetParentFrame())) frame->OnUpdateFrameTitle(TRUE);
  }

 private:
  CPanelView* m_pView;
};

// An id accepted here needs a case in both switches of DesignEdit: without one it would be greyed
// and swallowed in design mode, as DesignEdit still returns TRUE for it.
bool IsEditCommand(UINT id) {
  return id == kEditCut || id == kEditCopy || id == kEditPaste || id == ID_EDIT_DELETE || id == kEditUndo ||
         id == kEditRedo || id == ID_EDIT_HISTORY;
}
}  // namespace

// No panel or window exists yet at this point, so the handlers capture the view itself and look at
// its members only when a command arrives.
CPanelView::CPanelView() { InstallCommands(); }

// OnDestroy has normally taken the panel out of the observer already; a second RemovePanel only
// returns FALSE. The host is declared before the panel, so it is destroyed after it and the
// panel's pointer to it stays valid throughout.
CPanelView::~CPanelView() {
  if (m_pPanel) CPanelEventObserver::Get().RemovePanel(m_pPanel.get());
  // The window object goes before the panel it links to.
  m_pPanelWnd.reset();
  m_pPanel.reset();
}

CTarvelinDoc* CPanelView::GetDocument() const { return dynamic_cast<CTarvelinDoc*>(m_pDocument); }

BOOL CPanelView::IsDesignMode() const { return m_pPanel && m_pPanel->GetDesignMode(); }

// One and a half text lines plus 4 pixels: a line height of 16 gives 28. CreateButtons places its
// row from 2 to 26 in that case, which leaves 2 pixels above and below, so both formulas must
// change together.
int CPanelView::BandHeight() { return L() * 3 / 2 + 4; }

// Only a failure of the base class stops the creation of the window. When the panel window or the
// default panel cannot be made, the view stays open without buttons and without MIDI input, which
// is why the other methods test for missing buttons and windows.
int CPanelView::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  m_hAccel = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_PANELVIEW_ACCEL));
  CTarvelinDoc* doc = GetDocument();
  // The order matters: the panel is given the host, and the window object is given the panel.
  m_pHost = std::make_unique<CPanelViewHost>(doc, this);
  m_pPanel = std::make_unique<CPanel>(m_pHost.get(), doc ? doc->GetSeq() : nullptr);
  m_pPanelWnd = std::make_unique<CPanelWindow>(m_pPanel.get());
  if (!m_pPanelWnd->Create(m_hWnd, 0, nullptr)) return 0;
  // The tracks the song's track view has selected; without a track view,
  // the song's current track.
  std::vector<int> tracks;
  CSet<CTrack*> selected;
  // When a track view answers, its selection is used even if it is empty; the current track is
  // tried only when none answers.
  if (doc && SendToTrackViewAppView(doc, TRUE, &selected)) {
    for (int i = 0; i < selected.GetCount(); ++i)
      if (CTrack* t = selected.GetAt(i)) tracks.push_back(t->m_nNumber);
  } else if (doc && doc->GetSeq() && doc->GetSeq()->GetTrack(doc->GetCurrentTrack())) {
    tracks.push_back(doc->GetCurrentTrack());
  }
  if (!m_pPanel->BuildDefaultPanel(tracks)) return 0;
  // The defaults for a first run are record off, update on, snap off and a grid of 5 by 5. A
  // stored grid of 0 is raised to 1.
  CRegKey key(kSettingsKey, FALSE, REGHIVE_CURRENT_USER);
  m_bRecordMode = key.GetDword("RecordMode", 0) != 0;
  m_bUpdateMode = key.GetDword("UpdateMode", 1) != 0;
  m_pPanel->SetModes(m_bRecordMode, m_bUpdateMode);
  m_pPanelWnd->SetSnap(key.GetDword("SnapOn", 0) != 0, std::max(1, (int)key.GetDword("SnapGridX", 5)),
                       std::max(1, (int)key.GetDword("SnapGridY", 5)));
  // Comes after the modes are read, because CreateButtons sets the Record and Update checks from
  // them.
  CreateButtons();
  // MIDI input reaches the panel while its view is open.
  CPanelEventObserver::Get().AddPanel(m_pPanel.get());
  // This runs while the frame is still creating its panes, so the frame learns of its view here,
  // before it works out its first placement and title.
  if (auto* frame = dynamic_cast<CPanelViewFrame*>(GetParentFrame())) {
    frame->SetPanelView(this);
    frame->OnUpdateFrameTitle(TRUE);
  }
  UpdateToolBar();
  return 0;
}

void CPanelView::CreateButtons() {
  m_toolTip = std::make_unique<COurToolTipCtrl>();
  // Tool tips are optional: if the control cannot be made, the pointer is cleared and the buttons
  // are created without tips.
  if (!m_toolTip->Create(this)) m_toolTip.reset();
  struct Def {
    UINT id;
    const char* text;
    DWORD style;
    int from, to;
    UINT bitmap;
    const char* tip;
  };
  // Design shows its caption, the others their pictures.
  const int design = (int)strlen("Design") + 4;
  const Def defs[] = {
      {kBtnSnapshot, "", BS_PUSHBUTTON, 0, 4, IDB_PANEL_SNAPSHOT, "Snapshot"},
      {kBtnRecord, "", BS_AUTOCHECKBOX, 4, 8, IDB_PANEL_RECORD, "Record widget movements as events in tracks"},
      {kBtnUpdate, "", BS_AUTOCHECKBOX, 8, 12, IDB_PANEL_UPDATE,
       "Update widget values to follow events in tracks and MIDI input"},
      {kBtnSaveAs, "", BS_PUSHBUTTON, 12, 16, IDB_PRESET_SAVE, "Save this panel as a View Layout"},
      {kBtnDesign, "&Design", BS_AUTOCHECKBOX, 17, 17 + design, 0, "Design mode [D]"},
      {kBtnSnap, "", BS_AUTOCHECKBOX, 18 + design, 22 + design, IDB_PANEL_SNAP,
       "Snap to Grid (N); shift-click to change settings"},
      {kBtnSelect, "", BS_AUTORADIOBUTTON, 23 + design, 27 + design, IDB_PANEL_SELECT, "Select, move, and size widgets"},
  };
  const int top = 2, bottom = L() * 3 / 2 + 2;
  // Makes one button from either a bitmap resource or a ready image handle, or with plain text
  // when it has neither. A button that fails to be created is not kept, so GetButton returns null
  // for its id and callers must check.
  auto make = [&](UINT id, const char* text, DWORD style, int from, int to, UINT bitmap, HBITMAP handle,
                  const char* tip) {
    auto b = std::make_unique<CChkBit>(bitmap || handle ? 0 : 1, FALSE);
    const CRect rc(from * U(), top, to * U(), bottom);
    const DWORD ws = WS_CHILD | WS_VISIBLE | WS_BORDER | style;
    if (!(handle ? b->Create2(text, ws, rc, this, id, handle) : b->Create(text, ws, rc, this, id, bitmap))) return;
    if (m_toolTip) m_toolTip->AddToolText(b.get(), tip);
    m_buttons.push_back(std::move(b));
  };
  for (const Def& d : defs) make(d.id, d.text, d.style, d.from, d.to, d.bitmap, nullptr, d.tip);
  // Kinds beyond the last button id get no button, since their ids would run past the range
  // InstallCommands handles.
  const int kinds = std::min(CWidgetCtlFactory::GetFactoryCount(), (int)(kBtnLastKind - kBtnFirstKind + 1));
  for (int k = 0; k < kinds; ++k)
    if (CWidgetCtlFactory* f = CWidgetCtlFactory::GetFactoryOfKind(k)) {
      // Each kind takes 4 units after the Select button: with design at 10, kind 0 starts at unit
      // 38 and kind 3 at unit 50.
      const int from = 28 + design + 4 * k;
      // The kind's tool image; its name's first letters without one.
      HBITMAP image = f->GetToolImage(FALSE);
      make(kBtnFirstKind + (UINT)k, image ? "" : f->GetName().Left(3).GetString(), BS_AUTOCHECKBOX, from,
           from + 4, 0, image, f->GetPrompt().GetString());
    }
  if (CChkBit* b = GetButton(kBtnRecord)) b->SetCheck(m_bRecordMode ? 1 : 0);
  if (CChkBit* b = GetButton(kBtnUpdate)) b->SetCheck(m_bUpdateMode ? 1 : 0);
  // Saving as a panel file waits for the panel window's dialog kit.
  if (CChkBit* b = GetButton(kBtnSaveAs)) b->EnableWindow(CPanel::s_askSaveAs != nullptr);
}

CChkBit* CPanelView::GetButton(UINT id) const {
  for (const auto& b : m_buttons)
    if ((UINT)b->GetDlgCtrlID() == id) return b.get();
  return nullptr;
}

// The panel leaves the observer first, so no further MIDI input is matched against it while its
// window goes. The panel object itself lives on until the destructor; with m_pPanelWnd null, a
// late OnUpdate returns at once.
void CPanelView::OnDestroy() {
  if (m_pPanel) CPanelEventObserver::Get().RemovePanel(m_pPanel.get());
  m_buttons.clear();
  m_toolTip.reset();
  m_pPanelWnd.reset();
  CView::OnDestroy();
}

// Gives the panel window all the client area below the band. When the view is no taller than the
// band, the window keeps its last size instead of getting an empty or negative one.
void CPanelView::LayoutPanelWindow() {
  if (!m_pPanelWnd || !m_pPanelWnd->GetWnd()) return;
  CRect r;
  GetClientRect(&r);
  const int band = BandHeight();
  if (r.Width() > 0 && r.Height() > band) m_pPanelWnd->GetWnd()->MoveWindow(0, band, r.Width(), r.Height() - band);
}

void CPanelView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (type != SIZE_MINIMIZED && cx > 0 && cy > 0) LayoutPanelWindow();
}

// Passes the keyboard on to the panel window. The button handlers call SetFocus on the view for
// this reason: a click leaves the focus on the button, and this route returns it to the panel.
void CPanelView::OnSetFocus(CWnd* pOld) {
  if (m_pPanelWnd && m_pPanelWnd->GetWnd()) m_pPanelWnd->GetWnd()->SetFocus();
  else CView::OnSetFocus(pOld);
}

// Only the band needs painting here, as the panel window covers the rest of the client area.
void CPanelView::OnDraw(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(CRect(0, 0, r.Width(), BandHeight()), GetSysColor(COLOR_BTNFACE));
}

// The view's accelerators are tried before the base class sees the key; a match is sent to this
// window as a command and so ends in the handlers of InstallCommands.
BOOL CPanelView::PreTranslateMessage(MSG* msg) {
  if (m_hAccel && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
      TranslateAccelerator(m_hWnd, m_hAccel, msg))
    return TRUE;
  return CView::PreTranslateMessage(msg);
}

void CPanelView::UpdateToolBar() {
  const BOOL design = IsDesignMode();
  if (CChkBit* b = GetButton(kBtnDesign)) b->SetCheck(design ? 1 : 0);
  if (CChkBit* b = GetButton(kBtnSnapshot)) b->EnableWindow(!design);
  BOOL snap = FALSE;
  if (m_pPanelWnd) m_pPanelWnd->GetSnap(&snap, nullptr, nullptr);
  // An insert kind below 0 means that no kind is chosen, which is the state the Select button
  // shows. In design mode exactly one of Select and the kinds is therefore meant to be checked:
  // insert kind 2 checks the button with id 10.
  const int tool = m_pPanelWnd ? m_pPanelWnd->GetInsertKind() : -1;
  for (const auto& b : m_buttons) {
    const UINT id = (UINT)b->GetDlgCtrlID();
    if (id < kBtnSnap) continue;
    b->ShowWindow(design ? SW_SHOW : SW_HIDE);
    b->EnableWindow(design);
    if (id == kBtnSnap) b->SetCheck(snap ? 1 : 0);
    else if (id == kBtnSelect) b->SetCheck(design && tool < 0 ? 1 : 0);
    else b->SetCheck(design && tool == (int)(id - kBtnFirstKind) ? 1 : 0);
  }
}

void CPanelView::WriteSetting(LPCSTR name, DWORD value) {
  CRegKey key(kSettingsKey, TRUE, REGHIVE_CURRENT_USER);
  key.SetDword(name, value);
}

void CPanelView::SetModes() {
  if (m_pPanel) m_pPanel->SetModes(m_bRecordMode, m_bUpdateMode);
}

// Leaving design mode first ends the running drag, the insert tool and the selection, and only
// then clears the flag. Entering depends on CheckPassword.
void CPanelView::OnDesign() {
  if (!m_pPanel) return;
  if (m_pPanel->GetDesignMode()) {
    if (m_pPanelWnd) {
      // A drag or hover of design mode ends with it.
      if (m_pPanelWnd->GetWnd()) m_pPanelWnd->OnDesignCancelMode(m_pPanelWnd->GetHwnd());
      m_pPanelWnd->SetInsertKind(-1);
    }
    m_pPanel->DeselectAll();
    m_pPanel->SetDesignMode(FALSE);
  } else if (m_pPanel->CheckPassword()) {
    m_pPanel->SetDesignMode(TRUE);
  }
  // Also needed when the password was refused: the Design button is an automatic check box that
  // has already checked itself, and this sets it back to the real mode.
  UpdateToolBar();
  // Selection frames come and go, and pictures show in design mode.
  if (m_pPanelWnd && m_pPanelWnd->GetWnd()) m_pPanelWnd->GetWnd()->Invalidate(TRUE);
}

void CPanelView::OnSnap(BOOL bSettings) {
  if (!m_pPanelWnd) return;
  BOOL on = FALSE;
  int x = 5, y = 5;
  // The current grid is read first because SetSnap takes all three values: a plain toggle must
  // hand x and y back unchanged.
  m_pPanelWnd->GetSnap(&on, &x, &y);
  // With the settings the grid's dialog opens and snapping goes on after
  // its OK; a plain press toggles snapping.
  if (bSettings) {
    if (!m_pPanel || !m_pPanel->EditSnapGrid(m_pPanelWnd.get())) return;
    // The dialog works on the panel window, so the grid is read again; otherwise the old x and y
    // would overwrite what was just chosen.
    m_pPanelWnd->GetSnap(&on, &x, &y);
    on = TRUE;
  } else {
    on = !on;
  }
  m_pPanelWnd->SetSnap(on, x, y);
  WriteSetting("SnapOn", on ? 1 : 0);
  WriteSetting("SnapGridX", (DWORD)x);
  WriteSetting("SnapGridY", (DWORD)y);
  UpdateToolBar();
}

// Registers an action and a menu state for each command. Where a button and a menu item share one
// action, the loop runs over both ids, and only the button's id goes on to SetFocus, because a
// menu does not keep the focus.
void CPanelView::InstallCommands() {
  auto hasPanel = [this](CCmdUI* ui) { ui->Enable(m_pPanel != nullptr); };
  OnUpdateCommandUI(ID_PANEL_SNAPSETTINGS, hasPanel);
  OnCommandId(ID_PANEL_SNAPSETTINGS, [this] { OnSnap(TRUE); });
  // A snapshot writes the widgets into the tracks: not in design mode.
  for (UINT id : {kBtnSnapshot, (UINT)ID_PANEL_SNAPSHOT}) {
    // The state shown in the menu does not bind the command, so the handler below tests design
    // mode again, as RunSnapshot does too.
    OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(m_pPanel && GetDocument() && !IsDesignMode()); });
    OnCommandId(id, [this, id] {
      if (!IsDesignMode()) RunSnapshot();
      if (id == kBtnSnapshot) SetFocus();
    });
  }
  for (UINT id : {kBtnSaveAs, (UINT)ID_PANEL_SAVEASLAYOUT})
    OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(m_pPanel && CPanel::s_askSaveAs != nullptr); });
  for (UINT id : {kBtnSaveAs, (UINT)ID_PANEL_SAVEASLAYOUT})
    OnCommandId(id, [this] {
      if (m_pPanel && CPanel::s_askSaveAs) m_pPanel->SaveAs();
      SetFocus();
    });
  // The buttons switch the modes (their check is the new state); the menu
  // items toggle them and the buttons follow.
  auto setRecord = [this](BOOL on) {
    m_bRecordMode = on;
    if (CChkBit* b = GetButton(kBtnRecord)) b->SetCheck(on ? 1 : 0);
    WriteSetting("RecordMode", on ? 1 : 0);
    SetModes();
  };
  auto setUpdate = [this](BOOL on) {
    m_bUpdateMode = on;
    if (CChkBit* b = GetButton(kBtnUpdate)) b->SetCheck(on ? 1 : 0);
    WriteSetting("UpdateMode", on ? 1 : 0);
    SetModes();
    // Brings the widgets to the song's Now at once, rather than at the next time change. The
    // hint's object pointer carries the time as a plain number, as OnUpdate expects.
    if (on) OnUpdate(nullptr, HINT_NOW_TIME, (CObject*)(intptr_t)(GetDocument() ? GetDocument()->GetSeq()->GetNow() : 0));
  };
  OnCommandId(kBtnRecord, [this, setRecord] {
    if (CChkBit* b = GetButton(kBtnRecord)) setRecord(b->GetCheck() != 0);
    SetFocus();
  });
  OnCommandId(ID_PANEL_RECORD, [this, setRecord] { setRecord(!m_bRecordMode); });
  OnUpdateCommandUI(ID_PANEL_RECORD, [this](CCmdUI* ui) {
    ui->Enable(m_pPanel != nullptr);
    ui->SetCheck(m_bRecordMode ? 1 : 0);
  });
  OnCommandId(kBtnUpdate, [this, setUpdate] {
    if (CChkBit* b = GetButton(kBtnUpdate)) setUpdate(b->GetCheck() != 0);
    SetFocus();
  });
  OnCommandId(ID_PANEL_UPDATE, [this, setUpdate] { setUpdate(!m_bUpdateMode); });
  OnUpdateCommandUI(ID_PANEL_UPDATE, [this](CCmdUI* ui) {
    ui->Enable(m_pPanel != nullptr);
    ui->SetCheck(m_bUpdateMode ? 1 : 0);
  });
  for (UINT id : {kBtnDesign, (UINT)ID_PANEL_DESIGN}) {
    OnCommandId(id, [this, id] {
      OnDesign();
      if (id == kBtnDesign) SetFocus();
    });
    OnUpdateCommandUI(id, [this](CCmdUI* ui) {
      ui->Enable(m_pPanel != nullptr);
      ui->SetCheck(IsDesignMode() ? 1 : 0);
    });
  }
  // The Snap key and menu command are ignored in design mode; the button
  // (shown only then) works.
  OnCommandId(ID_PANEL_SNAP, [this] {
    if (!IsDesignMode()) OnSnap(FALSE);
  });
  OnUpdateCommandUI(ID_PANEL_SNAP, [this](CCmdUI* ui) {
    ui->Enable(m_pPanel && !IsDesignMode());
    BOOL on = FALSE;
    if (m_pPanelWnd) m_pPanelWnd->GetSnap(&on, nullptr, nullptr);
    ui->SetCheck(on ? 1 : 0);
  });
  OnCommandId(kBtnSnap, [this] {
    // The high bit tells that Shift is down at this moment; it selects the settings dialog instead
    // of the toggle.
    OnSnap((GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0);
    SetFocus();
  });
  OnCommandId(kBtnSelect, [this] {
    if (m_pPanelWnd) m_pPanelWnd->SetInsertKind(-1);
    UpdateToolBar();
    SetFocus();
  });
  // Handlers are installed for all ten ids, however many kinds exist; the factory lookup ignores
  // an id without a kind, and UpdateToolBar then restores the checks.
  for (UINT id = kBtnFirstKind; id <= kBtnLastKind; ++id)
    OnCommandId(id, [this, id] {
      if (m_pPanelWnd && CWidgetCtlFactory::GetFactoryOfKind((int)(id - kBtnFirstKind)))
        m_pPanelWnd->SetInsertKind((int)(id - kBtnFirstKind));
      UpdateToolBar();
      SetFocus();
    });
}

// Serves both the menu's state query and the command itself, told apart by code. TRUE ends the
// routing, so the song does not also act on an edit meant for the widgets; other notification
// codes return FALSE.
BOOL CPanelView::DesignEdit(UINT id, int code, void* extra) {
  if (!m_pPanel || !m_pPanelWnd) return FALSE;
  CPanelUndoHistory& undo = m_pPanelWnd->GetUndo();
  if (code == CN_UPDATE_COMMAND_UI) {
    auto* ui = (CCmdUI*)extra;
    switch (id) {
      case kEditCut:
      case kEditCopy:
      case ID_EDIT_DELETE: ui->Enable(m_pPanel->CanCopy()); break;
      case kEditPaste: ui->Enable(m_pPanel->CanPaste()); break;
      case kEditUndo:
        ui->Enable(undo.CanUndo());
        ui->SetText(undo.GetUndoMenuText().c_str());
        break;
      case kEditRedo:
        ui->Enable(undo.CanRedo());
        ui->SetText(undo.GetRedoMenuText().c_str());
        break;
      case ID_EDIT_HISTORY: ui->Enable(undo.CanUndo() || undo.CanRedo()); break;
      default: ui->Enable(FALSE); break;
    }
    return TRUE;
  }
  if (code != CN_COMMAND) return FALSE;
  const HWND h = m_pPanelWnd->GetHwnd();
  switch (id) {
    case kEditCut: m_pPanelWnd->OnDesignCommand(h, CPanelWindow::kCmdCut); break;
    case kEditCopy: m_pPanelWnd->OnDesignCommand(h, CPanelWindow::kCmdCopy); break;
    case kEditPaste: m_pPanelWnd->OnDesignCommand(h, CPanelWindow::kCmdPaste); break;
    case ID_EDIT_DELETE: m_pPanelWnd->OnDesignCommand(h, CPanelWindow::kCmdDelete); break;
    case kEditUndo:
      // Tested again here, since a key can bring the command without the menu state having been
      // asked for.
      if (undo.CanUndo()) m_pPanelWnd->OnDesignCommand(h, CPanelWindow::kCmdUndo);
      break;
    case kEditRedo:
      if (undo.CanRedo()) m_pPanelWnd->OnDesignCommand(h, CPanelWindow::kCmdRedo);
      break;
    case ID_EDIT_HISTORY: m_pPanelWnd->OnDesignCommand(h, CPanelWindow::kCmdHistory); break;
    default: break;
  }
  return TRUE;
}

BOOL CPanelView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // In design mode the Edit commands act on the panel's widgets; in use
  // mode they go on to the song.
  if (IsEditCommand(id) && IsDesignMode()) return DesignEdit(id, code, extra);
  return CView::OnCmdMsg(id, code, extra, handlerInfo);
}

// Runs the snapshot over the document's selection and hands the finished command to the song's
// undo history. The command belongs to this method until Add returns TRUE; on each earlier
// failure, or when there is nothing to undo, it is deleted here.
BOOL CPanelView::RunSnapshot() {
  CTarvelinDoc* doc = GetDocument();
  if (!m_pPanel || !doc || IsDesignMode()) return FALSE;
  auto* cmd = new (std::nothrow) CCmdWidgetSnapShot(m_pPanel.get());
  if (!cmd) return FALSE;
  if (!cmd->Do(doc->GetSelection()) || !cmd->CanUndo() || !doc->GetUndoHistory().Add(cmd)) {
    delete cmd;
    return FALSE;
  }
  return TRUE;
}

// Repaints without erasing the background first, unlike OnDesign, which asks for an erase as well.
void CPanelView::RedrawRoot() {
  if (m_pPanelWnd && m_pPanelWnd->GetWnd()) m_pPanelWnd->GetWnd()->Invalidate(FALSE);
}

// The meaning of pHint depends on the hint: a number cast to a pointer for track settings, the
// time and a shift, and the address of a table for a renumbering. It must never be used as an
// object here.
void CPanelView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
  if (!m_pPanel || !m_pPanelWnd) return;
  const LPARAM p = reinterpret_cast<LPARAM>(pHint);
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  CWCluster* root = m_pPanel->GetRoot();
  // Playback is followed only with a song, with update mode on and while the frame is not
  // minimized. The reset flag is FALSE for a plain step in time and TRUE after the track contents
  // changed.
  auto follow = [&](long now, BOOL reset) {
    if (!seq || !m_bUpdateMode || IsIconic(GetParentFrame() ? GetParentFrame()->m_hWnd : m_hWnd)) return;
    m_pPanel->RefreshFromPlayback(now, reset, -1);
  };
  switch ((int)lHint) {
    case HINT_TRACK_SETTINGS:
    case 7:
    case 10:
      m_pPanel->RefreshFromTracks((int)p);
      RedrawRoot();
      break;
    case HINT_NOW_TIME: follow((long)p, FALSE); break;
    case HINT_TRACK_CONTENTS:
      // Bindings are renewed before the values are followed, so the refresh works on the changed
      // tracks.
      m_pPanel->WidgetBindingsChanged();
      if (seq) follow(seq->GetNow(), TRUE);
      RedrawRoot();
      break;
    case HINT_TRACK_REMOVED:
      // Only the widgets bound to the removed track stop; they play again
      // when a track of their number comes back.
      m_pPanel->WidgetBindingsChanged();
      RedrawRoot();
      break;
    case HINT_TRACKS_SHIFTED: {
      // The low word holds the first track moved, the high word the signed distance; the cast to
      // short keeps a negative one. With 0xFFFF0005 the first track is 5 and the shift -1, so a
      // root on track 7 goes to 6 and one on track 4 stays. The result is held within 1 to 255.
      const int first = (int)(p & 0xFFFF);
      const int shift = (short)((p >> 16) & 0xFFFF);
      const int n = root->GetTrackNumber();
      if (n >= 1 && n >= first) root->SetTrackNumber(std::clamp(n + shift, 1, 255));
      m_pPanel->WidgetBindingsChanged();
      RedrawRoot();
      break;
    }
    case HINT_TRACKS_RENUMBERED: {
      const int n = root->GetTrackNumber();
      // The table is indexed by the old track number and gives the new one, so the range test on n
      // guards the read; a null table changes no number.
      if (p && n >= 0 && n < 256) root->SetTrackNumber(((const int*)p)[n]);
      m_pPanel->WidgetBindingsChanged();
      RedrawRoot();
      break;
    }
    case HINT_INSTRUMENTS: RedrawRoot(); break;
    default: break;
  }
}

void CPanelView::AdoptPanel(std::unique_ptr<CPanel> panel) {
  if (!panel) return;
  m_pPanelWnd->ForgetWidgets();
  m_pPanel->SetWindowLink(nullptr);
  m_pPanel = std::move(panel);
  m_pPanel->SetWindowLink(m_pPanelWnd.get());
}

BOOL CPanelView::LoadPanel(CFile* pFile, const GUID& chunk, DWORD nLength, int nSource) {
  if (!m_pPanel || !m_pPanelWnd) return FALSE;
  // The window drops its references to widgets before Load can replace them, even though a failed
  // load keeps the old ones.
  m_pPanelWnd->ForgetWidgets();
  // The panel reads into a scratch panel of its own and keeps what it had
  // when the chunk does not read whole.
  if (!m_pPanel->Load(pFile, chunk, nLength, nSource)) return FALSE;
  if (!m_pPanel->IsTrusted()) m_pPanel->AskTrust();
  // The loaded panel brings its own modes. The view copies them so that buttons and panel agree,
  // but does not write them to the registry, where the user's own choice stays.
  m_pPanel->GetModes(&m_bRecordMode, &m_bUpdateMode);
  if (CChkBit* b = GetButton(kBtnRecord)) b->SetCheck(m_bRecordMode ? 1 : 0);
  if (CChkBit* b = GetButton(kBtnUpdate)) b->SetCheck(m_bUpdateMode ? 1 : 0);
  UpdateToolBar();
  m_pPanelWnd->UpdateScrollBars();
  RedrawRoot();
  return TRUE;
}
