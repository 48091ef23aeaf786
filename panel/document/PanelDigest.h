// The SHA-256 digest of a panel body as 64 lowercase hexadecimal digits:
// the identity under which the user's trust in a panel is kept.
#pragma once

#include <string>

std::string PanelDigest(const std::string& bytes);
