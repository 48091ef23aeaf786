// The utility library's collections in one include.
#pragma once

#include "CCollection.h"
#include "CDict.h"
#include "CPtrSet.h"
#include "CPtrToPtrDict.h"
#include "CRawArray.h"
#include "CSet.h"
#include "CWArray.h"
#include "CWList.h"
#include "CWPtrArray.h"
#include "CWPtrList.h"
#include "MulDivTrunc.h"
