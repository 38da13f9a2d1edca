#pragma once

#include <QString>
#include <QStringList>

// Starts a downloaded update installer as a process of its own that keeps
// running after the program has ended. The installer is started with the
// arguments "-style" "fusion". The caller ends the program only when start
// reports true.
class UpdateLauncher
{
public:
    virtual ~UpdateLauncher() = default;
    // True when the process was started.
    virtual bool start(const QString &file) = 0;

    // The arguments every installer is started with.
    static QStringList arguments();

    // The implementation for this platform (process-wide, never null).
    static UpdateLauncher *system();
    // Replaces the process-wide implementation (tests); null restores the default.
    static void setSystem(UpdateLauncher *impl);
};

// Test double: records every file it is asked to start and answers with a
// chosen result instead of starting anything.
class RecordingUpdateLauncher : public UpdateLauncher
{
public:
    bool start(const QString &file) override
    {
        started.append(file);
        return answer;
    }

    QStringList started;
    bool answer = true;
};
