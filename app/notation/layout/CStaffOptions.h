// The notation options that all staff views of one song document share
// (CStaffDoc), loaded from the registry key "Staff View" and a few profile
// switches, saved back whenever a view changes an option.
#pragma once

#include <string>

#include "win32/Win32Types.h"

class CSeq;

// A text font of the staff view. The height is in 1/128 of a staff space.
struct FontDesc {
  std::string strFace;
  SHORT nHeight = 0;
  BYTE bBold = 0;
  BYTE bItalic = 0;
  WORD nCharSet = 0;
};

// Descriptor heights read from the registry are kept within these.
constexpr int FONTDESC_MIN_HEIGHT = 16, FONTDESC_MAX_HEIGHT = 1024;

// The glyphs whose sizes the layout keeps, in the order of the metrics arrays.
enum StaffGlyph { GLYPH_Q, GLYPH_A, GLYPH_H, GLYPH_SHARP, GLYPH_CLEF, GLYPH_W, GLYPH_P, GLYPH_COUNT };
extern const char g_szStaffGlyphs[GLYPH_COUNT + 1];  // "qah#?wP"

class CStaffOptions {
 public:
  enum { FONT_TRACK, FONT_MEASNUM, FONT_TABLATURE, FONT_LYRIC, FONT_EXPR, FONT_CHORD, FONT_TUPLET, FONT_DESC_COUNT };
  static const char* const s_pszFontValues[FONT_DESC_COUNT];
  static const BYTE s_RastralPoints[9];

  CStaffOptions();

  // Reads the registry and profile; the timebase from the song (may be null).
  void Load(CSeq* pSeq);
  void Save() const;
  void SetResolution(int r);
  void SetTimebase(int nTimebase);
  void SetRastralSize(int n);
  void SetFontDefaults(int nDesc);

  // The descriptor as "%s,%d,%d,%d,%d"; and read back from that form, each
  // field present replacing the default, the height kept within its range.
  static std::string FormatFontDesc(const FontDesc& d);
  static void ParseFontDesc(const char* psz, FontDesc& d);

  signed char m_nResolution = 2;
  BYTE m_bDurationFill = 1;
  BYTE m_bDurationTrim = 1;
  BYTE m_bBeamRests = 0;
  BYTE m_bShowPedalEvents = 1;
  BYTE m_bShowChordGrids = 1;
  WORD m_nTimebase = 480;
  WORD m_nResTicks = 120;
  WORD m_nHalfResTicks = 60;
  LONG m_nResNum = 1, m_nResDen = 16;
  LONG m_nHalfResNum = 1, m_nHalfResDen = 32;
  WORD m_nPointSizeDisplay = 26;
  WORD m_nRastralSize = 2;
  WORD m_nPointSizePrint = 26;
  BYTE m_bLyricsLeadingHyphen = 0;
  BYTE m_bPrintProgramText = 0;
  BYTE m_bPrintWindowText = 0;
  WORD m_nMinHiliteDur = 0;
  BYTE m_bChanSeparateVoices = 1;
  // Width and height of the staff glyphs in 1/128 of those of "q"
  // (GLYPH_Q itself is 128 x 128), measured when the options are loaded.
  SHORT m_GlyphRatio[GLYPH_COUNT][2] = {};
  BYTE m_bDisplayMissingTab = 1;
  FontDesc m_Fonts[FONT_DESC_COUNT];
  BOOL m_bFretBoardState = FALSE;  // kept here for the registry; the document's copy is CStaffDoc's
};

// The pre-scan depth of the layout: measures read before a line so that
// notes held into it are shown (profile StaffViewPreScanMeasures, 1..1024).
void LoadPreScanMeasures();
int GetPreScanMeasures();
void SetPreScanMeasures(int n);
