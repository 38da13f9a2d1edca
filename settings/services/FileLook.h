#pragma once

#include <QString>
#include <QtGlobal>

// Which file lies at a name, and in what state: device, inode, size and
// modification time (to the nanosecond where the file system keeps it). Two
// looks are equal only when they name the same file and it was not written
// in between.
struct FileLook
{
    bool Valid = false;
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = 0;
    qint64 ModifiedSeconds = 0;
    qint64 ModifiedNanoseconds = 0;
    // The change time moves with every write and with every change of the
    // times themselves, so a modification time put back does not hide a
    // write from it.
    qint64 ChangedSeconds = 0;
    qint64 ChangedNanoseconds = 0;

    // Device, inode, size and modification time (not the change time).
    bool operator==(const FileLook &o) const;
    bool operator!=(const FileLook &o) const { return !(*this == o); }
    // Same device and inode: one file, whatever its names.
    bool SameFileAs(const FileLook &o) const;
    // Equal, and the change time too: not written to in between, even with
    // the modification time put back.
    bool UnwrittenSince(const FileLook &o) const;

    // The file a name leads to (links followed); not Valid when nothing is
    // there.
    static FileLook At(const QString &path);
    // The name itself (a symbolic link is not followed).
    static FileLook OfLink(const QString &path);
    // The file an open handle leads to, whatever name it has now; errno
    // tells why when not Valid.
    static FileLook OfHandle(int fd);
};
