#include "PanelTextFormat.h"

#include <cctype>
#include <cstdio>
#include <cstring>

std::string FormatOneInteger(const std::string& f, int value) {
  std::string out;
  bool used = false;
  for (size_t i = 0; i < f.size() && out.size() <= 255;) {
    if (f[i] != '%') {
      out += f[i++];
      continue;
    }
    if (i + 1 < f.size() && f[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    // A conversion: flags, width, precision, then its type. Widths and
    // precisions beyond the result's 255 characters are cut to that.
    size_t j = i + 1;
    std::string conversion = "%";
    while (j < f.size() && strchr("-+ #0", f[j])) conversion += f[j++];
    auto number = [&] {
      long n = 0;
      bool any = false;
      for (; j < f.size() && isdigit((unsigned char)f[j]); ++j, any = true) n = n * 10 + (f[j] - '0') > 255 ? 255 : n * 10 + (f[j] - '0');
      if (any) conversion += std::to_string(n);
    };
    number();
    if (j < f.size() && f[j] == '.') {
      conversion += f[j++];
      number();
    }
    // A length modifier (h, hh, l, ll, j, z, t) says nothing here: the
    // value is an int, formatted as one.
    size_t type = j;
    while (type < f.size() && type - j < 2 && strchr("hljzt", f[type])) ++type;
    if (type < f.size() && strchr("diouxX", f[type]) && !used && conversion.size() < 24) {
      conversion += f[type];
      char buffer[600];
      snprintf(buffer, sizeof buffer, conversion.c_str(), value);
      out += buffer;
      used = true;
      i = type + 1;
    } else {
      size_t end = j < f.size() ? j + 1 : j;
      out += f.substr(i, end - i);
      i = end;
    }
  }
  if (out.size() > 255) out.resize(255);
  return out;
}
