// System version codes of the desktop platform skins come from, which decide there how the
// per-user folder is found. Linux uses the XDG folders instead, so nothing calls this here.
#pragma once

#include <string_view>

namespace kv::platform {

// Code for a system version (major.minor plus its service-pack text, compared with
// "Service Pack 1/2/3" ignoring letter case, over at most its first 127 units):
//   4.0 -> 1, 4.10 -> 2, 4.90 -> 3, other 4.x -> 0;
//   5.0 -> 4; 5.1 -> 6/7/8 with Service Pack 1/2/3, else 5; 5.2 -> 9; other 5.x -> 0;
//   6.0 -> 11/12 with Service Pack 1/2, else 10; 6.1 -> 14 with Service Pack 1, else 13;
//   6.2 -> 15; other 6.x and major 7 and above -> 16; major below 4 -> 0.
int ClassifyWindowsVersion(int major, int minor, std::u16string_view servicePack);

}  // namespace kv::platform
