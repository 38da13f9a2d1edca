// Data-set import benchmark: the import's own reading of a data-set
// workbook (ChannelDataFile::importWorkbook, as the dialog's worker runs it)
// on the large workbooks of tests/setup/dataset_bulk.py: 1000 MiB of blanks
// packed into 1 MB, 7.4 million cells 16384 columns wide, 100,000 and
// 10,000 channel rows, and the 200 rows the import uses as the measure.
// Every import runs three times, each in a process of its own so that its
// peak memory is its own; the median time is reported. The last line is
// the median time of the slowest file, in seconds.
#include "ChannelDataFile.h"
#include "ProcessMemory.h"
#include "PythonProgram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char *const kModel = "Arvel-12-4";

int importOnce(const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    Tool::Struct_ChannelData set;
    const QString refusal = ChannelDataFile::importWorkbook(path, QString::fromLatin1(kModel), set);
    const double seconds = clock.nsecsElapsed() / 1e9;
    const QJsonObject r{{"seconds", seconds},
                        {"peakKb", double(ProcessStatusKb("VmHWM:"))},
                        {"channels", set.channel.size()},
                        {"refusal", refusal}};
    std::fputs(QJsonDocument(r).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--import") == 0)
        return importOnce(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir dir;
    const struct
    {
        const char *kind;
        const char *what;
    } files[] = {{"small", "200 channel rows (the measure)"},
                 {"blank", "1000 MiB of blanks around 3 channel rows"},
                 {"wide", "452 rows x 16384 columns, 7.4 million cells"},
                 {"rows", "100,000 channel rows of 16 text cells"},
                 {"more", "10,000 channel rows of 16 text cells"}};
    double worst = 0;
    const char *worstKind = "";
    for (const auto &f : files) {
        const QString path = dir.filePath(QLatin1String(f.kind) + QStringLiteral(".xlsx"));
        QProcess make;
        make.start(pythonProgram(), {QStringLiteral(DAQ_SOURCE_DIR "/tests/setup/dataset_bulk.py"),
                                     QLatin1String(f.kind), path, QLatin1String(kModel)});
        if (!make.waitForFinished(120000) || make.exitCode() != 0) {
            std::fprintf(stderr, "cannot make %s: %s\n", f.kind, make.readAllStandardError().constData());
            return 1;
        }
        std::vector<double> times;
        double peak = 0;
        QJsonObject last;
        for (int run = 0; run < 3; ++run) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--import"), path});
            if (!child.waitForFinished(120000) || child.exitCode() != 0) {
                std::fprintf(stderr, "the import of %s failed\n", f.kind);
                return 1;
            }
            last = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
            times.push_back(last["seconds"].toDouble());
            peak = std::max(peak, last["peakKb"].toDouble());
        }
        std::sort(times.begin(), times.end());
        const double median = times[1];
        const QString refusal = last["refusal"].toString().replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::printf("%-6s %-46s file %6.1f MB: %.3f s (%.3f-%.3f), peak %.1f MB, %s\n", f.kind, f.what,
                    QFileInfo(path).size() / 1048576.0, median, times.front(), times.back(), peak / 1024,
                    refusal.isEmpty() ? qPrintable(QStringLiteral("%1 channels").arg(last["channels"].toInt()))
                                      : qPrintable(refusal));
        QFile::remove(path);
        if (median > worst) {
            worst = median;
            worstKind = f.kind;
        }
    }
    std::printf("worst file: %s\n", worstKind);
    std::printf("dataset-import: %.3f\n", worst);
    return 0;
}
