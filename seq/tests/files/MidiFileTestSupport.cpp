/*
 * Builds Standard MIDI Files byte by byte and carries songs between memory and the reader and
 * writer under test. Track methods append encoded events to body and return *this so that calls
 * chain; File puts each body in a chunk behind the header, and Riff wraps that result once more.
 * Load and Save go through a CMemFile, and EventList flattens a song into strings so that two
 * songs compare as vectors. An end-of-track event is present only where the test adds it.
 */
#include "MidiFileTestSupport.h"

#include <cstdio>
#include <cstring>

#include "CMemFile.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "MidiFile.h"
#include "win32/Win32Profile.h"

namespace smftest {

// Groups of 7 bits are stored lowest first and then popped, so the highest goes out first; bit 7
// marks every byte but the last. For 240, tmp holds 70 81 and the output is 81 70. Zero still
// gives one byte, and five bytes are enough for 32 bits.
void PutVlq(Bytes& out, uint32_t v) {
  uint8_t tmp[5];
  int n = 0;
  tmp[n++] = v & 0x7F;
  while (v >>= 7) tmp[n++] = (uint8_t)((v & 0x7F) | 0x80);
  while (n) out.push_back(tmp[--n]);
}

// Bits above the n bytes are dropped: Be(0x12345, 2) gives 23 45. n may be at most 4, since a
// wider shift of a 32-bit value is undefined.
Bytes Be(uint32_t v, int n) {
  Bytes b;
  for (int i = n - 1; i >= 0; i--) b.push_back((uint8_t)(v >> (8 * i)));
  return b;
}

Track& Track::Ev(uint32_t delta, Bytes bytes) {
  PutVlq(body, delta);
  body.insert(body.end(), bytes.begin(), bytes.end());
  return *this;
}

Track& Track::MetaBytes(uint32_t delta, int type, Bytes data) {
  PutVlq(body, delta);
  body.push_back(0xFF);
  body.push_back((uint8_t)type);
  PutVlq(body, (uint32_t)data.size());
  body.insert(body.end(), data.begin(), data.end());
  return *this;
}

Track& Track::Meta(uint32_t delta, int type, const std::string& data) {
  return MetaBytes(delta, type, Bytes(data.begin(), data.end()));
}

// The length counts the bytes after F0, so a closing F7 must be part of afterF0 and is counted
// too.
Track& Track::Sysx(uint32_t delta, Bytes afterF0) {
  PutVlq(body, delta);
  body.push_back(0xF0);
  PutVlq(body, (uint32_t)afterF0.size());
  body.insert(body.end(), afterF0.begin(), afterF0.end());
  return *this;
}

Bytes Chunk(const char* id, const Bytes& body) {
  Bytes b(id, id + 4);
  Bytes len = Be((uint32_t)body.size(), 4);
  b.insert(b.end(), len.begin(), len.end());
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

Bytes File(int format, int division, const std::vector<Track>& tracks) {
  Bytes hdr;
  for (auto& v : {Be(format, 2), Be((uint32_t)tracks.size(), 2), Be(division, 2)}) hdr.insert(hdr.end(), v.begin(), v.end());
  Bytes out = Chunk("MThd", hdr);
  for (const Track& t : tracks) {
    Bytes c = Chunk("MTrk", t.body);
    out.insert(out.end(), c.begin(), c.end());
  }
  return out;
}

Bytes Riff(const Bytes& smf) {
  Bytes data = Chunk("data", smf);
  // Little-endian sizes inside RIFF.
  auto le = [](uint32_t v) { return Bytes{(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)}; };
  Bytes d{'d', 'a', 't', 'a'};
  Bytes s = le((uint32_t)smf.size());
  d.insert(d.end(), s.begin(), s.end());
  d.insert(d.end(), smf.begin(), smf.end());
  // The pad byte counts in the RIFF size below but not in the data size above: 15 bytes of smf
  // give a data size of 15 and a RIFF size of 28, which includes the 4 bytes of "RMID".
  if (smf.size() & 1) d.push_back(0);
  Bytes r{'R', 'I', 'F', 'F'};
  Bytes rs = le((uint32_t)(d.size() + 4));
  r.insert(r.end(), rs.begin(), rs.end());
  for (char c : std::string("RMID")) r.push_back((uint8_t)c);
  r.insert(r.end(), d.begin(), d.end());
  return r;
}

std::string Hex(const Bytes& b) {
  std::string s;
  char buf[4];
  for (size_t i = 0; i < b.size(); i++) {
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", b[i]);
    s += buf;
  }
  return s;
}

CSeq* Load(const Bytes& file, int* pResult) {
  CSeq* s = CSeq::Create();
  CMemFile f;
  if (!file.empty()) f.Write(file.data(), (UINT)file.size());
  // Writing left the position at the end, where a reader would find nothing.
  f.SeekToBegin();
  int res = 12;
  bool riff = file.size() >= 4 && std::memcmp(file.data(), "RIFF", 4) == 0;
  if (riff)
    SeqReadRiffMidiFile(f, s, res);
  else
    SeqReadMidiFile(f, s, res);
  if (pResult) *pResult = res;
  return s;
}

Bytes Save(CSeq* pSeq, int nFormatCode, int* pResult) {
  CMemFile f;
  int res = 12;
  SeqWriteMidiFileOfFormat(f, pSeq, nFormatCode, res);
  if (pResult) *pResult = res;
  Bytes out((size_t)f.GetLength());
  f.SeekToBegin();
  if (!out.empty()) f.Read(out.data(), (UINT)out.size());
  return out;
}

std::vector<std::string> EventList(CSeq* pSeq) {
  std::vector<std::string> v;
  for (int i = 0; i < pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = pSeq->m_Tracks.GetValueAt(i);
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* clip = t->GetClip(c);
      for (int j = 0; j < clip->GetEventCount(); j++) {
        CEvent e;
        clip->GetEvent(e, j);
        char buf[400];
        // Sysx data is reduced to its length, so two messages of equal length compare equal
        // whatever their bytes. Texts are cut at the size of buf.
        if (e.HasPayload() && e.GetType() != CEvent::SysxData)
          std::snprintf(buf, sizeof buf, "t%d k%02X @%u '%s'", t->m_nNumber, e.GetKind(), e.GetTime(),
                        e.GetText() ? e.GetText() : "");
        else if (e.GetType() == CEvent::SysxData)
          std::snprintf(buf, sizeof buf, "t%d sysx @%u len %d", t->m_nNumber, e.GetTime(), e.GetSysxDataLength());
        else
          std::snprintf(buf, sizeof buf, "t%d k%02X @%u %d %d %d %d", t->m_nNumber, e.GetKind(), e.GetTime(),
                        e.GetByte(4), e.GetByte(5), e.GetByte(6), e.GetByte(7));
        v.push_back(buf);
      }
    }
  }
  return v;
}

void SetOption(const char* key, int value) {
  WritePrivateProfileString("Options", key, std::to_string(value).c_str(), "VNXSEQ.INI");
  SeqResetMidiFileOptions();
}

// A null value deletes the key, so the program's defaults apply again. A key that a test sets must
// be in this list, or its value lasts into later tests.
void ResetOptions() {
  for (const char* k : {"RolandStyleLyrics", "GeneralMidiSMFs", "UseSysxBanksInSetup", "BankSysxInSameBeat",
                        "ForceGMSystem", "UseCableMetaEvents", "LyricTrack"})
    WritePrivateProfileString("Options", k, nullptr, "VNXSEQ.INI");
  SeqResetMidiFileOptions();
}

}  // namespace smftest
