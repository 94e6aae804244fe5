#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A gate a worker thread waits at until the test opens it: holds a blocking call (a server
// exchange, a file read) under way for as long as the test needs. Share it by shared pointer
// with the worker, which may outlive the test's own objects.
class Gate
{
public:
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }
    // True once released; false when limit ran out first, so that a gate nobody releases
    // fails the test instead of hanging it.
    bool waitFor(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};
