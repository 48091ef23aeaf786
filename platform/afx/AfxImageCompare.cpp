#include "AfxImageCompare.h"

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
      if (abs(qRed(a) - qRed(b)) > tol || abs(qGreen(a) - qGreen(b)) > tol || abs(qBlue(a) - qBlue(b)) > tol) {
        if (bad++ == 0) firstX = x, firstY = y;
      }
    }
  if (bad <= maxBad) return {};
  std::ostringstream s;
  s << bad << " pixels differ from " << path << ", the first at (" << firstX << ", " << firstY << ")";
  actual.save(QString::fromStdString(path + ".actual.png"), "PNG");
  return s.str();
}
