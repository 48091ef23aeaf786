/*
 * Converts between MIDI keys, note names and staff steps by way of one spelling table. Row picks
 * the table row from the key signature or a fixed spelling, and the key's pitch class picks the
 * column; the entry gives the letter and the accidental. The accidental code less 2 is the shift
 * in semitones, which the octave arithmetic relies on. m_nBaseOctave affects only the text forms,
 * while staff steps count octaves from key 0.
 */
#include "CPitchStr.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "AfxRes.h"

CPitchStr g_pitchStr;

namespace {
const char kLetters[] = "CDEFGAB";
const char kAccidentals[5] = {'"', 'b', ' ', '#', 'x'};   // by accidental code: double flat .. double sharp
const int kSemitone[7] = {0, 2, 4, 5, 7, 9, 11};
// Indexed by letter, C first: the number of sharps from which the signature sharpens that letter.
// F is sharp from 1 on, C from 2.
const int kSharpSig[7] = {2, 4, 6, 1, 3, 5, 7};
// The same for flats, as negative signatures: B is flat from -1 down, E from -2 down.
const int kFlatSig[7] = {-6, -4, -2, -7, -5, -3, -1};

// (accidental code << 4) | letter index; rows: key signatures -7..+7, then spellings 1, 2, 3.
#define P(l, a) (unsigned char)(((a) << 4) | (l))
enum { C, D, E, F, G, A, B };
enum { bb = 0, fl = 1, na = 2, sh = 3, xx = 4 };
// The columns are the pitch classes 0 to 11. In row 7, the signature without accidentals, column
// 10 holds B with code 1, so pitch class 10 is written Bb.
const unsigned char kSpelling[18][12] = {
    {P(D, bb), P(D, fl), P(E, bb), P(E, fl), P(F, fl), P(F, na), P(G, fl), P(G, na), P(A, fl), P(B, bb), P(B, fl), P(C, fl)},
    {P(C, na), P(D, fl), P(D, na), P(E, fl), P(F, fl), P(F, na), P(G, fl), P(A, bb), P(A, fl), P(B, bb), P(B, fl), P(C, fl)},
    {P(C, na), P(D, fl), P(E, bb), P(E, fl), P(F, fl), P(F, na), P(G, fl), P(G, na), P(A, fl), P(A, na), P(B, fl), P(C, fl)},
    {P(C, na), P(D, fl), P(D, na), P(E, fl), P(E, na), P(F, na), P(G, fl), P(G, na), P(A, fl), P(B, bb), P(B, fl), P(C, fl)},
    {P(C, na), P(D, fl), P(D, na), P(E, fl), P(F, fl), P(F, na), P(G, fl), P(G, na), P(A, fl), P(A, na), P(B, fl), P(B, na)},
    {P(C, na), P(D, fl), P(D, na), P(E, fl), P(E, na), P(F, na), P(F, sh), P(G, na), P(A, fl), P(A, na), P(B, fl), P(C, fl)},
    {P(C, na), P(C, sh), P(D, na), P(E, fl), P(E, na), P(F, na), P(G, fl), P(G, na), P(A, fl), P(A, na), P(B, fl), P(B, na)},
    {P(C, na), P(D, fl), P(D, na), P(E, fl), P(E, na), P(F, na), P(F, sh), P(G, na), P(G, sh), P(A, na), P(B, fl), P(B, na)},
    {P(C, na), P(C, sh), P(D, na), P(D, sh), P(E, na), P(F, na), P(F, sh), P(G, na), P(A, fl), P(A, na), P(B, fl), P(B, na)},
    {P(C, na), P(C, sh), P(D, na), P(E, fl), P(E, na), P(F, na), P(F, sh), P(G, na), P(G, sh), P(A, na), P(A, sh), P(B, na)},
    {P(C, na), P(C, sh), P(D, na), P(D, sh), P(E, na), P(E, sh), P(F, sh), P(G, na), P(G, sh), P(A, na), P(B, fl), P(B, na)},
    {P(B, sh), P(C, sh), P(D, na), P(D, sh), P(E, na), P(F, na), P(F, sh), P(G, na), P(G, sh), P(A, na), P(A, sh), P(B, na)},
    {P(C, na), P(C, sh), P(D, na), P(D, sh), P(E, na), P(E, sh), P(F, sh), P(F, xx), P(G, sh), P(A, na), P(A, sh), P(B, na)},
    {P(B, sh), P(C, sh), P(C, xx), P(D, sh), P(E, na), P(E, sh), P(F, sh), P(G, na), P(G, sh), P(A, na), P(A, sh), P(B, na)},
    {P(B, sh), P(C, sh), P(D, na), P(D, sh), P(E, na), P(E, sh), P(F, sh), P(F, xx), P(G, sh), P(G, xx), P(A, sh), P(B, na)},
    {P(B, sh), P(B, xx), P(C, xx), P(D, sh), P(D, xx), P(E, sh), P(E, xx), P(F, xx), P(G, sh), P(G, xx), P(A, sh), P(A, xx)},
    {P(C, na), P(C, sh), P(D, na), P(E, fl), P(E, na), P(F, na), P(F, sh), P(G, na), P(G, sh), P(A, na), P(B, fl), P(B, na)},
    {P(D, bb), P(D, fl), P(E, bb), P(F, bb), P(F, fl), P(G, bb), P(G, fl), P(A, bb), P(A, fl), P(B, bb), P(C, bb), P(C, fl)},
};
#undef P

// A fixed spelling takes precedence over the signature. Signature -2 gives row 5, spelling 3 gives
// row 17 whatever the signature; a signature out of range is clamped to keep the index inside the
// table.
int Row(int keySignature, IDiatonicString::EnharmonicSpelling spelling) {
  if (spelling >= 1 && spelling <= 3) return 14 + spelling;
  if (keySignature < -7) keySignature = -7;
  if (keySignature > 7) keySignature = 7;
  return keySignature + 7;
}

// Folds once only, so the input must lie in -12..23. A natural with up to two semitones of
// accidental stays within -2..13: Cb is -1 and becomes 11, B# is 12 and becomes 0.
int PitchClass(int semitone) {
  if (semitone < 0) semitone += 12;
  if (semitone > 11) semitone -= 12;
  return semitone;
}
}  // namespace

int CPitchStr::PitchToString(int key, int keySignature, char* buffer, EnharmonicSpelling spelling) const {
  if (key < 0 || key > 139) {
    strcpy(buffer, "???");
    return 0;
  }
  // Masking bit 7 leaves the pitch class of an any-octave key: 130 gives 2.
  unsigned char e = kSpelling[Row(keySignature, spelling)][(key & 127) % 12];
  int letter = e & 15, acc = e >> 4;
  buffer[0] = kLetters[letter];
  buffer[1] = kAccidentals[acc];
  // A key from 128 up has no octave, so a question mark takes the place of the number.
  if (key & 128) {
    buffer[2] = '?';
    buffer[3] = 0;
  } else {
    // The accidental code moves names across the octave boundary: key 11 as
    // Cb belongs to the next octave, key 12 as B# to the one below.
    int octave = m_nBaseOctave + (key - acc + 14) / 12 - 1;
    char digits[16];
    snprintf(digits, sizeof digits, "%d", octave);
    strcpy(buffer + 2, digits);
  }
  return 1;
}

// Finds a spelling that writes this pitch class with the typed accidental. The signature is tried
// first, so a name that fits it is not reported as a fixed spelling. B# without a signature has
// pitch class 0: row 7 has a natural there, row 15 a sharp, so the result is esSharps. What
// matches none of the tested rows counts as esCommon.
IDiatonicString::EnharmonicSpelling CPitchStr::getSpelling(int semitone, char accidental, int keySignature) {
  int pc = PitchClass(semitone);
  auto accOf = [pc](int row) { return kAccidentals[kSpelling[row][pc] >> 4]; };
  if (accidental == accOf(Row(keySignature, esKeySignature))) return esKeySignature;
  if (accidental == accOf(15)) return esSharps;
  if (accidental != accOf(17)) return esCommon;
  return esFlats;
}

int CPitchStr::StringToPitch(const char* text, int allowAnyOctave, int keySignature,
                             EnharmonicSpelling* spelling) const {
  if (!text) return -1;
  const char* p = text;
  while (*p == ' ') ++p;
  char up = (char)toupper((unsigned char)*p);
  if (up < 'A' || up > 'G') return -1;
  // The range check above ensures that strchr finds the letter.
  int semitone = kSemitone[strchr(kLetters, up) - kLetters];
  ++p;
  char acc = ' ';
  char low = (char)tolower((unsigned char)*p);
  // The natural's blank may be left out, so "C4" and "C 4" both parse.
  switch (low) {
    case ' ': ++p; break;
    case '"': semitone -= 2; acc = '"'; ++p; break;
    case 'b': semitone -= 1; acc = 'b'; ++p; break;
    case '#': semitone += 1; acc = '#'; ++p; break;
    case 'x': semitone += 2; acc = 'x'; ++p; break;
    default: break;
  }
  // Set before the octave is read, so the caller's spelling may change even when the text is then
  // refused with -1.
  if (spelling) *spelling = getSpelling(semitone, acc, keySignature);
  while (*p == ' ') ++p;
  if (allowAnyOctave && *p == '?') return 128 + PitchClass(semitone);
  bool neg = false;
  if (*p == '-') {
    neg = true;
    ++p;
  }
  if (*p < '0' || *p > '9') return -1;
  long octave = 0;
  while (*p >= '0' && *p <= '9' && octave < 100000) octave = octave * 10 + (*p++ - '0');
  if (neg) octave = -octave;
  // An accidental may carry the key over the octave boundary: with base octave 0, "Cb1" is -1 + 12
  // = 11, which PitchToString writes as Cb1 again under seven flats.
  long key = semitone + (octave - m_nBaseOctave) * 12;
  if (key < 0 || key > 127) return -1;
  return (int)key;
}

unsigned short CPitchStr::PitchToDiatonic(int key, int keySignature, EnharmonicSpelling spelling) const {
  if (key < 0 || key > 127) return 0xFFFF;
  unsigned char e = kSpelling[Row(keySignature, spelling)][key % 12];
  int letter = e & 15, acc = e >> 4;
  unsigned char ch = (unsigned char)kAccidentals[acc];
  bool implied = false;
  // An accidental is implied when the signature already puts it on that letter: F# from one sharp
  // on.
  if (acc == sh) implied = keySignature >= kSharpSig[letter];
  else if (acc == fl) implied = keySignature <= kFlatSig[letter];
  else if (acc == na)
    implied = (keySignature >= 0 && keySignature < kSharpSig[letter]) || (keySignature < 0 && keySignature > kFlatSig[letter]);
  // The accidental characters are ASCII, so their top bit is free for the flag; the shift below
  // makes it bit 15.
  if (implied) ch |= 0x80;
  // Taking the accidental out first keeps the step on its written letter. Key 60 as C gives octave
  // 5 and step 35; key 0 as B# gives octave -1 and step -1, stored as 0xFF.
  int octaveIndex = (key - acc + 14) / 12 - 1;
  int step = letter + 7 * octaveIndex;
  return (unsigned short)(((unsigned)ch << 8) | (unsigned)(step & 0xFF));
}

int CPitchStr::DiatonicToPitch(unsigned short step, int keySignature, EnharmonicSpelling* spelling) const {
  // The low byte is signed, and the added 7 brings step -1 to 6, the letter B; the octave is
  // lowered by one again at the end. So 0xFF with a sharp gives 12 - 12 = key 0.
  int n = (signed char)(step & 0xFF) + 7;
  int letter = ((n % 7) + 7) % 7;
  int semitone = kSemitone[letter];
  // With bit 15 set the signature given here decides the accidental and the character in the high
  // byte is not looked at, so the same step can give another key under another signature.
  if (step & 0x8000) {
    if (keySignature < 0 && keySignature <= kFlatSig[letter]) semitone -= 1;
    else if (keySignature > 0 && keySignature >= kSharpSig[letter]) semitone += 1;
    if (spelling) *spelling = esKeySignature;
  } else {
    char ch = (char)(step >> 8);
    switch (ch) {
      case '"': semitone -= 2; break;
      case '#': semitone += 1; break;
      case 'b': semitone -= 1; break;
      case 'x': semitone += 2; break;
      default: break;
    }
    if (spelling) *spelling = getSpelling(semitone, ch, keySignature);
  }
  // Division truncates towards zero, so negative steps need the -6 to round down: -1 belongs to
  // octave -1, not 0.
  int octave = n >= 0 ? n / 7 : (n - 6) / 7;
  return (octave - 1) * 12 + semitone;
}

int CPitchStr::GetKeySigName(int keySignature, char* buffer, int size) const {
  if (!buffer || size <= 0) return FALSE;
  // Emptied first, so that each failure below leaves a valid empty string.
  buffer[0] = 0;
  if (keySignature < -7 || keySignature > 7) return FALSE;
  std::string s = AfxLoadResString(IDS_KEYSIG_FIRST + (UINT)(keySignature + 7));
  if (s.empty()) return FALSE;
  snprintf(buffer, (size_t)size, "%s", s.c_str());
  return TRUE;
}

int CPitchStr::KeysigOfs(int keySignature, int semitones) {
  if (semitones % 12 == 0) return keySignature;
  return ((keySignature + 5 * semitones + 1206) % 12 + 12) % 12 - 6;
}

void CPitchStr::Convert(int key, EnharmonicSpelling spelling, int keySignature, char* buffer) {
  PitchToString(key, keySignature, buffer, spelling);
}
