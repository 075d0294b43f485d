// The X-Resource extension, in a module of its own: only a window that names
// no process needs it, so the start-up loads neither libXRes nor libXext.
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#define TAKTOMAT_EXPORT extern "C" __attribute__((visibility("default")))

// Whether the server tells the process that made a window (X-Resource 1.2).
TAKTOMAT_EXPORT bool taktomatHasClientIds(Display* d)
{
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    return XResQueryExtension(d, &event, &error) && XResQueryVersion(d, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 2));
}

// The process that made the window, as the server knows it; 0 when it cannot tell.
TAKTOMAT_EXPORT long long taktomatServerProcessOf(Display* d, unsigned long window)
{
    XResClientIdSpec wanted{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    long long pid = 0;
    if (XResQueryClientIds(d, 1, &wanted, &count, &ids) == Success) {
        for (long i = 0; i < count && pid <= 0; ++i)
            if (XResGetClientIdType(&ids[i]) == XRES_CLIENT_ID_PID) pid = XResGetClientPid(&ids[i]);
        XResClientIdsDestroy(count, ids);
    }
    return pid > 0 ? pid : 0;
}
