#include "CoefficientIniFile.h"

#include <QSettings>

QStringList CoefficientIniFile::keys()
{
    return {QStringLiteral("A_C0"),  QStringLiteral("B_C1"),  QStringLiteral("C_C2"),  QStringLiteral("D_C3"),
            QStringLiteral("R0_C4"), QStringLiteral("A4_C5"), QStringLiteral("B4_C6"), QStringLiteral("Mx_B_M"),
            QStringLiteral("Mx_B_B"), QStringLiteral("Name")};
}

bool CoefficientIniFile::write(const QString &path, const QList<QStringList> &columns, QString *error)
{
    const QStringList names = keys();
    if (columns.size() != names.size()) {
        if (error)
            *error = tr("数据格式异常!");
        return false;
    }
    QSettings ini(path, QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    // Keys of an older file (another group, more keys) must not survive in
    // the new one; the sync below writes through a temporary file.
    ini.clear();
    ini.beginGroup(QStringLiteral("Standardizer"));
    for (int k = 0; k < names.size(); ++k)
        ini.setValue(names[k], columns[k]);
    ini.endGroup();
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        if (error)
            *error = tr("文件写入失败：%1").arg(path);
        return false;
    }
    return true;
}
