/*
 * Saves the open views of a document as a stream of tagged chunks and reopens them from it. Saving
 * writes the magic, the document chunk, one chunk per view and an end chunk; loading walks the
 * same sequence and lets the registered factories claim the view chunks. The song and file
 * functions at the end only supply the stream: a memory file kept in a song block, or a file on
 * disk. The source number passed down tells the two apart, 0 for the song and 1 for a file.
 */
#include "ViewLayout.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "CAtomicFile.h"
#include "CBaseAppViewFactory.h"
#include "CBaseDocument.h"
#include "CDocument.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "CMemFile.h"
#include "CSeq.h"
#include "CSeqBag.h"
#include "CView.h"

// Stored in songs and layout files: with a changed value here, LoadViewLayout refuses every layout
// saved earlier.
const GUID kLayoutMagic = {0x94779820, 0xF9BB, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};
const GUID kLayoutEndChunk = {0x1464678F, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};
const GUID kLayoutDocChunk = {0x84637821, 0x1AF7, 0x11D0, {0x9D, 0x8D, 0x00, 0xAA, 0x00, 0xA3, 0x51, 0xBE}};
const char kWindowInstanceData[] = "WindowInstanceData";
BOOL g_bLoadFromWrkFiles = TRUE;
BOOL g_bOnLoadCloseOld = TRUE;

namespace {
// GUIDs and lengths in the file's byte order (little-endian, as the host).
void WriteHeader(CFile* f, const GUID& g, DWORD n) {
  LayoutChunkHeader h{g, n};
  f->Write(&h, sizeof h);
}

bool ReadExactly(CFile* f, void* p, UINT n) { return f->Read(p, n) == n; }

// Seeks to the position; false when the file did not arrive there.
bool SeekTo(CFile* f, ULONGLONG pos) {
  // Seek takes a signed offset, so a larger position would turn negative in the cast.
  if (pos > (ULONGLONG)0x7FFFFFFFFFFFFFFFLL) return false;
  return f->Seek((LONGLONG)pos, CFile::begin) == pos;
}

bool ViewOfDocument(CBaseAppView* v, CBaseDocument* pDoc) {
  CView* view = v->GetView();
  // The middle test keeps a view without a document from matching when pDoc has none either, as
  // two nulls would compare equal.
  return view && view->GetDocument() && view->GetDocument() == pDoc->GetDocument();
}
CMDIFrameWnd* MdiFrameOf(CBaseAppView* v) {
  auto* child = dynamic_cast<CMDIChildWnd*>(v->GetFrame());
  return child ? child->GetMDIFrame() : nullptr;
}

// The document's views of registered kinds from the bottom of the MDI
// z-order to the top, so that reopened one after another they stack as
// they were; views outside an MDI client in the order they opened.
std::vector<CBaseAppView*> ViewsToSave(CBaseDocument* pDoc) {
  std::vector<CBaseAppView*> views, outside;
  CMDIFrameWnd* main = nullptr;
  // This pass only finds the MDI frame and collects the views outside it; the MDI views are
  // gathered below from the frame's own child list, which has the z-order.
  for (CBaseAppView* v : CBaseAppView::LiveViews()) {
    if (!v->GetFactory() || !ViewOfDocument(v, pDoc)) continue;
    if (CMDIFrameWnd* m = MdiFrameOf(v)) main = m;
    else outside.push_back(v);
  }
  if (main)
    for (CMDIChildWnd* c : main->MDIGetChildren()) {
      CBaseAppView* v = CBaseAppView::FromWnd(c);
      // Inserting at the front reverses the child list: children A, B, C with A on top are saved
      // as C, B, A, so A is reopened last and ends on top again.
      if (v && v->GetFactory() && ViewOfDocument(v, pDoc)) views.insert(views.begin(), v);
    }
  views.insert(views.end(), outside.begin(), outside.end());
  return views;
}
}  // namespace

BOOL WriteLayoutDocChunk(CBaseDocument* pDoc, CFile* pFile) {
  WriteHeader(pFile, kLayoutDocChunk, 4);
  LONG track = pDoc->GetCurrentTrack();
  pFile->Write(&track, 4);
  return TRUE;
}

BOOL ReadLayoutDocChunk(CBaseDocument* pDoc, CFile* pFile, const LayoutChunkHeader*, DWORD nLength, int nSource) {
  if (nLength != 4) return FALSE;
  LONG track = 0;
  if (!ReadExactly(pFile, &track, 4)) return FALSE;
  // The track is read from either source, which keeps the stream position right, but only a song's
  // own block applies it.
  if (nSource == 0) pDoc->SetCurrentTrack(track);
  return TRUE;
}

BOOL WriteLayoutViewChunk(CBaseDocument*, CFile* pFile, CBaseAppView* pView) {
  ULONGLONG start = pFile->GetPosition();
  // The length is unknown until the view has written its body, so an empty header holds the place
  // and is overwritten afterwards. With a 20-byte header at 40, the body starts at 60; if the view
  // stops at 160, the length stored is 100.
  WriteHeader(pFile, GUID{}, 0);
  ULONGLONG body = pFile->GetPosition();
  if (!pView->SaveLayout(pFile)) {
    // Cuts off whatever the view had written, so the stream ends where it did before the call.
    SeekTo(pFile, start);
    pFile->SetLength(start);
    return FALSE;
  }
  ULONGLONG end = pFile->GetPosition();
  if (end == body) {
    // The view wrote nothing: no chunk remains.
    pFile->SetLength(start);
    return SeekTo(pFile, start);
  }
  // The header holds the length in 32 bits; a longer body would be stored with a truncated length.
  if (end - body > 0xFFFFFFFFull) return FALSE;
  GUID g;
  pView->GetFactory()->GetGUID(&g);
  if (!SeekTo(pFile, start)) return FALSE;
  WriteHeader(pFile, g, (DWORD)(end - body));
  // Back to the end of the body, or the next chunk would overwrite it.
  return SeekTo(pFile, end);
}

BOOL SaveViewLayout(CBaseDocument* pDoc, CFile* pFile) {
  try {
    pFile->Write(&kLayoutMagic, sizeof kLayoutMagic);
    WriteLayoutDocChunk(pDoc, pFile);
    std::vector<CBaseAppView*> views = ViewsToSave(pDoc);
    for (CBaseAppView* v : views)
      if (!WriteLayoutViewChunk(pDoc, pFile, v)) return FALSE;
    // Loading succeeds only on reaching this chunk, so a stream that stops early is reported as a
    // failure.
    WriteHeader(pFile, kLayoutEndChunk, 0);
  } catch (const CFileException&) {
    return FALSE;
  }
  return TRUE;
}

BOOL LoadViewLayout(CBaseDocument* pDoc, CFile* pFile, int nSource) {
  try {
    GUID magic;
    if (!ReadExactly(pFile, &magic, sizeof magic) || !(magic == kLayoutMagic)) return FALSE;
    ULONGLONG size = pFile->GetLength();
    for (;;) {
      LayoutChunkHeader h;
      if (!ReadExactly(pFile, &h, sizeof h)) return FALSE;
      if (h.guid == kLayoutEndChunk) return TRUE;
      // The body starts here. The check below subtracts from the size instead of adding to the
      // position, so a huge length cannot wrap around and pass.
      ULONGLONG body = pFile->GetPosition();
      // A body past the stream's end is damage: fail before anything reads it.
      if (h.nLength > size - body) return FALSE;
      ULONGLONG end = body + h.nLength;
      if (h.guid == kLayoutDocChunk) {
        if (!ReadLayoutDocChunk(pDoc, pFile, &h, h.nLength, nSource)) return FALSE;
        // No seek is needed: the length was checked to be 4 and exactly 4 bytes were read.
        continue;
      }
      // The first factory that accepts the chunk gets it. A chunk nobody claims, or whose factory
      // may not open now, is skipped by the seek at the bottom, so an unknown kind of view does
      // not stop the others from loading.
      CBaseAppViewFactory* factory = nullptr;
      if (auto* reg = CBaseAppViewFactory::GetRegistry())
        for (auto& [id, f] : *reg)
          if (f->AcceptsChunk(&h.guid, h.nLength)) {
            factory = f;
            break;
          }
      // Mode 2 stands for a layout file. For a song it is 0 when stored views are to be reopened
      // and 1 when that setting is off.
      int mode = nSource != 0 ? 2 : (g_bLoadFromWrkFiles ? 0 : 1);
      if (factory && factory->MayOpen(mode)) {
        CBaseAppView* v = factory->OpenView(pDoc);
        if (!v) return FALSE;
        if (!v->LoadLayout(pFile, &h, h.nLength, nSource)) {
          // The view that failed goes entirely, its frame with it; a song's
          // own window (one that does not close with it) stays as it was.
          if (CWnd* frame = v->GetFrame(); frame && frame->m_hWnd && v->ClosesWithDocument()) frame->DestroyWindow();
          return FALSE;
        }
        // The search keeps a frame from being listed twice when it is already among the document's
        // frames.
        if (CWnd* frame = v->GetFrame()) {
          auto& frames = pDoc->m_frames;
          if (std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
        }
      }
      // Whatever the view read, the next header is at the chunk's end.
      if (!SeekTo(pFile, end)) return FALSE;
    }
  } catch (const CFileException&) {
    return FALSE;
  }
}

BOOL SaveViewLayoutToSong(CBaseDocument* pDoc) {
  CSeq* seq = pDoc->GetSeq();
  if (!seq) return FALSE;
  // Removed first so that the song holds one block of this name; if a later step fails, the song
  // is left without a stored layout.
  seq->m_Bags.Remove(kWindowInstanceData, TRUE);
  CMemFile file(1024);
  if (!SaveViewLayout(pDoc, &file)) return FALSE;
  CSeqBag* bag = CSeqBag::Create();
  bag->SetName(kWindowInstanceData);
  // The bag belongs to this function until Add accepts it, so either failure has to destroy it
  // here.
  if (!bag->SetData(file.GetBufferPtr(), (DWORD)file.GetLength()) || !seq->m_Bags.Add(bag)) {
    CSeqBag::Destroy(bag);
    return FALSE;
  }
  return TRUE;
}

BOOL LoadViewLayoutFromSong(CBaseDocument* pDoc) {
  CSeq* seq = pDoc->GetSeq();
  CSeqBag* bag = nullptr;
  if (!seq || !seq->m_Bags.Find(kWindowInstanceData, &bag) || !bag->pData) return FALSE;
  // A copy: a view opened meanwhile may replace the song's blocks.
  std::vector<BYTE> bytes(bag->pData, bag->pData + bag->nSize);
  CMemFile file(bytes.data(), (UINT)bytes.size());
  BOOL ok = LoadViewLayout(pDoc, &file, 0);
  // The buffer belongs to the vector, so the file gives it up before both are destroyed.
  file.Detach();
  return ok;
}

void SaveDocumentViewsToSong(CBaseDocument* pDoc) {
  // A copy, so the loop does not depend on the live list staying unchanged while views prepare. It
  // covers the views of other documents too.
  std::vector<CBaseAppView*> views = CBaseAppView::LiveViews();
  for (CBaseAppView* v : views) v->PrepareToSave();
  SaveViewLayoutToSong(pDoc);
}

BOOL SaveWindowLayoutFile(CBaseDocument* pDoc, LPCSTR lpszPath) {
  CAtomicFile file;
  if (!file.Open(lpszPath, CFile::modeReadWrite)) return FALSE;
  if (!SaveViewLayout(pDoc, &file)) {
    file.Abort();
    return FALSE;
  }
  try {
    file.Commit();
  } catch (const CFileException&) {
    return FALSE;
  }
  return TRUE;
}

BOOL LoadWindowLayoutFile(CBaseDocument* pDoc, LPCSTR lpszPath) {
  CFile file;
  if (!file.Open(lpszPath, CFile::modeRead)) return FALSE;
  BOOL ok = LoadViewLayout(pDoc, &file, 1);
  file.Close();
  return ok;
}
