#include "CColorDialog.h"

#include <QColor>
#include <QColorDialog>

#include "AfxWndImpl.h"

namespace {
QColor ToQ(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQ(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
}  // namespace

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : m_pParent(pParentWnd) {
  m_cc.rgbResult = clrInit;
  m_cc.Flags = dwFlags;
}

INT_PTR CColorDialog::DoModal() {
  AfxEnsureApplication();
  QWidget* parent = nullptr;
  if (m_pParent && m_pParent->m_hWnd) parent = AfxWin(m_pParent->m_hWnd)->widget.data();
  if (m_cc.lpCustColors)
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); i++)
      QColorDialog::setCustomColor(i, ToQ(m_cc.lpCustColors[i]));
  QColorDialog dlg(parent);
  dlg.setOption(QColorDialog::DontUseNativeDialog, true);
  dlg.setCurrentColor(m_cc.Flags & CC_RGBINIT ? ToQ(m_cc.rgbResult) : QColor(0, 0, 0));
  if (m_onColorChanged) {
    auto fn = m_onColorChanged;
    QObject::connect(&dlg, &QColorDialog::currentColorChanged, [fn](const QColor& c) { fn(FromQ(c)); });
  }
  const bool ok = dlg.exec() == QDialog::Accepted;
  if (m_cc.lpCustColors)
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); i++)
      m_cc.lpCustColors[i] = FromQ(QColorDialog::customColor(i));
  if (!ok) return IDCANCEL;
  m_cc.rgbResult = FromQ(dlg.selectedColor().isValid() ? dlg.selectedColor() : dlg.currentColor());
  return IDOK;
}
