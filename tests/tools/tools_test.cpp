// Every tool reaches the same verdict on the same file, refuses what is not a regular file
// without hanging, and keeps its memory near the size of the skin image it inflates.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "document/skin_document.h"
#include "document/skin_file.h"
#include "skin_test_util.h"

namespace kv::document::testing {
namespace {

// Exit code, standard output and standard error of one child command. An exitCode of -1 marks a
// run that did not exit normally.
struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class Tools : public ::testing::Test {
protected:
    // Runs a command line with the folder's data home; `timeout` turns a hang into exit 124.
    Result Run(const std::string& command, const std::string& prefix = "timeout 5 ") {
        const std::string out = m_folder.Path("stdout.txt"), err = m_folder.Path("stderr.txt");
        const std::string line = "XDG_DATA_HOME='" + m_folder.Path("data") + "' " + prefix +
                                 command + " >" + out + " 2>" + err + " </dev/null";
        const int status = std::system(line.c_str());
        Result r;
        // WEXITSTATUS is only meaningful after a normal exit, so a child ended by a signal is
        // recorded as -1.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream o(out), e(err);
        r.out.assign(std::istreambuf_iterator<char>(o), {});
        r.err.assign(std::istreambuf_iterator<char>(e), {});
        return r;
    }
    Result Skin(const std::string& args) { return Run(std::string(KV_SKIN_TOOL) + " " + args); }
    Result Config(const std::string& path) {
        // This tool's exit codes differ from the skin tool's: the tests below expect 3 for a path
        // it cannot read and 4 for a file it will not install.
        return Run(std::string(KV_CONFIG_TOOL) + " -installSkin '" + path + "'");
    }
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(m_folder.Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return m_folder.Path(name);
    }
    static std::vector<uint8_t> ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TempFolder m_folder;
};

// Counts newline characters, so a last line without one is not counted.
int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST_F(Tools, NonRegularFilesAreRefusedAtOnce) {
    // A directory, a FIFO and /dev/zero are paths that are not regular files. Reading a FIFO would
    // block until a writer came, and /dev/zero never ends, so a tool that read them instead of
    // refusing would be stopped by timeout with exit 124.
    ASSERT_EQ(::mkdir(m_folder.Path("folder.kvskn").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(m_folder.Path("fifo.kvskn").c_str(), 0600), 0);
    const std::string out = m_folder.Path("out.png");
    for (const std::string& path :
         {m_folder.Path("folder.kvskn"), m_folder.Path("fifo.kvskn"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        const Result results[] = {
            Skin("info '" + path + "'"),
            Skin("render '" + path + "' --sheet -o " + out),
            Skin("convert '" + path + "' " + out),
        };
        for (const Result& r : results) {
            EXPECT_EQ(r.exitCode, 1) << r.err;  // 124 would be a hang
            EXPECT_EQ(Lines(r.err), 1) << r.err;
        }
        const Result config = Config(path);
        EXPECT_EQ(config.exitCode, 3) << config.err;
        EXPECT_EQ(Lines(config.err), 1) << config.err;
        EXPECT_FALSE(CanEditSkinFile(path));
        SkinDocument doc;
        EXPECT_FALSE(doc.OpenSkinFile(path));
        // LoadSlotFromFile must refuse the path just as OpenSkinFile does.
        EXPECT_FALSE(doc.LoadSlotFromFile(9, path));
    }
}

// One verdict for every tool. The one difference allowed: a file the input method draws but the
// editor does not edit (no valid signature, an old format version), which info shows with a
// note and KorvaneConfig does not install, since the editor's preview cannot show it.
TEST_F(Tools, EveryToolReachesTheSameVerdict) {
    enum Verdict { kSkin, kDrawOnly, kNotASkin };
    const struct {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
        Verdict verdict;
    } cases[] = {
        {"unchanged", [](auto&) {}, kSkin},
        {"entry count one less", [](auto& f) { PutU16(f, 10, U16(f, 10) - 1); }, kNotASkin},
        {"entry count one more", [](auto& f) { PutU16(f, 10, U16(f, 10) + 1); }, kNotASkin},
        {"body byte flipped", [](auto& f) { f[f.size() / 2] ^= 0x20; }, kNotASkin},
        {"format version 66", [](auto& f) { PutU16(f, 6, 66); }, kNotASkin},
        {"format version 4098", [](auto& f) { PutU16(f, 6, 4098); }, kNotASkin},
        {"format version 8194", [](auto& f) { PutU16(f, 6, 8194); }, kNotASkin},
        {"format version 1", [](auto& f) { PutU16(f, 6, 1); }, kDrawOnly},
        {"signature changed", [](auto& f) { f[560] ^= 1; }, kDrawOnly},
        {"status bar claims more children",
         [](auto& f) {
             // Changes inside the compressed body go through Unpack and Pack, so the file stays
             // well formed and only the layout data inside it is wrong.
             Unpacked u = Unpack(f);
             PutU32(u.blob, u.Section(6) + 32, U32(u.blob, u.Section(6) + 32) + 1);
             f = Pack(u);
         },
         kNotASkin},
        {"page button read as a picture",
         [](auto& f) {
             Unpacked u = Unpack(f);
             PutU16(u.blob, u.Section(0) + 48 + 2 * 12 + 2, kTypeImage);
             f = Pack(u);
         },
         kNotASkin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new skin file and writes it to the same path, overwriting the
        // previous case's file.
        std::vector<uint8_t> bytes = NewSkinFile();
        c.change(bytes);
        const std::string path = Put("case.kvskn", bytes);
        const std::string status = m_folder.Path("file.png");

        const Result info = Skin("info '" + path + "'");
        const Result render = Skin("render '" + path + "' --status -o " + status);
        const Result config = Config(path);
        SkinDocument doc;
        const bool opens = doc.OpenSkinFile(path);
        SkinFileImage image;
        // The bytes are read in memory for drawing only, so draw-only files pass here while
        // failing the editor's checks.
        const bool draws = ReadSkinFile(bytes, image, SkinFileUse::kDraw) == SkinFileError::kNone;

        EXPECT_EQ(info.exitCode, c.verdict == kNotASkin ? 1 : 0) << info.err;
        EXPECT_EQ(info.out.find("editable:       no") != std::string::npos, c.verdict == kDrawOnly);
        EXPECT_EQ(draws, c.verdict != kNotASkin);
        EXPECT_EQ(CanEditSkinFile(path) && opens, c.verdict == kSkin);
        EXPECT_EQ(render.exitCode, c.verdict == kSkin ? 0 : 1) << render.err;
        // The installer exits with 4 for both a draw-only file and a file that is not a skin.
        EXPECT_EQ(config.exitCode, c.verdict == kSkin ? 0 : 4) << config.err;
        if (c.verdict != kSkin) continue;
        // Installed, the engine draws the status bar exactly as the editor's preview does.
        const Result installed =
            Skin("render --installed 'Korvane输入法' --status -o " + m_folder.Path("host.png"));
        ASSERT_EQ(installed.exitCode, 0) << installed.err;
        EXPECT_EQ(ReadAll(m_folder.Path("host.png")), ReadAll(status));
    }
}

// A small file whose body inflates to 250 MB, just under the limit: the layouts of a new skin
// followed by zeros.
std::vector<uint8_t> InflateBomb(uint64_t inflatedSize) {
    // Writes the inflated size into the header at offset 12, then compresses the layouts followed
    // by enough zeros to reach that size.
    Unpacked u = Unpack(NewSkinFile());
    // inflatedSize must be at least the size of the blob, or this unsigned subtraction wraps
    // around.
    const uint64_t padding = inflatedSize - u.blob.size();
    PutU32(u.header, 12, static_cast<uint32_t>(inflatedSize));
    std::vector<uint8_t> file = u.header;
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    std::vector<uint8_t> out(1 << 20), zeros(1 << 20, 0);
    // Drains deflate into the 1 MB buffer until a call leaves room in it, which means all output
    // for this input has been taken. With Z_FINISH, the same loop also writes out the end of the
    // stream.
    const auto feed = [&](const uint8_t* data, size_t size, int flush) {
        z.next_in = const_cast<uint8_t*>(data);
        z.avail_in = static_cast<uInt>(size);
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            file.insert(file.end(), out.data(), out.data() + (out.size() - z.avail_out));
        } while (z.avail_out == 0);
    };
    feed(u.blob.data(), u.blob.size(), Z_NO_FLUSH);
    // Zeros go in as 1 MB pieces, and only the last piece carries Z_FINISH.
    for (uint64_t left = padding; left > 0;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, zeros.size()));
        left -= n;
        feed(zeros.data(), n, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    }
    deflateEnd(&z);
    return file;
}

// Peak resident memory of a tool, from /usr/bin/time -v.
TEST_F(Tools, InflateBombStaysNearItsInflatedSize) {
    constexpr uint64_t kInflated = 250ull << 20;
    const std::string path = Put("bomb.kvskn", InflateBomb(kInflated));
    const std::string png = m_folder.Path("bomb.png");
    const struct {
        const char* tool;
        std::string command;
    } tools[] = {
        {"info", std::string(KV_SKIN_TOOL) + " info " + path},
        {"render", std::string(KV_SKIN_TOOL) + " render " + path + " --status -o " + png},
        {"KorvaneConfig", std::string(KV_CONFIG_TOOL) + " -installSkin " + path},
    };
    for (const auto& t : tools) {
        // /usr/bin/time -v writes its report to stderr after the tool's own messages, and Run
        // collects both into r.err.
        const Result r = Run(t.command, "/usr/bin/time -v ");
        ASSERT_EQ(r.exitCode, 0) << t.tool << ": " << r.err;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.err, m,
                                      std::regex("Maximum resident set size \\(kbytes\\): (\\d+)")))
            << r.err;
        // The report is in kilobytes; multiplying by 1024 gives bytes, for comparison with
        // kInflated.
        const uint64_t peak = std::stoull(m[1]) * 1024;
        std::printf("%s: peak %llu MB for %llu MB inflated\n", t.tool,
                    static_cast<unsigned long long>(peak >> 20),
                    static_cast<unsigned long long>(kInflated >> 20));
        // Peak memory must stay below 375 MB for a 250 MB inflated image, which leaves room for
        // the image once plus half as much again.
        EXPECT_LT(peak, kInflated * 3 / 2) << t.tool;
    }
}

}  // namespace
}  // namespace kv::document::testing
