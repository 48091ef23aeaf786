// A calendar time in whole seconds since 1970-01-01 00:00 UTC. 0 is the
// null time.
#pragma once

#include <compare>
#include <ctime>

class CTime {
 public:
  CTime() = default;
  explicit CTime(time_t t) : m_time(t) {}
  static CTime GetCurrentTime();

  time_t GetTime() const { return m_time; }
  bool IsNull() const { return m_time == 0; }
  // Local-time parts.
  int GetYear() const;
  int GetMonth() const;   // 1..12
  int GetDay() const;     // 1..31

  auto operator<=>(const CTime&) const = default;

 private:
  struct tm Local() const;
  time_t m_time = 0;
};
