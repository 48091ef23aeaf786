// The fixed 196-byte record of a widget chunk and the kind GUIDs that name a
// chunk's widget kind. The record is a file format: every field is a 32-bit
// little-endian value at the offset noted, whatever the build.
#pragma once

#include <cstddef>

#include "win32/Guid.h"
#include "win32/Win32Types.h"

struct WIDGETRECT32 {
  LONG left, top, right, bottom;
};

struct WIDGETRECORD {
  DWORD nId;                  // 0x00
  DWORD nParentId;            // 0x04
  DWORD nGroupNextId;         // 0x08
  DWORD nRadioNextId;         // 0x0C
  WIDGETRECT32 rcFrame;       // 0x10
  WIDGETRECT32 rcInner;       // 0x20
  WIDGETRECT32 rcBody;        // 0x30
  WIDGETRECT32 rcValue;       // 0x40
  WIDGETRECT32 rcLabel;       // 0x50
  DWORD bDirectToPort;        // 0x60
  LONG nMin;                  // 0x64
  LONG nMax;                  // 0x68
  LONG nGroupLo;              // 0x6C
  LONG nGroupHi;              // 0x70
  LONG nCtlValue;             // 0x74
  LONG nValue;                // 0x78
  LONG nRadioValue;           // 0x7C
  DWORD nReleaseMode;         // 0x80
  COLORREF clrFore;           // 0x84
  COLORREF clrBack;           // 0x88
  COLORREF clrLabel;          // 0x8C
  COLORREF clrValue;          // 0x90
  DWORD nForeBitmapKey;       // 0x94
  DWORD nBackBitmapKey;       // 0x98
  DWORD bSquareBody;          // 0x9C
  DWORD nFlags;               // 0xA0
  DWORD bEnabled;             // 0xA4
  DWORD nReserved;            // 0xA8
  DWORD nPrimaryKind;         // 0xAC
  DWORD nPrimaryNumber1;      // 0xB0
  DWORD nPrimaryNumber2;      // 0xB4
  DWORD nReturnKind;          // 0xB8
  DWORD nReturnNumber1;       // 0xBC
  DWORD nReturnNumber2;       // 0xC0
};
static_assert(sizeof(WIDGETRECORD) == 196, "a file record");
static_assert(offsetof(WIDGETRECORD, rcFrame) == 0x10 && offsetof(WIDGETRECORD, bDirectToPort) == 0x60 &&
                  offsetof(WIDGETRECORD, nValue) == 0x78 && offsetof(WIDGETRECORD, nFlags) == 0xA0 &&
                  offsetof(WIDGETRECORD, nPrimaryKind) == 0xAC && offsetof(WIDGETRECORD, nReturnNumber2) == 0xC0,
              "the record's offsets");

// The chunk header in front of every widget record: the kind GUID and the
// number of bytes that follow the header.
struct WIDGETCHUNKHEADER {
  GUID guid;
  DWORD nLength;
};
static_assert(sizeof(WIDGETCHUNKHEADER) == 20, "a file record");

// Display flags of the record: writers always set 0xC000; a word without
// 0x8000 comes from an older panel and is the visible flag alone.
enum : DWORD {
  WIDGETFLAG_VISIBLE = 0x01,
  WIDGETFLAG_SHOWLABEL = 0x02,
  WIDGETFLAG_SHOWVALUE = 0x04,
  WIDGETFLAG_RAISED = 0x08,
  WIDGETFLAG_WRITTEN = 0xC000,
  WIDGETFLAG_NEWFORM = 0x8000,
};

// The eight widget kinds by index.
enum EWidgetKind { kKindCluster, kKindButton, kKindKnob, kKindSlider, kKindLed, kKindMeter, kKindText, kKindImage,
                   kWidgetKindCount };

// The kind GUID of a kind index; false for an index outside the kinds.
bool GetWidgetKindGuid(int kind, GUID* guid);
