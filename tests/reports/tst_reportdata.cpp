// Data split, segment ranges, statistics and the report's sample selection,
// checked against figures worked out by hand.
#include <QtTest>

#include <cmath>
#include <limits>

#include "ReportData.h"
#include "ReportFixture.h"
#include "ReportRun.h"

using namespace ReportFixture;

// Each slot checks ReportData or ReportRun against figures worked out by hand; projects, samples
// and times are built with the ReportFixture helpers.
class TestReportData : public QObject
{
    Q_OBJECT

private slots:
    void unitGroups_data();
    void unitGroups();
    void horizontalRow_data();
    void horizontalRow();
    void numberFormat_data();
    void numberFormat();
    void segmentRanges_data();
    void segmentRanges();
    void verticalTableAndSummary();
    void pageNames();
    void wrongCountAndBadTimeLeftOut();
    void thinning_data();
    void thinning();
    void selectorKeepsWhatTheRangesShow_data();
    void selectorKeepsWhatTheRangesShow();
    void selectorFiltersChannels();
};

// Each row gives the unit of every channel in order, then the type and channel list that group 1
// and group 2 must end up with.
void TestReportData::unitGroups_data()
{
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QString>("type1");
    QTest::addColumn<QString>("type2");
    QTest::addColumn<QStringList>("channels1");
    QTest::addColumn<QStringList>("channels2");
    // Channel labels are 1-1 ... in order.
    QTest::newRow("humidity first") << QStringList{"%RH", "℃", "%RH", "℃"} << "温度" << "湿度"
                                    << QStringList{"1-2", "1-4"} << QStringList{"1-1", "1-3"};
    // A single unit fills group 1 alone; group 2 then has the type 其他 and no channels.
    QTest::newRow("one unit") << QStringList{"℃", "℃"} << "温度" << "其他" << QStringList{"1-1", "1-2"}
                              << QStringList{};
    // Three units stay in the order of first use; all but the first go to
    // group 2.
    QTest::newRow("three units: rest in group 2")
        << QStringList{"V", "℃", "Pa", "V"} << "电压" << "温度" << QStringList{"1-1", "1-4"}
        << QStringList{"1-2", "1-3"};
    // Two units neither of them a temperature: the pair is exchanged, so the
    // second unit to appear leads.
    QTest::newRow("voltage pair") << QStringList{"V", "mV", "V"} << "电压" << "电压" << QStringList{"1-2"}
                                  << QStringList{"1-1", "1-3"};
}

// No samples are passed, so the groups come from the project's units alone.
void TestReportData::unitGroups()
{
    QFETCH(QStringList, units);
    ReportData d;
    d.SplitData(project("P", labels(units.size()), units), QList<Tool::Struct_ParametersData>());
    QTEST(d.Type1, "type1");
    QTEST(d.Type2, "type2");
    QTEST(d.Channels1, "channels1");
    QTEST(d.Channels2, "channels2");
}

void TestReportData::horizontalRow_data()
{
    // The nine cells follow HorizontalHeaders: largest value and its channel, smallest and its
    // channel, mean, largest − mean, mean − smallest, largest − smallest, standard deviation.
    QTest::addColumn<QList<double>>("values");
    // For 1 2 3 4 the mean is 2.5 and the squared deviations 2.25, 0.25, 0.25, 2.25 sum to 5; 5 /
    // 4 = 1.25, whose root 1.118 prints as 1.12, so the deviation divides by the count. For the
    // ties: 64 / 5 = 12.8, root 3.58.
    QTest::addColumn<QStringList>("expected"); // the nine cells after the time
    QTest::newRow("1 2 3 4") << QList<double>{1, 2, 3, 4}
                             << QStringList{"4.00", "1-4", "1.00", "1-1", "2.50", "1.50", "1.50", "3.00", "1.12"};
    // Equal largest on channels 2 and 5, equal smallest on 3 and 4: the
    // first channel holding the value is named.
    QTest::newRow("ties") << QList<double>{5, 9, 1, 1, 9}
                          << QStringList{"9.00", "1-2", "1.00", "1-3", "5.00", "4.00", "4.00", "8.00", "3.58"};
    // A single channel is both largest and smallest, so every difference and the deviation are 0.
    QTest::newRow("one channel") << QList<double>{-7.5}
                                 << QStringList{"-7.50", "1-1", "-7.50", "1-1", "-7.50", "0.00", "0.00", "0.00", "0.00"};
    // Every channel holds -2, so -2.00 must come out as both largest and smallest, with the first
    // channel, 1-1, named for both.
    QTest::newRow("all equal negative")
        << QList<double>{-2, -2, -2} << QStringList{"-2.00", "1-1", "-2.00", "1-1", "-2.00", "0.00", "0.00", "0.00", "0.00"};
    // A stored "nan" shows as what it is; no search bound leaks out.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With only nan values, 1-1 is still named for largest and smallest, and every figure prints
    // as nan.
    QTest::newRow("all nan") << QList<double>{nan, nan}
                             << QStringList{"nan", "1-1", "nan", "1-1", "nan", "nan", "nan", "nan", "nan"};
}

// One sample of n channels, all ℃, so all fall in group 1; the lambda gives channel c the value at
// index c.
void TestReportData::horizontalRow()
{
    QFETCH(QList<double>, values);
    const int n = values.size();
    ReportData d;
    const auto rows = samples("P", at("2024-03-01 10:00:00.250"), 1, n, 1000,
                              [&](int, int c) { return values.at(c); });
    d.SplitData(project("P", labels(n), repeat("℃", n)), rows);
    QCOMPARE(d.RecordCount(), 1);
    QFETCH(QStringList, expected);
    const QStringList row = d.HorizontalRow(0, 1);
    // The time cell drops the year and keeps milliseconds.
    QCOMPARE(row.first(), QStringLiteral("03-01 10:00:00.250"));
    QCOMPARE(row.mid(1), expected);
    // The header texts embed the type name passed in, e.g. 温度 in 最大温度.
    QCOMPARE(ReportData::HorizontalHeaders("温度"),
             (QStringList{"时间", "最大温度", "最大温度通道", "最小温度", "最小温度通道", "平均温度", "最大-平均",
                          "平均-最小", "最大-最小", "标准偏差"}));
}

// Each row sets Precision and a value, and gives the text that Number and the data table must both
// show.
void TestReportData::numberFormat_data()
{
    QTest::addColumn<int>("precision");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0 decimals") << 0 << 25.0 << "25";
    QTest::newRow("0 decimals rounds") << 0 << 24.6 << "25";
    QTest::newRow("3 decimals") << 3 << 25.0 << "25.000";
    // -0.001 rounds to zero at two decimals but keeps its minus sign.
    QTest::newRow("negative zero kept") << 2 << -0.001 << "-0.00";
    QTest::newRow("6 decimals") << 6 << 1.23456789 << "1.234568";
}

// DataRow(0).at(1) is the one channel's cell after the time, so the data table must format values
// as Number does.
void TestReportData::numberFormat()
{
    QFETCH(int, precision);
    QFETCH(double, value);
    ReportData d;
    d.Precision = precision;
    QTEST(d.Number(value), "text");
    const auto rows = samples("P", at("2024-03-01 10:00:00"), 1, 1, 1000, [&](int, int) { return value; });
    d.SplitData(project("P", labels(1), {"℃"}), rows);
    QTEST(d.DataRow(0).at(1), "text");
}

void TestReportData::segmentRanges_data()
{
    // Samples every 2 s from 10:00:00 to 10:00:10: indexes 0..5.
    QTest::addColumn<QStringList>("bounds"); // start, end, start, end ... as hh:mm:ss[.zzz]
    // A start or end maps to the first sample at or after it, and past the last sample to index 5:
    // 10:00:01 gives 1 (10:00:02), 10:00:04.001 gives 3 (10:00:06), 10:00:20 gives 5.
    QTest::addColumn<QList<int>>("ranges");  // start index, end index per segment
    QTest::newRow("whole") << QStringList{"10:00:00", "10:00:10"} << QList<int>{0, 5};
    // The end lies between 10:00:04 and 10:00:06: the later sample closes
    // the segment, and the next segment starting there begins with it.
    QTest::newRow("shared boundary") << QStringList{"10:00:00", "10:00:05", "10:00:05", "10:00:09"}
                                     << QList<int>{0, 3, 3, 5};
    // An end falling exactly on a sample (10:00:04, index 2) closes there, not at the next sample.
    QTest::newRow("end on a sample") << QStringList{"10:00:01", "10:00:04"} << QList<int>{1, 2};
    QTest::newRow("to the millisecond") << QStringList{"10:00:04.001", "10:00:04.002"} << QList<int>{3, 3};
    // Bounds wholly past the last sample still make a segment, pinned to index 5 at both ends.
    QTest::newRow("after the last") << QStringList{"10:00:02", "10:00:03", "10:00:20", "10:00:30"}
                                    << QList<int>{1, 2, 5, 5};
    QTest::newRow("end after the last") << QStringList{"10:00:07", "10:00:30"} << QList<int>{4, 5};
}

// Six samples 2 s apart whose value equals their index; bounds are read in pairs and remarks
// numbered 段1, 段2 and so on.
void TestReportData::segmentRanges()
{
    QFETCH(QStringList, bounds);
    QFETCH(QList<int>, ranges);
    ReportData d;
    d.SplitData(project("P", labels(1), {"℃"}),
                samples("P", at("2024-03-01 10:00:00"), 6, 1, 2000, [](int s, int) { return s; }));
    QList<QDateTime> starts, ends;
    QStringList remarks;
    // i steps by 2, so bounds must hold an even count.
    for (int i = 0; i < bounds.size(); i += 2) {
        starts << at("2024-03-01 " + bounds.at(i));
        ends << at("2024-03-01 " + bounds.at(i + 1));
        remarks << QStringLiteral("段%1").arg(i / 2 + 1);
    }
    d.SetSegments(starts, ends, remarks);
    // One segment per pair, none dropped even when it lies past the data.
    QCOMPARE(d.Segments.size(), bounds.size() / 2);
    for (int k = 0; k < d.Segments.size(); ++k) {
        QCOMPARE(d.Segments.at(k).Start, ranges.at(2 * k));
        QCOMPARE(d.Segments.at(k).End, ranges.at(2 * k + 1));
        QCOMPARE(d.Segments.at(k).Remark, remarks.at(k));
        // StartText is the requested start as text, not the first sample's time: 10:00:01 stays
        // 10:00:01 though the segment begins at 10:00:02.
        QCOMPARE(d.Segments.at(k).StartText, starts.at(k).toString("yyyy-MM-dd hh:mm:ss"));
    }
}

void TestReportData::verticalTableAndSummary()
{
    // Three ℃ channels of collector 1 and one %RH channel, three samples:
    //   1-1: 20 22 24   mean 22, deviation sqrt(8/3) = 1.633
    //   1-2: 30 30 30   mean 30, deviation 0
    //   1-3: 10 14 12   mean 12, deviation sqrt(8/3)
    const QList<QList<double>> v = {{20, 30, 10, 50}, {22, 30, 14, 55}, {24, 30, 12, 60}};
    ReportData d;
    d.SplitData(project("P", labels(4), {"℃", "℃", "℃", "%RH"}),
                samples("P", at("2024-03-01 10:00:00"), 3, 4, 1000, [&](int s, int c) { return v.at(s).at(c); }));
    // The segment 10:00:00 to 10:00:02 takes all three samples, one second apart.
    d.SetSegments({at("2024-03-01 10:00:00")}, {at("2024-03-01 10:00:02")}, {"r"});
    const ReportData::Segment &seg = d.Segments.first();
    QCOMPARE(d.RecordsIn(seg), 3);
    // One entry per group 1 channel in channel order, here the three ℃ channels.
    const QVector<ReportData::Figures> f = d.ChannelFigures(seg, 1);
    QCOMPARE(f.size(), 3);
    // Cells are channel, largest, smallest, mean, largest − mean, mean − smallest, largest −
    // smallest, deviation: 24 − 22 = 2, 22 − 20 = 2, 24 − 20 = 4.
    QCOMPARE(d.ChannelRow("1-1", f.at(0)),
             (QStringList{"1-1", "24.00", "20.00", "22.00", "2.00", "2.00", "4.00", "1.63"}));
    // 1-2 holds 30 throughout, so it has both the largest mean and the largest value; with the
    // overall mean 64 / 3 = 21.33 the summary gives 30 − 21.33 = 8.67, 21.33 − 10 = 11.33 and
    // 21.33 − 12 = 9.33, and its last cell is empty.
    QCOMPARE(d.ChannelRow("1-2", f.at(1)),
             (QStringList{"1-2", "30.00", "30.00", "30.00", "0.00", "0.00", "0.00", "0.00"}));
    // Overall mean is the mean of the channel means: (22 + 30 + 12) / 3.
    QCOMPARE(d.Summary(f, 1), (QStringList{"1-3/12.00", "1-2/30.00", "1-2/30.00", "1-3/10.00", "21.33", "8.67",
                                           "8.67", "11.33", "9.33", ""}));
    // Group 2 is the humidity channel alone.
    const QVector<ReportData::Figures> h = d.ChannelFigures(seg, 2);
    QCOMPARE(h.size(), 1);
    // The lone channel 1-4 holds 50, 55, 60: it is both the smallest-mean and largest-mean
    // channel, so 1-4/55.00 appears twice, then 60 and 50, then the mean 55.
    QCOMPARE(d.Summary(h, 2).mid(0, 5), (QStringList{"1-4/55.00", "1-4/55.00", "1-4/60.00", "1-4/50.00", "55.00"}));
    // One record: every deviation 0 and the mean is the value.
    d.SetSegments({at("2024-03-01 10:00:01")}, {at("2024-03-01 10:00:01")}, {"r"});
    // The only sample at 10:00:01 holds 14 on 1-3.
    const QVector<ReportData::Figures> one = d.ChannelFigures(d.Segments.first(), 1);
    QCOMPARE(d.ChannelRow("1-3", one.at(2)),
             (QStringList{"1-3", "14.00", "14.00", "14.00", "0.00", "0.00", "0.00", "0.00"}));
    // Label texts embed the type name passed in.
    QCOMPARE(ReportData::SummaryLeftLabels("温度").first(), QStringLiteral("最小平均温度及通道"));
    QCOMPARE(ReportData::VerticalHeaders("湿度").at(3), QStringLiteral("平均湿度"));
}

// Units run %RH then ℃, yet temperature takes the first pair of pages after the data table.
void TestReportData::pageNames()
{
    ReportData d;
    d.SplitData(project("P", labels(2), {"%RH", "℃"}), QList<Tool::Struct_ParametersData>());
    // Six flags give five names; the sixth adds none.
    d.SetPages({true, true, true, true, true, true});
    QCOMPARE(d.PageNames, (QStringList{"数据表", "温度横向表", "温度竖向表", "湿度横向表", "湿度竖向表"}));
    // Flags map in order to data table, group 1 horizontal, group 1 vertical, group 2 horizontal,
    // group 2 vertical.
    d.SetPages({true, false, true, false, false});
    QCOMPARE(d.PageNames, (QStringList{"数据表", "温度竖向表"}));
}

// Four samples of two channels holding s·10 + c; samples 1 to 3 are then altered.
void TestReportData::wrongCountAndBadTimeLeftOut()
{
    auto rows = samples("P", at("2024-03-01 10:00:00"), 4, 2, 1000, [](int s, int c) { return s * 10 + c; });
    rows[1].values << "99";            // one value too many
    rows[2].time = QDateTime();        // no time
    rows[3].values = QStringList{"abc", "12.5"}; // not a number: 0
    ReportData d;
    d.SplitData(project("P", labels(2), {"℃", "℃"}), rows);
    // Samples 1 and 2 are dropped; sample 3 stays, with its unreadable "abc" read as 0.
    QCOMPARE(d.RecordCount(), 2);
    // Record 1 is therefore sample 3, at 10:00:03.
    QCOMPARE(d.DataRow(1), (QStringList{"03-01 10:00:03.000", "0.00", "12.50"}));
}

// k is the print interval over the scan interval; where no usable ratio exists it falls to 1.
void TestReportData::thinning_data()
{
    QTest::addColumn<QString>("scan");
    QTest::addColumn<QString>("print");
    QTest::addColumn<int>("k");
    QTest::newRow("1 s / 5 s") << "1" << "5" << 5;
    // 0.3 / 0.1 in doubles is just under 3; the expected 3 matches whole milliseconds, 300 / 100.
    QTest::newRow("0.1 s / 0.3 s") << "0.1" << "0.3" << 3;
    QTest::newRow("equal") << "2" << "2" << 1;
    QTest::newRow("2.3 s / 4.6 s") << "2.3" << "4.6" << 2;
    QTest::newRow("no scan interval") << "0" << "5" << 1;
    QTest::newRow("not a number") << "abc" << "5" << 1;
    // A print interval shorter than the scan interval gives 1, not 0, so no sample is skipped.
    QTest::newRow("print shorter") << "5" << "1" << 1;
}

void TestReportData::thinning()
{
    QFETCH(QString, scan);
    QFETCH(QString, print);
    QTEST(ReportRun::ThinningFactor(scan, print), "k");
    // Seconds text becomes whole milliseconds: "2.3" gives 2300, "0.0015" gives 1, and text that
    // is not a number gives 0.
    QCOMPARE(ReportRun::Milliseconds("2.3"), qint64(2300));
    QCOMPARE(ReportRun::Milliseconds("0.0015"), qint64(1));
    QCOMPARE(ReportRun::Milliseconds("1..5"), qint64(0));
}

// The selector keeps only what the segments show; the ranges over what it
// keeps must name the very samples the ranges over the whole thinned list
// name.
void TestReportData::selectorKeepsWhatTheRangesShow_data()
{
    // k is the thinning factor; bounds may be fractional or negative seconds.
    QTest::addColumn<int>("k");
    QTest::addColumn<QStringList>("bounds"); // seconds after 10:00:00, start/end pairs
    QTest::newRow("one inside") << 1 << QStringList{"10", "20"};
    QTest::newRow("thinned, ends between samples") << 3 << QStringList{"10.5", "20.5", "20.5", "40"};
    // Samples run to 99 s, so both segments lie past the data.
    QTest::newRow("beyond the last") << 2 << QStringList{"90", "95", "200", "300"};
    // -10 to -5 lies wholly before the first sample.
    QTest::newRow("before the first") << 1 << QStringList{"-10", "-5", "0", "3"};
    // Bounds that overlap by part of a second (the options dialog compares
    // whole seconds) and six segments.
    QTest::newRow("six, overlapping") << 4 << QStringList{"1", "9.6", "9.2", "15", "15", "15", "30", "31",
                                                          "31", "60", "60.5", "99"};
}

// 100 samples 1 s apart with channel c holding s + c/10, so every row differs and a wrong sample
// shows in the comparison.
void TestReportData::selectorKeepsWhatTheRangesShow()
{
    QFETCH(int, k);
    QFETCH(QStringList, bounds);
    const QDateTime t0 = at("2024-03-01 10:00:00");
    const int n = 100;
    const auto all = samples("P", t0, n, 3, 1000, [](int s, int c) { return s + c / 10.0; });
    QList<QDateTime> starts, ends;
    QStringList remarks;
    for (int i = 0; i < bounds.size(); i += 2) {
        starts << t0.addMSecs(qint64(bounds.at(i).toDouble() * 1000));
        ends << t0.addMSecs(qint64(bounds.at(i + 1).toDouble() * 1000));
        remarks << "r";
    }
    const Tool::Struct_Parameters p = project("P", labels(3), repeat("℃", 3));

    QList<Tool::Struct_ParametersData> thinned;
    for (int i = 0; i < n; i += k)
        thinned << all.at(i);
    ReportData full;
    full.SplitData(p, thinned);
    full.SetSegments(starts, ends, remarks);

    // The selector gets the channel count, checked flags, k and the bounds, and sees every raw
    // sample as comma-joined text.
    ReportRun::SampleSelector selector(3, {true, true, true}, k, starts, ends);
    for (const auto &s : all)
        selector.Add(s.time, s.values.join(','));
    const ReportSamples kept = selector.Finish();
    // Kept can only shrink the thinned list, since samples no segment shows are dropped; on
    // failure the message prints the count.
    QVERIFY2(kept.Count() <= thinned.size(), qPrintable(QString::number(kept.Count())));
    ReportData part;
    part.SplitData(p, kept);
    // The same bounds over the kept samples: index ranges differ, but must cover identical rows.
    part.SetSegments(starts, ends, remarks);

    QCOMPARE(part.Segments.size(), full.Segments.size());
    // Each segment's rows are compared as whole text, times included.
    for (int s = 0; s < full.Segments.size(); ++s) {
        QStringList a, b;
        for (int r = full.Segments.at(s).Start; r <= full.Segments.at(s).End; ++r)
            a << full.DataRow(r).join('|');
        for (int r = part.Segments.at(s).Start; r <= part.Segments.at(s).End; ++r)
            b << part.DataRow(r).join('|');
        QCOMPARE(b, a);
    }
}

void TestReportData::selectorFiltersChannels()
{
    // Five channels, 2 and 4 unchecked; every second sample on the print
    // interval; a sample with a value missing is not counted.
    ReportRun::SampleSelector selector(5, {true, false, true, false, true}, 2, {at("2024-03-01 10:00:00")},
                                       {at("2024-03-01 11:00:00")});
    const QDateTime t0 = at("2024-03-01 10:00:00");
    // Counted sample 0, kept.
    selector.Add(t0, "1,2,3,4,5");
    // Four values for five channels: counted as wrong and not numbered.
    selector.Add(t0.addSecs(1), "1,2,3,4");
    // Counted sample 1, skipped at k = 2.
    selector.Add(t0.addSecs(2), "6,7,8,9,10");
    // Counted sample 2, kept, so kept.Time(1) is t0 + 3 s.
    selector.Add(t0.addSecs(3), "11,12,13,14,15");
    // No time: counted in BadTime and not numbered.
    selector.Add(QDateTime(), "1,2,3,4,5");
    // Counted sample 3, skipped, leaving two kept.
    selector.Add(t0.addSecs(4), "16,17,18,19,20");
    const ReportSamples kept = selector.Finish();
    QCOMPARE(selector.WrongCount(), 1);
    QCOMPARE(selector.BadTime(), 1);
    QCOMPARE(kept.Channels(), 3);
    QCOMPARE(kept.Count(), 2);
    QCOMPARE(kept.Time(1), t0.addSecs(3));
    // Only channels 1, 3 and 5 are stored: 11, 13, 15.
    QCOMPARE(QList<double>({kept.Value(1, 0), kept.Value(1, 1), kept.Value(1, 2)}), (QList<double>{11, 13, 15}));

    // ReportProject narrows the project to the checked channels and takes the interval text passed
    // in.
    const Tool::Struct_Parameters p = ReportRun::ReportProject(project("P", labels(5), repeat("℃", 5)),
                                                              {true, false, true, false, true}, "2");
    QCOMPARE(p.Channel, (QStringList{"1-1", "1-3", "1-5"}));
    QCOMPARE(p.DisplayUnit.size(), 3);
    QCOMPARE(p.Interval, QStringLiteral("2"));
    // Type keeps all five entries; only Channel and DisplayUnit are narrowed.
    QCOMPARE(p.Type.size(), 5);
}

QTEST_GUILESS_MAIN(TestReportData)
#include "tst_reportdata.moc"
