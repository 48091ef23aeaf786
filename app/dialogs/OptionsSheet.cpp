/*
 * Sets the start page before the modal run and stores the page left active, even after Cancel,
 * never below 0.
 */
#include "OptionsSheet.h"

#include <algorithm>

#include "CGenPropertySheet.h"

INT_PTR RunOptionsSheet(CGenPropertySheet& sheet, int nStartPage, int* pRemembered) {
  sheet.m_psh.nStartPage = (UINT)(nStartPage < 0 ? *pRemembered : nStartPage);
  const INT_PTR result = sheet.DoModal();
  if (nStartPage < 0) *pRemembered = std::max(sheet.GetActiveIndex(), 0);
  return result;
}
