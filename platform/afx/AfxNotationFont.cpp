// The notation font of the layer: one font file, drawn through QRawFont by
// glyph index at the character codes of its own character map.
#include <QFile>
#include <QRawFont>
#include <cstring>
#include <mutex>

#include "AfxGdiImpl.h"

namespace {
std::mutex g_lock;
QByteArray g_fontData;  // empty: no notation font
}  // namespace

BOOL AfxSetNotationFontFile(LPCSTR path) {
  std::lock_guard<std::mutex> g(g_lock);
  g_fontData.clear();
  if (!path || !*path) return FALSE;
  QFile f(QString::fromUtf8(path));
  if (!f.open(QIODevice::ReadOnly)) return FALSE;
  QByteArray data = f.readAll();
  QRawFont probe(data, 16, QFont::PreferNoHinting);
  if (!probe.isValid()) return FALSE;
  g_fontData = data;
  return TRUE;
}

BOOL AfxHasNotationFont() {
  std::lock_guard<std::mutex> g(g_lock);
  return !g_fontData.isEmpty();
}

QRawFont AfxNotationRawFont(const LOGFONT& lf) {
  QByteArray data;
  {
    std::lock_guard<std::mutex> g(g_lock);
    data = g_fontData;
  }
  if (data.isEmpty()) return QRawFont();
  QRawFont raw(data, 100, QFont::PreferNoHinting);
  if (!raw.isValid()) return QRawFont();
  qreal px = 11;
  if (lf.lfHeight < 0) {
    px = -lf.lfHeight;
  } else if (lf.lfHeight > 0) {
    // A cell height: the em is the part of it the font's ascent and descent leave.
    qreal cell = raw.ascent() + raw.descent();
    px = cell > 0 ? lf.lfHeight * 100.0 / cell : lf.lfHeight;
  }
  raw.setPixelSize(px < 1 ? 1 : px);
  return raw;
}
