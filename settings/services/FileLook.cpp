/*
 * Snapshots a file's identity and state from stat, lstat or fstat and compares snapshots:
 * SameFileAs checks device and inode only, operator== adds size and modification time, and
 * UnwrittenSince also requires the change time to match.
 */
#include "FileLook.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// A failed call gives a default look with Valid false and every number zero, so st, left unfilled,
// is never read.
FileLook From(int result, const struct stat &st)
{
    FileLook look;
    if (result != 0)
        return look;
    look.Valid = true;
    look.Device = st.st_dev;
    look.Inode = st.st_ino;
    look.Size = st.st_size;
    look.ModifiedSeconds = st.st_mtim.tv_sec;
    look.ModifiedNanoseconds = st.st_mtim.tv_nsec;
    look.ChangedSeconds = st.st_ctim.tv_sec;
    look.ChangedNanoseconds = st.st_ctim.tv_nsec;
    return look;
}

} // namespace

bool FileLook::operator==(const FileLook &o) const
{
    // Two looks from failed calls compare equal here, as all their fields are zero; SameFileAs
    // requires both to be Valid instead.
    return Valid == o.Valid && Device == o.Device && Inode == o.Inode && Size == o.Size
        && ModifiedSeconds == o.ModifiedSeconds && ModifiedNanoseconds == o.ModifiedNanoseconds;
}

bool FileLook::SameFileAs(const FileLook &o) const
{
    return Valid && o.Valid && Device == o.Device && Inode == o.Inode;
}

bool FileLook::UnwrittenSince(const FileLook &o) const
{
    return *this == o && ChangedSeconds == o.ChangedSeconds && ChangedNanoseconds == o.ChangedNanoseconds;
}

FileLook FileLook::At(const QString &path)
{
    struct stat st;
    const int r = ::stat(QFile::encodeName(path).constData(), &st);
    return From(r, st);
}

FileLook FileLook::OfLink(const QString &path)
{
    struct stat st;
    const int r = ::lstat(QFile::encodeName(path).constData(), &st);
    return From(r, st);
}

FileLook FileLook::OfHandle(int fd)
{
    struct stat st;
    const int r = ::fstat(fd, &st);
    return From(r, st);
}
