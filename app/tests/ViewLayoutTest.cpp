// The view-layout stream: views of two test kinds written and reopened, in
// a memory stream, a layout file and the song's own block; damaged and
// unknown chunks; views that read or write the wrong amount.
#include <gtest/gtest.h>

#include <cstring>

#include "AfxMsgBox.h"
#include "CAppView.h"
#include "CBaseAppViewFactory.h"
#include "CChildFrame.h"
#include "CMemFile.h"
#include "DocTestSupport.h"
#include "ViewLayout.h"

using namespace doctest;

namespace {

// What the test views do with their chunk.
struct Behaviour {
  // A view's value goes out as this many consecutive bytes, so a value of 10 with 4 bytes gives
  // 10, 11, 12, 13.
  int nWrite = 4;    // bytes SaveLayout writes (0: nothing)
  bool bFailSave = false;
  bool bFailLoad = false;
  int nReadExtra = 0;  // LoadLayout reads this many bytes more (negative: fewer)
  bool bMayOpenMode1 = false;
};
// Indexed by kind and global, because a load creates its views itself: a test has no instance to
// configure beforehand, but can set the behaviour the new view will look up. SetUp resets both
// entries, so nothing carries over between tests.
Behaviour g_behaviour[2];

class CKindFactory : public CBaseAppViewFactory {
 public:
  CKindFactory(int kind, const CRuntimeClass* view) : m_kind(kind), m_view(view) {}
  // The kind enters both the first field and the last byte, so the two factories never share a
  // GUID. The loader finds the factory for a chunk by this value.
  void GetGUID(GUID* g) override { *g = {0x11111111u + (DWORD)m_kind, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, (BYTE)m_kind}}; }
  const CRuntimeClass* GetFrameClass() override { return RUNTIME_CLASS(CChildFrame); }
  const CRuntimeClass* GetViewClass() override { return m_view; }
  // Modes other than 1 are open to both kinds; mode 1 needs the kind's flag, which is off by
  // default.
  BOOL MayOpen(int mode) override { return mode != 1 || g_behaviour[m_kind].bMayOpenMode1; }
  int m_kind;
  const CRuntimeClass* m_view;
};

// Each K is a C++ type of its own, so a dynamic_cast is enough to tell the two kinds apart in Open
// and Views.
template <int K>
class CKindView : public CAppView {
 public:
  static CObject* CreateObject() { return new CKindView<K>; }
  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override { return 100 + K; }
  // Returning TRUE after writing nothing is a valid outcome and differs from failing: the first
  // drops the view's chunk, the second makes the whole save fail. Only the low byte of the value
  // is written, so values must lie in 0 to 255 to survive a round trip.
  BOOL SaveLayout(CFile* f) override {
    const Behaviour& b = g_behaviour[K];
    if (b.bFailSave) return FALSE;
    for (int i = 0; i < b.nWrite; ++i) {
      BYTE c = (BYTE)(m_value + i);
      f->Write(&c, 1);
    }
    return TRUE;
  }
  BOOL LoadLayout(CFile* f, const LayoutChunkHeader*, DWORD n, int) override {
    const Behaviour& b = g_behaviour[K];
    if (b.bFailLoad) return FALSE;
    // The 16 spare bytes hold a deliberate over-read, so nReadExtra must stay at 16 or less. They
    // also keep the buffer non-empty for a chunk without a body.
    std::vector<BYTE> buf(n + 16);
    // With a body of 4 bytes, an extra of -3 asks for 1 byte and an extra of 6 asks for 10. The
    // clamp keeps a short body with a negative extra from turning into a huge unsigned count.
    UINT want = (UINT)std::max<int>(0, (int)n + b.nReadExtra);
    f->Read(buf.data(), want);
    m_value = n ? buf[0] : -1;
    return TRUE;
  }
  int m_value = 0;
};

// Owned by the fixture: made in SetUp, deleted in TearDown. GetFactory is defined below this array
// because it reads it.
CKindFactory* g_factories[2];
template <int K>
CBaseAppViewFactory* CKindView<K>::GetFactory() {
  return g_factories[K];
}
// The record gives the framework the name, size, creator and base class it needs to make a
// template instance at run time.
const CRuntimeClass kKind0Class = {"CKindView0", (int)sizeof(CKindView<0>), &CKindView<0>::CreateObject,
                                   RUNTIME_CLASS(CAppView)};
const CRuntimeClass kKind1Class = {"CKindView1", (int)sizeof(CKindView<1>), &CKindView<1>::CreateObject,
                                   RUNTIME_CLASS(CAppView)};

class ViewLayoutTest : public ::testing::Test {
 protected:
  // The registry must be installed before the document opens, since opening views depends on it.
  // The load flag is set here because one test switches it off.
  void SetUp() override {
    g_behaviour[0] = g_behaviour[1] = Behaviour{};
    g_factories[0] = new CKindFactory(0, &kKind0Class);
    g_factories[1] = new CKindFactory(1, &kKind1Class);
    m_registry = {{32001, g_factories[0]}, {32002, g_factories[1]}};
    CBaseAppViewFactory::InitAll(&m_registry);
    g_bLoadFromWrkFiles = TRUE;
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
  }
  // The order matters: documents and their views go first, then the registry is withdrawn, and
  // only then are the factories deleted, because a live view still returns its factory's pointer.
  // The No answer covers a question about saving changes.
  void TearDown() override {
    {
      CMessageBoxAnswer no(IDNO);
      DestroyDocTemplate();
    }
    CBaseAppViewFactory::InitAll(nullptr);
    delete g_factories[0];
    delete g_factories[1];
  }
  // Gives null if no view opened or it is of another kind, so callers assert on the result.
  template <int K>
  CKindView<K>* Open(int value) {
    auto* v = dynamic_cast<CKindView<K>*>(g_factories[K]->OpenView(m_doc));
    if (v) v->m_value = value;
    return v;
  }
  template <int K>
  std::vector<CKindView<K>*> Views() {
    std::vector<CKindView<K>*> out;
    for (CBaseAppView* v : CBaseAppView::LiveViews())
      if (auto* k = dynamic_cast<CKindView<K>*>(v)) out.push_back(k);
    return out;
  }
  std::string Stream() {
    CMemFile f;
    EXPECT_TRUE(SaveViewLayout(m_doc, &f));
    return Bytes(f);
  }
  static std::string Bytes(CMemFile& f) {
    return std::string((const char*)f.GetBufferPtr(), (size_t)f.GetLength());
  }
  // Works on a copy because CMemFile wants a writable buffer; Detach lets go of it while the
  // string still owns it. The tests use source 0 for a song's block, which sets the current track,
  // and 1 for a layout file, which leaves it alone. This is not the mode that MayOpen receives.
  BOOL Load(const std::string& s, int source) {
    std::string copy = s;
    CMemFile f((BYTE*)copy.data(), (UINT)copy.size());
    BOOL ok = LoadViewLayout(m_doc, &f, source);
    f.Detach();
    return ok;
  }
  // Layout of a chunk: 16 bytes of GUID, 4 bytes of length, then the body. The length counts the
  // body only, so a 4-byte body makes a 24-byte chunk.
  static std::string Chunk(const GUID& g, const std::string& body) {
    std::string out((const char*)&g, 16);
    DWORD n = (DWORD)body.size();
    out.append((const char*)&n, 4);
    return out + body;
  }
  static std::string Guid(int kind) {
    GUID g;
    g_factories[kind]->GetGUID(&g);
    return std::string((const char*)&g, 16);
  }
  // The default track 3 differs from a new document's 0, which lets a test see whether the loader
  // applied it.
  std::string Head(LONG track = 3) {
    std::string t((const char*)&track, 4);
    return std::string((const char*)&kLayoutMagic, 16) + Chunk(kLayoutDocChunk, t);
  }
  static std::string End() { return Chunk(kLayoutEndChunk, ""); }

  CBaseAppViewFactory::Registry m_registry;
  CTarvelinDoc* m_doc = nullptr;
};

// The sum is 16 bytes of magic, 24 for the document chunk with its 4-byte track, and 20 for the
// end chunk with no body.
TEST_F(ViewLayoutTest, NoViewsIsSixtyBytes) {
  std::string s = Stream();
  EXPECT_EQ(60u, s.size());
  EXPECT_EQ(Head(0) + End(), s);
}

TEST_F(ViewLayoutTest, TwoKindsRoundTripAndOnePerSongActivatesTheFirst) {
  ASSERT_NE(nullptr, Open<0>(10));
  ASSERT_NE(nullptr, Open<1>(20));
  // The same kind again is the view there is.
  EXPECT_EQ(Views<0>()[0], g_factories[0]->OpenView(m_doc));
  EXPECT_EQ(1u, Views<0>().size());
  m_doc->SetCurrentTrack(7);
  std::string s = Stream();
  EXPECT_EQ(60u + 2 * 24, s.size());
  CBaseAppView::CloseDocumentViews(m_doc);
  EXPECT_TRUE(Views<0>().empty());
  EXPECT_TRUE(Views<1>().empty());
  ASSERT_EQ(1u, GetDocTemplate()->GetDocuments().size()) << "the song's own window stays";
  // Moved away from 7 so that the final check can only pass if the stream restored it.
  m_doc->SetCurrentTrack(0);
  ASSERT_TRUE(Load(s, 0));
  ASSERT_EQ(1u, Views<0>().size());
  ASSERT_EQ(1u, Views<1>().size());
  EXPECT_EQ(10, Views<0>()[0]->m_value);
  EXPECT_EQ(20, Views<1>()[0]->m_value);
  EXPECT_EQ(7, m_doc->GetCurrentTrack()) << "the song's block sets the current track";
}

TEST_F(ViewLayoutTest, UnknownChunkSkippedDocChunkOfWrongLengthFails) {
  // The five bytes of the unknown chunk must be skipped by their length, or the next GUID would be
  // read from the wrong place. The one-byte body 0x2A is the 42 expected below.
  std::string s = Head() + Chunk(GUID{9, 9, 9, {9}}, "newer") + Chunk(*(const GUID*)Guid(1).data(), "\x2A") + End();
  ASSERT_TRUE(Load(s, 1));
  ASSERT_EQ(1u, Views<1>().size());
  EXPECT_EQ(42, Views<1>()[0]->m_value);
  EXPECT_EQ(0, m_doc->GetCurrentTrack()) << "a layout file leaves the current track";

  std::string bad = std::string((const char*)&kLayoutMagic, 16) + Chunk(kLayoutDocChunk, "12345") + End();
  EXPECT_FALSE(Load(bad, 0));
  // The text is 30 bytes, more than the 16 of the magic, so it has to fail on content and not
  // merely on being short.
  EXPECT_FALSE(Load("not a layout at all, just text", 0));
}

TEST_F(ViewLayoutTest, ViewWritingNothingLeavesNoChunkFailingOneFailsTheSave) {
  ASSERT_NE(nullptr, Open<0>(1));
  ASSERT_NE(nullptr, Open<1>(2));
  g_behaviour[0].nWrite = 0;
  // Only the second view's 24 bytes are added: a view that writes nothing leaves no header behind
  // either.
  EXPECT_EQ(60u + 24, Stream().size());
  g_behaviour[1].bFailSave = true;
  CMemFile f;
  EXPECT_FALSE(SaveViewLayout(m_doc, &f));
}

TEST_F(ViewLayoutTest, ReadersThatReadTooMuchOrTooLittleNeverShiftTheStream) {
  std::string s = Head() + Chunk(*(const GUID*)Guid(0).data(), "\x05\x06\x07\x08") +
                  Chunk(*(const GUID*)Guid(1).data(), "\x09\x0A") + End();
  for (int extra : {-3, 6}) {
    // Without this, the view left from the first pass would already hold 9 and could hide a
    // failure in the second.
    CBaseAppView::CloseDocumentViews(m_doc);
    g_behaviour[0].nReadExtra = extra;
    ASSERT_TRUE(Load(s, 1)) << extra;
    ASSERT_EQ(1u, Views<1>().size());
    // The over-read of 6 runs into this chunk's header and the short read stops 3 bytes early, so
    // 9 arrives only if the loader moves to the chunk's end by its stated length.
    EXPECT_EQ(9, Views<1>()[0]->m_value) << extra;
  }
}

TEST_F(ViewLayoutTest, DamagedStreamsFailAndAFailingViewGoesEntirely) {
  // A body longer than what is left of the stream.
  std::string s = Head() + Chunk(*(const GUID*)Guid(0).data(), "\x05\x06");
  // The body starts at byte 60, and 60 + 0xFFFFFFF0 wraps to 44 in 32 bits, which would seem to
  // lie inside the 62-byte stream. The length must be compared with what is left.
  DWORD huge = 0xFFFFFFF0u;
  std::string longHeader = Head() + Guid(0) + std::string((const char*)&huge, 4) + "xx";
  EXPECT_FALSE(Load(longHeader, 1));
  EXPECT_TRUE(Views<0>().empty()) << "nothing opened for a body past the end";
  EXPECT_FALSE(Load(s, 1)) << "no end chunk";
  // Thirty bytes are the magic and 14 of the next chunk's 16 GUID bytes.
  EXPECT_FALSE(Load(Head().substr(0, 30), 1)) << "a header cut short";
  // A view whose reader fails is closed, frame and all.
  CBaseAppView::CloseDocumentViews(m_doc);
  g_behaviour[0].bFailLoad = true;
  size_t frames = m_doc->GetFrames().size();
  EXPECT_FALSE(Load(Head() + Chunk(*(const GUID*)Guid(0).data(), "\x01") + End(), 1));
  EXPECT_TRUE(Views<0>().empty());
  EXPECT_EQ(frames, m_doc->GetFrames().size());
}

TEST_F(ViewLayoutTest, ReopeningFromSongsOffOpensOnlyKindsOfModeOne) {
  ASSERT_NE(nullptr, Open<0>(1));
  ASSERT_NE(nullptr, Open<1>(2));
  ASSERT_TRUE(SaveViewLayoutToSong(m_doc));
  CBaseAppView::CloseDocumentViews(m_doc);
  // With the flag off, reopening from the song asks MayOpen with mode 1. A kind that refuses is
  // passed over and the load still succeeds.
  g_bLoadFromWrkFiles = FALSE;
  g_behaviour[1].bMayOpenMode1 = true;
  ASSERT_TRUE(LoadViewLayoutFromSong(m_doc));
  EXPECT_TRUE(Views<0>().empty());
  EXPECT_EQ(1u, Views<1>().size());
}

TEST_F(ViewLayoutTest, SongSavesAndReopensItsViews) {
  std::string path = fmtest::MakeTempDir("lay") + "/views.wrk";
  ASSERT_NE(nullptr, Open<0>(33));
  ASSERT_NE(nullptr, Open<1>(44));
  m_doc->SetCurrentTrack(5);
  ASSERT_TRUE(m_doc->DoSave(path.c_str()));
  {
    CMessageBoxAnswer no(IDNO);
    // The document is gone after this, so the rest of the test uses the reopened one and no longer
    // touches m_doc.
    m_doc->OnCloseDocument();
  }
  EXPECT_TRUE(Views<0>().empty());
  auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(path.c_str()));
  ASSERT_NE(nullptr, doc);
  ASSERT_EQ(1u, Views<0>().size());
  EXPECT_EQ(33, Views<0>()[0]->m_value);
  EXPECT_EQ(44, Views<1>()[0]->m_value);
  EXPECT_EQ(5, doc->GetCurrentTrack());
  EXPECT_FALSE(doc->IsModified()) << "restoring views changes nothing";
}

TEST_F(ViewLayoutTest, LayoutFileKeepsOldOneWhenAWriteFails) {
  std::string dir = fmtest::MakeTempDir("lay");
  std::string path = dir + "/Mine.TarvelinWindowLayout";
  ASSERT_NE(nullptr, Open<0>(12));
  ASSERT_TRUE(SaveWindowLayoutFile(m_doc, path.c_str()));
  std::string good = fmtest::ReadFile(path);
  EXPECT_EQ(60u + 24, good.size());
  g_behaviour[0].bFailSave = true;
  EXPECT_FALSE(SaveWindowLayoutFile(m_doc, path.c_str()));
  // Compares the bytes, so a failed save may neither truncate nor partly replace the earlier file.
  EXPECT_EQ(good, fmtest::ReadFile(path));
  CBaseAppView::CloseDocumentViews(m_doc);
  ASSERT_TRUE(LoadWindowLayoutFile(m_doc, path.c_str()));
  ASSERT_EQ(1u, Views<0>().size());
  EXPECT_EQ(12, Views<0>()[0]->m_value);
  EXPECT_FALSE(LoadWindowLayoutFile(m_doc, (dir + "/none").c_str()));
}

}  // namespace
