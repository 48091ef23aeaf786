/*
 * Keeps the process-wide pointer to the map owner in one atomic and falls back to a built-in owner
 * with fixed values while that pointer is null.
 */
#include "ISeqMapOwner.h"

#include <atomic>

namespace {

const int kDefaultTimebase = 120;
const LONG kDefaultSampleRate = 44100;

class CDefaultMapOwner : public ISeqMapOwner {
 public:
  int GetTimebase(const CSeq*) override { return kDefaultTimebase; }
  LONG GetSampleRate(const CSeq*) override { return kDefaultSampleRate; }
  SeqTimeBasis GetTimeBasis(const CSeq*) override {
    SeqTimeBasis b;
    // These constants last as long as the process, so the addresses stay good for any map.
    b.pTimebase = &kDefaultTimebase;
    b.pSampleRate = &kDefaultSampleRate;
    return b;
  }
  CTempoMap* GetTempoMap(const CSeq*) override { return nullptr; }
  CMeterKeyMap* GetMeterKeyMap(const CSeq*) override { return nullptr; }
};

CDefaultMapOwner g_DefaultOwner;

}  // namespace

std::atomic<ISeqMapOwner*> g_pSeqMapOwner{nullptr};

ISeqMapOwner* SeqSetMapOwner(ISeqMapOwner* pOwner) { return g_pSeqMapOwner.exchange(pOwner); }

BOOL SeqInstallMapOwnerIfNone(ISeqMapOwner* pOwner) {
  ISeqMapOwner* expected = nullptr;
  // A failed exchange stores the present owner in expected, so installing the same owner twice
  // still gives TRUE.
  return g_pSeqMapOwner.compare_exchange_strong(expected, pOwner) || expected == pOwner;
}

ISeqMapOwner* SeqGetMapOwner() {
  ISeqMapOwner* p = g_pSeqMapOwner.load();
  return p ? p : &g_DefaultOwner;
}

SeqTimeBasis SeqGetTimeBasis(const CSeq* pSeq, const ISeqMapOwner** ppFrom) {
  // One load serves both results, so the basis and *ppFrom belong to the same owner.
  ISeqMapOwner* p = g_pSeqMapOwner.load();
  *ppFrom = p;
  return (p ? p : &g_DefaultOwner)->GetTimeBasis(pSeq);
}
