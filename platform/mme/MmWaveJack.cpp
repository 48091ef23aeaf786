// Wave devices on the JACK server: not offered yet.
#include "MmWaveBackend.h"

namespace mm {

void AddJackWaveDevices(std::vector<CWaveDeviceInfo>&, std::vector<CWaveDeviceInfo>&) {}

}  // namespace mm
