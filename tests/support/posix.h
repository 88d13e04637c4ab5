// Test helpers that change what the operating system allows: a file-size limit, and a child
// process under a watchdog.
#pragma once

#include <csignal>
#include <functional>
#include <string>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace thwonk::testing {

// Lowers this process's soft file-size limit, with SIGXFSZ ignored so that a write past it fails
// with EFBIG instead of killing the process; restores both when it goes out of scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool ok_ = false;
};

struct ChildResult {
    bool finished = false; // false: the watchdog killed it
    std::string said;      // what the body returned, or the text of what it threw
};

// Runs `body` in a forked child and hands back what it returned, killing the child when it has
// not answered within `seconds`, so that a hang fails the test instead of the suite. Only for
// single-threaded test programs.
inline ChildResult runInChild(const std::function<std::string()>& body, int seconds)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {false, "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string said;
        try {
            said = body();
        } catch (const std::exception& failure) {
            said = std::string("threw: ") + failure.what();
        } catch (...) {
            said = "threw something";
        }
        const char* at = said.data();
        for (std::size_t left = said.size(); left > 0;) {
            const ssize_t n = ::write(channel[1], at, left);
            if (n <= 0)
                break;
            at += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    ChildResult result;
    if (child < 0) {
        ::close(channel[0]);
        return {false, "no child"};
    }
    pollfd wait{channel[0], POLLIN, 0};
    char buffer[4096];
    for (;;) {
        if (::poll(&wait, 1, seconds * 1000) <= 0)
            break; // silent for too long
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n <= 0) {
            result.finished = n == 0;
            break;
        }
        result.said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    if (!result.finished)
        ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return result;
}

} // namespace thwonk::testing
