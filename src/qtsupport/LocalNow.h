#pragma once

#include "core/time/LocalDateTime.h"

namespace led {

// The local date and time from the system clock, to the second.
LocalDateTime localNow();

} // namespace led
