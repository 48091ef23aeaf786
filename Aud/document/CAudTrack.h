// One audio track of an audio document: the clips placed on it at sample
// positions, its mixer settings, names and dates. The track points at its
// clips but does not own them: they belong to the song's events (only
// DestroyAndRemoveAll and DestroyClone destroy clips). It owns its play-time
// half, CAudTrackImp.
//
// Tracks carry no lock: callers that change a playing document stop
// playback around the change.
#pragma once

#include <ctime>
#include <string>

#include "CAudTrackImp.h"
#include "CDict.h"
#include "win32/Win32Types.h"

class CAudDocument;
class CAudEvent;

class CAudTrack {
 public:
  CAudTrack();
  // Gives a claimed output channel back to the device.
  virtual ~CAudTrack();
  CAudTrack(const CAudTrack&) = delete;
  CAudTrack& operator=(const CAudTrack&) = delete;

  CAudDocument* GetDocument() const { return m_pDoc; }
  void SetDocument(CAudDocument* pDoc) { m_pDoc = pDoc; }
  int GetTrackNumber() const { return m_nTrack; }
  void SetTrackNumber(int n) { m_nTrack = n; }
  CAudTrackImp* GetImp() const { return m_pImp; }

  // Placing clips. Among equal positions longer clips come first; a new clip
  // goes behind those of equal or greater duration. FALSE (E_OUTOFMEMORY)
  // when the track cannot grow.
  BOOL Add(LONG lPosition, CAudEvent* pEvent, int* pnIndex = nullptr);
  // The entry with exactly this clip at exactly this position, wherever it
  // stands in the array; FALSE (E_FAIL) when there is none.
  BOOL Remove(LONG lPosition, CAudEvent* pEvent);
  BOOL RemoveAt(int nIndex, int nCount = 1);
  // Empties the track; the clips are not destroyed.
  void RemoveAll();
  void DestroyAndRemoveAll();
  // Orders the clips by start sample, longer first among equal starts.
  void Sort();
  int GetLength() const { return m_pImp->GetSize(); }
  CAudEvent* GetAt(int i) const { return m_pImp->GetAt(i).m_pEvent; }
  // The clip and its start sample (not its position).
  CAudEvent* GetAt(int i, LONG* plStart, CAudEvent** ppEvent) const;
  LONG GetPositionAt(int i) const { return m_pImp->GetAt(i).m_lPosition; }
  // Overwrites an entry without reordering.
  void SetAt(int i, LONG lPosition, CAudEvent* pEvent);
  int IndexForSampleGE(LONG lPosition) const { return m_pImp->IndexForSampleGE(lPosition); }
  int IndexForSampleGT(LONG lPosition) const { return m_pImp->IndexForSampleGT(lPosition); }

  // The end of the last clip, in samples; 0 when empty.
  LONG GetDuration() const { return m_pImp->GetDuration(); }
  LONG RecalcDuration() { return m_pImp->RecalcDuration(); }

  // Settings.
  BOOL GetMute() const { return m_bMute; }
  void SetMute(BOOL b) { m_bMute = b; }
  BOOL GetSolo() const { return m_bSolo; }
  // Also rescans the document's solo flag.
  void SetSolo(BOOL b);
  BOOL GetArchive() const { return m_bArchive; }
  BOOL IsArchive() const { return m_bArchive; }
  // The driver is told before the flag is stored, so it sees both values.
  void SetArchive(BOOL b);
  // Whether the track is silenced: with any track of the document soloed,
  // exactly when this one is not; otherwise its mute flag.
  BOOL IsMuteOrNotSolo() const;
  BOOL IsPolyphonic() const { return m_bPoly; }
  void SetPolyphonic(BOOL b) { m_bPoly = b; }
  BOOL GetArm() const { return m_bArm; }
  void SetArm(BOOL b) { m_bArm = b; }
  BOOL GetInPhase() const { return m_bInPhase; }
  void SetInPhase(BOOL b) { m_bInPhase = b; }
  // Only stored and copied.
  int GetLink() const { return m_nLink; }
  void SetLink(int n) { m_nLink = n; }
  // 0..127, MIDI scale.
  int GetVolume() const { return m_nVolume; }
  void SetVolume(int n) { m_nVolume = n; }
  // 0 hard left, 64 centre, 127 hard right.
  int GetPan() const { return m_nPan; }
  void SetPan(int n) { m_nPan = n; }
  int GetVelPlus() const { return m_nVelPlus; }
  void SetVelPlus(int n) { m_nVelPlus = n; }
  // Samples added to every position at play time.
  int GetOffset() const { return m_nOffset; }
  void SetOffset(int n) { m_nOffset = n; }
  float GetAutomationVolume() const { return m_fAutoVol; }
  void SetAutomationVolume(float f) { m_fAutoVol = f; }
  float GetAutomationPan() const { return m_fAutoPan; }
  void SetAutomationPan(float f) { m_fAutoPan = f; }
  // Linear gain; in dB 0 at or below the document's depth's floor (-1e30 read back).
  float GetTrim() const { return m_fTrim; }
  void SetTrim(float f) { m_fTrim = f; }
  void SetTrimDB(float fDB);
  float GetTrimDB() const;
  // Bit (bus & 31): the track feeds effect loop bus.
  BOOL GetUseAuxBus(int nBus) const { return (m_dwAuxBus >> (nBus & 31)) & 1; }
  void SetUseAuxBus(int nBus, BOOL bOn);
  DWORD GetAuxBusses() const { return m_dwAuxBus; }
  int GetInputChannel() const { return m_nInput; }
  // Clamped to the device's inputs; TRUE.
  BOOL SetInputChannel(int nChannel);
  int GetOutputChannel() const { return m_nOutput; }
  // Gives the old channel back and claims the new one from the device;
  // FALSE when the device refuses it. TRUE without a device.
  BOOL SetOutputChannel(int nChannel);

  const std::string& GetName() const { return m_strName; }
  void SetName(const std::string& s) { m_strName = s; }
  const std::string& GetDirectory() const { return m_strDir; }
  void SetDirectory(const std::string& s) { m_strDir = s; }
  const std::string& GetComments() const { return m_strComments; }
  void SetComments(const std::string& s) { m_strComments = s; }
  time_t GetCreateTime() const { return m_tCreated; }
  time_t GetModTime() const { return m_tModified; }
  // 0 means now.
  void SetCreateTime(time_t t) { m_tCreated = t ? t : std::time(nullptr); }
  void SetModTime(time_t t) { m_tModified = t ? t : std::time(nullptr); }

  // With bOwnFlagOnly, the track's flag; else also TRUE when any of its
  // clips has a selected region.
  BOOL GetIsSelected(BOOL bOwnFlagOnly) const;
  void SetIsSelected(BOOL b) { m_bSelected = b; }

  // Controller values, keyed controller << 16 | channel; -1 when never set.
  void SetCurrentCtrlValue(int nChannel, int nController, int nValue);
  int GetCurrentCtrlValue(int nChannel, int nController) const;
  CDict<int, int>& GetCtrlValDict() { return m_ctrlValues; }
  // Volume and pan (7, 10) and effect sends (91, 94; the channel is the
  // loop) go to the playing document's mix automation when it has the
  // control; everything else to the device's MIDI controller.
  void OnController(int nChannel, int nController, int nValue);

  void CopyPropsTo(CAudTrack* pOther, BOOL bWithControllers) const;
  // A new track with copies of every clip at the same positions; null on
  // failure (nothing left behind). The caller destroys it with DestroyClone.
  CAudTrack* Clone() const;
  static void DestroyClone(CAudTrack* pTrack);

  // Play nodes over [from, to) of song time in a new CoTaskMemAlloc array
  // (null for none; the caller frees it with CoTaskMemFree).
  BOOL Flatten(LONG lFrom, LONG lTo, AudFlatNode** ppNodes, int* pnCount, BOOL bMono);

  // This track alone mixed in mono over [from, to) into a new wave file,
  // pasted at the start of the clip.
  BOOL Mixdown(CAudEvent* pEvent, LONG lFrom, LONG lTo, BOOL bPoly);
  // The tracks mixed polyphonically into a new RIFF WAVE file (to = -1: the
  // longest track's end). The file is removed when the mix fails.
  static BOOL ExportRiffWave(LPCSTR pszPath, CDict<int, CAudTrack*>* pTracks, LONG lFrom, LONG lTo);

 private:
  CAudTrackImp* m_pImp;
  CAudDocument* m_pDoc = nullptr;
  int m_nTrack = -1;
  BOOL m_bMute = FALSE;
  BOOL m_bArchive = FALSE;
  BOOL m_bPoly = TRUE;
  BOOL m_bArm = FALSE;
  BOOL m_bSolo = FALSE;
  BOOL m_bInPhase = TRUE;
  int m_nLink = 0;
  int m_nInput = -1;
  int m_nOutput = -1;
  DWORD m_dwAuxBus = 0;
  int m_nVolume = 127;
  int m_nPan = 64;
  float m_fTrim = 1.0f;
  float m_fAutoVol = 1.0f;
  float m_fAutoPan = 0.5f;
  int m_nVelPlus = 0;
  int m_nOffset = 0;
  std::string m_strDir;
  std::string m_strName;
  std::string m_strComments;
  time_t m_tCreated;
  time_t m_tModified;
  CDict<int, int> m_ctrlValues;
  BOOL m_bSelected = FALSE;
};
