/*
 * Sets an X error handler that returns zero for every error, finding XSetErrorHandler in libX11 at
 * run time; it does nothing if libX11 or the symbol is absent.
 */
#include "tools/host/HostXErrors.h"

#include <dlfcn.h>

namespace ondrel
{

void ignoreXErrorsAsAHostDoes()
{
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto* setHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}

} // namespace ondrel
