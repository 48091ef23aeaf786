// Stand-in of the widget layer's shared image until that layer is built:
// an image kept as a packed DIB (40-byte info header, colour table,
// pixels) under a key unique among the images alive at one time.
#pragma once

#include <memory>
#include <vector>

#include "win32/Win32Types.h"

class CFile;

class CSharedBitmap {
 public:
  CSharedBitmap() = default;
  // The image takes the wanted key when no live image holds it.
  static CSharedBitmap FromDib(std::vector<BYTE> dib, DWORD wantedKey = 0);
  BOOL IsValid() const { return m_p != nullptr; }
  DWORD GetKey() const { return m_p ? m_p->key : 0; }
  const std::vector<BYTE>& GetDib() const;
  // Reads a BMP file image (file header "BM", then the DIB) of at most
  // nLimit bytes; FALSE, with nothing kept, for anything else.
  BOOL ReadBmp(CFile* file, DWORD nLimit, DWORD nWantedKey = 0);
  bool operator==(const CSharedBitmap& o) const { return m_p == o.m_p; }
  // The key the next image takes (tests set it for repeatable streams).
  static DWORD s_nNextKey;

 private:
  struct Image {
    Image(std::vector<BYTE> d, DWORD k) : dib(std::move(d)), key(k) {}
    ~Image();
    std::vector<BYTE> dib;
    DWORD key;
  };
  std::shared_ptr<Image> m_p;
};
