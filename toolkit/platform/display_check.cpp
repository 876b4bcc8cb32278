// SPDX-License-Identifier: MIT
#include "toolkit/platform/display_check.h"

#include "report/report.h"

#include <filesystem>
#include <system_error>

namespace tk {

namespace {

std::string_view value(const EnvLookup& env, const char* name) {
    const char* v = env(name);
    return v ? std::string_view(v) : std::string_view();
}

// Qt's Wayland plugin falls back on the compositor's default socket when WAYLAND_DISPLAY is unset.
bool waylandReachable(const EnvLookup& env) {
    if (!value(env, "WAYLAND_DISPLAY").empty())
        return true;
    const std::string_view runtime = value(env, "XDG_RUNTIME_DIR");
    std::error_code error;
    return !runtime.empty() &&
           std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0", error);
}

// The text is outside input; it must not break the one line or the terminal.
std::string withoutControls(std::string_view text) {
    std::string shown(text);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return shown;
}

enum class Needs { X, Wayland, Nothing };

Needs needsOf(std::string_view platform) {
    platform = platform.substr(0, platform.find(':')); // "xcb:option=value"
    if (platform == "xcb")
        return Needs::X;
    if (platform.starts_with("wayland"))
        return Needs::Wayland;
    return Needs::Nothing; // offscreen, vnc, eglfs and the like: Qt decides
}

} // namespace

std::optional<std::string> missingDisplay(const EnvLookup& env,
                                          const std::vector<std::string_view>& arguments) {
    std::string_view requested = value(env, "QT_QPA_PLATFORM");
    std::string_view source = "QT_QPA_PLATFORM";
    bool xDisplayArgument = false;
    // Qt reads these two options before anything of ours runs.
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "-platform" || arguments[i] == "--platform") {
            requested = arguments[i + 1];
            source = "-platform";
        } else if (arguments[i] == "-display" || arguments[i] == "--display") {
            xDisplayArgument = true;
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
    if (triesX && (xDisplayArgument || !value(env, "DISPLAY").empty()))
        return std::nullopt;
    if (triesWayland && waylandReachable(env))
        return std::nullopt;

    std::string why;
    if (!requested.empty())
        why = std::string(source) + " asks for \"" + withoutControls(requested) + "\" and ";
    if (triesX && triesWayland)
        why += "DISPLAY and WAYLAND_DISPLAY are unset";
    else
        why += triesX ? "DISPLAY is unset" : "WAYLAND_DISPLAY is unset";
    return reportText("cannot start without a display: run it inside an X11 or Wayland desktop (" +
                      why + ")");
}

} // namespace tk
