// A tiny X client for the window-mode tests: opens one top-level window that
// names its process in _NET_WM_PID, prints the window's id and waits to be
// ended. With "--child" the window belongs to a child process, as with a
// program started through a wrapper script; with "--no-pid" it does not name
// its process, as older toolkits do not.
#include <cstdio>
#include <cstring>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

int showWindow(bool namePid)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 200, 100, 0, 0, 0);
    const unsigned long pid = static_cast<unsigned long>(getpid());
    if (namePid)
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    char* hostList[] = {host};
    XTextProperty machine{};
    if (XStringListToTextProperty(hostList, 1, &machine)) {
        XSetWMClientMachine(d, w, &machine);
        XFree(machine.value);
    }
    XStoreName(d, w, "Begleitfenster");
    XMapWindow(d, w);
    XSync(d, False);
    std::printf("%lu\n", w);
    std::fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
    }
}

} // namespace

int main(int argc, char** argv)
{
    bool throughChild = false;
    bool namePid = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--child") == 0) throughChild = true;
        if (std::strcmp(argv[i], "--no-pid") == 0) namePid = false;
    }
    if (throughChild) {
        const pid_t child = fork();
        if (child < 0) return 2;
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL); // ends with the parent
            if (getppid() == 1) return 0;
            return showWindow(namePid);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return 0;
    }
    return showWindow(namePid);
}
