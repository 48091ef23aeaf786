// The user-interface layer in one include.
#pragma once

#include "AfxCtrl.h"
#include "AfxGdi.h"
#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "AfxRes.h"
#include "CDC.h"
#include "CDialog.h"
#include "CGdiObject.h"
#include "CPropertySheet.h"
#include "CRect.h"
#include "CString.h"
#include "CWinApp.h"
#include "CWnd.h"
