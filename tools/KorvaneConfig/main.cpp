// KorvaneConfig -installSkin PATH: the input method's configuration program as far as the skin
// editor needs it. Installs a skin file for the current user, where the input method finds it
// by the skin's name.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/KorvaneConfig/desktop_feedback.h"
#include "tools/KorvaneConfig/install_skin.h"

namespace {

// Goes to stdout for an explicit help request and to stderr after a usage error. The exit codes
// listed here match InstallResult.
void PrintUsage(std::FILE* out) {
    std::fputs(
        "Usage: KorvaneConfig -installSkin PATH\n"
        "Checks the skin file PATH and installs it as\n"
        "$XDG_DATA_HOME/Korvane/Skin/<name>.kvskn (default ~/.local/share), and prints the\n"
        "name an input method finds it under: the skin's name, or, when that is longer than\n"
        "31 bytes, the name shortened (with a suffix ~2, ~3... when another skin has it).\n"
        "Exit codes: 0 installed, 2 usage, 3 unreadable or not a regular file, 4 not a skin,\n"
        "5 no skin name, 6 no user folder, 7 cannot write, 8 the skin name cannot be a file\n"
        "name (\".\", \"..\", \"/\" or control characters).\n",
        out);
}

}  // namespace

int main(int argc, char** argv) {
    // Help is recognised only as the sole argument. It exits 0 without any desktop message.
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        PrintUsage(stdout);
        return 0;
    }
    // Exactly -installSkin followed by a non-empty path is accepted. For example, an empty quoted
    // path is a usage error.
    if (argc != 3 || std::strcmp(argv[1], "-installSkin") != 0 || argv[2][0] == '\0') {
        PrintUsage(stderr);
        kv::config::InstallReport usage;
        usage.result = kv::config::kUsage;
        // The report carries kUsage and an empty path, so a desktop user sees the usage sentence
        // with no file line.
        kv::config::ReportToDesktop(usage, {}, kv::config::CurrentSurroundings(),
                                    kv::config::ShowDesktopMessage);
        return kv::config::kUsage;
    }
    const kv::config::InstallReport report = kv::config::InstallSkin(argv[2]);
    // Successes go to stdout and failures to stderr, both with the same prefix.
    std::fprintf(report.result == kv::config::kInstalled ? stdout : stderr, "KorvaneConfig: %s\n",
                 report.message.c_str());
    // Flushes every output stream before a modal message box may block, so the line is already out
    // while the box is open.
    std::fflush(nullptr);
    kv::config::ReportToDesktop(report, argv[2], kv::config::CurrentSurroundings(),
                                kv::config::ShowDesktopMessage);
    // The exit status is the InstallResult value itself, for example 7 when the file cannot be
    // written.
    return report.result;
}
