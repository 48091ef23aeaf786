// Panel bodies, selection streams and panel files from untrusted bytes: a
// read never crashes, hangs or reads outside its data, takes memory in
// proportion to what it reads, and what it read writes out again. The first
// byte picks the reader: the body (from a song or from a file), the
// selection stream, the panel file, or the panel file through the
// view-layout reader.
#include <cstdlib>

#include "CMemFile.h"
#include "CPanel.h"
#include "CPanelMemFile.h"
#include "CWnd.h"
#include "PanelFuzzInput.h"
#include "PanelLayoutView.h"
#include "ViewLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  PanelFuzzInput in(data, size, 5);
  if (!in.valid) return 0;
  CPanel& panel = in.panel;
  CPanelMemFile& f = in.file;
  UINT n = in.n;
  switch (in.mode) {
    case 0:
    case 1:
      if (panel.Load(&f, kPanelViewChunk, n, in.mode)) in.SaveAgain();
      break;
    case 2:
      if (panel.LoadSelection(&f)) {
        CPanelMemFile out;
        panel.SaveSelection(&out);
      }
      break;
    case 3:
      if (panel.ReadPanelFile(&f)) in.SaveAgain();
      break;
    default: {
      CPanelLayoutFactory factory;
      CBaseAppViewFactory::Registry reg{{1, &factory}};
      CBaseAppViewFactory::InitAll(&reg);
      CPanelLayoutDoc doc;
      LoadViewLayout(&doc, &f, 1);
      CBaseAppViewFactory::InitAll(nullptr);
      break;
    }
  }
  return 0;
}
