#pragma once

// Asks the operating system to keep system and display awake for the life of
// the process. The request is never withdrawn; it ends with the process.
class KeepAwake
{
public:
    virtual ~KeepAwake() = default;
    // Returns whether the system accepted the request; callers may ignore it.
    virtual bool request() = 0;

    // The implementation for this platform (process-wide, never null).
    static KeepAwake *system();
    // Replaces the process-wide implementation (tests); null restores the default.
    static void setSystem(KeepAwake *impl);
};
