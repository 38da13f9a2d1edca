#pragma once

#include <QString>
#include <QStringList>

// Opens the program's help file with the viewer the desktop has for it.
// On Windows that was the HTML Help viewer; on Linux the desktop's handler
// for the file type (xdg-open and friends, through QDesktopServices) is used.
// The caller shows the operator a message for any result but Opened.
class HelpLauncher
{
public:
    enum Result {
        Opened,   // the viewer was asked to open the file
        Missing,  // no such file: nothing was started
        Failed    // the file exists but the desktop has no viewer for it
    };

    virtual ~HelpLauncher() = default;
    virtual Result open(const QString &file) = 0;

    // The implementation for this platform (process-wide, never null).
    static HelpLauncher *system();
    // Replaces the process-wide implementation (tests); null restores the default.
    static void setSystem(HelpLauncher *impl);
};

// Test double: records every file it is asked to open and answers with a
// chosen result instead of starting a viewer.
class RecordingHelpLauncher : public HelpLauncher
{
public:
    Result open(const QString &file) override
    {
        opened.append(file);
        return answer;
    }

    QStringList opened;
    Result answer = Opened;
};
