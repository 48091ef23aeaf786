// View-layout streams from untrusted bytes: a read never crashes, hangs or
// reads outside its data, whatever the chunks' lengths, and each view a
// stream opens gets exactly its chunk's body. Two kinds of view are known
// (one per song and many per song); their views are plain objects here.
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <algorithm>
#include <vector>

#include "CBaseAppViewFactory.h"
#include "CBaseDocument.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  CFuzzFactory a(1, TRUE), b(2, FALSE);
  CBaseAppViewFactory::Registry reg{{1, &a}, {2, &b}};
  CBaseAppViewFactory::InitAll(&reg);
  CFuzzDoc doc;
  for (int source : {0, 1}) {
    CMemFile f(const_cast<BYTE*>(data), (UINT)size);
    LoadViewLayout(&doc, &f, source);
    f.Detach();
  }
  for (auto* f : {&a, &b})
    for (CFuzzView* v : f->m_views) delete v;
  CBaseAppViewFactory::InitAll(nullptr);
  return 0;
}
