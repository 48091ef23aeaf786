/*
 * Turns string-table text into a file box filter: "A^*.a^" becomes "A|*.a||".
 */
#include "FileFilter.h"

#include <algorithm>

#include "AfxRes.h"

std::string FileFilterOfString(UINT nStringId) {
  std::string f = AfxLoadResString(nStringId);
  std::replace(f.begin(), f.end(), '^', '|');
  return f + "|";
}
