/*
 * Converts between a tick count and the text of a combo box. Filling lists the note values and
 * selects the one of matching length; reading tries the text as a note value's name before it
 * tries it as a number, so a name beginning with digits is not mistaken for a tick count.
 */
#include "ResolutionBox.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AfxCtrl.h"
#include "AfxMsgBox.h"
#include "EditCmdRes.h"
#include "NoteValues.h"

void FillResolutionBox(CComboBox& box, int nTimebase, int* pnTicks) {
  if (*pnTicks == 0) *pnTicks = NoteValueTicks(nTimebase, 16);
  box.ResetContent();
  int selected = -1;
  for (int i = 0; i < GetNoteValueCount(); i++) {
    char sz[80];
    GetNoteValueName(i, sz, sizeof sz);
    const int at = box.AddString(sz);
    if (selected < 0 && NoteValueTicks(nTimebase, GetNoteValueDivisor(i)) == *pnTicks) selected = at;
  }
  // With no match this is -1, which clears the selection and the edit text, so the number has to
  // be written afterwards.
  box.SetCurSel(selected);
  if (selected < 0) {
    char sz[16];
    std::snprintf(sz, sizeof sz, "%d", *pnTicks);
    box.SetWindowText(sz);
  }
}

BOOL ReadResolutionBox(CComboBox& box, int nTimebase, LONG* pnTicks, BOOL bWarn) {
  CString text;
  box.GetWindowText(text);
  char sz[65];
  std::strncpy(sz, text.GetString(), sizeof sz - 1);
  // strncpy adds no terminator when the text fills all 64 characters.
  sz[sizeof sz - 1] = 0;
  if (const int divisor = FindNoteValueByName(sz)) {
    *pnTicks = NoteValueTicks(nTimebase, divisor);
    return TRUE;
  }
  // Only leading digits count: "120x" gives 120, while "x", "0" and "-5" end below 1 and go on to
  // the bWarn case.
  const long n = std::strtol(sz, nullptr, 10);
  if (n >= 1) {
    *pnTicks = n > INT_MAX ? INT_MAX : (LONG)n;
    return TRUE;
  }
  // Without bWarn, *pnTicks and the box are left as they were.
  if (!bWarn) return FALSE;
  // Not a note value and no positive number: 1, and the user is told.
  *pnTicks = 1;
  box.SetWindowText("1");
  AfxMessageBox(IDS_QUANT_ILLEGAL_VALUE, MB_OK | MB_ICONEXCLAMATION);
  return TRUE;
}
