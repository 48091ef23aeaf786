// Widget chunks from untrusted bytes, read the three ways a panel reads
// them: as a new widget under the root, into the root in place, and as the
// chunks of a selection stream. A read never crashes, hangs or reads
// outside its data; what it made keeps to the caps on nesting and widget
// count and stays a tree with closed rings; what it read writes out again.
// The first byte picks the way.
#include <cstdlib>
#include <set>

#include "CPanel.h"
#include "CPanelMemFile.h"
#include "CWCluster.h"
#include "CWnd.h"
#include "PanelFuzzInput.h"

namespace {
int Depth(CWidget* w) {
  int d = 0;
  if (CWCluster* c = w->AsCluster())
    for (CWidget* child : c->GetChildren()) d = std::max(d, 1 + Depth(child));
  return d;
}

void Check(CPanel& panel) {
  if (!panel.IsTreeConsistent()) abort();
  if (Depth(panel.GetRoot()) > 66) abort();
  if (panel.GetWidgets().size() > CWidget::kDefaultMaxWidgetsPerRead + 2) abort();
  // Every ring closes within the panel's widgets.
  const auto& all = panel.GetWidgets();
  for (CWidget* w : all)
    for (int radio = 0; radio < 2; ++radio) {
      CWidget* p = w;
      size_t steps = 0;
      do {
        p = radio ? p->m_pRadioNext : p->m_pGroupNext;
        if (!all.count(p) || ++steps > all.size()) abort();
      } while (p != w);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  PanelFuzzInput in(data, size, 3);
  if (!in.valid) return 0;
  CPanel& panel = in.panel;
  CPanelMemFile* f = &in.file;
  try {
    switch (in.mode) {
      case 0: {
        CWidget::ClearLoadMap();
        CWidget* w = nullptr;
        BOOL ok = CWidget::CreateFromStream(f, &panel, panel.GetRoot(), &w);
        if (ok) w->ResolveLinks();
        CWidget::MendRings(panel.GetWidgets());
        CWidget::ClearLoadMap();
        break;
      }
      case 1: {
        CWidget::ClearLoadMap();
        CWidget* root = panel.GetRoot();
        if (CWidget::CreateFromStream(f, &panel, nullptr, &root)) root->ResolveLinks();
        CWidget::MendRings(panel.GetWidgets());
        CWidget::ClearLoadMap();
        break;
      }
      default:
        panel.LoadSelection(f);
        break;
    }
  } catch (const CFileException&) {
  }
  Check(panel);
  in.SaveAgain();
  return 0;
}
