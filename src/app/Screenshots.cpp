// drivetally-screenshots DIR [WIDTHxHEIGHT]: renders every screen, offscreen, to
// DIR/<screen name>.png, so that each one can be looked at as a user sees it; the main window
// has the size given (1024x720 unless told). With DRIVETALLY_PALETTE=dark (or high-contrast) in
// the environment the screens are drawn in that scheme, as on a desktop that uses one.
#include "app/ScreenshotSession.h"
#include "app/TrialPalettes.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTextStream>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QByteArray scheme = qgetenv("DRIVETALLY_PALETTE");
    if (scheme == "dark" || scheme == "high-contrast") {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(
            scheme == "dark" ? darkTrialPalette() : highContrastTrialPalette());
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
