/*
 * Runs a plug-in's settings dialog as a reference-counted page inside a host's window. SetObject
 * fetches the parameter interface and, where wanted, the presets, then lets the derived page read
 * them. Activate has the controls made; Deactivate writes their values back, if the page wants
 * that, before they go. OnCommand serves help, about and preset choices itself and offers the rest
 * to the derived page. The later functions build knob and lamp groups over template placeholders
 * and carry values between knobs and edit boxes.
 */
#include "CPlugInPage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CAboutDlg.h"
#include "CMFC_Knob.h"
#include "CMFC_LEDButton.h"
#include "CMFC_Text.h"
#include "FrameworkRes.h"
#include "PageDrawing.h"
#include "PlugInFactories.h"
#include "PlugInModule.h"
#include "afx/AfxShell.h"
#include "afx/CMenu.h"
#include "win32/CodePage.h"
#include "win32/Win32Settings.h"

// The page keeps params by reference, so the IID must outlive it; a temporary would leave
// m_iidParams dangling by the time SetObject uses it.
CPlugInPage::CPlugInPage(const IID& params, bool presets, UINT helpFile)
    : CDialog(kDialogId), m_nColours(DisplayColourCount()), m_iidParams(params), m_bWantsPresets(presets),
      m_nHelpFile(helpFile) {
  LOGFONT lf{};
  lf.lfHeight = 14;
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, "Times");
  m_captionFont.CreateFontIndirect(&lf);
  OnMessage(WM_HELP, [this](WPARAM, LPARAM) -> LRESULT {
    OpenHelp();
    return TRUE;
  });
}

CPlugInPage::~CPlugInPage() {
  if (m_pParams) m_pParams->Release();
  if (m_pPresets) m_pPresets->Release();
}

HRESULT CPlugInPage::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IPlugInPropPage || iid == IID_IPlugInPropPageMFC) {
    *out = static_cast<IPlugInPropPageMFC*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CPlugInPage::Release() {
  // The count is copied to a local because m_refs is gone once the object has deleted itself. The
  // window is destroyed first, while the derived page is still whole and can handle its messages.
  const int n = --m_refs;
  if (n == 0) {
    CPlugInModuleState state;
    if (m_hWnd) DestroyWindow();
    delete this;
  }
  return (ULONG)n;
}

BOOL CPlugInPage::SetObject(IUnknown* plugIn) {
  CPlugInModuleState state;
  // The old plug-in is let go before anything else, so a null argument or a failed query leaves
  // the page detached, not tied to the previous one.
  ReleaseObject();
  if (!plugIn) return FALSE;
  IDispatch* params = nullptr;
  if (FAILED(plugIn->QueryInterface(m_iidParams, (void**)&params)) || !params) return FALSE;
  m_pParams = params;
  if (m_bWantsPresets) {
    // A page with a preset menu needs the presets as well.
    IStaticFilterPreset* presets = nullptr;
    if (FAILED(plugIn->QueryInterface(IID_IStaticFilterPreset, (void**)&presets)) || !presets) {
      // Gives back the parameters already taken, so a failure never leaves the page half attached.
      ReleaseObject();
      return FALSE;
    }
    m_pPresets = presets;
    // A failed count is not fatal: the page stays attached with m_nPresets at 0.
    if (FAILED(presets->GetCount(&m_nPresets))) m_nPresets = 0;
  }
  ReadParams();
  return TRUE;
}

// Can be called repeatedly: the pointers are nulled after their release, so a second call, or the
// destructor, does not release them again.
BOOL CPlugInPage::ReleaseObject() {
  CPlugInModuleState state;
  if (m_pParams) m_pParams->Release();
  if (m_pPresets) m_pPresets->Release();
  m_pParams = nullptr;
  m_pPresets = nullptr;
  m_nPresets = 0;
  return TRUE;
}

BOOL CPlugInPage::Activate() {
  CPlugInModuleState state;
  // Set before the controls are made, because OnEraseBkgnd paints nothing while it is false.
  m_bActivated = true;
  m_bDeactivated = false;
  CreateControls();
  if (m_hWnd) Invalidate(TRUE);
  return TRUE;
}

BOOL CPlugInPage::Deactivate() {
  CPlugInModuleState state;
  // Writing comes before DestroyControls, since WriteParams takes its values from the controls.
  // Without attached parameters nothing is written.
  if (WritesOnLeave() && m_pParams) {
    WriteParams();
    m_bWritten = true;
  }
  m_bDeactivated = true;
  m_bActivated = false;
  DestroyControls();
  return TRUE;
}

BOOL CPlugInPage::Show(int cmd) {
  CPlugInModuleState state;
  // Any other command changes nothing and still answers TRUE.
  if (cmd == 1 || cmd == 5) {
    Refresh();
    FocusFirst();
  }
  return TRUE;
}

BOOL CPlugInPage::Apply() {
  CPlugInModuleState state;
  if (WritesOnApply() && m_pParams) {
    WriteParams();
    m_bWritten = true;
    // The sink hears of the change only after the values have reached the plug-in.
    if (m_pSink) m_pSink->SetDirty();
  }
  return TRUE;
}

BOOL CPlugInPage::Update() {
  CPlugInModuleState state;
  Refresh();
  return TRUE;
}

HWND CPlugInPage::Create(HWND parent) {
  CPlugInModuleState state;
  // The page lives inside the host's frame: a child of the given window.
  if (!CreateFromTemplate(kDialogId, CWnd::FromHandle(parent), true)) return nullptr;
  if (CWnd* w = CWnd::FromHandle(m_hWnd)) w->ShowWindow(SW_SHOW);
  return m_hWnd;
}

BOOL CPlugInPage::Destroy() {
  CPlugInModuleState state;
  return DestroyWindow();
}

// --- the frame's messages ---

BOOL CPlugInPage::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w), code = HIWORD(w);
  CPlugInModuleState state;
  if (id == ID_PAGE_HELP) {
    OpenHelp();
    return TRUE;
  }
  if (id == ID_PAGE_ABOUT) {
    OpenAbout();
    return TRUE;
  }
  // The id must lie in the range the last menu offered. With a first preset of 1 and
  // m_nPresetItems at 3, indexes 1 and 2 are accepted; other ids go on to OnPageCommand.
  if (m_bWantsPresets && id >= ID_PAGE_PRESET_FIRST + (UINT)FirstMenuPreset() &&
      (int)(id - ID_PAGE_PRESET_FIRST) < m_nPresetItems) {
    OnPreset((int)(id - ID_PAGE_PRESET_FIRST));
    return TRUE;
  }
  if (OnPageCommand(id, code, (HWND)l)) return TRUE;
  return CDialog::OnCommand(w, l);
}

BOOL CPlugInPage::OnEraseBkgnd(CDC* dc) {
  // Only a live page paints: while the controls go away nothing shows.
  if (!m_bActivated) return TRUE;
  CRect client;
  GetClientRect(&client);
  PaintPageBackground(dc, client, m_nColours);
  if (m_nPanelControl && m_nPanelBitmap) {
    CPlugInModuleState state;
    // The control serves only as a position: the bitmap is drawn at its own size from the
    // control's top left corner, unscaled.
    const CRect at = PlaceholderRect(m_nPanelControl);
    CBitmap bitmap;
    if (!at.IsRectEmpty() && bitmap.LoadBitmap(m_nPanelBitmap)) {
      BITMAP bm{};
      bitmap.GetBitmap(&bm);
      CDC memory;
      memory.CreateCompatibleDC(dc);
      CBitmap* old = memory.SelectObject(&bitmap);
      dc->BitBlt(at.left, at.top, bm.bmWidth, bm.bmHeight, &memory, 0, 0, SRCCOPY);
      // The bitmap has to leave the memory DC before either is destroyed.
      memory.SelectObject(old);
    }
  }
  return TRUE;
}

void CPlugInPage::OnLButtonDblClk(UINT, CPoint) { OpenAbout(); }

void CPlugInPage::OnRButtonDown(UINT flags, CPoint p) {
  if (!m_bWantsPresets) {
    CDialog::OnRButtonDown(flags, p);
    return;
  }
  if (FocusOnRightClick()) SetFocus();
  PresetMenu(p);
}

void CPlugInPage::OpenHelp() {
  if (!m_nHelpFile) return;
  CPlugInModuleState state;
  const char* name = LoadAnsiString(m_nHelpFile);
  if (!name || !*name) return;
  // The help the data folder ships: the file itself or its HTML page.
  const std::string file = FmGetDataDir() + "/" + name;
  std::string page = file;
  const size_t dot = page.rfind('.');
  if (dot != std::string::npos) page = page.substr(0, dot) + ".html";
  struct stat st {};
  // Help opens if either file exists: for "a.hlp" that is "a.hlp" or "a.html". WinHelp is given
  // the first name in both cases.
  if (stat(file.c_str(), &st) != 0 && stat(page.c_str(), &st) != 0) return;
  WinHelp(m_hWnd, file.c_str(), HELP_CONTENTS, 0);
}

void CPlugInPage::OpenAbout() {
  CPlugInModuleState state;
  CAboutDlg about(this);
  about.DoModal();
}

void CPlugInPage::PresetMenu(CPoint client) {
  CPlugInModuleState state;
  CMenu menu, presets;
  menu.CreatePopupMenu();
  presets.CreatePopupMenu();
  m_nPresetItems = 0;
  const int first = FirstMenuPreset();
  int listed = 0;
  if (m_pPresets) {
    // The list ends at the first index whose name can't be read, so presets after a gap are not
    // offered; 1024 bounds the loop.
    for (int i = first; i < 1024; i++) {
      WCHAR wide[256] = {0};
      if (FAILED(m_pPresets->GetName(i, wide, 256))) break;
      char name[256] = {0};
      WideCharToMultiByte(CP_ACP, 0, wide, -1, name, sizeof name, nullptr, nullptr);
      presets.AppendMenu(MF_STRING, ID_PAGE_PRESET_FIRST + i, name);
      // Holds one past the highest index listed, not a count: names at 1 and 2 give 3, while
      // listed is 2. OnCommand uses it as its upper bound.
      m_nPresetItems = i + 1;
      listed++;
    }
  }
  if (first == 0 || listed > 0) {
    // Detach hands the sub-menu to the pop-up, which destroys it along with itself; otherwise the
    // presets object would destroy it too.
    menu.AppendMenu(MF_POPUP, (UINT_PTR)presets.Detach(), PresetMenuTitle());
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  }
  menu.AppendMenu(MF_STRING, ID_PAGE_HELP, "Help");
  menu.AppendMenu(MF_STRING, ID_PAGE_ABOUT, "About");
  CPoint screen = client;
  // TrackPopupMenu takes screen coordinates, while the click arrives in the page's own.
  ClientToScreen(&screen);
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// --- the layout of the control groups ---

CRect CPlugInPage::PlaceholderRect(int placeholder) const { return ChildRect(this, placeholder); }

void CPlugInPage::DestroyPlaceholder(int placeholder) {
  if (CWnd* p = GetDlgItem(placeholder)) p->DestroyWindow();
}

int CPlugInPage::DialogFontHeight() const {
  LOGFONT lf{};
  CFont* f = GetFont();
  if (f && f->GetLogFont(&lf)) return lf.lfHeight;
  // Used when the font can't be read. It is negative, like the character heights the centring in
  // PlaceKnobGroup expects.
  return -11;
}

// Stacks the label in the top 15 pixels of p, the knob in the middle and the edit box in the
// bottom 15. The label goes first because its caption also supplies the knob's mnemonic.
void CPlugInPage::PlaceKnobGroup(const CRect& p, UINT labelString, CMFC_Text& label, int labelId, CMFC_Knob& knob,
                                 int knobId, CEdit& edit, int editId) {
  const char* text = LoadAnsiString(labelString);
  label.SetCaption(text);
  const int h = DialogFontHeight();
  const int chars = (int)std::strlen(label.GetCaption());
  // Estimates half the text width, taking a character as half the font height: 6 characters at -11
  // give 33, then 16. In a placeholder 80 wide the label starts 40 - 16 = 24 pixels in.
  const int e = chars * h / -2 / 2;
  const int left = p.left + std::max(0, p.Width() / 2 - e);
  label.Create("KN:MFC_Text", label.GetCaption(), WS_CHILD | WS_VISIBLE, CRect(left, p.top, p.right, p.top + 15), this,
               labelId);
  // The largest even square that leaves 15 pixels above and below: 61 by 90 gives 60, placed 15
  // pixels down.
  const int side = 2 * (std::min(p.Width(), p.Height() - 30) / 2);
  const int kx = p.left + (p.Width() - side) / 2, ky = p.top + (p.Height() - side) / 2;
  const char accel[3] = {'&', LabelMnemonic(label.GetCaption()), 0};
  knob.Create(nullptr, accel, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(kx, ky, kx + side, ky + side), this, knobId);
  const int ex = p.left + (p.Width() - 60) / 2;
  edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, CRect(ex, p.bottom - 15, ex + 60, p.bottom),
              this, editId);
  edit.SetFont(GetFont());
}

void CPlugInPage::PlaceLampGroup(const CRect& p, UINT labelString, CMFC_Text& label, int labelId, CMFC_LEDButton& lamp,
                                 int lampId) {
  label.SetCaption(LoadAnsiString(labelString));
  label.Create("KN:MFC_Text", label.GetCaption(), WS_CHILD | WS_VISIBLE, CRect(p.left, p.top, p.right, p.top + 15), this,
               labelId);
  // The lamp's window text is only the ampersand and the label's mnemonic letter; the full caption
  // is kept through SetCaption.
  const char accel[3] = {'&', LabelMnemonic(label.GetCaption()), 0};
  lamp.SetCaption(label.GetCaption());
  lamp.Create("KN:MFC_LEDButton", accel, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(p.left, p.bottom - 18, p.right, p.bottom), this,
              lampId);
}

// These are defined here because the header only declares the control classes, and unique_ptr
// needs the complete type to delete one.
CPageKnob::CPageKnob() = default;
CPageKnob::~CPageKnob() = default;
void CPageKnob::Reset() {
  knob.reset();
  edit.reset();
  label.reset();
}
CPageLamp::CPageLamp() = default;
CPageLamp::~CPageLamp() = default;
void CPageLamp::Reset() {
  lamp.reset();
  label.reset();
}
// Before activation or after Reset there is no lamp; the state then reads as 0 and SetState does
// nothing.
int CPageLamp::State() const { return lamp ? lamp->GetState() : 0; }
void CPageLamp::SetState(int on) {
  if (lamp) lamp->SetState(on ? 1 : 0);
}

// Assigning the new pointers destroys any controls the group still held. Init must precede
// PlaceKnobGroup, so that the knob has its range and value when its window is made.
void CPlugInPage::MakeKnobGroup(CPageKnob& group, const KnobLayout& def, float value, const CRect* at) {
  group.knob = std::make_unique<CMFC_Knob>();
  group.edit = std::make_unique<CEdit>();
  group.label = std::make_unique<CMFC_Text>(DialogFontHeight());
  const float v = std::min(std::max(value, def.minimum), def.maximum);
  group.knob->Init(def.minimum, def.maximum, v, 0, def.minimum, def.maximum, 18, 0, 0, 0, 1,
                   GetSysColor(COLOR_BTNFACE), def.pointer);
  PlaceKnobGroup(at ? *at : PlaceholderRect(def.placeholder), def.label, *group.label, def.labelId, *group.knob,
                 def.knobId, *group.edit, def.editId);
  // The placeholder goes last, since its rectangle is needed for the layout. A caller that passes
  // at keeps charge of it.
  if (!at) DestroyPlaceholder(def.placeholder);
}

void CPlugInPage::MakeLampGroup(CPageLamp& group, const LampLayout& def, int state, const CRect* at) {
  group.lamp = std::make_unique<CMFC_LEDButton>();
  group.label = std::make_unique<CMFC_Text>(DialogFontHeight());
  group.lamp->Init(CMFC_LEDButton::kRound, state ? 1 : 0, RGB(255, 0, 0), RGB(128, 0, 0), 1, GetSysColor(COLOR_BTNFACE));
  PlaceLampGroup(at ? *at : PlaceholderRect(def.placeholder), def.label, *group.label, def.labelId, *group.lamp,
                 def.lampId);
  if (!at) DestroyPlaceholder(def.placeholder);
}

void CPlugInPage::ShowKnobValue(CPageKnob& group, const char* format) {
  SetEditValue(*group.edit, group.knob->GetValue(), format);
}

void CPlugInPage::SetKnobShown(CPageKnob& group, double v, const char* format) {
  CMFC_Knob& k = *group.knob;
  // The clamped value goes to both controls, so they agree: 12 with limits of 0 to 10 shows as 10
  // in each.
  const float f = std::min(std::max((float)v, k.GetLowerLimit()), k.GetUpperLimit());
  SetEditValue(*group.edit, f, format);
  k.SetValue(f, FALSE);
}

double CPlugInPage::ReadKnobEdit(CPageKnob& group, const char* format) {
  return ReadEditClamped(*group.edit, group.knob->GetMin(), group.knob->GetMax(), format);
}

double CPlugInPage::ReadEditClamped(CEdit& edit, double lo, double hi, const char* format) {
  double v = EditValue(edit);
  // atof gives 0 for empty or non-numeric text as well, so such input is also replaced by "0.00".
  // A value within the range leaves the user's text untouched.
  if (v == 0) {
    edit.SetWindowText("0.00");
  } else if (v > hi) {
    v = hi;
    SetEditValue(edit, v, format);
  } else if (v < lo) {
    v = lo;
    SetEditValue(edit, v, format);
  }
  return v;
}

double CPlugInPage::EditValue(const CEdit& edit) const {
  char buf[20] = {0};
  edit.GetWindowText(buf, sizeof buf);
  return std::atof(buf);
}

void CPlugInPage::SetEditValue(CEdit& edit, double v, const char* format) {
  char buf[64];
  // format must consume exactly one double, such as "%.2f"; text beyond 63 characters is cut off.
  std::snprintf(buf, sizeof buf, format, v);
  edit.SetWindowText(buf);
}
