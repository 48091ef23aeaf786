// What the edit commands read while they work on a duplicate selection: the
// live song, whose meters, keys and tempos a shadow song does not hold.
#pragma once

class CSeq;
class CTrkEvtSelection;

CSeq* EditLiveSong(CTrkEvtSelection* pSel);
