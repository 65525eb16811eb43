#include "app/ScreenshotSession.h"

#include "shell/MainMenu.h"
#include "store/Database.h"
#include "transactions/Log.h"
#include "transactions/LogAdd.h"

#include <QAction>
#include <QComboBox>

namespace {

// A household's automobiles and some months of their transactions, written straight into
// the tables so that the list has something to show.
void addHousehold(const Database& db)
{
    Transaction t(db);
    const struct {
        qint32 key;
        const char* name;
        const char* vin;
        const char* plate;
        int odometer;
        bool active;
    } automobiles[] = {{1, "Family Van", "2T3DF4EV5CW123456", "KVX 482", 48210, true},
        {2, "Commuter Sedan", "1HGCM82633A004352", "7TRK921", 61877, true},
        {3, "Old Pickup", "1FTRX18W1XKA12345", "FARM 12", 188420, false}};
    for (const auto& a : automobiles) {
        db.exec(QStringLiteral("INSERT INTO Aut (AutKey, AutUse, AutNam, AutVinNbr, AutLicNbr, "
                               "AutOdo, AutStrMile, AutPrice, AutProc, AutStrChk) "
                               "VALUES (?, 1, ?, ?, ?, ?, 0, 0, ?, ?)"),
            {a.key, QLatin1String(a.name), QLatin1String(a.vin), QLatin1String(a.plate), a.odometer,
                a.active ? -1 : 0, a.active ? -1 : 0});
        db.exec(QStringLiteral("INSERT INTO AutIns (InsKey, InsUse) VALUES (?, 1)"), {a.key});
        db.exec(QStringLiteral("INSERT INTO AutRec (RecKey, RecUse) VALUES (?, 1)"), {a.key});
        db.exec(QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogName, LogOdo, "
                               "LogCost) VALUES (?, 1, 'Pur', ?, 'Automobile Purchased', 0, 0)"),
            {a.key, a.key});
    }
    const struct {
        qint32 aut;
        const char* type;
        int daysBack;
        int odometer;
        const char* name;
        double cost;
    } rows[] = {
        {1, "Gas", 3, 48210, "Corner Station", 58.41},
        {2, "Gas", 3, 61877, "Highway Fuel Stop", 41.07},
        {2, "Oth", 6, 61720, "Parking garage, monthly pass", 95.00},
        {1, "Mnt", 9, 47990, "Main Street Garage", 1234.5},
        {1, "Gas", 12, 47905, "Corner Station", 61.38},
        {3, "Gas", 13, 188420, "Farm Co-op", 72.15},
        {2, "Gas", 16, 61402, "Corner Station", 39.88},
        {1, "Oth", 20, 47650, "Car wash", 12.00},
        {2, "Mnt", 24, 61210, "Quick Lube", 49.99},
        {1, "Gas", 26, 47588, "Highway Fuel Stop", 63.02},
        {2, "Gas", 29, 61055, "Corner Station", 40.51},
        {1, "Gas", 40, 47240, "Corner Station", 57.90},
        {2, "Oth", 44, 60790, "Registration renewal", 148.00},
        {1, "Mnt", 51, 46975, "Tire Center", 612.40},
    };
    qint32 key = 10;
    const QDate today(2026, 12, 15);
    for (const auto& r : rows) {
        const QDate date = today.addDays(-r.daysBack);
        db.exec(QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, "
                               "LogOdo, LogName, LogCost) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?)"),
            {++key, QLatin1String(r.type), r.aut, dbDate(date), date.month(), r.odometer,
                QLatin1String(r.name), r.cost});
    }
    db.exec(QStringLiteral("UPDATE Opt SET OptLastAut = 3, OptLastLog = ?"), {key});
    t.commit();
}

} // namespace

void transactionScenes(ScreenshotSession& session)
{
    MainMenu& window = session.freshWindow(true);
    addHousehold(Database::open(session.ctx->CurrentDbPath));
    // As after a save on the vehicle screen: the list rebuilds its filter and reads again.
    emit session.ctx->changes.automobileSaved();
    session.shoot(&window, QStringLiteral("Log"));

    auto* log = qobject_cast<Log*>(window.findScreen(QStringLiteral("Log")));
    if (!log)
        return;
    auto* filter = log->findChild<QComboBox*>(QStringLiteral("AutKey"));
    filter->setCurrentIndex(filter->findText(QStringLiteral("Family Van")));
    emit filter->activated(filter->currentIndex());
    session.shoot(&window, QStringLiteral("Log-filtered"));

    LogAdd chooser(&window);
    chooser.show();
    session.shoot(&chooser, QStringLiteral("LogAdd"));
    chooser.close();

    log->findChild<QAction*>(QStringLiteral("mnuAutModify"))->trigger();
    session.shoot(&window, QStringLiteral("AutSel-modify"));
    log->findChild<QAction*>(QStringLiteral("mnuAutDelete"))->trigger();
    session.shoot(&window, QStringLiteral("AutSel-delete"));
}
