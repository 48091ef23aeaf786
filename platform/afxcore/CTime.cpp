/*
 * Breaks the stored seconds into local calendar parts, converting afresh in each getter.
 */
#include "CTime.h"

CTime CTime::GetCurrentTime() { return CTime(time(nullptr)); }

struct tm CTime::Local() const {
  struct tm t {};
  localtime_r(&m_time, &t);
  return t;
}

// tm_year counts from 1900: 124 gives 2024.
int CTime::GetYear() const { return Local().tm_year + 1900; }
int CTime::GetMonth() const { return Local().tm_mon + 1; }
int CTime::GetDay() const { return Local().tm_mday; }
