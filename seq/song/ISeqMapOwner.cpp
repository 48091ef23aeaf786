#include "ISeqMapOwner.h"

#include <atomic>

namespace {

class CDefaultMapOwner : public ISeqMapOwner {
 public:
  int GetTimebase(const CSeq*) override { return 120; }
  LONG GetSampleRate(const CSeq*) override { return 44100; }
  CTempoMap* GetTempoMap(const CSeq*) override { return nullptr; }
  CMeterKeyMap* GetMeterKeyMap(const CSeq*) override { return nullptr; }
};

CDefaultMapOwner g_DefaultOwner;
std::atomic<ISeqMapOwner*> g_pOwner{nullptr};

}  // namespace

ISeqMapOwner* SeqSetMapOwner(ISeqMapOwner* pOwner) { return g_pOwner.exchange(pOwner); }

BOOL SeqInstallMapOwnerIfNone(ISeqMapOwner* pOwner) {
  ISeqMapOwner* expected = nullptr;
  return g_pOwner.compare_exchange_strong(expected, pOwner) || expected == pOwner;
}

ISeqMapOwner* SeqGetMapOwner() {
  ISeqMapOwner* p = g_pOwner.load();
  return p ? p : &g_DefaultOwner;
}
