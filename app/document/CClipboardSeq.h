// The program's one clipboard song: Copy, Cut, drops and File Merge fill it
// (timed from 0), Paste reads it. It owns its song. The song can also be put
// on the system clipboard and read back from it in the program's clipboard
// formats: "CF_TARVELIN_40" (a native song file) and "Standard MIDI File"
// (format 1), which other programs can take.
#pragma once

#include "win32/Win32Types.h"

class CFile;
class CSeq;

class CClipboardSeq {
 public:
  CClipboardSeq() = default;
  ~CClipboardSeq() { Empty(); }
  CClipboardSeq(const CClipboardSeq&) = delete;
  CClipboardSeq& operator=(const CClipboardSeq&) = delete;

  // A new empty song with the timebase, bit depth and sample rate of the
  // active song (null: the first open song; none: a new song's); the four
  // values cleared. FALSE ("Out of memory.") when it cannot be made. Call
  // Clear first.
  bool Create(const CSeq* pActiveSong = nullptr);
  // Every copy begins here: a compaction still waiting for the disk first
  // settles (a failure gives the Clipboard it kept aside back, and this
  // clears it again).
  void Clear();
  // Exchanges the contents of two clipboards, nothing settled or destroyed.
  void Swap(CClipboardSeq& other);
  bool IsValid() const { return m_pSeq != nullptr; }
  bool HasSeq() const { return m_pSeq != nullptr; }
  void NoteChanged() {}

  // The song on the system clipboard in both formats; FALSE when there is
  // none or it could not be written.
  BOOL PutOnSystemClipboard() const;
  // Replaces the clipboard song with the system clipboard's song (the
  // native format first); FALSE (the clipboard song cleared) when it holds
  // none that reads.
  BOOL TakeFromSystemClipboard();
  // Replaces the clipboard song with the song file read from pFile (at its
  // position), as a drop brings it: tempos and meters count as copied, the
  // length runs to the last event and the measures to the one holding it.
  // FALSE (the clipboard song left empty) when the file does not read
  // whole.
  BOOL LoadFromFile(CFile* pFile);
  // The clipboard song written into pFile in a song file format (the
  // song's own format code is kept); FALSE when there is none or the write
  // failed.
  BOOL SaveToFile(CFile* pFile, int nFormat) const;

  CSeq* m_pSeq = nullptr;
  LONG m_nLength = 0;    // ticks: Thru - From + 1
  LONG m_nMeasures = 0;  // 0 when no meter/key changes were copied
  BOOL m_bHasTempos = FALSE;
  BOOL m_bHasMeters = FALSE;

 private:
  void Empty();
};

extern CClipboardSeq g_ClipboardSeq;

// The clipboard formats, registered once by RegisterClipFormats.
extern UINT g_cfTarvelin40;
extern UINT g_cfVnxSeq;
extern UINT g_cfStandardMidiFile;
void RegisterClipFormats();
