// drivetally-screenshots DIR [WIDTHxHEIGHT]: renders every screen, offscreen, to
// DIR/<screen name>.png, so that each one can be looked at as a user sees it; the main window
// has the size given (1024x720 unless told). With DRIVETALLY_PALETTE=dark in the environment
// the screens are drawn in a dark palette, as on a desktop that uses one.
#include "app/ScreenshotSession.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPalette>
#include <QStyle>
#include <QTextStream>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (qgetenv("DRIVETALLY_PALETTE") == "dark") {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
        dark.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::ButtonText, Qt::white);
        dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        dark.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
        dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
        QApplication::setPalette(dark);
    }
    const QStringList arguments = QApplication::arguments();
    const QStringList size = arguments.value(2, QStringLiteral("1024x720")).split(QLatin1Char('x'));
    const int width = size.value(0).toInt();
    const int height = size.value(1).toInt();
    if (arguments.size() < 2 || arguments.size() > 3 || size.size() != 2 || width <= 0
        || height <= 0) {
        QTextStream(stderr) << "Usage: drivetally-screenshots DIR [WIDTHxHEIGHT]\n";
        return 2;
    }
    if (!QDir().mkpath(arguments.at(1))) {
        QTextStream(stderr) << "could not make the folder " << arguments.at(1) << '\n';
        return 1;
    }
    ScreenshotSession session(arguments.at(1));
    session.windowSize = QSize(width, height);
    // Each area of the program adds its scene here.
    shellScenes(session);
    vehicleScenes(session);
    fuelScenes(session);
    transactionScenes(session);
    maintenanceScenes(session);
    databaseMaintenanceScenes(session);
    taskCheckScenes(session);
    shoppingScenes(session);
    reportScenes(session);
    analysisScenes(session);
    exchangeScenes(session);
    backupScenes(session);
    return session.failures() == 0 ? 0 : 1;
}
