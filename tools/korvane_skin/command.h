// Subcommands of korvane-skin. Each cmd_*.cpp registers one with KV_COMMAND.
#pragma once

#include <string>
#include <vector>

namespace kv::cli {

struct Command {
    const char* name;
    const char* summary;  // one line for `korvane-skin --help`
    int (*run)(const std::vector<std::string>& args);  // args after the subcommand name
};

std::vector<Command>& Commands();

struct CommandRegistrar {
    explicit CommandRegistrar(Command c) { Commands().push_back(c); }
};

// Prints "korvane-skin: message" on stderr and returns 1, the failure exit code.
int Fail(const std::string& message);

}  // namespace kv::cli

#define KV_COMMAND(id, name, summary, fn) \
    static ::kv::cli::CommandRegistrar kv_command_##id(::kv::cli::Command{name, summary, fn})
