#include "PanelConfirm.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "AfxMsgBox.h"
#include "AfxNotifyIcon.h"
#include "AfxRes.h"
#include "CDC.h"
#include "CDialog.h"
#include "CGdiObject.h"
#include "CWnd.h"
#include "PanelDialogsRes.h"
#include "win32/Resources.h"

namespace {

constexpr int kMargin = 18, kWrapWidth = 432, kButtonWidth = 100, kButtonHeight = 28, kButtonPitch = 108;
constexpr int kButtonRow = 3 * kButtonPitch - 8;

std::string QuestionText(LPCSTR question) {
  if (!question) return {};
  if (IS_INTRESOURCE(question)) {
    char buf[256] = {0};
    LoadString(nullptr, (UINT)(uintptr_t)question, buf, (int)sizeof buf);
    return buf;
  }
  return question;
}

LPCSTR IconOf(UINT flags) { return (flags & 0xF0) == MB_ICONEXCLAMATION ? IDI_EXCLAMATION : IDI_ASTERISK; }

// The box's font: 8-point "MS Sans Serif", as the template names it.
void BoxFont(CFont& font) {
  LOGFONT lf{};
  lf.lfHeight = -MulDiv(8, 96, 72);
  lf.lfWeight = FW_NORMAL;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", AfxLoadResString(IDS_PANEL_FONT).c_str());
  font.CreateFontIndirect(&lf);
}

class CPanelConfirmDlg : public CDialog {
 public:
  CPanelConfirmDlg(const ResDialog* t, CWnd* owner, HICON icon) : m_hIcon(icon) {
    m_pTemplate = t;
    m_pParentWnd = owner;
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (m_hIcon)
      if (CWnd* w = GetDlgItem(kConfirmIconId)) w->SendMessage(STM_SETICON, (WPARAM)m_hIcon, 0);
    if (CWnd* ok = GetDlgItem(IDOK)) ok->SetFocus();
    return FALSE;
  }
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    const UINT id = LOWORD(w);
    if (id == IDOK || id == IDCANCEL || id == (UINT)kConfirmHelp) {
      EndDialog((int)id);
      return TRUE;
    }
    return CDialog::OnCommand(w, l);
  }
  void OnOK() override { EndDialog(IDOK); }
  void OnCancel() override { EndDialog(IDCANCEL); }

 private:
  HICON m_hIcon;
};

}  // namespace

PanelConfirmLayout LayoutPanelConfirm(LPCSTR question, UINT iconFlags) {
  PanelConfirmLayout l;
  l.text = QuestionText(question);
  CWnd* desktop = CWnd::FromHandle(GetDesktopWindow());
  CClientDC dc(desktop);
  const int saved = dc.SaveDC();
  dc.SelectStockObject(SYSTEM_FONT);
  CRect r(0, 0, kWrapWidth, 0);
  dc.DrawText(l.text.c_str(), (int)l.text.size(), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.RestoreDC(saved);
  int charWidth = tm.tmAveCharWidth, lineHeight = tm.tmHeight + tm.tmExternalLeading;
  {
    CFont font;
    BoxFont(font);
    CFont* prev = dc.SelectObject(&font);
    TEXTMETRIC ft{};
    if (dc.GetTextMetrics(&ft) && ft.tmAveCharWidth > 0 && ft.tmHeight > 0) {
      charWidth = ft.tmAveCharWidth;
      lineHeight = ft.tmHeight;
    }
    if (prev) dc.SelectObject(prev);
  }
  const int W = r.Width() + 3 * charWidth, H = r.Height() + lineHeight;
  int h = std::max(H + 36, 70), w = W + 36, x = kMargin;
  l.icon = true;
  const int cxIcon = GetSystemMetrics(SM_CXICON), cyIcon = GetSystemMetrics(SM_CYICON);
  x = kMargin + cxIcon + kMargin;
  w += cxIcon + 36;
  l.rcIcon = CRect(kMargin, (h - cyIcon) / 2, kMargin + cxIcon, (h - cyIcon) / 2 + cyIcon);
  l.rcText = CRect(x, (h - H) / 2, x + W, (h - H) / 2 + H);
  if (kButtonRow > w - x) w = x + kButtonRow + 16;
  const int left = (w - kButtonRow) / 2;
  for (int i = 0; i < 3; ++i)
    l.rcButtons[i] = CRect(left + i * kButtonPitch, h, left + i * kButtonPitch + kButtonWidth, h + kButtonHeight);
  l.cyAboveButtons = h;
  l.cxClient = w;
  l.cyClient = h + 38;
  return l;
}

int PanelConfirm(HWND owner, LPCSTR question, UINT iconFlags, DWORD) {
  const PanelConfirmLayout l = LayoutPanelConfirm(question, iconFlags);
  HICON icon = LoadIcon(nullptr, IconOf(iconFlags));
  // The pixels in dialog units of the box's font.
  CFont font;
  BoxFont(font);
  int baseX = 6, baseY = 13;
  {
    CClientDC dc(CWnd::FromHandle(GetDesktopWindow()));
    CFont* prev = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    if (dc.GetTextMetrics(&tm) && tm.tmAveCharWidth > 0 && tm.tmHeight > 0) {
      const CSize abc = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52);
      baseX = std::max(1, (int)((abc.cx / 26 + 1) / 2));
      baseY = tm.tmHeight;
    }
    if (prev) dc.SelectObject(prev);
  }
  auto dx = [&](int v) { return (short)(v * 4 / baseX); };
  auto dy = [&](int v) { return (short)(v * 8 / baseY); };
  auto item = [&](int id, LPCSTR cls, LPCSTR text, DWORD style, const CRect& r) {
    ResDialogItem it{};
    it.nId = id;
    it.pszClass = cls;
    it.pszText = text;
    it.dwStyle = WS_CHILD | WS_VISIBLE | style;
    it.x = dx(r.left), it.y = dy(r.top), it.cx = dx(r.Width()), it.cy = dy(r.Height());
    return it;
  };
  const std::string okText = AfxLoadResString(IDS_PANEL_OK), cancelText = AfxLoadResString(IDS_PANEL_CANCEL),
                    helpText = AfxLoadResString(IDS_PANEL_HELP), fontName = AfxLoadResString(IDS_PANEL_FONT);
  std::vector<ResDialogItem> items;
  items.push_back(item(kConfirmIconId, "Static", "", SS_ICON, l.rcIcon));
  items.push_back(item(-1, "Static", l.text.c_str(), SS_LEFT | SS_NOPREFIX, l.rcText));
  items.push_back(item(IDOK, "Button", okText.c_str(), BS_DEFPUSHBUTTON | WS_TABSTOP, l.rcButtons[0]));
  items.push_back(item(IDCANCEL, "Button", cancelText.c_str(), BS_PUSHBUTTON | WS_TABSTOP, l.rcButtons[1]));
  items.push_back(item(kConfirmHelp, "Button", helpText.c_str(), BS_PUSHBUTTON | WS_TABSTOP, l.rcButtons[2]));
  ResDialog t{};
  t.x = 0, t.y = 0, t.cx = dx(l.cxClient), t.cy = dy(l.cyClient);
  t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
  t.pszCaption = "Dialvane";
  t.pszFontName = fontName.c_str();
  t.wPointSize = 8;
  t.pszClass = "";
  t.pItems = items.data();
  t.nItems = (int)items.size();
  CPanelConfirmDlg dlg(&t, owner ? CWnd::FromHandle(owner) : nullptr, icon);
  const INT_PTR r = dlg.DoModal();
  if (icon) DestroyIcon(icon);
  if (r == -1) {
    AfxMessageBox(AfxLoadResString(IDS_PANELDLG_OUT_OF_MEMORY).c_str(), MB_ICONEXCLAMATION);
    return 0;
  }
  return r == IDOK || r == kConfirmHelp ? (int)r : IDCANCEL;
}
