// A stand-in for the engine in tests of the song model: it answers with the
// state and the instruments the test gives it, and records what the model
// pushed, one line a call, in order. Installed for its lifetime.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CEvent.h"
#include "CMidiEcho.h"
#include "CSeq.h"
#include "CSysxBank.h"
#include "CTrack.h"
#include "ISeqSongEngine.h"

// Instances must go in the reverse order of their making, because each one puts back the engine
// that it found installed.
class CStandInSongEngine final : public ISeqSongEngine {
 public:
  // The test fills this in directly, and GetState hands out a copy of it as it stands at each
  // call.
  SeqSongEngineState state;
  std::map<std::pair<int, int>, int> bankSelMethods;  // (port, channel) -> method
  BOOL bCachingPort = FALSE;
  std::vector<std::string> pushed;

  // SeqSetSongEngine returns the engine it replaces, kept for the destructor. m_pOld is declared
  // last, so the list and the map are built before this object is installed and can be called.
  CStandInSongEngine() : m_pOld(SeqSetSongEngine(this)) {}
  ~CStandInSongEngine() { SeqSetSongEngine(m_pOld); }
  CStandInSongEngine(const CStandInSongEngine&) = delete;
  CStandInSongEngine& operator=(const CStandInSongEngine&) = delete;

  // What was pushed since the last call; then forgets it.
  std::vector<std::string> Take() { return std::exchange(pushed, {}); }

  SeqSongEngineState GetState() override { return state; }
  void TrackOutputChanged(CTrack* t) override { Push("output " + N(t->m_nNumber)); }
  void SendTrackEvent(CTrack* t, const CEvent& e) override {
    // Two line shapes exist: a patch is written with bank, patch and bank select method, and
    // whatever else arrives is written as a controller number and value.
    if (e.GetType() == CEvent::Patch)
      Push("send " + N(t->m_nNumber) + " patch " + N(e.GetBank()) + " " + N(e.GetPatch()) + " method " +
           N(e.GetBankSelMethod()));
    else
      Push("send " + N(t->m_nNumber) + " controller " + N(e.GetCtrlNum()) + " " + N(e.GetCtrlValue()));
  }
  void SetTrackFilter(SeqTrackFilter kind, int nTrack, BOOL bOn, int nChannel, int nNumber) override {
    Push("filter " + N(kind) + " track " + N(nTrack) + (bOn ? " on " : " off ") + N(nChannel) + " " + N(nNumber));
  }
  void SongSettingChanged(CSeq*, SeqSongSetting setting) override {
    // The setting's value is the index, so these names must stay in the order of SeqSongSetting
    // and cover each of its values.
    static const char* const kNames[] = {"loop", "input filter", "sync output"};
    Push(std::string("setting ") + kNames[setting]);
  }
  void TempoEntryChanged(CSeq*, const CTempoMap*, int nIndex) override { Push("tempo entry " + N(nIndex)); }
  void TempoRatioChanged(CSeq*, int nRatio64) override { Push("tempo ratio " + N(nRatio64)); }
  void ApplyEcho(const CMidiEcho& echo, int nLocalOnPort) override {
    Push("echo mode " + N(echo.m_nMode) + " port " + N(echo.m_nPort) + " channel " + N(echo.m_nChannel) +
         " local-on " + N(nLocalOnPort));
  }
  void SendSysxBankIfMarked(CSysxBank* pBank) override { Push("sysx " + N(pBank->GetNumber())); }
  // Answers from the test's flag and records nothing, so the query does not show up in Take.
  BOOL AnyPortCachesPatches() override { return bCachingPort; }
  BOOL UpdatePatchCache(const CSeq*) override {
    Push("patch cache");
    return TRUE;
  }
  int GetBankSelMethod(int nPort, int nChannel) override {
    // A lookup by find leaves the map as it is; a port and channel the test did not set give -1.
    auto it = bankSelMethods.find({nPort, nChannel});
    return it == bankSelMethods.end() ? -1 : it->second;
  }
  // No insert is ever created here, so destroying has nothing to release and there is no chain to
  // return.
  CMidiFxInsert* CreateMidiFxInsert(CSeq*) override { return nullptr; }
  void DestroyMidiFxInsert(CMidiFxInsert*) override {}
  IFxChain* GetMidiFxChain(CMidiFxInsert*) override { return nullptr; }

 private:
  static std::string N(long n) { return std::to_string(n); }
  void Push(std::string s) { pushed.push_back(std::move(s)); }
  ISeqSongEngine* m_pOld;
};
