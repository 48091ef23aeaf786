// The track console's layout readers on untrusted bytes: a song with MIDI
// and audio tracks and its console, offscreen; an input split into the
// blobs of the song (version, strips, groups, control configs, aux names),
// the view-layout record and the remote-control bindings, each as a 2-byte little-endian length and its
// bytes, fed to the readers the console runs when it opens and when the
// layout record is read. Shared by the fuzz target and the tests.
#pragma once

#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "AppViews.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CBaseAppView.h"
#include "CBaseConsoleControl.h"
#include "CBaseConsoleGroupMgr.h"
#include "CMemFile.h"
#include "CSeq.h"
#include "CSeqBag.h"
#include "CConsoleEventObserver.h"
#include "CTarvConsoleControl.h"
#include "CTarvConsoleView.h"
#include "CTarvConsoleViewFactory.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "TarvelinRes.h"

namespace consoleblobs {

// The pieces of an input, in order.
enum { kVersion, kStrips, kGroups, kConfigs, kAux, kRecord, kRemote, kPieces };

inline std::vector<std::string> Split(const unsigned char* data, size_t size) {
  std::vector<std::string> out(kPieces);
  size_t at = 0;
  for (int i = 0; i < kPieces && at + 2 <= size; ++i) {
    const size_t n = std::min<size_t>((size_t)data[at] | (size_t)data[at + 1] << 8, size - at - 2);
    out[(size_t)i].assign(reinterpret_cast<const char*>(data + at + 2), n);
    at += 2 + n;
  }
  return out;
}

inline std::string Join(const std::vector<std::string>& pieces) {
  std::string out;
  for (const std::string& p : pieces) {
    const size_t n = std::min<size_t>(p.size(), 0xFFFF);
    out += (char)(n & 0xFF);
    out += (char)(n >> 8);
    out.append(p, 0, n);
  }
  return out;
}

class CHarness {
public:
  CHarness() {
    AfxEnsureApplication();
    if (!CAppShell::Get()) m_app = std::make_unique<CAppShell>("ConsoleBlobs");
    SetSongFrameAndView(nullptr, nullptr);
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    if (!m_doc) return;
    CSeq* seq = m_doc->GetSeq();
    for (int n = 1; n <= 4; ++n) {
      CTrack* t = seq->GetTrack(n) ? seq->GetTrack(n) : CTrack::Create(seq, n);
      t->m_nPort = n == 3 ? -1 : 0;
      t->m_nChannel = n;
    }
    m_registry = {{ID_VIEW_CONSOLE, &GetTarvConsoleViewFactory()}};
    CBaseAppViewFactory::InitAll(&m_registry);
    if (OpenViewOfKind(m_doc, ID_VIEW_CONSOLE))
      m_view = dynamic_cast<CTarvConsoleView*>(GetTarvConsoleViewFactory().FindView(m_doc));
    AfxPumpMessages();
  }
  ~CHarness() {
    if (m_view && m_view->GetParentFrame()) m_view->GetParentFrame()->DestroyWindow();
    AfxPumpMessages();
    if (m_doc) {
      CMessageBoxAnswer no(IDNO);
      m_doc->OnCloseDocument();
    }
    AfxPumpMessages();
    CBaseAppViewFactory::InitAll(nullptr);
  }
  CHarness(const CHarness&) = delete;
  CHarness& operator=(const CHarness&) = delete;

  CTarvConsoleView* View() const { return m_view; }
  CTarvelinDoc* Document() const { return m_doc; }

  // The pieces read as the console reads them; the console's groups are
  // emptied after, so that inputs do not pile members up.
  void Feed(const unsigned char* data, size_t size) {
    if (!m_view) return;
    const std::vector<std::string> p = Split(data, size);
    auto bytes = [&](int i) { return reinterpret_cast<const BYTE*>(p[(size_t)i].data()); };
    auto length = [&](int i) { return (DWORD)p[(size_t)i].size(); };
    m_view->ReadVersionBlob(bytes(kVersion), length(kVersion));
    m_view->ReadStripsBlob(bytes(kStrips), length(kStrips));
    m_view->ApplyStripRecords();
    m_view->RebuildLayoutList();
    m_view->ReadGroupsBlob(bytes(kGroups), length(kGroups));
    m_view->ReadControlConfigsBlob(bytes(kConfigs), length(kConfigs));
    m_view->ReadRemoteBlob(bytes(kRemote), length(kRemote));
    SetBag(CTarvConsoleView::kAuxBag, p[kAux]);
    CMemFile record;
    record.Write(p[kRecord].data(), length(kRecord));
    record.SeekToBegin();
    m_view->ReadLayout(&record, length(kRecord));
    // What was read is written again.
    m_view->SaveConsoleChunks();
    CMemFile out;
    m_view->WriteLayout(&out);
    Ungroup();
    // Nor bindings.
    CConsoleEventObserver& o = CConsoleEventObserver::Get();
    for (CTarvConsoleControl* c : std::vector<CTarvConsoleControl*>(o.GetBindings())) o.RemoveBinding(c);
  }

  // The pieces as the console writes them.
  std::vector<std::string> Written() {
    std::vector<std::string> p(kPieces);
    if (!m_view) return p;
    m_view->SaveConsoleChunks();
    const char* names[] = {CTarvConsoleView::kVersionBag, CTarvConsoleView::kStripsBag, CTarvConsoleView::kGroupsBag,
                           CTarvConsoleView::kConfigsBag, CTarvConsoleView::kAuxBag};
    for (int i = 0; i < kRecord; ++i) {
      CSeqBag* bag = nullptr;
      if (m_doc->GetSeq()->m_Bags.Find(names[i], &bag) && bag->pData)
        p[(size_t)i].assign(reinterpret_cast<const char*>(bag->pData), bag->nSize);
    }
    CMemFile f;
    m_view->WriteLayout(&f);
    p[kRecord].assign(reinterpret_cast<const char*>(f.GetBufferPtr()), (size_t)f.GetLength());
    CSeqBag* remote = nullptr;
    if (m_doc->GetSeq()->m_Bags.Find(CTarvConsoleView::kRemoteBag, &remote) && remote->pData)
      p[kRemote].assign(reinterpret_cast<const char*>(remote->pData), remote->nSize);
    return p;
  }

private:
  void SetBag(const char* name, const std::string& bytes) {
    CSeqBag* bag = m_doc->GetSeq()->m_Bags.FindOrAdd(name);
    if (!bag) return;
    bag->SetData(bytes.data(), (DWORD)bytes.size());
  }
  void Ungroup() {
    for (int i = 0; i < CBaseConsoleView::kGroups; ++i)
      for (CBaseConsoleGroupMgr* g : {(CBaseConsoleGroupMgr*)m_view->m_faderGroups.GetAt(i), (CBaseConsoleGroupMgr*)m_view->m_btnGroups.GetAt(i)})
        for (int left = g ? g->GetMemberCount() : 0; left > 0 && g->GetMemberCount() > 0; --left) {
          CBaseConsoleControl* c = g->GetMember(0);
          g->RemoveControl(c, FALSE);
          c->SetGroup(nullptr);
        }
  }

  std::unique_ptr<CAppShell> m_app;
  CTarvelinDoc* m_doc = nullptr;
  CTarvConsoleView* m_view = nullptr;
  CBaseAppViewFactory::Registry m_registry;
};

}  // namespace consoleblobs
