// A play list: an ordered list of song files, each with the wait before it
// starts, kept in a `.set` text file. While the list is enabled the
// transport plays its entries one after another (CPlayListView). Songs the
// list opens stay open while they are current or next.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CBaseDocTemplate.h"
#include "CDocument.h"
#include "CString.h"

class CTarvelinDoc;

class CPlayListDoc : public CDocument {
  DECLARE_DYNCREATE(CPlayListDoc)
 public:
  class CSong {
   public:
    enum EDelayMode { kNoDelay = 0, kWaitForKey = 1, kWaitSeconds = 2 };
    CString m_strPath;  // as the `.set` file holds it
    EDelayMode m_eDelayMode = kNoDelay;
    int m_nSeconds = 0;  // the wait of kWaitSeconds
    // The value a `.set` line carries: 0, -1 or the seconds.
    int DelayValue() const;
  };

  CPlayListDoc();
  ~CPlayListDoc() override;

  void Serialize(CArchive& ar) override;
  void DeleteContents() override;

  // The entries of `.set` text: one a line (CR or LF in any number end a
  // line), trimmed; the path runs to the first blank after the line's last
  // '.', the number after it is the delay (0 none, below 0 a key press,
  // above 0 seconds). Lines without a '.' are skipped.
  static std::vector<CSong> ParseSetText(const std::string& text);
  // "path delay 0" CR LF a line.
  static std::string FormatSetText(const std::vector<CSong*>& songs);

  int GetCount() const { return (int)m_songs.size(); }
  CSong* GetSong(int n) const { return n >= 0 && n < GetCount() ? m_songs[(size_t)n] : nullptr; }
  BOOL HasNext() const { return m_nNext >= 0 && m_nNext < GetCount(); }

  // A copy of the entry goes before the index; FALSE when memory ran out.
  BOOL InsertSong(int nIndex, const CSong& song);
  void RemoveSong(int nIndex);
  // The list's own edits: the entry inserted, removed or moved, the
  // current and next indexes kept on the entries they named (an entry
  // removed while it was next leaves the one after it next), the document
  // marked modified. FALSE when memory ran out (nothing changed).
  BOOL InsertEntry(int nIndex, const CSong& song);
  void RemoveEntry(int nIndex);
  // Moves the entry before the row nBefore (the End row: to the end);
  // dropping it on itself or the row after it changes nothing. The new
  // index of the entry.
  int MoveEntry(int nFrom, int nBefore);

  // The next index moves on by one; with repeat on, past the last entry it
  // comes back to 0.
  void AdvanceNext();
  // Opens the next entry's song (when there is one) with Now at 0; the
  // engine's pending song is cleared.
  void PreloadNext();
  // The entry's song file opened (or found open); null when it did not
  // open. Unless quietly, the window that was active stays in front.
  CTarvelinDoc* OpenSong(int nIndex, BOOL bQuietly);
  // Closes the entry's song when it is open, unmodified and not playing.
  void CloseSong(int nIndex);
  // The song file the entry names: an absolute path as it is (backslashes
  // read as folder separators); a relative one in the `.set` file's
  // folder, or in the song folder while the list has no file.
  std::string FullPathOf(const CSong& song) const;
  // The open song of the entry, or null.
  CTarvelinDoc* FindOpenSong(int nIndex) const;

  // Commands: Enable Play List, Next Song, Repeat List.
  void OnEnable();
  void OnNextSong();
  void OnRepeat();

  BOOL m_bEnabled = TRUE;
  BOOL m_bRepeat = FALSE;
  std::vector<CSong*> m_songs;  // owned
  int m_nNext = 0;              // the count when there is no next entry
  int m_nCurrent = 0;
  // Whether the list's songs send their auto-send banks when they start:
  // asked once for the list, not per song; 0 not asked yet, 1 do not send,
  // 2 send.
  int m_nAutoSendAnswer = 0;

  // How a song file opens (the song template unless a test replaces it).
  static std::function<CDocument*(LPCSTR)>& OpenSongFile();
  // The question whether the list's songs send their banks (TRUE: send);
  // "do not send" is the default answer.
  static std::function<BOOL()>& AskAutoSend();

 private:
  BOOL Playing() const;
};

// The template of play lists: at most one is open; none opens while a song
// plays.
class CPlayListDocTemplate : public CBaseDocTemplate {
 public:
  CPlayListDocTemplate(const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass);
  CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
};

// Made once at start-up; files whose extension is ".set" (any case) open
// through it wherever a file opens.
void RegisterPlayListTemplate();
void SetPlayListTemplate(CPlayListDocTemplate* pTemplate);
CPlayListDocTemplate* GetPlayListTemplate();
void DestroyPlayListTemplate();
// The open play list, or null.
CPlayListDoc* GetOpenPlayList();
// Whether the path names a play list file (".set", any case).
BOOL IsPlayListPath(LPCSTR lpszPath);
