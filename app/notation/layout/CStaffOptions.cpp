/*
 * Keeps the staff view's options: Load fills them from the registry and the profile, and Save
 * writes the registry part back without the profile switches. The setters keep derived values in
 * step with their source, so SetResolution and SetTimebase recompute the tick grid and
 * SetRastralSize the print point size. Load gives a font its defaults before parsing the stored
 * text, because ParseFontDesc overwrites just the fields it can read. The pre-scan depth lives
 * outside the class, as one value for the whole program.
 */
#include "CStaffOptions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "CAppShell.h"
#include "CBaseApp.h"
#include "CProperty.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "StaffFonts.h"
#include "StaffRes.h"
#include "win32/Resources.h"

// A character's position is its StaffGlyph value, so the two orders have to change together.
const char g_szStaffGlyphs[GLYPH_COUNT + 1] = "qah#?wP";

// Indexed by the FONT_ values. Load and Save share these names, so a renamed entry no longer finds
// the text stored under the old one.
const char* const CStaffOptions::s_pszFontValues[FONT_DESC_COUNT] = {
    "FontDescTrack", "FontDescMeasNum", "FontDescTablature", "FontDescLyric",
    "FontDescExpr",  "FontDescChordText", "FontDescTuplet"};

// Print point size for rastral sizes 0 to 8. Sizes 2 and 3 both give 26, so the index cannot be
// recovered from the points; Save stores the index.
const BYTE CStaffOptions::s_RastralPoints[9] = {33, 29, 26, 26, 23, 22, 20, 18, 13};

namespace {
const char kKey[] = "Staff View";

int IniInt(const char* key, int nDefault) {
  CBaseApp* app = CBaseApp::Get();
  return app ? (int)app->GetIniInt(key, nDefault) : nDefault;
}

// The program's language character set, or the text character set when the
// language is Japanese (its fonts then name their own set).
WORD DefaultCharSet() {
  int n = CAppShell::Get() ? CAppShell::Get()->m_nCharSet : 0;
  return (WORD)(n == 128 ? GetTextCharSet() : n);
}

std::string DefaultFace() {
  char sz[96] = {};
  if (LoadString(nullptr, IDS_STAFF_TEXT_FACE, sz, sizeof sz) <= 0) return "Times New Roman";
  return sz;
}

// Lowest terms with a positive denominator, so 4/-16 becomes -1/4. The test g > 1 also keeps 0/0
// from dividing by zero.
void Reduce(LONG& num, LONG& den) {
  LONG g = std::gcd(num < 0 ? -num : num, den < 0 ? -den : den);
  if (g > 1) {
    num /= g;
    den /= g;
  }
  if (den < 0) {
    num = -num;
    den = -den;
  }
}
}  // namespace

CStaffOptions::CStaffOptions() {
  for (int i = 0; i < FONT_DESC_COUNT; i++) m_Fonts[i] = FontDesc{};
  m_nPointSizeDisplay = 0;
  m_nPointSizePrint = 0;
}

// Each step halves the grid, starting from a quarter note at 0. With a timebase of 480, r = 2
// gives 120 ticks (1/16) and a half grid of 60 (1/32).
void CStaffOptions::SetResolution(int r) {
  m_nResolution = (signed char)std::clamp(r, 0, 3);
  m_nResTicks = (WORD)(m_nTimebase >> m_nResolution);
  m_nHalfResTicks = (WORD)(m_nTimebase >> (m_nResolution + 1));
  m_nResNum = 1;
  m_nResDen = 4 << m_nResolution;
  Reduce(m_nResNum, m_nResDen);
  m_nHalfResNum = 1;
  m_nHalfResDen = 4 << (m_nResolution + 1);
  Reduce(m_nHalfResNum, m_nHalfResDen);
}

void CStaffOptions::SetTimebase(int nTimebase) {
  m_nTimebase = (WORD)nTimebase;
  SetResolution(m_nResolution);
}

void CStaffOptions::SetRastralSize(int n) {
  // Out of range falls back to 2, not to the nearest end, so 9 gives 26 points and not 13.
  if (n < 0 || n > 8) n = 2;
  m_nRastralSize = (WORD)n;
  m_nPointSizePrint = s_RastralPoints[n];
}

void CStaffOptions::SetFontDefaults(int nDesc) {
  FontDesc& d = m_Fonts[nDesc];
  d.strFace = DefaultFace();
  d.nCharSet = DefaultCharSet();
  d.bBold = 0;
  d.bItalic = 0;
  d.nHeight = 192;
  switch (nDesc) {
    case FONT_TRACK:
    case FONT_MEASNUM: d.bBold = 1; break;
    case FONT_EXPR:
      d.nHeight = 256;
      d.bItalic = 1;
      break;
    case FONT_TUPLET:
      d.nHeight = 256;
      d.bBold = 1;
      d.bItalic = 1;
      break;
    default: break;
  }
}

std::string CStaffOptions::FormatFontDesc(const FontDesc& d) {
  char sz[160];
  std::snprintf(sz, sizeof sz, "%s,%d,%d,%d,%d", d.strFace.c_str(), (int)d.nHeight, (int)d.bBold, (int)d.bItalic,
                (int)d.nCharSet);
  return sz;
}

// Reading stops at the first field that is missing or has no digits, and d keeps its values from
// there on: "Arial,200" sets face and height, and so does "Arial,200,,1". An empty face leaves d
// untouched.
void CStaffOptions::ParseFontDesc(const char* psz, FontDesc& d) {
  std::string s(psz ? psz : "");
  std::string fields[5];
  int n = 0;
  size_t from = 0;
  while (n < 5) {
    size_t comma = s.find(',', from);
    fields[n++] = s.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (n < 1 || fields[0].empty()) return;
  d.strFace = fields[0];
  auto number = [&](int i, long* out) {
    if (i >= n || fields[i].empty()) return false;
    char* end = nullptr;
    long v = std::strtol(fields[i].c_str(), &end, 10);
    if (end == fields[i].c_str()) return false;
    *out = v;
    return true;
  };
  long v = 0;
  if (!number(1, &v)) return;
  // Clamped while still a long, since narrowing to SHORT first could turn an oversized number into
  // one within the range.
  d.nHeight = (SHORT)std::clamp(v, (long)FONTDESC_MIN_HEIGHT, (long)FONTDESC_MAX_HEIGHT);
  if (!number(2, &v)) return;
  d.bBold = v != 0;
  if (!number(3, &v)) return;
  d.bItalic = v != 0;
  if (!number(4, &v)) return;
  d.nCharSet = (WORD)std::clamp(v, 0L, 255L);
}

void CStaffOptions::Load(CSeq* pSeq) {
  MeasureFontRatios(*this);
  CRegKey key(kKey, FALSE, REGHIVE_CURRENT_USER);
  auto value = [&](const char* name, int nDefault) { return (int)key.GetDword(name, (DWORD)nDefault); };
  SetResolution(std::clamp(value("Resolution", 2), 0, 3));
  m_bDurationFill = value("DurationFill", 1) > 0;
  m_bDurationTrim = value("DurationTrim", 1) > 0;
  m_bBeamRests = value("BeamRests", 0) > 0;
  m_bShowPedalEvents = value("ShowPedalEvents", 1) > 0;
  m_bShowChordGrids = value("ShowChordGrids", 1) > 0;
  int nPoints = value("PointSizeDisplay", 26);
  m_nPointSizeDisplay = (WORD)(nPoints >= 7 && nPoints <= 128 ? nPoints : 26);
  SetRastralSize(value("RastralSizePrint", 2));
  m_bFretBoardState = value("FretBoardState", 0) > 0;
  for (int i = 0; i < FONT_DESC_COUNT; i++) {
    SetFontDefaults(i);
    char sz[96] = {};
    if (key.GetString(s_pszFontValues[i], "", sz, sizeof sz) > 0) ParseFontDesc(sz, m_Fonts[i]);
  }
  m_bPrintProgramText = IniInt("StaffViewPrintWintarvText", 0) > 0;
  m_bPrintWindowText = IniInt("StaffViewPrintWindowText", 0) > 0;
  m_bLyricsLeadingHyphen = IniInt("StaffViewLyricsLeadingHyphen", 0) > 0;
  m_nMinHiliteDur = (WORD)std::clamp(IniInt("StaffViewMinHiliteDur", 0), 0, 0xFFFF);
  m_bChanSeparateVoices = IniInt("StaffViewChanSeparateVoices", 1) > 0;
  m_bDisplayMissingTab = IniInt("DisplayMissingTab", 1) != 0;
  // Comes after the resolution is read: SetResolution above worked with the previous timebase, and
  // this call recomputes the tick values for the song's.
  SetTimebase(pSeq ? pSeq->m_nTimebase : 480);
}

void CStaffOptions::Save() const {
  CRegKey key(kKey, TRUE, REGHIVE_CURRENT_USER);
  if (!key.IsOpen()) return;
  key.SetDword("Resolution", (DWORD)(LONG)m_nResolution);
  key.SetDword("DurationFill", m_bDurationFill);
  key.SetDword("DurationTrim", m_bDurationTrim);
  key.SetDword("BeamRests", m_bBeamRests);
  key.SetDword("ShowPedalEvents", m_bShowPedalEvents);
  key.SetDword("ShowChordGrids", m_bShowChordGrids);
  key.SetDword("PointSizeDisplay", m_nPointSizeDisplay);
  key.SetDword("RastralSizePrint", m_nRastralSize);
  key.SetDword("FretBoardState", m_bFretBoardState ? 1 : 0);
  for (int i = 0; i < FONT_DESC_COUNT; i++) key.SetString(s_pszFontValues[i], FormatFontDesc(m_Fonts[i]).c_str());
}

namespace {
int g_nPreScanMeasures = 16;
}

void LoadPreScanMeasures() { SetPreScanMeasures(IniInt("StaffViewPreScanMeasures", 16)); }
int GetPreScanMeasures() { return g_nPreScanMeasures; }
// The lower limit of 1 makes PassLayout start no later than the measure before the line, which its
// record 0 needs.
void SetPreScanMeasures(int n) { g_nPreScanMeasures = std::clamp(n, 1, 1024); }
