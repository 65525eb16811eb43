#include "DueFixture.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "common/Format.h"
#include "shell/StartupCheckWindow.h"
#include "tasks/AutChk.h"
#include "tasks/Chk.h"
#include "tasks/DueCheck.h"
#include "ui/FormattedEdit.h"
#include "vehicles/OdometerQuestion.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using fixture::Car;

namespace {

const QString kTask(10, QLatin1Char(' '));
const QString kOverdue(20, QLatin1Char(' '));

QStringList itemsOf(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList itemsOf(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

QLocale localeNamed(const QString& name)
{
    return name == QLatin1String("C") ? QLocale::c() : QLocale(name);
}

} // namespace

// The task check and the start-up check as a user works them.
class AutChkTest : public QObject {
    Q_OBJECT

private:
    // A database with a sedan (an oil change due by distance), a wagon (nothing due) and an
    // inactive truck; today is 15 December 2026.
    struct TaskCheck {
        TaskCheck()
            : ws(*env.ctx)
        {
            env.createOpenDatabase();
            Database db = Database::open(env.ctx->CurrentDbPath);
            sedan = fixture::addCar(db, {"Sedan", 14250, QDate(2026, 11, 1), QDate(2026, 1, 1)});
            wagon = fixture::addCar(db, {"Wagon", 900, QDate(2026, 11, 1), QDate(2026, 1, 1)});
            fixture::addCar(db, {"Truck", 1, QDate(2026, 11, 1), QDate(2026, 1, 1), {}, false});
            fixture::addDueTask(db, sedan, QStringLiteral("Oil"), {}, 3000, {}, 10000);
            fixture::addDueTask(db, wagon, QStringLiteral("Wash"), 1, {}, QDate(2026, 11, 25));
        }
        AutChk* open()
        {
            ShowTaskCheck(ws);
            screen = ws.find<AutChk>(QStringLiteral("AutChk"));
            if (screen) {
                QObject::connect(screen, &AutChk::printRequested, screen,
                    [this](const ReportRequest& r) { requests.append(r); });
            }
            return screen;
        }
        template <typename W> W* field(const char* name) const
        {
            return screen->findChild<W*>(QLatin1String(name));
        }
        void choose(const QString& name)
        {
            auto* box = field<QComboBox>("AutKey");
            box->setCurrentIndex(box->findText(name));
        }
        void click(const char* name) { field<QPushButton>(name)->click(); }
        QStringList list() const { return itemsOf(field<QListWidget>("lstMntChk")); }
        QString setting(const char* key) const
        {
            return env.settings->value(QStringLiteral("MntChk"), QLatin1String(key));
        }

        TestEnv env;
        TestWorkspace ws;
        qint32 sedan = 0;
        qint32 wagon = 0;
        QPointer<AutChk> screen;
        QList<ReportRequest> requests;
    };

private slots:
    void opensWithTheActiveAutomobilesAndTheSettings()
    {
        TaskCheck t;
        t.env.settings->setValue(QStringLiteral("MntChk"), QStringLiteral("MileChk"), "1");
        t.env.settings->setValue(QStringLiteral("MntChk"), QStringLiteral("PadDays"), "14");
        t.env.settings->setValue(QStringLiteral("MntChk"), QStringLiteral("PadMiles"), "500");
        QVERIFY(t.open());
        auto* box = t.field<QComboBox>("AutKey");
        QCOMPARE(itemsOf(box), QStringList({"*** All Active ***", "Sedan", "Wagon"}));
        QCOMPARE(box->itemData(0).toInt(), 0);
        QCOMPARE(box->itemData(1).toInt(), t.sedan);
        QCOMPARE(box->currentIndex(), -1);
        QVERIFY(!box->isEditable());
        QVERIFY(t.field<QCheckBox>("cboxMileChk")->isChecked());
        QCOMPARE(t.field<QLineEdit>("tboxPadDays")->text(), QStringLiteral("14"));
        QCOMPARE(t.field<QLineEdit>("tboxPadMiles")->text(), QStringLiteral("500"));
        QVERIFY(t.field<QPushButton>("btnPrint")->isHidden());
        QCOMPARE(t.field<QLabel>("lblHeading")->text(), QStringLiteral("Automotive Task Check"));
        t.screen->findChild<QAction*>(QStringLiteral("mnuHelpTopic"))->trigger();
        QCOMPARE(t.ws.helpRequests.value(0).context, 80);
        QCOMPARE(t.ws.helpRequests.value(0).section, QStringLiteral("AutChk"));

        // A second Task Check brings this one forward.
        ShowTaskCheck(t.ws);
        QCOMPARE(t.ws.area().subWindowList().size(), 1);
        t.click("btnExit");
        QVERIFY(!t.ws.findScreen(QStringLiteral("AutChk")));
    }

    void metricWordsAndNoActiveAutomobile()
    {
        TestEnv env;
        TestWorkspace ws(*env.ctx);
        env.createOpenDatabase();
        env.settings->setValue(QStringLiteral("Options"), QStringLiteral("USMeas"), "1");
        ShowTaskCheck(ws);
        auto* screen = ws.find<AutChk>(QStringLiteral("AutChk"));
        QVERIFY(screen);
        QStringList captions;
        for (const QLabel* label : screen->findChildren<QLabel*>())
            captions << label->text();
        QVERIFY(captions.contains(QStringLiteral("Pad &Kilometers")));
        QCOMPARE(screen->findChild<QComboBox*>(QStringLiteral("AutKey"))->count(), 0);
        screen->findChild<QLineEdit*>(QStringLiteral("tboxPadMiles"))->setText("far");
        screen->findChild<QPushButton*>(QStringLiteral("btnProcess"))->click();
        QCOMPARE(env.prompts.messages(), QStringList({"Automobile is a required field"}));
    }

    // The checks in order, each with its field focused; nothing is saved until they pass.
    void processRefusesInOrder()
    {
        TaskCheck t;
        QVERIFY(t.open());
        t.field<QLineEdit>("tboxPadDays")->setText(QStringLiteral("soon"));
        t.field<QLineEdit>("tboxPadMiles")->setText(QStringLiteral("far"));
        t.click("btnProcess");
        QCOMPARE(t.screen->focusWidget(), t.field<QComboBox>("AutKey"));
        t.choose(QStringLiteral("Sedan"));
        t.click("btnProcess");
        QCOMPARE(t.screen->focusWidget(), t.field<QLineEdit>("tboxPadDays"));
        t.field<QLineEdit>("tboxPadDays")->clear();
        t.click("btnProcess");
        QCOMPARE(t.screen->focusWidget(), t.field<QLineEdit>("tboxPadMiles"));
        QCOMPARE(t.env.prompts.messages(),
            QStringList({"Automobile is a required field", "Pad Days is not a valid number",
                "Pad Mileage is not a valid number"}));
        QVERIFY(t.list().isEmpty());
        QVERIFY(t.field<QPushButton>("btnPrint")->isHidden());
        QVERIFY(!t.env.settings->contains(QStringLiteral("MntChk"), QStringLiteral("PadDays")));
    }

    // Process lists, saves the settings and shows Print Preview; printing another automobile
    // than the one processed is refused; the request carries the processed automobile.
    void processThenPrint()
    {
        TaskCheck t;
        QVERIFY(t.open());
        t.choose(QStringLiteral("*** All Active ***"));
        t.field<QLineEdit>("tboxPadDays")->setText(QStringLiteral("30"));
        t.click("btnProcess");
        QCOMPARE(t.list(),
            QStringList({"Sedan", kTask + "Oil", kOverdue + "1,250 miles overdue", "Wagon",
                kTask + "Wash", kOverdue + "20 days overdue"}));
        QVERIFY(t.field<QPushButton>("btnPrint")->isVisible());
        QCOMPARE(t.setting("MileChk"), QStringLiteral("0"));
        QCOMPARE(t.setting("PadDays"), QStringLiteral("30"));
        QCOMPARE(t.setting("PadMiles"), QString());
        QVERIFY(t.env.prompts.messages().isEmpty());

        t.choose(QStringLiteral("Wagon"));
        t.click("btnPrint");
        QCOMPARE(t.env.prompts.messages(), QStringList({DueCheckText::changedAutomobile()}));
        QCOMPARE(t.env.prompts.shown().last().icon, Prompts::Icon::None);
        QVERIFY(t.requests.isEmpty());

        t.choose(QStringLiteral("*** All Active ***"));
        t.click("btnPrint");
        QCOMPARE(t.requests.size(), 1);
        QCOMPARE(t.requests[0], taskCheckPrintRequest(t.env.ctx->CurrentDbPath, 0));

        t.choose(QStringLiteral("Wagon"));
        t.field<QLineEdit>("tboxPadDays")->clear();
        t.click("btnProcess");
        QCOMPARE(t.list(), QStringList({"Wagon", DueCheckText::noneNeeded()}));
        t.click("btnPrint");
        QCOMPARE(t.requests.last().formula,
            QStringLiteral("{RptChk.RptChkAut} = ") + QString::number(t.wagon));
        QCOMPARE(fixture::reportRows(Database::open(t.env.ctx->CurrentDbPath)), QStringList());
    }

    void mileagePromptFromTheScreen()
    {
        TaskCheck t;
        QVERIFY(t.open());
        t.choose(QStringLiteral("Sedan"));
        t.field<QCheckBox>("cboxMileChk")->setChecked(true);
        t.env.prompts.queueText(QStringLiteral("lots"));
        t.env.prompts.queueText(QStringLiteral("13,000"));
        t.click("btnProcess");
        QCOMPARE(t.env.prompts.messages(), QStringList({notAValidNumber()}));
        QCOMPARE(t.list(), QStringList({"Sedan", DueCheckText::noneNeeded()}));
        QCOMPARE(t.setting("MileChk"), QStringLiteral("1"));
        QCOMPARE(fixture::value(Database::open(t.env.ctx->CurrentDbPath),
                     "SELECT AutOdo || ' ' || AutOdoDate FROM Aut WHERE AutKey = ?", {t.sedan})
                     .toString(),
            QStringLiteral("13000 2026-12-15"));
    }

    // A run the database refuses keeps the last list and its print.
    void aFailedRunKeepsTheLastResult()
    {
        TaskCheck t;
        QVERIFY(t.open());
        t.choose(QStringLiteral("Sedan"));
        t.click("btnProcess");
        const QStringList before = t.list();
        Database::open(t.env.ctx->CurrentDbPath).exec(QStringLiteral("DROP TABLE RptChk"));
        t.choose(QStringLiteral("Wagon"));
        t.click("btnProcess");
        QCOMPARE(t.env.prompts.messages().size(), 1);
        QVERIFY(t.env.prompts.lastMessage().contains(QStringLiteral("Nothing of it was saved")));
        QCOMPARE(t.list(), before);
        QCOMPARE(t.screen->processedAutomobile(), std::optional<qint32>(t.sedan));
    }

    // What a user types in their locale reads as they meant it, and the list speaks it back.
    void inEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char* name : {"en_US", "en_GB", "de_DE", "fr_FR", "C"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void inEveryLocale()
    {
        QFETCH(QString, locale);
        TaskCheck t;
        const QLocale here = localeNamed(locale);
        QLocale::setDefault(here);
        QVERIFY(t.open());
        t.choose(QStringLiteral("Sedan"));
        auto* padMiles = t.field<FormattedEdit>("tboxPadMiles");
        QTest::keyClicks(padMiles, here.toString(1000).remove(here.groupSeparator()));
        padMiles->reformat(); // as when the field loses the focus
        const QString shownMiles = formatPattern(1000, QStringLiteral("#,##0"), here);
        QCOMPARE(padMiles->text(), shownMiles);
        const QString typedDays = here.toString(2.5, 'f', 1);
        QTest::keyClicks(t.field<QLineEdit>("tboxPadDays"), typedDays);
        t.click("btnProcess");
        QCOMPARE(t.env.prompts.messages(), QStringList());
        const QString line = kOverdue + formatPattern(2250, QStringLiteral("#,###,##0"), here)
            + QStringLiteral(" miles overdue");
        QCOMPARE(t.list().value(2), line);
        // Opened again, the screen shows the look-ahead as it was and reads it the same.
        t.click("btnExit");
        QVERIFY(t.open());
        QCOMPARE(t.field<QLineEdit>("tboxPadMiles")->text(), shownMiles);
        QCOMPARE(t.field<QLineEdit>("tboxPadDays")->text(), typedDays);
        t.choose(QStringLiteral("Sedan"));
        t.click("btnProcess");
        QCOMPARE(t.list().value(2), line);
        QCOMPARE(t.env.prompts.messages(), QStringList());
    }

    // Start-up check: lists what is due with the estimate, and waits for Exit.
    void startupCheckShowsWhatIsDue_data() { inEveryLocale_data(); }

    void startupCheckShowsWhatIsDue()
    {
        QFETCH(QString, locale);
        TestEnv env;
        const QLocale here = localeNamed(locale);
        QLocale::setDefault(here);
        const QString file = env.createOpenDatabase();
        const QDate today = env.clock.today();
        {
            Database db = Database::open(file);
            const qint32 coupe = fixture::addCar(
                db, {"Coupe", 3000, today.addDays(-50), today.addDays(-100), 1000});
            fixture::addDueTask(db, coupe, QStringLiteral("Oil"), {}, 3000, {}, 1000);
        }
        env.settings->setLastDbOpen(file);
        env.ctx->CurrentDbPath.clear();
        const QByteArray before = fileBytes(file);

        StartupCheckWindow window(*env.ctx);
        QSignalSpy ended(&window, &StartupCheckWindow::programEnded);
        window.start();
        Chk* check = window.check();
        QVERIFY(check);
        auto* list = check->findChild<QListWidget*>(QStringLiteral("lstMntChk"));
        QTRY_COMPARE(list->count(), 3);
        QCOMPARE(itemsOf(list),
            QStringList({"Coupe (" + formatPattern(5000, "#,##0", here) + ")", kTask + "Oil",
                kOverdue + formatPattern(1000, "#,###,##0", here) + " miles overdue"}));
        QTest::qWait(300);
        QCOMPARE(ended.count(), 0);
        QCOMPARE(env.ctx->CurrentDbPath, file);
        QCOMPARE(fileBytes(file), before);
        QVERIFY(env.prompts.shown().isEmpty());

        check->findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
        QCOMPARE(ended.count(), 1);
    }

    void startupCheckFrameAndMenu()
    {
        TestEnv env;
        StartupCheckWindow window(*env.ctx);
        QSignalSpy ended(&window, &StartupCheckWindow::programEnded);
        window.start();
        QCOMPARE(window.size(), QSize(442, 372));
        QCOMPARE(window.windowTitle(), QStringLiteral("Drivetally v2.1"));
        const QList<QAction*> menus = window.menuBar()->actions();
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus[0]->text(), QStringLiteral("&File"));
        QCOMPARE(menus[0]->menu()->actions().value(0)->text(), QStringLiteral("E&xit"));
        QCOMPARE(window.check()->findChild<QLabel*>(QStringLiteral("lblHeading"))->text(),
            QStringLiteral("Startup Task Check"));
        menus[0]->menu()->actions().value(0)->trigger();
        QVERIFY(ended.count() >= 1);
    }

    // Nothing due, or nothing to check: the program ends by itself, without a word.
    void startupCheckEndsQuietly_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("nothing due") << "nothing due";
        QTest::newRow("no database named") << "none";
        QTest::newRow("a missing file") << "missing";
        QTest::newRow("another version") << "version";
    }

    void startupCheckEndsQuietly()
    {
        QFETCH(QString, setup);
        TestEnv env;
        const QString file = env.createOpenDatabase();
        {
            Database db = Database::open(file);
            fixture::addCar(db, {"Van", 1200, env.clock.today(), QDate(2026, 1, 1)});
            if (setup == "version")
                db.exec(QStringLiteral("UPDATE Opt SET OptDBVers = 1"));
        }
        env.settings->setLastDbOpen(setup == "none"
                ? QString()
                : (setup == "missing" ? env.path(QStringLiteral("gone.mdb")) : file));
        StartupCheckWindow window(*env.ctx);
        QSignalSpy ended(&window, &StartupCheckWindow::programEnded);
        window.start();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 2000);
        QCOMPARE(window.check()->state(), Chk::State::Ending);
        QCOMPARE(window.check()->findChild<QListWidget*>()->count(), 0);
        QVERIFY(env.prompts.shown().isEmpty());
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

DRIVETALLY_TEST_MAIN(AutChkTest)
#include "AutChkTest.moc"
