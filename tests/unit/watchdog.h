// Ends a test or soak program, naming the case, when the case is not over within its limit: a tune
// that hangs the audio device would otherwise hang the run with no word of which one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace thwonk {

// A limit for one case that only a hang reaches, also on a busy machine in the sanitizer build:
// a case that is merely slow must never be taken for a hang.
inline constexpr std::chrono::seconds hangLimit{60};

class Watchdog {
public:
    // Watches from now until it is destroyed; "HUNG: <name>" goes to `report` before the abort.
    Watchdog(std::string name, std::chrono::seconds limit, std::FILE* report = stderr)
        : name_(std::move(name)), thread_([this, limit, report] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, limit, [this] { return over_; })) {
                  std::fprintf(report, "HUNG: %s\n", name_.c_str());
                  std::fflush(report);
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            over_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::string name_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool over_ = false;
    std::thread thread_;
};

} // namespace thwonk
