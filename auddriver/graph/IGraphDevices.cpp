/*
 * Keeps one process-wide devices pointer, held atomically for all threads and not owned here.
 */
#include "IGraphDevices.h"

#include <atomic>

namespace sonadrive {

namespace {
std::atomic<IGraphDevices*> s_pDevices{nullptr};
}

IGraphDevices* GetGraphDevices() { return s_pDevices.load(); }
void SetGraphDevices(IGraphDevices* pDevices) { s_pDevices = pDevices; }

}  // namespace sonadrive
