// Ties dialog controls to typed values: backs the values up when the dialog
// opens, shows them, validates what the user typed, writes accepted values
// on OK or Apply and puts the backups back on Cancel. The caller owns the
// bound values; the binder owns the backups and the control adapters.
#pragma once

#include "Afx.h"
#include "CDict.h"
#include "CProperty.h"

class CSeq;

// A control's adapter, chosen by the control's window class.
class CDlgItem {
public:
  explicit CDlgItem(CProperty* prop) : m_pProp(prop) {}
  virtual ~CDlgItem() = default;
  virtual void Attach(int id, CWnd* dialog, CSeq* song) {}
  // Whether the control's content is acceptable; changes nothing.
  virtual BOOL Validate(int id, CWnd* dialog, CSeq* song) { return TRUE; }
  virtual void Exchange(BOOL save, int id, CWnd* dialog, CSeq* song) = 0;
  CProperty* m_pProp;
};

// An edit field: typed characters are filtered by the value's kind.
class CDlgItemEdit : public CDlgItem {
public:
  using CDlgItem::CDlgItem;
  ~CDlgItemEdit() override;
  void Attach(int id, CWnd* dialog, CSeq* song) override;
  BOOL Validate(int id, CWnd* dialog, CSeq* song) override;
  void Exchange(BOOL save, int id, CWnd* dialog, CSeq* song) override;
  class CPropEditCtrl* m_pEdit = nullptr;   // the subclassing edit object, owned
};

class CDlgItemCheckBox : public CDlgItem {
public:
  using CDlgItem::CDlgItem;
  void Exchange(BOOL save, int id, CWnd* dialog, CSeq* song) override;
};

// The bound button and the radio buttons after it up to the next group.
class CDlgItemRadioGroup : public CDlgItem {
public:
  using CDlgItem::CDlgItem;
  void Exchange(BOOL save, int id, CWnd* dialog, CSeq* song) override;
};

class CDlgItemSlider : public CDlgItem {
public:
  using CDlgItem::CDlgItem;
  void Attach(int id, CWnd* dialog, CSeq* song) override;
  void Exchange(BOOL save, int id, CWnd* dialog, CSeq* song) override;
  CSliderCtrl m_slider;
  int m_nMin = 0, m_nMax = 0;
};

class CPropertyBinder {
public:
  CPropertyBinder() = default;
  ~CPropertyBinder() { DeleteItems(); }
  CPropertyBinder(const CPropertyBinder&) = delete;
  CPropertyBinder& operator=(const CPropertyBinder&) = delete;

  // FALSE (and nothing recorded) when the id is bound already.
  BOOL Bind(int id, CProperty* value);
  // Backups and adapters, when the dialog opens (before its controls load).
  void CreateItems(CWnd* dialog, CSeq* song);
  // Loads the controls, or validates all and then saves all; a failed
  // validation makes its control the exchange's current one and fails it.
  void Exchange(CDataExchange* dx, CSeq* song);
  // Every bound value with a backup is set back from it.
  void DiscardEdits();
  void DeleteItems();

  CDict<int, CProperty*> m_bound;
  CDict<int, CProperty*> m_backups;
  CDict<int, CDlgItem*> m_items;
};
