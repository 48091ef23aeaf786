// One numbered system-exclusive bank of a song: a name, an output port, the
// flag that has it sent when playback is prepared, and a block of raw
// system-exclusive bytes (normally whole messages from 0xF0 to 0xF7). The
// song's dictionary m_SysxBanks owns its banks by number.
#pragma once

#include <string>

#include "win32/Win32Types.h"

class CSeq;
class CFile;
class ISysxSend;
class ISysxReceive;

class CSysxBank {
 public:
  enum { NoNumber = -666, MaxNumber = 255 };

  // A new bank of that number in the song; null when the number is taken
  // or out of 0..255, or memory fails.
  static CSysxBank* Create(CSeq* pSeq, int nNumber);
  // Removes it from its song, frees the data and deletes it (null allowed).
  static void Destroy(CSysxBank* pBank);
  // A bank of the same number, bytes, port, name and send flag in the other
  // song; null (nothing left behind) when the number is taken there.
  CSysxBank* CopyTo(CSeq* pOther) const;
  // A copy that belongs to no song yet (for copying whole songs).
  CSysxBank* Clone() const;

  const std::string& GetName() const { return m_strName; }
  void SetName(const char* psz) { m_strName = psz ? psz : ""; }
  int GetNumber() const { return m_nNumber; }
  CSeq* GetSeq() const { return m_pSeq; }
  BOOL GetSendWithSong() const { return m_bSendWithSong; }
  void SetSendWithSong(BOOL b) { m_bSendWithSong = b ? TRUE : FALSE; }
  int GetPort() const { return m_nPort; }
  void SetPort(int n) { m_nPort = n; }
  DWORD GetLength() const { return m_dwLength; }
  const BYTE* GetData() const { return m_pData; }

  void FreeData();
  // Cuts the data back to its first nLength bytes (none: the data is freed).
  void TruncateData(DWORD nLength);
  // FALSE when memory fails (the data is unchanged); a count of 0 is TRUE.
  BOOL AppendData(const BYTE* pBytes, DWORD nCount);
  // Appends count bytes read from the file: 0 when they were read and start
  // with 0xF0 and end with 0xF7; 1 memory failed; 2 the read was short;
  // 3 a count of 0 or bytes not framed by 0xF0 ... 0xF7. On 1..3 the data
  // is as it was.
  int AppendFromFile(CFile& file, DWORD nCount);
  // Replaces the data with the whole content of a ".syx" file: the codes of
  // AppendFromFile, and 4 when the file cannot be opened or read. On any
  // code but 0 the bank keeps its old data.
  int LoadSyxFile(const char* pszPath);

  // The bytes as text: "%02X " per byte and CR LF after every nBytesPerLine
  // bytes (at least 4). GetHexTextLength is the buffer size FormatHex needs,
  // its terminating zero included.
  DWORD GetHexTextLength(int nBytesPerLine) const;
  void FormatHex(char* pBuffer, int nBytesPerLine) const;
  std::string FormatHex(int nBytesPerLine) const;
  // Replaces the data with the bytes of the text: 0 done; 1 the first byte
  // is not 0xF0 (an empty text included); 2 the last is not 0xF7; 3 memory
  // failed; 4 a character that is neither a hexadecimal digit nor a blank,
  // tab, CR or LF, whose index is stored in *pErrorPos. On 1..4 the bank
  // keeps its old data.
  int ParseHex(const char* pszText, int* pErrorPos);

  // Sends the bytes to the bank's port in paced packets (the options
  // "SysxSendPacketSize", "SysxSendDelayMsecs" and "SysxDelayAfterF7"):
  // 0 sent, 1 cancelled through the progress object, 2 a packet failed,
  // 3 the port has no device. A send stopped part-way has sent the packets
  // before the stop.
  int Send(ISysxSend* pProgress);

  enum ReceiveResult { Received = 0, Cancelled = 1, NothingReceived = 2, NotFramed = 3, OutOfMemory = 4 };
  // Appends what arrives at the inputs while the progress object says to go
  // on, after sending the request (when given) to every output port. Any
  // result but Received leaves the bank as it was.
  int Receive(ISysxReceive* pProgress, const BYTE* pRequest, DWORD nRequestLength);

 private:
  friend void SeqDestroySysxBank(CSysxBank* pBank);
  CSysxBank();
  ~CSysxBank();
  CSysxBank(const CSysxBank&) = delete;
  CSysxBank& operator=(const CSysxBank&) = delete;
  BOOL Resize(DWORD nLength);

  CSeq* m_pSeq;
  std::string m_strName;
  int m_nNumber;
  BOOL m_bSendWithSong;
  int m_nPort;
  DWORD m_dwLength;
  BYTE* m_pData;  // malloc'd block of m_dwLength bytes; null when empty
};

// Copying and freeing whole songs: a copy of the bank (null for null), and
// freeing a bank without touching its song's dictionary, which the song
// empties itself.
CSysxBank* SeqCloneSysxBank(const CSysxBank* pBank);
void SeqDestroySysxBank(CSysxBank* pBank);
