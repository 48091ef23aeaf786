/*
 * Keeps one unowned pointer, null at first, that Set replaces and Get returns.
 */
#include "IActiveAudioView.h"

namespace {
IActiveAudioView* g_pActiveAudioView = nullptr;
}  // namespace

IActiveAudioView* IActiveAudioView::Get() { return g_pActiveAudioView; }
void IActiveAudioView::Set(IActiveAudioView* pView) { g_pActiveAudioView = pView; }
