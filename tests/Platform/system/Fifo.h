#pragma once
// A named pipe for tests of code that must never wait on one. Should that code
// block in an open or a read all the same, the guard opens the other end after
// a while and closes it again, so that the test fails instead of hanging.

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
    explicit FifoGuard(std::string path, std::chrono::milliseconds patience = std::chrono::seconds(2))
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

private:
    void Watch(std::chrono::milliseconds patience)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (changed_.wait_for(lock, patience, [this] { return done_; }))
            return;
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
    std::thread guard_;
};

// How long a call takes.
template <class Call>
std::chrono::milliseconds TimeOf(Call call)
{
    auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}
