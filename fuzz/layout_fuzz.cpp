// View-layout streams from untrusted bytes: a read never crashes, hangs or
// reads outside its data, whatever the chunks' lengths, and each view a
// stream opens gets exactly its chunk's body. Two kinds of view are known
// (one per song and many per song); their views are plain objects here.
// The audio view's two chunk kinds (the current and the older record) are
// read by the view's own record reader.
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <algorithm>
#include <vector>

#include "CBaseAppViewFactory.h"
#include "CBaseDocument.h"
#include "CAudioLayoutRecord.h"
#include "CMemFile.h"
#include "ViewLayout.h"

namespace {

class CFuzzDoc : public CBaseDocument {
 public:
  int GetCurrentTrack() override { return m_nTrack; }
  int SetCurrentTrack(int n) override { return std::exchange(m_nTrack, n); }
  CDocument* GetDocument() override { return nullptr; }
  CSeq* GetSeq() override { return nullptr; }
  CTrkEvtSelection* GetSelection() override { return nullptr; }
  CDocTemplate* GetDocTemplate() override { return nullptr; }
  int m_nTrack = 0;
};

class CFuzzFactory;

class CFuzzView : public CBaseAppView {
 public:
  explicit CFuzzView(CFuzzFactory* f) : m_pFactory(f) {}
  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override { return 1; }
  BOOL LoadLayout(CFile* f, const LayoutChunkHeader* h, DWORD n, int) override {
    if (h->nLength != n) abort();
    // Read a little more than the body: the stream must not mind.
    std::vector<BYTE> buf(std::min<DWORD>(n, 1 << 16) + 8);
    f->Read(buf.data(), (UINT)buf.size());
    return n % 7 != 3;  // some views fail
  }
  CFuzzFactory* m_pFactory;
};

class CFuzzFactory : public CBaseAppViewFactory {
 public:
  CFuzzFactory(BYTE tag, BOOL one) : m_tag(tag), m_one(one) {}
  void GetGUID(GUID* g) override { *g = {0xF0220000u, 0, 0, {0, 0, 0, 0, 0, 0, 0, m_tag}}; }
  const CRuntimeClass* GetFrameClass() override { return nullptr; }
  const CRuntimeClass* GetViewClass() override { return nullptr; }
  BOOL OnePerDocument() override { return m_one; }
  CBaseAppView* OpenView(CBaseDocument*) override {
    if (m_views.size() > 64) return nullptr;
    m_views.push_back(new CFuzzView(this));
    return m_views.back();
  }
  BYTE m_tag;
  BOOL m_one;
  std::vector<CFuzzView*> m_views;
};

CBaseAppViewFactory* CFuzzView::GetFactory() { return m_pFactory; }

// The audio view's kinds: their GUIDs, one view per song, the record
// reader of each chunk's GUID. A record that reads holds at most 256 track
// numbers and exactly the chunk's length.
class CAudioFuzzFactory;
class CAudioFuzzView : public CBaseAppView {
 public:
  explicit CAudioFuzzView(CAudioFuzzFactory* f) : m_pFactory(f) {}
  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override { return 3; }
  BOOL LoadLayout(CFile* f, const LayoutChunkHeader* h, DWORD n, int) override {
    CAudioLayoutRecord rec;
    const BOOL ok = h->guid.Data1 == 0xAFA04700u ? rec.Read(f, n) : rec.ReadOld(f, n);
    if (ok && (rec.tracks.size() > CAudioLayoutRecord::kMaxTracks ||
               n != CAudioLayoutRecord::kHeadSize + 4 * rec.tracks.size()))
      abort();
    if (ok) (void)rec.GridLengthFor(960, 1920);
    return ok;
  }
  CAudioFuzzFactory* m_pFactory;
};

class CAudioFuzzFactory : public CBaseAppViewFactory {
 public:
  void GetGUID(GUID* g) override { *g = {0xAFA04700, 0xF97D, 0x11D1, {0x81, 0x1D, 0x00, 0x60, 0x08, 0x17, 0xC3, 0xC9}}; }
  BOOL AcceptsChunk(const GUID* g, DWORD) override {
    static const GUID kOld = {0x388C04E0, 0x5458, 0x11D0, {0x9D, 0x8D, 0x00, 0xAA, 0x00, 0xA3, 0x51, 0xBE}};
    GUID own;
    GetGUID(&own);
    return g && (*g == own || *g == kOld);
  }
  const CRuntimeClass* GetFrameClass() override { return nullptr; }
  const CRuntimeClass* GetViewClass() override { return nullptr; }
  CBaseAppView* OpenView(CBaseDocument*) override {
    if (m_views.size() > 64) return nullptr;
    m_views.push_back(new CAudioFuzzView(this));
    return m_views.back();
  }
  std::vector<CAudioFuzzView*> m_views;
};

CBaseAppViewFactory* CAudioFuzzView::GetFactory() { return m_pFactory; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  CFuzzFactory a(1, TRUE), b(2, FALSE);
  CAudioFuzzFactory audio;
  CBaseAppViewFactory::Registry reg{{1, &a}, {2, &b}, {3, &audio}};
  CBaseAppViewFactory::InitAll(&reg);
  CFuzzDoc doc;
  for (int source : {0, 1}) {
    CMemFile f(const_cast<BYTE*>(data), (UINT)size);
    LoadViewLayout(&doc, &f, source);
    f.Detach();
  }
  for (auto* f : {&a, &b})
    for (CFuzzView* v : f->m_views) delete v;
  for (CAudioFuzzView* v : audio.m_views) delete v;
  CBaseAppViewFactory::InitAll(nullptr);
  return 0;
}
