/*
 * Exercises the single-instance mechanism from end to end: where its folder, socket and lock are
 * placed, how the private folder is made and checked, and how a first editor's InstanceServer and
 * a later start's SendInstanceRequest talk over a Unix socket. The fixture gives every test its
 * own short root under /tmp and points XDG_RUNTIME_DIR and TMPDIR at it, so GetInstancePaths
 * resolves inside that root. ServeOne plays the accepting side the way the editor does. Tests that
 * need a second user run only as root and use setpriv to start a Python process as uid 65534.
 */
#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace kv::platform {
namespace {

namespace fs = std::filesystem;

class ScopedEnv {
public:
    // Unlike the ScopedEnv in the environment tests, this one takes an optional, so table rows can
    // hold "unset" directly. m_name must outlive the object.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = getenv(name)) m_old = old;
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// The per-user folder name that every expected path ends in; the uid suffix keeps users apart in a
// shared base such as /tmp.
std::string OwnFolderName() {
    return "DIVUR_OV_AVER_IDOROR-" + std::to_string(getuid());
}

// lstat, not stat, so a symbolic link reports its own mode. The mask keeps the permission and
// special bits and drops the file type.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Short, so that socket paths below it fit a socket address.
        char pattern[] = "/tmp/kvsi.XXXXXX";
        // mkdtemp fills in the Xs in place and creates the folder with mode 0700; chmod then
        // widens it to 0755.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        chmod(m_root.c_str(), 0755);
        // emplace builds each ScopedEnv in place, so TearDown can restore the variables with reset
        // before the root is deleted.
        m_runtime.emplace("XDG_RUNTIME_DIR", m_root);
        m_tmp.emplace("TMPDIR", m_root + "/tmp");
        fs::create_directories(m_root + "/tmp");
    }
    void TearDown() override {
        m_runtime.reset();
        m_tmp.reset();
        // m_root stays empty when mkdtemp failed or a subclass skipped SetUp, and then nothing is
        // removed.
        if (!m_root.empty()) fs::remove_all(m_root);
    }

    std::string m_root;
    std::optional<ScopedEnv> m_runtime;
    std::optional<ScopedEnv> m_tmp;
};

// The folder follows $XDG_RUNTIME_DIR while the socket path fits a socket address, then the
// temporary folder, then /tmp.
TEST_F(SingleInstanceTest, FolderChoice) {
    // The 90 extra characters push folder, name and "/socket" past the 108-byte limit checked
    // below, which forces the choice on to the next candidate.
    const std::string longFolder = m_root + "/" + std::string(90, 'r');
    const std::string longTemp = m_root + "/" + std::string(90, 't');
    fs::create_directories(longFolder);
    fs::create_directories(longTemp);
    const struct {
        const char* name;
        std::optional<std::string> runtime;
        std::optional<std::string> temp;
        std::string base;
    } rows[] = {
        {"runtime folder", m_root, m_root + "/tmp", m_root},
        {"runtime unset", std::nullopt, m_root + "/tmp", m_root + "/tmp"},
        {"runtime relative", std::string("run"), m_root + "/tmp", m_root + "/tmp"},
        {"runtime missing", m_root + "/none", m_root + "/tmp", m_root + "/tmp"},
        {"runtime too long", longFolder, m_root + "/tmp", m_root + "/tmp"},
        {"both too long", longFolder, longTemp, "/tmp"},
        {"nothing set", std::nullopt, std::nullopt, "/tmp"},
    };
    // For "runtime missing" the variable names a folder that does not exist, so TMPDIR is used.
    // For "both too long" neither candidate fits, so /tmp is used.
    for (const auto& row : rows) {
        ScopedEnv runtime("XDG_RUNTIME_DIR", row.runtime);
        ScopedEnv temp("TMPDIR", row.temp);
        const InstancePaths paths = GetInstancePaths();
        EXPECT_EQ(paths.folder, row.base + "/" + OwnFolderName()) << row.name;
        EXPECT_EQ(paths.socket, paths.folder + "/socket") << row.name;
        EXPECT_EQ(paths.lock, paths.folder + "/lock") << row.name;
        // 108 is the size of sun_path on Linux; the socket path and its terminator must fit in it.
        EXPECT_LT(paths.socket.size(), 108u) << row.name;
    }
}

TEST_F(SingleInstanceTest, PrivateFolder) {
    std::string error;
    const std::string made = m_root + "/made";
    // A missing folder is created with mode 0700.
    ASSERT_TRUE(MakePrivateFolder(made, &error)) << error;
    EXPECT_EQ(ModeOf(made), 0700u);

    const std::string open = m_root + "/open";
    fs::create_directories(open);
    chmod(open.c_str(), 0755);
    // An existing folder of the same user is tightened to 0700 rather than refused.
    ASSERT_TRUE(MakePrivateFolder(open, &error)) << error;
    EXPECT_EQ(ModeOf(open), 0700u);

    const std::string link = m_root + "/link";
    fs::create_directory_symlink(made, link);
    // A symbolic link is refused even though its target is the private folder made above.
    EXPECT_FALSE(MakePrivateFolder(link, &error));
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;

    const std::string file = m_root + "/file";
    std::ofstream(file) << "x";
    EXPECT_FALSE(MakePrivateFolder(file, &error));

    // Missing parents are not created, so the call fails because "no" does not exist.
    EXPECT_FALSE(MakePrivateFolder(m_root + "/no/such", &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;

    // Only root can give a folder to another user, so this part runs only as root.
    if (getuid() == 0) {
        const std::string foreign = m_root + "/foreign";
        fs::create_directories(foreign);
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        chmod(foreign.c_str(), 0700);
        EXPECT_FALSE(MakePrivateFolder(foreign, &error));
        EXPECT_NE(error.find("belongs to user 65534"), std::string::npos) << error;
    }
}

// One request, served the way the editor serves it: wait for the listening socket, accept,
// read the line, answer.
std::string ServeOne(InstanceServer& server, const std::string& answer) {
    // Up to 100 rounds of 100 ms polls, about ten seconds, before giving up with "<nothing>". A
    // readable listening socket may still yield no connection, and then the round is retried.
    for (int round = 0; round < 100; ++round) {
        pollfd p{server.ListenFd(), POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        std::optional<InstanceConnection> connection = server.Accept();
        if (!connection) continue;
        // Read is called again and again because a line may arrive in several pieces. Between
        // calls, poll waits up to 100 ms for the connection to become readable.
        for (int wait = 0; wait < 100; ++wait) {
            const InstanceConnection::State state = connection->Read();
            if (state == InstanceConnection::State::kLine) {
                const std::string line = connection->Line();
                connection->Answer(answer);
                return line;
            }
            // This is what an overlong request produces below.
            if (state == InstanceConnection::State::kClosed) return "<closed>";
            pollfd c{connection->Fd(), POLLIN, 0};
            poll(&c, 1, 100);
        }
    }
    return "<nothing>";
}

TEST_F(SingleInstanceTest, FirstServesLaterStarts) {
    std::string problem;
    auto first = std::make_unique<InstanceServer>();
    // Acquire leaves problem empty when it succeeds, and the socket it creates is readable and
    // writable by its owner only.
    ASSERT_EQ(first->Acquire(&problem), InstanceServer::Role::kFirst);
    EXPECT_TRUE(problem.empty()) << problem;
    EXPECT_EQ(ModeOf(GetInstancePaths().socket) & 0777, 0600u);
    InstanceServer second;
    // The second server in the same process finds the lock held and opens no listening socket, so
    // ListenFd stays -1.
    EXPECT_EQ(second.Acquire(&problem), InstanceServer::Role::kOtherRunning);
    EXPECT_EQ(second.ListenFd(), -1);

    SendResult result;
    // The client blocks until it is answered, so it runs on its own thread while the main thread
    // serves. The request is a command and a path separated by a tab, and the space in the path
    // passes through unchanged.
    std::thread client([&] { result = SendInstanceRequest("open\t/a b.kvskn", 5000); });
    EXPECT_EQ(ServeOne(*first, "ok"), "open\t/a b.kvskn");
    client.join();
    EXPECT_EQ(result.status, SendStatus::kAnswered) << result.detail;
    EXPECT_EQ(result.answer, "ok");

    // The lock goes with its holder; the next start is the first again.
    first.reset();
    // The socket file goes away with the server, so a later start finds no stale socket.
    EXPECT_FALSE(fs::exists(GetInstancePaths().socket));
    InstanceServer next;
    EXPECT_EQ(next.Acquire(&problem), InstanceServer::Role::kFirst);
}

// Connected but never answered, and nobody listening at all: both end within the time given.
TEST_F(SingleInstanceTest, LaterStartGivesUpInTime) {
    std::string problem;
    {
        InstanceServer frozen;
        ASSERT_EQ(frozen.Acquire(&problem), InstanceServer::Role::kFirst);
        // The server holds the socket, but nothing calls Accept or Read. The client can connect,
        // but then it waits out its 300 ms without an answer.
        const SendResult result = SendInstanceRequest("activate", 300);
        EXPECT_EQ(result.status, SendStatus::kTimeout);
        EXPECT_FALSE(result.detail.empty());
    }
    // Leaving the block destroyed the server, so the request now fails because nothing is
    // listening, instead of timing out.
    const SendResult result = SendInstanceRequest("activate", 300);
    EXPECT_EQ(result.status, SendStatus::kNoServer);
    EXPECT_NE(result.detail.find("no editor listens"), std::string::npos) << result.detail;
}

TEST_F(SingleInstanceTest, RequestsLongerThanALineAreDropped) {
    std::string problem;
    InstanceServer server;
    ASSERT_EQ(server.Acquire(&problem), InstanceServer::Role::kFirst);
    SendResult result;
    std::thread client(
        [&] { result = SendInstanceRequest(std::string(kMaxInstanceLine + 10, 'x'), 3000); });
    EXPECT_EQ(ServeOne(server, "ok"), "<closed>");
    client.join();
    // Any status except answered passes, because the exact outcome on the client side is left
    // open.
    EXPECT_NE(result.status, SendStatus::kAnswered);
}

TEST_F(SingleInstanceTest, FolderOfAnotherUserIsRefused) {
    // Only root can chown a folder to another uid.
    if (getuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user";
    const InstancePaths paths = GetInstancePaths();
    fs::create_directories(paths.folder);
    ASSERT_EQ(chown(paths.folder.c_str(), 65534, 65534), 0);
    std::string problem;
    InstanceServer server;
    // A folder owned by another user is neither used nor taken over. The client side refuses it as
    // well, with a status of its own.
    EXPECT_EQ(server.Acquire(&problem), InstanceServer::Role::kUnavailable);
    EXPECT_NE(problem.find("belongs to user 65534"), std::string::npos) << problem;
    const SendResult result = SendInstanceRequest("activate", 300);
    EXPECT_EQ(result.status, SendStatus::kUnsafeFolder);
}

// A process of another user (nobody, through setpriv) at the other end of the socket: the later
// start sends it nothing, and the first editor answers it nothing.
class OtherUserTest : public SingleInstanceTest {
protected:
    // The skips come before the base SetUp, so a skipped test creates no root, and TearDown's
    // empty check then removes nothing.
    void SetUp() override {
        if (getuid() != 0) GTEST_SKIP() << "needs root to run a process as nobody";
        if (system("command -v setpriv >/dev/null && test -x /usr/bin/python3") != 0) {
            GTEST_SKIP() << "needs setpriv and /usr/bin/python3";
        }
        SingleInstanceTest::SetUp();
    }

    // Runs a Python script as nobody; its output is read line by line.
    FILE* RunAsNobody(const std::string& script, const std::string& argument) {
        // Script and argument are wrapped in single quotes for the shell, so neither may contain
        // one. stderr is merged into the pipe, so Python errors also show up as lines.
        const std::string command =
            "exec setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 -c '" +
            script + "' '" + argument + "' 2>&1";
        return popen(command.c_str(), "r");
    }

    // Returns at most 511 characters, including the newline that fgets keeps, or "<eof>" once the
    // process has stopped writing.
    static std::string ReadLine(FILE* out) {
        char line[512] = {};
        if (!fgets(line, sizeof line, out)) return "<eof>";
        return line;
    }
};

TEST_F(OtherUserTest, LaterStartRefusesListenerOfAnotherUser) {
    const InstancePaths paths = GetInstancePaths();
    std::string error;
    // This user makes the folder first, as the editor would, and only then is it opened to others.
    ASSERT_TRUE(MakePrivateFolder(paths.folder, &error)) << error;
    // Opened just long enough for nobody to put its socket where this user's editor listens.
    chmod(paths.folder.c_str(), 0777);
    // The script binds the socket path, lets anyone connect to it, prints "ready", then reports
    // whatever the first connection sends.
    FILE* listener = RunAsNobody(
        "import socket, sys, os\n"
        "s = socket.socket(socket.AF_UNIX)\n"
        "s.bind(sys.argv[1]); os.chmod(sys.argv[1], 0o777); s.listen(1)\n"
        "print(\"ready\", flush=True)\n"
        "c, _ = s.accept(); c.settimeout(5)\n"
        "print(\"got:\" + c.recv(100).decode(), flush=True)\n",
        paths.socket);
    ASSERT_NE(listener, nullptr);
    // Waiting for "ready" makes sure the socket exists before the folder is closed again and the
    // request is sent.
    ASSERT_EQ(ReadLine(listener), "ready\n");
    chmod(paths.folder.c_str(), 0700);

    const SendResult result = SendInstanceRequest("open\t/home/me/secret.kvskn", 2000);
    // The client checks the listener's user before it writes, so the request and the path in it
    // never reach the other process.
    EXPECT_EQ(result.status, SendStatus::kOtherUser);
    EXPECT_NE(result.detail.find("another user"), std::string::npos) << result.detail;
    // An empty receive means the connection was closed with nothing written to it.
    EXPECT_EQ(ReadLine(listener), "got:\n");
    pclose(listener);
}

TEST_F(OtherUserTest, FirstEditorAnswersNoOtherUser) {
    std::string problem;
    InstanceServer server;
    ASSERT_EQ(server.Acquire(&problem), InstanceServer::Role::kFirst);
    const InstancePaths paths = GetInstancePaths();
    // Opened so that nobody's process can connect at all.
    chmod(paths.folder.c_str(), 0777);
    chmod(paths.socket.c_str(), 0777);
    FILE* client = RunAsNobody(
        "import socket, sys\n"
        "s = socket.socket(socket.AF_UNIX); s.settimeout(5)\n"
        "s.connect(sys.argv[1])\n"
        "try:\n"
        "    s.sendall(b\"activate\\n\")\n"
        "    answer = s.recv(100).decode().strip()\n"
        "except OSError:\n"
        "    answer = \"\"  # turned away before or after the request\n"
        "print(\"answer:\" + answer, flush=True)\n",
        paths.socket);
    ASSERT_NE(client, nullptr);
    pollfd p{server.ListenFd(), POLLIN, 0};
    // Waits until the connection attempt reaches the listening socket, so that Accept has
    // something to turn away.
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    // Accept refuses a peer of another user and returns nothing, so the client gets no answer.
    EXPECT_FALSE(server.Accept().has_value());
    EXPECT_EQ(ReadLine(client), "answer:\n");
    pclose(client);
    chmod(paths.folder.c_str(), 0700);
}

}  // namespace
}  // namespace kv::platform
