/*
 * Moves values between dialog controls and typed values through adapters picked by window class.
 * CreateItems clones each bound value as a backup and attaches an adapter where the control has a
 * supported class; Exchange then loads the controls, or validates them all before it saves any.
 * The bound values, backups and adapters are matched by control id. DiscardEdits needs the
 * backups, so it has to run before DeleteItems. Adapters keep plain pointers to the bound values,
 * which must stay alive while the dialog uses them.
 */
#include "CPropertyBinder.h"

#include <cstdlib>

#include "AfxMsgBox.h"
#include "CPropEditCtrl.h"

namespace {
// Empty for a missing control, which CreateItems takes as a reason to make no adapter.
CString ClassOf(CWnd* w) {
  char cls[129] = {};
  if (!w || w->GetClassName(cls, sizeof cls) <= 0) return CString();
  return CString(cls);
}

LONG IntOf(const CProperty* p) {
  COleVariant v;
  p->GetValue(v);
  return PropVariantToLong(v);
}

// A value that cannot be converted is dropped just like a refused one, so no exception leaves a
// dialog exchange from here.
void SetInt(CProperty* p, LONG n) {
  try {
    p->SetValue(COleVariant((long)n));   // a refusal keeps the old value
  } catch (COleException&) {
  }
}
}  // namespace

CDlgItemEdit::~CDlgItemEdit() {
  // The control window belongs to the dialog, so the object lets go of it before being deleted.
  if (m_pEdit && m_pEdit->m_hWnd) m_pEdit->UnsubclassWindow();
  delete m_pEdit;
}

void CDlgItemEdit::Attach(int id, CWnd* dialog, CSeq*) {
  auto* e = new CPropEditCtrl(m_pProp);
  // On failure m_pEdit stays null and the field merely loses its character filter and spin;
  // Validate and Exchange reach the control by id.
  if (!e->SubclassDlgItem((UINT)id, dialog)) {
    delete e;
    return;
  }
  m_pEdit = e;
  if (e->CanStep()) e->PlaceSpin(TRUE);
}

BOOL CDlgItemEdit::Validate(int id, CWnd* dialog, CSeq* song) {
  CString text;
  dialog->GetDlgItemText(id, text);
  // The text is parsed into a clone, so the bound value stays as it is even when the text is good.
  CProperty* probe = m_pProp->Clone();
  BOOL ok = probe->FromString(text, song);
  delete probe;
  if (!ok) {
    CProperty *min = nullptr, *max = nullptr;
    if (m_pProp->GetRange(&min, &max)) {
      CString a, b;
      min->ToString(a, song);
      max->ToString(b, song);
      AfxMessageBox("Please enter a value from " + a + " through " + b, MB_ICONEXCLAMATION, 0);
    }
    delete min;
    delete max;
  }
  return ok;
}

void CDlgItemEdit::Exchange(BOOL save, int id, CWnd* dialog, CSeq* song) {
  if (save) {
    CString text;
    dialog->GetDlgItemText(id, text);
    // The result is not checked because the binder has already had this text accepted by Validate.
    m_pProp->FromString(text, song);
  } else {
    CString text;
    m_pProp->ToString(text, song);
    dialog->SetDlgItemText(id, text);
  }
}

void CDlgItemCheckBox::Exchange(BOOL save, int id, CWnd* dialog, CSeq*) {
  CWnd* b = dialog->GetDlgItem(id);
  if (!b) return;
  if (save) SetInt(m_pProp, (LONG)b->SendMessage(BM_GETCHECK));
  else b->SendMessage(BM_SETCHECK, (WPARAM)IntOf(m_pProp));
}

void CDlgItemRadioGroup::Exchange(BOOL save, int id, CWnd* dialog, CSeq*) {
  CWnd* first = dialog->GetDlgItem(id);
  if (!first) return;
  // When saving, -1 means that no button is checked.
  LONG value = save ? -1 : IntOf(m_pProp);
  int n = 0;
  for (CWnd* w = first; w; w = w->GetWindow(GW_HWNDNEXT)) {
    if (w != first && (w->GetStyle() & WS_GROUP)) break;
    // Other controls inside the group get no index: radio, label, radio gives the two radio
    // buttons 0 and 1.
    if (!(w->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON)) continue;
    if (save) {
      if (w->SendMessage(BM_GETCHECK) == BST_CHECKED) value = n;
    } else {
      w->SendMessage(BM_SETCHECK, n == value ? BST_CHECKED : BST_UNCHECKED);
    }
    ++n;
  }
  if (save) SetInt(m_pProp, value);
}

void CDlgItemSlider::Attach(int id, CWnd* dialog, CSeq*) {
  if (!m_slider.SubclassDlgItem((UINT)id, dialog)) return;
  CProperty *min = nullptr, *max = nullptr;
  if (m_pProp->GetRange(&min, &max)) {
    m_nMin = IntOf(min);
    m_nMax = IntOf(max);
    delete min;
    delete max;
    // A page is a tenth of the range, rounded down: 0..127 gives 12. The tick marks use the same
    // spacing.
    int page = std::abs(m_nMax - m_nMin) / 10;
    m_slider.SetRange(m_nMin, m_nMax, FALSE);
    m_slider.SetLineSize(1);
    m_slider.SetPageSize(page);
    m_slider.SetTicFreq(page);
    m_slider.SetPos(m_nMin);
  } else {
    m_slider.EnableWindow(FALSE);
  }
}

void CDlgItemSlider::Exchange(BOOL save, int id, CWnd* dialog, CSeq*) {
  CWnd* s = m_slider.m_hWnd ? &m_slider : dialog->GetDlgItem(id);
  if (!s) return;
  // Vertical track bars have the maximum at the top.
  bool vert = s->GetStyle() & TBS_VERT;
  if (save) {
    LONG pos = (LONG)s->SendMessage(TBM_GETPOS);
    // Mirroring within the range is its own inverse: with 0..100 a value of 30 is shown at
    // position 70, and 70 is read back as 30.
    SetInt(m_pProp, vert ? m_nMin + m_nMax - pos : pos);
  } else {
    LONG v = IntOf(m_pProp);
    s->SendMessage(TBM_SETPOS, TRUE, vert ? m_nMin + m_nMax - v : v);
  }
}

BOOL CPropertyBinder::Bind(int id, CProperty* value) {
  if (!value || m_bound.Lookup(id)) return FALSE;
  return m_bound.Add(id, value);
}

void CPropertyBinder::CreateItems(CWnd* dialog, CSeq* song) {
  for (int i = 0; i < m_bound.GetCount(); ++i) {
    int id = m_bound.GetKeyAt(i);
    CProperty* value = m_bound.GetValueAt(i);
    CProperty* old = nullptr;
    // A backup from an earlier opening is replaced, so Cancel goes back to the values as they are
    // now.
    if (m_backups.Lookup(id, &old)) {
      delete old;
      m_backups.RemoveKey(id);
    }
    // The backup is made before the control is looked at, so DiscardEdits also restores values
    // that have no adapter.
    m_backups.Add(id, value->Clone());
    CWnd* ctl = dialog->GetDlgItem(id);
    CString cls = ClassOf(ctl);
    if (cls.IsEmpty()) continue;
    CDlgItem* item = nullptr;
    if (cls.CompareNoCase("EDIT") == 0) {
      item = new CDlgItemEdit(value);
    } else if (cls.CompareNoCase("BUTTON") == 0) {
      DWORD kind = ctl->GetStyle() & BS_TYPEMASK;
      if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) item = new CDlgItemCheckBox(value);
      else if (kind == BS_AUTORADIOBUTTON) item = new CDlgItemRadioGroup(value);
    } else if (cls.CompareNoCase("msctls_trackbar32") == 0) {
      item = new CDlgItemSlider(value);
    }
    if (!item) continue;
    // An id that already has an adapter keeps it, and the new one is deleted without being
    // attached.
    if (m_items.Lookup(id)) {
      delete item;
      continue;
    }
    m_items.Add(id, item);
    item->Attach(id, dialog, song);
  }
}

void CPropertyBinder::Exchange(CDataExchange* dx, CSeq* song) {
  if (!dx->m_bSaveAndValidate) {
    for (int i = 0; i < m_items.GetCount(); ++i)
      m_items.GetValueAt(i)->Exchange(FALSE, m_items.GetKeyAt(i), dx->m_pDlgWnd, song);
    return;
  }
  // Validation is a pass of its own: Fail leaves by an exception, so one refused field keeps every
  // bound value from being written.
  for (int i = 0; i < m_items.GetCount(); ++i) {
    int id = m_items.GetKeyAt(i);
    if (!m_items.GetValueAt(i)->Validate(id, dx->m_pDlgWnd, song)) {
      dx->PrepareEditCtrl(id);
      dx->Fail();
    }
  }
  for (int i = 0; i < m_items.GetCount(); ++i)
    m_items.GetValueAt(i)->Exchange(TRUE, m_items.GetKeyAt(i), dx->m_pDlgWnd, song);
}

void CPropertyBinder::DiscardEdits() {
  for (int i = 0; i < m_backups.GetCount(); ++i) {
    CProperty* value = nullptr;
    // Assign copies into the caller's object, so pointers to it stay valid. The controls are not
    // reloaded.
    if (m_bound.Lookup(m_backups.GetKeyAt(i), &value)) value->Assign(m_backups.GetValueAt(i));
  }
}

// The bindings themselves stay, so CreateItems can run again for the next opening.
void CPropertyBinder::DeleteItems() {
  for (int i = 0; i < m_backups.GetCount(); ++i) delete m_backups.GetValueAt(i);
  for (int i = 0; i < m_items.GetCount(); ++i) delete m_items.GetValueAt(i);
  m_backups.RemoveAll();
  m_items.RemoveAll();
}
