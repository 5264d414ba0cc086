/*
 * Checks the configuration lookup against real files in a temporary tree made for each test
 * process. Each test points XDG_CONFIG_DIRS, XDG_DATA_HOME, HOME or TMPDIR at folders it builds,
 * then compares what the lookup functions return. The fixture creates the tree before every test
 * and removes it afterwards. WriteConf places a configuration file two levels below a named folder
 * and returns that folder, ready to list in XDG_CONFIG_DIRS. ScopedEnv puts each variable back
 * when it goes out of scope, so no test leaks settings into the next.
 */
#include "platform/environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace kv::platform {
namespace {

namespace fs = std::filesystem;

// Sets (or with null, removes) an environment variable for one test.
class ScopedEnv {
public:
    // Only the pointer is kept, so name must outlive the object. The old value is copied into
    // m_old before setenv or unsetenv can replace it, and a variable that was unset is recorded as
    // nullopt.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = getenv(name)) m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Restores the value seen at construction, or removes the variable if it had none. Several
    // objects on one variable must therefore be destroyed in reverse order, which nested scopes
    // give.
    ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side from sharing a tree. remove_all
        // first clears anything already left under that name.
        m_root = fs::temp_directory_path() / ("kv_env_" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Returns the folder two levels above the file, which is the form an XDG_CONFIG_DIRS entry
    // takes. The ofstream is a temporary, so the text is flushed and the file closed before the
    // call returns.
    std::string WriteConf(const std::string& folder, const std::string& text) {
        fs::path dir = m_root / folder / "Korvane";
        fs::create_directories(dir);
        std::ofstream(dir / "Korvane.conf") << text;
        return (m_root / folder).string();
    }

    fs::path m_root;
};

TEST_F(EnvironmentTest, FirstConfigFolderWithTheFileWins) {
    std::string empty = (m_root / "empty").string();
    fs::create_directories(empty);
    std::string first = WriteConf("first", "Version=1.9.0.793\n");  // no InstallDir here
    std::string second = WriteConf("second", "InstallDir=/opt/second\nVersion=2.0\n");
    // The relative entry must be dropped and the trailing slash after first must be stripped. The
    // empty folder, which has no file, is still listed, but the file search passes over it.
    std::string dirs = "relative/ignored:" + empty + ":" + first + "/:" + second;
    ScopedEnv env("XDG_CONFIG_DIRS", dirs.c_str());

    EXPECT_EQ(ConfigSearchFolders(), (std::vector<std::string>{empty, first, second}));
    EXPECT_EQ(FindConfigFile(), first + "/Korvane/Korvane.conf");
    EXPECT_EQ(ReadInstalledVersion(), "1.9.0.793");
    EXPECT_FALSE(ReadInstallDir().has_value());  // the first file decides, even without the key
}

TEST_F(EnvironmentTest, ReadsInstallDirVersionAndUploadSettings) {
    std::string folder = WriteConf("conf",
                                   "InstallDir=/opt/korvane\nVersion=1.9.0.793\n"
                                   "[Upload]\nServer=mail.example.com\nMailbox=skins@example.com\n"
                                   "User=dXNlcg==\nPassword=cGFzcw==\n");
    ScopedEnv env("XDG_CONFIG_DIRS", folder.c_str());
    EXPECT_EQ(ReadInstallDir(), "/opt/korvane");
    EXPECT_EQ(ReadInstalledVersion(), "1.9.0.793");
    EXPECT_EQ(ReadConfigValue("Upload", "Server"), "mail.example.com");
    UploadSettings up = ReadUploadSettings();
    EXPECT_EQ(up.server, "mail.example.com");
    // No Port key is written, so the default of 25 comes back.
    EXPECT_EQ(up.port, 25);
    EXPECT_EQ(up.mailbox, "skins@example.com");
    EXPECT_EQ(up.userBase64, "dXNlcg==");
    EXPECT_EQ(up.passwordBase64, "cGFzcw==");
}

TEST_F(EnvironmentTest, UploadPortFallsBackTo25UnlessValid) {
    struct Row {
        const char* text;
        int port;
    } rows[] = {{"587", 587}, {"65535", 65535}, {"0", 25}, {"65536", 25},
                {"25x", 25},  {"", 25},         {"-1", 25}};
    for (const Row& r : rows) {
        // The same file is rewritten on each round, and the ScopedEnv made for each row restores
        // the variable at the end of its iteration.
        std::string folder = WriteConf("port", std::string("[Upload]\nPort=") + r.text + "\n");
        ScopedEnv env("XDG_CONFIG_DIRS", folder.c_str());
        EXPECT_EQ(ReadUploadSettings().port, r.port) << r.text;
    }
}

TEST_F(EnvironmentTest, NoConfigurationFileMeansNothing) {
    // This folder is never created, so no file can be found in it.
    std::string dirs = (m_root / "none").string();
    ScopedEnv env("XDG_CONFIG_DIRS", dirs.c_str());
    EXPECT_FALSE(FindConfigFile().has_value());
    EXPECT_FALSE(ReadInstallDir().has_value());
    EXPECT_EQ(ReadUploadSettings().server, "");
    EXPECT_EQ(ReadUploadSettings().port, 25);

    // Three ScopedEnv objects act on one variable here. On exit, blank restores the unset state,
    // unset restores dirs, and env restores the value from before the test.
    ScopedEnv unset("XDG_CONFIG_DIRS", nullptr);
    // Both an unset and an empty variable fall back to the single default folder.
    EXPECT_EQ(ConfigSearchFolders(), (std::vector<std::string>{"/etc/xdg"}));
    ScopedEnv blank("XDG_CONFIG_DIRS", "");
    EXPECT_EQ(ConfigSearchFolders(), (std::vector<std::string>{"/etc/xdg"}));
}

TEST(FoldersTest, UserDataFolderFollowsXdgDataHome) {
    ScopedEnv home("HOME", "/home/skinner");
    {
        ScopedEnv data("XDG_DATA_HOME", "/data/user/");
        // The trailing slash in the variable's value is stripped.
        EXPECT_EQ(GetUserDataFolder(), "/data/user");
    }
    // An unset, empty or relative value is ignored, and the folder is built from HOME instead.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        ScopedEnv data("XDG_DATA_HOME", ignored);
        EXPECT_EQ(GetUserDataFolder(), "/home/skinner/.local/share");
    }
}

TEST(FoldersTest, TempFolderEndsWithASlash) {
    struct Row {
        const char* tmpdir;
        const char* folder;
    } rows[] = {
        {nullptr, "/tmp/"}, {"", "/tmp/"}, {"/var/tmp", "/var/tmp/"}, {"/scratch/", "/scratch/"}};
    for (const Row& r : rows) {
        ScopedEnv env("TMPDIR", r.tmpdir);
        EXPECT_EQ(GetTempFolder(), r.folder);
    }
}

}  // namespace
}  // namespace kv::platform
