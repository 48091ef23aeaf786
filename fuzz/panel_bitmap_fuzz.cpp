// Picture streams from untrusted bytes: a read never crashes, hangs or reads
// outside its data; what it accepted writes out again, reads back to the
// same image and draws in every way. The first byte halves the limit the
// enclosing chunk would set.
#include <QImage>
#include <cstdlib>

#include "CDC.h"
#include "CPanelMemFile.h"
#include "CRect.h"
#include "CSharedBitmap.h"

// Drawing needs the toolkit's application, which needs no display.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (size < 1) return 0;
  ULONGLONG limit = data[0] & 1 ? (size - 1) / 2 : size - 1;
  CPanelMemFile f((BYTE*)data + 1, (UINT)(size - 1));
  CSharedBitmap b;
  BOOL ok = b.Read(&f, limit);
  f.Detach();
  if (!ok || !b.IsValid()) return 0;
  CPanelMemFile out;
  if (!b.Write(&out)) abort();
  out.SeekToBegin();
  CSharedBitmap again;
  if (!again.Read(&out, out.GetLength()) || !(again == b)) abort();
  QImage target(24, 24, QImage::Format_RGB32);
  CImageDC dc(&target);
  b.Draw(&dc, -3, 2);
  b.DrawStretched(&dc, CRect(1, 1, 20, 9), CRect(0, 0, 12, 12));
  b.DrawTransparent(&dc, 4, 4, 9, 9);
  b.DrawTiled(&dc, CRect(0, 0, 24, 24), -5, 3, RGB(1, 2, 3));
  return 0;
}
