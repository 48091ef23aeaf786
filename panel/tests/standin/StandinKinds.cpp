// The stand-in widget kinds: one control class and one static factory per
// kind, drawing a plain body, with small default images made in memory.
#include <algorithm>
#include <cstring>

#include "CDC.h"
#include "CPanelShared.h"
#include "CWidgetCtl.h"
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
struct KindInfo {
  const char* name;
  UINT command;
  const char* prompt;
  int w, h;
  bool fore, back;
};
const KindInfo kKinds[kWidgetKindCount] = {
    {"Cluster", 9152, "Insert a Cluster widget (contains other widgets)", 48, 48, false, true},
    {"Button", 9151, "Insert a Button widget", 32, 48, true, true},
    {"Knob", 9153, "Insert a Knob widget", 32, 48, true, true},
    {"Slider", 9154, "Insert a Slider widget", 32, 144, true, false},
    {"Led", 9156, "Insert an LED widget", 12, 48, false, false},
    {"Meter", 9158, "Insert a Meter widget", 24, 144, false, false},
    {"Text", 9155, "Insert a Text/Numeric widget", 64, 16, false, false},
    {"Image", 9157, "Insert an Image widget", 64, 64, false, false},
};

class CStandinFactory;

class CStandinCtl : public CWidgetCtl {
 public:
  CStandinCtl(CWidget* w, int kind, CStandinFactory* f) : CWidgetCtl(w), m_nKind(kind), m_pFactory(f) {
    m_bCluster = kind == kKindCluster;
  }
  int GetKind() const override { return m_nKind; }
  CWidgetCtlFactory* GetFactory() const override;
  CSharedBitmap GetDefaultForeBitmap() const override;
  CSharedBitmap GetDefaultBackBitmap() const override;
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
  CStandinFactory* m_pFactory;
};

class CStandinFactory : public CWidgetCtlFactory {
 public:
  explicit CStandinFactory(int kind) : m_nKind(kind) {}
  GUID* GetGUID(GUID* guid) override {
    GetWidgetKindGuid(m_nKind, guid);
    return guid;
  }
  CWidgetCtl* Create(CWidget* owner) override {
    auto* c = new CStandinCtl(owner, m_nKind, this);
    if (m_nKind == kKindCluster) c->SetLabelFont(CPanelShared::s_hSmallFont);
    return c;
  }
  CString GetName() override { return kKinds[m_nKind].name; }
  HBITMAP GetToolImage(BOOL) override { return nullptr; }
  UINT GetCommandId() override { return kKinds[m_nKind].command; }
  CString GetPrompt() override { return kKinds[m_nKind].prompt; }
  void GetDefaultSize(int* w, int* h) override {
    *w = kKinds[m_nKind].w;
    *h = kKinds[m_nKind].h;
  }
  BOOL IsKind(const GUID* guid) override {
    GUID g;
    GetGUID(&g);
    return guid && *guid == g;
  }
  BOOL LoadDefaultBitmaps() override {
    if (kKinds[m_nKind].fore) m_fore = CSharedBitmap::FromDib(MakeTestDib(4, 4, (BYTE)(0x10 + m_nKind)));
    if (kKinds[m_nKind].back) m_back = CSharedBitmap::FromDib(MakeTestDib(4, 4, (BYTE)(0x80 + m_nKind)));
    NoteDefaultBitmap(m_fore);
    NoteDefaultBitmap(m_back);
    return TRUE;
  }
  BOOL FreeDefaultBitmaps() override {
    m_fore = {};
    m_back = {};
    return TRUE;
  }
  CSharedBitmap m_fore, m_back;

 private:
  int m_nKind;
};

CStandinFactory g_factories[kWidgetKindCount] = {CStandinFactory(0), CStandinFactory(1), CStandinFactory(2),
                                                 CStandinFactory(3), CStandinFactory(4), CStandinFactory(5),
                                                 CStandinFactory(6), CStandinFactory(7)};

CWidgetCtlFactory* CStandinCtl::GetFactory() const { return m_pFactory; }
CSharedBitmap CStandinCtl::GetDefaultForeBitmap() const { return m_pFactory->m_fore; }
CSharedBitmap CStandinCtl::GetDefaultBackBitmap() const { return m_pFactory->m_back; }
}  // namespace

CWidgetCtlFactory* WidgetKindFactory(int kind) {
  return kind >= 0 && kind < kWidgetKindCount ? &g_factories[kind] : nullptr;
}
