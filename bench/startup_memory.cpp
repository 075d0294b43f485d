// Whole-process start-up time and memory of taktomat against a minimal Qt window
// (minimal_qt_window), measured in one run on one X display. Start-up is the
// time from the spawn of the process until the X server maps its first window,
// seen by a watcher on the root window that is listening before the process
// starts; memory is the peak resident set (VmHWM) one second after that map,
// and the maximum RSS over the whole life as wait4 reports it after SIGTERM.
// The two programs are started alternately, each in a fresh program folder.
//
//   startup_memory [--display :N] [--runs N] [--settle-ms MS] [--verbose]
//                  [--taktomat PATH] [--minimal PATH] [--home-files DIR]
//
// --home-files copies the files of DIR into taktomat's program folder before
// each start (a settings file, for example).
//
// bench/startup_memory.sh starts an X server with openbox and trayer for it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Program
{
    std::string name;
    std::string path;
    std::string mainTitle; // the window the user waits for
    std::string argument;  // one optional argument
    std::string homeFiles; // folder whose files go into the program folder first
};

struct Sample
{
    double firstMapMs = -1; // first window of the process mapped
    double mainMapMs = -1;  // its main window mapped
    std::string firstTitle;
    long hwmKiB = -1;    // VmHWM after the map and the settle time
    long maxRssKiB = -1; // wait4's ru_maxrss after the end
};

int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

long windowPid(Display* d, Window w)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &items, &after, &data) == Success &&
        data && format == 32 && items == 1)
        pid = long(reinterpret_cast<unsigned long*>(data)[0]);
    if (data) XFree(data);
    return pid;
}

std::string windowTitle(Display* d, Window w)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 256, False, AnyPropertyType, &type,
                           &format, &items, &after, &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<const char*>(data), items);
    if (data) XFree(data);
    return title;
}

long statusKiB(pid_t pid, const char* key)
{
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return -1;
    char line[256];
    long value = -1;
    const size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':')
            value = std::strtol(line + keyLength + 1, nullptr, 10);
    }
    std::fclose(f);
    return value;
}

std::vector<std::string> childEnvironment(const std::string& display, const std::string& home,
                                          const std::string& runtime)
{
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    env.erase("WAYLAND_DISPLAY");
    env.erase("TAKTOMAT_CLOCK_SPEED");
    env["DISPLAY"] = display;
    env["QT_QPA_PLATFORM"] = "xcb";
    env["TAKTOMAT_HOME"] = home;
    env["XDG_RUNTIME_DIR"] = runtime;
    // Before 2000, so no warning box holds up the start.
    env["TAKTOMAT_CLOCK_START"] = "1999-03-16T10:00:00";
    // Without a session bus libdbus would start one for the display, which
    // outlives the measurement (and would be timed in the first start only).
    if (!env.count("DBUS_SESSION_BUS_ADDRESS"))
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + runtime + "/no-session-bus";
    std::vector<std::string> result;
    for (const auto& [key, value] : env)
        result.push_back(key + "=" + value);
    return result;
}

std::optional<Sample> measure(Display* d, const Program& program, const std::string& display, int settleMs)
{
    char homeTemplate[] = "/tmp/taktomat-bench-home-XXXXXX";
    char runtimeTemplate[] = "/tmp/taktomat-bench-run-XXXXXX"; // mkdtemp gives mode 0700
    if (!mkdtemp(homeTemplate) || !mkdtemp(runtimeTemplate)) return std::nullopt;
    if (!program.homeFiles.empty()) {
        std::error_code error;
        std::filesystem::copy(program.homeFiles, homeTemplate, error);
        if (error) {
            std::fprintf(stderr, "cannot copy %s: %s\n", program.homeFiles.c_str(), error.message().c_str());
            return std::nullopt;
        }
    }
    const std::vector<std::string> envStrings = childEnvironment(display, homeTemplate, runtimeTemplate);
    std::vector<char*> envp;
    for (const std::string& s : envStrings)
        envp.push_back(const_cast<char*>(s.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.path.c_str()),
                    program.argument.empty() ? nullptr : const_cast<char*>(program.argument.c_str()),
                    nullptr};

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);

    // Events of windows from before this start are of no interest.
    XSync(d, True);
    const Window root = DefaultRootWindow(d);
    pid_t pid = 0;
    const Clock::time_point spawned = Clock::now();
    const int spawnError = posix_spawn(&pid, program.path.c_str(), &files, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawnError != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", program.path.c_str(), std::strerror(spawnError));
        return std::nullopt;
    }

    Sample sample;
    const auto msSinceSpawn = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - spawned).count();
    };
    const auto noteMapped = [&](Window w) {
        if (windowPid(d, w) != pid) return;
        const double now = msSinceSpawn();
        const std::string title = windowTitle(d, w);
        if (sample.firstMapMs < 0) {
            sample.firstMapMs = now;
            sample.firstTitle = title;
        }
        if (sample.mainMapMs < 0 && title == program.mainTitle) sample.mainMapMs = now;
    };
    const Clock::time_point deadline = spawned + std::chrono::seconds(30);
    while (sample.mainMapMs < 0 && Clock::now() < deadline) {
        if (!XPending(d)) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 50);
            if (!XPending(d)) continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
            // The window manager reparents the window before it maps it, so the
            // map is seen on the window itself.
            const Window w = e.xcreatewindow.window;
            XSelectInput(d, w, StructureNotifyMask);
            XWindowAttributes a{};
            if (XGetWindowAttributes(d, w, &a) && a.map_state != IsUnmapped)
                noteMapped(w); // mapped before the watch began: seen late
        } else if (e.type == MapNotify) {
            noteMapped(e.xmap.window);
        }
    }
    if (sample.mainMapMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
        sample.hwmKiB = statusKiB(pid, "VmHWM");
    }

    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
        ended = wait4(pid, &status, WNOHANG, &usage) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
    }
    sample.maxRssKiB = usage.ru_maxrss;
    std::error_code ignored;
    std::filesystem::remove_all(homeTemplate, ignored);
    std::filesystem::remove_all(runtimeTemplate, ignored);
    if (sample.mainMapMs < 0) {
        std::fprintf(stderr, "%s: no window \"%s\" mapped within 30 s\n", program.name.c_str(),
                     program.mainTitle.c_str());
        return std::nullopt;
    }
    return sample;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

template <typename Field> std::vector<double> column(const std::vector<Sample>& samples, Field field)
{
    std::vector<double> v;
    for (const Sample& s : samples)
        v.push_back(double(field(s)));
    return v;
}

void printRow(const char* what, const std::vector<double>& a, const std::vector<double>& b,
              const std::vector<double>& c, const char* unit)
{
    const double ma = median(a);
    const double mb = median(b);
    const double mc = median(c);
    std::printf("%-34s %10.1f %10.1f   %5.2f %10.1f   %5.2f   %s\n", what, ma, mb, mb > 0 ? ma / mb : 0.0, mc,
                mc > 0 ? ma / mc : 0.0, unit);
}

} // namespace

int main(int argc, char** argv)
{
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    int runs = 15;
    int settleMs = 1000;
    bool verbose = false;
    Program taktomat{"taktomat", TAKTOMAT_BINARY, "Taktomat", "", ""};
    Program minimal{"minimal_qt_window", MINIMAL_WINDOW, "Minimal", "", ""};
    // The same window with one line of text: what any program that shows text
    // pays for the font database on top.
    Program minimalText{"minimal_qt_window --text", MINIMAL_WINDOW, "Minimal", "--text", ""};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--display" && hasValue)
            display = argv[++i];
        else if (arg == "--runs" && hasValue)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--settle-ms" && hasValue)
            settleMs = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--taktomat" && hasValue)
            taktomat.path = argv[++i];
        else if (arg == "--minimal" && hasValue)
            minimal.path = minimalText.path = argv[++i];
        else if (arg == "--home-files" && hasValue)
            taktomat.homeFiles = argv[++i];
        else if (arg == "--verbose")
            verbose = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--display :N] [--runs N] [--settle-ms MS] [--verbose] [--taktomat PATH] "
                         "[--minimal PATH] [--home-files DIR]\n",
                         argv[0]);
            return 2;
        }
    }
    XSetErrorHandler(&ignoreXErrors);
    Display* d = XOpenDisplay(display.c_str());
    if (!d) {
        std::fprintf(stderr, "cannot open display \"%s\"\n", display.c_str());
        return 1;
    }
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);

    // One round of each first, unrecorded, so both start from a warm file cache.
    for (const Program* p : {&taktomat, &minimal, &minimalText}) {
        if (!measure(d, *p, display, 0)) return 1;
    }
    const Program* programs[] = {&taktomat, &minimal, &minimalText};
    std::vector<Sample> samples[3];
    for (int round = 0; round < runs; ++round) {
        // Rotating which goes first evens out drift of the machine.
        for (int k = 0; k < 3; ++k) {
            const int which = (k + round) % 3;
            const Program& p = *programs[which];
            const std::optional<Sample> s = measure(d, p, display, settleMs);
            if (!s) return 1;
            samples[which].push_back(*s);
            if (verbose)
                std::printf(
                    "%-18s first map %7.1f ms (\"%s\"), main window %7.1f ms, VmHWM %6ld KiB, max RSS %6ld "
                    "KiB\n",
                    p.name.c_str(), s->firstMapMs, s->firstTitle.c_str(), s->mainMapMs, s->hwmKiB,
                    s->maxRssKiB);
        }
    }
    XCloseDisplay(d);

    std::printf("\n%d runs each, medians                  taktomat    minimal   ratio  with text   ratio"
                "  (target: ratio <= 1.3)\n",
                runs);
    const auto row = [&](const char* what, auto field, const char* unit) {
        printRow(what, column(samples[0], field), column(samples[1], field), column(samples[2], field), unit);
    };
    row(
        "start-up, first window mapped", [](const Sample& s) { return s.firstMapMs; }, "ms");
    row(
        "start-up, main window mapped", [](const Sample& s) { return s.mainMapMs; }, "ms");
    row(
        "peak RSS (VmHWM) 1 s after map", [](const Sample& s) { return double(s.hwmKiB); }, "KiB");
    row(
        "max RSS of the whole run (wait4)", [](const Sample& s) { return double(s.maxRssKiB); }, "KiB");
    return 0;
}
