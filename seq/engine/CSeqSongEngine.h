// The engine's side of ISeqSongEngine: what the song model asks of the
// engine and tells it, answered from the engine's state and passed to the
// timing core, the ports and the instruments. A successful SeqOpen installs
// it as its last step and SeqClose removes it as its last, so the model sees
// the engine from the moment it is open until it is wholly closed.
#pragma once

#include "ISeqSongEngine.h"

class CSeqSongEngine final : public ISeqSongEngine {
 public:
  // The one object of the process.
  static CSeqSongEngine& Get();
  static void Install();
  // Leaves another installed object (a test's stand-in) alone.
  static void Uninstall();

  SeqSongEngineState GetState() override;
  void TrackOutputChanged(CTrack* pTrack) override;
  void SendTrackEvent(CTrack* pTrack, const CEvent& event) override;
  void SetTrackFilter(SeqTrackFilter kind, int nTrack, BOOL bOn, int nChannel, int nNumber) override;
  void SongSettingChanged(CSeq* pSeq, SeqSongSetting setting) override;
  void TempoEntryChanged(CSeq* pSeq, const CTempoMap* pMap, int nIndex) override;
  void TempoRatioChanged(CSeq* pSeq, int nRatio64) override;
  void ApplyEcho(const CMidiEcho& echo, int nLocalOnPort) override;
  void SendSysxBankIfMarked(CSysxBank* pBank) override;
  int SendSysxBank(CSysxBank* pBank, ISysxSend* pProgress) override;
  int ReceiveSysxBank(CSysxBank* pBank, ISysxReceive* pProgress, const BYTE* pRequest, DWORD nRequestLength) override;
  BOOL AnyPortCachesPatches() override;
  BOOL UpdatePatchCache(const CSeq* pSeq) override;
  int GetBankSelMethod(int nPort, int nChannel) override;
  CMidiFxInsert* CreateMidiFxInsert(CSeq* pSeq) override;
  void DestroyMidiFxInsert(CMidiFxInsert* pInsert) override;
  IFxChain* GetMidiFxChain(CMidiFxInsert* pInsert) override;
  void SongDestroyed(CSeq* pSeq) override;
};
