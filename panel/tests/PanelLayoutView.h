// A panel view as the view-layout reader sees one, for the tests and the
// fuzz target: its factory takes the panel view's chunk, its view reads the
// chunk's body into a panel of its own. (The program's panel view, frame
// and factory are built elsewhere.)
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "CBaseAppView.h"
#include "CBaseAppViewFactory.h"
#include "CBaseDocument.h"
#include "CPanel.h"

class CPanelLayoutDoc : public CBaseDocument {
 public:
  int GetCurrentTrack() override { return m_nTrack; }
  int SetCurrentTrack(int n) override { return std::exchange(m_nTrack, n); }
  CDocument* GetDocument() override { return nullptr; }
  CSeq* GetSeq() override { return m_pSeq; }
  CTrkEvtSelection* GetSelection() override { return nullptr; }
  CDocTemplate* GetDocTemplate() override { return nullptr; }
  int m_nTrack = 0;
  CSeq* m_pSeq = nullptr;
};

class CPanelLayoutFactory;

class CPanelLayoutView : public CBaseAppView {
 public:
  CPanelLayoutView(CPanelLayoutFactory* f, IDialvaneHostApp* host, CSeq* seq)
      : m_pFactory(f), m_panel(std::make_unique<CPanel>(host, seq)) {}
  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override { return 1; }
  BOOL LoadLayout(CFile* f, const LayoutChunkHeader* h, DWORD n, int source) override {
    return m_panel->Load(f, h->guid, n, source);
  }
  CPanelLayoutFactory* m_pFactory;
  std::unique_ptr<CPanel> m_panel;
};

class CPanelLayoutFactory : public CBaseAppViewFactory {
 public:
  explicit CPanelLayoutFactory(IDialvaneHostApp* host = nullptr) : m_pHost(host) {}
  ~CPanelLayoutFactory() override {
    for (CPanelLayoutView* v : m_views) delete v;
  }
  void GetGUID(GUID* g) override { *g = kPanelViewChunk; }
  const CRuntimeClass* GetFrameClass() override { return nullptr; }
  const CRuntimeClass* GetViewClass() override { return nullptr; }
  BOOL OnePerDocument() override { return FALSE; }
  CBaseAppView* OpenView(CBaseDocument* doc) override {
    if (m_views.size() > 16) return nullptr;
    m_views.push_back(new CPanelLayoutView(this, m_pHost, doc ? doc->GetSeq() : nullptr));
    return m_views.back();
  }
  IDialvaneHostApp* m_pHost;
  std::vector<CPanelLayoutView*> m_views;
};

inline CBaseAppViewFactory* CPanelLayoutView::GetFactory() { return m_pFactory; }
