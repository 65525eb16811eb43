// drivetally-icons SVG DIR: renders the program's picture into DIR/<N>x<N>/apps/drivetally.png
// at the sizes desktops look for, for the desktops and tools that read no SVG. Run by
// scripts/icons; the pictures are kept in packaging/icons.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char* argv[])
{
    // The picture has no text, so it needs no fonts and no display.
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        QTextStream(stderr) << "Usage: drivetally-icons SVG DIR\n";
        return 2;
    }
    QSvgRenderer picture(arguments.at(1));
    if (!picture.isValid()) {
        QTextStream(stderr) << "could not read " << arguments.at(1) << '\n';
        return 1;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        picture.render(&painter);
        painter.end();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments.at(2)).arg(size);
        if (!QDir().mkpath(folder)
            || !image.save(folder + QStringLiteral("/drivetally.png"), "PNG", 0)) {
            QTextStream(stderr) << "could not write " << folder << "/drivetally.png\n";
            return 1;
        }
    }
    return 0;
}
