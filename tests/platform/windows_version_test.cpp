/*
 * Checks ClassifyWindowsVersion against a table of major and minor numbers with service-pack
 * strings; each row gives the expected code. In the rows shown, the service-pack text is compared
 * without regard to case and must match exactly. A trailing letter or an unlisted pack number
 * gives the code of the same version without a pack. Unknown versions, including a negative one,
 * give 0.
 */
#include "platform/windows_version.h"

#include <gtest/gtest.h>

namespace kv::platform {
namespace {

TEST(WindowsVersionTest, FollowsTheVersionTable) {
    struct Row {
        int major, minor;
        std::u16string_view sp;
        int code;
    } rows[] = {
        {3, 51, u"", 0},
        {4, 0, u"Service Pack 6", 1},
        {4, 10, u"", 2},
        {4, 90, u"", 3},
        {4, 1, u"", 0},
        {5, 0, u"Service Pack 4", 4},
        {5, 1, u"", 5},
        {5, 1, u"Service Pack 1", 6},
        {5, 1, u"SERVICE PACK 2", 7},
        {5, 1, u"Service Pack 3", 8},
        {5, 1, u"Service Pack 3a", 5},
        {5, 2, u"Service Pack 2", 9},
        {5, 3, u"", 0},
        {6, 0, u"", 10},
        {6, 0, u"Service Pack 1", 11},
        {6, 0, u"Service Pack 2", 12},
        {6, 0, u"Service Pack 3", 10},
        {6, 1, u"", 13},
        {6, 1, u"service pack 1", 14},
        {6, 1, u"Service Pack 2", 13},
        {6, 2, u"", 15},
        {6, 3, u"", 16},
        {10, 0, u"", 16},
        {-1, 0, u"", 0},
    };
    // The service pack is widened byte by byte into a std::string only for the failure message,
    // which works for the ASCII text used here.
    for (const Row& r : rows) {
        EXPECT_EQ(ClassifyWindowsVersion(r.major, r.minor, r.sp), r.code)
            << r.major << "." << r.minor << " sp " << std::string(r.sp.begin(), r.sp.end());
    }
}

}  // namespace
}  // namespace kv::platform
