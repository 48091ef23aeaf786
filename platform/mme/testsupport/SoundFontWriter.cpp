/*
 * Builds a complete SoundFont 2 file in memory and writes it out in one go. Write first lays down
 * the sample data and notes where each sample starts, then fills the record tables, and last nests
 * them as RIFF chunks with Chunk and List. One index ties the tables together: preset i uses
 * instrument i, which plays sample i.
 */
#include "SoundFontWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace sfwrite {
namespace {

using Bytes = std::vector<uint8_t>;

void U16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void U32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// Writes exactly n bytes and keeps the last one zero: with n = 20 a name of 25 characters is cut
// to 19.
void Name(Bytes& b, const std::string& s, size_t n) {
  for (size_t i = 0; i < n; ++i) b.push_back(i < s.size() && i + 1 < n ? uint8_t(s[i]) : 0);
}
// The size leaves out the pad byte that keeps chunks at even offsets: a body of 3 bytes is written
// with size 3 but takes 4.
void Chunk(Bytes& out, const char* id, const Bytes& body) {
  out.insert(out.end(), id, id + 4);
  U32(out, (uint32_t)body.size());
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() & 1) out.push_back(0);
}
Bytes List(const char* type, const Bytes& chunks) {
  Bytes b(type, type + 4);
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}

constexpr int kPeriod = 100;   // samples a cycle: 441 Hz at 44100 Hz, close to A4
constexpr int kCycles = 40;
constexpr int kLead = 8;       // samples before the loop
constexpr int kTail = 46;      // zero samples after each sample, as the format asks

int16_t Value(Shape s, int i) {
  const double phase = double(i % kPeriod) / kPeriod;
  switch (s) {
    case Shape::Square: return phase < 0.5 ? 12000 : -12000;
    case Shape::Saw: return int16_t(-12000 + 24000 * phase);
    default: return int16_t(12000 * std::sin(2 * M_PI * phase));
  }
}

}  // namespace

bool Write(const std::string& path, const std::vector<Preset>& presets, uint64_t padBytes) {
  // Sample data: one looped sample per preset, then the padding.
  Bytes smpl;
  std::vector<uint32_t> starts;
  for (const Preset& p : presets) {
    // Counted in samples, not bytes. A preset takes 8 + 4000 + 46 = 4054 samples, so the second
    // starts at 4054.
    starts.push_back((uint32_t)(smpl.size() / 2));
    const int n = kLead + kPeriod * kCycles;
    for (int i = 0; i < n; ++i) U16(smpl, (uint16_t)Value(p.shape, i < kLead ? 0 : i - kLead));
    for (int i = 0; i < kTail; ++i) U16(smpl, 0);
  }
  uint32_t seed = 12345;
  // The fixed seed gives the same padding on each run. Whole samples only: padBytes of 5 adds 4
  // bytes, and 0 adds none.
  for (uint64_t i = 0; i + 1 < padBytes; i += 2) {
    seed = seed * 1664525u + 1013904223u;
    U16(smpl, uint16_t(seed >> 16));
  }
  Bytes info, sdta, pdta;
  {
    Bytes v;
    U16(v, 2);
    U16(v, 1);
    Chunk(info, "ifil", v);
    Bytes e;
    Name(e, "EMU8000", 8);
    Chunk(info, "isng", e);
    Bytes n;
    Name(n, "Test bank", 10);
    Chunk(info, "INAM", n);
  }
  Chunk(sdta, "smpl", smpl);
  const uint16_t count = (uint16_t)presets.size();
  Bytes phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
  for (uint16_t i = 0; i < count; ++i) {
    Name(phdr, presets[i].name, 20);
    U16(phdr, (uint16_t)presets[i].program);
    U16(phdr, 0);   // bank
    U16(phdr, i);   // its bag
    U32(phdr, 0);
    U32(phdr, 0);
    U32(phdr, 0);
    U16(pbag, i);   // one generator a bag
    U16(pbag, 0);
    U16(pgen, 41);  // instrument
    U16(pgen, i);
    Name(inst, presets[i].name, 20);
    U16(inst, i);
    U16(ibag, uint16_t(2 * i));   // two generators a bag
    U16(ibag, 0);
    U16(igen, 54);  // sample modes: looped
    U16(igen, 1);
    // Has to be the last generator of its bag, as the format ends an instrument's zone there.
    U16(igen, 53);  // sample
    U16(igen, i);
    Name(shdr, presets[i].name, 20);
    const uint32_t s = starts[i];
    U32(shdr, s);
    U32(shdr, s + kLead + kPeriod * kCycles);
    U32(shdr, s + kLead);
    // For a sample at 0 the end is 4008 and the loop runs from 8 to 3908. That is 39 whole cycles,
    // so both loop points fall on phase 0 and the wave joins without a jump.
    U32(shdr, s + kLead + kPeriod * (kCycles - 1));
    U32(shdr, 44100);
    shdr.push_back(69);   // original key
    shdr.push_back(0);
    U16(shdr, 0);
    U16(shdr, 1);   // mono
  }
  // The terminal records.
  Name(phdr, "EOP", 20);
  U16(phdr, 0);
  U16(phdr, 0);
  // A record's range ends where the next record's index begins, so the terminal records carry the
  // totals to close the last real ones.
  U16(phdr, count);
  U32(phdr, 0);
  U32(phdr, 0);
  U32(phdr, 0);
  U16(pbag, count);
  U16(pbag, 0);
  pmod.resize(10, 0);
  U32(pgen, 0);
  Name(inst, "EOI", 20);
  U16(inst, uint16_t(count));
  U16(ibag, uint16_t(2 * count));
  U16(ibag, 0);
  imod.resize(10, 0);
  U32(igen, 0);
  Name(shdr, "EOS", 20);
  shdr.resize(shdr.size() + 26, 0);
  Chunk(pdta, "phdr", phdr);
  Chunk(pdta, "pbag", pbag);
  Chunk(pdta, "pmod", pmod);
  Chunk(pdta, "pgen", pgen);
  Chunk(pdta, "inst", inst);
  Chunk(pdta, "ibag", ibag);
  Chunk(pdta, "imod", imod);
  Chunk(pdta, "igen", igen);
  Chunk(pdta, "shdr", shdr);
  Bytes body{'s', 'f', 'b', 'k'};
  Chunk(body, "LIST", List("INFO", info));
  Chunk(body, "LIST", List("sdta", sdta));
  Chunk(body, "LIST", List("pdta", pdta));
  Bytes file;
  file.insert(file.end(), {'R', 'I', 'F', 'F'});
  U32(file, (uint32_t)body.size());
  file.insert(file.end(), body.begin(), body.end());
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = fwrite(file.data(), 1, file.size(), f) == file.size();
  // fclose comes first so that the file is closed even after a short write, and a failed flush
  // counts as failure.
  return fclose(f) == 0 && ok;
}

}  // namespace sfwrite
