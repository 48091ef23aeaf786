// The edge between the system's ANSI texts (Windows-1252 bytes) and Qt's
// Unicode. A character that 1252 cannot hold becomes '?', the one documented
// replacement.
#pragma once

#include <QString>

#include "CString.h"

QString AfxToQString(LPCSTR ansi, int len = -1);
inline QString AfxToQString(const CString& s) { return AfxToQString(s.GetString(), s.GetLength()); }
CString AfxFromQString(const QString& text);
