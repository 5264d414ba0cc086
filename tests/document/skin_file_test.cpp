// The skin file: digests, saving, opening, and the refusal of files that do not fit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "document/skin_document.h"
#include "document/skin_file.h"
#include "document/text.h"
#include "skin_test_util.h"

namespace kv::document {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Builds a repeatable byte pattern in which byte i is seed*31 + i*7, kept to 8 bits, so seed 2
// starts 62, 69, 76. The first byte differs for each small seed, so a test can tell which picture
// ended up in a slot.
std::vector<uint8_t> Picture(uint8_t seed, size_t size = 40) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed * 31 + i * 7);
    return bytes;
}

// A skin that uses every optional part, with its picture bytes kept alive by the fixture.
class RichSkin {
public:
    // Fills the header texts, revision and both ends of the reserved bytes, then turns on split
    // lines, toolboxes, status elements, custom placements and ten picture slots. Every saved part
    // then carries a value a fresh document lacks, so a round trip that dropped one would show.
    RichSkin() {
        SkinFileHeader& h = skin.header;
        SetFixedText(h.skinName, u"测试皮肤");
        SetFixedText(h.authorName, u"作者");
        SetFixedText(h.authorEmail, u"author@example.org");
        SetFixedText(h.description, u"说明：一套完整的皮肤");
        SetFixedText(h.editDate, u"2014-3-7");
        h.revision = 5;
        h.reserved[0] = 0xAB;
        h.reserved[63] = 0xCD;
        // Signing comes after the texts so that it covers their final values. The header checks
        // below show that changing the name, author or date after signing makes a file refused,
        // while changing the e-mail does not.
        SignHeader(h);

        skin.splitLineEnabled[0] = true;
        skin.toolboxShown[1] = true;
        skin.toolboxShown[2] = true;
        // Seeds are handed out in call order: slot 25 gets seed 1, 26 gets 2, 27 gets 3, 31 gets
        // 4, 36 gets 5, 51 gets 6, 81 gets 7, 24 gets 8 and 7 gets 9. Later tests rely on this,
        // for example slot 26 holding Picture(2) and slot 27 holding Picture(3).
        Set(25, 1);
        skin.horizontalWindow.customImages[0].placement = {1, 2, 3, 10, 11};
        skin.horizontalWindow.customImages[1].placement = {2, 3, 4, 12, 13};
        Set(26, 2);
        Set(27, 3);
        skin.verticalWindow.customImages[0].placement = {4, 5, 6, 7, 8};
        Set(31, 4);
        skin.horizontalSplitWindow.compositionImages[0].placement = {0, 1, 1, 9, 9};
        Set(36, 5);
        skin.verticalSplitWindow.candidateImages[0].placement = {0, 2, 2, 6, 6};
        Set(51, 6);
        // Only elements 41 and 45 are switched on and 39 off here. The open test also expects 38,
        // 40 and 48 to be on, and this constructor leaves those untouched.
        skin.SetStatusElementEnabled(41, true);
        skin.SetStatusElementEnabled(45, true);
        skin.SetStatusElementEnabled(39, false);
        skin.statusBar.customImages[0].placement = {0, 90, 3, 14, 14};
        Set(81, 7);
        skin.statusBar.header.sizeMode = 1;
        skin.cloudImages.highlightEnabled = 1;
        Set(24, 8);
        Set(7, 9);
        SetFixedText(skin.horizontalWindow.candidates.chineseFontFace, u"黑体");
        skin.horizontalWindow.composition.chineseFontSize = 20;
        // The colour is given with a top byte of 0xFF. After an open, the matching initial colour
        // reads back as 0x123456, so only the low 24 bits are expected to survive.
        skin.horizontalWindow.candidates.textColour = 0xFF123456;
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a function returning void.
    // A failed save is recorded, and whatever the output vector then holds is still returned.
    std::vector<uint8_t> Save() {
        std::vector<uint8_t> file;
        EXPECT_TRUE(skin.SaveToBytes(file));
        return file;
    }

    // Public so that tests can change the skin further before calling Save.
    SkinDocument skin;

private:
    // The bytes are appended to the list before the slot is given them. A std::list never moves
    // existing elements when more are pushed, so bytes handed to an earlier slot stay at the same
    // address for the object's whole life.
    void Set(int slot, uint8_t seed) {
        m_pictures.push_back(Picture(seed));
        skin.slotIncluded[slot] = true;
        skin.SetSlotBytes(slot, m_pictures.back());
    }
    std::list<std::vector<uint8_t>> m_pictures;
};

// A failed read is recorded with the path and the vector is still returned, so callers compare it
// instead of stopping.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
}

// Opens with truncation and does not check for errors. The tests use it to plant exact bytes on
// disk.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Copies the slot's bytes out through its data pointer and size, so tests compare contents rather
// than addresses.
std::vector<uint8_t> SlotBytes(const SkinDocument& skin, int slot) {
    const ImageSlot& s = skin.Slot(slot);
    return {s.data, s.data + s.size};
}

// ---- digests ----

TEST(TextDigest, Md5OverGbkBytes) {
    // The digest is the lower-case MD5 of the text after conversion to GBK. A character with no
    // GBK form turns into one "?", so the Korean syllable and the emoji, which takes two UTF-16
    // units, give the same digest.
    const struct {
        std::u16string text;
        const char* md5;
    } cases[] = {
        {u"", "d41d8cd98f00b204e9800998ecf8427e"},
        {u"中", "5301da37e5ffca1823a5cef67488d4bf"},  // D6 D0
        {u"Korvane输入法Author", "d7a9c07732d2957eb53a6f434ef35fa8"},
        {u"한", "d1457b72c3fb323a2671125aef3eab5d"},  // not in GBK: "?"
        {u"a한b", "0166d849f21a9d699d896ea2a79a375f"},
        {u"\U0001F600", "d1457b72c3fb323a2671125aef3eab5d"},  // one "?" per character
    };
    // On failure the case is printed in UTF-8 so it stays readable in the test log.
    for (const auto& c : cases) {
        EXPECT_EQ(ComputeTextDigest(c.text), c.md5) << Utf16ToUtf8(c.text);
    }
}

TEST(TextDigest, SignatureOfEmptyTextsIsMd5OfNothing) {
    // The comparison is exact: the same digest in upper case, and one cut to 31 characters, are
    // both refused.
    EXPECT_TRUE(VerifySkinSignature(u"", u"", u"", "d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_FALSE(VerifySkinSignature(u"", u"", u"", "D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_FALSE(VerifySkinSignature(u"", u"", u"", "d41d8cd98f00b204e9800998ecf8427"));
    SkinFileHeader header{};
    // Only the 32 hex characters are copied, with no terminator after them. The header overload is
    // expected to accept a signature field filled right to its end.
    std::memcpy(header.signature, "d41d8cd98f00b204e9800998ecf8427e", 32);
    EXPECT_TRUE(VerifySkinSignature(header));
}

// ---- saving ----

TEST(SaveSkinFile, TwiceGivesIdenticalFiles) {
    // Two saves of the same document must give the same bytes, so nothing that varies between runs
    // may enter the file.
    TempFolder folder;
    RichSkin rich;
    ASSERT_TRUE(rich.skin.SaveSkinFile(folder.Path("a.kvskn")));
    ASSERT_TRUE(rich.skin.SaveSkinFile(folder.Path("b.kvskn")));
    EXPECT_EQ(ReadFile(folder.Path("a.kvskn")), ReadFile(folder.Path("b.kvskn")));
    // The body is the last blob, zlib-compressed.
    const Unpacked u = Unpack(ReadFile(folder.Path("a.kvskn")));
    // The compressed body of the saved file, once unpacked, must equal the blob the document built
    // last.
    const auto blob = rich.skin.LastBlob();
    EXPECT_EQ(u.blob, std::vector<uint8_t>(blob.begin(), blob.end()));
}

TEST(SaveSkinFile, ReplacesAnExistingFileAndKeepsItsMode) {
    TempFolder folder;
    const std::string path = folder.Path("skin.kvskn");
    // A 3-byte file stands in for an earlier save, and the chmod that follows gives it mode 0640,
    // which the save must keep.
    WriteFile(path, {1, 2, 3});
    ::chmod(path.c_str(), 0640);
    SkinDocument skin;
    ASSERT_TRUE(skin.SaveSkinFile(path));
    std::vector<uint8_t> expected;
    ASSERT_TRUE(skin.SaveToBytes(expected));
    EXPECT_EQ(ReadFile(path), expected);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Exactly one entry must remain in the folder: the target. No temporary file may be left
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Folder()), fs::directory_iterator()), 1);
}

TEST(SaveSkinFile, ReportsFailureAndLeavesTheTargetAlone) {
    TempFolder folder;
    SkinDocument skin;
    // Fails because the parent folder does not exist.
    EXPECT_FALSE(skin.SaveSkinFile(folder.Path("missing/skin.kvskn")));
    EXPECT_FALSE(skin.SaveSkinFile(folder.Folder().string()));  // a folder is not replaced
    EXPECT_TRUE(fs::is_directory(folder.Folder()));
    // Writes to /dev/full always fail with "no space". The next line checks the path is still a
    // character device, so the save must not have renamed a regular file over it.
    EXPECT_FALSE(skin.SaveSkinFile("/dev/full"));  // a device is not replaced either
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// Every file in the folder with its bytes.
std::map<std::string, std::vector<uint8_t>> Snapshot(const fs::path& folder) {
    // Keys each file by name, so a comparison also catches a temporary file that was left behind.
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : fs::directory_iterator(folder))
        files[e.path().filename()] = ReadFile(e.path());
    return files;
}

// A killed save leaves its temporary file behind; a later save into the folder removes it once
// it is old and its writer is gone, and never one a live save may still be writing.
TEST(SaveSkinFile, RemovesTemporaryFilesOfKilledSaves) {
    TempFolder folder;
    // The child exits at once and is reaped by waitpid. Its pid then names no running process,
    // which is the "writer is gone" case.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);  // a process id that no longer runs
    // Temporary names have the form "." + target name + "." + pid + "." + eight hex digits +
    // ".kvsave-tmp". Each case below changes only the pid or the age, apart from the last two,
    // which do not follow this form.
    const auto temporary = [&](long pid) {
        return ".a.kvskn." + std::to_string(pid) + ".0123abcd.kvsave-tmp";
    };
    const struct {
        std::string name;
        int ageMinutes;
        bool removed;
    } files[] = {
        {temporary(child), 11, true},
        {temporary(child), 9, false},          // may be a slow save that just started
        {temporary(::getppid()), 60, false},   // its writer still runs
        {temporary(::getpid()), 60, false},    // this process may be writing it
        {".a.kvskn.0123abcd.tmp", 60, false},  // no writer to ask about
        {"notes.kvsave-tmp", 60, false},
    };
    // Each case gets its own numbered subfolder, so one case's save cannot remove another case's
    // file.
    for (size_t i = 0; i < std::size(files); ++i) {
        const std::string path = folder.Path(std::to_string(i) + "/" + files[i].name);
        std::filesystem::create_directories(folder.Path(std::to_string(i)));
        folder.Write(std::to_string(i) + "/" + files[i].name, "partial");
        // Ages the file by setting both its access and modification times. For the 11-minute case
        // that is now minus 660 seconds. Only a file from a dead writer aged 11 minutes is
        // removed, and at 9 minutes it is kept.
        const timespec age = {::time(nullptr) - files[i].ageMinutes * 60, 0};
        const timespec times[2] = {age, age};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        SkinDocument skin;
        // The target is b.kvskn, while every temporary name refers to a.kvskn. Cleanup is
        // therefore expected for matching files of any target in the folder, not just the one
        // being saved.
        ASSERT_TRUE(skin.SaveSkinFile(folder.Path(std::to_string(i) + "/b.kvskn")));
        EXPECT_EQ(std::filesystem::exists(path), !files[i].removed) << files[i].name;
        // The save itself leaves nothing but its target beside that file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path(std::to_string(i))),
                                std::filesystem::directory_iterator()),
                  files[i].removed ? 1 : 2);
    }
}

TEST(SaveSkinFile, WriteErrorKeepsTheOldFile) {
    // A file size limit makes the write fail part way, as a full disk does.
    TempFolder folder;
    const std::string path = folder.Path("skin.kvskn");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteFile(path, old);
    RichSkin rich;
    const auto before = Snapshot(folder.Folder());

    // Going past RLIMIT_FSIZE sends SIGXFSZ, whose default action ends the process. With the
    // signal ignored, the write fails with EFBIG instead, and the save can report that failure.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit{}, saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Starts from the current limits so the hard limit is kept and only the soft limit is lowered.
    limit = saved;
    // The header is 656 bytes, so a 700-byte limit leaves just 44 bytes for the compressed body.
    limit.rlim_cur = 700;  // the header fits, the body does not
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The old limit and signal handler are restored right after the save, before any check runs,
    // so later file writes by the test runner are not cut short.
    const bool saved_ok = rich.skin.SaveSkinFile(path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(saved_ok);
    // The snapshot taken before the save already contained the old file and nothing else. An equal
    // snapshot afterwards means the target is unchanged and the temporary file is gone.
    EXPECT_EQ(Snapshot(folder.Folder()), before) << "old file kept, temporary file removed";
}

TEST(SaveSkinFile, FullDiskKeepsTheOldFile) {
    TempFolder folder;
    const std::string mount = folder.Path("small");
    fs::create_directory(mount);
    // Mounting needs privileges, so the test is skipped where the mount is refused.
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=32k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    }
    const std::string path = mount + "/skin.kvskn";
    WriteFile(path, {'o', 'l', 'd'});
    SkinDocument skin;
    // Random bytes do not compress: the file cannot fit in 32 KiB.
    std::vector<uint8_t> noise(64 * 1024);
    // A fixed seed keeps the noise, and so the file size, the same on every run.
    std::mt19937 random(7);
    for (auto& b : noise) b = static_cast<uint8_t>(random());
    // The picture is 64 KiB of bytes that do not compress, which is twice the size of the 32 KiB
    // filesystem.
    skin.SetSlotBytes(7, noise);
    const auto before = Snapshot(mount);
    const bool saved_ok = skin.SaveSkinFile(path);
    // The snapshot is taken before unmounting, because afterwards the path would show the empty
    // folder underneath the mount.
    const auto after = Snapshot(mount);
    ::umount(mount.c_str());
    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(after, before);
}

// ---- the quick test and the header checks ----

TEST(OpenSkinFile, HeaderChecks) {
    // CanEditSkinFile is the quick test and OpenSkinFile the full open. The "one body byte" case
    // passes the first and fails the second, so the quick test only checks the header and that
    // some body follows it. Changes to the e-mail or the author digest pass both.
    const std::vector<uint8_t> good = NewSkinFile();
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
        bool editable;  // CanEditSkinFile
        bool opens;     // OpenSkinFile
    };
    const Case cases[] = {
        {"unchanged", [](auto&) {}, true, true},
        {"header only (656 bytes)", [](auto& f) { f.resize(656); }, false, false},
        {"one body byte", [](auto& f) { f.resize(657); }, true, false},
        {"name changed", [](auto& f) { f[48] ^= 1; }, false, false},
        {"author changed", [](auto& f) { f[112] ^= 1; }, false, false},
        {"date changed", [](auto& f) { f[176] ^= 1; }, false, false},
        {"signature changed", [](auto& f) { f[560] = 'x'; }, false, false},
        {"wrong magic", [](auto& f) { f[0] ^= 1; }, false, false},
        {"format version 1", [](auto& f) { PutU16(f, 6, 1); }, false, false},
        // Newer than the input method reads: an editor that opened it would save a skin that
        // can never be installed.
        {"format version 3", [](auto& f) { PutU16(f, 6, 3); }, false, false},
        {"format version 4098", [](auto& f) { PutU16(f, 6, 4098); }, false, false},
        {"e-mail changed", [](auto& f) { f[240] = 'x'; }, true, true},
        {"author digest changed", [](auto& f) { f[16] = 'x'; }, true, true},
    };
    TempFolder folder;
    // Every case rewrites the same path from a fresh copy of the good file, so only that case's
    // change is present.
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good;
        c.change(file);
        const std::string path = folder.Path("case.kvskn");
        WriteFile(path, file);
        EXPECT_EQ(CanEditSkinFile(path), c.editable) << c.name;
        SkinDocument skin;
        EXPECT_EQ(skin.OpenSkinFile(path), c.opens) << c.name;
        // openedFromFile must follow the result of OpenSkinFile in every case.
        EXPECT_EQ(skin.openedFromFile, c.opens) << c.name;
    }
    // A path that does not exist is refused by both functions.
    EXPECT_FALSE(CanEditSkinFile(folder.Path("missing.kvskn")));
    SkinDocument skin;
    EXPECT_FALSE(skin.OpenSkinFile(folder.Path("missing.kvskn")));
}

// ---- what an open gives ----

TEST(OpenSkinFile, OpenThenSaveKeepsTheFile) {
    RichSkin rich;
    // Opening a saved file and saving it again must reproduce every byte, including the revision,
    // reserved bytes, flags and slot pictures checked below.
    const std::vector<uint8_t> file = rich.Save();
    SkinDocument skin;
    ASSERT_TRUE(skin.OpenFromBytes(file));
    std::vector<uint8_t> again;
    ASSERT_TRUE(skin.SaveToBytes(again));
    EXPECT_EQ(again, file);

    EXPECT_TRUE(skin.openedFromFile);
    EXPECT_EQ(FixedText(skin.header.description), u"说明：一套完整的皮肤");
    EXPECT_EQ(skin.header.revision, 5);
    EXPECT_EQ(skin.header.reserved[0], 0xAB);
    EXPECT_EQ(skin.header.reserved[63], 0xCD);
    EXPECT_TRUE(skin.splitLineEnabled[0]);
    EXPECT_FALSE(skin.splitLineEnabled[1]);
    EXPECT_TRUE(skin.toolboxShown[1] && skin.toolboxShown[2]);
    EXPECT_FALSE(skin.toolboxShown[0] || skin.toolboxShown[3]);
    for (int id : {38, 40, 41, 45, 48}) EXPECT_TRUE(skin.IsStatusElementEnabled(id)) << id;
    EXPECT_FALSE(skin.IsStatusElementEnabled(39));
    EXPECT_EQ(SlotBytes(skin, 26), Picture(2));
    // After an open, a slot's source must be something other than kOwned.
    EXPECT_NE(skin.Slot(26).source, SlotSource::kOwned);
    EXPECT_EQ(skin.statusBar.header.sizeMode, 1u);
    // Checks the candidate text colour 0xFF123456 set by RichSkin, which reads back through
    // initial colour entry 2 as 0x123456.
    EXPECT_EQ(skin.initialColours[2].colour, 0x123456u);
}

TEST(OpenSkinFile, FontChoicesComeFromTheTextRecords) {
    SkinDocument skin;
    ASSERT_TRUE(skin.OpenFromBytes(NewSkinFile()));
    // Entry 1 takes the candidate record's Latin face, not the composition's "Arial".
    EXPECT_EQ(FixedText(skin.fontChoices[1].face), u"宋体");
    // A new file gives entry 1 size 16 and index 1.
    EXPECT_EQ(skin.fontChoices[1].size, 16);
    EXPECT_EQ(skin.fontChoices[1].index, 1);
    EXPECT_EQ(FixedText(skin.fontChoices[0].face), u"宋体");
    EXPECT_EQ(FixedText(skin.fontChoices[3].face), u"");

    RichSkin rich;
    // Opening a second file into the same document must replace the font choices from the first.
    ASSERT_TRUE(skin.OpenFromBytes(rich.Save()));
    // RichSkin changes only the candidate record's Chinese face. Entry 0 still shows that face,
    // while its size of 20 comes from the composition record.
    EXPECT_EQ(FixedText(skin.fontChoices[0].face), u"黑体");
    EXPECT_EQ(skin.fontChoices[0].size, 20);  // composition record's Chinese size
    EXPECT_EQ(FixedText(skin.fontChoices[2].face), u"黑体");
    EXPECT_EQ(skin.fontChoices[2].size, 16);  // candidate record's
}

TEST(OpenSkinFile, MissingSplitLayoutKeepsItsDefaults) {
    RichSkin rich;
    Unpacked u = Unpack(rich.Save());
    // Entry 2 is renamed to an index the reader ignores, so the file lacks that layout. The open
    // still succeeds, whereas renaming entry 0 (the "layout entry missing" case below) makes it
    // fail.
    PutU16(u.blob, u.EntryPosition(2), 150);  // an index the reader ignores
    SkinDocument skin;
    ASSERT_TRUE(skin.OpenFromBytes(Pack(u)));
    SkinDocument fresh;
    // The expected defaults come from a fresh document after a build, compared byte for byte with
    // memcmp.
    fresh.BuildSkinBlob(0);
    EXPECT_EQ(std::memcmp(&skin.horizontalSplitWindow, &fresh.horizontalSplitWindow,
                          sizeof fresh.horizontalSplitWindow),
              0);
    // RichSkin had shown toolbox 1, yet it reads back as hidden once entry 2 is missing, so that
    // flag comes from the dropped layout.
    EXPECT_FALSE(skin.toolboxShown[1]);
    // Value read from the vertical split layout, which is still present in the file.
    EXPECT_EQ(skin.verticalSplitWindow.header.candidateChildCount, 4u);  // read from the file
}

TEST(OpenSkinFile, VerticalBackgroundFallsBackToSlot9) {
    RichSkin rich;
    const std::vector<uint8_t> panel = Picture(42);
    // Slot 9 gets a picture of its own, and slot 10 is left out of the file.
    rich.skin.SetSlotBytes(9, panel);
    rich.skin.slotIncluded[10] = false;
    SkinDocument skin;
    ASSERT_TRUE(skin.OpenFromBytes(rich.Save()));
    // With slot 10 missing, the open fills it with slot 9's picture.
    EXPECT_EQ(SlotBytes(skin, 10), panel);
    EXPECT_EQ(SlotBytes(skin, 9), panel);
    // Other slots the file lacks keep their built-in pictures.
    EXPECT_EQ(SlotBytes(skin, 11), SlotBytes(SkinDocument(), 11));
}

TEST(OpenSkinFile, VerticalCustomImageSharedFromTheHorizontalLayout) {
    RichSkin rich;
    // Gives the vertical layout a second custom picture, so image 32 is saved with its own record.
    rich.skin.verticalWindow.customImages[1].placement = {0, 1, 1, 3, 3};
    const std::vector<uint8_t> own = Picture(50);
    rich.skin.slotIncluded[32] = true;
    rich.skin.SetSlotBytes(32, own);
    Unpacked u = Unpack(rich.Save());
    // Rewrite the vertical layout's second custom picture to refer to image 27, as files from
    // a layout sharing the horizontal pictures do, and drop the file's own image 32.
    const size_t vertical = u.Section(1);
    // The child count sits 44 bytes into the vertical section.
    const uint32_t children = U32(u.blob, vertical + 44);
    ASSERT_EQ(children, 7u);  // four fixed, toolbox, two custom pictures
    // Records follow a 48-byte head and one 12-byte entry per child: 48 + 7*12 puts them 132 bytes
    // past the section start.
    const size_t records = vertical + 48 + children * 12;
    // The six records before the second custom picture take 156+156+84+84+16+16 = 512 bytes. Its
    // image index sits 12 bytes into that record.
    const size_t second = records + 156 + 156 + 84 + 84 + 16 + 16;
    EXPECT_EQ(I32(u.blob, second + 12), 32);
    PutU32(u.blob, second + 12, 27);
    // Renames image 32's directory entry to an ignored index, so the file no longer holds that
    // picture.
    PutU16(u.blob, u.EntryPosition(32), 150);

    SkinDocument skin;
    ASSERT_TRUE(skin.OpenFromBytes(Pack(u)));
    // Slot 32 now holds the file's image 27 (Picture(3) in RichSkin).
    EXPECT_EQ(SlotBytes(skin, 32), Picture(3));  // the file's image 27
    const ImageRecord& r = skin.verticalWindow.customImages[1];
    const Placement& from = rich.skin.horizontalWindow.customImages[1].placement;
    // The record takes its placement from the second horizontal custom picture but keeps imageSlot
    // 32.
    EXPECT_EQ(r.placement.offsetX, from.offsetX);
    EXPECT_EQ(r.placement.length, from.length);
    EXPECT_EQ(r.imageSlot, 32);
    // The first vertical custom picture was not shared and keeps its own record.
    EXPECT_EQ(skin.verticalWindow.customImages[0].placement.length, 7);
}

TEST(OpenSkinFile, CustomPicturesKeepTheirPlaces) {
    // Pictures whose earlier neighbours were cleared are written alone; reading them back into
    // the first place would point them at an empty slot and lose them on the next save.
    SkinDocument skin;
    // Signed so the saved file passes the header checks.
    SignHeader(skin.header);
    const std::vector<uint8_t> a = Picture(1), b = Picture(2), c = Picture(3);
    // Only the second place is used, leaving the first custom picture empty. The split window and
    // the status bar do the same further along.
    skin.horizontalWindow.customImages[1].placement = {0, 1, 1, 5, 5};
    skin.SetSlotBytes(27, a);
    skin.horizontalSplitWindow.candidateImages[2].placement = {0, 1, 1, 5, 5};
    skin.SetSlotBytes(43, b);
    skin.statusBar.customImages[3].placement = {0, 1, 1, 5, 5};
    skin.SetSlotBytes(84, c);
    std::vector<uint8_t> file;
    ASSERT_TRUE(skin.SaveToBytes(file));

    SkinDocument opened;
    ASSERT_TRUE(opened.OpenFromBytes(file));
    // Index 1 keeps slot 27, and index 0 stays empty with length 0.
    EXPECT_EQ(opened.horizontalWindow.customImages[1].imageSlot, 27);
    EXPECT_EQ(opened.horizontalWindow.customImages[0].placement.length, 0);
    EXPECT_EQ(opened.horizontalSplitWindow.candidateImages[2].imageSlot, 43);
    EXPECT_EQ(opened.statusBar.customImages[3].placement.length, 5);
    EXPECT_EQ(SlotBytes(opened, 84), c);
    std::vector<uint8_t> again;
    ASSERT_TRUE(opened.SaveToBytes(again));
    // A second save must match the first byte for byte, so no picture moved or was lost.
    EXPECT_EQ(again, file);
}

TEST(OpenSkinFile, ResetSlotTakesTheFilesPicture) {
    RichSkin rich;
    SkinDocument skin;
    ASSERT_TRUE(skin.OpenFromBytes(rich.Save()));
    TempFolder folder;
    // Three bytes to load over the file's picture before resetting.
    WriteFile(folder.Path("p"), {9, 9, 9});
    skin.LoadSlotFromFile(26, folder.Path("p"));
    // Resetting brings back the file's picture, Picture(2), not the built-in one.
    skin.ResetSlot(26);
    EXPECT_EQ(SlotBytes(skin, 26), Picture(2));
    EXPECT_NE(skin.Slot(26).source, SlotSource::kOwned);

    // A slot the file did not hold becomes empty and is not packed.
    skin.verticalWindow.customImages[1].placement = {0, 0, 0, 4, 4};
    // Slot 32 is not in the opened file. After a load and a reset it holds no data.
    skin.slotIncluded[32] = true;
    skin.LoadSlotFromFile(32, folder.Path("p"));
    skin.ResetSlot(32);
    EXPECT_FALSE(skin.Slot(32).HoldsData());
    skin.BuildSkinBlob(0);
    const auto blob = skin.LastBlob();
    // header.entryCount is used as the number of 12-byte directory entries at the start of the
    // blob, as Unpacked::DataStart does. No entry may carry index 32.
    for (uint32_t i = 0; i < skin.header.entryCount; ++i) {
        DirectoryEntry e;
        std::memcpy(&e, blob.data() + i * 12, 12);
        EXPECT_NE(e.index, 32);
    }
}

// ---- bodies that pass the header checks but do not fit ----

TEST(OpenSkinFile, MalformedBodiesAreRefusedWithoutChange) {
    // Every place of the horizontal window taken: split line, toolbox, five custom pictures.
    RichSkin rich;
    rich.skin.toolboxShown[0] = true;
    std::vector<uint8_t> pictures[3] = {Picture(20), Picture(21), Picture(22)};
    for (int i = 0; i < 3; ++i) {
        rich.skin.horizontalWindow.customImages[2 + i].placement = {0, 1, 1, 2, 2};
        rich.skin.SetSlotBytes(28 + i, pictures[i]);
    }
    const std::vector<uint8_t> file = rich.Save();
    ASSERT_EQ(U32(Unpack(file).blob, Unpack(file).Section(0) + 44), 11u);
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>(Unpacked)> make;
    };
    // Applies an edit to the uncompressed blob and repacks it with blobSize recomputed, so the
    // header stays consistent and only the named fault differs from the good file.
    auto blobEdit = [](std::function<void(Unpacked&)> edit) {
        return [edit](Unpacked u) {
            edit(u);
            return Pack(u);
        };
    };
    const Case cases[] = {
        {"one-window children above 11",
         blobEdit([](Unpacked& u) { PutU32(u.blob, u.Section(0) + 44, 12); })},
        {"one-window children below the fixed four",
         blobEdit([](Unpacked& u) { PutU32(u.blob, u.Section(1) + 44, 3); })},
        {"seven custom pictures in one window", blobEdit([](Unpacked& u) {
             // The split line's entry renamed: the seven children after the fixed four all
             // count as custom pictures, and their bytes are there to be read.
             PutU16(u.blob, u.Section(0) + 48 + 4 * 12, 9);
         })},
        {"composition part above 7",
         blobEdit([](Unpacked& u) { PutU32(u.blob, u.Section(2) + 36, 8); })},
        {"candidate part above 8",
         blobEdit([](Unpacked& u) { PutU32(u.blob, u.Section(2) + 76, 9); })},
        {"candidate part below the fixed three",
         blobEdit([](Unpacked& u) { PutU32(u.blob, u.Section(3) + 76, 2); })},
        {"status bar children above 17",
         blobEdit([](Unpacked& u) { PutU32(u.blob, u.Section(6) + 32, 18); })},
        {"six status custom pictures", blobEdit([](Unpacked& u) {
             // Turn five element entries into custom picture entries next to the real one.
             const size_t dir = u.Section(6) + 36;
             // The five entries are renamed 50, 51, 52, 53 and 50 (that is, 50 + i % 4). Together
             // with the real custom picture that makes six.
             for (int i = 0; i < 5; ++i) PutU16(u.blob, dir + i * 12, 50 + i % 4);
         })},
        {"layout record past its entry",
         blobEdit([](Unpacked& u) { PutU32(u.blob, u.EntryPosition(0) + 8, 200); })},
        {"entry offset past the data", blobEdit([](Unpacked& u) {
             // Points the entry's offset at the end of the data area: blob size minus the
             // directory size.
             PutU32(u.blob, u.EntryPosition(26) + 4,
                    static_cast<uint32_t>(u.blob.size() - u.DataStart()));
         })},
        {"entry offset wrapping around", blobEdit([](Unpacked& u) {
             // 0xFFFFFFF0 + 0x20 is 0x100000010, which is 0x10 in 32 bits. An end computed in 32
             // bits would look small and in range.
             PutU32(u.blob, u.EntryPosition(26) + 4, 0xFFFFFFF0u);
             PutU32(u.blob, u.EntryPosition(26) + 8, 0x20);
         })},
        {"layout entry missing", blobEdit([](Unpacked& u) { PutU16(u.blob, 0, 150); })},
        {"directory larger than the blob", blobEdit([](Unpacked& u) {
             // One entry more than the blob can hold. For a 1000-byte blob that is 84 entries, or
             // 1008 bytes of directory.
             PutU16(u.header, 10, static_cast<uint16_t>(u.blob.size() / 12 + 1));
         })},
        {"blobSize one above",
         [](Unpacked u) {
             PutU32(u.header, 12, static_cast<uint32_t>(u.blob.size() + 1));
             // Passing true keeps the edited blobSize, so the header disagrees with the real blob
             // length.
             return Pack(u, true);
         }},
        {"blobSize one below",
         [](Unpacked u) {
             PutU32(u.header, 12, static_cast<uint32_t>(u.blob.size() - 1));
             return Pack(u, true);
         }},
        {"blobSize huge",
         [](Unpacked u) {
             PutU32(u.header, 12, 0xFFFFFFFFu);
             return Pack(u, true);
         }},
        {"body cut short",
         [](Unpacked u) {
             auto f = Pack(u);
             // Removes the last 8 bytes of the compressed stream.
             f.resize(f.size() - 8);
             return f;
         }},
        {"body not zlib",
         [](Unpacked u) {
             auto f = Pack(u);
             // Spoils the first byte of the zlib stream, which starts right after the 656-byte
             // header.
             f[656] ^= 0xFF;
             return f;
         }},
    };

    RichSkin current;
    int engineCalls = 0;
    // Counts every call to the engine hook, so any failed open that reaches the engine would show
    // up.
    current.skin.SetEngineLoadHook([&](int, const uint8_t*, uint32_t) { return ++engineCalls; });
    std::vector<uint8_t> before;
    ASSERT_TRUE(current.skin.SaveToBytes(before));
    // Reset after the baseline save, so only calls made during the opens are counted.
    engineCalls = 0;
    for (const Case& c : cases) {
        // Each case starts from a fresh Unpack of the good file, so edits do not pile up.
        const std::vector<uint8_t> bad = c.make(Unpack(file));
        EXPECT_TRUE(CanEditSkinBytes(bad)) << c.name << ": the header is fine";
        EXPECT_FALSE(current.skin.OpenFromBytes(bad)) << c.name;
        SkinFileImage image;
        // When the file parser itself finds nothing wrong, the fault lies in the layout contents.
        // A fresh document must then refuse the bytes as well.
        if (ReadSkinFile(bad, image) == SkinFileError::kNone) {
            SkinDocument staging;
            EXPECT_FALSE(staging.OpenFromBytes(bad)) << c.name;
        }
    }
    EXPECT_EQ(engineCalls, 0) << "a failed open does not reach the engine";
    EXPECT_FALSE(current.skin.openedFromFile);
    std::vector<uint8_t> after;
    ASSERT_TRUE(current.skin.SaveToBytes(after));
    // The document that refused every case must still save exactly what it saved before.
    EXPECT_EQ(after, before);
}

TEST(OpenSkinFile, SuccessKeepsTheEngineHook) {
    SkinDocument skin;
    int calls = 0;
    skin.SetEngineLoadHook([&](int, const uint8_t*, uint32_t) { return ++calls; });
    ASSERT_TRUE(skin.OpenFromBytes(NewSkinFile()));
    // Opening a file must not call the hook.
    EXPECT_EQ(calls, 0) << "opening does not rebuild the preview";
    skin.BuildSkinBlob(0);
    // Building the blob calls the hook exactly once.
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace kv::document
