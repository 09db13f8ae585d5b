// What becomes of a program whose X server goes away: the session ended, or the server
// was stopped. Xlib's own answer is exit(), whose handlers then hide and destroy windows
// through the connection that is gone and wait for ever for the server's word; the
// program would spin on until killed. Windows ends a program whose session has gone, so
// ours ends at once instead, saying why, with the exit code Xlib gives.
#pragma once

namespace desktop {

// For every connection of the process, SDL's and the message boxes' alike.
void EndAtOnceWhenTheDisplayIsLost();

} // namespace desktop
