/*
 * The code lives in a thread_local integer, zero until a thread sets it.
 */
#include "sound/LastError.h"

namespace sound {

namespace {
thread_local int t_lastError = 0;
}

void setLastError(int code) { t_lastError = code; }
int lastError() { return t_lastError; }

} // namespace sound
