#include "AfxFontDialog.h"

#include <QFontDialog>

#include <cstring>

#include "AfxWndImpl.h"
#include "CDC.h"
#include "CWnd.h"

namespace {
std::function<BOOL(CHOOSEFONT*)> g_hook;
}  // namespace

void AfxSetChooseFontHook(std::function<BOOL(CHOOSEFONT*)> hook) { g_hook = std::move(hook); }

BOOL ChooseFont(CHOOSEFONT* pcf) {
  if (!pcf || !pcf->lpLogFont) return FALSE;
  if (g_hook) return g_hook(pcf);
  AfxEnsureApplication();
  LOGFONT& lf = *pcf->lpLogFont;
  const int dpi = pcf->pDC ? pcf->pDC->GetDeviceCaps(LOGPIXELSY) : 96;
  QFont start;
  if (pcf->Flags & CF_INITTOLOGFONTSTRUCT) {
    if (lf.lfFaceName[0]) start.setFamily(QString::fromLatin1(lf.lfFaceName));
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
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, start, parent, QString(), options);
  if (!ok) return FALSE;
  pcf->iPointSize = (INT)(chosen.pointSizeF() * 10 + 0.5);
  lf.lfHeight = -(LONG)((pcf->iPointSize * dpi + 360) / 720);
  lf.lfWeight = chosen.bold() ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = chosen.italic() ? 1 : 0;
  const QByteArray face = chosen.family().toLatin1();
  std::strncpy(lf.lfFaceName, face.constData(), LF_FACESIZE - 1);
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return TRUE;
}
