#include "app/ScreenshotSession.h"

#include "shell/HelpViewer.h"
#include "shell/MainMenu.h"
#include "store/Database.h"
#include "store/KeyCounters.h"
#include "tasks/AutTsk.h"
#include "tasks/TaskTableModel.h"
#include "transactions/LogMnt.h"
#include "transactions/LogOth.h"
#include "transactions/Maintenance.h"
#include "ui/FormattedEdit.h"
#include "vehicles/VehicleRecord.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

namespace {

qint32 addAutomobile(
    const Database& db, qint32 useKey, const QString& name, const QString& odometer)
{
    const AutomobileKeys keys = beginAddAutomobile(db, useKey);
    VehicleForm form = newVehicleForm();
    form.AutNam = name;
    form.AutPurDate = QStringLiteral("6/20/24");
    form.AutStrMile = QStringLiteral("15");
    form.AutOdo = odometer;
    VehicleSave save;
    save.autKey = keys.autKey;
    save.useKey = useKey;
    save.today = QDate(2026, 12, 1);
    saveVehicle(db, form, save);
    createStarterTasks(db, keys.autKey, useKey);
    return keys.autKey;
}

qint32 taskKey(const Database& db, qint32 autKey, const char* description)
{
    return db
        .scalar(QStringLiteral("SELECT CatKey FROM AutCat WHERE CatAut = ? AND CatDesc = ?"),
            {autKey, QLatin1String(description)})
        .toInt();
}

// Maintenance work as the screen saves it, so that the tasks' last occurrence is real.
qint32 addWork(const Database& db, AppContext& ctx, qint32 autKey, const char* date,
    const char* odometer, const char* shop, const char* cost,
    std::initializer_list<const char*> tasks)
{
    MaintenanceForm form;
    form.autKey = autKey;
    form.date = QLatin1String(date);
    form.odometer = QLatin1String(odometer);
    form.name = QLatin1String(shop);
    form.cost = QLatin1String(cost);
    for (const char* task : tasks)
        form.taskKeys.append(taskKey(db, autKey, task));
    const qint32 key = reserveExpenseKey(db);
    saveMaintenance(db, true, key, ctx.CurrentUseKey, form, ctx.clock.today(), false);
    return key;
}

ChildScreen* screenOf(MainMenu& window, const char* name)
{
    return window.findScreen(QLatin1String(name));
}

void click(ChildScreen* screen, const char* button)
{
    if (screen)
        screen->findChild<QPushButton*>(QLatin1String(button))->click();
}

void fill(ChildScreen* screen, const char* name, const QString& text)
{
    if (auto* edit = screen->findChild<QLineEdit*>(QLatin1String(name)))
        edit->setText(text);
}

} // namespace

void maintenanceScenes(ScreenshotSession& session)
{
    MainMenu& window = session.freshWindow(true);
    AppContext& ctx = *session.ctx;
    qint32 sedan = 0;
    qint32 tuneUp = 0;
    {
        const Database db = Database::open(ctx.CurrentDbPath);
        sedan = addAutomobile(
            db, ctx.CurrentUseKey, QStringLiteral("Family Sedan"), QStringLiteral("24,310"));
        addAutomobile(
            db, ctx.CurrentUseKey, QStringLiteral("Pickup Truck"), QStringLiteral("58,944"));
        addWork(db, ctx, sedan, "3/9/26", "17,905", "Main Street Auto", "64.20",
            {"Change Oil & Filter", "Lube Chassis", "Check Tire Pressure"});
        addWork(db, ctx, sedan, "6/12/26", "20,870", "Main Street Auto", "58.75",
            {"Change Oil & Filter", "Rotate Tires", "Inspect Brakes"});
        addWork(db, ctx, sedan, "9/15/26", "23,550", "Quick Lube Express", "49.99",
            {"Change Oil & Filter", "Replace Windshield Wipers", "Replace Air Filter"});
        tuneUp = addWork(db, ctx, sedan, "12/1/26", "24,290", "Main Street Auto", "412.60",
            {"Engine Tune Up", "Replace Spark Plugs", "Inspect Hoses"});
    }
    window.resize(session.windowSize);

    ctx.CurrentAutKey = sedan;
    ShowAutomotiveTasks(window);
    ChildScreen* list = screenOf(window, "AutTsk");
    if (auto* grid = list ? list->findChild<QTableView*>() : nullptr) {
        // The oil change, so that the picture shows a last occurrence.
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex description
                = grid->model()->index(row, TaskTableModel::ColDescription);
            if (description.data().toString() == QLatin1String("Change Oil & Filter")) {
                grid->selectRow(row);
                grid->scrollTo(description);
            }
        }
    }
    session.shoot(&window, QStringLiteral("AutTsk"));

    click(list, "btnModify");
    session.shoot(&window, QStringLiteral("AutTskU"));
    click(screenOf(window, "AutTskU"), "btnCancel");
    click(list, "btnExit");

    ModifyMaintenanceTransaction(window, tuneUp, sedan);
    ChildScreen* work = screenOf(window, "LogMnt");
    if (work) {
        work->findChild<QPlainTextEdit*>(QStringLiteral("LogComment"))
            ->setPlainText(QStringLiteral("60,000 service came early; plugs were worn."));
        auto* available = work->findChild<QListWidget*>(QStringLiteral("lstAvail"));
        const auto found
            = available->findItems(QStringLiteral("Replace Fuel Filter"), Qt::MatchExactly);
        if (!found.isEmpty()) {
            available->setCurrentItem(found.first());
            available->scrollToItem(found.first(), QAbstractItemView::PositionAtCenter);
        }
    }
    session.shoot(&window, QStringLiteral("LogMnt"));
    click(work, "btnCancel");

    AddOtherTransaction(window);
    ChildScreen* other = screenOf(window, "LogOth");
    if (other) {
        auto* box = other->findChild<QComboBox*>(QStringLiteral("LogAut"));
        box->setCurrentIndex(box->findText(QStringLiteral("Family Sedan")));
        fill(other, "LogDate", QStringLiteral("12/14/26"));
        fill(other, "LogName", QStringLiteral("Registration renewal"));
        fill(other, "LogOdo", QStringLiteral("24310"));
        fill(other, "LogCost", QStringLiteral("86.50"));
        for (auto* edit : other->findChildren<FormattedEdit*>())
            edit->reformat();
        other->findChild<QPlainTextEdit*>(QStringLiteral("LogComment"))
            ->setPlainText(QStringLiteral("Two-year plates, paid online."));
    }
    session.shoot(&window, QStringLiteral("LogOth"));
    click(other, "btnCancel");

    window.showHelp(1, 50, QStringLiteral("LogMnt"));
    if (HelpViewer* help = window.helpViewer()) {
        help->resize(900, 650);
        session.shoot(help, QStringLiteral("LogMnt-help"));
        help->close();
    }
}
