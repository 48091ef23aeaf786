// The edge between the system's ANSI texts (Windows-1252 bytes) and Qt's
// Unicode. A character that 1252 cannot hold becomes '?', the one documented
// replacement. Texts shown in a font of character set 128 are Shift-JIS
// (code page 932): windows and device contexts convert them by their font.
#pragma once

#include <QString>

#include "CString.h"

QString AfxToQString(LPCSTR ansi, int len = -1);
inline QString AfxToQString(const CString& s) { return AfxToQString(s.GetString(), s.GetLength()); }
CString AfxFromQString(const QString& text);
// The same in a code page (CP_ACP or CP_932).
QString AfxToQString(LPCSTR text, int len, UINT codePage);
CString AfxFromQString(const QString& text, UINT codePage);
// The code page of texts in a font's character set: CP_932 for 128, else
// CP_ACP.
UINT AfxCodePageOfCharSet(BYTE charSet);
