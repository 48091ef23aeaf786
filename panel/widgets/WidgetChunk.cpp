// A widget's chunk: the 20-byte header naming the kind, the 196-byte
// record, nine texts and, for a cluster, the children's chunks; the id and
// ring passes around a save and a read.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "CFile.h"
#include "CMemFile.h"
#include "CPanel.h"
#include "CUndoNormalizeParent.h"
#include "CWCluster.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "PanelString.h"
#include "WidgetIdMap.h"

namespace {
// Ids read in the current read to the widgets made for them.
WidgetIdMap<CWidget*>& LoadMap() {
  static WidgetIdMap<CWidget*> map;
  return map;
}
// What one read may hold: clusters nested this deep, widgets this many,
// texts this long. A stream past them is damaged and fails.
constexpr int kMaxDepth = 64;
constexpr LONG kMaxText = 1 << 20;
int g_nReadDepth = 0;
size_t g_nReadCount = 0;
// Records read that named another widget in a ring.
size_t g_nRingLinksRead = 0;

// The file of the outermost chunk being read and the memory file it is (or
// null): its nested chunks come from the same file, which is looked at once.
struct ReadFile {
  CFile* file = nullptr;
  CMemFile* mem = nullptr;
};
ReadFile g_read;
class ReadFileScope {
 public:
  explicit ReadFileScope(CFile* file) : m_was(g_read) {
    if (file != g_read.file) g_read = {file, dynamic_cast<CMemFile*>(file)};
  }
  ~ReadFileScope() { g_read = m_was; }
  ReadFileScope(const ReadFileScope&) = delete;
  ReadFileScope& operator=(const ReadFileScope&) = delete;

 private:
  ReadFile m_was;
};

// The record and texts of a chunk as a read takes them: straight from the
// buffer of a memory file (a body is read from one), else through the
// file. The file is moved to where the reader stopped when it goes.
class ChunkReader {
 public:
  explicit ChunkReader(CFile* file) : m_pFile(file) {
    CMemFile* mem = file == g_read.file ? g_read.mem : dynamic_cast<CMemFile*>(file);
    if (mem && mem->GetBufferPtr()) {
      m_pBytes = mem->GetBufferPtr();
      m_nPos = mem->GetPosition();
      m_nEnd = std::max(mem->GetLength(), m_nPos);
    }
  }
  ~ChunkReader() {
    if (m_pBytes) m_pFile->Seek((LONGLONG)m_nPos, CFile::begin);
  }
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;
  bool Read(void* out, size_t n) {
    if (!m_pBytes) return m_pFile->Read(out, (UINT)n) == n;
    if (m_nEnd - m_nPos < n) {
      m_nPos = m_nEnd;
      return false;
    }
    memcpy(out, m_pBytes + m_nPos, n);
    m_nPos += n;
    return true;
  }
  // The next n bytes where they lie in memory, passed over; null when the
  // file is not in memory or has fewer left.
  const BYTE* Take(size_t n) {
    if (!m_pBytes || m_nEnd - m_nPos < n) return nullptr;
    const BYTE* at = m_pBytes + m_nPos;
    m_nPos += n;
    return at;
  }
  ULONGLONG BytesLeft() const { return m_pBytes ? m_nEnd - m_nPos : PanelReadBound::BytesLeft(m_pFile); }
  // The bytes left of a file in memory (null when it is not), for a reader
  // that walks them itself and says where it stopped.
  const BYTE* Here() const { return m_pBytes ? m_pBytes + m_nPos : nullptr; }
  const BYTE* End() const { return m_pBytes + m_nEnd; }
  void Passed(const BYTE* at) { m_nPos = (ULONGLONG)(at - m_pBytes); }

 private:
  CFile* m_pFile;
  const BYTE* m_pBytes = nullptr;
  ULONGLONG m_nPos = 0, m_nEnd = 0;
};

// The nine texts of a chunk, decoded one after another into one buffer
// (on the stack while they are short, as nearly all are): each a
// terminated text, or none for a length of 0 or less.
class ChunkTexts {
 public:
  static constexpr int kCount = 9;
  ChunkTexts() = default;
  ChunkTexts(const ChunkTexts&) = delete;
  ChunkTexts& operator=(const ChunkTexts&) = delete;
  // FALSE when a length passes what is left or the cap.
  bool Read(ChunkReader& in) {
    if (const BYTE* p = in.Here()) {
      const bool ok = ReadFrom(p, in.End());
      in.Passed(p);
      return ok;
    }
    for (int i = 0; i < kCount; ++i) {
      m_at[i] = kAbsent;
      LONG n = 0;
      if (!in.Read(&n, 4)) return false;
      if (n <= 0) continue;
      if (n > kMaxText || (ULONGLONG)n > in.BytesLeft()) return false;
      const size_t length = (size_t)n;
      char* out = Room(length + 1);
      const BYTE* from = in.Take(length);
      if (!from) {
        if (!in.Read(out, length)) return false;
        from = (const BYTE*)out;
      }
      Decode(out, from, length);
      out[length] = 0;
      m_at[i] = m_nUsed;
      m_nUsed += (size_t)n + 1;
    }
    return true;
  }
  // The same over bytes in memory, from p up to end; p is left where the
  // reading stopped. The lengths are walked first; then the whole run of
  // lengths and texts is decoded at once, and each text is ended by writing
  // over the first byte after it (the next length, or the extra byte at the
  // end), whose stored value was read already.
  bool ReadFrom(const BYTE*& p, const BYTE* end) {
    const BYTE* q = p;
    size_t length[kCount];
    for (int i = 0; i < kCount; ++i) {
      m_at[i] = kAbsent;
      if (end - q < 4) {
        p = end;
        return false;
      }
      LONG n;
      memcpy(&n, q, 4);
      q += 4;
      if (n <= 0) continue;
      if (n > kMaxText || n > end - q) {
        p = q;
        return false;
      }
      m_at[i] = (size_t)(q - p);
      length[i] = (size_t)n;
      q += n;
    }
    const size_t run = (size_t)(q - p), base = m_nUsed;
    char* out = Room(run + 1);
    Decode(out, p, run);
    for (int i = 0; i < kCount; ++i)
      if (m_at[i] != kAbsent) {
        out[m_at[i] + length[i]] = 0;
        m_at[i] += base;
      }
    m_nUsed += run + 1;
    p = q;
    return true;
  }
  // The stored form swaps the nibbles of every byte: sixteen bytes a step.
  // Decoding into other memory, the last step ends at the last byte (it may
  // go over bytes a step before did, which it writes the same again); in
  // place, the bytes after the last whole step go one by one.
  static void Decode(char* out, const BYTE* from, size_t n) {
    typedef uint64_t Pair __attribute__((vector_size(16)));
    constexpr uint64_t kLow = 0x0F0F0F0F0F0F0F0Full;
    size_t k = 0;
    if (n >= 16) {
      auto step = [&](size_t at) {
        Pair w;
        memcpy(&w, from + at, 16);
        w = ((w & kLow) << 4) | ((w >> 4) & kLow);
        memcpy(out + at, &w, 16);
      };
      for (; k + 16 <= n; k += 16) step(k);
      if (k == n) return;
      if ((const void*)out != (const void*)from) {
        step(n - 16);
        return;
      }
    }
    for (; k + 8 <= n; k += 8) {
      uint64_t w;
      memcpy(&w, from + k, 8);
      w = ((w & kLow) << 4) | ((w >> 4) & kLow);
      memcpy(out + k, &w, 8);
    }
    for (; k < n; ++k) out[k] = (char)SwapNibbles(from[k]);
  }
  // Text i, null when the chunk has none.
  const char* operator[](int i) const { return m_at[i] == kAbsent ? nullptr : m_pBuffer + m_at[i]; }

 private:
  static constexpr size_t kAbsent = (size_t)-1;
  // Room for n more bytes at the end of what is used.
  char* Room(size_t n) {
    if (m_nUsed + n > m_nCapacity) {
      // The vector keeps what it holds as it grows; the stack's bytes are
      // copied the first time.
      const bool onStack = m_pBuffer == m_local;
      m_big.resize(std::max(m_nCapacity * 2, m_nUsed + n));
      if (onStack) memcpy(m_big.data(), m_local, m_nUsed);
      m_pBuffer = m_big.data();
      m_nCapacity = m_big.size();
    }
    return m_pBuffer + m_nUsed;
  }
  char m_local[512];
  std::vector<char> m_big;
  char* m_pBuffer = m_local;
  size_t m_nUsed = 0, m_nCapacity = sizeof m_local;
  size_t m_at[kCount];
};
}  // namespace

size_t CWidget::s_nMaxWidgetsPerRead = kDefaultMaxWidgetsPerRead;
BOOL CWidget::s_bPicturesRead = FALSE;

void CWidget::ClearLoadMap() {
  LoadMap().Clear();
  g_nReadCount = 0;
  g_nRingLinksRead = 0;
}

BOOL CWidget::RingLinksRead() { return g_nRingLinksRead != 0; }

void CWidget::ResetSharedState() {
  ClearLoadMap();
  s_pSaveIds = nullptr;
  s_nSaveCursor = 0;
  s_bKeepRecordIds = FALSE;
  s_bPicturesRead = FALSE;
  s_nUpdateDepth = 0;
  s_nUpdateNow = 0;
  s_nReading = 0;
  s_pDragged = nullptr;
  s_nMaxWidgetsPerRead = kDefaultMaxWidgetsPerRead;
  g_nReadDepth = 0;
  CUndoNormalizeParent::s_pCurrent = nullptr;
  CPanel::s_pUndoParents = nullptr;
  CPanel::s_nUndoParentCursor = 0;
}

BOOL CWidget::IsInSaveSet() const {
  if (!s_pSaveIds) return TRUE;
  return m_nId && std::find(s_pSaveIds->begin(), s_pSaveIds->end(), m_nId) != s_pSaveIds->end();
}

void CWidget::CollectIds() {
  if (!s_pSaveIds) return;
  if (s_nSaveCursor < s_pSaveIds->size()) (*s_pSaveIds)[s_nSaveCursor] = GetId();
  else s_pSaveIds->push_back(GetId());
  ++s_nSaveCursor;
}

void CWidget::FillRecord(WIDGETRECORD& r) {
  memset(&r, 0, sizeof r);
  r.nId = GetId();
  r.nParentId = m_pParent ? m_pParent->GetId() : 0;
  // A link names the first member from the next on that is saved too, so
  // that no link leaves the set written together.
  for (int ring = 0; ring < 2; ++ring) {
    CWidget* found = this;
    for (CWidget* p = ring ? m_pRadioNext : m_pGroupNext; p != this; p = ring ? p->m_pRadioNext : p->m_pGroupNext)
      if (p->IsInSaveSet()) {
        found = p;
        break;
      }
    (ring ? r.nRadioNextId : r.nGroupNextId) = found->GetId();
  }
  r.bDirectToPort = m_bDirectToPort;
  r.nGroupLo = m_nGroupLo;
  r.nGroupHi = m_nGroupHi;
  r.nValue = m_nValue;
  r.nRadioValue = m_nRadioRestValue;
  if (m_pCtl) m_pCtl->SaveToRecord(r);
  r.nPrimaryKind = m_primary.GetActionKind();
  r.nPrimaryNumber1 = m_primary.GetNumber(0);
  r.nPrimaryNumber2 = m_primary.GetNumber(1);
  r.nReturnKind = m_return.GetActionKind();
  r.nReturnNumber1 = m_return.GetNumber(0);
  r.nReturnNumber2 = m_return.GetNumber(1);
}

BOOL CWidget::Save(CFile* file) {
  ULONGLONG p0 = file->GetPosition();
  try {
    WIDGETCHUNKHEADER h{};
    if (m_pCtl && m_pCtl->GetFactory()) m_pCtl->GetFactory()->GetGUID(&h.guid);
    h.nLength = sizeof(WIDGETRECORD);
    file->Write(&h, sizeof h);
    ULONGLONG p1 = file->GetPosition();
    WIDGETRECORD r;
    FillRecord(r);
    file->Write(&r, sizeof r);
    const char* texts[9] = {GetLabel(),           m_alias.c_str(),      m_primary.GetText(0),
                            m_primary.GetText(1), m_primary.GetText(2), m_return.GetText(0),
                            m_return.GetText(1),  m_return.GetText(2),  m_bDirectToPort ? m_port.c_str() : m_track.c_str()};
    for (const char* t : texts)
      if (!WritePanelString(file, t)) return FALSE;
    if (CWCluster* c = AsCluster()) {
      DWORD n = (DWORD)c->GetChildren().size();
      file->Write(&n, 4);
      for (CWidget* child : c->GetChildren())
        if (!child->Save(file)) {
          file->Seek((LONGLONG)p0, CFile::begin);
          return FALSE;
        }
    }
    RewriteChunkHeader(file, p0, h.guid, p1);
  } catch (const CFileException&) {
    return FALSE;
  }
  return TRUE;
}

void CWidget::ApplyRecord(const WIDGETRECORD& r) {
  // The first widget of an id keeps it; a repeated id in one stream gets a
  // fresh id, and links to the id go to the first.
  bool first = false;
  CWidget*& holder = LoadMap().Get(r.nId, &first);
  if (first) holder = this;
  const bool holds = holder == this;
  if (!holds) {
    SetId(0);
  } else if (s_bKeepRecordIds && r.nId && TakeIdIfFree(r.nId)) {
    s_nIdCounter = std::max(s_nIdCounter, r.nId);
  }
  m_nGroupNextId = r.nGroupNextId;
  m_nRadioNextId = r.nRadioNextId;
  // A ring of this widget alone names its own id: known without a look-up
  // (0 stands for this widget when the links are resolved).
  if (holds) {
    if (m_nGroupNextId == r.nId) m_nGroupNextId = 0;
    if (m_nRadioNextId == r.nId) m_nRadioNextId = 0;
  }
  if (m_nGroupNextId || m_nRadioNextId) ++g_nRingLinksRead;
  m_bDirectToPort = r.bDirectToPort != 0;
  m_nRadioRestValue = r.nRadioValue;
  if (m_pCtl) m_pCtl->LoadFromRecord(r);
  m_nGroupLo = ClampToRange(r.nGroupLo, r.nMin, r.nMax);
  m_nGroupHi = ClampToRange(r.nGroupHi, r.nMin, r.nMax);
  if (r.nPrimaryKind == CAction::kBinding) m_primary.SetAction(r.nPrimaryKind, "", "", "", r.nPrimaryNumber1, 0);
  if (r.nReturnKind == CAction::kBinding) m_return.SetAction(r.nReturnKind, "", "", "", r.nReturnNumber1, 0);
  // The control took its fields above and laid itself out where the record
  // puts it; a cluster's children come after it.
  SetValue(r.nValue, FALSE, nullptr, 0);
}

BOOL CWidget::Load(CFile* file) {
  WIDGETRECORD r;
  ChunkTexts t;
  {
    ChunkReader in(file);
    if (!in.Read(&r, sizeof r) || !t.Read(in)) return FALSE;
  }
  auto text = [&](int i) { return t[i]; };
  if (m_pCtl) m_pCtl->SetLabelText(text(0));
  SetAlias(text(1));
  m_primary.SetAction(r.nPrimaryKind, text(2), text(3), text(4), r.nPrimaryNumber1, r.nPrimaryNumber2);
  m_return.SetAction(r.nReturnKind, text(5), text(6), text(7), r.nReturnNumber1, r.nReturnNumber2);
  // The other binding is cleared, where there is one.
  if (r.bDirectToPort) {
    if (HasDestination(FALSE)) SetTrack(nullptr);
    SetPort(text(8));
  } else {
    SetTrack(text(8));
    if (HasDestination(TRUE)) SetPort(nullptr);
  }
  ApplyRecord(r);
  if (s_bPicturesRead && m_pCtl) m_pCtl->ResolveBitmaps();
  // The alias against the value read: compiled as it was, only a cluster's
  // visibility follows the value now.
  if (m_pAliasBinding || !text(1)) ShowByAlias();
  else SetAlias(text(1));
  if (CWCluster* c = AsCluster()) {
    DWORD n = 0;
    if (file->Read(&n, 4) != 4) return FALSE;
    // Every child takes at least its header, record and nine lengths.
    if ((ULONGLONG)n * (20 + 196 + 36) > PanelReadBound::BytesLeft(file)) return FALSE;
    if (n && g_nReadDepth >= kMaxDepth) return FALSE;
    c->ReserveChildren(n);
    ++g_nReadDepth;
    BOOL ok = TRUE;
    for (DWORD i = 0; ok && i < n; ++i) ok = CreateFromStream(file, m_pPanel, c, nullptr);
    --g_nReadDepth;
    if (!ok) return FALSE;
  }
  return TRUE;
}

BOOL CWidget::CreateFromStream(CFile* file, CPanel* panel, CWCluster* parent, CWidget** ppWidget) {
  WIDGETCHUNKHEADER h;
  if (file->Read(&h, sizeof h) != sizeof h) return FALSE;
  if (++g_nReadCount > s_nMaxWidgetsPerRead) return FALSE;
  CWidget* w = ppWidget ? *ppWidget : nullptr;
  if (!w) {
    const int kind = CWidgetCtlFactory::FindKindIndexByGUID(h.guid);
    if (kind < 0) return FALSE;
    w = CWidgetCtlFactory::CreateControl(kind, panel, parent);
    if (!w) return FALSE;
    if (ppWidget) *ppWidget = w;
  }
  // Only a restore gives widgets ids of its own: the ones it recorded.
  if (s_pSaveIds && s_nSaveCursor < s_pSaveIds->size()) w->SetId((*s_pSaveIds)[s_nSaveCursor++]);
  PanelValues own;
  ReadFileScope reading(file);
  return w->Load(file);
}

void CWidget::ResolveRingLinks() {
  auto find = [this](DWORD id) {
    CWidget** w = id ? LoadMap().Find(id) : nullptr;
    return w ? *w : this;
  };
  m_pGroupNext = find(m_nGroupNextId);
  m_pRadioNext = find(m_nRadioNextId);
}

void CWidget::ResolveRingLinksOfTree() {
  ResolveRingLinks();
  if (CWCluster* c = AsCluster())
    for (CWidget* child : c->GetChildren()) child->ResolveRingLinksOfTree();
}

void CWidget::ResolveLinks() {
  ResolveRingLinks();
  if (m_pCtl) m_pCtl->ResolveBitmaps();
}
