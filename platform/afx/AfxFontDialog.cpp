/*
 * Runs the font choice either through an installed hook or through Qt's font dialog, and writes
 * the answer back into the caller's CHOOSEFONT and its LOGFONT. Both ways end in the same size
 * limit and the same conversion from tenths of a point to pixels. CFontDialog is a thin owner of
 * the two records: its constructor fills them, DoModal passes them to ChooseFont, and the getters
 * read what came back.
 */
#include "AfxFontDialog.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QPushButton>

#include <cstring>

#include "AfxWndImpl.h"
#include "win32/Win32Ui.h"
#include "CDC.h"
#include "CWnd.h"

namespace {
std::function<BOOL(CHOOSEFONT*)> g_hook;

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

void ShowSwatch(QPushButton* button, const QColor& c) {
  // The label turns white on a dark colour and black on a light one, so that it stays readable.
  button->setStyleSheet(QString("QPushButton { background-color: %1; color: %2; }")
                            .arg(c.name(), c.lightness() < 128 ? "white" : "black"));
}

// Sizes outside the allowed range come back to its nearer end.
void LimitSize(CHOOSEFONT* pcf) {
  // The limits are whole points and the size is tenths, hence the factor 10: with nSizeMin 8, a
  // size of 75 becomes 80. A limit of zero or less leaves that end open.
  if (!(pcf->Flags & CF_LIMITSIZE)) return;
  if (pcf->nSizeMin > 0 && pcf->iPointSize < pcf->nSizeMin * 10) pcf->iPointSize = pcf->nSizeMin * 10;
  if (pcf->nSizeMax > 0 && pcf->iPointSize > pcf->nSizeMax * 10) pcf->iPointSize = pcf->nSizeMax * 10;
}
}  // namespace

void AfxSetChooseFontHook(std::function<BOOL(CHOOSEFONT*)> hook) { g_hook = std::move(hook); }

BOOL ChooseFont(CHOOSEFONT* pcf) {
  if (!pcf || !pcf->lpLogFont) return FALSE;
  LOGFONT& lf = *pcf->lpLogFont;
  const int dpi = pcf->pDC ? pcf->pDC->GetDeviceCaps(LOGPIXELSY) : 96;
  if (g_hook) {
    // A test's answer stands as given, save a size the flags keep out.
    if (!g_hook(pcf)) return FALSE;
    const INT answered = pcf->iPointSize;
    LimitSize(pcf);
    // The height is recomputed only when the limit moved the size; otherwise the hook's own
    // lfHeight stays, even if it does not match iPointSize.
    if (pcf->iPointSize != answered) lf.lfHeight = -(LONG)((pcf->iPointSize * dpi + 360) / 720);
    return TRUE;
  }
  AfxEnsureApplication();
  QFont start;
  if (pcf->Flags & CF_INITTOLOGFONTSTRUCT) {
    if (lf.lfFaceName[0]) start.setFamily(QString::fromLatin1(lf.lfFaceName));
    // An explicit point size wins over the LOGFONT's height. A height of -16 at 96 dpi gives 16 *
    // 720 / 96 = 120, that is 12 points; with neither set, the dialog starts at 10 points.
    const int tenths = pcf->iPointSize > 0 ? pcf->iPointSize : (lf.lfHeight ? std::abs((int)lf.lfHeight) * 720 / dpi : 100);
    start.setPointSizeF(tenths / 10.0);
    start.setWeight(lf.lfWeight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    start.setItalic(lf.lfItalic != 0);
  }
  QFontDialog::FontDialogOptions options = QFontDialog::DontUseNativeDialog;
  if (pcf->Flags & CF_FIXEDPITCHONLY) options |= QFontDialog::MonospacedFonts;
  if (pcf->Flags & CF_SCALABLEONLY) options |= QFontDialog::ScalableFonts;
  QWidget* parent = nullptr;
  if (CWnd* owner = pcf->hwndOwner ? CWnd::FromHandle(pcf->hwndOwner) : nullptr) parent = owner->AfxGetWidget();
  QFontDialog dialog(start, parent);
  dialog.setOptions(options);
  // The colour goes with the face: a swatch button under Qt's own fields.
  QColor colour = ToQColor(pcf->rgbColors);
  if (pcf->Flags & CF_EFFECTS) {
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
      auto* button = new QPushButton(QObject::tr("&Color..."), &dialog);
      ShowSwatch(button, colour);
      QObject::connect(button, &QPushButton::clicked, &dialog, [&] {
        const QColor c = QColorDialog::getColor(colour, &dialog);
        if (c.isValid()) {
          colour = c;
          ShowSwatch(button, colour);
        }
      });
      grid->addWidget(button, grid->rowCount(), 0);
    }
  }
  // Cancelling returns before the first write, so the caller's records keep their values.
  if (dialog.exec() != QDialog::Accepted) return FALSE;
  const QFont chosen = dialog.selectedFont();
  pcf->iPointSize = (INT)(chosen.pointSizeF() * 10 + 0.5);
  LimitSize(pcf);
  if (pcf->Flags & CF_EFFECTS) pcf->rgbColors = RGB(colour.red(), colour.green(), colour.blue());
  // Adding 360, half of the divisor, rounds to the nearest pixel: 120 tenths at 96 dpi give 16,
  // stored as -16 because a negative height means character height.
  lf.lfHeight = -(LONG)((pcf->iPointSize * dpi + 360) / 720);
  lf.lfWeight = chosen.bold() ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = chosen.italic() ? 1 : 0;
  const QByteArray face = chosen.family().toLatin1();
  std::strncpy(lf.lfFaceName, face.constData(), LF_FACESIZE - 1);
  // strncpy writes no terminator when the name fills the 31 bytes, so the last byte is set by
  // hand.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return TRUE;
}

CFontDialog::CFontDialog(const LOGFONT* plfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd) {
  if (plfInitial) {
    m_lf = *plfInitial;
    // A font passed in is also the starting choice, whether or not the caller set the flag.
    dwFlags |= CF_INITTOLOGFONTSTRUCT;
  }
  m_cf.Flags = dwFlags;
  m_cf.pDC = pdcPrinter;
  m_cf.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  m_cf.lpLogFont = &m_lf;
}

INT_PTR CFontDialog::DoModal() {
  // Set again because a copied CFontDialog would still point at the m_lf of the object it was
  // copied from.
  m_cf.lpLogFont = &m_lf;
  return ChooseFont(&m_cf) ? IDOK : IDCANCEL;
}

CString CFontDialog::GetFaceName() const {
  // The extra zero byte ends the string even if all 32 bytes of the face name are in use.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, m_lf.lfFaceName, LF_FACESIZE);
  return CString(face);
}
