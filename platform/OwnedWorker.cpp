#include "OwnedWorker.h"

OwnedWorker::~OwnedWorker()
{
    Wait();
}

bool OwnedWorker::Start(std::function<void()> body)
{
    if (m_Running)
        return false;
    Wait();
    // Set before the thread exists: a second Start right after this one is
    // refused even before the new thread has run a line.
    m_Running = true;
    m_Thread = std::thread([this, body = std::move(body)] {
        body();
        m_Running = false;
    });
    return true;
}

void OwnedWorker::Wait()
{
    if (m_Thread.joinable())
        m_Thread.join();
}
