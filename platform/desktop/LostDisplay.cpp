/*
 * Installs an Xlib I/O error handler that logs the display's name and leaves through _exit,
 * skipping exit handlers and static destructors.
 */
#include "LostDisplay.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <string>

#include "Log.h"

namespace desktop {

namespace {

int EndAtOnce(Display* Connection)
{
    platform::LogFailure("X server", std::string("the connection to ") + DisplayString(Connection) + " is lost");
    _exit(1);
}

} // namespace

void EndAtOnceWhenTheDisplayIsLost()
{
    XSetIOErrorHandler(EndAtOnce);
}

} // namespace desktop
