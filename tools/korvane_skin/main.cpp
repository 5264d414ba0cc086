/*
 * Dispatches the korvane-skin command line to one registered command. Commands() returns a
 * function-local static list, created empty on first call and filled by other code. main matches
 * argv[1] against each entry's name exactly and passes the remaining arguments to that entry's
 * run. Fail prints a message prefixed with the program name to stderr and returns exit status 1.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "command.h"

namespace kv::cli {

std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "korvane-skin: %s\n", message.c_str());
    return 1;
}

}  // namespace kv::cli

namespace {

void PrintHelp() {
    // Copies the list, so sorting it for display leaves the order in the shared registry
    // unchanged.
    auto commands = kv::cli::Commands();
    std::sort(commands.begin(), commands.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
    std::printf(
        "Usage: korvane-skin COMMAND [ARGS...]\n"
        "Command line tools for Korvane input method skins.\n\n"
        "Commands:\n");
    for (const auto& c : commands) std::printf("  %-13s %s\n", c.name, c.summary);
    std::printf("\nRun 'korvane-skin COMMAND --help' for the options of one command.\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") ||
        !std::strcmp(argv[1], "help")) {
        PrintHelp();
        // A bare invocation is a usage error (status 1); an explicit help request succeeds with 0.
        return argc < 2 ? 1 : 0;
    }
    for (const auto& c : kv::cli::Commands()) {
        if (std::strcmp(c.name, argv[1]) == 0) {
            return c.run(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    return kv::cli::Fail(std::string("unknown command '") + argv[1] + "' (see --help)");
}
