// The worker's run and where it takes the server and account from.
#include "upload/upload_worker.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "tests/upload/smtp_test_server.h"

namespace kv::upload {
namespace {

namespace fs = std::filesystem;

class UploadWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the directory name keeps concurrent runs of this test binary apart,
        // and remove_all clears anything a crashed earlier run left behind before the folder tree
        // is rebuilt.
        m_dir = fs::temp_directory_path() / ("kv_worker_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "config" / "Korvane");
        // The last argument 1 overwrites any inherited value, so ReadUploadEndpoint only sees this
        // directory; TearDown unsets it so later tests fall back to the normal search path.
        setenv("XDG_CONFIG_DIRS", (m_dir / "config").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_DIRS");
        fs::remove_all(m_dir);
    }
    void WriteConfig(const std::string& text) {
        // The stream opens in truncating mode, so each call replaces the whole file rather than
        // appending. The temporary is destroyed at the end of the statement, which flushes and
        // closes it before the next ReadUploadEndpoint call reads it.
        std::ofstream(m_dir / "config" / "Korvane" / "Korvane.conf") << text;
    }

    fs::path m_dir;
};

TEST_F(UploadWorkerTest, EndpointComesFromTheConfigurationWithTheBuiltInLogin) {
    WriteConfig("[Upload]\nServer=mail.example.com\nPort=2525\nMailbox=skins@example.com\n");
    // Server, Port and Mailbox come from the file, but there are no User or Password keys, so the
    // login falls back to the built-in base64 values and the timeout to its 30-second default.
    UploadEndpoint endpoint = ReadUploadEndpoint();
    EXPECT_EQ(endpoint.server.name, "mail.example.com");
    EXPECT_EQ(endpoint.server.port, 2525);
    EXPECT_EQ(endpoint.mailbox, "skins@example.com");
    EXPECT_EQ(endpoint.server.userBase64, "Ym9yZWFsaXM3Nw==");
    EXPECT_EQ(endpoint.server.passwordBase64, "dGMfzwXba3DfIwK=");
    EXPECT_EQ(endpoint.server.timeout, std::chrono::seconds(30));

    // Each row pairs a Timeout text with the value it should produce. Fractional seconds turn into
    // milliseconds, so "0.25" gives 250 ms. "0", "-1", the suffixed "5s" and "99999" are all
    // rejected and leave the 30-second default.
    const std::pair<const char*, std::chrono::milliseconds> timeouts[] = {
        {"2", std::chrono::seconds(2)},   {"0.25", std::chrono::milliseconds(250)},
        {"0", std::chrono::seconds(30)},  {"-1", std::chrono::seconds(30)},
        {"5s", std::chrono::seconds(30)}, {"99999", std::chrono::seconds(30)},
    };
    for (const auto& [text, expected] : timeouts) {
        // This file has no Server or Port, so the port drops to 25, while the User and Password
        // keys here replace the built-in login on every pass.
        WriteConfig(std::string("[Upload]\nUser=dQ==\nPassword=cA==\nTimeout=") + text + "\n");
        endpoint = ReadUploadEndpoint();
        EXPECT_EQ(endpoint.server.timeout, expected) << text;
        EXPECT_EQ(endpoint.server.userBase64, "dQ==");
        EXPECT_EQ(endpoint.server.passwordBase64, "cA==");
        EXPECT_EQ(endpoint.server.port, 25);
    }
}

TEST_F(UploadWorkerTest, RunStoresTheResultAndTellsTheListener) {
    testing::TestSmtpServer server("accept", "user", "secret");
    ASSERT_TRUE(server.Started());
    const fs::path file = m_dir / "skin.kvskn";
    // With 7000 bytes the listener is expected to fire four times: three progress reports, of
    // which the first shows 3000 bytes and the third 7000, then the final one.
    std::ofstream(file, std::ios::binary) << std::string(7000, 'k');

    UploadJob job;
    job.attachmentPath = file.string();
    job.attachmentName = "skin.kvskn";
    job.senderName = "skin : author";
    job.authorEmail = "author@example.com";
    job.mailbox = "skins@example.com";
    job.server.name = "127.0.0.1";
    job.server.port = server.Port();
    job.server.userBase64 = "dXNlcg==";
    job.server.passwordBase64 = "c2VjcmV0";
    job.server.timeout = std::chrono::seconds(5);

    // Records the counters at the moment of each notification. The callback reads them itself, so
    // later changes cannot alter earlier entries.
    struct Seen {
        uint64_t sent;
        bool done;
    };
    for (const bool reachable : {true, false}) {
        // The second pass reuses the same job but clears the mailbox, which is expected to make
        // the send fail.
        if (!reachable) job.mailbox.clear();
        UploadState state;
        std::vector<Seen> seen;
        state.SetListener([&] {
            seen.push_back({state.bytesSent.load(), state.uploadDone.load()});
        });
        // UploadWorker runs on this thread and returns only when the upload has ended, so the
        // assertions right after it see the final state and the full list of notifications.
        UploadWorker(state, job);
        EXPECT_EQ(state.uploadResult.load(),
                  reachable ? UploadResult::kSuccess : UploadResult::kFailure);
        EXPECT_TRUE(state.uploadDone.load());
        EXPECT_FALSE(state.running.load());
        ASSERT_FALSE(seen.empty());
        EXPECT_TRUE(seen.back().done);  // the last word is the end
        if (reachable) {
            ASSERT_EQ(seen.size(), 4u);  // three chunks and the end
            EXPECT_EQ(seen[0].sent, 3000u);
            EXPECT_EQ(seen[2].sent, 7000u);
        } else {
            // A failed run reports no progress, only the single closing notification with
            // uploadDone set.
            EXPECT_EQ(seen.size(), 1u);
        }
    }
    // Only the first pass delivers mail; the failed pass adds nothing to the server's count.
    EXPECT_EQ(server.Messages().size(), 1u);
}

TEST_F(UploadWorkerTest, ACancelBeforeTheStartSendsNothingAndSilencesTheListener) {
    testing::TestSmtpServer server("ok");
    ASSERT_TRUE(server.Started());
    UploadJob job;
    job.attachmentPath = (m_dir / "skin.kvskn").string();
    std::ofstream(job.attachmentPath) << "skin";
    job.attachmentName = job.senderName = job.authorEmail = job.mailbox = "x@example.com";
    job.server.name = "127.0.0.1";
    job.server.port = server.Port();

    // The state is shared because StartUploadWorker runs the job in the background and the worker
    // must still be able to reach it.
    auto state = std::make_shared<UploadState>();
    int calls = 0;
    state->SetListener([&] { ++calls; });
    // Cancelling before the start means the worker must finish as a failure without contacting the
    // server or calling the listener.
    state->Cancel();
    StartUploadWorker(state, job);
    // The ten-second bound makes a hung worker fail the test instead of blocking it.
    ASSERT_TRUE(state->WaitUntilFinished(std::chrono::seconds(10)));
    EXPECT_EQ(state->uploadResult.load(), UploadResult::kFailure);
    EXPECT_FALSE(state->running.load());
    EXPECT_EQ(calls, 0);
    // An empty command log shows that no connection reached the SMTP dialogue at all.
    EXPECT_TRUE(server.Commands().empty());
}

}  // namespace
}  // namespace kv::upload
