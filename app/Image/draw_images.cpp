// Draws the tool-button icons, the window icon and the splash picture of the
// main window, and the report logo and export icon, into this folder. They
// are committed as files; run this again only to change them:
//   g++ -std=c++17 -fPIC draw_images.cpp $(pkg-config --cflags --libs Qt5Gui) -o draw_images
//   QT_QPA_PLATFORM=offscreen ./draw_images <this folder>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

namespace {

// Side length in pixels of every square icon; canvas, and so every draw call, paints on this size.
const int S = 64;

QImage canvas(const QColor &base)
{
    QImage img(S, S, QImage::Format_ARGB32);
    // The image starts transparent, so only the rounded tile and the glyph are visible.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, S);
    // The gradient runs from a lighter shade at the top to a darker one at the bottom, with a
    // darker 2 px border.
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(1, base.darker(115));
    p.setPen(QPen(base.darker(160), 2));
    p.setBrush(g);
    // The tile is inset 3 px on each side, so the 2 px border is not clipped at the image edge.
    p.drawRoundedRect(QRectF(3, 3, S - 6, S - 6), 12, 12);
    return img;
}

void draw(const QString &path, const QColor &base, const std::function<void(QPainter &)> &glyph)
{
    QImage img = canvas(base);
    // A second painter draws on the tile, because the one inside canvas ended when canvas
    // returned.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Every glyph is drawn with a white 4 px round-ended pen and no fill, unless its lambda
    // changes them.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    glyph(p);
    p.end();
    // The file format follows the file name suffix.
    img.save(path);
}

void gear(QPainter &p, QPointF c, double r)
{
    QPainterPath path;
    for (int i = 0; i < 8; ++i) {
        // Eight teeth 45 degrees apart, each a radial line from radius r out to r + 6.
        double a = i * M_PI / 4;
        QPointF d(qCos(a), qSin(a));
        p.drawLine(c + d * r, c + d * (r + 6));
    }
    path.addEllipse(c, r, r);
    p.drawPath(path);
    // The hub has 1/2.5 of the outer radius; with r = 13 that is 5.2 px.
    p.drawEllipse(c, r / 2.5, r / 2.5);
}

void sheet(QPainter &p)
{
    // A page outline with three text lines, the last one shorter; the report and import icons
    // share it.
    p.drawRect(QRectF(18, 12, 28, 38));
    p.drawLine(QPointF(24, 22), QPointF(40, 22));
    p.drawLine(QPointF(24, 30), QPointF(40, 30));
    p.drawLine(QPointF(24, 38), QPointF(34, 38));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The output folder is the first argument, or the current folder when none is given.
    QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    // f turns a file name into a path inside the output folder.
    auto f = [&](const char *n) { return out.filePath(QString::fromLatin1(n)); };

    draw(f("SystemSet.png"), QColor(70, 110, 170), [](QPainter &p) { gear(p, {32, 32}, 13); });
    draw(f("SystemSetDevice.png"), QColor(70, 140, 120), [](QPainter &p) {
        p.drawRect(QRectF(14, 16, 36, 24));
        p.drawLine(QPointF(26, 46), QPointF(38, 46));
        p.drawLine(QPointF(32, 40), QPointF(32, 46));
        p.drawLine(QPointF(22, 28), QPointF(28, 34));
        p.drawLine(QPointF(28, 34), QPointF(42, 22));
    });
    draw(f("AcquisitionDevices.png"), QColor(60, 120, 190), [](QPainter &p) {
        p.drawRect(QRectF(12, 18, 40, 28));
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QPointF(20 + i * 8, 38), 2, 2);
        p.drawLine(QPointF(18, 26), QPointF(46, 26));
    });
    draw(f("AcquisitionSet.png"), QColor(90, 100, 160), [](QPainter &p) {
        for (int i = 0; i < 3; ++i) {
            double x = 20 + i * 12;
            p.drawLine(QPointF(x, 14), QPointF(x, 50));
            // The knob heights follow (i * 11) % 24, giving y = 22, 33 and 44 for the three
            // sliders.
            double y = 22 + ((i * 11) % 24);
            p.drawRect(QRectF(x - 4, y, 8, 6));
        }
    });
    draw(f("Calibration.png"), QColor(180, 90, 60), [](QPainter &p) {
        p.drawLine(QPointF(32, 12), QPointF(32, 40));
        p.drawEllipse(QPointF(32, 44), 7, 7);
        p.drawLine(QPointF(38, 18), QPointF(44, 18));
        p.drawLine(QPointF(38, 26), QPointF(44, 26));
        p.drawLine(QPointF(38, 34), QPointF(44, 34));
    });
    draw(f("Parameters.png"), QColor(50, 150, 90), [](QPainter &p) {
        p.drawLine(QPointF(14, 48), QPointF(50, 48));
        p.drawLine(QPointF(14, 48), QPointF(14, 14));
        QPainterPath w;
        w.moveTo(16, 40);
        w.cubicTo(24, 14, 32, 50, 40, 24);
        w.lineTo(48, 20);
        p.drawPath(w);
    });
    draw(f("ValidationReport.png"), QColor(150, 110, 50), [](QPainter &p) { sheet(p); });
    draw(f("AuditLog.png"), QColor(200, 140, 40), [](QPainter &p) {
        QPainterPath bell;
        bell.moveTo(20, 42);
        bell.lineTo(44, 42);
        bell.cubicTo(40, 36, 42, 18, 32, 16);
        bell.cubicTo(22, 18, 24, 36, 20, 42);
        p.drawPath(bell);
        p.drawEllipse(QPointF(32, 47), 3, 3);
    });
    draw(f("DownloadLog.png"), QColor(60, 140, 170), [](QPainter &p) {
        p.drawLine(QPointF(32, 12), QPointF(32, 40));
        p.drawLine(QPointF(22, 30), QPointF(32, 40));
        p.drawLine(QPointF(42, 30), QPointF(32, 40));
        p.drawLine(QPointF(16, 48), QPointF(48, 48));
    });
    draw(f("LogDelete.png"), QColor(190, 60, 60), [](QPainter &p) {
        p.drawRect(QRectF(20, 20, 24, 28));
        p.drawLine(QPointF(16, 18), QPointF(48, 18));
        p.drawLine(QPointF(28, 14), QPointF(36, 14));
        p.drawLine(QPointF(28, 26), QPointF(28, 42));
        p.drawLine(QPointF(36, 26), QPointF(36, 42));
    });
    draw(f("Help.png"), QColor(80, 130, 200), [](QPainter &p) {
        QPainterPath q;
        q.moveTo(24, 24);
        q.cubicTo(24, 12, 42, 12, 41, 24);
        q.cubicTo(40, 31, 32, 31, 32, 38);
        p.drawPath(q);
        // With the 4 px round pen, a point draws as a dot.
        p.drawPoint(QPointF(32, 47));
    });
    draw(f("Message.png"), QColor(100, 100, 180), [](QPainter &p) {
        p.drawRect(QRectF(14, 20, 36, 24));
        p.drawLine(QPointF(14, 20), QPointF(32, 34));
        p.drawLine(QPointF(50, 20), QPointF(32, 34));
    });
    draw(f("AboutUs.png"), QColor(110, 110, 110), [](QPainter &p) {
        p.drawEllipse(QPointF(32, 32), 18, 18);
        p.drawLine(QPointF(32, 29), QPointF(32, 42));
        p.drawPoint(QPointF(32, 22));
    });

    draw(f("Import.png"), QColor(60, 130, 110), [](QPainter &p) {
        sheet(p);
        // An arrow pointing down and right is drawn on top of the sheet glyph.
        p.drawLine(QPointF(40, 34), QPointF(54, 48));
        p.drawLine(QPointF(54, 48), QPointF(54, 38));
        p.drawLine(QPointF(54, 48), QPointF(44, 48));
    });

    // Logo of the report headers, 450 x 171 as the workbook shows it at the
    // top-left corner of its first sheet (the PDF header shrinks it). The
    // mark sits where that sheet has no text (right of the version line, left
    // of the centred title, above the project name); the rest is transparent.
    {
        // This image does not use canvas; it keeps its own 450 x 171 size and stays transparent
        // outside the mark and text.
        QImage img(450, 171, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QLinearGradient g(0, 6, 0, 72);
        g.setColorAt(0, QColor(50, 110, 190));
        g.setColorAt(1, QColor(25, 70, 140));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        // A 66 px rounded square at x 150 holds the mark, a white stem with a red bulb below it.
        p.drawRoundedRect(QRectF(150, 6, 66, 66), 13, 13);
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(180, 18), QPointF(180, 48));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 60, 50));
        p.drawEllipse(QPointF(180, 55), 10, 10);
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        // Three tick marks at y = 23, 32 and 41, to the right of the stem.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(190, 23 + i * 9), QPointF(198, 23 + i * 9));
        p.setPen(QColor(25, 70, 140));
        QFont name(QStringLiteral("WenQuanYi Micro Hei"));
        name.setPixelSize(40);
        p.setFont(name);
        // The name and the line under it are drawn to the right of the mark, starting at x 224.
        p.drawText(QRect(224, 4, 180, 48), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quelmar"));
        QFont line(QStringLiteral("WenQuanYi Micro Hei"));
        line.setPixelSize(15);
        p.setFont(line);
        p.setPen(QColor(90, 110, 140));
        p.drawText(QRect(226, 50, 180, 22), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("温度采集与校准"));
        p.end();
        img.save(f("Logo.png"));
    }

    // Window icon: a thermometer on blue.
    {
        // The window icon uses the same tile as the buttons.
        QImage img = canvas(QColor(40, 90, 160));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(32, 12), QPointF(32, 38));
        p.setBrush(QColor(230, 60, 50));
        p.drawEllipse(QPointF(32, 44), 8, 8);
        p.end();
        // The format is named explicitly, so the output is always written as ICO.
        img.save(f("Tavrion.ico"), "ICO");
    }

    // Splash picture.
    {
        // RGB32 has no alpha; the gradient fill below covers every pixel, so no clearing fill is
        // needed.
        QImage img(640, 360, QImage::Format_RGB32);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QLinearGradient g(0, 0, 640, 360);
        g.setColorAt(0, QColor(30, 70, 140));
        g.setColorAt(1, QColor(20, 130, 160));
        p.fillRect(img.rect(), g);
        p.setPen(QPen(QColor(255, 255, 255, 60), 3));
        QPainterPath w;
        w.moveTo(0, 280);
        // A point every 20 px, with amplitude 30 and a period of about 377 px (2 pi times 60),
        // drawn as a faint white wave.
        for (int x = 0; x <= 640; x += 20)
            w.lineTo(x, 280 - 30 * qSin(x / 60.0));
        p.drawPath(w);
        p.setPen(Qt::white);
        QFont big(QStringLiteral("WenQuanYi Micro Hei"));
        big.setPixelSize(56);
        big.setBold(true);
        p.setFont(big);
        p.drawText(QRect(0, 70, 640, 80), Qt::AlignCenter, QStringLiteral("Quelmar"));
        QFont small(QStringLiteral("WenQuanYi Micro Hei"));
        small.setPixelSize(26);
        p.setFont(small);
        p.drawText(QRect(0, 160, 640, 50), Qt::AlignCenter,
                   QString::fromUtf8("多通道温度数据采集系统"));
        p.end();
        img.save(f("Open.png"));
    }
    // The result is 0 whether or not each save succeeded.
    return 0;
}
