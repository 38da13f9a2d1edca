#include "OnLineCsvWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTextCodec>
#include <QTextStream>
#include <QtDebug>

namespace {

// File systems take names of at most 255 bytes (255 UTF-16 units on
// Windows). The project part leaves room for "-yyyy-MM-dd" and "(999).csv".
constexpr int kMaxNameBytes = 255 - 11 - 9;

bool fitsName(const QString &name)
{
    return name.size() <= kMaxNameBytes && QFile::encodeName(name).size() <= kMaxNameBytes;
}

QString key(int project, const QDate &day)
{
    return QString::number(project) + QLatin1Char('|') + day.toString(QStringLiteral("yyyy-MM-dd"));
}

// First line of a file without its line end; empty for an empty file.
bool firstLine(const QString &path, QString &line)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f); // the local 8-bit encoding the files are written in
    line = in.readLine();
    return true;
}

} // namespace

void OnLineCsvWriter::Setup(const QString &folder, const QStringList &projectNames,
                            const QList<QStringList> &columns)
{
    m_Folder = folder;
    if (!m_Folder.endsWith(QLatin1Char('/')))
        m_Folder += QLatin1Char('/');
    m_Names = projectNames;
    m_Headers.clear();
    for (int p = 0; p < projectNames.size(); ++p) {
        QStringList parts{QStringLiteral("Time")};
        parts << columns.value(p);
        m_Headers << parts.join(QLatin1Char(','));
    }
    m_Paths.clear();
    m_Retry.clear();
    for (int p = 0; p < projectNames.size(); ++p)
        m_Retry.append(QList<Row>());
}

QString OnLineCsvWriter::SafeFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString out;
    out.reserve(name.size());
    for (const QChar c : name)
        out += (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c)) ? QLatin1Char('_') : c;
    // A leading dot would make "..": never a way out of the folder, nor a
    // hidden file.
    if (out.startsWith(QLatin1Char('.')))
        out[0] = QLatin1Char('_');
    if (!fitsName(out)) {
        // Cut whole characters (never half a surrogate pair) until it fits.
        QString cut;
        for (int i = 0; i < out.size();) {
            const int n = out.at(i).isHighSurrogate() && i + 1 < out.size() ? 2 : 1;
            const QString longer = cut + out.mid(i, n);
            if (!fitsName(longer))
                break;
            cut = longer;
            i += n;
        }
        out = cut;
    }
    // Windows drops trailing dots and blanks from file names.
    while (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out.isEmpty() ? QStringLiteral("_") : out;
}

QString OnLineCsvWriter::HeaderLine(int project) const
{
    return m_Headers.value(project);
}

QString OnLineCsvWriter::FileOf(int project, const QDate &day) const
{
    return m_Paths.value(key(project, day));
}

int OnLineCsvWriter::PendingRows() const
{
    int n = 0;
    for (const QList<Row> &rows : m_Retry)
        n += rows.size();
    return n;
}

QString OnLineCsvWriter::resolve(int project, const QDate &day, QString &error)
{
    const QString k = key(project, day);
    const QString known = m_Paths.value(k);
    if (!known.isEmpty())
        return known;
    if (!QDir().mkpath(m_Folder)) {
        error = QStringLiteral("cannot create folder %1").arg(m_Folder);
        return QString();
    }
    const QString stem = m_Folder + SafeFileName(m_Names.value(project)) + QLatin1Char('-')
                         + day.toString(QStringLiteral("yyyy-MM-dd"));
    const QString header = m_Headers.value(project);
    for (int n = 1; n < 1000; ++n) {
        const QString path = n == 1 ? stem + QStringLiteral(".csv") : stem + QStringLiteral("(%1).csv").arg(n);
        // Two projects whose names become the same file name ("A:B" and
        // "A_B", or two long names cut to the same part) keep apart.
        const QString owner = m_Paths.key(path);
        if (!owner.isEmpty() && owner != k)
            continue;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::NewOnly)) {
            QTextStream out(&f);
            out << header << '\n';
            out.flush();
            if (out.status() != QTextStream::Ok || f.error() != QFile::NoError) {
                error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
                f.close();
                f.remove();
                return QString();
            }
            f.close();
            m_Paths.insert(k, path);
            return path;
        }
        if (!QFileInfo::exists(path)) {
            error = QStringLiteral("cannot create %1: %2").arg(path, f.errorString());
            return QString();
        }
        // The file exists: ours to append to only when it has our header.
        QString line;
        if (firstLine(path, line) && line == header) {
            m_Paths.insert(k, path);
            return path;
        }
    }
    error = QStringLiteral("no free file name for %1").arg(stem);
    return QString();
}

bool OnLineCsvWriter::CreateFiles(const QDate &day, QString &error)
{
    bool ok = true;
    for (int p = 0; p < m_Names.size(); ++p) {
        QString why;
        if (resolve(p, day, why).isEmpty()) {
            ok = false;
            error += (error.isEmpty() ? QString() : QStringLiteral("; ")) + why;
        }
    }
    return ok;
}

bool OnLineCsvWriter::appendRows(const QString &path, const QList<Row> &rows, int decimals, QString &error)
{
    QString text;
    for (const Row &row : rows) {
        text += row.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        for (double v : row.values)
            text += QLatin1Char(',') + QString::number(v, 'f', decimals);
        text += QLatin1Char('\n');
    }
    // The local 8-bit encoding, as a QTextStream would write it.
    QTextCodec *codec = QTextCodec::codecForLocale();
    const QByteArray bytes = codec ? codec->fromUnicode(text) : text.toLocal8Bit();

    // Unbuffered: what write() reports is what reached the file, so a batch
    // that did not fit can be taken back to the last whole line.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered)) {
        error = QStringLiteral("cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    const qint64 before = f.size();
    const qint64 written = f.write(bytes);
    if (written == bytes.size() && f.flush() && f.error() == QFile::NoError)
        return true;
    error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
    // A full disk cuts the batch anywhere, even inside a line: the file goes
    // back to its size before the batch and the rows are kept for the next
    // try, so no line is repeated or cut.
    f.unsetError();
    if (!f.resize(before)) {
        qWarning() << "CSV: cannot take back a cut batch of" << path << f.errorString();
        error += QStringLiteral("; cannot take back the cut batch: %1").arg(f.errorString());
    }
    return false;
}

bool OnLineCsvWriter::Write(const QList<Struct_OnLineData> &samples, int decimals, QString &error)
{
    if (decimals < 0 || decimals > 6)
        decimals = qBound(0, decimals, 6);
    bool ok = true;
    for (int p = 0; p < m_Names.size(); ++p) {
        QList<Row> rows = m_Retry[p];
        m_Retry[p].clear();
        for (const Struct_OnLineData &s : samples) {
            if (p < s.Data.size())
                rows.append(Row{s.Time, s.Data.at(p)});
        }
        // Rows by day, each day in time order of arrival.
        QMap<QDate, QList<Row>> days;
        for (const Row &r : rows)
            days[r.time.date()].append(r);
        for (auto it = days.cbegin(); it != days.cend(); ++it) {
            QString why;
            const QString path = resolve(p, it.key(), why);
            if (path.isEmpty() || !appendRows(path, it.value(), decimals, why)) {
                m_Retry[p] += it.value();
                ok = false;
                error += (error.isEmpty() ? QString() : QStringLiteral("; ")) + why;
                qWarning() << "CSV:" << why;
            }
        }
    }
    return ok;
}
