#include "ISeqSongEngine.h"

#include <atomic>

namespace {

std::atomic<SEQDESTROYINSERTPROC> g_pfnDestroyInsert{nullptr};
std::atomic<SEQINSERTCHAINPROC> g_pfnInsertChain{nullptr};

// The engine while it is not open: plays nothing, sends nothing, has no
// devices.
class CClosedSongEngine final : public ISeqSongEngine {
 public:
  SeqSongEngineState GetState() override { return SeqSongEngineState(); }
  void TrackOutputChanged(CTrack*) override {}
  void SendTrackEvent(CTrack*, const CEvent&) override {}
  void SetTrackFilter(SeqTrackFilter, int, BOOL, int, int) override {}
  void SongSettingChanged(CSeq*, SeqSongSetting) override {}
  void TempoEntryChanged(CSeq*, const CTempoMap*, int) override {}
  void TempoRatioChanged(CSeq*, int) override {}
  void ApplyEcho(const CMidiEcho&, int) override {}
  void SendSysxBankIfMarked(CSysxBank*) override {}
  BOOL AnyPortCachesPatches() override { return FALSE; }
  // Nothing refused, as there is no device to cache on.
  BOOL UpdatePatchCache(const CSeq*) override { return TRUE; }
  int GetBankSelMethod(int, int) override { return -1; }
  CMidiFxInsert* CreateMidiFxInsert(CSeq*) override { return nullptr; }
  void DestroyMidiFxInsert(CMidiFxInsert* pInsert) override {
    // Does nothing until a procedure is registered. The pointer is loaded once, so the one tested
    // is the one called.
    if (SEQDESTROYINSERTPROC fn = g_pfnDestroyInsert.load()) fn(pInsert);
  }
  IFxChain* GetMidiFxChain(CMidiFxInsert* pInsert) override {
    SEQINSERTCHAINPROC fn = g_pfnInsertChain.load();
    return fn ? fn(pInsert) : nullptr;
  }
};

CClosedSongEngine g_ClosedEngine;
// Written on the user-interface thread at open and close; read by the
// engine's threads too (the time master reads a song's play time).
std::atomic<ISeqSongEngine*> g_pEngine{nullptr};

}  // namespace

ISeqSongEngine* SeqSongEngine() {
  ISeqSongEngine* p = g_pEngine.load(std::memory_order_acquire);
  return p ? p : &g_ClosedEngine;
}

void SeqSetMidiFxInsertProcs(SEQDESTROYINSERTPROC pfnDestroy, SEQINSERTCHAINPROC pfnChain) {
  g_pfnDestroyInsert = pfnDestroy;
  g_pfnInsertChain = pfnChain;
}

// The release half pairs with the acquire load in SeqSongEngine, so a thread that sees the pointer
// also sees what was written to the engine before it was installed.
ISeqSongEngine* SeqSetSongEngine(ISeqSongEngine* pEngine) { return g_pEngine.exchange(pEngine, std::memory_order_acq_rel); }

int ISeqSongEngine::SendSysxBank(CSysxBank*, ISysxSend*) { return 3; }
int ISeqSongEngine::ReceiveSysxBank(CSysxBank*, ISysxReceive*, const BYTE*, DWORD) { return 2; }

BOOL ISeqSongEngine::IsPlaySong(const CSeq* pSeq) { return pSeq && GetState().pPlaySong == pSeq; }

BOOL ISeqSongEngine::IsPlayingSong(const CSeq* pSeq) {
  if (!pSeq) return FALSE;
  // One snapshot, so both tests look at the same state.
  SeqSongEngineState s = GetState();
  return s.bPlaying && s.pPlaySong == pSeq;
}

int ISeqSongEngine::PortToAudioOutput(int nPort) { return AudioOutputOfPort(nPort, GetState().nAudioOutputs); }

int ISeqSongEngine::WrapAudioPort(int n) { return AudioPortOf(n, GetState().nAudioOutputs); }

// With 4 outputs, port -1 gives 3 and port -4 gives 0; port 0 gives 4 and port -5 gives -1, both
// out of range, so the result is -1.
int ISeqSongEngine::AudioOutputOfPort(int nPort, int nAudioOutputs) {
  if (nAudioOutputs <= 0) return -1;
  int o = nAudioOutputs + nPort;
  return o >= 0 && o < nAudioOutputs ? o : -1;
}

// The reverse mapping for n of 0 or more: with 4 outputs, n = 5 wraps to 1 and gives port -3,
// which AudioOutputOfPort turns back into 1.
int ISeqSongEngine::AudioPortOf(int n, int nAudioOutputs) {
  if (nAudioOutputs <= 0) return 0;
  return (n % nAudioOutputs) - nAudioOutputs;
}
