/*
 * Decides whether KorvaneConfig's outcome is also shown as a desktop message, and builds that
 * message's Chinese text. CurrentSurroundings samples the environment and standard output once.
 * DescribeForDesktop turns an InstallReport into a DesktopMessage. ReportToDesktop combines both
 * and hands the message to a caller-given shower, so a test can pass its own function in place of
 * the real message box.
 */
#include "tools/KorvaneConfig/desktop_feedback.h"

#include <unistd.h>

#include <cstdlib>

namespace kv::config {

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset, so a line such as DISPLAY= with nothing after it does not
    // count as a display.
    return value && *value;
}

// Each failure result maps to one sentence. kInstalled, and any value outside the listed cases,
// falls through to the generic sentence after the switch.
const char* FailureSentence(InstallResult result) {
    switch (result) {
        case kUsage:
            return "皮肤安装失败：没有指明要安装的皮肤文件。";
        case kUnreadable:
            return "皮肤安装失败：无法读取皮肤文件。";
        case kNotASkin:
            return "皮肤安装失败：该文件不是输入法能够使用的皮肤文件。";
        case kNoName:
            return "皮肤安装失败：皮肤没有名称，请在皮肤信息中填写皮肤名称。";
        case kNoUserFolder:
            return "皮肤安装失败：找不到用户的数据文件夹。";
        case kWriteFailed:
            return "皮肤安装失败：无法写入皮肤文件夹。";
        case kBadName:
            return "皮肤安装失败：皮肤名称不能用作文件名，请在皮肤信息中修改皮肤名称。";
        case kInstalled:
            break;
    }
    return "皮肤安装失败。";
}

}  // namespace

Surroundings CurrentSurroundings() {
    Surroundings s;
    s.display = IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
    s.terminal = ::isatty(STDOUT_FILENO) == 1;
    return s;
}

DesktopMessage DescribeForDesktop(const InstallReport& report, std::string_view skinPath) {
    DesktopMessage message;
    message.success = report.result == kInstalled;
    if (message.success) {
        // On success the file path is left out, and only the installed name is quoted.
        message.text = "皮肤安装成功。\n已安装为“" + report.installedName + "”。";
        return message;
    }
    message.text = FailureSentence(report.result);
    // A failure adds a second line naming the file, unless no path was given, as in a usage error.
    if (!skinPath.empty()) message.text += "\n文件：" + std::string(skinPath);
    return message;
}

bool ReportToDesktop(const InstallReport& report, std::string_view skinPath,
                     const Surroundings& surroundings, const MessageShower& show) {
    // A message is shown only when there is a display, standard output is not a terminal and the
    // shower is non-empty. Otherwise the function returns false without building the message.
    if (!surroundings.display || surroundings.terminal || !show) return false;
    show(DescribeForDesktop(report, skinPath));
    return true;
}

}  // namespace kv::config
