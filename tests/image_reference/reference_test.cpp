// Every sample file, and any picture in the folders named by KV_IMAGE_COMPARE_DIRS
// (colon-separated, for checking real-world files by hand), must decode to the pixels Qt's
// readers give.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "sample_files.h"

namespace kv::image {
namespace {

// Differences that are the facility's documented behaviour, not faults.
struct Allowance {
    int colourTolerance = 0;  // JPEG: the readers may pick different IDCT or upsampling
    bool ignoreOpacity = false;
};

Allowance AllowanceFor(const std::string& name, const std::vector<uint8_t>& bytes) {
    Allowance a;
    // 32-bit BMP without masks: the fourth byte is our opacity (unless it is 0 everywhere),
    // while Qt reads those pixels as opaque.
    if (bytes.size() >= 34 && bytes[0] == 'B' && bytes[1] == 'M' && bytes[14] >= 40 &&
        bytes[28] == 32 && bytes[29] == 0 && bytes[30] == 0)
        a.ignoreOpacity = true;
    const auto dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "jpg" || ext == "jpeg") a.colourTolerance = 3;
    return a;
}

// Empty when they agree, else a description of the first difference.
std::string Compare(const std::string& name, const std::vector<uint8_t>& bytes) {
    auto ours = DecodeMemory(bytes, Format::Any);
    QImage theirs = QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<qsizetype>(bytes.size())));
    if (theirs.isNull()) return ours ? "" : "";  // neither reader is asked to agree on junk
    if (!ours)
        return "ours failed, Qt read " + std::to_string(theirs.width()) + "x" +
               std::to_string(theirs.height());
    theirs = theirs.convertToFormat(QImage::Format_ARGB32);
    if (ours->Width() != theirs.width() || ours->Height() != theirs.height())
        return "size " + std::to_string(ours->Width()) + "x" + std::to_string(ours->Height()) +
               " vs " + std::to_string(theirs.width()) + "x" + std::to_string(theirs.height());
    const Allowance allow = AllowanceFor(name, bytes);
    for (int y = 0; y < theirs.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(theirs.constScanLine(y));
        for (int x = 0; x < theirs.width(); ++x) {
            const Pixel p = ours->GetPixel(x, y);
            const QRgb q = row[x];
            const int qa = qAlpha(q);
            std::ostringstream where;
            where << "(" << x << "," << y << ") ours " << int(p.r) << "," << int(p.g) << ","
                  << int(p.b) << "," << int(p.a) << " Qt " << qRed(q) << "," << qGreen(q) << ","
                  << qBlue(q) << "," << qa;
            if (!allow.ignoreOpacity && p.a != qa) return "opacity at " + where.str();
            if (qa == 0 || (p.a == 0 && !allow.ignoreOpacity)) continue;  // invisible either way
            if (std::abs(p.r - qRed(q)) > allow.colourTolerance ||
                std::abs(p.g - qGreen(q)) > allow.colourTolerance ||
                std::abs(p.b - qBlue(q)) > allow.colourTolerance)
                return "colour at " + where.str();
        }
    }
    return "";
}

void CompareSampleFiles() {
    const auto files = test::SampleFiles();
    ASSERT_GT(files.size(), 50u);
    int compared = 0;
    for (const auto& f : files) {
        QImage q = QImage::fromData(QByteArray(reinterpret_cast<const char*>(f.bytes.data()),
                                               static_cast<qsizetype>(f.bytes.size())));
        if (q.isNull()) {
            // Qt has no reader for a few variants (OS/2 2.x headers); ours must still read them.
            EXPECT_TRUE(DecodeMemory(f.bytes, Format::Any).has_value()) << f.name;
            continue;
        }
        EXPECT_EQ(Compare(f.name, f.bytes), "") << f.name;
        ++compared;
    }
    EXPECT_GT(compared, 40);
}

bool OurFormat(const std::vector<uint8_t>& b) {
    auto starts = [&](std::initializer_list<uint8_t> sig) {
        return b.size() >= sig.size() && std::equal(sig.begin(), sig.end(), b.begin());
    };
    return starts({'B', 'M'}) || starts({0xFF, 0xD8}) || starts({'G', 'I', 'F', '8'}) ||
           starts({0x89, 'P', 'N', 'G'});
}

// Real-world pictures, when someone names folders of them.
TEST(Reference, SampleFilesAndFilesInCompareDirsMatchQt) {
    const char* dirs = std::getenv("KV_IMAGE_COMPARE_DIRS");
    std::stringstream list(dirs ? dirs : "");
    std::string dir;
    int compared = 0;
    while (std::getline(list, dir, ':')) {
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            if (!OurFormat(bytes)) continue;  // Qt reads more formats than these four
            EXPECT_EQ(Compare(e.path().filename().string(), bytes), "") << e.path();
            ++compared;
        }
    }
    if (compared > 0) std::printf("compared %d files from KV_IMAGE_COMPARE_DIRS\n", compared);
    CompareSampleFiles();
}

}  // namespace
}  // namespace kv::image
