// The panel's stored forms: the panel body, the selection stream, the
// bitmap section and the panel file.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "win32/Win32Ui.h"
#include "CAtomicFile.h"
#include "CPanel.h"
#include "CPanelMemFile.h"
#include "CSeq.h"
#include "CExpression.h"
#include "CFormula.h"
#include "CVariable.h"
#include "CWCluster.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "IDialvaneHostApp.h"
#include "PanelDigest.h"
#include "PanelString.h"
#include "ViewLayout.h"

const GUID kPanelViewChunk = {0x8DAE1E00, 0x8003, 0x11D0, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

std::map<DWORD, CSharedBitmap> CPanel::s_writeBitmaps;
std::unordered_map<DWORD, CSharedBitmap> CPanel::s_readBitmaps;
ULONGLONG CPanel::s_nReadEnd = 0;

namespace {
const GUID kBitmapChunk = {0xBCAB9320, 0x6B24, 0x11D0, {0xBB, 0xF2, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x9C}};
// The smallest widget chunk: header, record and nine empty strings.
constexpr ULONGLONG kMinWidgetChunk = 20 + 196 + 9 * 4;
constexpr ULONGLONG kMinBitmapChunk = 24;

bool ReadExactly(CFile* f, void* p, UINT n) { return f->Read(p, n) == n; }

ULONGLONG Left(CFile* f) {
  ULONGLONG len = f->GetLength(), pos = f->GetPosition();
  return pos < len ? len - pos : 0;
}

}  // namespace

ULONGLONG PanelReadBound::BytesLeft(CFile* file) {
  ULONGLONG left = Left(file);
  if (CPanel::s_nReadEnd) {
    ULONGLONG pos = file->GetPosition();
    left = std::min(left, CPanel::s_nReadEnd > pos ? CPanel::s_nReadEnd - pos : 0);
  }
  return left;
}

// ---------------------------------------------------------------------------
// Bitmaps

DWORD CPanel::EnterBitmapForWrite(const CSharedBitmap& bitmap) {
  DWORD key = bitmap.GetKey();
  if (CWidgetCtl::IsCustomBitmapKey(key) && bitmap.IsValid() && !s_writeBitmaps.count(key))
    s_writeBitmaps.emplace(key, bitmap);
  return key;
}

BOOL CPanel::ResolveBitmapKey(DWORD key, CSharedBitmap& bitmap) {
  if (key == 0) return TRUE;
  auto it = s_readBitmaps.find(key);
  if (it == s_readBitmaps.end()) return FALSE;
  bitmap = it->second;
  return TRUE;
}

BOOL CPanel::WriteBitmapChunk(CFile* file, const CSharedBitmap& bitmap) {
  try {
    ULONGLONG p0 = file->GetPosition();
    LayoutChunkHeader h{kBitmapChunk, 0};
    file->Write(&h, sizeof h);
    DWORD key = bitmap.GetKey();
    file->Write(&key, 4);
    if (!bitmap.Write(file)) return FALSE;
    // A bitmap chunk's length counts its own header.
    RewriteChunkHeader(file, p0, kBitmapChunk, p0);
  } catch (const CFileException&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CPanel::WriteBitmapSection(CFile* file) {
  std::map<DWORD, CSharedBitmap> table;
  table.swap(s_writeBitmaps);  // empty afterwards whatever happens
  try {
    DWORD count = (DWORD)table.size();
    file->Write(&count, 4);
  } catch (const CFileException&) {
    return FALSE;
  }
  for (auto& [key, bitmap] : table)
    if (!WriteBitmapChunk(file, bitmap)) return FALSE;
  return TRUE;
}

BOOL CPanel::ReadBitmapChunk(CFile* file) {
  ULONGLONG p0 = file->GetPosition();
  LayoutChunkHeader h;
  if (!ReadExactly(file, &h, sizeof h)) return FALSE;
  // A chunk names itself and holds at least its key and an empty body's
  // two bytes' room; its image is read only inside it.
  if (!(h.guid == kBitmapChunk) || h.nLength < kMinBitmapChunk || h.nLength - 20 > PanelReadBound::BytesLeft(file))
    return FALSE;
  ULONGLONG end = p0 + h.nLength;
  DWORD key = 0;
  if (!ReadExactly(file, &key, 4)) return FALSE;
  CSharedBitmap bitmap;
  if (!bitmap.Read(file, h.nLength - 24, key)) return FALSE;
  s_readBitmaps[key] = bitmap;
  file->Seek((LONGLONG)end, CFile::begin);
  return TRUE;
}

BOOL CPanel::ReadBitmapSection(CFile* file) {
  DWORD count = 0;
  if (!ReadExactly(file, &count, 4)) return FALSE;
  if ((ULONGLONG)count * kMinBitmapChunk > PanelReadBound::BytesLeft(file)) return FALSE;
  for (DWORD i = 0; i < count; ++i)
    if (!ReadBitmapChunk(file)) return FALSE;
  return TRUE;
}

// ---------------------------------------------------------------------------
// The panel body

BOOL CPanel::Save(CFile* file) {
  s_writeBitmaps.clear();
  try {
    if (!WritePanelString(file, m_strPassword)) return FALSE;
    PANELHEADER h = m_header;
    h.bCustomized = m_bCustomized ? 1 : 0;
    h.bSnapOn = h.nSnapX = h.nSnapY = 0;
    if (m_pWindow) {
      BOOL on = FALSE;
      int x = 0, y = 0;
      m_pWindow->GetSnap(&on, &x, &y);
      h.bSnapOn = on, h.nSnapX = x, h.nSnapY = y;
    }
    h.nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    h.nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    h.nAvgCharWidth = CPanelShared::s_nAvgCharWidth;
    h.nLineHeight = CPanelShared::s_nLineHeight;
    h.nTracks = (DWORD)m_tracks.size();
    file->Write(&h, sizeof h);
    for (auto& [n, t] : m_tracks) {
      DWORD number = (DWORD)n;
      file->Write(&number, 4);
    }
    if (!m_pRoot->Save(file)) {
      s_writeBitmaps.clear();
      return FALSE;
    }
    if (!WriteBitmapSection(file)) return FALSE;
  } catch (const CFileException&) {
    s_writeBitmaps.clear();
    return FALSE;
  }
  ClearModified();
  return TRUE;
}

void CPanel::AfterStreamRead() {
  if (m_pWindow) m_pWindow->RecalcSize();
}

BOOL CPanel::ReadRoot(CFile* file, ULONGLONG end, ULONGLONG picturesAt) {
  CWidget::ClearLoadMap();
  s_readBitmaps.clear();
  const ULONGLONG start = file->GetPosition();
  ULONGLONG afterPictures = 0;
  bool picturesFirst = false;
  if (m_bPicturesFirst && picturesAt > start && picturesAt < end) {
    file->Seek((LONGLONG)picturesAt, CFile::begin);
    picturesFirst = ReadBitmapSection(file) != FALSE;
    afterPictures = file->GetPosition();
    if (!picturesFirst) s_readBitmaps.clear();
    file->Seek((LONGLONG)start, CFile::begin);
  }
  CWidget* root = m_pRoot.get();
  CWidget::s_bKeepRecordIds = TRUE;
  CWidget::s_bPicturesRead = picturesFirst;
  BOOL ok = CWidget::CreateFromStream(file, this, nullptr, &root);
  CWidget::s_bKeepRecordIds = FALSE;
  CWidget::s_bPicturesRead = FALSE;
  if (picturesFirst) {
    // The pictures read were the ones after the chunk only if the chunk
    // ends where its header said.
    if (ok && file->GetPosition() != picturesAt) {
      m_bPicturesMisplaced = true;
      ok = FALSE;
    }
    if (ok) {
      file->Seek((LONGLONG)afterPictures, CFile::begin);
      // The controls took their pictures; only ring links are left, and
      // only where a record named another widget.
      if (CWidget::RingLinksRead()) m_pRoot->ResolveRingLinksOfTree();
    }
  } else {
    ok = ok && ReadBitmapSection(file);
    if (ok) m_pRoot->ResolveLinks();
  }
  // Rings that other widgets' records made are mended; a read that named
  // none made only rings of one.
  if (!picturesFirst || CWidget::RingLinksRead()) CWidget::MendRings(m_widgets);
  s_readBitmaps.clear();
  CWidget::ClearLoadMap();
  return ok;
}

BOOL CPanel::LoadBody(CFile* file, DWORD nLength, int nFromFile) {
  // The body is read from memory: no read can leave it.
  ULONGLONG end = file->GetLength();
  LONG passwordLength = 0;
  if (!ReadExactly(file, &passwordLength, 4) || (passwordLength > 0 && (ULONGLONG)passwordLength > Left(file)))
    return FALSE;
  file->Seek(-4, CFile::current);
  LPSTR password = ReadPanelString(file, TRUE);
  SetPassword(password);
  delete[] password;
  m_bUnlocked = FALSE;
  PANELHEADER h;
  if (!ReadExactly(file, &h, sizeof h)) return FALSE;
  m_header = h;
  m_bCustomized = h.bCustomized != 0;
  if (m_pWindow) m_pWindow->SetSnap(h.bSnapOn, h.nSnapX, h.nSnapY);
  if (nFromFile == 1) {
    m_strName = m_pHost ? (const char*)m_pHost->GetLastOpenedPath() : "";
    m_bCustomized = FALSE;
  }
  if (m_pHost) m_pHost->UpdateTitle();
  if ((ULONGLONG)h.nTracks * 4 > Left(file)) return FALSE;
  if (h.nTracks > 0) ClearPanel();
  std::vector<DWORD> numbers(h.nTracks);
  if (h.nTracks && !ReadExactly(file, numbers.data(), h.nTracks * 4)) return FALSE;
  m_tracks.clear();
  if (nFromFile == 0)
    for (DWORD n : numbers)
      if (n < 256) AddTrack((int)n);
  m_header.nTracks = (DWORD)m_tracks.size();
  BeginUpdate();
  SetRedraw(FALSE);
  LoadingScope loading(this);
  BOOL ok = TRUE;
  // Room in the indexes for as many widgets (an alias and two actions each)
  // as the root's chunk can hold, bounded: they are not rebuilt as they
  // fill. The chunk's length is only a hint here; the read checks it.
  ULONGLONG span = end - file->GetPosition();
  ULONGLONG picturesAt = 0;
  WIDGETCHUNKHEADER root;
  if (span >= sizeof root && file->Read(&root, sizeof root) == sizeof root) {
    span = std::min<ULONGLONG>(span, (ULONGLONG)root.nLength + sizeof root);
    picturesAt = file->GetPosition() + root.nLength;
    file->Seek(-(LONGLONG)sizeof root, CFile::current);
  }
  const size_t widgets = (size_t)std::min<ULONGLONG>(span / kMinWidgetChunk, 4096);
  m_aliases.reserve(widgets);
  m_widgets.reserve(widgets);
  m_actions.reserve(widgets * 2);
  // Header and track numbers alone: a panel of the root cluster only.
  if (end - file->GetPosition() >= 20) ok = ReadRoot(file, end, picturesAt);
  if (ok) AfterStreamRead();
  loading.End();
  SetRedraw(TRUE);
  EndUpdate();
  return ok;
}

void CPanel::SwapContents(CPanel& o, bool* risky, bool* trackParams) {
  std::swap(m_pRoot, o.m_pRoot);
  m_widgets.swap(o.m_widgets);
  m_actions.swap(o.m_actions);
  m_aliases.swap(o.m_aliases);
  m_formulas.swap(o.m_formulas);
  m_expressions.swap(o.m_expressions);
  std::swap(m_selection, o.m_selection);
  std::swap(m_tracks, o.m_tracks);
  std::swap(m_header, o.m_header);
  std::swap(m_strPassword, o.m_strPassword);
  std::swap(m_bUnlocked, o.m_bUnlocked);
  std::swap(m_strName, o.m_strName);
  std::swap(m_bCustomized, o.m_bCustomized);
  // Every object of the graph knows its panel.
  *risky = *trackParams = false;
  for (CPanel* p : {this, &o}) {
    for (CWidget* w : p->m_widgets) w->SetPanel(p);
    for (CAction* a : p->m_actions) {
      a->SetPanel(p);
      if (p != this) continue;
      const DWORD k = a->GetActionKind();
      *risky |= ActionKindRuns(k) != FALSE;
      *trackParams |= IsTrackParameterKind(k) != FALSE;
    }
    for (CVariable* v : p->m_aliases.All()) v->SetPanel(p);
    for (CExpression* e : p->m_expressions) e->SetPanel(p);
    for (CFormula* f : p->m_formulas) f->SetPanel(p);
  }
}

BOOL CPanel::Load(CFile* file, const GUID& chunk, DWORD nLength, int nFromFile) {
  if (!(chunk == kPanelViewChunk) || (nFromFile != 0 && nFromFile != 1)) return FALSE;
  std::string body;
  const BYTE* bytes = nullptr;
  try {
    if (nLength > Left(file)) return FALSE;
    // A body in a memory file is read where it lies; from any other file it
    // is read into memory first.
    auto* inMemory = dynamic_cast<CMemFile*>(file);
    if (inMemory && inMemory->GetBufferPtr()) {
      bytes = inMemory->GetBufferPtr() + inMemory->GetPosition();
      inMemory->Seek(nLength, CFile::current);
    } else {
      body.resize(nLength);
      if (nLength && !ReadExactly(file, body.data(), nLength)) return FALSE;
      bytes = (const BYTE*)body.data();
    }
  } catch (const CFileException&) {
    return FALSE;
  }
  // The body is read into a scratch panel that replaces this one's
  // contents only when the whole body was read.
  auto readInto = [&](CPanel& into) {
    into.m_pWindow = m_pWindow;
    CPanelMemFile mem((BYTE*)bytes, nLength);
    BOOL done = FALSE;
    try {
      done = into.LoadBody(&mem, nLength, nFromFile);
    } catch (const CFileException&) {
      done = FALSE;
    }
    mem.Detach();
    into.m_pWindow = nullptr;
    return done;
  };
  auto scratch = std::make_unique<CPanel>(m_pHost, m_pSeq);
  BOOL ok = readInto(*scratch);
  // A root chunk whose header gave the wrong length: read again with the
  // pictures where the widgets end, once the first try's widgets are gone
  // (they hold the ids the records name).
  if (!ok && scratch->m_bPicturesMisplaced) {
    scratch.reset();
    scratch = std::make_unique<CPanel>(m_pHost, m_pSeq);
    scratch->m_bPicturesFirst = false;
    ok = readInto(*scratch);
  }
  if (!ok) return FALSE;
  bool risky = false, trackParams = false;
  SwapContents(*scratch, &risky, &trackParams);
  m_bFromOutside = TRUE;
  m_bTrustAllowed = FALSE;
  m_bTrustAsked = FALSE;
  // The digest is the trust's key: only a panel that can run something
  // needs it (the swap saw whether one can, and whether any action follows
  // a track parameter, which the refresh below looks for).
  m_strBodyDigest = risky ? PanelDigest(std::string((const char*)bytes, nLength)) : std::string();
  if (m_pHost) m_pHost->RestoreFramePlacement();
  // What the read queued runs now, in this panel; it runs no program.
  {
    InputPass pass(this);
    CDependent::Propagate(this, nullptr);
  }
  RebuildTrackStreams();
  if (trackParams) RefreshFromTracks(-1);
  return TRUE;
}

// ---------------------------------------------------------------------------
// The selection stream

BOOL CPanel::SaveSelection(CFile* file) {
  s_writeBitmaps.clear();
  try {
    DWORD count = (DWORD)m_selection.size();
    file->Write(&count, 4);
    if (CWidget::s_pSaveIds)
      for (CWidget* w : m_selection) w->CollectIds();
    for (CWidget* w : m_selection) {
      if (s_pUndoParents) s_pUndoParents->push_back(w->GetParent() ? w->GetParent()->GetId() : 0);
      if (!w->Save(file)) {
        s_writeBitmaps.clear();
        return FALSE;
      }
    }
  } catch (const CFileException&) {
    s_writeBitmaps.clear();
    return FALSE;
  }
  return WriteBitmapSection(file);
}

CWCluster* CPanel::ParentForChunk() {
  if (s_pUndoParents && s_nUndoParentCursor < s_pUndoParents->size()) {
    DWORD id = (*s_pUndoParents)[s_nUndoParentCursor++];
    if (id == 0) return nullptr;
    CWidget* w = FindWidget(id);
    if (w && w->AsCluster()) return w->AsCluster();
  }
  return m_pRoot.get();
}

BOOL CPanel::LoadSelection(CFile* file) {
  BeginUpdate();
  LoadingScope loading(this);
  SetRedraw(FALSE);
  CWidget::ClearLoadMap();
  s_readBitmaps.clear();
  std::vector<CWidget*> made;
  std::vector<CWidget*> read;
  BOOL ok = TRUE;
  DWORD count = 0;
  if (!ReadExactly(file, &count, 4) || (ULONGLONG)count * kMinWidgetChunk > PanelReadBound::BytesLeft(file)) ok = FALSE;
  for (DWORD i = 0; ok && i < count; ++i) {
    CWCluster* parent = ParentForChunk();
    CWidget* w = parent ? nullptr : m_pRoot.get();
    if (!CWidget::CreateFromStream(file, this, parent ? parent : nullptr, &w)) {
      if (w && w != m_pRoot.get()) made.push_back(w);
      ok = FALSE;
      break;
    }
    if (w != m_pRoot.get()) made.push_back(w);
    read.push_back(w);
  }
  if (ok) ok = ReadBitmapSection(file);
  if (ok) {
    for (CWidget* w : read) w->ResolveLinks();
  }
  CWidget::MendRings(m_widgets);
  s_readBitmaps.clear();
  CWidget::ClearLoadMap();
  if (!ok) {
    // What a damaged stream had begun to add goes again.
    for (auto it = made.rbegin(); it != made.rend(); ++it) delete *it;
    loading.End();
    SetRedraw(TRUE);
    EndUpdate();
    return FALSE;
  }
  m_pRoot->Arrange();
  for (CWidget* w : read)
    if (w != m_pRoot.get() && !IsSelected(w)) m_selection.push_back(w);
  for (auto it = read.rbegin(); it != read.rend(); ++it)
    if (CWCluster* p = (*it)->GetParent()) p->BringChildToFront(*it);
  AfterStreamRead();
  loading.End();
  {
    InputPass pass(this);
    CDependent::Propagate(this, nullptr);
  }
  SetRedraw(TRUE);
  EndUpdate();
  RebuildTrackStreams();
  RefreshFromTracks(-1);
  return TRUE;
}

// ---------------------------------------------------------------------------
// The panel file

BOOL CPanel::ReadPanelFile(CFile* file) {
  try {
    GUID magic;
    if (!ReadExactly(file, &magic, sizeof magic) || !(magic == kLayoutMagic)) return FALSE;
    BOOL read = FALSE;
    for (;;) {
      LayoutChunkHeader h;
      if (!ReadExactly(file, &h, sizeof h)) return FALSE;
      if (h.guid == kLayoutEndChunk) return read;
      if (h.nLength > Left(file)) return FALSE;
      ULONGLONG end = file->GetPosition() + h.nLength;
      if (h.guid == kPanelViewChunk && !read) {
        if (!Load(file, h.guid, h.nLength, 1)) return FALSE;
        read = TRUE;
      }
      file->Seek((LONGLONG)end, CFile::begin);
    }
  } catch (const CFileException&) {
    return FALSE;
  }
}

BOOL CPanel::WritePanelFile(LPCSTR folder, LPCSTR name) {
  std::string n = name ? name : "";
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!n.empty() && blank(n.front())) n.erase(n.begin());
  while (!n.empty() && blank(n.back())) n.pop_back();
  bool bad = n.empty();
  for (unsigned char c : n)
    if (c < 0x20 || c == 0x7F || strchr("\"*+,./:;<=>?[\\]|", c)) bad = true;
  HWND owner = m_pHost ? m_pHost->GetActiveWindow() : nullptr;
  if (bad) {
    std::string text = "Invalid name: \"" + n + "\"";
    MessageBox(owner, text.c_str(), "Dialvane", MB_ICONEXCLAMATION | MB_OK);
    return FALSE;
  }
  std::string path = folder ? folder : "";
  if (!path.empty() && path.back() != '/') path += '/';
  path += n + kPanelFileExtension;
  std::string cannot = "Cannot create file: \"" + path + "\"";
  if (path.size() >= 260) {
    MessageBox(owner, cannot.c_str(), "Dialvane", MB_ICONEXCLAMATION | MB_OK);
    return FALSE;
  }
  if (access(path.c_str(), F_OK) == 0) {
    std::string ask = "Replace existing layout? : \"" + path + "\"";
    if (MessageBox(owner, ask.c_str(), "Dialvane", MB_ICONEXCLAMATION | MB_OKCANCEL) != IDOK) return FALSE;
  }
  CPanelMemFile body;
  BOOL ok = Save(&body);
  if (ok) {
    CAtomicFile out;
    try {
      if (!out.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite)) throw CFileException();
      out.Write(&kLayoutMagic, sizeof kLayoutMagic);
      LayoutChunkHeader doc{kLayoutDocChunk, 4};
      out.Write(&doc, sizeof doc);
      DWORD value = m_pHost ? m_pHost->GetLayoutDocValue() : 0;
      out.Write(&value, 4);
      if (body.GetLength() > 0) {
        LayoutChunkHeader view{kPanelViewChunk, (DWORD)body.GetLength()};
        out.Write(&view, sizeof view);
        out.Write(body.GetBufferPtr(), (UINT)body.GetLength());
      }
      LayoutChunkHeader endChunk{kLayoutEndChunk, 0};
      out.Write(&endChunk, sizeof endChunk);
      out.Commit();
    } catch (const CFileException&) {
      out.Abort();
      ok = FALSE;
    }
  }
  if (!ok) {
    MessageBox(owner, cannot.c_str(), "Dialvane", MB_ICONEXCLAMATION | MB_OK);
    return FALSE;
  }
  return TRUE;
}
