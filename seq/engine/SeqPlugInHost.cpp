#include "SeqPlugInHost.h"

#include <new>
#include <utility>

#include "CDict.h"
#include "CMidiDataQueue.h"
#include "CMidiEventQueue.h"
#include "CMidiFxChain.h"
#include "CMidiFxInsert.h"
#include "CSeq.h"
#include "CTrack.h"
#include "ISeqSongEngine.h"
#include "SeqEngine.h"
#include "SeqInput.h"
#include "SeqPump.h"
#include "com/ObjBase.h"

namespace {

// Per track: the second queue a chain's plug-ins write into, sharing the
// buffer factory of the track's queue. Kept between windows so that a
// window makes none; when a chain ends in it, the pump keeps it as the
// track's queue and the track's old queue becomes the spare. Play thread
// (and the user-interface thread for the first window of a start).
CDict<int, CMidiEventQueue*>& Spares() {
  static auto* spares = new CDict<int, CMidiEventQueue*>(16);
  return *spares;
}

BOOL g_bInstalled = FALSE;

CMidiEventQueue* SpareFor(int nTrack, CMidiEventQueue* pIn) {
  CMidiEventQueue* q = nullptr;
  if (Spares().Lookup(nTrack, &q) && q->GetBufferFactory() == pIn->GetBufferFactory()) {
    q->RemoveAll();
    return q;
  }
  if (q) {
    q->Release();
    Spares().RemoveKey(nTrack);
  }
  q = new (std::nothrow) CMidiEventQueue(pIn->GetBufferFactory());
  if (q && !Spares().SetAt(nTrack, q)) {
    q->Release();
    q = nullptr;
  }
  return q;
}

// Calls fn on every element that answers IMfxEventFilter, in chain order.
template <class Fn>
void ForEachFilter(CMidiFxChain* chain, Fn fn) {
  for (int i = 0; i < chain->GetCount(); i++) {
    IMfxEventFilter* f = nullptr;
    IMfxEventFilter* el = chain->FilterAt(i);
    if (!el || FAILED(el->QueryInterface(IID_IMfxEventFilter, (void**)&f)) || !f) continue;
    fn(f);
    f->Release();
  }
}

void RunChain(CTrack* pTrack, LONG lStart, LONG lEnd, CMidiEventQueue** ppQueue) {
  CMidiFxChain* chain = SeqGetRunningChain(pTrack);
  if (!chain || !ppQueue || !*ppQueue) return;
  CMidiEventQueue* original = *ppQueue;
  CMidiEventQueue* in = original;
  CMidiEventQueue* out = SpareFor(pTrack->m_nNumber, original);
  if (!out) return;
  CMidiEventQueue* spare = out;
  // What a plug-in reports is ignored: the queues swap all the same.
  ForEachFilter(chain, [&](IMfxEventFilter* f) {
    f->OnEvents(lStart, lEnd - 1, in, out);
    in->RemoveAll();
    std::swap(in, out);
  });
  if (in == spare) {
    // The spare holds the result and goes to the pump, which releases the
    // track's old queue: that one, kept alive, is the spare from now on.
    original->AddRef();
    Spares().SetAt(pTrack->m_nNumber, original);
    original->RemoveAll();
    *ppQueue = spare;
  }
}

void Notify(int nWhat, LONG t1, LONG t2) {
  CSeq* pSeq = SeqGetPlaySong();
  if (!pSeq) return;
  for (int i = 0; i < pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = pSeq->m_Tracks.GetValueAt(i);
    CMidiFxChain* chain = SeqGetRunningChain(t);
    CMidiEventQueue* extra = nullptr;
    if (!chain || !SeqGetTrackQueues(t->m_nNumber, nullptr, &extra) || !extra) continue;
    ForEachFilter(chain, [&](IMfxEventFilter* f) {
      switch (nWhat) {
        case SEQNOTIFY_START: f->OnStart(t1, extra); break;
        case SEQNOTIFY_LOOP: f->OnLoop(t1, t2, extra); break;
        case SEQNOTIFY_STOP: f->OnStop(t1, extra); break;
        default: break;
      }
    });
  }
}

void RunLiveChain(CTrack* pTrack, CMidiDataQueue** ppIn, CMidiDataQueue** ppOut) {
  CMidiFxChain* chain = SeqGetRunningChain(pTrack);
  if (!chain || !ppIn || !ppOut) return;
  ForEachFilter(chain, [&](IMfxEventFilter* f) {
    (*ppOut)->RemoveAll();
    f->OnInput(*ppIn, *ppOut);
    (*ppIn)->RemoveAll();
    std::swap(*ppIn, *ppOut);
  });
}

}  // namespace

CMidiFxChain* SeqGetRunningChain(CTrack* pTrack) {
  if (!pTrack || !pTrack->m_pSeq || pTrack->IsAudioTrack()) return nullptr;
  CMidiFxInsert* ins = nullptr;
  if (!pTrack->m_pSeq->m_MidiFxInserts.Lookup(pTrack->m_nNumber, &ins) || !ins) return nullptr;
  CMidiFxChain* chain = ins->GetMidiChain();
  return chain->GetCount() > 0 ? chain : nullptr;
}

void SeqInstallPlugInHost() {
  if (g_bInstalled) return;
  g_bInstalled = SUCCEEDED(CoInitialize(nullptr));
  SeqSetMidiFxInsertProcs(SeqDestroyMidiFxInsert, SeqGetMidiFxChain);
  SeqSetPlugInChainProc(RunChain);
  SeqSetPlugInNotifyProc(Notify);
  SeqSetLiveInputChainProc(RunLiveChain);
}

void SeqRemovePlugInHost() {
  SeqSetPlugInChainProc(nullptr);
  SeqSetPlugInNotifyProc(nullptr);
  SeqSetLiveInputChainProc(nullptr);
  for (int i = 0; i < Spares().GetCount(); i++) Spares().GetValueAt(i)->Release();
  Spares().RemoveAll();
  if (g_bInstalled) CoUninitialize();
  g_bInstalled = FALSE;
}

// ---- the song's inserts ----

CMidiFxInsert* SeqCreateMidiFxInsert(CSeq* pSeq) { return new (std::nothrow) CMidiFxInsert(pSeq); }

void SeqDestroyMidiFxInsert(CMidiFxInsert* pInsert) { delete pInsert; }

IFxChain* SeqGetMidiFxChain(CMidiFxInsert* pInsert) { return pInsert ? pInsert->GetChain() : nullptr; }
