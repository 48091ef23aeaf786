// A picture of a panel widget, shared by content: handles that load the same
// bytes hold one image, and the image lives while one handle holds it. The
// image keeps its packed DIB (40-byte info header, colour table, bottom-up
// rows) byte for byte for writing, and a decoded QImage for drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>

#include "win32/Win32Types.h"

class CDC;
class CFile;

class CSharedBitmap {
 public:
  class CImp;
  // An empty picture: no image, key 0, size 0 x 0.
  CSharedBitmap() = default;

  // A picture of a packed DIB; an empty one when the DIB is refused.
  static CSharedBitmap FromDib(std::vector<BYTE> dib, DWORD wantedKey = 0);

  BOOL IsValid() const { return m_p != nullptr; }
  // Nonzero for a picture, the same for handles of one image and different
  // for different live images; 0 when empty.
  DWORD GetKey() const;
  int GetWidth() const;
  int GetHeight() const;
  const std::vector<BYTE>& GetDib() const;
  const QImage& GetImage() const;
  void SetEmpty() { m_p.reset(); }

  // The stream form: two zero bytes for an empty picture, else a BMP file
  // image. Read takes at most nLimit bytes from the stream (the enclosing
  // chunk's length) and refuses what it cannot trust, leaving the handle
  // empty; a new image takes the wanted key when no live image holds it.
  BOOL Read(CFile* file, ULONGLONG nLimit = ~0ull, DWORD nWantedKey = 0);
  BOOL Write(CFile* file) const;
  // A .BMP/.DIB file; FALSE when it cannot be opened or read.
  BOOL LoadFile(const char* path);

  // The natural-size marker of Draw and DrawTransparent.
  static constexpr int kNatural = INT32_MIN;
  void Draw(CDC* dc, int x, int y, int w = kNatural, int h = kNatural) const;
  // The whole picture over dest grown by one pixel, shown only inside clip.
  void DrawStretched(CDC* dc, const RECT& dest, const RECT& clip) const;
  // The colour of the top-left pixel shows what was behind it.
  void DrawTransparent(CDC* dc, int x, int y, int w = kNatural, int h = kNatural) const;
  // Tiles over rect with the grid anchored at (ox, oy); the fill colour when
  // empty.
  void DrawTiled(CDC* dc, const RECT& rect, int ox, int oy, COLORREF fill) const;

  bool operator==(const CSharedBitmap& o) const { return m_p == o.m_p; }
  // The key the next image takes (tests set it for repeatable streams).
  static DWORD s_nNextKey;
  // How many byte comparisons the sharing step made (benchmarks read it).
  static unsigned long long s_nCompares;

 private:
  std::shared_ptr<CImp> m_p;
};

// Checks a 40-byte info header before anything is allocated: sizes of
// 1..16384 bottom-up, depths 1, 4, 8, 16, 24, 32, run-length 8 and 4 bits
// only, colours used at most 2^depth and 256, the whole DIB below 64 MiB.
// Gives the colour-table entries and the pixel-row bytes (the header's own
// count for run-length images, the computed one otherwise).
bool MeasureSharedDib(const BYTE* header, DWORD* colours, DWORD* imageSize);
