/*
 * Checks rendered pictures for tests: against a stored PNG with a tolerance, by single logical
 * units, or by searching for a smaller picture inside a larger one. The comparisons first bring
 * both pictures to Format_RGB32, so only colour channels decide. The full comparison reports
 * through its text, where an empty string means success.
 */
#include "AfxImageCompare.h"

#include <QGuiApplication>

#include <cstdlib>
#include <sstream>

std::string AfxCompareWithReference(const QImage& image, const std::string& path, int tol, int maxBad) {
  QImage actual = image.convertToFormat(QImage::Format_RGB32);
  if (getenv("FM_UPDATE_GOLDEN")) {
    if (!actual.save(QString::fromStdString(path), "PNG")) return "cannot write " + path;
    return {};
  }
  QImage ref;
  if (!ref.load(QString::fromStdString(path), "PNG")) return "no reference image " + path;
  ref = ref.convertToFormat(QImage::Format_RGB32);
  if (ref.size() != actual.size()) {
    std::ostringstream s;
    s << "size " << actual.width() << "x" << actual.height() << " differs from the reference's " << ref.width()
      << "x" << ref.height();
    return s.str();
  }
  int bad = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < ref.height(); ++y)
    for (int x = 0; x < ref.width(); ++x) {
      QRgb a = actual.pixel(x, y), b = ref.pixel(x, y);
      // One channel is enough to count a pixel: with a tolerance of 8, red 100 against 108 passes
      // and 100 against 109 is bad.
      if (abs(qRed(a) - qRed(b)) > tol || abs(qGreen(a) - qGreen(b)) > tol || abs(qBlue(a) - qBlue(b)) > tol) {
        if (bad++ == 0) firstX = x, firstY = y;
      }
    }
  if (bad <= maxBad) return {};
  std::ostringstream s;
  s << bad << " pixels differ from " << path << ", the first at (" << firstX << ", " << firstY << ")";
  // The rendered picture goes beside the reference, so that the two can be viewed together after a
  // failure.
  actual.save(QString::fromStdString(path + ".actual.png"), "PNG");
  return s.str();
}

QColor AfxUnitColor(const QImage& grab, int x, int y) {
  // At a ratio of 2, unit (3, 4) is read at device pixel (6, 8).
  const qreal r = grab.devicePixelRatio();
  return grab.pixelColor((int)(x * r), (int)(y * r));
}

QSize AfxUnitSize(const QImage& grab) { return grab.deviceIndependentSize().toSize(); }

bool AfxImageShows(const QImage& image, const QImage& picture) {
  const QImage a = image.convertToFormat(QImage::Format_RGB32), p = picture.convertToFormat(QImage::Format_RGB32);
  if (p.isNull() || p.width() > a.width() || p.height() > a.height()) return false;
  for (int y = 0; y + p.height() <= a.height(); ++y)
    for (int x = 0; x + p.width() <= a.width(); ++x) {
      bool same = true;
      for (int yy = 0; same && yy < p.height(); ++yy) {
        const QRgb* pa = (const QRgb*)a.constScanLine(y + yy) + x;
        const QRgb* pp = (const QRgb*)p.constScanLine(yy);
        for (int xx = 0; xx < p.width(); ++xx)
          if ((pa[xx] ^ pp[xx]) & 0xFFFFFFu) {
            same = false;
            break;
          }
      }
      if (same) return true;
    }
  return false;
}

QImage AfxLoadPictureForScreen(const std::string& path) {
  const bool twice = qApp && qApp->devicePixelRatio() > 1.5;
  QImage img(QString::fromStdString(path + (twice ? "@2x.png" : ".png")));
  return img.convertToFormat(QImage::Format_RGB32);
}
