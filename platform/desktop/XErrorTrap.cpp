#include "XErrorTrap.h"

namespace desktop {

namespace {

// Every error trapped in this module since it was loaded; a trap compares it with what
// it was when the trap was set, so traps inside one another each see their own.
unsigned long TrappedErrors = 0;

int CountError(Display*, XErrorEvent*)
{
    ++TrappedErrors;
    return 0;
}

} // namespace

XErrorTrap::XErrorTrap(Display* Connection) : FConnection(Connection)
{
    SyncIfOutstanding();
    FErrorsBefore = TrappedErrors;
    FPrevious = XSetErrorHandler(CountError);
}

XErrorTrap::~XErrorTrap()
{
    SyncIfOutstanding();
    XSetErrorHandler(FPrevious);
}

bool XErrorTrap::Failed()
{
    SyncIfOutstanding();
    return TrappedErrors != FErrorsBefore;
}

void XErrorTrap::SyncIfOutstanding()
{
    if (LastKnownRequestProcessed(FConnection) != NextRequest(FConnection) - 1)
        XSync(FConnection, False);
}

} // namespace desktop
