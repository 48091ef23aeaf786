// Song settings chunks: timebase, song variables, metronome, MIDI echo,
// MIDI Machine Control, sync port, MIDI-file option, recording options,
// the levels-current marker, SoundFont bank files and the comment.
#include <string>

#include "CFile.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CSongLoadContext.h"
#include "CTempoMap.h"
#include "SongChunkIO.h"
#include "win32/CodePage.h"

namespace {

// Sharps of the key of an old file's whole song, by pitch class.
const int kLegacyKeySharps[12] = {0, -5, 2, -3, 4, -1, -6, 1, -4, 3, -2, 5};

// The recording options' first value: bit 0 overwrite, bit 1 auto punch.
// Older files stored auto punch as overwrite (1), and read back as such.
enum { RecOverwriteBit = 1, RecAutoPunchBit = 2 };

}  // namespace

// Turns the count-in into whole measures for chunks 3 and 47, which have no place for a unit.
// Beats go to ticks and back through the meter map, which must carry beats beyond the first
// measure. In 4/4, 8 beats give 2, 6 beats drop the remainder and give 1, and 3 beats are raised
// from 0 to 1.
int SongCountInMeasures(CSeq* pSeq) {
  const CMetronome& m = pSeq->m_Metronome;
  if (m.eCountInUnits == CMetronome::Beats && m.nCountIn >= 1 && pSeq->m_pMeterKeyMap) {
    CMeterKeyMap* pMap = pSeq->m_pMeterKeyMap;
    int nMeasure, nBeat, nTick;
    pMap->TicksToMbt(pMap->MbtToTicks(0, m.nCountIn, 0), &nMeasure, &nBeat, &nTick);
    return nMeasure < 1 ? 1 : nMeasure;
  }
  // A count already in measures, a count of zero, or a song without a meter map passes through
  // unchanged.
  return m.nCountIn;
}

// --- chunk 10 ---
void ReadTimebaseChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  WORD w = in.U16(r);
  if (r != SEQFILE_SUCCESS) return;
  // A timebase the song cannot take (0 among them, which every time
  // conversion would divide by) is a damaged file, not a setting.
  if (!CSeq::IsUsableTimebase(w)) {
    SongFileFail(r, SEQFILE_READ_ERROR);
    return;
  }
  // A song that already has this timebase is left alone, and a refusal by SetTimebase counts as a
  // read error.
  if (w != pSeq->m_nTimebase && !pSeq->SetTimebase(w)) SongFileFail(r, SEQFILE_READ_ERROR);
}

void WriteTimebaseChunk(CFile& f, CSeq* pSeq, int& r) {
  CChunkOut o;
  o.U16(pSeq->m_nTimebase);
  WriteSongChunk(f, 10, o, r);
}

// --- chunk 3 ---
void ReadSongVarsChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  // The whole record is read before any of it is applied, so a short chunk changes nothing in the
  // song.
  BYTE b[89];
  if (!in.Bytes(b, sizeof b, r)) return;
  // Values are stored low byte first at odd and even offsets alike, so they are assembled byte by
  // byte: 0x10, 0x27 gives 10000.
  auto u16 = [&](int i) { return (WORD)(b[i] | (b[i + 1] << 8)); };
  auto u32 = [&](int i) { return (DWORD)b[i] | ((DWORD)b[i + 1] << 8) | ((DWORD)b[i + 2] << 16) | ((DWORD)b[i + 3] << 24); };
  // A key outside the twelve pitch classes is a damaged record: nothing of
  // it is applied.
  if (b[12] >= 12) {
    SongFileFail(r, SEQFILE_READ_ERROR);
    return;
  }
  pSeq->SetNow((LONG)u32(0));
  // The key goes to the load context, not the song, and is dropped when no load is current. Pitch
  // class 3 gives -3, three flats.
  if (CSongLoadContext* pCtx = CSongLoadContext::Current()) pCtx->legacyKey = kLegacyKeySharps[b[12]];
  // Codes other than 1, 3 and 4 fall back to the internal clock.
  CSeq::Clock eClock = CSeq::ClockInternal;
  if (b[13] == 1) eClock = CSeq::ClockMidi;
  else if (b[13] == 3) eClock = CSeq::ClockSmpte;
  else if (b[13] == 4) eClock = CSeq::ClockAudio;
  pSeq->SetClock(eClock);

  // Starting from the present options keeps the fields this record does not set, such as the MMC
  // values and the sync port.
  SeqMidiOutOptions sync = pSeq->m_MidiOut;
  sync.bZeroControllers = b[17];
  sync.nLocateDelay = u16(15);
  sync.bSendSongPosition = b[18];
  // The byte is inverted in the file: 0 means start-never-continue is on. WriteSongVarsChunk
  // inverts it the same way.
  sync.bStartNeverContinue = b[19] == 0 ? 1 : 0;
  sync.bChase = b[20];
  pSeq->SetSyncSettings(sync);

  SeqAutoShuttle loop;
  loop.bStopAtEnd = b[21];
  loop.bRewindOnStop = b[26];
  loop.bLoop = b[57];
  loop.nStart = (LONG)u32(27);
  loop.nEnd = (LONG)u32(22);
  pSeq->SetLoop(loop);

  pSeq->m_Metronome.bPlayback = b[31];
  pSeq->m_Metronome.bRecording = b[32];
  pSeq->m_Metronome.bAccent = b[33];
  pSeq->m_Metronome.nCountIn = b[34];
  // The record has no count-in unit, so measures are assumed. A count in beats survives only if
  // chunk 64 is read after this one.
  pSeq->m_Metronome.eCountInUnits = CMetronome::Measures;

  SeqInputFilter filter = pSeq->m_InputFilter;
  filter.dwChannelMask = u16(35);
  // A zero kind mask leaves the song's present mask in force, while the channel mask is taken even
  // when zero.
  if (u16(38) != 0) filter.dwKindMask = u16(38);
  pSeq->SetInputFilter(filter);

  if (CTempoMap* pTempo = pSeq->m_pTempoMap) {
    // The three ratios are stored first, then one is selected; an index above 2 is held to 2.
    for (int i = 0; i < 3; i++) pTempo->SetTempoRatio(i, b[59 + i]);
    pTempo->SelectTempoRatio(b[58] > 2 ? 2 : b[58]);
  }
  pSeq->m_LegacyRecChannels.bSet = b[40];
  for (int i = 0; i < 16; i++) pSeq->m_LegacyRecChannels.nTrack[i] = b[41 + i];
  // The upper seven bits mark the byte as filled in: 0xFE is clock off and 0xFF clock on. Any
  // other value, such as 0, leaves the setting as it is.
  if ((b[77] & 0xFE) == 0xFE) {
    SeqMidiOutOptions s2 = pSeq->m_MidiOut;
    s2.bSendClock = b[77] & 1;
    pSeq->SetSyncSettings(s2);
  }
}

void WriteSongVarsChunk(CFile& f, CSeq* pSeq, int& r) {
  // Bytes not set below go out as zero. The key at 12 is one of them and reads back as pitch class
  // 0, with no sharps.
  BYTE b[89] = {};
  auto p16 = [&](int i, DWORD v) {
    b[i] = (BYTE)v;
    b[i + 1] = (BYTE)(v >> 8);
  };
  auto p32 = [&](int i, DWORD v) {
    for (int k = 0; k < 4; k++) b[i + k] = (BYTE)(v >> (8 * k));
  };
  p32(0, (DWORD)pSeq->GetNow());
  static const BYTE kClockCode[4] = {0, 1, 3, 4};
  // The table is indexed by the clock's enum value, so its order must follow that enum. A value
  // outside 0 to 3 is stored as internal.
  b[13] = kClockCode[pSeq->m_eClock >= 0 && pSeq->m_eClock <= 3 ? pSeq->m_eClock : 0];
  const SeqMidiOutOptions& s = pSeq->m_MidiOut;
  p16(15, (DWORD)s.nLocateDelay);
  b[17] = (BYTE)s.bZeroControllers;
  b[18] = (BYTE)s.bSendSongPosition;
  b[19] = s.bStartNeverContinue == 0 ? 1 : 0;
  b[20] = (BYTE)s.bChase;
  const SeqAutoShuttle& l = pSeq->m_Shuttle;
  b[21] = (BYTE)l.bStopAtEnd;
  p32(22, (DWORD)l.nEnd);
  b[26] = (BYTE)l.bRewindOnStop;
  p32(27, (DWORD)l.nStart);
  const CMetronome& m = pSeq->m_Metronome;
  b[31] = (BYTE)m.bPlayback;
  b[32] = (BYTE)m.bRecording;
  b[33] = (BYTE)m.bAccent;
  b[34] = (BYTE)SongCountInMeasures(pSeq);
  p16(35, pSeq->m_InputFilter.dwChannelMask);
  // Only whether echo is on is stored here. ReadSongVarsChunk passes this byte over, and the mode
  // itself travels in chunk 16.
  b[37] = pSeq->m_Echo.m_nMode != 0 ? 1 : 0;
  p16(38, pSeq->m_InputFilter.dwKindMask & 0xFF);
  b[57] = (BYTE)l.bLoop;
  if (const CTempoMap* pTempo = pSeq->m_pTempoMap) {
    b[58] = (BYTE)pTempo->GetTempoRatioIndex();
    for (int i = 0; i < 3; i++) b[59 + i] = (BYTE)pTempo->GetTempoRatio(i);
  }
  p32(73, (DWORD)pSeq->GetLastEventTime());
  b[77] = (BYTE)(0xFE | (s.bSendClock & 1));
  WriteSongChunk(f, 3, b, sizeof b, r);
}

// --- chunks 47, 43, 17, 64 ---
namespace {

// The metronome's values by their index [0]..[13].
LONG CMetronome::* const kMetronomeFields[14] = {
    &CMetronome::bPlayback,   &CMetronome::bRecording,    &CMetronome::bAccent,        &CMetronome::nCountIn,
    &CMetronome::eCountInUnits, &CMetronome::bSpeaker,    &CMetronome::bMidiNote,      &CMetronome::nPort,
    &CMetronome::nChannel,    &CMetronome::nFirstKey,     &CMetronome::nOtherKey,      &CMetronome::nFirstVelocity,
    &CMetronome::nOtherVelocity, &CMetronome::nNoteLength,
};
// Positions in kMetronomeFields. Fields 0 to 6 are read unsigned, the later ones signed, so this
// limit must move if the table is reordered.
enum { CountInField = 3, LastUnsignedField = 6, Ignored = -1 };
// The u16 values of the two metronome chunks, by metronome index.
const int kMetronomeOrder[13] = {0, 1, 3, 2, 5, 6, 9, 11, 10, 12, 13, 7, 8};
// The older layout has two values at positions 4 and 5 that are read and dropped. It carries no
// note length, so that field keeps its value.
const int kOldMetronomeOrder[14] = {0, 1, 3, 2, Ignored, Ignored, 5, 6, 9, 11, 10, 12, 7, 8};

// Reads the values in the chunk's order; stores them only when all arrived.
void ReadMetronomeValues(CChunkIn& in, CSeq* pSeq, int& r, const int* pOrder, int nValues) {
  // Sized for the longer of the two orders; nValues must not exceed it.
  WORD v[14];
  for (int i = 0; i < nValues; i++) v[i] = in.U16(r);
  if (r != SEQFILE_SUCCESS) return;
  CMetronome& m = pSeq->m_Metronome;
  for (int i = 0; i < nValues; i++) {
    int f = pOrder[i];
    if (f == Ignored) continue;
    // The same bits differ by field: 0xFFFF becomes 65535 as a count-in but -1 as a port.
    m.*kMetronomeFields[f] = f <= LastUnsignedField ? (LONG)v[i] : (LONG)(SHORT)v[i];
  }
  m.eCountInUnits = CMetronome::Measures;
}

}  // namespace

void ReadMetronomeChunk(CChunkIn& in, CSeq* pSeq, int& r) { ReadMetronomeValues(in, pSeq, r, kMetronomeOrder, 13); }
void ReadOldMetronomeChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  ReadMetronomeValues(in, pSeq, r, kOldMetronomeOrder, 14);
}

void WriteMetronomeChunk(CFile& f, CSeq* pSeq, int& r) {
  const CMetronome& m = pSeq->m_Metronome;
  CChunkOut o;
  // The count-in is converted because the unit, field 4, is absent from kMetronomeOrder. Reading
  // back therefore sets measures.
  for (int field : kMetronomeOrder) o.U16(field == CountInField ? SongCountInMeasures(pSeq) : (int)(m.*kMetronomeFields[field]));
  WriteSongChunk(f, 47, o, r);
}

void ReadMetronomeNoteChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  // Declarators are evaluated from left to right, so these reads follow the order of the file. As
  // arguments of one call their order would not be fixed.
  SHORT port = in.I16(r), channel = in.I16(r), key = in.I16(r), vel = in.I16(r);
  WORD dur = in.U16(r);
  // These four bytes are not used but must be present, since a failure here leaves the metronome
  // untouched.
  in.U32(r);
  if (r != SEQFILE_SUCCESS) return;
  CMetronome& m = pSeq->m_Metronome;
  m.nPort = port;
  m.nChannel = channel;
  // This form holds one key and one velocity, which serve the first beat and the others alike.
  m.nFirstKey = m.nOtherKey = key;
  m.nFirstVelocity = m.nOtherVelocity = vel;
  m.nNoteLength = dur;
}

void ReadCountInChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  WORD n = in.U16(r), unit = in.U16(r);
  if (r != SEQFILE_SUCCESS) return;
  pSeq->m_Metronome.nCountIn = n;
  pSeq->m_Metronome.eCountInUnits = unit;
}

// Stores the count and its unit unconverted, so 6 beats come back as 6 beats, unlike the rounded
// figure in chunks 3 and 47.
void WriteCountInChunk(CFile& f, CSeq* pSeq, int& r) {
  CChunkOut o;
  o.U16(pSeq->m_Metronome.nCountIn);
  o.U16(pSeq->m_Metronome.eCountInUnits);
  WriteSongChunk(f, 64, o, r);
}

// --- chunk 16 ---
void ReadMidiEchoChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  WORD mode = in.U16(r);
  signed char port = in.I8(r), channel = in.I8(r), key = in.I8(r), vel = in.I8(r);
  if (r != SEQFILE_SUCCESS) return;
  CMidiEcho& e = pSeq->m_Echo;
  // An unknown mode, such as 3, becomes 0; the writer applies the same rule.
  e.m_nMode = (mode == 1 || mode == 2) ? mode : 0;
  e.m_nPort = port;
  e.m_nChannel = channel;
  e.m_nKeyOffset = key;
  e.m_nVelocityOffset = vel;
}

void WriteMidiEchoChunk(CFile& f, CSeq* pSeq, int& r) {
  const CMidiEcho& e = pSeq->m_Echo;
  int port = e.m_nPort;
  // For this format the port is folded into 0 to 15, so 18 is stored as 2, and every negative port
  // becomes -1. The song's own value does not change.
  if (pSeq->m_nFileFormat == SEQFMT_NATIVE2) port = port < 0 ? -1 : port % 16;
  CChunkOut o;
  o.U16((e.m_nMode == 1 || e.m_nMode == 2) ? e.m_nMode : 0);
  o.U8(port);
  o.U8(e.m_nChannel);
  o.U8(e.m_nKeyOffset);
  o.U8(e.m_nVelocityOffset);
  // ReadMidiEchoChunk stops before these last six bytes.
  o.U16(0xFFFF);
  o.U32(0);
  WriteSongChunk(f, 16, o, r);
}

// --- chunks 31, 46 ---
void ReadMmcChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  WORD send = in.U16(r), unit = in.U16(r);
  if (r != SEQFILE_SUCCESS) return;
  // Chunks 3, 31 and 46 each change different fields of a copy of the options, so none undoes
  // another's values.
  SeqMidiOutOptions s = pSeq->m_MidiOut;
  s.bSendMmc = send;
  s.nMmcUnit = unit;
  pSeq->SetSyncSettings(s);
}

void WriteMmcChunk(CFile& f, CSeq* pSeq, int& r) {
  CChunkOut o;
  o.U16(pSeq->m_MidiOut.bSendMmc);
  o.U16(pSeq->m_MidiOut.nMmcUnit);
  WriteSongChunk(f, 31, o, r);
}

void ReadSyncPortChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  // Read as signed, so that 0xFFFF comes back as port -1.
  SHORT port = in.I16(r);
  if (r != SEQFILE_SUCCESS) return;
  SeqMidiOutOptions s = pSeq->m_MidiOut;
  s.nSyncPort = port;
  pSeq->SetSyncSettings(s);
}

void WriteSyncPortChunk(CFile& f, CSeq* pSeq, int& r) {
  CChunkOut o;
  o.U16(pSeq->m_MidiOut.nSyncPort);
  WriteSongChunk(f, 46, o, r);
}

// --- chunk 28 ---
void ReadMidiFileOptionChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  // The first value must be 6, as the writer stores it; the second is read only to reach the mark.
  if (in.U16(r) != 6) {
    SongFileFail(r, SEQFILE_READ_ERROR);
    return;
  }
  in.U16(r);
  WORD mark = in.U16(r);
  if (r == SEQFILE_SUCCESS) pSeq->SetMarkForMediaPlayer(mark);
}

void WriteMidiFileOptionChunk(CFile& f, CSeq* pSeq, int& r) {
  CChunkOut o;
  o.U16(6);
  o.U16(1);
  o.U16(pSeq->GetMarkForMediaPlayer() ? 1 : 0);
  WriteSongChunk(f, 28, o, r);
}

// --- chunk 72 ---
void ReadRecordOptionsChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  SHORT mode = in.I16(r);
  if (r != SEQFILE_SUCCESS) return;
  // The two mode flags are applied even if this second value is missing; the loop setting then
  // stays as it was and r keeps the failure.
  SHORT loop = in.I16(r);
  pSeq->m_bRecOverwrite = (mode & RecOverwriteBit) ? TRUE : FALSE;
  pSeq->m_bRecAutoPunch = (mode & RecAutoPunchBit) ? TRUE : FALSE;
  if (r == SEQFILE_SUCCESS) pSeq->m_eLoopRecord = loop;
}

void WriteRecordOptionsChunk(CFile& f, CSeq* pSeq, int& r) {
  CChunkOut o;
  o.U16((pSeq->m_bRecOverwrite ? RecOverwriteBit : 0) | (pSeq->m_bRecAutoPunch ? RecAutoPunchBit : 0));
  o.U16(pSeq->m_eLoopRecord);
  WriteSongChunk(f, 72, o, r);
}

// --- chunk 52 ---
void ReadLevelsCurrentChunk(CChunkIn& in, CSeq*, int& r) {
  DWORD v = in.U32(r);
  if (r != SEQFILE_SUCCESS) return;
  // The value belongs to the load in progress, not to the song, and is dropped when there is none.
  if (CSongLoadContext* pCtx = CSongLoadContext::Current()) pCtx->levelsCurrent = (int)v;
}

void WriteLevelsCurrentChunk(CFile& f, CSeq*, int& r) {
  CChunkOut o;
  o.U32(1);
  WriteSongChunk(f, 52, o, r);
}

// --- chunk 55 ---
void ReadSoundFontChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  DWORD bank = in.U32(r);
  std::string path;
  if (!in.Text8(path, r) || r != SEQFILE_SUCCESS) return;
  if (bank > 127) return;  // no such SoundFont bank; passed over
  if (!pSeq->m_pStrings.SetAt((int)bank, path.c_str())) SongFileFail(r, SEQFILE_OUT_OF_MEMORY);
}

void WriteSoundFontChunks(CFile& f, CSeq* pSeq, int& r) {
  for (int bank = 0; bank < 128 && r == SEQFILE_SUCCESS; bank++) {
    const char* psz = nullptr;
    // A bank without an entry writes no chunk, so the file holds one chunk per entry found.
    if (!pSeq->m_pStrings.Lookup(bank, &psz)) continue;
    CChunkOut o;
    o.U32((DWORD)bank);
    o.Text8(psz ? psz : "");
    WriteSongChunk(f, 55, o, r);
  }
}

// --- chunk 8 ---
void ReadCommentChunk(CChunkIn& in, CSeq* pSeq, int& r) {
  WORD n = in.U16(r);
  std::string raw;
  if (r != SEQFILE_SUCCESS || !in.Text(n, raw, r)) return;
  BOOL bShow = FALSE;
  // A leading 0x40 is the show-on-open flag, not text, and is removed before conversion.
  if (!raw.empty() && (BYTE)raw[0] == 0x40) {
    bShow = TRUE;
    raw.erase(0, 1);
  }
  // The conversion maps byte for byte, so it can run in place without a change of length.
  OemToCharBuff(raw.data(), raw.data(), (DWORD)raw.size());
  std::string text;
  text.reserve(raw.size() + raw.size() / 8);
  for (char c : raw) {
    // Line ends are stored as a bare LF, so each gets its CR back here: "a", LF, "b" grows from 3
    // to 4 characters.
    if (c == '\n') text += '\r';
    text += c;
  }
  pSeq->m_bShowInfoOnOpen = bShow;
  pSeq->m_strComments = std::move(text);
}

void WriteCommentChunk(CFile& f, CSeq* pSeq, int& r) {
  // An empty comment still needs its chunk when the flag is set, or the flag would be lost.
  if (pSeq->m_strComments.empty() && !pSeq->m_bShowInfoOnOpen) return;
  std::string s;
  if (pSeq->m_bShowInfoOnOpen) s += (char)0x40;
  s += pSeq->m_strComments;
  // The length field holds 65535 at most: the marker, the text and its zero.
  if (s.size() > 0xFFFE) s.resize(0xFFFE);
  // The length is fixed before CRs are removed. "a", CR, LF, "b" counts 4, so 5 bytes are stored:
  // "a", LF, "b", the zero and one filler.
  size_t nBefore = s.size();
  CharToOemBuff(s.data(), s.data(), (DWORD)s.size());
  std::string stored;
  stored.reserve(nBefore + 1);
  for (size_t i = 0; i < s.size(); i++) {
    // Only a CR directly before an LF is dropped; a lone CR stays in the text.
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    stored += s[i];
  }
  // The text, its zero, then one filler byte for every CR removed.
  stored += '\0';
  stored.resize(nBefore + 1, '\0');
  CChunkOut o;
  o.U16((int)(nBefore + 1));
  o.Bytes(stored.data(), stored.size());
  WriteSongChunk(f, 8, o, r);
}
