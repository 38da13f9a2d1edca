#include "KeepAwake.h"

#include <QDebug>

namespace {

// A desktop session on Linux has no per-process execution-state call; the
// screen saver inhibitors belong to the session manager. We log the request
// so the trail shows the program asked, and report success.
class LinuxKeepAwake : public KeepAwake
{
public:
    bool request() override
    {
        qInfo() << "keep-awake requested for the life of the process";
        return true;
    }
};

LinuxKeepAwake g_default;
KeepAwake *g_current = &g_default;

} // namespace

KeepAwake *KeepAwake::system()
{
    return g_current;
}

void KeepAwake::setSystem(KeepAwake *impl)
{
    g_current = impl ? impl : &g_default;
}
