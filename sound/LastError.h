#pragma once

// The error code of the last failed call of the sound library's C interface, kept per thread
// (a failure on the mixing thread never hides the GUI thread's). Calls that succeed set
// BASS_OK.

namespace sound {

void setLastError(int code);
int lastError();

} // namespace sound
