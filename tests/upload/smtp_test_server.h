// Runs tests/upload/smtp_server.py for one test: a real aiosmtpd server ("accept") or a
// scripted faulty one, on 127.0.0.1 with a free port, stopped when the object goes.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// environ is passed to posix_spawn, so the Python child inherits this process's environment.
extern char** environ;

namespace kv::upload::testing {

// Reads a whole file as bytes; a file that cannot be opened gives an empty string.
inline std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Owns one python3 child. The child prints its port on stdout and ends when its stdin closes. The
// accessors read what it wrote to its folder. Any failure in construction leaves the port at 0, so
// Started() reports false.
class TestSmtpServer {
public:
    TestSmtpServer(const std::string& mode, const std::string& user = {},
                   const std::string& password = {}) {
        // mkdtemp replaces the six X characters in place and creates the folder; on failure
        // nothing is started.
        std::string folder = (std::filesystem::temp_directory_path() / "kv-smtp-XXXXXX").string();
        if (!::mkdtemp(folder.data())) return;
        m_folder = folder;
        int in[2], out[2];
        // Both pipes are close-on-exec, so only the dup2 copies on fd 0 and fd 1 survive in the
        // child. The parent's ends do not leak into it or into later children.
        if (::pipe2(in, O_CLOEXEC) != 0) return;
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return;
        }
        // In the child, in[0] becomes stdin and out[1] becomes stdout.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // KV_SOURCE_DIR must be defined at compile time with the source tree's root.
        const std::string script = std::string(KV_SOURCE_DIR) + "/tests/upload/smtp_server.py";
        // An empty user and password still go as empty arguments, so the argument positions stay
        // fixed for the script.
        std::vector<std::string> args = {"/usr/bin/python3", script, mode,
                                         m_folder,           user,   password};
        std::vector<char*> argv;
        // argv points into the strings of args, which must live until posix_spawn returns.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // If the spawn fails, m_pid is -1 and the destructor skips waiting. ReadPort then sees end
        // of file, because out[1] is closed below, and the port stays 0.
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        // Kept open for the object's lifetime; closing it is the signal for the child to stop.
        m_stdin = in[1];
        ReadPort(out[0]);
        ::close(out[0]);
    }

    // Gives the child up to 2 s (200 × 10 ms) to exit after its stdin closes, then sends SIGKILL.
    // Either way waitpid reaps it. The folder goes last.
    ~TestSmtpServer() {
        if (m_stdin >= 0) ::close(m_stdin);  // the server's cue to end
        if (m_pid > 0) {
            for (int i = 0; i < 200; ++i) {
                if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                    m_pid = -1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (m_pid > 0) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
            }
        }
        if (!m_folder.empty()) {
            std::error_code ignored;
            // The error_code overload is used so the destructor never throws.
            std::filesystem::remove_all(m_folder, ignored);
        }
    }
    TestSmtpServer(const TestSmtpServer&) = delete;
    TestSmtpServer& operator=(const TestSmtpServer&) = delete;

    // A port of 0 means no "PORT n" line arrived from the child.
    bool Started() const { return m_port != 0; }
    uint16_t Port() const { return m_port; }

    // The messages accepted so far, as received after DATA (dots removed), in order.
    std::vector<std::string> Messages() const { return Read(".eml"); }
    // Their envelopes: JSON with mail_from, rcpt_tos, ehlo and login.
    std::vector<std::string> Envelopes() const { return Read(".json"); }
    // The first attachment of each message as Python's e-mail package decodes it.
    std::vector<std::string> Attachments() const { return Read(".att"); }
    // Command lines a scripted server received.
    std::string Commands() const { return ReadFileText(m_folder + "/commands.log"); }

private:
    // Reads until a newline, the end of the pipe, or 20 s. poll with 100 ms lets the deadline be
    // checked while the child prints nothing. Only a line starting with "PORT " sets the port:
    // "PORT 2525\n" gives 2525, since stoi stops at the newline.
    void ReadPort(int fd) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buffer[64];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<size_t>(n));
        }
        if (line.rfind("PORT ", 0) == 0) m_port = static_cast<uint16_t>(std::stoi(line.substr(5)));
    }

    // Looks for msg-1, msg-2 and so on, stopping at the first number with no .eml file. The other
    // suffixes are read only for those numbers, and a missing one gives an empty string.
    std::vector<std::string> Read(const char* suffix) const {
        std::vector<std::string> texts;
        for (int n = 1;; ++n) {
            const std::string base = m_folder + "/msg-" + std::to_string(n);
            if (!std::filesystem::exists(base + ".eml")) break;
            const std::filesystem::path path = base + suffix;
            texts.push_back(ReadFileText(path));
        }
        return texts;
    }

    std::string m_folder;
    pid_t m_pid = -1;
    int m_stdin = -1;
    uint16_t m_port = 0;
};

// A port on 127.0.0.1 that refuses connections for as long as the object lives: bound, so
// nobody else takes it, and not listening.
class ClosedPort {
public:
    // The zero-initialised address asks for port 0, so the kernel picks a free port; getsockname
    // reads it back. Since listen is never called, connections to it are refused. If socket, bind
    // or getsockname fails, the port stays 0.
    ClosedPort() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            m_port = ntohs(address.sin_port);
        }
    }
    ~ClosedPort() {
        if (m_fd >= 0) ::close(m_fd);
    }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    uint16_t Port() const { return m_port; }

private:
    int m_fd;
    uint16_t m_port = 0;
};

// The lines of a message, without their CRLF.
inline std::vector<std::string> SplitLines(const std::string& text) {
    // Splits on LF and drops one trailing CR from each line. A last line without LF is kept, but
    // text ending in LF adds no empty line: "a\r\n\r\nb" gives "a", "", "b".
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

// The parts of a message as the sender writes it, found by its fixed layout.
struct ReceivedMail {
    std::vector<std::string> header;  // the lines before the first empty line
    std::vector<std::string> text;    // the text part's body lines
    std::vector<std::string> attachmentHeader;
    std::vector<std::string> base64;  // the attachment's lines
    bool closed = false;              // the closing boundary was found
};

inline ReceivedMail ParseMail(const std::string& message) {
    ReceivedMail mail;
    const std::vector<std::string> lines = SplitLines(message);
    // The first empty line ends the message header. In kTextHead the first boundary and the text
    // part's own headers are skipped up to their empty line. The text runs to "--INVT", then come
    // the attachment headers up to an empty line, then Base64 lines up to "--INVT--". Lines after
    // that are ignored; without it, closed stays false.
    enum { kHeader, kTextHead, kText, kAttachmentHead, kBase64, kEnd } at = kHeader;
    for (const std::string& line : lines) {
        switch (at) {
            case kHeader:
                if (line.empty())
                    at = kTextHead;
                else
                    mail.header.push_back(line);
                break;
            case kTextHead:
                if (line.empty()) at = kText;
                break;
            case kText:
                if (line == "--INVT")
                    at = kAttachmentHead;
                else
                    mail.text.push_back(line);
                break;
            case kAttachmentHead:
                if (line.empty())
                    at = kBase64;
                else
                    mail.attachmentHeader.push_back(line);
                break;
            case kBase64:
                if (line == "--INVT--") {
                    mail.closed = true;
                    at = kEnd;
                } else {
                    mail.base64.push_back(line);
                }
                break;
            case kEnd:
                break;
        }
    }
    return mail;
}

}  // namespace kv::upload::testing
