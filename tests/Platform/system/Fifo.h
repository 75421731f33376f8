#pragma once
// A named pipe for tests of code that must never wait on one. Should that code
// block in an open or a read all the same, the guard opens the other end after
// a while and closes it again, and says so: the test fails instead of hanging.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class FifoGuard {
public:
    // The patience waits on the thread under test: far past any open's or read's time on a
    // loaded machine, so only a wait on the pipe outlasts it.
    explicit FifoGuard(std::string path, std::chrono::milliseconds patience = std::chrono::seconds(30))
        : path_(std::move(path)), made_(mkfifo(path_.c_str(), 0600) == 0)
    {
        if (made_)
            guard_ = std::thread([this, patience] { Watch(patience); });
    }
    ~FifoGuard()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        if (guard_.joinable())
            guard_.join();
    }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool Made() const { return made_; }
    // Whether the guard had to open the other end: something waited on the pipe.
    bool Rescued() const { return rescued_.load(); }

private:
    void Watch(std::chrono::milliseconds patience)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (changed_.wait_for(lock, patience, [this] { return done_; }))
            return;
        rescued_ = true;
        // Both ends at once never block; closing them again ends a waiting reader's read.
        while (!changed_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; })) {
            int fd = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                close(fd);
        }
    }

    std::string path_;
    bool made_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::atomic<bool> rescued_{false};
    std::thread guard_;
};
