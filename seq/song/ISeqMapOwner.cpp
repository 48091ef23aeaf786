#include "ISeqMapOwner.h"

namespace {

class CDefaultMapOwner : public ISeqMapOwner {
 public:
  int GetTimebase(const CSeq*) override { return 120; }
  LONG GetSampleRate(const CSeq*) override { return 44100; }
  CTempoMap* GetTempoMap(const CSeq*) override { return nullptr; }
  CMeterKeyMap* GetMeterKeyMap(const CSeq*) override { return nullptr; }
};

CDefaultMapOwner g_DefaultOwner;
ISeqMapOwner* g_pOwner = nullptr;

}  // namespace

ISeqMapOwner* SeqSetMapOwner(ISeqMapOwner* pOwner) {
  ISeqMapOwner* pOld = g_pOwner;
  g_pOwner = pOwner;
  return pOld;
}

ISeqMapOwner* SeqGetMapOwner() { return g_pOwner ? g_pOwner : &g_DefaultOwner; }
