// The ALSA backend of the Mixbridge driver: a card's simple mixer. Buses are
// playback elements, channels capture or input elements, returns monitor
// elements, by a role map per card in the settings file
// "Mixbridge/ALSA.ini" (a section per card id with Buses, Channels and
// Returns, comma-separated element names; without one: Master, PCM,
// Headphone / Mic, Line, Capture / Monitor). Its [Devices] section's Extra
// names further control devices to offer beside the hardware cards.
//
// Volume goes through the element's dB scale (gain = 10^(dB/20)), or
// linearly over the raw range without one; mute is the inverted switch;
// the source is the card's capture source (an exclusive capture switch
// group, or an enumerated "... Source" element); phase only with an
// inversion switch ("<name> Invert"); pan is a balance over the two channel
// volumes, the base volume and the pan kept here. Sends, effects and meters
// fail; the meter read lets the mixer handle its pending events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CMixbridgeBackend.h"

struct SMixbridgeAlsaCard {
  std::string id;       // the card's id, which names its class
  std::string name;     // its name, the driver's user type
  std::string device;   // what the mixer attaches to ("hw:0", or an extra device)
};

// The cards whose mixer can be opened now.
std::vector<SMixbridgeAlsaCard> MixbridgeAlsaCards();
// Null when the device's mixer cannot be opened.
std::shared_ptr<CMixbridgeBackend> MixbridgeOpenAlsa(const std::string& device);
// The name-based class id (SHA-1, version 5, in a namespace of our own) of
// a card id.
CLSID MixbridgeAlsaClassId(const char* cardId);
