// The handlers of the built-in table, by the file that defines them: the
// language (KslLanguage.cpp), the song and the program's commands
// (KslSong.cpp) and the event iteration (CCmdKslForEachEvent.cpp).
#pragma once

#include "Ksl.h"

#define KSL_HANDLER(name) KslValue* name(KslValue* pResult, int nTokens, char** ppTokens, KslContext* pCtx)

// Language.
KSL_HANDLER(KslIf);
KSL_HANDLER(KslDo);
KSL_HANDLER(KslSwitch);
KSL_HANDLER(KslWhile);
KSL_HANDLER(KslSet);
KSL_HANDLER(KslArith);
KSL_HANDLER(KslArithAssign);
KSL_HANDLER(KslCompare);
KSL_HANDLER(KslIncDec);
KSL_HANDLER(KslRandom);
KSL_HANDLER(KslDeclare);
KSL_HANDLER(KslUndef);
KSL_HANDLER(KslMessage);
KSL_HANDLER(KslPause);
KSL_HANDLER(KslFormat);
KSL_HANDLER(KslGetInt);
KSL_HANDLER(KslGetWord);
KSL_HANDLER(KslGetTime);
KSL_HANDLER(KslErrorProc);
KSL_HANDLER(KslExit);
KSL_HANDLER(KslBeep);
KSL_HANDLER(KslDelay);
KSL_HANDLER(KslInclude);
KSL_HANDLER(KslSendMidi);
KSL_HANDLER(KslDll);

// Song, tracks, files, filters and commands.
KSL_HANDLER(KslMeas);
KSL_HANDLER(KslMakeTime);
KSL_HANDLER(KslSetCurrentTrack);
KSL_HANDLER(KslGetCurrentTrack);
KSL_HANDLER(KslTrackArmAudio);
KSL_HANDLER(KslTrackRecordEnable);
KSL_HANDLER(KslTrackSelect);
KSL_HANDLER(KslTrackCommand);
KSL_HANDLER(KslEditCommand);
KSL_HANDLER(KslTrackClone);
KSL_HANDLER(KslOldForm);
KSL_HANDLER(KslEditCopyOld);
KSL_HANDLER(KslEditCutOld);
KSL_HANDLER(KslEditPasteOld);
KSL_HANDLER(KslEditFitImprovOld);
KSL_HANDLER(KslFileNew);
KSL_HANDLER(KslFileOpen);
KSL_HANDLER(KslFileSaveAs);
KSL_HANDLER(KslFileMerge);
KSL_HANDLER(KslFileExtract);
KSL_HANDLER(KslResetFilter);
KSL_HANDLER(KslSetFilterKind);
KSL_HANDLER(KslSetFilterRange);
KSL_HANDLER(KslGotoSearch);
KSL_HANDLER(KslSettingsProc);

// The event iteration.
KSL_HANDLER(KslForEachEventProc);
KSL_HANDLER(KslIndex);
KSL_HANDLER(KslDelete);
KSL_HANDLER(KslInsert);
