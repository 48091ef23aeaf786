/*
 * Keeps one song's tracks, effect objects, graphs, format and controller values together and tells
 * the driver's advise objects as they change. Tracks and inserts sit in two dictionaries under the
 * same track number; StoreTrack, TakeTrack and TakeInsert pair a dictionary change with its
 * notice. Create and CreateCopy fill a document step by step and delete it on failure, so the
 * destructor must cope with a half-filled one. Settings gather in m_p and m_ctrlValues, and
 * SetupMixAutomation later turns them, together with the tracks' own values, into calls on the mix
 * automation.
 */
#include "CAudDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

#include "AudCtrlValues.h"
#include "AudGainLaws.h"
#include "AudLibrary.h"
#include "AudSettings.h"
#include "CAudTransport.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAutomationTrack.h"
#include "CFileRef.h"
#include "IAudVideoSide.h"
#include "CVideoTrack.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"

namespace {

IAudTrackAdvise* TrackAdvise() { return AudGetTrackAdvise(); }

IFxFactory* FxFactory() {
  IFxFactory* f = nullptr;
  return AudGetFxFactory(&f) ? f : nullptr;
}

// Read from the driver's factory once per driver: every document made
// with it has as many.
struct FxCounts {
  IFxFactory* pFactory = nullptr;
  bool bRead = false;
  int nLoops = 0, nMasters = 0;
};
const FxCounts& CachedFxCounts() {
  static FxCounts counts;
  IFxFactory* f = FxFactory();
  // A different factory pointer, null included, replaces the counts; with no factory both are 0.
  // Negative counts are raised to 0, since they later size arrays.
  if (!counts.bRead || counts.pFactory != f) {
    counts = FxCounts{f, true, f ? std::max(0, f->GetFxLoopCount()) : 0, f ? std::max(0, f->GetFxMasterCount()) : 0};
  }
  return counts;
}

template <class T>
void TellChain(T* fx, CAudDocument* doc) {
  if (aud::IFxChain* chain = fx ? fx->GetChain() : nullptr) chain->SetDocument(doc);
}

// Whether every effect of the object's chain can be reached.
template <class T>
bool ChainReadable(T* fx) {
  // A missing chain counts as unreadable, an empty one as readable. GetObject hands out a
  // reference, which is given back at once because only the reachability matters.
  aud::IFxChain* chain = fx->GetChain();
  if (!chain) return false;
  for (int i = 0, n = chain->GetCount(); i < n; i++) {
    IBaseFilter* e = nullptr;
    if (!chain->GetObject(i, &e) || !e) return false;
    e->Release();
  }
  return true;
}

// A graph over the document's video track; null when it cannot be made.
CVideoGraph* NewGraph(CAudDocument* doc) {
  // GetVideoTrack makes the track on first use, so asking for a graph also gives the document its
  // video track.
  CVideoTrack* track = doc->GetVideoTrack();
  if (!track) return nullptr;
  return AudVideoSide().NewGraph(doc, track);
}

// The copy's graph for one of the source's: a new one over the copy's track
// when the source owns its graph, the same one (shared) otherwise; either
// plays with the source graph's animate setting. FALSE when one cannot be made.
bool CopyGraph(CAudDocument* copy, CVideoGraph* src, BOOL bOwns, CVideoGraph*& dst, BOOL& bDstOwns) {
  // No source graph is not a failure: the copy's slot simply stays null.
  if (!src) return true;
  if (!bOwns) {
    dst = src;
    bDstOwns = FALSE;
    return true;
  }
  if (!(dst = NewGraph(copy))) return false;
  bDstOwns = TRUE;
  AudVideoSide().SetGraphAnimate(dst, AudVideoSide().GetGraphAnimate(src));
  return true;
}

// Stores a graph in one of the document's two slots.
void ReplaceGraph(CVideoGraph*& slot, BOOL& bOwns, CVideoGraph* pGraph, BOOL bNewOwns, CVideoGraph** ppOld) {
  // With ppOld the previous graph goes to the caller whether or not the document owned it. Without
  // it, an owned graph is destroyed unless the same graph is being set again; then only the
  // ownership flag changes.
  CVideoGraph* old = slot;
  if (ppOld) {
    *ppOld = old;
  } else if (old && bOwns && old != pGraph) {
    AudVideoSide().DeleteGraph(old);   // disconnects it first
  }
  slot = pGraph;
  bOwns = bNewOwns;
}

}  // namespace

// The non-throwing allocation leaves a null pointer when memory is short; Create and CreateCopy
// test for it before going on.
CAudDocument::CAudDocument() : m_pEnvelopes(new (std::nothrow) CAutomationTrkColl) {}

CAudDocument* CAudDocument::Create() {
  CAudDocument* doc = new (std::nothrow) CAudDocument();
  if (!doc) return nullptr;
  if (!doc->m_pEnvelopes || FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              (void**)&doc->m_pGraphBuilder))) {
    delete doc;
    return nullptr;
  }
  doc->m_p.lSampleRate = GetDefaultSampleRate();
  doc->m_p.nBitDepth = GetDefaultBitDepth();
  if (IFxFactory* f = FxFactory()) {
    const FxCounts& c = CachedFxCounts();
    doc->m_nLoops = c.nLoops;
    doc->m_nMasters = c.nMasters;
    // The trailing parentheses set every slot to null. If the third of four loops cannot be made,
    // the destructor releases the first two and skips the other two.
    if (c.nLoops > 0) doc->m_ppLoop = new IFxLoop*[(size_t)c.nLoops]();
    for (int i = 0; i < c.nLoops; i++) {
      IFxLoop* loop = nullptr;
      if (FAILED(f->CreateFxLoop(&loop)) || !loop) {
        delete doc;
        return nullptr;
      }
      doc->m_ppLoop[i] = loop;
      loop->SetIndex(i);
      // A loop's chain is told of the document only when the loop's flags announce one; for
      // masters and inserts TellChain tests the chain pointer alone.
      if (loop->GetFlags() & FXLOOP_FLAG_CHAIN) TellChain(loop, doc);
    }
    if (c.nMasters > 0) doc->m_ppMaster = new IFxMaster*[(size_t)c.nMasters]();
    for (int i = 0; i < c.nMasters; i++) {
      IFxMaster* master = nullptr;
      if (FAILED(f->CreateFxMaster(&master)) || !master) {
        delete doc;
        return nullptr;
      }
      doc->m_ppMaster[i] = master;
      master->SetOutputBus(i);
      TellChain(master, doc);
    }
    // Mix automation is optional: the document is still made without it, and SetupMixAutomation
    // then reports E_UNEXPECTED.
    if (FAILED(f->CreateMixAutomation(&doc->m_pMixAutomation))) doc->m_pMixAutomation = nullptr;
  }
  // Both graphs play the same video track. Each ownership flag is set only after its graph exists.
  if (!(doc->m_pVideoGraph = NewGraph(doc))) {
    delete doc;
    return nullptr;
  }
  doc->m_bOwnsVideoGraph = TRUE;
  if (!(doc->m_pThumbGraph = NewGraph(doc))) {
    delete doc;
    return nullptr;
  }
  doc->m_bOwnsThumbGraph = TRUE;
  // The project is told last, when the effects and both graphs are in place.
  if (IAudProjectAdvise* a = AudGetProjectAdvise()) a->OnDocCreated(doc);
  return doc;
}

CAudDocument* CAudDocument::CreateCopy() const {
  CAudDocument* doc = new (std::nothrow) CAudDocument();
  if (!doc) return nullptr;
  if (!doc->m_pEnvelopes) {
    delete doc;
    return nullptr;
  }
  for (int i = 0; i < m_inserts.GetCount(); i++) {
    IFxInsert* ins = m_inserts.GetValueAt(i);
    ins->AddRef();
    // The insert is stored with its new reference before its chain is tested, so that deleting the
    // copy on failure also releases that reference.
    doc->m_inserts.SetAt(m_inserts.GetKeyAt(i), ins);
    if (!ChainReadable(ins)) {
      delete doc;
      return nullptr;
    }
  }
  // The counts come from this document, not from the current factory, because they must match the
  // lengths of the arrays copied below.
  doc->m_nLoops = m_nLoops;
  doc->m_nMasters = m_nMasters;
  if (m_nLoops > 0 && m_ppLoop) doc->m_ppLoop = new IFxLoop*[(size_t)m_nLoops]();
  for (int i = 0; m_ppLoop && i < m_nLoops; i++) {
    // An empty slot in the source makes the whole copy fail, so a finished copy has no null entry
    // in this array.
    if (!m_ppLoop[i]) {
      delete doc;
      return nullptr;
    }
    (doc->m_ppLoop[i] = m_ppLoop[i])->AddRef();
  }
  if (m_nMasters > 0 && m_ppMaster) doc->m_ppMaster = new IFxMaster*[(size_t)m_nMasters]();
  for (int i = 0; m_ppMaster && i < m_nMasters; i++) {
    if (!m_ppMaster[i]) {
      delete doc;
      return nullptr;
    }
    (doc->m_ppMaster[i] = m_ppMaster[i])->AddRef();
  }
  // The effect objects, the mix automation and the filter graph are shared, not cloned: a change
  // made through one document is heard in the other.
  if ((doc->m_pMixAutomation = m_pMixAutomation)) m_pMixAutomation->AddRef();
  if ((doc->m_pGraphBuilder = m_pGraphBuilder)) m_pGraphBuilder->AddRef();
  CopyPropsTo(doc);
  try {
    // CopyPropsTo leaves envelopes out, so they are cloned here. The copy gets its own collection,
    // and changing the set in one document leaves the other's alone.
    if (m_pEnvelopes) doc->m_pEnvelopes = std::make_unique<CAutomationTrkColl>(*m_pEnvelopes);
  } catch (const std::bad_alloc&) {
    delete doc;
    return nullptr;
  }
  // Evaluation stops at the first failure. The graphs come first, over the copy's own track, and
  // the source track's properties are copied into that track afterwards.
  if (!CopyGraph(doc, m_pVideoGraph, m_bOwnsVideoGraph, doc->m_pVideoGraph, doc->m_bOwnsVideoGraph) ||
      !CopyGraph(doc, m_pThumbGraph, m_bOwnsThumbGraph, doc->m_pThumbGraph, doc->m_bOwnsThumbGraph) ||
      (m_pVideoTrack && (!doc->GetVideoTrack() || FAILED(m_pVideoTrack->CopyPropsTo(doc->GetVideoTrack()))))) {
    delete doc;
    return nullptr;
  }
  if (IAudProjectAdvise* a = AudGetProjectAdvise()) a->OnDocCreated(doc);
  return doc;
}

CAudDocument::~CAudDocument() {
  // The clips on the tracks belong to the song's events and stay.
  for (int i = 0; i < m_tracks.GetCount(); i++) {
    // Each track is emptied before it is deleted.
    CAudTrack* t = m_tracks.GetValueAt(i);
    t->RemoveAll();
    delete t;
  }
  m_tracks.RemoveAll();
  for (int i = 0; i < m_inserts.GetCount(); i++) m_inserts.GetValueAt(i)->Release();
  m_inserts.RemoveAll();
  for (int i = 0; m_ppLoop && i < m_nLoops; i++)
    if (m_ppLoop[i]) m_ppLoop[i]->Release();
  for (int i = 0; m_ppMaster && i < m_nMasters; i++)
    if (m_ppMaster[i]) m_ppMaster[i]->Release();
  delete[] m_ppLoop;
  delete[] m_ppMaster;
  if (m_pMixAutomation) m_pMixAutomation->Release();
  // The graphs go before the clips and the track they play.
  if (m_bOwnsThumbGraph && m_pThumbGraph && m_pThumbGraph != m_pVideoGraph) AudVideoSide().DeleteGraph(m_pThumbGraph);
  // A graph sitting in both slots was skipped above, so it is destroyed once, here, if this slot
  // owns it.
  if (m_bOwnsVideoGraph && m_pVideoGraph) AudVideoSide().DeleteGraph(m_pVideoGraph);
  m_pThumbGraph = m_pVideoGraph = nullptr;
  // The track object itself outlives this body and goes with its unique_ptr, after the graphs that
  // refer to it.
  if (m_pVideoTrack) m_pVideoTrack->RemoveAllClips();
  if (m_pGraphBuilder) m_pGraphBuilder->Release();
  // The tracks, inserts and graphs are already gone when the project hears of it.
  if (IAudProjectAdvise* a = AudGetProjectAdvise()) a->OnDocDestroyed(this);
}

// Tracks.

void CAudDocument::StoreTrack(int nTrack, CAudTrack* pTrack) {
  // The number must be free, as SetAt would drop the pointer of a track already there. The callers
  // ensure it: GetTrack looks first, SetTrack and SwapTrackDocument take the old one out. Document
  // and number are set before the notice, so that the advise sees a track that knows its place.
  m_tracks.SetAt(nTrack, pTrack);
  pTrack->SetDocument(this);
  pTrack->SetTrackNumber(nTrack);
  if (IAudTrackAdvise* a = TrackAdvise()) a->OnTrackAdded(pTrack);
}

CAudTrack* CAudDocument::TakeTrack(int nTrack) {
  CAudTrack* t = nullptr;
  if (!m_tracks.Lookup(nTrack, &t)) return nullptr;
  // The advise is told while the track is still in the dictionary. After that the track belongs to
  // the caller, who must store or delete it.
  if (IAudTrackAdvise* a = TrackAdvise()) a->OnTrackRemoved(t);
  m_tracks.RemoveKey(nTrack);
  return t;
}

CAudTrack* CAudDocument::GetTrack(int nTrack, BOOL bCreate) {
  CAudTrack* t = nullptr;
  if (m_tracks.Lookup(nTrack, &t)) return t;
  if (!bCreate) return nullptr;
  t = new (std::nothrow) CAudTrack();
  if (t) StoreTrack(nTrack, t);
  return t;
}

void CAudDocument::SetTrack(int nTrack, CAudTrack* pTrack) {
  if (CAudTrack* old = TakeTrack(nTrack)) {
    old->RemoveAll();
    delete old;
  }
  // A null track only empties the number.
  if (pTrack) StoreTrack(nTrack, pTrack);
}

BOOL CAudDocument::DestroyTrack(int nTrack) {
  CAudTrack* t = nullptr;
  if (!m_tracks.Lookup(nTrack, &t)) return TRUE;
  // The notice precedes the removal and the delete, so the advise still gets a live track with its
  // clips.
  if (IAudTrackAdvise* a = TrackAdvise()) a->OnTrackRemoved(t);
  if (!m_tracks.RemoveKey(nTrack)) return FALSE;
  t->RemoveAll();
  delete t;
  return TRUE;
}

BOOL CAudDocument::RenumberTrack(int nFrom, int nTo) {
  CAudTrack* t = nullptr;
  if (!m_tracks.Lookup(nFrom, &t)) return TRUE;
  if (nFrom == nTo) return TRUE;
  // A track already under the new number would be lost: refuse instead.
  if (m_tracks.Lookup(nTo)) return FALSE;
  // The track still carries its old number here, so the advise can see both numbers. Only the
  // track moves; an insert under nFrom stays there, and moving it is the work of RenumberFxInsert.
  if (IAudTrackAdvise* a = TrackAdvise()) a->OnTrackRenumbered(t, nTo);
  m_tracks.RemoveKey(nFrom);
  m_tracks.SetAt(nTo, t);
  t->SetTrackNumber(nTo);
  return TRUE;
}

void CAudDocument::ShiftTrack(int nFirst, int nDelta) {
  if (nDelta == 0) return;
  // Moving away from the tracks not yet visited keeps every target free.
  if (nDelta > 0) {
    // Adding the same amount to every key from nFirst up keeps their order, so the indexes stay
    // valid. With tracks 1, 2, 3, nFirst 2 and delta 1, 3 becomes 4 first, then 2 becomes 3, and 1
    // ends the loop.
    for (int i = m_tracks.GetCount() - 1; i >= 0; i--) {
      int n = m_tracks.GetKeyAt(i);
      if (n < nFirst) break;
      RenumberTrack(n, n + nDelta);
    }
  } else {
    for (int i = 0; i < m_tracks.GetCount();) {
      int n = m_tracks.GetKeyAt(i);
      // With tracks 1, 3, 4, nFirst 3 and delta -1, 3 becomes 2 and then 4 becomes 3. A track
      // whose target is taken, such as 2 moving to an existing 1, keeps its number and the walk
      // goes on.
      if (n >= nFirst && RenumberTrack(n, n + nDelta)) {
        // The dictionary is sorted: the moved track may now sit before i.
        i = m_tracks.FindIndex(n + nDelta) + 1;
        continue;
      }
      i++;
    }
  }
}

IFxInsert* CAudDocument::TakeInsert(int nTrack, CAudTrack* pTrack) {
  IFxInsert* ins = nullptr;
  if (!m_inserts.Lookup(nTrack, &ins)) return nullptr;
  // The notice goes out while the insert is still stored. The document's reference then passes to
  // the caller, so no count changes.
  if (IAudTrackAdvise* a = TrackAdvise()) a->OnInsertRemoved(pTrack, ins);
  m_inserts.RemoveKey(nTrack);
  return ins;
}

void CAudDocument::SwapTrackDocument(int nTrack, CAudDocument* pOther) {
  if (!pOther || pOther == this) return;
  // All four objects are taken out before any is stored, so neither document has an occupied
  // number when the other's track arrives. Either side may have none, in which case the other
  // document ends up without one.
  CAudTrack* mine = TakeTrack(nTrack);
  CAudTrack* theirs = pOther->TakeTrack(nTrack);
  IFxInsert* myIns = TakeInsert(nTrack, mine);
  IFxInsert* theirIns = pOther->TakeInsert(nTrack, theirs);
  if (mine) pOther->StoreTrack(nTrack, mine);
  if (theirs) StoreTrack(nTrack, theirs);
  if (theirIns) {
    m_inserts.SetAt(nTrack, theirIns);
    // An insert without a track beside it is moved too, but the advise is not told of it.
    if (IAudTrackAdvise* a = TrackAdvise(); a && theirs) a->OnInsertAdded(theirs, theirIns);
  }
  if (myIns) {
    pOther->m_inserts.SetAt(nTrack, myIns);
    if (IAudTrackAdvise* a = TrackAdvise(); a && mine) a->OnInsertAdded(mine, myIns);
  }
}

LONG CAudDocument::CalcDuration() const {
  // A document without tracks lasts 0.
  LONG d = 0;
  for (int i = 0; i < m_tracks.GetCount(); i++) d = std::max(d, m_tracks.GetValueAt(i)->GetDuration());
  return d;
}

BOOL CAudDocument::ScanForSoloTracks() {
  // HasSoloTracks answers from the flag stored here without looking at the tracks. The scan ends
  // at the first soloed track.
  m_p.bSolo = FALSE;
  for (int i = 0; i < m_tracks.GetCount() && !m_p.bSolo; i++) m_p.bSolo = m_tracks.GetValueAt(i)->GetSolo() ? TRUE : FALSE;
  return m_p.bSolo;
}

// Effects.

IFxInsert* CAudDocument::GetFxInsert(int nTrack, BOOL bCreate) {
  IFxFactory* f = FxFactory();
  // The factory is asked for first, so without one the answer is null even for a number that has
  // an insert.
  if (!f) return nullptr;
  IFxInsert* ins = nullptr;
  if (m_inserts.Lookup(nTrack, &ins)) return ins;
  if (!bCreate) return nullptr;
  // An insert needs a track, so one is made if missing; it stays even when the insert then cannot
  // be created.
  CAudTrack* t = GetTrack(nTrack, TRUE);
  if (FAILED(f->CreateFxInsert(&ins)) || !ins) return nullptr;
  m_inserts.SetAt(nTrack, ins);
  TellChain(ins, this);
  if (IAudTrackAdvise* a = TrackAdvise()) a->OnInsertAdded(t, ins);
  return ins;
}

BOOL CAudDocument::DestroyFxInsert(int nTrack) {
  IFxInsert* ins = nullptr;
  if (!m_inserts.Lookup(nTrack, &ins)) return TRUE;
  // The track is looked up without creating it, so the advise may get a null track here.
  if (IAudTrackAdvise* a = TrackAdvise()) a->OnInsertRemoved(GetTrack(nTrack, FALSE), ins);
  if (!m_inserts.RemoveKey(nTrack)) return FALSE;
  ins->Release();
  return TRUE;
}

BOOL CAudDocument::AddFxInsert(int nTrack, IFxInsert* pInsert) {
  IFxInsert* ins = nullptr;
  if (!pInsert || m_inserts.Lookup(nTrack, &ins)) return FALSE;
  CAudTrack* t = GetTrack(nTrack, TRUE);
  // The caller's reference is kept as it is, without AddRef; the destructor or DestroyFxInsert
  // releases it.
  m_inserts.SetAt(nTrack, pInsert);
  TellChain(pInsert, this);
  if (IAudTrackAdvise* a = TrackAdvise()) a->OnInsertAdded(t, pInsert);
  return TRUE;
}

void CAudDocument::RenumberFxInsert(int nFrom, int nTo) {
  IFxInsert* ins = nullptr;
  if (nFrom == nTo || !m_inserts.Lookup(nFrom, &ins)) return;
  IFxInsert* displaced = nullptr;
  // The insert already under nTo loses its reference here, before its entry is overwritten. The
  // moved insert keeps the one it has.
  if (m_inserts.Lookup(nTo, &displaced)) displaced->Release();
  m_inserts.RemoveKey(nFrom);
  m_inserts.SetAt(nTo, ins);
}

int CAudDocument::GetFxLoopCount() { return CachedFxCounts().nLoops; }
int CAudDocument::GetFxMasterCount() { return CachedFxCounts().nMasters; }

void CAudDocument::SetFxLoop(int i, IFxLoop* pLoop) {
  if (m_ppLoop[i]) m_ppLoop[i]->Release();
  m_ppLoop[i] = pLoop;
}

void CAudDocument::SetFxMaster(int i, IFxMaster* pMaster) {
  if (m_ppMaster[i]) m_ppMaster[i]->Release();
  m_ppMaster[i] = pMaster;
}

// Format and files.

CVideoTrack* CAudDocument::GetVideoTrack() {
  // Made on first use. If memory is short the result is null and the next call tries again.
  if (!m_pVideoTrack) m_pVideoTrack.reset(new (std::nothrow) CVideoTrack);
  return m_pVideoTrack.get();
}

void CAudDocument::SetVideoGraph(CVideoGraph* pGraph, BOOL bOwns, CVideoGraph** ppOld) {
  ReplaceGraph(m_pVideoGraph, m_bOwnsVideoGraph, pGraph, bOwns, ppOld);
}

void CAudDocument::SetThumbnailGraph(CVideoGraph* pGraph, BOOL bOwns, CVideoGraph** ppOld) {
  ReplaceGraph(m_pThumbGraph, m_bOwnsThumbGraph, pGraph, bOwns, ppOld);
}

IGraphBuilder* CAudDocument::GetGraphBuilder() const {
  if (m_pGraphBuilder) m_pGraphBuilder->AddRef();
  return m_pGraphBuilder;
}

BOOL CAudDocument::SetSampleRate(LONG lRate, BOOL bForce) {
  // Forcing unfixes the rate first. A later unforced call with the fixed rate succeeds without
  // asking the device, while any other rate is refused.
  if (bForce) m_p.bRateFixed = FALSE;
  if (m_p.bRateFixed) return lRate == m_p.lSampleRate;
  // Without a wave device any rate is accepted.
  if (IWaveDev* d = AudGetWaveDev(); d && !d->IsSampleRateSupported((int)lRate)) return FALSE;
  m_p.lSampleRate = lRate;
  m_p.bRateFixed = TRUE;
  return TRUE;
}

BOOL CAudDocument::SetBitDepth(int nBits, BOOL bForce) {
  // This limit comes before the force flag, so forcing does not get past it: more than 16 bits
  // needs a track maximum of exactly 0x7FFFFFFF.
  if (AudGetMaxTracks() != 0x7FFFFFFF && nBits > 16) {
    AudFail(AUDERR_BADFORMAT);
    return FALSE;
  }
  if (bForce) m_p.bDepthFixed = FALSE;
  if (m_p.bDepthFixed) return nBits == m_p.nBitDepth;
  if (IWaveDev* d = AudGetWaveDev(); d && !d->IsBitDepthSupported(nBits)) return FALSE;
  m_p.nBitDepth = nBits;
  m_p.bDepthFixed = TRUE;
  return TRUE;
}

BOOL CAudDocument::QuerySampleRate(LONG lRate) {
  IWaveDev* d = AudGetWaveDev();
  return d ? d->IsSampleRateSupported((int)lRate) : TRUE;
}

LONG CAudDocument::GetDefaultSampleRate() {
  IWaveDev* d = AudGetWaveDev();
  return d ? d->GetDefaultSampleRate() : 44100;
}

int CAudDocument::GetDefaultBitDepth() {
  IWaveDev* d = AudGetWaveDev();
  return d ? d->GetDefaultBitDepth() : 16;
}

BOOL CAudDocument::SetDataPath(LPCSTR pszDir) {
  if (!pszDir || access(pszDir, F_OK) != 0) return FALSE;
  m_p.strDataPath = pszDir;
  return TRUE;
}

LONG CAudDocument::GetNow() const {
  // The position read is stored, so after playback stops the last one remains the answer. A pinned
  // now skips the transport altogether.
  if (!m_bNowPinned && CAudTransport::GetPlayDocument() == this && CAudTransport::IsPlaying()) {
    // A position the device could not read (-1) is no position: the last stays.
    const LONG l = CAudTransport::GetPosition();
    if (l >= 0) m_p.lNow = l;
  }
  return m_p.lNow;
}

HRESULT CAudDocument::MakeTempName(std::string& out, LPCSTR pszPrefix, LPCSTR pszExt, LPCSTR pszDir) const {
  // The folder is the caller's, else the data path, else the engine's setting; an empty string
  // passed by the caller does not fall through to the others.
  std::string dir = pszDir ? pszDir : !m_p.strDataPath.empty() ? m_p.strDataPath : AudSettingDataDir();
  // A name without a folder would be made in the working folder.
  if (dir.empty()) return AUDERR_CANTOPEN;
  if (dir.back() != '/') dir += '/';
  const char* prefix = pszPrefix ? pszPrefix : "~";
  const char* ext = pszExt ? pszExt : "WAV";
  // Only a name already taken is worth another stamp. Any other error, such as a missing folder,
  // would repeat and ends the loop at once.
  for (int attempt = 0; attempt < 5; attempt++) {
    std::string name = dir + prefix + AudNextTempStamp(TRUE) + "." + ext;
    // The exclusive create reserves the name: no other caller is given it.
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      out = name;
      return S_OK;
    }
    if (errno != EEXIST) break;
  }
  return AUDERR_CANTOPEN;
}

void CAudDocument::DiscardTempName(const std::string& strName) {
  // A file reference made over the name owns the file from then on (and
  // deletes it with its last release).
  if (strName.empty() || CFileRef::Probe(strName.c_str())) return;
  // Only an empty regular file is removed, so anything written under the name survives.
  struct stat st;
  if (stat(strName.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
    unlink(strName.c_str());
}

// Controllers and properties.

void CAudDocument::SetCurrentCtrlValue(int nChannel, int nController, int nValue) {
  AudSetCtrlValue(m_ctrlValues, nChannel, nController, nValue);
}

int CAudDocument::GetCurrentCtrlValue(int nChannel, int nController) const {
  return AudGetCtrlValue(m_ctrlValues, nChannel, nController);
}

void CAudDocument::CopyPropsTo(CAudDocument* pOther) const {
  if (!pOther || pOther == this) return;
  // The whole struct is assigned into the other's m_p, which stays where it is, so an address from
  // GetSampleRateAddress remains valid and shows the new rate.
  pOther->m_p = m_p;
  AudCopyCtrlValues(m_ctrlValues, pOther->m_ctrlValues);
}

void CAudDocument::SwapPropsWith(CAudDocument* pOther) {
  if (!pOther || pOther == this) return;
  std::swap(m_p, pOther->m_p);
  std::swap(m_pEnvelopes, pOther->m_pEnvelopes);
  // The controller values are exchanged by three copies through a temporary dictionary.
  CDict<int, int> mine;
  AudCopyCtrlValues(m_ctrlValues, mine);
  AudCopyCtrlValues(pOther->m_ctrlValues, m_ctrlValues);
  AudCopyCtrlValues(mine, pOther->m_ctrlValues);
}

namespace {

// One value to one parameter of a found control, at time 0.
BOOL SendValue(IFilterAutomation* pFilter, DWORD dwParam, float fValue) {
  const AUTOMATIONPOINTREC pt{0, fValue, 0};
  return SUCCEEDED(pFilter->SetParamPoints(&dwParam, 1, &pt));
}

// A balance from a stored controller value, centre when none.
float Balance(int nValue) { return (float)(nValue < 0 ? 64 : nValue) * (1.0f / 127.0f); }
// Stored values that were never set read as -1, so a negative value selects the default.
int Or(int nValue, int nDefault) { return nValue < 0 ? nDefault : nValue; }

// The found control is released when the lookup goes out of scope.
struct CFound {
  IFilterAutomation* p = nullptr;
  DWORD dwParam = 0;
  ~CFound() {
    if (p) p->Release();
  }
};

// The pan envelope the track plays: its clips' pan envelopes where they
// sound, the track's automation pan elsewhere.
BOOL SendPanEnvelope(CAudTrack* t, IFilterAutomation* pFilter, DWORD dwParam, LONG lRate) {
  // Starts as a flat envelope at the track's pan. Cleanup is held off while points are added and
  // run once at the end.
  CAutomationTrack env(t->GetAutomationPan());
  env.SetAutoCleanup(FALSE);
  AudFlatNode* pNodes = nullptr;
  int nNodes = 0;
  if (!t->Flatten(0, t->GetDuration() + 1, &pNodes, &nNodes, TRUE)) return FALSE;
  BOOL bOk = TRUE, bTrackPan = TRUE;
  for (int k = 0; bOk && k < nNodes; ++k) {
    LONG e = 0;
    CAudEvent* ev = t->GetAt(pNodes[k].nEvent, &e, nullptr);
    if (const CAutomationTrack* pan = ev->GetAutomationTrack(AUDENV_PAN)) {
      // Clip envelopes count from the clip's start. For a clip at 1000 that sounds from 1500 to
      // 3000, its points 500 to 2000 are pasted at 1500.
      bOk = env.Paste(pNodes[k].lFrom, pan, pNodes[k].lFrom - e, pNodes[k].lTo - e);
      bTrackPan = FALSE;
    } else if (!bTrackPan) {
      bOk = env.Insert(AutomationPoint{e, t->GetAutomationPan(), 0}) >= 0;
      bTrackPan = TRUE;
    }
  }
  CoTaskMemFree(pNodes);
  if (!bOk) return FALSE;
  env.SetAutoCleanup(TRUE);
  env.Cleanup();
  // The parameter after the control's volume is its pan.
  const DWORD dwPan = dwParam + 1;
  for (int i = env.GetSize() - 1; i >= 0; --i) {
    // Samples become units of 100 nanoseconds: sample 22050 at 44100 gives 5000000, half a second.
    // The widening comes before the product, which would pass 32 bits from sample 215 on. A rate
    // of 0 or less divides by 1 instead.
    const AUTOMATIONPOINTREC pt{(LONGLONG)env[i].lSample * 10000000 / (lRate > 0 ? lRate : 1), env[i].fValue,
                                env[i].nShape};
    if (FAILED(pFilter->SetParamPoints(&dwPan, 1, &pt))) return FALSE;
  }
  return TRUE;
}

}  // namespace

LONG CAudDocument::SetupMixAutomation() {
  IMixAutomation* pAuto = m_pMixAutomation;
  if (!pAuto) return AudFail(E_UNEXPECTED);
  // Old automation is cleared first, so what follows starts from nothing.
  if (!pAuto->ClearAutomation()) return AudFail(E_FAIL);
  for (int i = 0; i < m_nLoops; ++i) {
    CFound m, r;
    // The loop number serves as the controller channel. A control that is not found is skipped,
    // but a failed send ends everything with 0. An unset master plays at full 127, an unset return
    // at 0.
    if (pAuto->FindAuxMaster(i, &m.p, &m.dwParam) && m.p &&
        (!SendValue(m.p, m.dwParam, AudMidiVolToGain(Or(GetCurrentCtrlValue(i, 95), 127))) ||
         !SendValue(m.p, m.dwParam + 1, Balance(GetCurrentCtrlValue(i, 96)))))
      return 0;
    if (pAuto->FindAuxReturn(i, &r.p, &r.dwParam) && r.p &&
        (!SendValue(r.p, r.dwParam, AudMidiVolToGain(Or(GetCurrentCtrlValue(i, 92), 0))) ||
         !SendValue(r.p, r.dwParam + 1, Balance(GetCurrentCtrlValue(i, 93)))))
      return 0;
  }
  IWaveDev* pDev = AudGetWaveDev();
  const int nBusses = pDev ? pDev->GetMainBusCount() : 0;
  for (int b = 0; b < nBusses; ++b) {
    CFound c;
    // Bus 9, for example, uses controller 41 on channels 2 and 3, which feed two neighbouring
    // parameters. Unset values count as 103, and the velocity law is used here, not the volume law
    // of the loops.
    const int nCtl = GetMainVolCtrlNum(b), nChan = GetMainVolChanNum(b);
    if (pAuto->FindMainControl(b, &c.p, &c.dwParam) && c.p &&
        (!SendValue(c.p, c.dwParam, AudMidiVelToGain(Or(GetCurrentCtrlValue(nChan, nCtl), 103))) ||
         !SendValue(c.p, c.dwParam + 1, AudMidiVelToGain(Or(GetCurrentCtrlValue(nChan + 1, nCtl), 103)))))
      return 0;
  }
  for (int k = 0; k < m_tracks.GetCount(); ++k) {
    CAudTrack* t = m_tracks.GetValueAt(k);
    CFound c;
    // Archived tracks and tracks unknown to the mix automation are passed over without failing.
    if (!t || t->IsArchive() || !pAuto->FindTrack(t->GetTrackNumber(), &c.p, &c.dwParam) || !c.p) continue;
    if (!SendValue(c.p, c.dwParam, t->GetAutomationVolume())) return 0;
    for (int j = 0; j < m_nLoops; ++j) {
      CFound s;
      // Send levels come from the track's own controller values, with the loop number as channel;
      // an unset send is 0.
      if (pAuto->FindSend(t->GetTrackNumber(), j, &s.p, &s.dwParam) && s.p &&
          (!SendValue(s.p, s.dwParam, AudMidiVolToGain(Or(t->GetCurrentCtrlValue(j, 91), 0))) ||
           !SendValue(s.p, s.dwParam + 1, Balance(t->GetCurrentCtrlValue(j, 94)))))
        return 0;
    }
    if (!SendPanEnvelope(t, c.p, c.dwParam, m_p.lSampleRate)) return 0;
  }
  return 1;
}
