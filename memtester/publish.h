// The hand-back of the run's result to the launcher: bytes 0 and 1 of the named result block.
#pragma once

#include <cstdint>

#include "fw/strings.h"

// Opens the named block, writes the status byte and the second byte into its bytes 0 and 1 and
// closes it. False when the block does not exist or cannot be mapped (the caller goes on).
bool PublishResult(const CString& name, uint8_t status, uint8_t second);
