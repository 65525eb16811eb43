#include "app/ScreenshotSession.h"

#include "shell/HelpViewer.h"
#include "shell/MainMenu.h"
#include "store/Database.h"
#include "transactions/FillUp.h"
#include "transactions/LogGas.h"
#include "ui/FormattedEdit.h"
#include "vehicles/VehicleRecord.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

qint32 addAutomobile(const Database& db, qint32 useKey, const QString& name,
    const QString& purchaseMileage, const QString& odometer)
{
    const AutomobileKeys keys = beginAddAutomobile(db, useKey);
    VehicleForm form = newVehicleForm();
    form.AutNam = name;
    form.AutPurDate = QStringLiteral("3/14/25");
    form.AutStrMile = purchaseMileage;
    form.AutOdo = odometer;
    VehicleSave save;
    save.autKey = keys.autKey;
    save.useKey = useKey;
    save.today = QDate(2026, 12, 1);
    saveVehicle(db, form, save);
    return keys.autKey;
}

// A fill-up as the screen would save it, so that the chain behind the pictures is real.
void addFillUp(const Database& db, AppContext& ctx, const FillUpForm& form)
{
    const qint32 key = [&] {
        Transaction t(db);
        const qint32 k = takeKey(db, KeyCounter::Log);
        t.commit();
        return k;
    }();
    saveFillUp(db, fillUpFromForm(form, key, ctx.clock.today()), FillUpMode::Add, ctx.CurrentUseKey,
        true, ctx.settings.metric());
}

void fill(QWidget* screen, const char* name, const QString& text)
{
    if (auto* edit = screen->findChild<QLineEdit*>(QLatin1String(name)))
        edit->setText(text);
}

// Opens the fuel screen to add and types a typical fill-up into it.
ChildScreen* typedFillUp(MainMenu& window, const QString& automobile, const QStringList& values)
{
    AddGasTransaction(window);
    ChildScreen* screen = window.findScreen(QStringLiteral("LogGas"));
    if (!screen)
        return nullptr;
    auto* box = screen->findChild<QComboBox*>(QStringLiteral("LogAut"));
    box->setCurrentIndex(box->findText(automobile));
    const char* names[] = {"LogName", "LogOdo", "LogGal", "LogPrice", "LogOct"};
    for (int i = 0; i < 5; ++i)
        fill(screen, names[i], values.value(i));
    // As the user leaves the boxes: the numbers take their display form and the cost follows.
    for (auto* edit : screen->findChildren<FormattedEdit*>())
        edit->reformat();
    emit screen->findChild<QLineEdit*>(QStringLiteral("LogCost"))->editingFinished();
    screen->findChild<QPlainTextEdit*>(QStringLiteral("LogComment"))->setPlainText(values.value(5));
    return screen;
}

void cancel(ChildScreen* screen)
{
    if (screen)
        screen->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
}

} // namespace

void fuelScenes(ScreenshotSession& session)
{
    MainMenu& window = session.freshWindow(true);
    AppContext& ctx = *session.ctx;
    {
        const Database db = Database::open(ctx.CurrentDbPath);
        const qint32 sedan = addAutomobile(db, ctx.CurrentUseKey, QStringLiteral("Family Sedan"),
            QStringLiteral("12"), QStringLiteral("24,310"));
        addAutomobile(db, ctx.CurrentUseKey, QStringLiteral("Pickup Truck"),
            QStringLiteral("31,200"), QStringLiteral("58,944"));
        FillUpForm f;
        f.automobile = sedan;
        f.station = QStringLiteral("Corner Fuel");
        f.price = QStringLiteral("3.159");
        const struct {
            const char* date;
            const char* odometer;
            const char* gallons;
        } earlier[] = {{"11/2/26", "23,388", "11.204"}, {"11/17/26", "23,702", "10.876"},
            {"12/1/26", "24,031", "11.530"}};
        for (const auto& e : earlier) {
            f.date = QLatin1String(e.date);
            f.odometer = QLatin1String(e.odometer);
            f.gallons = QLatin1String(e.gallons);
            addFillUp(db, ctx, f);
        }
    }
    window.resize(session.windowSize);

    ChildScreen* us = typedFillUp(window, QStringLiteral("Family Sedan"),
        {QStringLiteral("Highway 9 Gas & Go"), QStringLiteral("24,347"), QStringLiteral("10.482"),
            QStringLiteral("3.189"), QStringLiteral("87"),
            QStringLiteral("Filled up before the trip to the lake.")});
    session.shoot(&window, QStringLiteral("LogGas"));
    cancel(us);

    ctx.settings.setValue(QStringLiteral("Options"), QStringLiteral("USMeas"), QStringLiteral("1"));
    ChildScreen* metric = typedFillUp(window, QStringLiteral("Pickup Truck"),
        {QStringLiteral("Station Nord"), QStringLiteral("59,412"), QStringLiteral("61.35"),
            QStringLiteral("1.789"), QStringLiteral("95"), {}});
    session.shoot(&window, QStringLiteral("LogGas-metric"));
    cancel(metric);
    ctx.settings.setValue(QStringLiteral("Options"), QStringLiteral("USMeas"), QStringLiteral("0"));

    window.showHelp(1, 50, QStringLiteral("LogGas"));
    if (HelpViewer* help = window.helpViewer()) {
        help->resize(900, 650);
        session.shoot(help, QStringLiteral("LogGas-help"));
        help->close();
    }
}
