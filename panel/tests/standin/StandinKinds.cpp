// Small images for tests.
#include <algorithm>
#include <cstring>

#include "CDC.h"
#include "CPanelShared.h"
#include "CWidgetCtl.h"
#include "CKindFactories.h"
#include "CWidgetCtlFactory.h"
#include "StandinImages.h"

// A width of 3 gives 72 bits, so a row takes (72 + 31) / 32 * 4 = 12 bytes; with a height of 2 the
// image is 24 bytes and the whole DIB 64.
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
  // Every byte gets the shade first, row padding included; the header then overwrites the first
  // 40.
  std::vector<BYTE> dib((size_t)image + sizeof header, shade);
  std::copy(std::begin(header), std::end(header), dib.begin());
  return dib;
}
