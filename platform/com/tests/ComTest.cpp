/*
 * Tests the value types of this layer and the two ways of storing them. The first tests cover BSTR
 * lengths, then variant copying, construction and conversion. The archive tests write variants to
 * bytes and read them back, whole and cut short. The last test takes a memory stream through
 * reads, seeks, writes and its final release.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "COleVariant.h"
#include "Unknwn.h"
#include "VariantArchive.h"

namespace {

// Other kinds give a marker text, so a wrong kind fails the comparison and its number is not read
// as a string pointer.
std::string Text(const VARIANT& v) { return v.vt == VT_BSTR ? BstrToAnsi(v.bstrVal) : std::string("<not text>"); }

}  // namespace

TEST(Bstr, LengthIsKeptBeforeTheTextAndNulsInsideCount) {
  // No nul ends this array, so the length must come from the count passed, and the nul in the
  // middle must not shorten it.
  const OLECHAR raw[] = {u'a', 0, u'b'};
  BSTR b = SysAllocStringLen(raw, 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(b[3], 0);   // always terminated after its length
  SysFreeString(b);
  // A null BSTR counts as an empty text, and freeing it does nothing.
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  SysFreeString(nullptr);
  BSTR e = SysAllocStringLen(nullptr, 2);   // room for two, zeroed
  EXPECT_EQ(SysStringLen(e), 2u);
  EXPECT_EQ(e[0], 0);
  SysFreeString(e);
  BSTR t = AnsiToBstr("Fretmora");
  EXPECT_EQ(SysStringLen(t), 8u);
  EXPECT_EQ(BstrToAnsi(t), "Fretmora");
  SysFreeString(t);
  EXPECT_EQ(BstrToAnsi(nullptr), "");
}

TEST(Variant, CopyOwnsItsOwnText) {
  COleVariant a("first");
  COleVariant b(a);
  ASSERT_EQ(b.vt, VT_BSTR);
  // Each variant frees its own string, so two sharing one pointer would free it twice.
  EXPECT_NE(a.bstrVal, b.bstrVal);
  // Replacing the source's text must not reach the copy.
  a = "second";
  EXPECT_EQ(Text(b), "first");
  b = a;
  EXPECT_TRUE(b == a);
  // An assignment that cleared its target before copying would lose the text here.
  b = b;   // self-assignment keeps the value
  EXPECT_EQ(Text(b), "second");
  b = 7L;
  EXPECT_EQ(b.vt, VT_I4);
  EXPECT_FALSE(b == a);
  b.Clear();
  EXPECT_EQ(b.vt, VT_EMPTY);
}

TEST(Variant, ConstructorsOfEachKind) {
  COleVariant t(5L, VT_BOOL);
  EXPECT_EQ(t.vt, VT_BOOL);
  // Any non-zero long becomes VARIANT_TRUE, which is -1 and not the 5 passed in.
  EXPECT_EQ(t.boolVal, VARIANT_TRUE);
  COleVariant s(-3L, VT_I2);
  EXPECT_EQ(s.vt, VT_I2);
  EXPECT_EQ(s.iVal, -3);
  COleVariant u(200L, VT_UI1);
  EXPECT_EQ(u.bVal, 200);
  COleVariant other(9L, VT_R4);   // a kind the constructor does not take holds a long
  EXPECT_EQ(other.vt, VT_I4);
  EXPECT_EQ(other.lVal, 9);
  COleVariant d(2.5);
  EXPECT_EQ(d.vt, VT_R8);
}

// Runs each conversion into an empty target and compares the result code, then the value. Halves
// go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A text that is no finite number is a type
// mismatch, while a number too large for the target kind, or a NaN double, is an overflow.
TEST(Variant, ChangeTypeTable) {
  struct Case {
    const char* what;
    COleVariant from;
    VARTYPE to;
    HRESULT hr;
    double number;       // the result as a number, when it is one
    const char* text;    // the result as text, when it is text
  };
  const Case cases[] = {
      {"text to long", COleVariant("42"), VT_I4, S_OK, 42, nullptr},
      {"text with trailing blanks", COleVariant("-7  "), VT_I4, S_OK, -7, nullptr},
      {"text that is no number", COleVariant("4x"), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"empty text", COleVariant(""), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"half rounds to even", COleVariant("2.5"), VT_I4, S_OK, 2, nullptr},
      {"other half rounds to even", COleVariant("3.5"), VT_I4, S_OK, 4, nullptr},
      {"long to short overflow", COleVariant(40000L), VT_I2, DISP_E_OVERFLOW, 0, nullptr},
      {"negative to byte", COleVariant(-1L), VT_UI1, DISP_E_OVERFLOW, 0, nullptr},
      {"byte at its top", COleVariant(255L), VT_UI1, S_OK, 255, nullptr},
      {"text beyond a long", COleVariant("3000000000"), VT_I4, DISP_E_OVERFLOW, 0, nullptr},
      {"text of no number at all", COleVariant("nan"), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"infinite text to long", COleVariant("inf"), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"no number to long", COleVariant(std::nan("")), VT_I4, DISP_E_OVERFLOW, 0, nullptr},
      {"infinite double to short", COleVariant(HUGE_VAL), VT_I2, DISP_E_OVERFLOW, 0, nullptr},
      {"true text to bool", COleVariant("TRUE"), VT_BOOL, S_OK, -1, nullptr},
      {"zero to bool", COleVariant(0L), VT_BOOL, S_OK, 0, nullptr},
      {"long to text", COleVariant(-12L), VT_BSTR, S_OK, 0, "-12"},
      {"double to text", COleVariant(0.25), VT_BSTR, S_OK, 0, "0.25"},
      {"bool to text", COleVariant(1L, VT_BOOL), VT_BSTR, S_OK, 0, "True"},
      {"text to double", COleVariant("1.75"), VT_R8, S_OK, 1.75, nullptr},
  };
  for (const Case& c : cases) {
    VARIANT out;
    // Starts empty, so that a failed change can be seen to have written nothing.
    VariantInit(&out);
    HRESULT hr = VariantChangeType(&out, &c.from, 0, c.to);
    EXPECT_EQ(hr, c.hr) << c.what;
    if (FAILED(hr)) {
      EXPECT_EQ(out.vt, VT_EMPTY) << c.what << ": a failed change leaves the target alone";
      continue;
    }
    EXPECT_EQ(out.vt, c.to) << c.what;
    if (c.text) {
      EXPECT_EQ(Text(out), c.text) << c.what;
    } else {
      // Brings the long, short, byte and boolean results to a double, so one column can hold what
      // is expected; a true boolean comes out as -1.
      COleVariant n;
      ASSERT_EQ(VariantChangeType(&n, &out, 0, VT_R8), S_OK) << c.what;
      EXPECT_EQ(n.dblVal, c.number) << c.what;
    }
    // Frees the text results; out is a bare VARIANT with no destructor to do it.
    VariantClear(&out);
  }
}

TEST(Variant, ChangeTypeInPlaceAndItsException) {
  COleVariant v("17");
  v.ChangeType(VT_I4);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 17);
  COleVariant bad("seventeen");
  try {
    bad.ChangeType(VT_I4);
    // Reached only when ChangeType returns without throwing.
    ADD_FAILURE() << "no exception";
  } catch (const COleException& e) {
    EXPECT_EQ(e.m_sc, DISP_E_TYPEMISMATCH);
  }
  EXPECT_EQ(Text(bad), "seventeen");   // the value stays as it was
  COleVariant dst;
  // With a second argument the value comes from v and the result goes to dst.
  dst.ChangeType(VT_BSTR, &v);
  EXPECT_EQ(Text(dst), "17");
}

TEST(VariantArchive, EveryKindReadsBackAsWritten) {
  std::vector<COleVariant> values;
  // An empty variant is stored as its kind alone, 2 bytes with no payload.
  values.emplace_back();
  values.emplace_back(-123456L);
  values.emplace_back(-5L, VT_I2);
  values.emplace_back(0L, VT_BOOL);
  values.emplace_back(1L, VT_BOOL);
  values.emplace_back(77L, VT_UI1);
  values.emplace_back(3.125);
  values.emplace_back("");
  // Text lengths on each side of the counted forms' borders.
  for (size_t n : {254u, 255u, 0xFFFEu, 0xFFFFu, 0x10000u}) values.emplace_back(std::string(n, 'q').c_str());
  std::vector<BYTE> bytes;
  // The values go into one buffer with nothing between them, so a reader that takes a byte too
  // many or too few upsets the values after it.
  for (const COleVariant& v : values) WriteVariant(bytes, v);
  size_t pos = 0;
  for (const COleVariant& v : values) {
    COleVariant back;
    ASSERT_TRUE(ReadVariant(bytes.data(), bytes.size(), &pos, back));
    EXPECT_TRUE(back == v) << "kind " << v.vt << " length " << (v.vt == VT_BSTR ? SysStringLen(v.bstrVal) : 0);
  }
  // The last read must end exactly at the end of the buffer.
  EXPECT_EQ(pos, bytes.size());
}

TEST(VariantArchive, TextLengthFormsAreTheLibrarysLayout) {
  struct Case {
    size_t length;
    std::vector<BYTE> head;   // the bytes after the kind
  };
  const Case cases[] = {
      {3, {3}},
      {254, {254}},
      {255, {0xFF, 0xFF, 0x00}},
      {0xFFFE, {0xFF, 0xFE, 0xFF}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bytes;
    WriteVariant(bytes, COleVariant(std::string(c.length, 'x').c_str()));
    // Two bytes of kind, the length form, then the text: for 255 letters 2 + 3 + 255 = 260.
    ASSERT_EQ(bytes.size(), 2 + c.head.size() + c.length) << c.length;
    // The kind is a WORD with its low byte first, so the second byte is 0.
    EXPECT_EQ(bytes[0], VT_BSTR);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 2, bytes.begin() + 2 + (long)c.head.size()), c.head) << c.length;
  }
}

// Cuts a buffer of three values at every length from 1 to one below the whole and counts the
// values that still read.
TEST(VariantArchive, DamagedBytesAreRefusedAndNothingIsReadPastThem) {
  std::vector<BYTE> whole;
  WriteVariant(whole, COleVariant("abcdef"));
  WriteVariant(whole, COleVariant(5L));
  WriteVariant(whole, COleVariant(1.5));
  // Every cut inside a value is refused.
  // Where each value ends: kind, count and six letters; kind and a long; kind and a double.
  const size_t ends[] = {2 + 1 + 6, 2 + 1 + 6 + 2 + 4, 2 + 1 + 6 + 2 + 4 + 2 + 8};
  // The ends are 9, 15 and 25; this fails if the written layout no longer matches the sums above.
  ASSERT_EQ(ends[2], whole.size());
  for (size_t cut = 1; cut < whole.size(); cut++) {
    size_t pos = 0;
    int read = 0;
    COleVariant v;
    while (ReadVariant(whole.data(), cut, &pos, v)) read++;
    // Holds after the refused read too, which may have taken the kind but no byte past the cut.
    EXPECT_LE(pos, cut) << cut;
    // A value counts only when its last byte is inside the cut: 14 gives one value, 15 gives two.
    int whole_values = cut >= ends[2] ? 3 : cut >= ends[1] ? 2 : cut >= ends[0] ? 1 : 0;
    EXPECT_EQ(read, whole_values) << cut;
  }
  // A text length far beyond the data.
  const BYTE longText[] = {VT_BSTR, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'};
  size_t pos = 0;
  COleVariant v;
  // Both markers are set, so the length is the DWORD 0x7FFFFFFF, with a single byte left behind
  // it.
  EXPECT_FALSE(ReadVariant(longText, sizeof longText, &pos, v));
  // A kind this layer does not store.
  const BYTE unknown[] = {0x09, 0x00, 1, 2, 3, 4};
  // Set back because the refused read above has already moved the position.
  pos = 0;
  EXPECT_FALSE(ReadVariant(unknown, sizeof unknown, &pos, v));
  // A position already past the data.
  pos = 100;
  // 6 - 100 wraps to a huge unsigned number, so a check of the bytes left would not be enough
  // alone.
  EXPECT_FALSE(ReadVariant(unknown, sizeof unknown, &pos, v));
}

TEST(MemoryStream, ReadsWritesSeeksAndCountsReferences) {
  // The new stream carries one reference and QueryInterface adds a second; the two releases at the
  // end match them.
  auto* s = new CMemoryStream(std::vector<BYTE>{1, 2, 3, 4});
  IStream* is = nullptr;
  ASSERT_EQ(s->QueryInterface(IID_IStream, (void**)&is), S_OK);
  EXPECT_EQ(is, static_cast<IStream*>(s));
  // Filled with a non-null value first, so the test sees that a refusal sets it to null.
  void* none = &none;
  EXPECT_EQ(s->QueryInterface(IID_IPersistStream, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(s->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

  BYTE buf[8] = {};
  ULONG got = 0;
  EXPECT_EQ(is->Read(buf, 3, &got), S_OK);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(buf[2], 3);
  EXPECT_EQ(is->Read(buf, 8, &got), S_FALSE);   // a short read says so
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(buf[0], 4);

  LARGE_INTEGER move;
  ULARGE_INTEGER at;
  move.QuadPart = -1;
  EXPECT_EQ(is->Seek(move, STREAM_SEEK_END, &at), S_OK);
  // One back from the end of 4 bytes is position 3.
  EXPECT_EQ(at.QuadPart, 3u);
  move.QuadPart = -10;
  // 3 - 10 is below the start, so the seek is refused.
  EXPECT_EQ(is->Seek(move, STREAM_SEEK_CUR, &at), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(at.QuadPart, 3u);   // a refused seek moves nothing
  const BYTE more[] = {9, 8, 7};
  ULONG put = 0;
  EXPECT_EQ(is->Write(more, 3, &put), S_OK);
  EXPECT_EQ(put, 3u);
  // Writing 3 bytes at position 3 replaces the 4 and grows the stream from 4 to 6 bytes.
  EXPECT_EQ(s->Bytes(), (std::vector<BYTE>{1, 2, 3, 9, 8, 7}));

  // Past the end: a read gives nothing, a write fills the gap with zeros.
  move.QuadPart = 8;
  EXPECT_EQ(is->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(is->Read(buf, 1, &got), S_FALSE);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(is->Write(more, 1, nullptr), S_OK);
  // The write at position 8 of a 6-byte stream leaves zeros at 6 and 7.
  EXPECT_EQ(s->Bytes(), (std::vector<BYTE>{1, 2, 3, 9, 8, 7, 0, 0, 9}));
  ULARGE_INTEGER size;
  size.QuadPart = 2;
  EXPECT_EQ(is->SetSize(size), S_OK);
  EXPECT_EQ(s->Bytes().size(), 2u);

  // is and s are the same object, so they count down together.
  EXPECT_EQ(is->Release(), 1u);
  EXPECT_EQ(s->Release(), 0u);   // deletes the stream
}
