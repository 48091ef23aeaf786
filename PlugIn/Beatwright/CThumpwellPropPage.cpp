/*
 * Runs a property page window for building a song out of patterns held by a CThumpwell plug-in.
 * The host calls SetObjects to attach the plug-in and then Activate to make the window; without a
 * plug-in OnInitDialog leaves the lists empty. The plug-in owns patterns and song, so an edit
 * changes it first and the list rows are then rewritten from its data. User input arrives through
 * OnCommand and OnNotify, while the plug-in calls back through the view pointer set in SetObjects.
 * That pointer is withdrawn when the window or the page goes away.
 */
#include "CThumpwellPropPage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "BeatwrightRes.h"
#include "CThumpwellSettingsPropPage.h"
#include "afx/AfxDialogBox.h"
#include "afx/AfxMsgBox.h"
#include "afx/AfxRes.h"
#include "afx/AfxShell.h"
#include "afx/CDC.h"
#include "afx/CFileDialog.h"
#include "afx/CWaitCursor.h"
#include "win32/CodePage.h"
#include "win32/Resources.h"
#include "win32/Win32Beep.h"

namespace {

// What the last page showed, for the next one.
int g_nLastStyle = 0;
std::string g_strLastPattern;

constexpr UINT_PTR kTimerId = 1;
constexpr COLORREF kGreen = RGB(32, 255, 32);
// Pairs of shown text and file pattern, split by bars and closed by a double bar, which is the
// form CFileDialog expects.
constexpr char kFilter[] = "Beatwright Files (*.bwx)|*.bwx|All Files (*.*)|*.*||";

// One toolbar button: its control, its picture and its tip. A row's position is also its index in
// m_buttons and m_bitmaps, so the table and both arrays must keep the same length.
struct ButtonRow {
  int id;
  int bitmap;
  int tip;
};
// Settings, Clear, Up, Down, Remove, Add, Load, Save.
constexpr ButtonRow kButtons[8] = {
    {IDC_SETTINGS, IDB_SETTINGS, IDS_TIP_SETTINGS}, {IDC_CLEAR, IDB_CLEAR, IDS_TIP_CLEAR},
    {IDC_UP, IDB_UP, IDS_TIP_UP},                   {IDC_DOWN, IDB_DOWN, IDS_TIP_DOWN},
    {IDC_REMOVE, IDB_REMOVE, IDS_TIP_REMOVE},       {IDC_ADD, IDB_ADD, IDS_TIP_ADD},
    {IDC_LOAD, IDB_LOAD, IDS_TIP_LOAD},             {IDC_SAVE, IDB_SAVE, IDS_TIP_SAVE},
};

// Tool tips come from three rotating buffers, so three texts loaded in a
// row stay valid together.
const char* TipText(HINSTANCE module, UINT id) {
  static char buffers[3][256];
  static int next = 0;
  char* b = buffers[next];
  next = (next + 1) % 3;
  // If the string cannot be loaded the caller gets an empty text, not what an earlier call left in
  // this buffer.
  b[0] = '\0';
  LoadString(module, id, b, 256);
  return b;
}

// The page's own module is searched first for its templates and pictures
// while it makes its windows.
class CResourceScope {
 public:
  explicit CResourceScope(HINSTANCE module) : m_old(AfxGetResourceHandle()) { AfxSetResourceHandle(module); }
  ~CResourceScope() { AfxSetResourceHandle(m_old); }

 private:
  HINSTANCE m_old;
};

}  // namespace

int CThumpwellPropPage::RememberedStyle() { return g_nLastStyle; }
const std::string& CThumpwellPropPage::RememberedPattern() { return g_strLastPattern; }

IPropertyPage* CThumpwellPropPage::Create(HINSTANCE module) {
  return new (std::nothrow) CThumpwellPropPage(module);
}

// The brush is made here and kept as a member because OnCtlColor hands out its handle, which must
// stay valid after that call returns.
CThumpwellPropPage::CThumpwellPropPage(HINSTANCE module) : CDialog(IDD_THUMPWELL_PAGE), m_hModule(module) {
  m_black.CreateSolidBrush(RGB(0, 0, 0));
}

CThumpwellPropPage::~CThumpwellPropPage() {
  // Another page may have become the plug-in's view since, so the pointer is cleared only while it
  // still names this page.
  if (m_pPlugIn && m_pPlugIn->GetView() == this) m_pPlugIn->SetView(nullptr);
  if (m_pSite) m_pSite->Release();
}

// --- IUnknown ---

HRESULT CThumpwellPropPage::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Both accepted interfaces get the same IPropertyPage pointer, which keeps the object's identity
  // stable for callers that compare IUnknown pointers. The view interface is not offered here.
  if (iid != IID_IUnknown && iid != IID_IPropertyPage) return E_NOINTERFACE;
  *out = static_cast<IPropertyPage*>(this);
  AddRef();
  return S_OK;
}

ULONG CThumpwellPropPage::AddRef() { return (ULONG)InterlockedIncrement(&m_nRef); }

// The window goes before the object, so that OnDestroy still runs on a complete page. The count is
// returned from the local copy, since the member is gone after the delete.
ULONG CThumpwellPropPage::Release() {
  const LONG n = InterlockedDecrement(&m_nRef);
  if (n == 0) {
    if (m_hWnd) DestroyWindow();
    delete this;
  }
  return (ULONG)n;
}

// --- IPropertyPage ---

HRESULT CThumpwellPropPage::SetPageSite(IPropertyPageSite* site) {
  // A site is set once and must be cleared with null before another is accepted. The page holds a
  // reference on it from here until it is cleared or the page is destroyed.
  if (site) {
    if (m_pSite) return E_UNEXPECTED;
    m_pSite = site;
    site->AddRef();
    return S_OK;
  }
  if (!m_pSite) return E_UNEXPECTED;
  m_pSite->Release();
  m_pSite = nullptr;
  return S_OK;
}

// The window is made from the template, then placed and shown. A second call without Deactivate in
// between is refused, because the control members can serve just one window at a time.
HRESULT CThumpwellPropPage::Activate(HWND parent, LPCRECT rect, BOOL) {
  if (!rect) return E_POINTER;
  if (m_hWnd) return E_UNEXPECTED;
  {
    // The scope ends with the creation, so the host's resource handle is back in place before the
    // page is moved and shown.
    CResourceScope scope(m_hModule);
    if (!CreateFromTemplate(IDD_THUMPWELL_PAGE, CWnd::FromHandle(parent), true)) return E_OUTOFMEMORY;
  }
  // Lets the Tab key of the host's dialog walk into the controls of this child window.
  ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  Move(rect);
  ShowWindow(SW_SHOWNORMAL);
  return S_OK;
}

HRESULT CThumpwellPropPage::Deactivate() {
  if (!m_hWnd) return E_UNEXPECTED;
  // Both selections must be read before DestroyWindow, which takes the lists with it. The style is
  // remembered by its index in the plug-in's list, not by its row, and falls back to 0 when
  // nothing is selected.
  const int sel = m_styles.GetCurSel();
  g_nLastStyle = sel >= 0 ? (int)m_styles.GetItemData(sel) : 0;
  const int row = m_patterns.GetNextItem(-1, LVNI_SELECTED);
  g_strLastPattern = row >= 0 ? std::string(m_patterns.GetItemText(row, 0).GetString()) : std::string();
  DestroyWindow();
  return S_OK;
}

namespace {
INT_PTR AcceptAll(HWND, UINT, WPARAM, LPARAM) { return TRUE; }
}  // namespace

HRESULT CThumpwellPropPage::GetPageInfo(PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  // 256 bytes hold 128 UTF-16 units, hence the limit of 127 characters plus the terminating zero
  // below. On success the caller owns this memory and frees it with the COM task allocator.
  auto* title = static_cast<LPOLESTR>(CoTaskMemAlloc(256));
  if (!title) return E_OUTOFMEMORY;
  char text[128] = {};
  LoadString(m_hModule, IDS_PAGE_TITLE, text, sizeof text);
  const std::u16string wide = AnsiToUtf16(text);
  const size_t n = std::min<size_t>(wide.size(), 127);
  std::memcpy(title, wide.data(), n * sizeof(OLECHAR));
  title[n] = 0;
  info->cb = 28;
  info->pszTitle = title;
  // This size stands if the measuring window below cannot be created.
  info->size.cx = 100;
  info->size.cy = 100;
  info->pszDocString = nullptr;
  info->pszHelpFile = nullptr;
  info->dwHelpContext = 0;
  // The size of the template, measured on a copy made to be measured.
  if (HWND probe = CreateDialogParam(m_hModule, MAKEINTRESOURCE(IDD_THUMPWELL_PAGE), GetDesktopWindow(), &AcceptAll, 0)) {
    RECT r{};
    ::GetWindowRect(probe, &r);
    info->size.cx = r.right - r.left;
    info->size.cy = r.bottom - r.top;
    if (CWnd* w = CWnd::FromHandle(probe)) w->DestroyWindow();
  }
  return S_OK;
}

HRESULT CThumpwellPropPage::SetObjects(ULONG count, IUnknown** objects) {
  if (count == 0) {
    // The frame lets go of its objects before it closes.
    if (m_pPlugIn && m_pPlugIn->GetView() == this) m_pPlugIn->SetView(nullptr);
    m_pPlugIn = nullptr;
    return E_FAIL;
  }
  // The page edits one plug-in at a time, so a selection of several objects is refused and the
  // current plug-in stays attached.
  if (count > 1) return E_UNEXPECTED;
  if (!objects || !objects[0]) return E_POINTER;
  IMfxEventFilter* filter = nullptr;
  if (FAILED(objects[0]->QueryInterface(IID_IMfxEventFilter, (void**)&filter)) || !filter) return E_NOINTERFACE;
  // Held without a reference of the page's own: the frame holds it.
  m_pPlugIn = static_cast<CThumpwell*>(filter);
  filter->Release();
  // From here on the plug-in can call the page, even before its window exists; IsViewReady answers
  // false until OnInitDialog has finished.
  m_pPlugIn->SetView(this);
  return S_OK;
}

HRESULT CThumpwellPropPage::Show(UINT show) {
  if (!m_hWnd) return E_UNEXPECTED;
  if (show != SW_HIDE && show != SW_SHOWNORMAL && show != SW_SHOW) return E_INVALIDARG;
  ShowWindow((int)show);
  return S_OK;
}

HRESULT CThumpwellPropPage::Move(LPCRECT rect) {
  if (!rect) return E_POINTER;
  if (!m_hWnd) return E_UNEXPECTED;
  // MoveWindow wants a width and a height, not corners: a rectangle from (10, 20) to (110, 70)
  // becomes 100 by 50.
  MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
  return S_OK;
}

// Nothing is written here, since edits reach the plug-in at the moment they are made.
HRESULT CThumpwellPropPage::Apply() {
  m_bDirty = FALSE;
  return S_OK;
}

HRESULT CThumpwellPropPage::Help(LPCOLESTR) {
  char path[1024];
  // A result equal to the buffer size means the path was cut off, so it is refused along with one
  // too short to carry an extension.
  const DWORD n = GetModuleFileName(m_hModule, path, sizeof path);
  if (n < 3 || n >= sizeof path) return E_NOTIMPL;
  // Overwrites the last three characters, so the module name must end in a three-letter extension:
  // "X.dll" becomes "X.HLP".
  std::strcpy(path + n - 3, "HLP");
  return WinHelp(m_hWnd, path, HELP_INDEX, 0) ? S_FALSE : E_NOTIMPL;
}

// --- the window ---

BOOL CThumpwellPropPage::OnInitDialog() {
  // Attaches the control members first, since everything below works through them, and sets
  // m_bInitialised last so that the plug-in does not take a half-built page for a ready one.
  CDialog::OnInitDialog();
  CResourceScope scope(m_hModule);
  m_styles.SubclassDlgItem(IDC_STYLE_LIST, this);
  m_patterns.SubclassDlgItem(IDC_PATTERN_LIST, this);
  m_song.SubclassDlgItem(IDC_SONG_LIST, this);
  for (int i = 0; i < 8; i++) m_buttons[i].SubclassDlgItem((UINT)kButtons[i].id, this);
  if (m_pPlugIn) {
    // Comes before the folder, the styles and the song are read, so that they are shown as they
    // stand after the pending state has been applied.
    m_pPlugIn->ApplyPendingState();
    m_strFolder = m_pPlugIn->GetContentFolder();
  }
  FillStyles(g_nLastStyle);

  RECT r{};
  m_patterns.GetClientRect(&r);
  // Widths are shares of the list's width: 320 pixels give 200 for the name and 80 for the length,
  // leaving 40 unused.
  m_patterns.InsertColumn(0, "Name", LVCFMT_LEFT, (r.right - r.left) * 5 / 8);
  m_patterns.InsertColumn(1, "Length", LVCFMT_RIGHT, (r.right - r.left) * 2 / 8);
  m_patterns.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  m_song.GetWindowRect(&r);
  const int w = r.right - r.left;
  // The loop count has to be column 0, because a list view can edit only the text of its first
  // column in place, and that edit is how a count is typed.
  m_song.InsertColumn(0, "Loop Count", LVCFMT_LEFT, w * 5 / 30);
  m_song.InsertColumn(1, "Name", LVCFMT_LEFT, w * 14 / 30);
  m_song.InsertColumn(2, "Length", LVCFMT_RIGHT, w * 4 / 30);
  m_song.InsertColumn(3, "Time", LVCFMT_RIGHT, w * 5 / 30);
  m_song.SetExtendedStyle(LVS_EX_FULLROWSELECT);

  // FillStyles has set m_strStyle if there was a style to select. The pattern is matched by name,
  // so one that no longer exists leaves no row selected. m_bFilling is off here, so selecting the
  // row also sets the plug-in's preview index through OnNotify.
  if (!m_strStyle.empty()) {
    LoadSelectedStyle();
    for (int i = 0; i < m_patterns.GetItemCount(); i++) {
      const bool match = m_patterns.GetItemText(i, 0) == CString(g_strLastPattern.c_str());
      m_patterns.SetItemState(i, match ? LVIS_SELECTED : 0, LVIS_SELECTED);
      if (match) m_patterns.EnsureVisible(i, FALSE);
    }
  }

  // Both label fonts derive from the dialog's own font and differ in weight alone, so BoldLabel
  // can switch between them without changing the typeface.
  LOGFONT lf{};
  if (CFont* f = GetFont()) f->GetLogFont(&lf);
  m_normal.CreateFontIndirect(&lf);
  lf.lfWeight = 600;
  m_bold.CreateFontIndirect(&lf);

  m_tips.Create(this);
  for (int i = 0; i < 8; i++) {
    if (m_bitmaps[i].LoadBitmap((UINT)kButtons[i].bitmap))
      m_buttons[i].SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_bitmaps[i].GetSafeHandle());
    m_tips.AddTool(&m_buttons[i], TipText(m_hModule, (UINT)kButtons[i].tip));
  }
  // Displays with fewer than 16 bits per pixel get the low-colour picture. If neither loads,
  // OnEraseBkgnd paints plain black.
  CClientDC dc(this);
  m_background.LoadBitmap(dc.GetDeviceCaps(BITSPIXEL) >= 16 ? IDB_BACKGROUND : IDB_BACKGROUND_LOW);

  ListSong();
  // One tick a second, handled in OnTimer. A zero result means no timer was made, which OnDestroy
  // checks before it stops it.
  m_nTimer = SetTimer(kTimerId, 1000);
  m_bInitialised = true;
  return TRUE;
}

void CThumpwellPropPage::OnDestroy() {
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  // The page stops being ready and stops being the view before its pictures and window are taken
  // down, so the plug-in no longer calls into dying controls.
  m_bInitialised = false;
  if (m_pPlugIn && m_pPlugIn->GetView() == this) m_pPlugIn->SetView(nullptr);
  for (CBitmap& b : m_bitmaps) b.DeleteObject();
  m_background.DeleteObject();
  CDialog::OnDestroy();
}

// Refills the style list and selects entry nSelect of the plug-in's list, or the first when that
// index is out of range: 7 with five styles gives 0. It sets m_strStyle but loads no patterns;
// callers follow with LoadSelectedStyle.
void CThumpwellPropPage::FillStyles(int nSelect) {
  m_bFilling = true;
  m_styles.ResetContent();
  const std::vector<std::string> styles = m_pPlugIn ? m_pPlugIn->GetStyles() : std::vector<std::string>();
  for (size_t i = 0; i < styles.size(); i++) {
    const int at = m_styles.AddString(styles[i].c_str());
    // The row may differ from the plug-in's index if the list box sorts its entries, so the index
    // travels with the row as item data.
    m_styles.SetItemData(at, (DWORD_PTR)i);
  }
  m_strStyle.clear();
  if (!styles.empty()) {
    const size_t want = nSelect >= 0 && (size_t)nSelect < styles.size() ? (size_t)nSelect : 0;
    for (int i = 0; i < m_styles.GetCount(); i++)
      if (m_styles.GetItemData(i) == want) {
        m_styles.SetCurSel(i);
        m_strStyle = styles[want];
      }
  }
  m_bFilling = false;
}

std::string CThumpwellPropPage::SelectedStyle() {
  const int sel = m_styles.GetCurSel();
  if (sel < 0) return {};
  CString s;
  m_styles.GetText(sel, s);
  return s.GetString();
}

// Clears the pattern rows first, so with no plug-in or no selected style the list ends up empty
// instead of showing the previous style's patterns.
void CThumpwellPropPage::LoadSelectedStyle() {
  CWaitCursor wait;
  m_patterns.DeleteAllItems();
  m_strStyle = SelectedStyle();
  if (!m_pPlugIn || m_strStyle.empty()) return;
  m_pPlugIn->LoadStyle(m_strStyle);
  ListPatterns();
}

void CThumpwellPropPage::ListPatterns() {
  // The lock keeps the pattern collection from changing while it is walked. Callers must have
  // checked m_pPlugIn. m_bFilling makes OnNotify ignore selection changes caused by the refill.
  std::lock_guard<std::recursive_mutex> lock(m_pPlugIn->Lock());
  m_bFilling = true;
  m_patterns.DeleteAllItems();
  int row = 0;
  for (const CThumpwell::CPattern& p : m_pPlugIn->GetPatterns()) {
    // The plug-in's collection can hold patterns of several styles, so a row number here is not a
    // pattern index. Later lookups go through FindPattern with style and name.
    if (p.m_style != m_strStyle) continue;
    m_patterns.InsertItem(row, p.m_name.c_str());
    m_patterns.SetItemText(row, 1, std::to_string(p.m_nMeasures).c_str());
    row++;
  }
  m_bFilling = false;
}

// Translates the selected row into a pattern index; with no row selected it passes -1, meaning no
// preview pattern.
void CThumpwellPropPage::SetPreviewFromSelection() {
  if (!m_pPlugIn) return;
  const int row = m_patterns.GetNextItem(-1, LVNI_SELECTED);
  const int index =
      row < 0 ? -1 : m_pPlugIn->FindPattern(m_strStyle, std::string(m_patterns.GetItemText(row, 0).GetString()));
  m_pPlugIn->SetPreviewIndex(index);
}

// Writes one song entry into its row and adds the row if the list is still too short. The index
// must be valid in the plug-in's song, and m_pPlugIn must be set. The length counts all loops: 2
// measures played 3 times show as 6.
void CThumpwellPropPage::ShowSongRow(int i) {
  std::lock_guard<std::recursive_mutex> lock(m_pPlugIn->Lock());
  const CThumpwell::CPattern& e = m_pPlugIn->GetSong()[(size_t)i];
  if (i >= m_song.GetItemCount()) m_song.InsertItem(i, "");
  m_song.SetItemText(i, 0, std::to_string(e.GetLoops()).c_str());
  m_song.SetItemText(i, 1, e.m_name.c_str());
  m_song.SetItemText(i, 2, std::to_string(e.m_nMeasures * e.GetLoops()).c_str());
  m_song.SetItemText(i, 3, (std::to_string(e.m_nStartMeasure) + ":00:000").c_str());
}

// Trims surplus rows, then rewrites from nFrom to the end. Rows before nFrom keep their text, so
// pass the first row whose values may have changed; an edit can also alter the start times of the
// entries after it.
void CThumpwellPropPage::ListSong(int nFrom) {
  if (!m_pPlugIn) return;
  const int n = (int)m_pPlugIn->GetSong().size();
  while (m_song.GetItemCount() > n) m_song.DeleteItem(m_song.GetItemCount() - 1);
  for (int i = std::max(0, nFrom); i < n; i++) ShowSongRow(i);
}

void CThumpwellPropPage::SelectSongRow(int i) {
  if (i < 0 || i >= m_song.GetItemCount()) return;
  m_song.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_song.EnsureVisible(i, FALSE);
}

void CThumpwellPropPage::BoldLabel(int nLabel, bool bold) {
  if (CWnd* label = GetDlgItem(nLabel)) label->SetFont(bold ? &m_bold : &m_normal);
}

// --- actions ---

void CThumpwellPropPage::AddSelectedPattern() {
  if (!m_pPlugIn) return;
  const int row = m_patterns.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  {
    // The index from FindPattern is only good while the collection stays unchanged, so the lookup
    // and the use share one lock.
    std::lock_guard<std::recursive_mutex> lock(m_pPlugIn->Lock());
    const int index = m_pPlugIn->FindPattern(m_strStyle, std::string(m_patterns.GetItemText(row, 0).GetString()));
    if (index < 0) return;
    m_pPlugIn->Append(m_pPlugIn->GetPatterns()[(size_t)index]);
  }
  SongEntryAdded((int)m_pPlugIn->GetSong().size() - 1);
  // Moving the focus raises NM_SETFOCUS for the song list, which ends the preview and turns song
  // mode on.
  m_song.SetFocus();
}

void CThumpwellPropPage::RemoveSelectedEntry() {
  const int row = m_song.GetNextItem(-1, LVNI_SELECTED);
  // The plug-in removes its entry first; if it refuses, the row stays, so list and song keep
  // matching.
  if (!m_pPlugIn || row < 0 || !m_pPlugIn->RemoveEntry(row)) return;
  m_song.DeleteItem(row);
  ListSong(row);
  // The next entry moves up into the selection. Removing the last of five rows selects row 3, and
  // emptying the list gives -1, which SelectSongRow ignores.
  SelectSongRow(std::min(row, m_song.GetItemCount() - 1));
}

void CThumpwellPropPage::MoveSelectedEntry(bool up) {
  const int row = m_song.GetNextItem(-1, LVNI_SELECTED);
  if (!m_pPlugIn || row < 0) return;
  if (!(up ? m_pPlugIn->MoveUp(row) : m_pPlugIn->MoveDown(row))) return;
  // The swap touches two neighbours, and rewriting starts at the upper one. Moving row 3 up
  // rewrites from row 2 and selects 2; moving it down rewrites from 3 and selects 4.
  ListSong(std::max(0, up ? row - 1 : row));
  SelectSongRow(up ? row - 1 : row + 1);
}

void CThumpwellPropPage::ClearSong() {
  if (!m_pPlugIn) return;
  m_pPlugIn->ClearSong();
  m_song.DeleteAllItems();
}

BOOL CThumpwellPropPage::SetLoopCountText(int nEntry, const char* text) {
  // The three-character limit also keeps atoi far from overflow. "007" is accepted as 7, while
  // "0", "-5" and "1000" are refused.
  if (!m_pPlugIn || !text || !*text || std::strlen(text) > 3) return FALSE;
  for (const char* p = text; *p; p++)
    if (!isdigit((unsigned char)*p)) return FALSE;
  const int n = std::atoi(text);
  if (n < 1 || n > CThumpwell::kMaxLoops || !m_pPlugIn->SetLoops(nEntry, n)) return FALSE;
  ListSong(nEntry);
  return TRUE;
}

// A step that would leave the range is refused, not cut to the limit: a count of 5 stepped by -10
// stays 5. With no row selected the caller's -1 fails the index check.
BOOL CThumpwellPropPage::StepLoopCount(int nEntry, int delta) {
  if (!m_pPlugIn || nEntry < 0 || nEntry >= (int)m_pPlugIn->GetSong().size()) return FALSE;
  const int n = m_pPlugIn->GetSong()[(size_t)nEntry].GetLoops() + delta;
  if (n < 1 || n > CThumpwell::kMaxLoops || !m_pPlugIn->SetLoops(nEntry, n)) return FALSE;
  ListSong(nEntry);
  SelectSongRow(nEntry);
  return TRUE;
}

BOOL CThumpwellPropPage::LoadSongFile(const std::string& path) {
  if (!m_pPlugIn) return FALSE;
  CWaitCursor wait;
  // Kept as the name that the save dialog proposes next time.
  m_strSongFile = path;
  return m_pPlugIn->ReadSongFile(path);
}

BOOL CThumpwellPropPage::SaveSongFile(const std::string& path) {
  if (!m_pPlugIn) return FALSE;
  std::string error;
  m_strSongFile = path;
  if (m_pPlugIn->WriteSongFile(path, &error)) return TRUE;
  ShowMessage(error);
  return FALSE;
}

// --- what the plug-in asks of its view ---

void CThumpwellPropPage::ContentFolderChanged() {
  if (!m_pPlugIn) return;
  CWaitCursor wait;
  m_strFolder = m_pPlugIn->GetContentFolder();
  m_patterns.DeleteAllItems();
  m_song.DeleteAllItems();
  // Selecting a row from code sends no LBN_SELCHANGE, so the first style's patterns have to be
  // loaded by the explicit call that follows.
  FillStyles(0);
  LoadSelectedStyle();
}

bool CThumpwellPropPage::ConfirmFolderSwitch(const std::string& folder) {
  const std::string text = "This song file uses the styles of the folder " + folder +
                           ".\n\nSwitch to that folder? The current song and patterns are closed.";
  return ::MessageBox(m_hWnd, text.c_str(), "Beatwright", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CThumpwellPropPage::ShowMessage(const std::string& text) {
  ::MessageBox(m_hWnd, text.c_str(), "Beatwright", MB_OK | MB_ICONEXCLAMATION);
}

void CThumpwellPropPage::SongCleared() { m_song.DeleteAllItems(); }

void CThumpwellPropPage::SongEntryAdded(int nIndex) { ShowSongRow(nIndex); }

// --- settings ---

INT_PTR CThumpwellPropPage::RunSettings() {
  if (!m_pPlugIn) return IDCANCEL;
  CThumpwellSettingsPropPage dlg(m_pPlugIn, this);
  dlg.m_strFolder = m_strFolder;
  dlg.m_nPort = m_pPlugIn->GetPort();
  dlg.m_nChannel = m_pPlugIn->GetChannel();
  INT_PTR result;
  {
    CResourceScope scope(m_hModule);
    result = dlg.DoModal();
  }
  if (result == IDOK) ApplySettings(dlg.m_strFolder, dlg.m_nPort, dlg.m_nChannel);
  return result;
}

void CThumpwellPropPage::ApplySettings(const std::string& folder, int nPort, int nChannel) {
  if (!m_pPlugIn) return;
  CWaitCursor wait;
  // A folder too long for the plug-in's field is skipped, yet port and channel are still set
  // below.
  if (folder.size() < CThumpwell::kFolderField) {
    m_strFolder = folder;
    if (!thumpwell::SameText(m_pPlugIn->GetContentFolder(), folder)) {
      m_pPlugIn->SetContentFolder(folder);
      // Patterns and song belong to the old folder's styles, so they are dropped before the style
      // list is rebuilt and the page refills its lists from it.
      m_pPlugIn->DropPatternsAndSong();
      m_pPlugIn->FillStyleList();
      ContentFolderChanged();
    }
    thumpwell::WriteContentPath(m_strFolder);
  }
  m_pPlugIn->SetPortAndChannel(nPort, nChannel);
}

// --- messages ---

BOOL CThumpwellPropPage::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w), code = HIWORD(w);
  if (id == IDC_STYLE_LIST) {
    if (code == LBN_SELCHANGE && !m_bFilling) {
      // The reload leaves no pattern row selected, so the call after it resets the preview index
      // to -1.
      LoadSelectedStyle();
      SetPreviewFromSelection();
    } else if (code == LBN_SETFOCUS && m_pPlugIn) {
      m_pPlugIn->SetPreviewMode(false);
      m_pPlugIn->SetPreviewIndex(-1);
      BoldLabel(IDC_STYLE_LABEL, true);
    } else if (code == LBN_KILLFOCUS) {
      BoldLabel(IDC_STYLE_LABEL, false);
    }
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_ADD: AddSelectedPattern(); return TRUE;
      case IDC_REMOVE: RemoveSelectedEntry(); return TRUE;
      case IDC_UP: MoveSelectedEntry(true); return TRUE;
      case IDC_DOWN: MoveSelectedEntry(false); return TRUE;
      case IDC_CLEAR: ClearSong(); return TRUE;
      case IDC_SETTINGS: RunSettings(); return TRUE;
      case IDC_LOAD: {
        CFileDialog dlg(TRUE, ".bwx", nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, kFilter, this);
        // The dialog keeps just the pointer, so m_strFolder must not change while it is open.
        dlg.m_ofn.lpstrInitialDir = m_strFolder.c_str();
        if (dlg.DoModal() == IDOK) LoadSongFile(dlg.GetPathName());
        return TRUE;
      }
      case IDC_SAVE: {
        if (!m_pPlugIn || m_pPlugIn->GetSong().empty()) {
          char text[128] = {};
          LoadString(m_hModule, IDS_EMPTY_SONG, text, sizeof text);
          ShowMessage(text);
          return TRUE;
        }
        CFileDialog dlg(FALSE, ".bwx", m_strSongFile.empty() ? nullptr : m_strSongFile.c_str(),
                        OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, kFilter, this);
        dlg.m_ofn.lpstrInitialDir = m_strFolder.c_str();
        if (dlg.DoModal() == IDOK) SaveSongFile(dlg.GetPathName());
        return TRUE;
      }
      default: break;
    }
  }
  return CDialog::OnCommand(w, l);
}

BOOL CThumpwellPropPage::OnNotify(WPARAM w, LPARAM l, LRESULT* result) {
  auto* h = reinterpret_cast<NMHDR*>(l);
  if (!h) return FALSE;
  const int id = (int)h->idFrom;
  if (id == IDC_PATTERN_LIST) {
    switch (h->code) {
      case NM_SETFOCUS:
        if (m_pPlugIn) {
          // Song playback is switched off and the preview index chosen before preview mode goes
          // on, so that the preview starts with the selected pattern.
          m_pPlugIn->SetSongMode(false);
          m_pPlugIn->SetPlayingEntry(-1);
          SetPreviewFromSelection();
          m_pPlugIn->SetPreviewMode(true);
        }
        BoldLabel(IDC_PATTERN_LABEL, true);
        return TRUE;
      case NM_KILLFOCUS: BoldLabel(IDC_PATTERN_LABEL, false); return TRUE;
      case LVN_ITEMCHANGED: {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(l);
        // The XOR leaves the selected bit set only if it differs between old and new state, so a
        // row that merely gains or loses the focus mark does not touch the preview.
        if (!m_bFilling && ((nm->uNewState ^ nm->uOldState) & LVIS_SELECTED)) SetPreviewFromSelection();
        return TRUE;
      }
      case NM_DBLCLK: AddSelectedPattern(); return TRUE;
      default: break;
    }
  } else if (id == IDC_SONG_LIST) {
    switch (h->code) {
      case NM_SETFOCUS:
        if (m_pPlugIn) {
          m_pPlugIn->SetPreviewMode(false);
          m_pPlugIn->SetPreviewIndex(-1);
          m_pPlugIn->SetSongMode(true);
        }
        BoldLabel(IDC_SONG_LABEL, true);
        m_song.Invalidate();
        return TRUE;
      case NM_KILLFOCUS: BoldLabel(IDC_SONG_LABEL, false); return TRUE;
      case NM_DBLCLK: {
        const int row = m_song.GetNextItem(-1, LVNI_SELECTED);
        if (row >= 0) m_song.EditLabel(row);
        return TRUE;
      }
      // FALSE allows the edit to begin.
      case LVN_BEGINLABELEDIT: *result = FALSE; return TRUE;
      case LVN_ENDLABELEDIT: {
        // A null text means the edit was cancelled, so there is no beep. The list is told to
        // discard the typed text, because ShowSongRow has already written the real count.
        auto* nm = reinterpret_cast<NMLVDISPINFO*>(l);
        if (nm->item.pszText && !SetLoopCountText(nm->item.iItem, nm->item.pszText)) MessageBeep(MB_OK);
        // The row shows the count the entry has, whatever was typed.
        if (nm->item.iItem >= 0 && m_pPlugIn && nm->item.iItem < (int)m_pPlugIn->GetSong().size())
          ShowSongRow(nm->item.iItem);
        *result = FALSE;
        return TRUE;
      }
      case LVN_KEYDOWN: {
        auto* nm = reinterpret_cast<NMLVKEYDOWN*>(l);
        // Row is -1 when nothing is selected; the actions below check for that themselves.
        // VK_OEM_4 and VK_OEM_6 are the bracket keys on a US keyboard.
        const int row = m_song.GetNextItem(-1, LVNI_SELECTED);
        switch (nm->wVKey) {
          case VK_DELETE: RemoveSelectedEntry(); break;
          case VK_ADD: StepLoopCount(row, 1); break;
          case VK_SUBTRACT: StepLoopCount(row, -1); break;
          case VK_OEM_4: StepLoopCount(row, -10); break;
          case VK_OEM_6: StepLoopCount(row, 10); break;
          default: break;
        }
        return TRUE;
      }
      default: break;
    }
  }
  return CDialog::OnNotify(w, l, result);
}

void CThumpwellPropPage::OnTimer(UINT_PTR id) {
  if (id != kTimerId || !m_pPlugIn) return;
  if (!m_pPlugIn->IsPlaying() || !m_pPlugIn->IsSongMode()) return;
  const int entry = m_pPlugIn->GetPlayingEntry();
  if (entry < 0 || entry >= m_song.GetItemCount()) return;
  // Moves only the focus mark to the playing entry and scrolls it into view; the user's selection,
  // on which the buttons and keys act, stays where it is.
  m_song.SetItemState(entry, LVIS_FOCUSED, LVIS_FOCUSED);
  m_song.EnsureVisible(entry, FALSE);
}

BOOL CThumpwellPropPage::OnEraseBkgnd(CDC* dc) {
  RECT r{};
  GetClientRect(&r);
  if (m_background.GetSafeHandle()) {
    CBrush tile;
    tile.CreatePatternBrush(&m_background);
    dc->FillRect(&r, &tile);
  } else {
    dc->FillRect(&r, &m_black);
  }
  // Tells Windows the background is done, so it does not erase the window again with the class
  // brush.
  return TRUE;
}

HBRUSH CThumpwellPropPage::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // Covers edit boxes, list boxes and labels. The text background colour must match the brush, or
  // the letters would stand in boxes of another colour.
  if (ctlColor == CTLCOLOR_EDIT || ctlColor == CTLCOLOR_LISTBOX || ctlColor == CTLCOLOR_STATIC) {
    dc->SetTextColor(kGreen);
    dc->SetBkColor(RGB(0, 0, 0));
    return (HBRUSH)m_black.GetSafeHandle();
  }
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}
