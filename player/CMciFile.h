// The players of the multimedia device: time texts of a length and a
// position in milliseconds, "mm:ss:hh" and a line feed (minutes, seconds,
// hundredths; the one-line time display does not show the line feed).
#pragma once

#include <string>

#include "CMediaFile.h"

class CMciFile : public CMediaFile {
public:
  // The text of the current position posMs of an entry lengthMs long; with
  // a length the position becomes the percentage played. Empty (and the
  // position left alone) without a length.
  static std::string CurrentTimeTextOf(LONG posMs, LONG lengthMs, int* pnPosition);
  // The text of position q (0..100) of an entry lengthMs long; "00:00:00"
  // without a length.
  static std::string TimeTextAtOf(LONG lengthMs, int q);
  static std::string FormatSeconds(double s);
};
