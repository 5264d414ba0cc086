// What KorvaneConfig tells a person who started it from the desktop, where nobody reads its
// output: a small message with the outcome in Chinese. On a terminal it only prints its line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tools/KorvaneConfig/install_skin.h"

namespace kv::config {

struct Surroundings {
    bool display = false;   // $DISPLAY or $WAYLAND_DISPLAY is set
    bool terminal = false;  // standard output is a terminal
};
Surroundings CurrentSurroundings();

struct DesktopMessage {
    bool success = false;
    std::string text;  // UTF-8
};

// The message for an outcome: "皮肤安装成功。" with the name the skin was installed under, or
// a sentence saying why the skin was not installed, with the file it was asked to install.
DesktopMessage DescribeForDesktop(const InstallReport& report, std::string_view skinPath);

using MessageShower = std::function<void(const DesktopMessage&)>;

// Shows the message through `show` when started from a desktop: a display is present and
// standard output is not a terminal. True when it was shown.
bool ReportToDesktop(const InstallReport& report, std::string_view skinPath,
                     const Surroundings& surroundings, const MessageShower& show);

// The program's own shower: a modal message box, returning when the person closes it. Builds
// without the Qt programs show nothing.
void ShowDesktopMessage(const DesktopMessage& message);

}  // namespace kv::config
