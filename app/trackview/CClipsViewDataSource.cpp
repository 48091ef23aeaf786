/*
 * Serves the data of a clip drag on demand and leads a drop back to its source pane. The
 * constructor only announces the formats; OnRenderFileData fills the one a target asks for. For
 * the clip format it writes the pane's token, which SourcePane reads back and looks up in the
 * table kept by NewToken and ForgetPane.
 */
#include "CClipsViewDataSource.h"

#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>

#include "AfxClipboard.h"
#include "CClipboardSeq.h"
#include "CClipsView.h"
#include "CCmdCopy.h"
#include "CFile.h"
#include "COleDataObject.h"
#include "CTarvelinDoc.h"
#include "DragDropOptions.h"
#include "SongFile.h"

namespace {
std::map<CClipsViewDataSource::Token, CClipsView*>& Panes() {
  static std::map<CClipsViewDataSource::Token, CClipsView*> m;
  return m;
}
}  // namespace

CClipsViewDataSource::CClipsViewDataSource(CClipsView* pPane) : m_pPane(pPane) {
  // The format ids are passed by value below, so they must be registered first.
  if (!g_cfTarvelin40) RegisterClipFormats();
  DelayRenderFileData(ClipFormat());
  DelayRenderFileData((CLIPFORMAT)g_cfTarvelin40);
  DelayRenderFileData((CLIPFORMAT)g_cfStandardMidiFile);
}

CLIPFORMAT CClipsViewDataSource::ClipFormat() {
  // Runs once per process; process id 255 gives a name ending in "ProcessID=ff".
  static const CLIPFORMAT cf = [] {
    char name[64];
    std::snprintf(name, sizeof name, "Tarvelin 7.0 ClipsView ProcessID=%x", (unsigned)getpid());
    return (CLIPFORMAT)RegisterClipboardFormat(name);
  }();
  return cf;
}

CClipsViewDataSource::Token CClipsViewDataSource::NewToken(CClipsView* pPane) {
  static std::random_device device;
  Token t;
  do {
    // Keeps the low 8 bits of each random number; a token already in the table is drawn again, so
    // no live pane loses its entry.
    for (unsigned char& b : t) b = (unsigned char)device();
  } while (Panes().count(t));
  Panes()[t] = pPane;
  return t;
}

void CClipsViewDataSource::ForgetPane(const Token& token) { Panes().erase(token); }

CClipsView* CClipsViewDataSource::SourcePane(COleDataObject* pData) {
  std::string bytes;
  // The size must match exactly, because the copy below fills a fixed 16-byte array.
  if (!pData || !pData->AfxGetData(ClipFormat(), bytes) || bytes.size() != sizeof(Token)) return nullptr;
  Token t;
  std::copy(bytes.begin(), bytes.end(), t.begin());
  auto it = Panes().find(t);
  return it != Panes().end() ? it->second : nullptr;
}

BOOL CClipsViewDataSource::OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile) {
  const CLIPFORMAT cf = lpFormatEtc->cfFormat;
  if (cf == ClipFormat()) {
    pFile->Write(m_pPane->m_token.data(), (UINT)m_pPane->m_token.size());
    return TRUE;
  }
  if (cf != g_cfTarvelin40 && cf != g_cfStandardMidiFile) return FALSE;
  CTarvelinDoc* doc = m_pPane->GetDocument();
  if (!doc) return FALSE;
  CDragDropOptions& o = DragDropOptions();
  if (!o.m_bLoaded) LoadDragDropOptions();
  CCmdCopy copy;
  copy.m_bEvents.m_bValue = TRUE;
  copy.m_bTempos.m_bValue = copy.m_bMeterKeys.m_bValue = copy.m_bMarkers.m_bValue = FALSE;
  copy.m_bSplitAudio.m_bValue = o.m_SplitAudio.m_bValue;
  copy.m_bLinkedClips.m_bValue = o.m_LinkedClipsWhenPossible.m_bValue;
  // Each request for a song format copies the selection again, replacing the clipboard song that
  // the next line writes out.
  if (!copy.DoForDrag(doc->GetSelection(), nullptr, FALSE)) return FALSE;
  return g_ClipboardSeq.SaveToFile(pFile, cf == g_cfTarvelin40 ? SEQFMT_NATIVE3 : SEQFMT_SMF1);
}
