// drivetally-screenshots DIR: renders every screen, offscreen, to DIR/<screen name>.png, so
// that each one can be looked at as a user sees it.
#include "app/ScreenshotSession.h"

#include <QApplication>
#include <QLocale>
#include <QTextStream>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (QApplication::arguments().size() != 2) {
        QTextStream(stderr) << "Usage: drivetally-screenshots DIR\n";
        return 2;
    }
    ScreenshotSession session(QApplication::arguments().at(1));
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
    return 0;
}
