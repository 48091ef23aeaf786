// Tokens of a resource script after preprocessing, and the error that stops
// a compilation with the place it happened.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

enum class RcTok { Ident, Number, String, Punct, End };

struct RcToken {
  RcTok kind = RcTok::End;
  std::string text;       // identifier, punctuator, or a string's bytes (Windows-1252)
  int64_t value = 0;      // numbers
  bool isLong = false;    // a number written with an L suffix
  std::string file;
  int line = 0;
};

class RcError : public std::runtime_error {
public:
  RcError(const std::string& file, int line, const std::string& message)
      : std::runtime_error(file + ":" + std::to_string(line) + ": error: " + message) {}
};
