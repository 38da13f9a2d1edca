#pragma once

#include <atomic>
#include <functional>
#include <thread>

// A worker thread that belongs to one object: one body at a time, started
// only when the previous body has returned, joined by Wait() and by the
// destructor, never detached. Whatever the body uses must outlive the join:
// an owner whose other members the body touches calls Wait() first in its
// own destructor.
//
//     if (!m_Worker.Start([this] { therad_Work(); }))
//         return false;            // the previous body still runs
//     ...
//     m_Worker.Wait();             // once its report has arrived: at once
class OwnedWorker
{
public:
    OwnedWorker() = default;
    ~OwnedWorker();
    OwnedWorker(const OwnedWorker &) = delete;
    OwnedWorker &operator=(const OwnedWorker &) = delete;

    // Runs body on a new thread; false, nothing started, while a body still
    // runs. A thread whose body has returned but that was not waited for is
    // joined first. Owner's thread.
    bool Start(std::function<void()> body);
    // The body has not returned yet (any thread).
    bool IsRunning() const { return m_Running; }
    // Started and not yet waited for (owner's thread).
    bool IsStarted() const { return m_Thread.joinable(); }
    // Joins the thread: at once when its body has returned (owner's thread).
    void Wait();

private:
    std::thread m_Thread;
    std::atomic<bool> m_Running{false};
};
