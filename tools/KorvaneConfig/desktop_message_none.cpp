// Builds without the Qt programs: KorvaneConfig reports on its output only.
#include "tools/KorvaneConfig/desktop_feedback.h"

namespace kv::config {

void ShowDesktopMessage(const DesktopMessage&) {}

}  // namespace kv::config
