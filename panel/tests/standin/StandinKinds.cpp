// The stand-in control of the widget kinds whose own is not built yet: a
// plain body; and small images for tests.
#include <algorithm>
#include <cstring>

#include "CDC.h"
#include "CPanelShared.h"
#include "CWidgetCtl.h"
#include "CKindFactories.h"
#include "CWidgetCtlFactory.h"
#include "StandinImages.h"

std::vector<BYTE> MakeTestDib(int width, int height, BYTE shade) {
  // 24 bits a pixel, rows padded to 4 bytes.
  size_t stride = (((size_t)width * 24 + 31) / 32) * 4;
  BYTE header[40] = {};
  DWORD size = 40, image = (DWORD)(stride * (size_t)height);
  LONG w = width, h = height;
  WORD planes = 1, bpp = 24;
  memcpy(header + 0, &size, 4);
  memcpy(header + 4, &w, 4);
  memcpy(header + 8, &h, 4);
  memcpy(header + 12, &planes, 2);
  memcpy(header + 14, &bpp, 2);
  memcpy(header + 20, &image, 4);
  std::vector<BYTE> dib((size_t)image + sizeof header, shade);
  std::copy(std::begin(header), std::end(header), dib.begin());
  return dib;
}

namespace {
// The control of every kind until its own is built: a plain body.
class CStandinCtl : public CWidgetCtl {
 public:
  CStandinCtl(CWidget* w, CKindFactory* f) : CWidgetCtl(w), m_nKind(f->GetKind()), m_pFactory(f) {
    m_bCluster = m_nKind == kKindCluster;
  }
  int GetKind() const override { return m_nKind; }
  CWidgetCtlFactory* GetFactory() const override { return m_pFactory; }
  CSharedBitmap GetDefaultForeBitmap() const override { return m_pFactory->GetDefaultFore(); }
  CSharedBitmap GetDefaultBackBitmap() const override { return m_pFactory->GetDefaultBack(); }
  void DrawBody(HDC hdc) override {
    if (CDC* dc = CDC::FromHandle(hdc)) dc->FillSolidRect(&m_rcBody, m_clrFore);
  }
  void FillBackground(HDC hdc, const RECT* rect) override {
    if (m_nKind == kKindCluster) {
      if (CDC* dc = CDC::FromHandle(hdc)) dc->FillSolidRect(rect, m_clrBack);
    } else {
      CWidgetCtl::FillBackground(hdc, rect);
    }
  }
  void DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) override {
    if (CDC* dc = CDC::FromHandle(hdc))
      dc->Rectangle(m_rcFrame.left + dx, m_rcFrame.top + dy, m_rcFrame.right + dx + dw, m_rcFrame.bottom + dy + dh);
  }

 private:
  int m_nKind;
  CKindFactory* m_pFactory;
};
}  // namespace

CWidgetCtl* CreatePlainKindControl(CWidget* owner, CKindFactory* factory) { return new CStandinCtl(owner, factory); }
