// Shared pictures: validation and decoding of DIBs of our own, the sharing
// step over the live images, the stream form and the four ways of drawing.
#include "CSharedBitmap.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>

#include "CDC.h"
#include "CFile.h"
#include "CMemFile.h"
#include "CFileException.h"

DWORD CSharedBitmap::s_nNextKey = 0x1000;
unsigned long long CSharedBitmap::s_nCompares = 0;

namespace {
constexpr DWORD kRle8 = 1, kRle4 = 2;
constexpr LONG kMaxSide = 16384;
constexpr ULONGLONG kMaxDib = 64ull << 20;

template <class T>
T Get(const BYTE* p) {
  T v;
  memcpy(&v, p, sizeof v);
  return v;
}

// A DIB's hash from its 40-byte header and the rest of its bytes, which
// may lie elsewhere (still in the stream being read): four lanes of eight
// bytes a step over the rest, each its own chain, then the header.
uint64_t HashDib(const BYTE* header, const BYTE* rest, size_t n) {
  constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t h[4] = {1469598103934665603ull, 0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull};
  size_t i = 0;
  for (; i + 32 <= n; i += 32)
    for (int lane = 0; lane < 4; ++lane) {
      uint64_t w;
      memcpy(&w, rest + i + 8 * lane, 8);
      h[lane] = (h[lane] ^ w) * kPrime;
      h[lane] ^= h[lane] >> 29;
    }
  uint64_t r = h[0];
  for (int lane = 1; lane < 4; ++lane) r = (r ^ h[lane]) * kPrime;
  for (; i < n; ++i) r = (r ^ rest[i]) * kPrime;
  for (int k = 0; k < 40; k += 8) {
    uint64_t w;
    memcpy(&w, header + k, 8);
    r = (r ^ w) * kPrime;
  }
  return r ^ n;
}

// What a picture is filed under: its header, its length and a sample of
// its bytes (the first and last 64 and 64 words spread between), so that
// finding the live picture of a picture read costs a fraction of a pass
// over it. Pictures alike in all of that share an entry list; there the
// whole-picture hashes tell them apart before any compare.
uint64_t SampleKey(const BYTE* header, const BYTE* rest, size_t n) {
  constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t r = 1469598103934665603ull ^ n;
  auto mix = [&](const BYTE* p, size_t bytes) {
    for (size_t k = 0; k + 8 <= bytes; k += 8) {
      uint64_t w;
      memcpy(&w, p + k, 8);
      r = (r ^ w) * kPrime;
      r ^= r >> 29;
    }
    for (size_t k = bytes & ~size_t(7); k < bytes; ++k) r = (r ^ p[k]) * kPrime;
  };
  mix(header, 40);
  if (n <= 1024) {
    mix(rest, n);
    return r;
  }
  mix(rest, 64);
  mix(rest + n - 64, 64);
  constexpr size_t kWords = 64;
  const size_t step = (n - 8) / kWords;
  for (size_t i = 0; i < kWords; ++i) mix(rest + i * step, 8);
  return r;
}
}  // namespace

class CSharedBitmap::CImp {
 public:
  CImp(std::vector<BYTE> d, QImage i, uint64_t sample) : dib(std::move(d)), image(std::move(i)), sample(sample) {}
  ~CImp();
  // The hash of the whole DIB, worked out when first asked for.
  uint64_t WholeHash() {
    if (!hashed) {
      hash = HashDib(dib.data(), dib.data() + 40, dib.size() - 40);
      hashed = true;
    }
    return hash;
  }
  std::vector<BYTE> dib;
  QImage image;
  uint64_t sample;  // SampleKey of the DIB, its registry entry's
  uint64_t hash = 0;
  bool hashed = false;
  DWORD key = 0;
  // The picture last drawn transparent, at its size, with its key colour
  // cleared: the widgets sharing a picture draw it at one size, over and
  // over as their values move.
  QImage keyed;
};

namespace {
// Never destroyed: images held by static objects go after them at exit.
// Every live image under the sample key of its DIB: a new picture is
// compared byte for byte only with images of its own key (and, where the
// key has several, of its own whole-picture hash).
using ImageRegistry = std::unordered_multimap<uint64_t, std::weak_ptr<CSharedBitmap::CImp>>;
ImageRegistry& Registry() {
  static auto* r = new ImageRegistry;
  return *r;
}
std::set<DWORD>& LiveKeys() {
  static auto* k = new std::set<DWORD>;
  return *k;
}
}  // namespace

CSharedBitmap::CImp::~CImp() {
  // This image's entry is the expired one of its key.
  auto [a, b] = Registry().equal_range(sample);
  for (auto it = a; it != b; ++it)
    if (it->second.expired()) {
      Registry().erase(it);
      break;
    }
  LiveKeys().erase(key);
}

bool MeasureSharedDib(const BYTE* h, DWORD* colours, DWORD* imageSize) {
  DWORD size = Get<DWORD>(h), compression = Get<DWORD>(h + 16), image = Get<DWORD>(h + 20);
  DWORD used = Get<DWORD>(h + 32);
  LONG width = Get<LONG>(h + 4), height = Get<LONG>(h + 8);
  WORD bpp = Get<WORD>(h + 14);
  if (size != 40 || width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (compression != 0 && !(compression == kRle8 && bpp == 8) && !(compression == kRle4 && bpp == 4)) return false;
  if (used > 256 || (bpp <= 8 && used > (1u << bpp))) return false;
  DWORD entries = used ? used : bpp <= 8 ? (1u << bpp) : 0;
  ULONGLONG stride = (((ULONGLONG)width * bpp + 31) / 32) * 4;
  ULONGLONG pixels = compression == 0 || image == 0 ? stride * (ULONGLONG)height : image;
  if (40 + 4ull * entries + pixels > kMaxDib) return false;
  *colours = entries;
  *imageSize = (DWORD)pixels;
  return true;
}

namespace {
// Decodes a measured DIB into an opaque image; a null image when the
// run-length data goes outside the picture or its own bytes.
QImage DecodeDib(const std::vector<BYTE>& dib, DWORD entries, DWORD imageSize) {
  const BYTE* h = dib.data();
  int w = Get<LONG>(h + 4), ht = Get<LONG>(h + 8), bpp = Get<WORD>(h + 14);
  DWORD compression = Get<DWORD>(h + 16);
  const BYTE* table = h + 40;
  const BYTE* px = table + 4 * entries;
  auto colour = [&](unsigned i) -> QRgb {
    if (i >= entries) return qRgb(0, 0, 0);
    return qRgb(table[4 * i + 2], table[4 * i + 1], table[4 * i]);
  };
  QImage out(w, ht, QImage::Format_RGB32);
  if (out.isNull()) return out;
  out.fill(compression ? colour(0) : qRgb(0, 0, 0));
  if (compression == kRle8 || compression == kRle4) {
    const bool four = compression == kRle4;
    size_t i = 0, n = imageSize;
    int x = 0, y = 0;  // y counts rows from the bottom
    auto put = [&](unsigned index) {
      if (x >= w || y >= ht) return false;
      out.setPixel(x++, ht - 1 - y, colour(index));
      return true;
    };
    while (true) {
      if (i + 2 > n) return {};
      BYTE a = px[i], b = px[i + 1];
      i += 2;
      if (a > 0) {
        for (int k = 0; k < a; ++k)
          if (!put(four ? (k & 1 ? b & 15 : b >> 4) : b)) return {};
      } else if (b == 0) {
        x = 0;
        ++y;
      } else if (b == 1) {
        break;
      } else if (b == 2) {
        if (i + 2 > n) return {};
        x += px[i];
        y += px[i + 1];
        i += 2;
        if (x > w || y > ht) return {};
      } else {
        size_t bytes = four ? (b + 1u) / 2 : b;
        if (i + bytes > n) return {};
        for (int k = 0; k < b; ++k)
          if (!put(four ? (k & 1 ? px[i + k / 2] & 15 : px[i + k / 2] >> 4) : px[i + k])) return {};
        i += (bytes + 1) & ~size_t(1);
      }
    }
    return out;
  }
  size_t stride = (((size_t)w * bpp + 31) / 32) * 4;
  for (int y = 0; y < ht; ++y) {
    const BYTE* row = px + stride * (size_t)(ht - 1 - y);
    QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      switch (bpp) {
        case 1: dst[x] = colour((row[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: dst[x] = colour(x & 1 ? row[x / 2] & 15 : row[x / 2] >> 4); break;
        case 8: dst[x] = colour(row[x]); break;
        case 16: {
          WORD v = Get<WORD>(row + 2 * x);
          auto c5 = [](int c) { return (c << 3) | (c >> 2); };
          dst[x] = qRgb(c5((v >> 10) & 31), c5((v >> 5) & 31), c5(v & 31));
          break;
        }
        case 24: dst[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
        default: dst[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); break;
      }
    }
  }
  return out;
}

// The sharing step: an equal live image if there is one, else the new one
// entered under the wanted key when that is free.
// The live picture of these very bytes (a header and the rest), if there
// is one.
std::shared_ptr<CSharedBitmap::CImp> FindShared(const BYTE* header, const BYTE* rest, size_t n, uint64_t sample) {
  auto [a, b] = Registry().equal_range(sample);
  if (a == b) return nullptr;
  // Several pictures of the key: only those of the picture's whole hash
  // are compared, so that pictures made alike where the key looks cost one
  // pass each, never a compare with every other.
  const bool several = std::next(a) != b;
  uint64_t whole = 0;
  bool hashed = false;
  for (auto it = a; it != b; ++it) {
    auto live = it->second.lock();
    if (!live || live->dib.size() != 40 + n) continue;
    if (several) {
      if (!hashed) whole = HashDib(header, rest, n), hashed = true;
      if (live->WholeHash() != whole) continue;
    }
    ++CSharedBitmap::s_nCompares;
    if (memcmp(live->dib.data(), header, 40) == 0 && memcmp(live->dib.data() + 40, rest, n) == 0) return live;
  }
  return nullptr;
}

// A new image, entered under the wanted key when that is free.
std::shared_ptr<CSharedBitmap::CImp> Share(std::vector<BYTE> dib, QImage image, DWORD wantedKey, uint64_t sample) {
  auto p = std::make_shared<CSharedBitmap::CImp>(std::move(dib), std::move(image), sample);
  DWORD key = wantedKey && !LiveKeys().count(wantedKey) ? wantedKey : 0;
  while (!key || LiveKeys().count(key)) key = CSharedBitmap::s_nNextKey++;
  LiveKeys().insert(key);
  p->key = key;
  Registry().emplace(sample, p);
  return p;
}

// An uncompressed image's header keeps the size of its rows as measured.
void KeepImageSize(BYTE* header, DWORD imageSize) {
  if (Get<DWORD>(header + 16) == 0) memcpy(header + 20, &imageSize, 4);
}

// A measured, decodable DIB shared; null when refused.
std::shared_ptr<CSharedBitmap::CImp> MakeImage(std::vector<BYTE> dib, DWORD wantedKey) {
  DWORD entries, imageSize;
  if (dib.size() < 40 || !MeasureSharedDib(dib.data(), &entries, &imageSize)) return nullptr;
  if (dib.size() < 40 + 4ull * entries + imageSize) return nullptr;
  dib.resize(40 + 4ull * entries + imageSize);
  KeepImageSize(dib.data(), imageSize);
  // Bytes a live picture holds were decoded once already: that picture.
  const uint64_t sample = SampleKey(dib.data(), dib.data() + 40, dib.size() - 40);
  if (auto live = FindShared(dib.data(), dib.data() + 40, dib.size() - 40, sample)) return live;
  QImage image = DecodeDib(dib, entries, imageSize);
  if (image.isNull()) return nullptr;
  return Share(std::move(dib), std::move(image), wantedKey, sample);
}
}  // namespace

CSharedBitmap CSharedBitmap::FromDib(std::vector<BYTE> dib, DWORD wantedKey) {
  CSharedBitmap b;
  b.m_p = MakeImage(std::move(dib), wantedKey);
  return b;
}

DWORD CSharedBitmap::GetKey() const { return m_p ? m_p->key : 0; }
int CSharedBitmap::GetWidth() const { return m_p ? m_p->image.width() : 0; }
int CSharedBitmap::GetHeight() const { return m_p ? m_p->image.height() : 0; }

const std::vector<BYTE>& CSharedBitmap::GetDib() const {
  static const std::vector<BYTE> none;
  return m_p ? m_p->dib : none;
}

const QImage& CSharedBitmap::GetImage() const {
  static const QImage none;
  return m_p ? m_p->image : none;
}

BOOL CSharedBitmap::Read(CFile* file, ULONGLONG nLimit, DWORD nWantedKey) {
  m_p.reset();
  try {
    ULONGLONG p0 = file->GetPosition();
    BYTE fh[14];
    if (nLimit < 2 || file->Read(fh, 2) != 2) return FALSE;
    if (fh[0] == 0 && fh[1] == 0) return TRUE;
    if (nLimit < 14 + 40 || fh[0] != 'B' || fh[1] != 'M' || file->Read(fh + 2, 12) != 12) return FALSE;
    BYTE header[40];
    if (file->Read(header, 40) != 40) return FALSE;
    DWORD entries, imageSize;
    if (!MeasureSharedDib(header, &entries, &imageSize)) return FALSE;
    ULONGLONG table = 14 + 40, pixels = table + 4ull * entries;
    DWORD offset = Get<DWORD>(fh + 10);
    if (offset) {
      if (offset < pixels) return FALSE;
      pixels = offset;
    }
    // Neither the file's own size nor its pixels may pass the limit.
    if (pixels + imageSize > nLimit || Get<DWORD>(fh + 2) > nLimit) return FALSE;
    // In a memory file with the pixels right after the colour table, the
    // bytes of a live picture are known where they lie, without a copy.
    auto* mem = dynamic_cast<CMemFile*>(file);
    const ULONGLONG rest = 4ull * entries + imageSize;
    if (mem && mem->GetBufferPtr() && pixels == table + 4ull * entries && mem->GetLength() >= p0 + table + rest) {
      BYTE kept[40];
      memcpy(kept, header, 40);
      KeepImageSize(kept, imageSize);
      const BYTE* at = mem->GetBufferPtr() + p0 + table;
      if (auto live = FindShared(kept, at, (size_t)rest, SampleKey(kept, at, (size_t)rest))) {
        file->Seek((LONGLONG)(p0 + table + rest), CFile::begin);
        m_p = live;
        return TRUE;
      }
    }
    std::vector<BYTE> dib(header, header + 40);
    dib.resize(40 + 4ull * entries + imageSize);
    if (file->Read(&dib[40], 4 * entries) != 4 * entries) return FALSE;
    file->Seek((LONGLONG)(p0 + pixels), CFile::begin);
    if (file->Read(&dib[40 + 4 * entries], imageSize) != imageSize) return FALSE;
    m_p = MakeImage(std::move(dib), nWantedKey);
  } catch (const CFileException&) {
    m_p.reset();
    return FALSE;
  }
  return m_p != nullptr;
}

BOOL CSharedBitmap::Write(CFile* file) const {
  try {
    if (!m_p) {
      const BYTE none[2] = {0, 0};
      file->Write(none, 2);
      return TRUE;
    }
    DWORD entries, imageSize;
    if (!MeasureSharedDib(m_p->dib.data(), &entries, &imageSize)) return FALSE;
    DWORD offset = 14 + 40 + entries * 4, total = offset + imageSize;
    BYTE fh[14] = {'B', 'M'};
    memcpy(fh + 2, &total, 4);
    memcpy(fh + 10, &offset, 4);
    file->Write(fh, 14);
    file->Write(m_p->dib.data(), (UINT)m_p->dib.size());
  } catch (const CFileException&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CSharedBitmap::LoadFile(const char* path) {
  m_p.reset();
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
  ULONGLONG length = 0;
  try {
    length = file.GetLength();
  } catch (const CFileException&) {
    return FALSE;
  }
  return Read(&file, length) && m_p != nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

namespace {
// The picture at w x h (the natural-size marker standing for its own
// size); null when empty or below one pixel.
QImage Sized(const CSharedBitmap::CImp* p, int w, int h) {
  if (!p) return {};
  if (w == CSharedBitmap::kNatural) w = p->image.width();
  if (h == CSharedBitmap::kNatural) h = p->image.height();
  if (w < 1 || h < 1) return {};
  if (w == p->image.width() && h == p->image.height()) return p->image;
  return p->image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The picture at w x h placed at (x, y), of which only what the device
// context can show is made when the whole would be larger than a screen:
// a widget's frame read from a file may be millions of pixels across. The
// part starts at the returned (x, y); null when nothing shows.
QImage SizedVisible(const CSharedBitmap::CImp* p, CDC* dc, int& x, int& y, int w, int h) {
  if (!p) return {};
  if (w == CSharedBitmap::kNatural) w = p->image.width();
  if (h == CSharedBitmap::kNatural) h = p->image.height();
  if (w < 1 || h < 1) return {};
  static constexpr long long kWhole = 4096LL * 4096, kMaxSide = 8192;
  if ((long long)w * h <= kWhole) return Sized(p, w, h);
  CRect clip;
  dc->GetClipBox(&clip);
  long long l = std::max<long long>(x, clip.left), t = std::max<long long>(y, clip.top);
  long long r = std::min({(long long)x + w, (long long)clip.right, l + kMaxSide});
  long long b = std::min({(long long)y + h, (long long)clip.bottom, t + kMaxSide});
  if (l >= r || t >= b) return {};
  const QImage& src = p->image;
  QImage part(int(r - l), int(b - t), src.format());
  // Nearest source pixel of each shown pixel, as the whole picture scaled
  // would have it.
  for (int row = 0; row < part.height(); ++row) {
    int sy = int((t - y + row) * src.height() / h);
    for (int col = 0; col < part.width(); ++col)
      part.setPixel(col, row, src.pixel(int((l - x + col) * src.width() / w), sy));
  }
  x = int(l), y = int(t);
  return part;
}
}  // namespace

void CSharedBitmap::Draw(CDC* dc, int x, int y, int w, int h) const {
  QImage image = SizedVisible(m_p.get(), dc, x, y, w, h);
  if (!image.isNull()) dc->AfxDrawImage(x, y, image);
}

void CSharedBitmap::DrawStretched(CDC* dc, const RECT& dest, const RECT& clip) const {
  if (!m_p || dest.left >= dest.right || dest.top >= dest.bottom) return;
  int saved = dc->SaveDC();
  dc->IntersectClipRect(&clip);
  Draw(dc, dest.left, dest.top, dest.right - dest.left + 1, dest.bottom - dest.top + 1);
  dc->RestoreDC(saved);
}

namespace {
// The picture with every pixel of its key colour (the top-left pixel's)
// made clear.
QImage Keyed(const CSharedBitmap::CImp* p, const QImage& sized) {
  QImage copy = sized.convertToFormat(QImage::Format_ARGB32);
  QRgb key = p->image.pixel(0, 0) | 0xFF000000u;
  for (int row = 0; row < copy.height(); ++row) {
    QRgb* px = reinterpret_cast<QRgb*>(copy.scanLine(row));
    for (int col = 0; col < copy.width(); ++col)
      if (px[col] == key) px[col] = 0;
  }
  return copy;
}
}  // namespace

void CSharedBitmap::DrawTransparent(CDC* dc, int x, int y, int w, int h) const {
  if (!m_p) return;
  const int fw = w == kNatural ? m_p->image.width() : w, fh = h == kNatural ? m_p->image.height() : h;
  CImp* p = m_p.get();
  // Composed off screen: the target is drawn into once.
  if (!p->keyed.isNull() && p->keyed.width() == fw && p->keyed.height() == fh) {
    dc->AfxDrawImage(x, y, p->keyed);
    return;
  }
  const int x0 = x, y0 = y;
  QImage sized = SizedVisible(p, dc, x, y, w, h);
  if (sized.isNull()) return;
  QImage keyed = Keyed(p, sized);
  // Only a whole picture is kept (a part of a huge one depends on the clip).
  if (x == x0 && y == y0 && keyed.width() == fw && keyed.height() == fh) p->keyed = keyed;
  dc->AfxDrawImage(x, y, keyed);
}

void CSharedBitmap::DrawTiled(CDC* dc, const RECT& rect, int ox, int oy, COLORREF fill) const {
  if (rect.right - rect.left < 1 || rect.bottom - rect.top < 1) return;
  if (!m_p) {
    COLORREF bk = dc->GetBkColor();
    dc->FillSolidRect(&rect, fill);
    dc->SetBkColor(bk);
    return;
  }
  const QImage& image = m_p->image;
  int tw = image.width(), th = image.height();
  // Only the tiles the clip shows: a cluster's whole wallpaper is asked
  // for when a small part of it is repainted.
  CRect shown;
  dc->GetClipBox(&shown);
  if (!shown.IntersectRect(shown, rect)) return;
  // The first column and row hold the rectangle's left and top edges,
  // whichever side of the origin they are.
  auto first = [](int edge, int origin, int size) {
    int d = edge - origin;
    int k = d >= 0 ? d / size : -((-d + size - 1) / size);
    return origin + k * size;
  };
  dc->AfxBeginBatch();
  for (int ty = first(shown.top, oy, th); ty < shown.bottom; ty += th)
    for (int tx = first(shown.left, ox, tw); tx < shown.right; tx += tw) {
      int l = std::max<int>(tx, shown.left), t = std::max<int>(ty, shown.top);
      int r = std::min<int>(tx + tw, shown.right), b = std::min<int>(ty + th, shown.bottom);
      if (l < r && t < b) dc->AfxDrawImage(l, t, image, l - tx, t - ty, r - l, b - t);
    }
  dc->AfxEndBatch();
}
