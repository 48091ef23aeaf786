// Encoding of one MTrk chunk: the header events, then one merge in time
// order of the meter/key map, the tempo map and the markers (conductor chunk
// only), the note-offs the notes imply, the clip's events and its lyrics,
// with variable-length delta times and running status.
//
// The chunk is built in memory and written with its length in one go, so a
// chunk is never left in the file without its end of track and length.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CFile.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStream.h"
#include "CSysxBank.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "MidiFile.h"
#include "SongFile.h"

namespace {

// Fills the time slot of a source that has run out. Whether a source is live is decided from its
// counts, not from this value, so an event at this very tick would still be written.
constexpr DWORD kNever = 0x7FFFFFFF;

// A note-off still to come: its absolute end tick, then the key and status byte exactly as they
// will go into the chunk.
struct NoteOff {
  DWORD dwEnd;
  BYTE nKey;
  BYTE nStatus;
};

// Pending note-offs: a binary min-heap on end time in a 1-based array. It
// grows as needed, so any number of sounding notes keeps its note-offs; a
// new entry rises above entries of the same end time.
class CNoteOffQueue {
 public:
  // Slot 0 is a dummy, so the parent of slot i is i / 2 and its children are 2i and 2i + 1.
  CNoteOffQueue() : m_Slots(1) {}
  int Count() const { return (int)m_Slots.size() - 1; }
  DWORD Earliest() const { return Count() ? m_Slots[1].dwEnd : kNever; }
  void Insert(const NoteOff& n) {
    m_Slots.push_back(n);
    size_t i = m_Slots.size() - 1;
    // Parents that end later or at the same time slide down, and the new entry is stored once at
    // the end. With 480 and 960 in slots 1 and 2, inserting 240 moves 480 to slot 3 and puts 240
    // in slot 1.
    while (i > 1 && m_Slots[i / 2].dwEnd >= n.dwEnd) {
      m_Slots[i] = m_Slots[i / 2];
      i /= 2;
    }
    m_Slots[i] = n;
  }
  // Needs Count() > 0, since slot 1 does not exist in an empty heap. The last entry is taken out
  // and sinks from the root until neither child ends before it.
  NoteOff RemoveEarliest() {
    NoteOff top = m_Slots[1];
    NoteOff moving = m_Slots.back();
    m_Slots.pop_back();
    size_t count = m_Slots.size() - 1, i = 1;
    // The entry removed was the only one; storing it back into slot 1 would write past the end of
    // the vector.
    if (count == 0) return top;
    for (;;) {
      size_t child = 2 * i;
      if (child > count) break;
      // The earlier child must move up, or it would end up below a later one. The bound check
      // covers a last parent that has a single child.
      if (child + 1 <= count && m_Slots[child + 1].dwEnd < m_Slots[child].dwEnd) child++;
      if (moving.dwEnd <= m_Slots[child].dwEnd) break;
      m_Slots[i] = m_Slots[child];
      i = child;
    }
    m_Slots[i] = moving;
    return top;
  }

 private:
  std::vector<NoteOff> m_Slots;
};

// Collects the chunk's bytes along with the two values the next event depends on: L, the absolute
// tick that deltas count from, and R, the status byte running status may leave out (0 for none).
// Only ChannelStatus updates R itself; after any other event the caller sets R to 0, and L is
// always the caller's to move.
class CChunkWriter {
 public:
  explicit CChunkWriter(const SeqMidiFileOptions& opt) : m_Opt(opt) {}
  std::vector<BYTE> m_Out;
  DWORD L = 0;
  BYTE R = 0;

  void Byte(BYTE b) { m_Out.push_back(b); }
  void Bytes(const void* p, size_t n) {
    const BYTE* b = static_cast<const BYTE*>(p);
    m_Out.insert(m_Out.end(), b, b + n);
  }
  // Variable-length number: 7-bit groups are gathered lowest first and written in reverse, with
  // the top bit set on all but the last byte. 480 becomes 83 60. Five groups are enough for 32
  // bits.
  void Vlq(DWORD v) {
    BYTE tmp[5];
    int n = 0;
    tmp[n++] = (BYTE)(v & 0x7F);
    while (v >>= 7) tmp[n++] = (BYTE)((v & 0x7F) | 0x80);
    while (n) Byte(tmp[--n]);
  }
  void Meta(DWORD delta, BYTE type, const void* p, DWORD n) {
    Vlq(delta);
    Byte(0xFF);
    Byte(type);
    Vlq(n);
    Bytes(p, n);
  }
  BOOL Text(DWORD delta, BYTE type, const char* psz) {
    if (!psz) return FALSE;
    Meta(delta, type, psz, (DWORD)std::strlen(psz));
    return TRUE;
  }
  // The return value tells the caller whether the delta has been spent; if so, the event that
  // follows must use 0.
  BOOL PortMeta(int port, DWORD delta) {
    if (!m_Opt.bUseCableMetaEvents) return FALSE;
    BYTE b = (BYTE)port;
    Meta(delta, 0x21, &b, 1);
    return TRUE;
  }
  // One system-exclusive event per F0 ... F7 message of the bytes.
  void SysxMessages(const BYTE* p, DWORD n, DWORD delta) {
    DWORD i = 0;
    BOOL bFirst = TRUE;
    // The walk ends at the first byte that does not start a message, so anything between an F7 and
    // a later F0 stops it.
    while (i < n && p[i] == 0xF0) {
      DWORD j = i + 1;
      while (j < n && p[j] != 0xF7) j++;
      if (j >= n) return;  // a message without its end is not written
      // Further messages of the same data fall on the same tick, so only the first carries the
      // delta.
      Vlq(bFirst ? delta : 0);
      Byte(0xF0);
      // The length counts the bytes after F0 up to and including F7: F0 41 10 F7 is written as F0
      // 03 41 10 F7.
      Vlq(j - i);
      Bytes(p + i + 1, j - i);
      bFirst = FALSE;
      i = j + 1;
    }
  }
  BOOL BankEvent(const CDict<int, CSysxBank*>& banks, int number, DWORD delta) {
    CSysxBank* b = SeqFindSysxBank(banks, number);
    // FALSE means nothing was written, so the caller may keep its running status.
    if (!b || b->GetNumber() < 0 || b->GetNumber() > 255) return FALSE;
    if (PortMeta(b->GetPort(), delta)) delta = 0;
    SysxMessages(b->GetData(), b->GetLength(), delta);
    PortMeta(b->GetPort(), 0);
    return TRUE;
  }
  BOOL Lyric(DWORD delta, const char* psz) {
    if (!psz) return FALSE;
    if (!m_Opt.bRolandStyleLyrics) return Text(delta, 0x05, psz);
    std::string syl;
    size_t i = 0, n = std::strlen(psz);
    BOOL bBlank = FALSE;
    // Takes one syllable. A blank, a line break or the end of the text closes a word and adds a
    // space; a hyphen is dropped and adds none, so the next syllable joins on. "la-" gives "la",
    // "love" gives "love ".
    for (; syl.size() < 255; i++) {
      char c = i < n ? psz[i] : '\0';
      if (c == '\0' || c == '\n' || c == '\r' || c == ' ') {
        bBlank = TRUE;
        break;
      }
      if (c == '-') {
        i++;
        break;
      }
      syl += c;
    }
    if (bBlank) syl += ' ';
    Text(delta, 0x05, syl.c_str());
    BOOL bFirstBreak = TRUE;
    // Line breaks become lyric events of their own at the same tick, the first as CR and later
    // ones as LF; other characters left here are passed over.
    for (; i < n; i++) {
      if (psz[i] != '\r' && psz[i] != '\n') continue;
      char one[2] = {bFirstBreak ? '\r' : '\n', 0};
      Text(0, 0x05, one);
      bFirstBreak = FALSE;
    }
    return TRUE;
  }
  void ChannelStatus(DWORD delta, BYTE status) {
    // The delta is written even when the status is left out, because running status omits only the
    // status byte.
    Vlq(delta);
    if (status != R) {
      Byte(status);
      R = status;
    }
  }

 private:
  const SeqMidiFileOptions& m_Opt;
};

// The subtraction is unsigned, so a time before L would wrap to a huge delta; it gives 0 instead.
DWORD Delta(DWORD t, DWORD L) { return t > L ? t - L : 0; }

void WriteConductorHeader(CChunkWriter& w, CSeq* pSeq, const CDict<int, CSysxBank*>& banks) {
  w.Text(0, 0x03, pSeq->m_strTitle.c_str());
  if (!pSeq->m_strSubtitle.empty()) w.Text(0, 0x03, pSeq->m_strSubtitle.c_str());
  if (!pSeq->m_strCopyright.empty()) w.Text(0, 0x02, pSeq->m_strCopyright.c_str());
  if (!pSeq->m_strAuthor.empty()) w.Text(0, 0x01, pSeq->m_strAuthor.c_str());
  if (!pSeq->m_strInstructions.empty()) w.Text(0, 0x01, pSeq->m_strInstructions.c_str());
  const char* p = pSeq->m_strComments.c_str();
  if (*p) {
    if (*p == '@') p++;
    // Code page 1252 has single-byte characters only, so a byte is a character.
    while (*p) {
      const char* e = p;
      while (*e && *e != '\r' && *e != '\n') e++;
      // 254 characters plus the line feed keep each text event within 255 bytes. A run of line
      // breaks counts as one, so blank lines between text lines vanish.
      std::string line(p, (size_t)std::min<ptrdiff_t>(e - p, 254));
      line += '\n';
      w.Text(0, 0x01, line.c_str());
      p = e;
      while (*p == '\r' || *p == '\n') p++;
    }
  }
  CTempoMap* tm = pSeq->GetTempoMap();
  if (tm && tm->GetSmpteOffset() != 0) {
    int h, m, s, f;
    tm->FramesToHmsf(tm->GetSmpteOffset(), &h, &m, &s, &f);
    // The first byte shares the hour with the frame-rate bits, as the SMPTE offset event requires;
    // the last is the fractional frame, always 0 here.
    BYTE d[5] = {(BYTE)(h | tm->GetMtcRateBits()), (BYTE)m, (BYTE)s, (BYTE)f, 0};
    w.Meta(0, 0x54, d, 5);
  }
  if (pSeq->GetMarkForMediaPlayer()) {
    static const BYTE kMark[3] = {0x00, 0x00, 0x41};
    w.Meta(0, 0x7F, kMark, 3);
  }
  BOOL bAny = FALSE;
  for (int i = 0; i < banks.GetCount(); i++) {
    CSysxBank* b = banks.GetValueAt(i);
    if (!b || !b->GetSendWithSong()) continue;
    w.PortMeta(b->GetPort(), 0);
    w.SysxMessages(b->GetData(), b->GetLength(), 0);
    bAny = TRUE;
  }
  // The last bank's port would otherwise stay in force for the events that follow.
  if (bAny) w.PortMeta(0, 0);
}

}  // namespace

// Expects the clip's events in time order, since the merge looks only at the next event of each
// source. With a result other than success on entry, nothing reaches the file.
void SeqWriteMidiTrackChunk(CFile& file, CSeq* pSeq, CTrack* pTrack, CStream* pClip,
                            const CDict<int, CSysxBank*>& banks, BOOL bFirst, int& nResult) {
  const SeqMidiFileOptions& opt = SeqGetMidiFileOptions();
  CChunkWriter w(opt);
  try {
    // Only an estimate to save reallocations; the buffer grows past it when needed.
    w.m_Out.reserve(64 + (size_t)pClip->GetEventCount() * 4);
    if (!bFirst) {
      if (pTrack->m_nPort != -1) w.PortMeta(pTrack->m_nPort, 0);
      w.Text(0, 0x03, pTrack->m_strName.c_str());
    } else {
      WriteConductorHeader(w, pSeq, banks);
    }
    CMeterKeyMap* mk = bFirst ? pSeq->GetMeterKeyMap() : nullptr;
    CTempoMap* tm = bFirst ? pSeq->GetTempoMap() : nullptr;
    CMarkerList* ml = bFirst ? pSeq->GetMarkers() : nullptr;
    int iMeter = 0, iTempo = 0, iMarker = 0;
    const int nMeters = mk ? mk->GetCount() : 0, nTempos = tm ? tm->GetCount() : 0, nMarkers = ml ? ml->GetCount() : 0;
    const int nEvents = pClip->GetEventCount();
    // Two cursors run over the same event array, one stopping at lyrics and one at everything
    // else. Both return nEvents when nothing is left.
    auto nextOf = [&](int i, BOOL bLyric) {
      while (i < nEvents && (pClip->GetEventRef(i)->GetType() == CEvent::Lyric) != bLyric) i++;
      return i;
    };
    int iEvent = nextOf(0, FALSE), iLyric = nextOf(0, TRUE);
    CNoteOffQueue offs;
    LONG lastNum = -1, lastDen = -1, lastKey = 0;
    BOOL bFirstMeter = TRUE;
    // Each pass writes the earliest waiting item. Note-offs count as a source, so notes that
    // outlast the clip's last event are still ended before the end of track.
    while (nResult == SEQFILE_SUCCESS) {
      DWORD cur[6] = {
          iMeter < nMeters ? (DWORD)mk->GetEntry(iMeter)->nTick : kNever,
          iTempo < nTempos ? (DWORD)tm->GetEntry(iTempo)->nTick : kNever,
          iMarker < nMarkers ? (DWORD)std::max<LONG>(0, ml->GetTicks(*ml->GetAt(iMarker))) : kNever,
          offs.Earliest(),
          iEvent < nEvents ? (DWORD)pClip->GetEventTime(iEvent) : kNever,
          iLyric < nEvents ? (DWORD)pClip->GetEventTime(iLyric) : kNever,
      };
      int src = -1;
      for (int s = 0; s < 6; s++) {
        BOOL bLive = s == 3 ? offs.Count() > 0
                            : (s == 0 ? iMeter < nMeters
                               : s == 1 ? iTempo < nTempos
                               : s == 2 ? iMarker < nMarkers
                               : s == 4 ? iEvent < nEvents
                                        : iLyric < nEvents);
        // The strict comparison lets the lower index win a tie. At equal ticks a note-off (3)
        // therefore precedes a new event (4), so a key struck again at the moment it ends is not
        // silenced by the old note's end.
        if (bLive && (src < 0 || cur[s] < cur[src])) src = s;
      }
      if (src < 0) break;
      const DWORD t = cur[src];
      switch (src) {
        case 0: {
          const CMeterEntry& e = *mk->GetEntry(iMeter++);
          // An entry holds both meter and key, and each is written only when it changes. The first
          // entry writes both, whatever its values.
          if (bFirstMeter || e.nBeats != lastNum || e.nBeatExp != lastDen) {
            // The denominator goes out as a power of two. The third byte is the MIDI clocks per
            // beat, with 96 to a whole note: exponent 2 (quarters) gives 24, exponent 3 (eighths)
            // gives 12. The clamp keeps the shift in range.
            BYTE d[4] = {(BYTE)e.nBeats, (BYTE)e.nBeatExp, (BYTE)(96 >> std::clamp<LONG>(e.nBeatExp, 0, 7)), 8};
            w.Meta(Delta(t, w.L), 0x58, d, 4);
            w.L = t;
            w.R = 0;
            lastNum = e.nBeats;
            lastDen = e.nBeatExp;
          }
          if (bFirstMeter || e.nKey != lastKey) {
            BYTE d[2] = {(BYTE)(signed char)e.nKey, 0};
            // If the meter was just written, L already equals t and this delta is 0.
            w.Meta(Delta(t, w.L), 0x59, d, 2);
            w.L = t;
            w.R = 0;
            lastKey = e.nKey;
          }
          bFirstMeter = FALSE;
          break;
        }
        case 1: {
          DWORD us = CTempoMap::UsPerQuarter(tm->GetEntry(iTempo++)->nTempo);
          // The slowest tempo the 24-bit field holds stands for any slower one.
          if (us == 0 || us > 0xFFFFFF) us = 0xFFFFFF;
          // Microseconds per quarter, high byte first: 500000 (120 beats a minute) is 07 A1 20.
          BYTE d[3] = {(BYTE)(us >> 16), (BYTE)(us >> 8), (BYTE)us};
          w.Meta(Delta(t, w.L), 0x51, d, 3);
          w.L = t;
          w.R = 0;
          break;
        }
        case 2: {
          const CMarkerEntry& m = *ml->GetAt(iMarker++);
          w.Text(Delta(t, w.L), m.nTimeBase == CMarkerEntry::Ticks ? 0x06 : 0x07, m.strName.c_str());
          // A marker behind L goes out with delta 0, and L must not move back, or the next delta
          // would count that span twice.
          w.L = std::max(w.L, t);
          w.R = 0;
          break;
        }
        case 3: {
          NoteOff n = offs.RemoveEarliest();
          // The note-off is the note's own status with velocity 0, so it can share running status
          // with the notes around it.
          w.ChannelStatus(Delta(n.dwEnd, w.L), n.nStatus);
          w.Byte(n.nKey);
          w.Byte(0);
          w.L = std::max(w.L, n.dwEnd);
          break;
        }
        case 4: {
          CEvent e;
          pClip->GetEvent(e, iEvent);
          iEvent = nextOf(iEvent + 1, FALSE);
          const int type = e.GetType();
          const DWORD delta = Delta(t, w.L);
          const size_t before = w.m_Out.size();
          switch (type) {
            case CEvent::Note:
              w.ChannelStatus(delta, e.GetKind());
              // Data bytes are cut to 7 bits, because a set top bit would be read as a status
              // byte.
              w.Byte(e.GetByte(4) & 127);
              w.Byte(e.GetByte(5) & 127);
              // A velocity of 0 already reads as a note-off: a second one
              // would end a later note of the same key.
              if (e.GetByte(5) & 127)
                offs.Insert({t + e.GetNoteDuration(), (BYTE)(e.GetByte(4) & 127), e.GetKind()});
              break;
            case CEvent::KeyAft:
            case CEvent::Control:
            case CEvent::Wheel:
              w.ChannelStatus(delta, e.GetKind());
              w.Byte(e.GetByte(4) & 127);
              w.Byte(e.GetByte(5) & 127);
              break;
            case CEvent::Patch:
            case CEvent::ChanAft:
              w.ChannelStatus(delta, e.GetKind());
              w.Byte(e.GetByte(4) & 127);
              break;
            case CEvent::RPN:
            case CEvent::NRPN: {
              // A parameter change becomes four controllers: number high (101 or 99), number low
              // (100 or 98), value high (6) and value low (38). All share one status, so at most
              // the first writes it, and only the first carries the delta.
              BYTE status = (BYTE)(0xB0 | e.GetChannel());
              BYTE sel = type == CEvent::RPN ? 101 : 99;
              BYTE msgs[4][2] = {{sel, (BYTE)(e.GetByte(4) & 127)},
                                 {(BYTE)(sel - 1), (BYTE)(e.GetByte(5) & 127)},
                                 {6, (BYTE)(e.GetByte(6) & 127)},
                                 {38, (BYTE)(e.GetByte(7) & 127)}};
              for (int i = 0; i < 4; i++) {
                w.ChannelStatus(i == 0 ? delta : 0, status);
                w.Byte(msgs[i][0]);
                w.Byte(msgs[i][1]);
              }
              break;
            }
            case CEvent::SysxBank:
              if (w.BankEvent(banks, e.GetByte(4), delta)) w.R = 0;
              break;
            case CEvent::SysxData:
              if (e.GetSysxDataLength() >= 1) {
                w.SysxMessages(e.GetSysxData(), (DWORD)e.GetSysxDataLength(), delta);
                // System-exclusive and meta events cancel running status, so the next channel
                // event must write its status in full.
                w.R = 0;
              }
              break;
            case CEvent::Text:
              w.Text(delta, 0x01, e.GetText() ? e.GetText() : "");
              w.R = 0;
              break;
            default:
              break;  // kinds a Standard MIDI File cannot hold
          }
          // L is the time of the last event written, so later deltas stay exact.
          if (w.m_Out.size() != before) w.L = std::max(w.L, t);
          break;
        }
        case 5: {
          CEvent e;
          pClip->GetEvent(e, iLyric);
          iLyric = nextOf(iLyric + 1, TRUE);
          if (w.Lyric(Delta(t, w.L), e.GetText() ? e.GetText() : "")) {
            w.L = std::max(w.L, t);
            w.R = 0;
          }
          break;
        }
      }
    }
    if (nResult != SEQFILE_SUCCESS) return;
    // End of track follows the last event directly, with no trailing time.
    w.Meta(0, 0x2F, nullptr, 0);
  } catch (const std::bad_alloc&) {
    nResult = SEQFILE_OUT_OF_MEMORY;
    return;
  }
  BYTE hdr[8] = {'M', 'T', 'r', 'k'};
  DWORD n = (DWORD)w.m_Out.size();
  // The length is big-endian and leaves out these 8 header bytes: 300 is stored as 00 00 01 2C.
  for (int i = 0; i < 4; i++) hdr[4 + i] = (BYTE)(n >> (24 - 8 * i));
  try {
    file.Write(hdr, 8);
    file.Write(w.m_Out.data(), n);
  } catch (const CFileException&) {
    nResult = SEQFILE_WRITE_ERROR;
  }
}
