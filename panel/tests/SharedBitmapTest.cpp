// Shared pictures: one image per content, the stream form and what it
// refuses, and the four ways of drawing.
#include <gtest/gtest.h>

#include <set>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include <QImage>

#include "CDC.h"
#include "CPanelMemFile.h"
#include "CSharedBitmap.h"
#include "CWCluster.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "PanelTestSupport.h"
#include "StandinImages.h"

namespace {
// A BMP file image: 14-byte file header, 40-byte info header, table, rows.
struct Bmp {
  // The defaults make a consistent picture only once pixels is filled; nothing here derives the
  // pixel rows from w, h and bpp, so a test can make the fields contradict the data.
  int w = 2, h = 2, bpp = 24;
  // All three go into the header as they stand. In a BMP, compression 1 is 8-bit run-length
  // coding, used 0 means the full table for the depth, and imageField is the byte size of the
  // pixel data.
  DWORD compression = 0, used = 0, imageField = 0;
  std::vector<BYTE> table, pixels;
  // An offsetOverride of 0 stands for the true offset, 54 plus the table. headerSize changes only
  // the size field: the header still takes 40 bytes, so 12 or 108 gives a header that misstates
  // itself.
  std::string Bytes(DWORD offsetOverride = 0, DWORD headerSize = 40) const {
    // The zero fill supplies the header fields that are not copied below. The fields are set with
    // memcpy because offsets such as 2 and 10 are not aligned for a DWORD.
    std::string s(14 + 40, '\0');
    s[0] = 'B';
    s[1] = 'M';
    DWORD offset = offsetOverride ? offsetOverride : (DWORD)(14 + 40 + table.size());
    DWORD total = (DWORD)(14 + 40 + table.size() + pixels.size());
    LONG lw = w, lh = h;
    WORD planes = 1, depth = (WORD)bpp;
    memcpy(&s[2], &total, 4);
    memcpy(&s[10], &offset, 4);
    memcpy(&s[14], &headerSize, 4);
    memcpy(&s[18], &lw, 4);
    memcpy(&s[22], &lh, 4);
    memcpy(&s[26], &planes, 2);
    memcpy(&s[28], &depth, 2);
    memcpy(&s[30], &compression, 4);
    memcpy(&s[34], &imageField, 4);
    memcpy(&s[46], &used, 4);
    s.append((const char*)table.data(), table.size());
    s.append((const char*)pixels.data(), pixels.size());
    return s;
  }
};

// A 24-bit picture of w x h with the pixel at column x of row y (from the
// top) of colour f(x, y).
template <class F>
Bmp Rgb(int w, int h, F f) {
  Bmp b;
  b.w = w;
  b.h = h;
  // BMP rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and a stride of 12, 5
  // pixels take 15 and a stride of 16. The padding stays zero.
  size_t stride = ((size_t)w * 3 + 3) / 4 * 4;
  b.pixels.assign(stride * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      QRgb c = f(x, y);
      // Rows are stored bottom-up, so the top row y = 0 goes last. In a 3 x 2 picture, pixel (2,
      // 1) starts at byte 12 * 0 + 6, with blue first.
      BYTE* p = &b.pixels[stride * (h - 1 - y) + 3 * x];
      p[0] = (BYTE)qBlue(c);
      p[1] = (BYTE)qGreen(c);
      p[2] = (BYTE)qRed(c);
    }
  return b;
}

// The default limit sets no bound on the chunk. consumed is filled in whether or not the read
// succeeds.
BOOL ReadBytes(CSharedBitmap& b, const std::string& bytes, ULONGLONG limit = ~0ull, ULONGLONG* consumed = nullptr) {
  // The stream takes a non-const pointer, hence the copy. The copy owns the bytes, so the position
  // is taken first and the stream is then detached before either goes out of scope.
  std::string copy = bytes;
  CPanelMemFile f((BYTE*)copy.data(), (UINT)copy.size());
  BOOL ok = b.Read(&f, limit);
  if (consumed) *consumed = f.GetPosition();
  f.Detach();
  return ok;
}

std::string Written(const CSharedBitmap& b) {
  CPanelMemFile f;
  // EXPECT, not ASSERT: a fatal assertion returns without a value and would not compile in a
  // function that returns a string.
  EXPECT_TRUE(b.Write(&f));
  return FileBytes(f);
}

std::string TempFile(const std::string& bytes) {
  // mkstemp replaces the X's in place, so this must be a writable array. It also creates the file,
  // which the caller has to remove.
  char name[] = "/tmp/fm-picture-XXXXXX";
  int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  close(fd);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before its path is handed out.
  std::ofstream(name, std::ios::binary) << bytes;
  return name;
}

// Adds nothing to PanelTest but a suite name; the inherited SetUp restarts the picture keys at
// 0x1000 for each test.
struct SharedPicture : PanelTest {};
}  // namespace

TEST_F(SharedPicture, OneFileInTwoWidgetsIsOneImageAndOneChunk) {
  std::string path = TempFile(Rgb(3, 2, [](int x, int y) { return qRgb(10 * x, 20 * y, 7); }).Bytes());
  CTestHost host;
  TestSong song{{{0, -1}}};
  {
    // The panel is given pointers to the host and the sequence, so both are declared outside this
    // block and outlive it.
    CPanel panel(&host, song.seq);
    CWidget* a = CWidgetCtlFactory::CreateControl(kKindKnob, &panel, panel.GetRoot());
    CWidget* b = CWidgetCtlFactory::CreateControl(kKindKnob, &panel, panel.GetRoot());
    CSharedBitmap pa, pb, other = CSharedBitmap::FromDib(MakeTestDib(3, 2, 1));
    ASSERT_TRUE(pa.LoadFile(path.c_str()));
    ASSERT_TRUE(pb.LoadFile(path.c_str()));
    EXPECT_EQ(pa.GetKey(), pb.GetKey());
    EXPECT_NE(pa.GetKey(), other.GetKey());
    EXPECT_EQ(pa.GetWidth(), 3);
    EXPECT_EQ(pa.GetHeight(), 2);
    // From the generator above: x = 2 and y = 1 give red 20, green 20, blue 7. It also shows that
    // row 1 is the lower one after decoding.
    EXPECT_EQ(pa.GetImage().pixel(2, 1), qRgb(20, 20, 7));
    a->GetCtl()->SetForeBitmap(pa);
    b->GetCtl()->SetForeBitmap(pb);
    CPanelMemFile f;
    ASSERT_TRUE(panel.Save(&f));
    std::string body = FileBytes(f);
    size_t first = body.find("BM");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(body.find("BM\x5e", first + 1), std::string::npos) << "a second picture chunk";
    DWORD count;
    // The count is read from the 4 bytes that begin 28 before the picture's BM. If the stream puts
    // more or less between the count and the first picture, the 24 has to change with it.
    memcpy(&count, &body[first - 24 - 4], 4);
    EXPECT_EQ(count, 1u);
  }
  remove(path.c_str());
}

TEST_F(SharedPicture, PicturesThatDifferInOneByteAreKeptApartEachComparedAtMostOnce) {
  // Pictures alike but for one byte (at one place or another of many):
  // none is taken for another, each is found again, and making each costs
  // at most one compare however many alike ones live.
  const std::vector<BYTE> base = MakeTestDib(64, 64, 0x55);
  std::vector<size_t> places;
  // Starting at 40 leaves the info header as it is, so the variants differ only in what follows
  // it.
  for (size_t at = 40; at < base.size(); at += 517) places.push_back(at);
  std::vector<std::vector<BYTE>> dibs;
  for (size_t at : places)
    for (BYTE v : {0x00, 0x56, 0xFF}) {
      // The key count below relies on all variants being distinct. If base already held one of
      // these values at two of the places, both variants would equal base and share a key.
      dibs.push_back(base);
      dibs.back()[at] = v;
    }
  // These handles keep the pictures alive; without them, earlier content would be gone before a
  // later picture could be compared with it.
  std::vector<CSharedBitmap> kept;
  std::set<DWORD> keys;
  for (const auto& d : dibs) {
    // The counter is static and SetUp does not reset it, so only differences are meaningful.
    const unsigned long long before = CSharedBitmap::s_nCompares;
    kept.push_back(CSharedBitmap::FromDib(d));
    ASSERT_TRUE(kept.back().IsValid());
    EXPECT_LE(CSharedBitmap::s_nCompares - before, 1u);
    keys.insert(kept.back().GetKey());
  }
  EXPECT_EQ(keys.size(), dibs.size()) << "a picture taken for another";
  // A step of 7 is coprime to the three values per place, so the sample moves through them: index
  // 0 has 0x00, 7 has 0x56, 14 has 0xFF.
  for (size_t i = 0; i < dibs.size(); i += 7) {
    const unsigned long long before = CSharedBitmap::s_nCompares;
    EXPECT_EQ(CSharedBitmap::FromDib(dibs[i]).GetKey(), kept[i].GetKey()) << i;
    // Exactly one, not at most one: finding a living equal picture takes a compare of its own,
    // even when its hash is already known.
    EXPECT_EQ(CSharedBitmap::s_nCompares - before, 1u) << i;
  }
}

TEST_F(SharedPicture, AnEqualPictureIsComparedOnlyWithPicturesOfItsHash) {
  std::vector<CSharedBitmap> kept;
  for (int i = 0; i < 20; ++i) kept.push_back(CSharedBitmap::FromDib(MakeTestDib(8, 8, (BYTE)i)));
  unsigned long long before = CSharedBitmap::s_nCompares;
  CSharedBitmap again = CSharedBitmap::FromDib(MakeTestDib(8, 8, 7));
  EXPECT_EQ(again.GetKey(), kept[7].GetKey());
  EXPECT_EQ(CSharedBitmap::s_nCompares - before, 1u);
  // Released, the key is free and the content no longer found.
  DWORD key = kept[7].GetKey();
  // Both handles must go, as again shares the picture of kept[7]. The key is read beforehand
  // because an empty handle reports 0.
  kept[7] = {};
  again = {};
  CSharedBitmap fresh = CSharedBitmap::FromDib(MakeTestDib(8, 8, 7), key);
  EXPECT_EQ(fresh.GetKey(), key);
}

TEST_F(SharedPicture, AnEmptyPictureIsTwoZeroBytesBothWays) {
  // Starts with a picture so that the checks below show the read replacing it, not merely leaving
  // an empty object empty.
  CSharedBitmap b = CSharedBitmap::FromDib(MakeTestDib(2, 2, 3));
  ULONGLONG consumed = 0;
  // The explicit length of 8 is needed because the literal begins with NULs. The BM after the two
  // zero bytes must stay unread for whatever follows in the stream.
  ASSERT_TRUE(ReadBytes(b, std::string("\0\0BMjunk", 8), ~0ull, &consumed));
  EXPECT_EQ(consumed, 2u);
  EXPECT_FALSE(b.IsValid());
  EXPECT_EQ(b.GetKey(), 0u);
  EXPECT_EQ(b.GetWidth(), 0);
  EXPECT_EQ(Written(b), std::string("\0\0", 2));
}

TEST_F(SharedPicture, UntrustworthyFilesAreRefusedAndShowNoPicture) {
  Bmp good = Rgb(4, 2, [](int, int) { return qRgb(1, 2, 3); });
  // Each case changes its own copy of good, so one defect does not carry over into the next case.
  auto with = [&](auto change) {
    Bmp b = good;
    change(b);
    return b.Bytes();
  };
  Bmp rle;
  rle.w = 4;
  rle.h = 1;
  rle.bpp = 8;
  rle.compression = 1;
  rle.table.assign(4 * 256, 0);
  rle.pixels = {5, 1, 0, 1};  // a run of five on a row of four
  // Run-length data has no size that follows from width and height, so it is stated here. The
  // later case that swaps in {2, 1, 2, 1} also has 4 bytes, which keeps this field right for it.
  rle.imageField = (DWORD)rle.pixels.size();
  std::string notBm = good.Bytes();
  notBm[0] = 'X';
  struct Case {
    const char* what;
    std::string bytes;
    // The bytes the chunk may take. The good file is 54 + 2 * 12 = 78 bytes, so a limit of 77 cuts
    // off its last pixel byte.
    ULONGLONG limit;
  } cases[] = {
      {"not starting with BM", notBm, ~0ull},
      {"a core header", good.Bytes(0, 12), ~0ull},
      {"a header of 108 bytes", good.Bytes(0, 108), ~0ull},
      {"width 0", with([](Bmp& b) { b.w = 0; }), ~0ull},
      {"width 16385", with([](Bmp& b) { b.w = 16385; }), ~0ull},
      {"top-down", with([](Bmp& b) { b.h = -2; }), ~0ull},
      {"3 bits a pixel", with([](Bmp& b) { b.bpp = 3; }), ~0ull},
      {"17 colours at 4 bits", with([](Bmp& b) { b.bpp = 4; b.used = 17; b.table.assign(17 * 4, 0); }), ~0ull},
      {"257 colours at 16 bits", with([](Bmp& b) { b.bpp = 16; b.used = 257; b.table.assign(257 * 4, 0); }),
       ~0ull},
      {"bit fields", with([](Bmp& b) { b.compression = 3; }), ~0ull},
      {"beyond 64 MiB", with([](Bmp& b) { b.w = 16384; b.h = 16384; b.bpp = 32; }), ~0ull},
      {"pixels short", with([](Bmp& b) { b.pixels.resize(b.pixels.size() - 1); }), ~0ull},
      {"pixel offset past the chunk", good.Bytes(200), good.Bytes().size()},
      {"pixels past the chunk", good.Bytes(), good.Bytes().size() - 1},
      {"a run past the image", rle.Bytes(), ~0ull},
      {"a run without its end", with([&](Bmp& b) { b = rle; b.pixels = {2, 1, 2, 1}; }), ~0ull},
      {"one byte", std::string("B"), ~0ull},
  };
  for (auto& c : cases) {
    CSharedBitmap b = CSharedBitmap::FromDib(MakeTestDib(2, 2, 3));
    EXPECT_FALSE(ReadBytes(b, c.bytes, c.limit)) << c.what;
    EXPECT_FALSE(b.IsValid()) << c.what;
    // A plain file has no chunk limit. The case cut off only by its limit holds a complete picture
    // that would load, so limited cases stay out of this branch.
    if (c.limit == ~0ull) {
      std::string path = TempFile(c.bytes);
      EXPECT_FALSE(b.LoadFile(path.c_str())) << c.what;
      remove(path.c_str());
    }
    EXPECT_EQ(b.GetKey(), 0u) << c.what;
  }
  CSharedBitmap b;
  // The control for the table above: with a limit of exactly 78 the unchanged bytes are accepted,
  // so the limit is inclusive.
  EXPECT_TRUE(ReadBytes(b, good.Bytes(), good.Bytes().size())) << "the good file itself";
  EXPECT_FALSE(b.LoadFile("/nonexistent/picture.bmp"));
}

TEST_F(SharedPicture, DepthsRoundTripWithTheirTableAndImageSize) {
  struct Case {
    const char* what;
    int bpp;
    DWORD used;
    // Counted in entries of 4 bytes, while used is the header field. With used 0, a depth of 8
    // bits or less has 2 to the power of bpp entries; at 24 bits a table is optional but must
    // survive.
    size_t table;
  } cases[] = {
      {"24 bits", 24, 0, 0},  {"16 bits", 16, 0, 0}, {"32 bits", 32, 0, 0},  {"8 bits", 8, 0, 256},
      {"8 bits, 3 used", 8, 3, 3}, {"4 bits", 4, 0, 16}, {"1 bit", 1, 0, 2}, {"24 bits, 2 used", 24, 2, 2},
  };
  for (auto& c : cases) {
    Bmp b;
    b.w = 5;
    b.h = 3;
    b.bpp = c.bpp;
    b.used = c.used;
    b.table.assign(c.table * 4, 0x11);
    // Bits rounded up to whole 32-bit words: 5 pixels take 16 bytes at 24 bits, 8 at 8 bits and 4
    // at 1 bit.
    size_t stride = ((size_t)b.w * c.bpp + 31) / 32 * 4;
    b.pixels.assign(stride * b.h, 0);
    // Up to 8 bits every index is 0, which stays within even the three-entry table. Deeper
    // pictures get varied bytes, row padding included: byte 15 of a 24-bit row is 43 and has to
    // come back.
    for (size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = (BYTE)(i * 37 & (c.bpp <= 8 ? 0 : 0xFF));
    b.imageField = 0;
    CSharedBitmap picture;
    ASSERT_TRUE(ReadBytes(picture, b.Bytes())) << c.what;
    Bmp want = b;
    // An image size of 0 is accepted on reading but written out filled in, 48 for the 24-bit case.
    want.imageField = (DWORD)b.pixels.size();
    EXPECT_TRUE(Written(picture) == want.Bytes()) << c.what;
    EXPECT_EQ(Written(picture).size(), 14 + 40 + c.table * 4 + stride * 3) << c.what;
  }
}

TEST_F(SharedPicture, DepthsAndRunsDecodeToTheirColours) {
  // 8 bits, run-length: row 0 (bottom) "1 1 2", then an absolute run of
  // three on row 1, then on row 2 a delta of one and one pixel.
  Bmp rle;
  rle.w = 3;
  rle.h = 3;
  rle.bpp = 8;
  rle.compression = 1;
  rle.used = 3;
  // Four bytes a colour in the order blue, green, red, unused; 0, 0, 255, 0 is therefore red.
  rle.table = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};  // black, red, green
  // In pairs: 2,1 and 1,2 are runs; 0,0 ends a row; 0,3 announces three literal indices 2,1,2 and
  // a pad byte to an even length; 0,2,1,0 moves one right and none up; 1,1 draws one pixel; 0,1
  // ends the picture.
  rle.pixels = {2, 1, 1, 2, 0, 0, 0, 3, 2, 1, 2, 0, 0, 0, 0, 2, 1, 0, 1, 1, 0, 1};
  rle.imageField = (DWORD)rle.pixels.size();
  CSharedBitmap b;
  ASSERT_TRUE(ReadBytes(b, rle.Bytes()));
  const QImage& i = b.GetImage();
  QRgb k = qRgb(0, 0, 0), r = qRgb(255, 0, 0), g = qRgb(0, 255, 0);
  // The pixels that the delta skips and those left when the picture ends take index 0, hence the
  // black on both sides of the top row's red.
  std::vector<QRgb> want = {k, r, k, g, r, g, r, r, g};  // top row first
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(i.pixel(x, y), want[y * 3 + x]) << x << "," << y;
  // 1 bit: the high bit is the leftmost pixel; 16 bits are 5-5-5.
  Bmp mono;
  mono.w = 2;
  mono.h = 1;
  mono.bpp = 1;
  mono.table = {0, 0, 0, 0, 255, 255, 255, 0};
  // 0x40 is 01000000, so the first pixel has index 0 and the second index 1; three bytes pad the
  // row.
  mono.pixels = {0x40, 0, 0, 0};
  ASSERT_TRUE(ReadBytes(b, mono.Bytes()));
  EXPECT_EQ(b.GetImage().pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(b.GetImage().pixel(1, 0), qRgb(255, 255, 255));
  Bmp high;
  high.w = 1;
  high.h = 1;
  high.bpp = 16;
  // Little-endian 0x7C00: the five red bits all set, green and blue clear. Full red of 31 must
  // widen to 255, not 248.
  high.pixels = {0x00, 0x7C, 0, 0};
  ASSERT_TRUE(ReadBytes(b, high.Bytes()));
  EXPECT_EQ(b.GetImage().pixel(0, 0), qRgb(255, 0, 0));
}

TEST_F(SharedPicture, TheTopLeftColourIsTransparent) {
  // White corners and a blue cross.
  Bmp cross = Rgb(3, 3, [](int x, int y) { return x == 1 || y == 1 ? qRgb(0, 0, 255) : qRgb(255, 255, 255); });
  CSharedBitmap b;
  ASSERT_TRUE(ReadBytes(b, cross.Bytes()));
  // The picture drawn at one size, another, and the first again.
  for (int scale : {1, 2, 1}) {
    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(qRgb(200, 0, 0));
    CImageDC dc(&target);
    b.DrawTransparent(&dc, 2, 2, 3 * scale, 3 * scale);
    for (int y = 0; y < 3 * scale; ++y)
      for (int x = 0; x < 3 * scale; ++x) {
        // Maps the target pixel back to its source: at scale 2, columns 2 and 3 both come from
        // column 1. Exact colours are expected, so a stretch that blends white into blue would
        // fail.
        bool blue = x / scale == 1 || y / scale == 1;
        EXPECT_EQ(target.pixel(2 + x, 2 + y), blue ? qRgb(0, 0, 255) : qRgb(200, 0, 0)) << scale << ":" << x << "," << y;
      }
    EXPECT_EQ(target.pixel(0, 0), qRgb(200, 0, 0));
  }
}

TEST_F(SharedPicture, TilesAreSeamlessAcrossNeighboursOfOneOrigin) {
  Bmp tile = Rgb(5, 3, [](int x, int y) { return qRgb(40 * x, 60 * y, 9); });
  CSharedBitmap b;
  ASSERT_TRUE(ReadBytes(b, tile.Bytes()));
  QImage whole(40, 30, QImage::Format_RGB32), parts(40, 30, QImage::Format_RGB32);
  whole.fill(Qt::black);
  parts.fill(Qt::black);
  {
    CImageDC dc(&whole);
    b.DrawTiled(&dc, CRect(3, 4, 37, 27), 3, 4, RGB(0, 0, 0));
    CImageDC dp(&parts);
    // Two widgets side by side and one below, all anchored at (3, 4).
    b.DrawTiled(&dp, CRect(3, 4, 14, 15), 3, 4, RGB(0, 0, 0));
    b.DrawTiled(&dp, CRect(14, 4, 37, 15), 3, 4, RGB(0, 0, 0));
    b.DrawTiled(&dp, CRect(3, 15, 37, 27), 3, 4, RGB(0, 0, 0));
  }
  EXPECT_EQ(whole, parts);
  // Under a clip, the same tiles where the clip shows them and nothing
  // beyond it.
  QImage clipped(40, 30, QImage::Format_RGB32);
  clipped.fill(Qt::black);
  {
    CImageDC dc(&clipped);
    dc.IntersectClipRect(9, 7, 30, 20);
    b.DrawTiled(&dc, CRect(3, 4, 37, 27), 3, 4, RGB(0, 0, 0));
  }
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(clipped.pixel(x, y), x >= 9 && x < 30 && y >= 7 && y < 20 ? whole.pixel(x, y) : qRgb(0, 0, 0))
          << x << "," << y;
  for (int y = 4; y < 27; ++y)
    for (int x = 3; x < 37; ++x)
      ASSERT_EQ(whole.pixel(x, y), qRgb(40 * ((x - 3) % 5), 60 * ((y - 4) % 3), 9)) << x << "," << y;
  EXPECT_EQ(whole.pixel(2, 4), qRgb(0, 0, 0));
  // An origin right of and below the rectangle still anchors the grid.
  QImage shifted(10, 10, QImage::Format_RGB32);
  CImageDC ds(&shifted);
  // The offsets from the anchor are negative here: -7 must wrap to tile column 3 and -8 to row 1,
  // while C++'s % alone gives -2 for both.
  b.DrawTiled(&ds, CRect(0, 0, 10, 10), 7, 8, RGB(0, 0, 0));
  EXPECT_EQ(shifted.pixel(0, 0), qRgb(40 * 3, 60 * 1, 9));
  // Empty: the fill colour.
  CSharedBitmap empty;
  empty.DrawTiled(&ds, CRect(0, 0, 10, 10), 0, 0, RGB(1, 2, 3));
  EXPECT_EQ(shifted.pixel(5, 5), qRgb(1, 2, 3));
}

TEST_F(SharedPicture, DrawAndStretchCoverWhatTheyAskFor) {
  Bmp two = Rgb(2, 1, [](int x, int) { return x ? qRgb(0, 255, 0) : qRgb(255, 0, 0); });
  CSharedBitmap b;
  ASSERT_TRUE(ReadBytes(b, two.Bytes()));
  QImage t(12, 6, QImage::Format_RGB32);
  t.fill(Qt::black);
  CImageDC dc(&t);
  b.Draw(&dc, 1, 1);
  EXPECT_EQ(t.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(t.pixel(2, 1), qRgb(0, 255, 0));
  EXPECT_EQ(t.pixel(3, 1), qRgb(0, 0, 0));
  b.Draw(&dc, 0, 0, 0, 5);  // nothing below one pixel
  EXPECT_EQ(t.pixel(0, 0), qRgb(0, 0, 0));
  // Face (4,2)-(11,5): stretched over 8 x 4, shown only in its right half.
  b.DrawStretched(&dc, CRect(4, 2, 11, 5), CRect(8, 0, 12, 6));
  EXPECT_EQ(t.pixel(7, 3), qRgb(0, 0, 0));
  EXPECT_EQ(t.pixel(8, 2), qRgb(0, 255, 0));
  EXPECT_EQ(t.pixel(11, 5), qRgb(0, 255, 0));
}
