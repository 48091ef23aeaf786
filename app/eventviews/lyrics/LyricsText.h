// A track's lyrics as one text and back: one lyric event (kind 2) per
// syllable at the tick of the note it is sung on, the syllables shown as
// words and hyphenated word parts, lines ending in CR LF. Notes closer than
// a 64th note ((timebase + 8) / 16 ticks) to the previous syllable's note
// count as the same note, so a chord or a grace note takes one syllable. A
// lone "-" stands for a note without a lyric.
#pragma once

#include <string>
#include <vector>

#include "win32/Win32Types.h"

class CTrack;
class CTarvelinDoc;

// One syllable of the built text: its tick and its characters [nStart,
// nEnd) in the text, without a closing CR LF.
struct LyricSyllable {
  LONG nTick;
  int nStart;
  int nEnd;
};

// The minimum gap between two sung notes, in ticks.
LONG LyricsMinimumGap(int nTimebase);

// The syllables of the track in time order, as (tick, text) with "-" for a
// note without a lyric.
struct LyricsSyllableIn {
  LONG nTick;
  std::string strText;
};
std::vector<LyricsSyllableIn> ReadLyricSyllables(CTrack* pTrack);

// The text of the track's lyrics and its syllable table. The text has no
// length limit. bJapanese: no double blank after a full stop; bDbcs: lead
// bytes of the text character set keep their trail byte.
void BuildLyricsText(const std::vector<LyricsSyllableIn>& syllables, BOOL bJapanese, BOOL bDbcs, std::string* pText,
                     std::vector<LyricSyllable>* pTable);

// The syllables of an edited text, each with its trailing '-' or "\n"s.
std::vector<std::string> SplitLyricsText(const char* pszText, BOOL bJapanese, BOOL bDbcs);

// Replaces every lyric event of the track by the syllables, as one undo
// step of the song's document. 0 done; 1 the step could not be made (the
// song is as it was).
int WriteLyricSyllables(CTarvelinDoc* pDoc, CTrack* pTrack, const std::vector<std::string>& syllables,
                        int nUndoNameId);

// The lyrics as printed: a '-' and the blanks after it go, so hyphenated
// syllables print as whole words.
std::string WithoutLyricHyphens(const std::string& text);
