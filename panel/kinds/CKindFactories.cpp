/*
 * Supplies what a widget kind needs besides its behaviour: a matching control, a toolbar sign and
 * the default pictures. Eight static factories differ just in the Info record they hand to the
 * shared base, and WidgetKindFactory picks one by kind number. Pictures are painted with Qt into a
 * QImage, packed into a DIB by DibOf and kept as a CSharedBitmap. LoadDefaultBitmaps has to run
 * before Create for a new button, knob or root cluster to start with them, because those
 * constructors read the factory's pictures then and there.
 */
#include "CKindFactories.h"

#include <QPainter>
#include <cstring>

#include "AfxGdiImpl.h"
#include "CGdiObject.h"
#include "CPanelShared.h"
#include "CWButton.h"
#include "CWKnob.h"
#include "CWClusterCtl.h"
#include "CWImage.h"
#include "CWMeter.h"
#include "CWSlider.h"
#include "CWText.h"
#include "CWidgetCtl.h"
#include "WidgetRecord.h"

namespace {
// A packed 24-bit DIB of a picture: bottom-up rows padded to 4 bytes.
std::vector<BYTE> DibOf(const QImage& picture) {
  // RGB32 gives one QRgb per pixel, which the scan line cast below relies on.
  QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  int w = rgb.width(), h = rgb.height();
  // Rounds the row up to a multiple of 4: a 5-pixel row holds 15 bytes and takes 16, a 100-pixel
  // row holds 300 and needs no padding.
  size_t stride = ((size_t)w * 3 + 3) / 4 * 4;
  // The 40 bytes ahead of the pixels are a BITMAPINFOHEADER; fields not written below, the
  // compression among them, stay zero, which means plain uncompressed RGB.
  std::vector<BYTE> dib(40 + stride * h, 0);
  DWORD size = 40, image = (DWORD)(stride * h);
  LONG lw = w, lh = h;
  WORD planes = 1, bpp = 24;
  memcpy(&dib[0], &size, 4);
  memcpy(&dib[4], &lw, 4);
  memcpy(&dib[8], &lh, 4);
  memcpy(&dib[12], &planes, 2);
  memcpy(&dib[14], &bpp, 2);
  memcpy(&dib[20], &image, 4);
  for (int y = 0; y < h; ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    // Row 0 of the picture goes last: with h = 42 it lands in DIB row 41.
    BYTE* row = &dib[40 + stride * (size_t)(h - 1 - y)];
    for (int x = 0; x < w; ++x) {
      row[3 * x] = (BYTE)qBlue(src[x]);
      row[3 * x + 1] = (BYTE)qGreen(src[x]);
      row[3 * x + 2] = (BYTE)qRed(src[x]);
    }
  }
  return dib;
}

// A button face, raised (released) or sunk (pressed), on white corners that
// draw transparent.
QImage ButtonFace(bool pressed) {
  QImage face(100, 42, QImage::Format_RGB32);
  face.fill(Qt::white);
  QPainter p(&face);
  p.setPen(Qt::black);
  p.setBrush(pressed ? QColor(150, 150, 160) : QColor(196, 196, 204));
  // The outline covers columns 1 to 98 and rows 1 to 40, so a white margin one pixel wide is left
  // on each side.
  p.drawRoundedRect(1, 1, 97, 39, 6, 6);
  p.setPen(pressed ? QColor(90, 90, 100) : QColor(240, 240, 248));
  p.drawLine(6, 3, 93, 3);
  p.setPen(pressed ? QColor(210, 210, 220) : QColor(110, 110, 120));
  p.drawLine(6, 38, 93, 38);
  return face;
}
}  // namespace

CSharedBitmap LoadDefaultPicture(const char* name) {
  std::string n = name ? name : "";
  QImage picture;
  if (n == "PANELWALLPAPER") {
    // A brushed-metal tile: rows of greys that repeat seamlessly.
    picture = QImage(204, 102, QImage::Format_RGB32);
    for (int y = 0; y < 102; ++y)
      for (int x = 0; x < 204; ++x) {
        // Greys run from 176 to 200. The diagonal pattern repeats every 17 pixels and the lighter
        // row every 6. The tile joins without a seam because 204 = 12 * 17 and 102 = 6 * 17, which
        // is also a multiple of 6; a new size has to keep this.
        int g = 176 + ((x * 7 + y * 13) % 17) + ((y % 6) == 0 ? 8 : 0);
        picture.setPixel(x, y, qRgb(g, g, g + 6));
      }
  } else if (n == "PNLFOREBUTT" || n == "PNLBACKBUTT") {
    picture = ButtonFace(n == "PNLFOREBUTT");
  } else if (n == "PNLFOREKNOB") {
    // The pointer dot on a white key colour.
    picture = QImage(5, 5, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 1; y < 4; ++y)
      for (int x = 1; x < 4; ++x) picture.setPixel(x, y, qRgb(200, 30, 30));
    picture.setPixel(2, 0, qRgb(200, 30, 30));
    picture.setPixel(2, 4, qRgb(200, 30, 30));
    picture.setPixel(0, 2, qRgb(200, 30, 30));
    picture.setPixel(4, 2, qRgb(200, 30, 30));
  } else if (n == "PNLBACKKNOB") {
    picture = QImage(84, 84, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    // Smoothing would mix the rim with the white around it and leave pale pixels that no longer
    // equal the key colour.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.setBrush(QColor(70, 70, 78));
    p.drawEllipse(1, 1, 81, 81);
    p.setPen(QColor(130, 130, 140));
    // Qt counts angles in sixteenths of a degree, counterclockwise: from 45 degrees through 180
    // more, the arc lights the upper left half.
    p.drawArc(4, 4, 75, 75, 45 * 16, 180 * 16);
  } else if (n == "PNLFORESLID") {
    // The thumb: a dark grooved block on a white key colour, its lines
    // thick enough to survive scaling down to a slider's width.
    picture = QImage(100, 42, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.fillRect(0, 3, 100, 36, QColor(20, 20, 24));
    p.fillRect(4, 7, 92, 28, QColor(96, 96, 108));
    p.fillRect(8, 18, 84, 3, QColor(30, 30, 36));
    p.fillRect(8, 21, 84, 3, QColor(230, 230, 240));
  } else {
    return {};
  }
  return CSharedBitmap::FromDib(DibOf(picture));
}

CKindFactory::~CKindFactory() {
  // GetToolImage detached the bitmap from its CBitmap, so the factory has to delete it.
  if (m_hToolImage) DeleteObject(m_hToolImage);
}

GUID* CKindFactory::GetGUID(GUID* guid) {
  GetWidgetKindGuid(m_info.kind, guid);
  return guid;
}

// The caller receives a new control that the factory keeps no record of. The control is given this
// factory's address, so the factory has to outlive it.
CWidgetCtl* CKindFactory::Create(CWidget* owner) {
  CWidgetCtl* c;
  switch (m_info.kind) {
    case kKindSlider: c = new CWSlider(owner, this); break;
    case kKindKnob: c = new CWKnob(owner, this); break;
    case kKindButton: c = new CWButton(owner, this); break;
    case kKindLed: c = new CWLed(owner, this); break;
    case kKindText: c = new CWText(owner, this); break;
    case kKindMeter: c = new CWMeter(owner, this); break;
    case kKindImage: c = new CWImage(owner, this); break;
    case kKindCluster: c = new CWClusterCtl(owner, this); break;
    default: return nullptr;
  }
  // Clusters caption in the panel's 8-point font.
  if (m_info.kind == kKindCluster) c->SetLabelFont(CPanelShared::s_hLabelFont);
  return c;
}

BOOL CKindFactory::IsKind(const GUID* guid) {
  GUID g;
  GetGUID(&g);
  // A null guid matches no kind.
  return guid && memcmp(guid, &g, sizeof g) == 0;
}

HBITMAP CKindFactory::GetToolImage(BOOL) {
  if (m_hToolImage) return m_hToolImage;
  CBitmap b;
  // On failure m_hToolImage stays null, so a later call tries again.
  if (!b.CreateBitmap(16, 16, 1, 32, nullptr)) return nullptr;
  m_hToolImage = (HBITMAP)b.Detach();
  // A small sign of the kind in the system's text colour on the face colour.
  QImage& image = m_hToolImage->image;
  image.fill(QColor(192, 192, 192));
  QPainter p(&image);
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  switch (m_info.kind) {
    case kKindCluster: p.drawRect(1, 1, 13, 13), p.drawLine(1, 4, 14, 4); break;
    case kKindButton: p.drawRect(3, 5, 9, 6); break;
    case kKindKnob: p.drawEllipse(2, 2, 11, 11), p.drawLine(7, 7, 4, 4); break;
    case kKindSlider: p.drawLine(7, 1, 7, 14), p.drawRect(3, 6, 8, 3); break;
    case kKindLed: p.setBrush(Qt::red), p.drawEllipse(4, 4, 7, 7); break;
    case kKindMeter: p.drawRect(5, 1, 5, 13), p.fillRect(6, 8, 4, 6, Qt::green); break;
    case kKindText: p.drawLine(3, 3, 12, 3), p.drawLine(7, 3, 7, 13); break;
    default: p.drawRect(1, 3, 13, 10), p.drawLine(2, 11, 7, 6), p.drawLine(7, 6, 13, 11); break;
  }
  return m_hToolImage;
}

BOOL CKindFactory::LoadDefaultBitmaps() {
  // Below 256 colours the kinds draw their own faces.
  if (AfxGetDisplayBitsPerPixel() < 8) return TRUE;
  if (m_info.fore) m_fore = LoadDefaultPicture(m_info.fore);
  if (m_info.back) m_back = LoadDefaultPicture(m_info.back);
  NoteDefaultBitmap(m_fore);
  NoteDefaultBitmap(m_back);
  return TRUE;
}

BOOL CKindFactory::FreeDefaultBitmaps() {
  m_fore.SetEmpty();
  m_back.SetEmpty();
  return TRUE;
}

CClusterFactory::CClusterFactory()
    : CKindFactory({kKindCluster, "Cluster", 9152, "Insert a Cluster widget (contains other widgets)", 48, 48, nullptr,
                    "PANELWALLPAPER"}) {}
CButtonFactory::CButtonFactory()
    : CKindFactory({kKindButton, "Button", 9151, "Insert a Button widget", 32, 48, "PNLFOREBUTT", "PNLBACKBUTT"}) {}
CKnobFactory::CKnobFactory()
    : CKindFactory({kKindKnob, "Knob", 9153, "Insert a Knob widget", 32, 48, "PNLFOREKNOB", "PNLBACKKNOB"}) {}
CSliderFactory::CSliderFactory()
    : CKindFactory({kKindSlider, "Slider", 9154, "Insert a Slider widget", 32, 144, "PNLFORESLID", nullptr}) {}
CLedFactory::CLedFactory() : CKindFactory({kKindLed, "Led", 9156, "Insert an LED widget", 12, 48, nullptr, nullptr}) {}
CMeterFactory::CMeterFactory()
    : CKindFactory({kKindMeter, "Meter", 9158, "Insert a Meter widget", 24, 144, nullptr, nullptr}) {}
CTextFactory::CTextFactory()
    : CKindFactory({kKindText, "Text", 9155, "Insert a Text/Numeric widget", 64, 16, nullptr, nullptr}) {}
CImageFactory::CImageFactory()
    : CKindFactory({kKindImage, "Image", 9157, "Insert an Image widget", 64, 64, nullptr, nullptr}) {}

namespace {
CClusterFactory g_cluster;
CButtonFactory g_button;
CKnobFactory g_knob;
CSliderFactory g_slider;
CLedFactory g_led;
CMeterFactory g_meter;
CTextFactory g_text;
CImageFactory g_image;
}  // namespace

CWidgetCtlFactory* WidgetKindFactory(int kind) {
  // Indexed directly by kind, so the order here must follow the kKind numbers, and a new kind
  // needs its entry at its own number.
  static CKindFactory* const all[kWidgetKindCount] = {&g_cluster, &g_button, &g_knob, &g_slider,
                                                      &g_led,     &g_meter,  &g_text, &g_image};
  // A kind outside the table, such as -1, gives null.
  return kind >= 0 && kind < kWidgetKindCount ? all[kind] : nullptr;
}
