// The player of songs, bundles and MIDI files: it loads the file into a new
// song that replaces the document's current song (exactly one song exists)
// and plays it through the MIDI engine.
#pragma once

#include <string>
#include <vector>

#include "CMediaFile.h"
#include "ISysxSend.h"

class CSeq;

class CSequenceFile : public CMediaFile {
public:
  // ppSong: the document's current song, replaced by Open and Close.
  // pbPlaying: whether an entry plays (the engine's play song is left alone
  // then). bNative: a song file or bundle rather than a MIDI file.
  CSequenceFile(const std::string& path, BOOL bNative, CSeq** ppSong, const BOOL* pbPlaying);

  BOOL Open() override;
  BOOL Close() override;
  BOOL Play() override;
  BOOL Stop() override;
  BOOL Scan(int nPosition) override;
  std::string TimeTextAt(int nPosition) override;
  std::string CurrentTimeText(int* pnPosition) override;
  BOOL FindMediaLength() override { return 0; }
  LONG FindCurrentPosition() override { return 0; }
  LONG GetMediaLength() const override { return 0; }

  BOOL IsNative() const { return m_bNative; }
  const std::string& GetPath() const { return m_strPath; }
  // The tick text in the player's time format.
  std::string TickText(LONG lTick) const;

private:
  std::string m_strPath;
  BOOL m_bNative;
  CSeq** m_ppSong;
  const BOOL* m_pbPlaying;
};

// The progress of sending the song's banks: never cancels, shows nothing.
class IOurSysxSend : public ISysxSend {
public:
  explicit IOurSysxSend(unsigned long total) : m_dwTotal(total ? total : 1) {}
  IOurSysxSend(const IOurSysxSend&) = default;
  IOurSysxSend& operator=(const IOurSysxSend&) = default;
  virtual ~IOurSysxSend() = default;
  void SetProps(int nBank, unsigned long sent) {
    m_nBank = nBank;
    m_dwSent = sent;
  }
  BOOL OnCheckContinue(DWORD) override { return TRUE; }

  unsigned long m_dwTotal;
  unsigned long m_dwSent = 0;
  int m_nBank = 0;
  int m_nReserved = -1;
};

// The song of a bundle: the data of the chunk "wrk4" at the top level of
// the file after its RIFF form of type "WAVE" (one inside the form does not
// count). FALSE when there is none or it cannot be read whole.
BOOL ReadBundleSongChunk(const std::string& path, std::vector<BYTE>& song);
// Takes the bundle's wave form as the song's audio, then loads its song
// chunk into the song; TRUE only when the song loads without any warning.
BOOL LoadBundle(CSeq* pSeq, const std::string& path);

// Sends the banks of the song marked to go with it, in bank order; a bank
// that cannot go to a port does not stop the next. The results, in order.
std::vector<int> SendSysxBanks(CSeq* pSeq);
