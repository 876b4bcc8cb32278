// SPDX-License-Identifier: MIT
#include "toolkit/platform/display_check.h"

#include "report/report.h"

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace tk {

namespace {

// Decides whether a start could find a display, and words the complaint if not. missingDisplay
// takes the requested platforms from the environment and the arguments, sorts them with needsOf,
// then tries Wayland and after it X. The first way that could work ends the search with no
// message. The environment and the X probe are passed in, so the decision itself touches neither
// directly. This lookup makes unset and empty variables look alike to its callers.
std::string_view value(const EnvLookup& env, const char* name) {
    const char* v = env(name);
    return v ? std::string_view(v) : std::string_view();
}

// The compositor's socket that Qt's Wayland plugin connects to, as the Wayland library finds it:
// WAYLAND_DISPLAY, a path or a name in XDG_RUNTIME_DIR, and the default socket there when it is
// unset. Empty when there is none to try.
struct WaylandSocket {
    std::string path;
    bool named = false; // by WAYLAND_DISPLAY, rather than the default that lies there
};

WaylandSocket waylandSocket(const EnvLookup& env) {
    const std::string_view name = value(env, "WAYLAND_DISPLAY");
    if (name.starts_with('/'))
        return {std::string(name), true};
    const std::string_view runtime = value(env, "XDG_RUNTIME_DIR");
    if (!name.empty())
        return {runtime.empty() ? std::string() : std::string(runtime) + "/" + std::string(name),
                true};
    if (runtime.empty())
        return {};
    const std::filesystem::path fallback = std::filesystem::path(runtime) / "wayland-0";
    std::error_code error;
    if (!std::filesystem::exists(fallback, error))
        return {};
    return {fallback.string(), false};
}

// The text is outside input; it must not break the one line or the terminal.
enum class Needs { X, Wayland, Nothing };

Needs needsOf(std::string_view platform) {
    // Without a colon find gives npos, and substr then keeps the whole name.
    platform = platform.substr(0, platform.find(':')); // "xcb:option=value"
    if (platform == "xcb")
        return Needs::X;
    if (platform.starts_with("wayland"))
        return Needs::Wayland;
    return Needs::Nothing; // offscreen, vnc, eglfs and the like: Qt decides
}

} // namespace

bool waylandAnswers(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true; // nothing learnt: let Qt try
    const bool answers =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

bool xServerAnswers(std::string_view display) {
    const std::string name(display);
    // The copy gives xcb a terminated string, and a null name makes it read DISPLAY itself.
    // xcb_connect returns an object even on failure, so it is disconnected in both cases.
    xcb_connection_t* connection = xcb_connect(name.empty() ? nullptr : name.c_str(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

std::optional<std::string> missingDisplay(const EnvLookup& env,
                                          const std::vector<std::string_view>& arguments,
                                          const XProbe& xAnswers, const WaylandProbe& wlAnswers) {
    std::string_view requested = value(env, "QT_QPA_PLATFORM");
    std::string_view source = "QT_QPA_PLATFORM";
    std::optional<std::string_view> xDisplayArgument;
    // Qt reads these two options before anything of ours runs.
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "-platform" || arguments[i] == "--platform") {
            requested = arguments[i + 1];
            source = "-platform";
        } else if (arguments[i] == "-display" || arguments[i] == "--display") {
            xDisplayArgument = arguments[i + 1];
        }
    }

    // No platform named: Qt picks X11 or Wayland from the session.
    bool triesX = requested.empty();
    bool triesWayland = requested.empty();
    for (std::string_view rest = requested; !rest.empty();) {
        const std::size_t end = rest.find(';');
        const std::string_view platform = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        switch (needsOf(platform)) {
        case Needs::X:
            triesX = true;
            break;
        case Needs::Wayland:
            triesWayland = true;
            break;
        case Needs::Nothing:
            if (!platform.empty())
                return std::nullopt;
            break;
        }
    }
    if (!triesX && !triesWayland)
        return std::nullopt;
    // A socket handed over by whoever started the program is Qt's to use.
    if (triesWayland && !value(env, "WAYLAND_SOCKET").empty())
        return std::nullopt;
    const WaylandSocket wayland = triesWayland ? waylandSocket(env) : WaylandSocket{};
    if (!wayland.path.empty() && wlAnswers(wayland.path))
        return std::nullopt;
    const std::string_view xDisplay = xDisplayArgument.value_or(value(env, "DISPLAY"));
    if (triesX && !xDisplay.empty()) {
        if (xAnswers(xDisplay))
            return std::nullopt;
        return reportText("cannot reach the X display \"" + printable(xDisplay) + "\" that " +
                          (xDisplayArgument ? "-display" : "DISPLAY") +
                          " names: is its X server running?");
    }
    // A name, or a socket left behind by a compositor that is gone: Qt would abort on it.
    if (wayland.named)
        return reportText("cannot reach the Wayland display \"" +
                          printable(value(env, "WAYLAND_DISPLAY")) +
                          "\" that WAYLAND_DISPLAY names: is its compositor running?");
    if (!wayland.path.empty())
        return reportText("cannot reach the Wayland display \"wayland-0\" in XDG_RUNTIME_DIR: is "
                          "its compositor running?");

    std::string why;
    if (!requested.empty())
        why = std::string(source) + " asks for \"" + printable(requested) + "\" and ";
    if (triesX && triesWayland)
        why += "DISPLAY and WAYLAND_DISPLAY are unset";
    else
        why += triesX ? "DISPLAY is unset" : "WAYLAND_DISPLAY is unset";
    return reportText("cannot start without a display: run it inside an X11 or Wayland desktop (" +
                      why + ")");
}

} // namespace tk
