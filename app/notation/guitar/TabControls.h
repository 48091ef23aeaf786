// What the Regenerate Tablature dialog and the Tablature page share: the
// method box and the controls each method uses.
#pragma once

#include "win32/Win32Types.h"

class CComboBox;
class CFretBoxCtl;
class CWnd;

// "Fixed", "Floating", "MIDI Channel" with the methods as item data.
void FillTabMethods(CComboBox* pCombo);
// Selects the item of a method; none when it has no item.
void SelectTabMethod(CComboBox* pCombo, int nMethod);
// Fixed uses the hand window, MIDI Channel the channels, Floating neither.
void EnableTabControls(CWnd* pDialog, int nMethod, CFretBoxCtl& box);
// The number an edit holds; *pOk FALSE unless it is all a number.
int TabEditNumber(const CWnd* pDialog, int nId, BOOL* pOk);
