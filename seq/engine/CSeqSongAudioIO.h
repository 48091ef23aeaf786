// The audio engine's side of the song file (ISongAudioIO): the audio
// archive, the clips' records, envelopes and anchors through the audio
// library. Installed by SeqOpen whatever the audio open gave, so that songs
// with audio load and save whole also without a wave-device driver.
//
// Bodies this build cannot take into the song (the effects loops and
// masters, the video track's clips) are kept with the song as they were
// read and written back by the next save.
#pragma once

#include "SongFileHooks.h"

class CSeqAudBridge;

class CSeqSongAudioIO : public ISongAudioIO {
 public:
  static void Install();
  static void Uninstall();
  static CSeqSongAudioIO& Get();

  BOOL ReadArchive(CFile& body, CSeq* pSeq) override;
  BOOL WriteArchive(CFile& body, CSeq* pSeq) override;
  BOOL ReadAudioRecord(CFile& file, CAudEvent** ppAudio) override;
  BOOL WriteAudioRecord(CFile& file, const CAudEvent* pAudio) override;
  int LoadFxLoops(CFile& body, CSeq* pSeq) override;
  BOOL SaveFxLoops(CFile& body, CSeq* pSeq) override;
  int LoadFxMasters(CFile& body, CSeq* pSeq) override;
  BOOL SaveFxMasters(CFile& body, CSeq* pSeq) override;
  HRESULT LoadVideoClips(CFile& body, CSeq* pSeq) override;
  HRESULT SaveVideoClips(CFile& body, CSeq* pSeq) override;
  BOOL LoadEnvelopes(CFile& file, CAudEvent* pAudio) override;
  BOOL SaveEnvelopes(CFile& file, const CAudEvent* pAudio) override;
  void SetAnchor(CAudEvent* pAudio, LONG lSamples) override;
  LONG GetAnchor(const CAudEvent* pAudio) override;
  // -1 without a wave device: every stored input is kept.
  int GetInputCount() override;
  int GetLastError() override;
  void CloseArchive() override;
  BOOL PreLoadBundle(const char* pszPath, CSeq* pSeq) override;
  BOOL GetFileRefs(CFile& body, std::vector<std::string>& fullPaths, std::vector<std::string>& secondPaths) override;
  BOOL ImportWaveFile(const char* pszWavePath, const char* pszSongPath, CSeq* pSeq, CAudEvent** ppFirst,
                      CAudEvent** ppSecond) override;
  void GetCtrlValues(CSeq* pSeq, CTrack* pTrack, CtrlValueTable& values) override;
  void SetCtrlValues(CSeq* pSeq, CTrack* pTrack, const CtrlValueTable& values) override;
  BOOL ExportWaveFile(const CAudEvent* pAudio, LONG lRate, const char* pszWavePath) override;

 private:
  // The body kept under its chunk id: 1, the song's "effects lost".
  static int KeepBody(CFile& body, CSeq* pSeq, int nId);
  static int LoadFx(CFile& body, CSeq* pSeq, int nId, int (CSeqAudBridge::*pfnLoad)(CFile&));
  static BOOL SaveFx(CFile& body, CSeq* pSeq, BOOL (CSeqAudBridge::*pfnSave)(CFile&));
};
