// The end of the session as a Linux process hears of it: SIGTERM (the system or the
// desktop ending it), SIGINT (Ctrl+C in its terminal) and SIGHUP (its terminal gone).
// Windows tells a program's message loop that the session ends with a message; here
// the signal is noted, and whoever is waiting (the toolkit's message loop, a message
// box) wakes, so that the program ends in its normal order from its own loop. After
// SIGINT the process then ends by SIGINT (status 130 in a shell), as a Unix program
// that cleans up on Ctrl+C does; after the other two it ends with its own exit code.
#pragma once

namespace winapi {

// Takes over the three signals, but for one the process was started ignoring (nohup,
// a background job), which it goes on ignoring. A second signal of the same kind ends
// the process at once, should the orderly end hang. The process entry calls this
// before the program's WinMain runs.
void WatchSessionEnd();

// Whether the session has asked the program to end. Once true, it stays true.
bool SessionEnding();

// A descriptor that becomes readable when the session asks the program to end and
// stays readable from then on, for a wait on several things at once; -1 when the end
// of the session is not watched.
int SessionEndDescriptor();

} // namespace winapi
