// SPDX-License-Identifier: MIT
// Starts a program on the current X display and prints three figures on one line: milliseconds
// from the start to its first viewable top-level window, milliseconds from a close request (sent to
// the window manager, as its close box would) to the process's exit, and its peak resident memory
// in KiB. The window is found through the X server's own notifications, not by polling names.
//
//   launch_measure PROGRAM [ARGUMENTS...]

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Windows may vanish between a notification and our question about them: ignore those errors.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

long pidOf(Display* display, Window window, Atom netWmPid) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

bool viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && !attributes.override_redirect &&
           attributes.map_state == IsViewable;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: launch_measure PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "launch_measure: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    const Atom netCloseWindow = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto started = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("launch_measure: fork");
        return 1;
    }
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    std::vector<Window> created;
    Window found = None;
    double startMs = 0;
    while (found == None) {
        bool mapped = false;
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
                !event.xcreatewindow.override_redirect) {
                created.push_back(event.xcreatewindow.window);
                XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask);
            } else if (event.type == MapNotify) {
                mapped = true;
            }
        }
        // A map anywhere may be the one that makes our window viewable; a slow check every few
        // milliseconds covers a window whose own notification came before we listened for it.
        for (Window w : created)
            if (pidOf(display, w, netWmPid) == child && viewable(display, w)) {
                found = w;
                startMs = msSince(started);
                break;
            }
        if (found != None)
            break;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "launch_measure: %s exited before showing a window\n", argv[1]);
            return 1;
        }
        if (msSince(started) > 30000) {
            std::fprintf(stderr, "launch_measure: no window from %s within 30 s\n", argv[1]);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return 1;
        }
        if (!mapped) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 2);
        }
    }

    // Both programs get the same quiet moment to finish their first paint before the close.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = found;
    close.xclient.message_type = netCloseWindow;
    close.xclient.format = 32;
    close.xclient.data.l[0] = CurrentTime;
    close.xclient.data.l[1] = 2; // a pager or taskbar, like wmctrl
    const auto closing = Clock::now();
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &close);
    XFlush(display);

    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("launch_measure: wait4");
        return 1;
    }
    const double closeMs = msSince(closing);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "launch_measure: %s did not exit cleanly (status %d)\n", argv[1],
                     status);
        return 1;
    }
    std::printf("%.2f %.2f %ld\n", startMs, closeMs, usage.ru_maxrss);
    XCloseDisplay(display);
    return 0;
}
