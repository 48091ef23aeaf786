#include "PanelItemDialog.h"

#include <strings.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AfxMsgBox.h"
#include "AfxRes.h"
#include "AfxWndClass.h"
#include "CDC.h"
#include "CWnd.h"
#include "PanelDialogsRes.h"
#include "PanelSpinCtrl.h"
#include "win32/Resources.h"
#include "win32/Win32PostQueue.h"

namespace {

struct ItemDialogContext {
  PANELDLGITEM* items;
  int count;
  DLGPROC own;
  BOOL modal = TRUE;
};

// The dialog being opened: its messages before WM_INITDIALOG stored the
// context find it here.
ItemDialogContext* g_opening = nullptr;
// The edit controls' and check boxes' procedures before the kit's.
WNDPROC g_editProc = nullptr;
WNDPROC g_checkProc = nullptr;

ItemDialogContext* ContextOf(HWND dlg) {
  auto* c = (ItemDialogContext*)GetDialogUserData(dlg);
  return c ? c : g_opening;
}

PANELDLGITEM* RowOf(ItemDialogContext* c, int id) {
  if (!c) return nullptr;
  for (int i = 0; i < c->count; ++i) {
    PANELDLGITEM& it = c->items[i];
    if (it.nId == id) return &it;
    if (it.nKind == kItemRadio && id >= it.nParam1 && id <= it.nParam2) return &it;
  }
  return nullptr;
}

CWnd* Item(HWND dlg, int id) {
  CWnd* d = CWnd::FromHandle(dlg);
  return d ? d->GetDlgItem(id) : nullptr;
}

std::string FieldText(HWND dlg, int id, int max) {
  CWnd* w = Item(dlg, id);
  if (!w) return {};
  CString s;
  w->GetWindowText(s);
  std::string t = s.GetString();
  if ((int)t.size() > max) t.resize((size_t)max);
  return t;
}

bool Accepts(int kind, UINT ch) {
  return (kind == kItemInt || kind == kItemLong) && ((ch >= '0' && ch <= '9') || ch == '-' || ch == '+');
}

void Step(HWND edit, PANELDLGITEM* row, int delta) {
  const HWND dlg = ::GetParent(edit);
  const int id = row->nId;
  BOOL ok = FALSE;
  const long long v = ReadTypedField(dlg, id, row->nKind, row->nParam1, row->nParam2, &ok);
  long long r = v;
  if (row->nKind == kItemInt) {
    const long long lo = row->nParam1, hi = row->nParam2, s = delta > 0 ? delta : -delta;
    if (delta > 0) r = v > hi - s ? hi : v + s;
    else r = v > lo + s ? v - s : lo;
  } else if (delta == 1) {
    if (v != INT_MAX) r = v + 1;
  } else if (delta == -1) {
    if (v != INT_MIN) r = v - 1;
  } else if (delta == 10) {
    if (v < 2147483637LL) r = v + 10;
  } else if (v >= -2147483637LL) {
    r = v - 10;
  }
  WriteTypedField(dlg, id, (int)r, row->nKind, row->nParam1);
  ::UpdateWindow(edit);
}

LRESULT FieldProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const HWND dlg = ::GetParent(h);
  PANELDLGITEM* row = RowOf(ContextOf(dlg), ::GetDlgCtrlID(h));
  if (!row || (row->nKind != kItemInt && row->nKind != kItemLong)) return CallWindowProc(g_editProc, h, msg, wp, lp);
  switch (msg) {
    case WM_KEYDOWN:
      if (wp == VK_ADD) return Step(h, row, 1), 0;
      if (wp == VK_SUBTRACT) return Step(h, row, -1), 0;
      if (wp == VK_OEM_PLUS || wp == VK_OEM_MINUS) {
        // The key of '+' (also unshifted, '=') and of '-' types its sign.
        const char* sign = wp == VK_OEM_PLUS ? "+" : "-";
        if (Accepts(row->nKind, (UINT)sign[0])) ::SendMessage(h, EM_REPLACESEL, TRUE, (LPARAM)sign);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wp == '+' || wp == '-' || wp == '=' || wp == '_') return 0;   // the key press acted
      if (wp == ']') return Step(h, row, 10), 0;
      if (wp == '[') return Step(h, row, -10), 0;
      if (wp == VK_BACK || Accepts(row->nKind, (UINT)wp)) break;
      return 0;
    case WM_VSCROLL:
      switch (LOWORD(wp)) {
        case SB_LINEUP: Step(h, row, 1); return 0;
        case SB_LINEDOWN: Step(h, row, -1); return 0;
        case SB_PAGEUP: Step(h, row, 10); return 0;
        case SB_PAGEDOWN: Step(h, row, -10); return 0;
        default: return 0;
      }
    default: break;
  }
  return CallWindowProc(g_editProc, h, msg, wp, lp);
}

LRESULT CheckProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CHAR && (wp == '+' || wp == '-')) {
    ::SendMessage(h, BM_SETCHECK, wp == '+' ? BST_CHECKED : BST_UNCHECKED, 0);
    return 0;
  }
  return CallWindowProc(g_checkProc, h, msg, wp, lp);
}

void FillRow(HWND dlg, PANELDLGITEM& it) {
  CWnd* w = Item(dlg, it.nId);
  switch (it.nKind) {
    case kItemText:
      if (w) {
        w->SetWindowText((const char*)it.value);
        w->SendMessage(EM_LIMITTEXT, (WPARAM)std::max(it.nParam2 - 1, 0), 0);
      }
      break;
    case kItemInt:
    case kItemLong:
      WriteTypedField(dlg, it.nId, it.Int(), it.nKind, it.nParam1);
      if (w) {
        const WNDPROC old = (WNDPROC)SetWindowLongPtr(w->m_hWnd, GWLP_WNDPROC, (LONG_PTR)FieldProc);
        if (old != FieldProc) g_editProc = old;
      }
      break;
    case kItemCheck:
      if (w) {
        w->SendMessage(BM_SETCHECK, it.Int() ? BST_CHECKED : BST_UNCHECKED, 0);
        const WNDPROC old = (WNDPROC)SetWindowLongPtr(w->m_hWnd, GWLP_WNDPROC, (LONG_PTR)CheckProc);
        if (old != CheckProc) g_checkProc = old;
      }
      break;
    case kItemRadio:
      for (int id = it.nParam1; id <= it.nParam2; ++id)
        if (CWnd* b = Item(dlg, id)) b->SendMessage(BM_SETCHECK, id == it.nParam1 + it.Int() ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    default: break;
  }
}

void CreateSpins(HWND dlg, ItemDialogContext* c) {
  RegisterSpinCtrlClass();
  CWnd* d = CWnd::FromHandle(dlg);
  int charWidth = 6;
  if (d) {
    CClientDC dc(d);
    if (CFont* f = d->GetFont()) dc.SelectObject(f);
    TEXTMETRIC tm{};
    if (dc.GetTextMetrics(&tm) && tm.tmAveCharWidth > 0) charWidth = tm.tmAveCharWidth;
  }
  for (int i = 0; i < c->count; ++i) {
    const PANELDLGITEM& it = c->items[i];
    if (it.nKind != kItemInt && it.nKind != kItemLong) continue;
    CWnd* edit = Item(dlg, it.nId);
    if (!edit) continue;
    RECT r{};
    ::GetWindowRect(edit->m_hWnd, &r);
    POINT tl{r.left, r.top};
    ::ScreenToClient(dlg, &tl);
    CreateWindowEx(0, kSpinCtrlClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER, tl.x + (r.right - r.left), tl.y,
                   2 * charWidth, r.bottom - r.top, dlg, (HMENU)(uintptr_t)0, nullptr, (LPVOID)edit->m_hWnd);
  }
}

// Parses every row; the first that fails, or null.
PANELDLGITEM* FirstInvalid(HWND dlg, ItemDialogContext* c) {
  for (int i = 0; i < c->count; ++i) {
    PANELDLGITEM& it = c->items[i];
    if (it.nKind != kItemInt && it.nKind != kItemLong) continue;
    BOOL ok = FALSE;
    ReadTypedField(dlg, it.nId, it.nKind, it.nParam1, it.nParam2, &ok);
    if (!ok) return &it;
  }
  return nullptr;
}

void StoreRows(HWND dlg, ItemDialogContext* c) {
  for (int i = 0; i < c->count; ++i) {
    PANELDLGITEM& it = c->items[i];
    CWnd* w = Item(dlg, it.nId);
    switch (it.nKind) {
      case kItemText:
        if (w && it.value && it.nParam2 > 0) {
          const std::string t = FieldText(dlg, it.nId, it.nParam2 - 1);
          std::memcpy((char*)it.value, t.c_str(), t.size() + 1);
        }
        break;
      case kItemInt:
      case kItemLong: {
        BOOL ok = FALSE;
        it.value = ReadTypedField(dlg, it.nId, it.nKind, it.nParam1, it.nParam2, &ok);
        break;
      }
      case kItemCheck:
        if (w) it.value = w->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
        break;
      case kItemRadio:
        for (int id = it.nParam1; id <= it.nParam2; ++id)
          if (CWnd* b = Item(dlg, id); b && b->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED) it.value = id - it.nParam1;
        break;
      default: break;
    }
  }
}

void OnOK(HWND dlg) {
  ItemDialogContext* c = ContextOf(dlg);
  if (!c) return;
  if (PANELDLGITEM* bad = FirstInvalid(dlg, c)) {
    std::string text;
    if (bad->nKind == kItemInt) {
      char buf[128];
      std::snprintf(buf, sizeof buf, AfxLoadResString(kStrNumberRange).c_str(), bad->nParam1, bad->nParam2);
      text = buf;
    } else {
      text = AfxLoadResString(kStrInvalidValue);
    }
    text += "\n" + AfxLoadResString(kStrTryAgain);
    AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
    if (CWnd* w = Item(dlg, bad->nId)) {
      w->SetFocus();
      w->SendMessage(EM_SETSEL, 0, -1);
    }
    return;
  }
  StoreRows(dlg, c);
  EndDialog(dlg, 1);
}

INT_PTR KitDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  ItemDialogContext* c = msg == WM_INITDIALOG ? (ItemDialogContext*)lp : ContextOf(dlg);
  if (!c) return FALSE;
  if (msg == WM_INITDIALOG) {
    for (int i = 0; i < c->count; ++i) FillRow(dlg, c->items[i]);
    SetDialogUserData(dlg, (LONG_PTR)c);
    CreateSpins(dlg, c);
  } else if (msg == WM_COMMAND && (HIWORD(wp) == BN_CLICKED || HIWORD(wp) == BN_DOUBLECLICKED)) {
    const int id = LOWORD(wp);
    for (int i = 0; i < c->count; ++i) {
      const PANELDLGITEM& it = c->items[i];
      if (it.nKind != kItemRadio || id < it.nParam1 || id > it.nParam2) continue;
      for (int b = it.nParam1; b <= it.nParam2; ++b)
        if (CWnd* w = Item(dlg, b)) w->SendMessage(BM_SETCHECK, b == id ? BST_CHECKED : BST_UNCHECKED, 0);
      if (HIWORD(wp) == BN_DOUBLECLICKED) {
        ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return TRUE;
      }
    }
  }
  return c->own ? c->own(dlg, msg, wp, lp) : ItemDialogDefaultProc(dlg, msg, wp, lp);
}

}  // namespace

UINT PanelDialogTemplateId(LPCSTR name) {
  static const struct {
    const char* name;
    UINT id;
  } kTemplates[] = {
      {"UNDO", IDD_PANEL_UNDO},
      {"WIDGETPROPS", IDD_WIDGETPROPS},
      {"WIDGETASSIGN", IDD_WIDGETASSIGN},
      {"WIDGETSNAPGRID", IDD_WIDGETSNAPGRID},
      {"WIDGET_BITMAP", IDD_WIDGET_BITMAP},
  };
  if (!name) return 0;
  if (IS_INTRESOURCE(name)) return (UINT)(uintptr_t)name;
  for (const auto& t : kTemplates)
    if (strcasecmp(t.name, name) == 0) return t.id;
  return 0;
}

int RunItemDialog(HWND parent, LPCSTR templateName, PANELDLGITEM* items, int count, DLGPROC ownProc) {
  ItemDialogContext context{items, count, ownProc};
  const UINT id = PanelDialogTemplateId(templateName);
  ItemDialogContext* outer = g_opening;
  g_opening = &context;
  const INT_PTR r = id ? DialogBoxParam(nullptr, MAKEINTRESOURCE(id), parent, KitDlgProc, (LPARAM)&context) : -1;
  g_opening = outer;
  if (r == -1) {
    AfxMessageBox(AfxLoadResString(kStrOutOfMemory).c_str(), MB_ICONEXCLAMATION);
    return 0;
  }
  return r == 1 ? 1 : 0;
}

int ParseTypedText(const char* text, int kind, int param1, int param2, BOOL* valid) {
  const char* p = text ? text : "";
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  const char* start = p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    if (v > 4294967296LL) v = 4294967296LL;   // no further digit can bring it back in range
  }
  if (negative) v = -v;
  const int value = (int)std::clamp<long long>(v, INT_MIN, INT_MAX);
  BOOL ok = FALSE;
  if (kind == kItemInt) ok = v >= param1 && v <= param2;
  else if (kind == kItemLong) ok = (v != 0 || *start == '0') && v >= INT_MIN && v <= INT_MAX;
  else ok = TRUE;
  if (valid) *valid = ok;
  return value;
}

int ReadTypedField(HWND dlg, int id, int kind, int param1, int param2, BOOL* parsed) {
  const std::string t = FieldText(dlg, id, 64);
  BOOL ok = FALSE;
  const int v = ParseTypedText(t.c_str(), kind, param1, param2, &ok);
  if (parsed) *parsed = ok;
  return ok ? v : 0;
}

void WriteTypedField(HWND dlg, int id, int value, int kind, int) {
  CWnd* w = Item(dlg, id);
  if (!w) return;
  if (kind == kItemInt || kind == kItemLong) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    w->SetWindowText(buf);
  }
}

INT_PTR ItemDialogDefaultProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg != WM_COMMAND) return FALSE;
  switch (LOWORD(wp)) {
    case IDOK: OnOK(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 0); return TRUE;
    case kPanelHelpButton:
      if (HWND parent = ::GetParent(dlg)) PostMessage(parent, WM_COMMAND, kPanelHelpCommand, 0);
      return TRUE;
    default: return FALSE;
  }
}

PANELDLGITEM* ItemDialogItems(HWND dlg, int* count) {
  ItemDialogContext* c = ContextOf(dlg);
  if (count) *count = c ? c->count : 0;
  return c ? c->items : nullptr;
}
