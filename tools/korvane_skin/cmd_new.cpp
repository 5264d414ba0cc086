// korvane-skin new -o FILE.kvskn: writes the default skin a new editor document holds, signed
// as a save through the editor signs it.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "document/skin_document.h"
#include "document/skin_file.h"

namespace {

int RunNew(const std::vector<std::string>& args) {
    std::string output;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::printf(
                "Usage: korvane-skin new -o FILE.kvskn\n"
                "Writes a new default skin that the editor can open.\n");
            return 0;
        }
        if ((args[i] == "-o" || args[i] == "--output") && i + 1 < args.size()) {
            output = args[++i];
        } else {
            return kv::cli::Fail("new: unexpected argument '" + args[i] + "' (see new --help)");
        }
    }
    if (output.empty()) return kv::cli::Fail("new: missing -o FILE.kvskn");

    kv::document::SkinDocument skin;
    kv::document::SignHeader(skin.header);
    if (!skin.SaveSkinFile(output)) return kv::cli::Fail("new: cannot write " + output);
    return 0;
}

}  // namespace

KV_COMMAND(new_skin, "new", "write a new default skin file (-o FILE.kvskn)", RunNew);
