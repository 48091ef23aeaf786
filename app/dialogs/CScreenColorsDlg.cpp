/*
 * Edits the screen colours in place: each change is written to the shared colour slots and applied
 * at once, so undoing means putting saved values back, which Run does. A slot's raw value is
 * either a plain colour or a code for a desktop colour to follow, and ShowSlot turns it into a
 * radio choice and a swatch colour. Colours from the picker are applied to the views through a
 * timer. Wallpaper changes go straight to the registry and the main window, outside that undo.
 */
#include "CScreenColorsDlg.h"

#include <string>

#include "AfxCtrl.h"
#include "CColorDialog.h"
#include "CFileDialog.h"
#include "CAppShell.h"
#include "CMDIClient.h"
#include "CRegKey.h"
#include "CWinApp.h"
#include "ResString.h"
#include "ScreenColorsRes.h"

namespace {
constexpr UINT_PTR kTimerApply = 1;
constexpr UINT kApplyDelay = 500;  // ms after the picker's last change

// In the order of EScreen, because the position of a button here is used directly as the choice.
const int kFollowIds[7] = {IDC_SC_FOLLOW_WINDOW,  IDC_SC_FOLLOW_WINDOWTEXT,   IDC_SC_FOLLOW_BTNFACE, IDC_SC_FOLLOW_BTNTEXT,
                           IDC_SC_FOLLOW_BTNHIGHLIGHT, IDC_SC_FOLLOW_BTNSHADOW, IDC_SC_SPECIFIC};

// The top four bits hold a code from 1 to 6 and the rest must be zero. 0x30000000 is code 3 and
// gives choice 2, BtnFace; black, 0x00000000, has code 0 and so counts as a specific colour.
int FollowOf(COLORREF value) {
  const DWORD code = value >> 28;
  return (value & 0x0FFFFFFF) == 0 && code >= 1 && code <= 6 ? (int)code - 1 : CScreenColorsDlg::Specific;
}

// Tells the mode from the string SetWallpaper stores: empty for the default, "-none-" for none,
// otherwise the path of a picture.
int WallpaperMode() {
  CString s;
  CRegKey("", FALSE, REGHIVE_CURRENT_USER).GetStringCS("Wallpaper", "", s);
  return s.IsEmpty() ? CScreenColorsDlg::WallpaperDefault
                     : s == "-none-" ? CScreenColorsDlg::WallpaperNone : CScreenColorsDlg::WallpaperCustom;
}
}  // namespace

BOOL CScreenColorsDlg::s_bSaveForNextSession = TRUE;

// The follow choice is only a starting value here; ShowSlot sets the real one once the first slot
// is shown.
CScreenColorsDlg::CScreenColorsDlg()
    : CGenDialog(IDD_SCREEN_COLORS), m_follow(Specific, 0, 6), m_save(s_bSaveForNextSession),
      m_wallpaper(WallpaperMode(), 0, 2) {
  BindProperty(IDC_SC_FOLLOW_WINDOW, &m_follow);
  BindProperty(IDC_SC_SAVE, &m_save);
  BindProperty(IDC_SC_WALL_DEFAULT, &m_wallpaper);
}

INT_PTR CScreenColorsDlg::Run() {
  COLORREF saved[SCREEN_COLOR_COUNT];
  // The raw values are saved, not the resolved colours, so that a slot that followed a desktop
  // colour follows it again after Cancel.
  for (int i = 0; i < SCREEN_COLOR_COUNT; i++) saved[i] = GetScreenColorValue(i);
  CScreenColorsDlg dlg;
  const INT_PTR result = dlg.DoModal();
  if (result != IDOK) {
    for (int i = 0; i < SCREEN_COLOR_COUNT; i++) SetScreenColor(i, saved[i]);
    ApplyScreenColors();
  }
  return result;
}

BOOL CScreenColorsDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  if (CWnd* list = GetDlgItem(IDC_SC_ELEMENTS)) {
    // Rows are added in slot order, as GetSelectedSlot takes the row number for the slot.
    for (int i = 0; i < SCREEN_COLOR_COUNT; i++) list->SendMessage(LB_ADDSTRING, 0, (LPARAM)GetScreenColorName(i));
    list->SendMessage(LB_SETCURSEL, 0);
  }
  m_swatch.SubclassDlgItem(IDC_SC_SWATCH, this);
  // The file choice runs as this button's command, never clicked itself.
  if (CWnd* browse = GetDlgItem(IDC_SC_WALL_BROWSE)) browse->ShowWindow(SW_HIDE);
  ShowSlot(0);
  return TRUE;
}

int CScreenColorsDlg::GetSelectedSlot() const {
  CWnd* list = GetDlgItem(IDC_SC_ELEMENTS);
  const int n = list ? (int)list->SendMessage(LB_GETCURSEL) : -1;
  return n >= 0 && n < SCREEN_COLOR_COUNT ? n : -1;
}

// The bound value and the buttons are set together so that they agree. A slot of -1, when nothing
// is selected, changes nothing.
void CScreenColorsDlg::ShowSlot(int nSlot, BOOL bRepaint) {
  if (nSlot < 0) return;
  const int follow = FollowOf(GetScreenColorValue(nSlot));
  m_follow.m_int.m_nValue = follow;
  for (int i = 0; i < 7; i++) CheckDlgButton(kFollowIds[i], i == follow ? BST_CHECKED : BST_UNCHECKED);
  m_swatch.SetColor(GetScreenColor(nSlot));
  // The live picker passes FALSE, leaving this repaint to OnTimer.
  if (bRepaint && m_swatch.m_hWnd) m_swatch.Invalidate(TRUE);
}

BOOL CScreenColorsDlg::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w);
  const int code = HIWORD(w);
  if (id == IDC_SC_ELEMENTS) {
    if (code == LBN_SELCHANGE) ShowSlot(GetSelectedSlot());
    else if (code == LBN_DBLCLK) OnOK();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    for (int i = 0; i < 7; i++)
      if (id == kFollowIds[i]) {
        OnFollow(i);
        return TRUE;
      }
    switch (id) {
      case IDC_SC_CHOOSE: OnChooseColor(); return TRUE;
      case IDC_SC_DEFAULTS: OnDefaults(); return TRUE;
      case IDC_SC_WALL_DEFAULT: OnWallpaper(WallpaperDefault); return TRUE;
      case IDC_SC_WALL_NONE: OnWallpaper(WallpaperNone); return TRUE;
      // Posted rather than called, so that the radio button's click is over before the modal file
      // dialog opens.
      case IDC_SC_WALL_CUSTOM: PostMessage(WM_COMMAND, MAKEWPARAM(IDC_SC_WALL_BROWSE, BN_CLICKED), 0); return TRUE;
      case IDC_SC_WALL_BROWSE: OnBrowseWallpaper(); return TRUE;
      default: break;
    }
  }
  return CGenDialog::OnCommand(w, l);
}

// A follow choice is stored as its code in the top four bits: BtnFace, choice 2, becomes 3 << 28 =
// 0x30000000, which FollowOf reads back as 2.
void CScreenColorsDlg::OnFollow(int nChoice) {
  const int slot = GetSelectedSlot();
  if (slot < 0) return;
  // A desktop colour by its code; a colour of its own starts from the one
  // the slot shows now.
  SetScreenColor(slot, nChoice < Specific ? (COLORREF)(nChoice + 1) << 28 : GetScreenColor(slot));
  ShowSlot(slot);
  ApplyScreenColors();
}

void CScreenColorsDlg::OnChooseColor() {
  const int slot = GetSelectedSlot();
  if (slot < 0) return;
  m_nPickedSlot = slot;
  // The raw value, so that cancelling the picker also restores a followed desktop colour.
  const COLORREF before = GetScreenColorValue(slot);
  COLORREF custom[16];
  LoadCustomColors(custom, 16);
  CColorDialog picker(GetScreenColor(slot), CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR | CC_ENABLEHOOK, this);
  picker.m_cc.lpCustColors = custom;
  // Live: each change shows at once here, and in the views once the user
  // pauses.
  picker.m_onColorChanged = [this, slot](COLORREF c) {
    SetScreenColor(slot, c);
    ShowSlot(slot, FALSE);
    // Setting a timer that is already running restarts it, so the views wait until 500 ms have
    // passed without a change.
    SetTimer(kTimerApply, kApplyDelay);
  };
  if (picker.DoModal() == IDOK) {
    SetScreenColor(slot, picker.GetColor());
  } else {
    SetScreenColor(slot, before);
  }
  // A tick still pending is not needed, as the final colour is applied below.
  KillTimer(kTimerApply);
  m_nPickedSlot = -1;
  // Custom colours are kept even when the picker is cancelled.
  SaveCustomColors(custom, 16);
  ShowSlot(slot);
  ApplyScreenColors();
}

void CScreenColorsDlg::OnTimer(UINT_PTR id) {
  if (id != kTimerApply) {
    CGenDialog::OnTimer(id);
    return;
  }
  // Windows timers repeat until killed; this one is to fire once per pause.
  KillTimer(kTimerApply);
  if (m_swatch.m_hWnd) m_swatch.Invalidate(TRUE);
  ApplyScreenColors();
}

// Resets every slot, not just the selected one. As with other colour changes, Run can still take
// this back on Cancel.
void CScreenColorsDlg::OnDefaults() {
  for (int i = 0; i < SCREEN_COLOR_COUNT; i++) SetScreenColor(i, GetDefaultScreenColor(i));
  ShowSlot(GetSelectedSlot());
  if (CWnd* list = GetDlgItem(IDC_SC_ELEMENTS)) list->SetFocus();
  ApplyScreenColors();
}

// The setting is stored at once, whatever the save box says, and also when there is no main window
// to show it.
void CScreenColorsDlg::SetWallpaper(LPCSTR setting) {
  CRegKey("", TRUE, REGHIVE_CURRENT_USER).SetString("Wallpaper", setting);
  if (IMainFrame* frame = GetMainFrameSide()) {
    CMDIClient* client = frame->GetMDIClientWnd();
    CMDIClient::LoadWallpaper(setting, client->m_wallpaper);
    client->ApplyWallpaper();
    frame->GetFrameWnd()->Invalidate(TRUE);
  }
  // The change is made: Cancel no longer takes anything back.
  SetDlgItemText(IDCANCEL, GetCachedResString(nullptr, IDS_SC_CLOSE));
}

void CScreenColorsDlg::OnWallpaper(int nMode) {
  m_wallpaper.m_int.m_nValue = nMode;
  SetWallpaper(nMode == WallpaperNone ? "-none-" : "");
}

void CScreenColorsDlg::OnBrowseWallpaper() {
  // The browse command is posted, so another one could arrive while the file dialog runs its own
  // message loop; it is ignored.
  if (m_bBrowsing) return;
  m_bBrowsing = TRUE;
  static std::string s_lastFolder;
  CFileDialog dlg(TRUE, "bmp", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                  GetCachedResString(nullptr, IDS_SC_WALLPAPER_FILTER), this);
  dlg.m_ofn.lpstrTitle = GetCachedResString(nullptr, IDS_SC_WALLPAPER_TITLE);
  if (!s_lastFolder.empty()) dlg.m_ofn.lpstrInitialDir = s_lastFolder.c_str();
  if (dlg.DoModal() == IDOK) {
    const std::string path = dlg.GetPathName();
    // Keeps the folder with its final slash: "/pics/a.bmp" gives "/pics/". Without a slash the
    // result is empty, and the next opening sets no initial folder.
    s_lastFolder = path.substr(0, path.find_last_of('/') + 1);
    m_wallpaper.m_int.m_nValue = WallpaperCustom;
    SetWallpaper(path.c_str());
  }
  // The mode in force stays checked (a cancelled choice checks it again).
  const int ids[3] = {IDC_SC_WALL_DEFAULT, IDC_SC_WALL_NONE, IDC_SC_WALL_CUSTOM};
  // Clicking the custom button has already checked it, so after a cancelled choice the buttons
  // must be set back from the stored mode.
  const int mode = m_wallpaper.m_int.m_nValue;
  for (int i = 0; i < 3; i++) CheckDlgButton(ids[i], i == mode ? BST_CHECKED : BST_UNCHECKED);
  if (CWnd* b = GetDlgItem(ids[mode])) b->SetFocus();
  m_bBrowsing = FALSE;
}

void CScreenColorsDlg::OnOK() {
  // A field that fails its check keeps the dialog open, with nothing saved.
  if (!UpdateData(TRUE)) return;
  s_bSaveForNextSession = m_save.m_bValue;
  // With the box off the colours still hold for this session, since they are already applied; they
  // are just not saved here.
  if (s_bSaveForNextSession) SaveScreenColors();
  CGenDialog::OnOK();
}
