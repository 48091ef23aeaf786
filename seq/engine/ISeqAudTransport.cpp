/*
 * Holds the one pointer through which the engine reaches the audio transport, and the default
 * object it points to while no other is installed. Because the setter turns null into that object,
 * callers can use the getter's result without a null test.
 */
#include "ISeqAudTransport.h"

namespace {

class CNoAudTransport final : public ISeqAudTransport {
public:
  BOOL IsHardwareInstalled() override { return FALSE; }
  // Commands report success and queries report nothing there, so a caller that checks results
  // carries on without audio instead of seeing a failure.
  BOOL SetTimeMaster(CAudTimeMaster*, void*) override { return TRUE; }
  void SetTimeAdvise(CAudTimeAdvise*, CAudTimeAdvise*) override {}
  BOOL EnableLoopPlay(LONG, LONG) override { return TRUE; }
  BOOL DisableLoopPlay() override { return TRUE; }
  BOOL PreRoll() override { return TRUE; }
  BOOL Start() override { return TRUE; }
  BOOL Stop() override { return TRUE; }
  BOOL StartRecord() override { return TRUE; }
  BOOL StopRecord() override { return TRUE; }
  BOOL PumpData() override { return TRUE; }
  BOOL SetPosition(LONG) override { return TRUE; }
  LONG GetPosition() override { return 0; }
  LONG GetAudioDuration() override { return 0; }
  BOOL IsRecordEnabled() override { return FALSE; }
  BOOL IsMoreAudioRemaining() override { return FALSE; }
  BOOL IsMoreVideoRemaining() override { return FALSE; }
  BOOL LoopBack(LONGLONG) override { return TRUE; }
  LONG GetPlaySampleRate() override { return 0; }
  LONG GetPlayDocNow() override { return 0; }
  void SetPlayDocNow(LONG) override {}
  BOOL HasAudioToPlay() override { return FALSE; }
  BOOL IsAnyInputArmed() override { return FALSE; }
  BOOL HasVideo() override { return FALSE; }
  void StopVideo(LONGLONG) override {}
};

CNoAudTransport g_none;
ISeqAudTransport* g_pTransport = &g_none;

}  // namespace

ISeqAudTransport* SeqGetAudTransport() { return g_pTransport; }
// Takes no ownership: a replaced transport is neither stopped nor freed here, and an installed one
// must outlive its use.
void SeqSetAudTransport(ISeqAudTransport* pTransport) { g_pTransport = pTransport ? pTransport : &g_none; }
