// The one formatter of panel texts that carry a value (a text widget's
// label, an MCI command line): "%%" is one percent sign, the first integer
// conversion (d, i, o, u, x or X with flags, width, precision and a length
// modifier) takes the value, and every other conversion is kept as typed;
// at most 255 characters. Never printf on a text from a file.
#pragma once

#include <string>

std::string FormatOneInteger(const std::string& format, int value);
