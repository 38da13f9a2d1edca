#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

// The coefficient INI file as the calibration export writes it: UTF-8, all
// keys in the group "Standardizer", one list per key (QSettings' INI list
// form), entry i of every list for the i-th exported channel. The coefficient
// dialog's import reads the same files (key names compared without regard
// to case, so "Mx_B_M" is its "MX_B_M").
class CoefficientIniFile
{
    Q_DECLARE_TR_FUNCTIONS(CoefficientIniFile)

public:
    // A_C0 ... B4_C6, Mx_B_M, Mx_B_B, Name, in the order they are written.
    static QStringList keys();
    // Writes one list per key of keys(). The former contents of the file go
    // as a whole (written to a temporary file first, so a failed write leaves
    // the old file as it was). False with the reason when it could not be
    // written.
    static bool write(const QString &path, const QList<QStringList> &columns, QString *error);

private:
    CoefficientIniFile() = delete;
};
