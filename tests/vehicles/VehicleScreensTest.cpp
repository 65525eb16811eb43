#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"
#include "VehicleFixture.h"

#include "vehicles/Aut.h"
#include "vehicles/AutIns.h"
#include "vehicles/AutRec.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// The vehicle, insurance and parts screens as a user works them: typing, Save and Cancel,
// the starter question, the focus after a refusal, the screens opened over the vehicle
// screen, and the running premium total.
class VehicleScreensTest : public QObject {
    Q_OBJECT

private:
    struct Env {
        Env()
            : workspace(*env.ctx)
        {
            env.createOpenDatabase();
        }
        Database db() const { return Database::open(env.ctx->CurrentDbPath); }

        TestEnv env;
        TestWorkspace workspace;
    };

    template <typename T = QLineEdit> static T* child(QWidget* screen, const char* name)
    {
        T* widget = screen->findChild<T*>(QLatin1String(name));
        if (!widget)
            qWarning("no control %s", name);
        return widget;
    }

    static void type(QWidget* screen, const char* field, const QString& text)
    {
        QLineEdit* edit = child(screen, field);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    static void click(QWidget* screen, const char* button)
    {
        child<QPushButton>(screen, button)->click();
    }

    // Leaving a field, as Tab or a click elsewhere would.
    static void leave(QWidget* screen, const char* field)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(child(screen, field), &out);
    }

    // The caption shown beside a field, without its access-key marker.
    static QString captionOf(QWidget* screen, const char* field)
    {
        QWidget* target = child<QWidget>(screen, field);
        for (QLabel* label : screen->findChildren<QLabel*>()) {
            if (label->buddy() == target)
                return label->text().remove(QRegularExpression(QStringLiteral("&(?!&)")));
        }
        return {};
    }

    static Aut* addAutomobile(Env& e, bool starterTasks)
    {
        if (starterTasks)
            e.env.prompts.queueYes();
        else
            e.env.prompts.queueNo();
        AddAutomobile(e.workspace);
        return e.workspace.find<Aut>(QStringLiteral("Aut"));
    }

private slots:
    void addsAnAutomobileThroughTheScreen_data()
    {
        QTest::addColumn<bool>("starterTasks");
        QTest::newRow("with the starter tasks") << true;
        QTest::newRow("without") << false;
    }

    void addsAnAutomobileThroughTheScreen()
    {
        QFETCH(bool, starterTasks);
        Env e;
        QSignalSpy saved(&e.env.ctx->changes, &ChangeNotifier::automobileSaved);
        Aut* aut = addAutomobile(e, starterTasks);
        QVERIFY(aut);
        QCOMPARE(aut->mode(), VehicleMode::Add);
        QCOMPARE(e.env.ctx->CurrentAutKey, 1);

        // The question comes once the screen is there, as a notice with Yes as the default.
        const QList<ScriptedPrompts::Shown> shown = e.env.prompts.shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, ScriptedPrompts::Shown::Kind::Question);
        QCOMPARE(shown[0].text,
            QStringLiteral("Do you want the program to create a startup set of "
                           "automotive tasks for this new automobile?"));
        QCOMPARE(shown[0].icon, Prompts::Icon::Information);
        QCOMPARE(shown[0].defaultAnswer, Prompts::Answer::Yes);
        QCOMPARE(rowCount(e.db(), "AutCat", "CatAut", 1), starterTasks ? 88 : 0);

        QCOMPARE(child(aut, "AutOdo")->text(), QStringLiteral("0"));
        QVERIFY(child<QCheckBox>(aut, "AutProc")->isChecked());
        QVERIFY(child<QCheckBox>(aut, "AutStrChk")->isChecked());

        type(aut, "AutNam", QStringLiteral("Family Van"));
        type(aut, "AutPurDate", QStringLiteral("3/5/2024"));
        type(aut, "AutPrice", QStringLiteral("23,450"));
        type(aut, "AutStrMile", QStringLiteral("500"));
        type(aut, "AutOdo", QStringLiteral("900"));
        child<QCheckBox>(aut, "AutStrChk")->click();
        click(aut, "btnSave");

        QVERIFY(!e.workspace.findScreen(QStringLiteral("Aut")));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(e.env.prompts.shown().size(), 1);
        const Database db = e.db();
        const QVariantMap row = storedRow(db, "Aut", "AutKey", 1);
        QCOMPARE(row.value("AutNam").toString(), QStringLiteral("Family Van"));
        QCOMPARE(row.value("AutPrice").toDouble(), 23450.0);
        QCOMPARE(row.value("AutOdo").toInt(), 900);
        QCOMPARE(row.value("AutOdoDate").toString(), QStringLiteral("2026-12-15"));
        QCOMPARE(row.value("AutProc").toInt(), -1);
        QCOMPARE(row.value("AutStrChk").toInt(), 0);
        QCOMPARE(purchaseRow(db, 1).value("LogOdo").toInt(), 500);
        QCOMPARE(purchaseRow(db, 1).value("LogDate").toString(), QStringLiteral("2024-03-05"));
    }

    void cancelInAddModeRemovesWhatWasMade()
    {
        Env e;
        Aut* aut = addAutomobile(e, true);
        type(aut, "AutNam", QStringLiteral("Never Mind"));
        click(aut, "btnCancel");
        QVERIFY(!e.workspace.findScreen(QStringLiteral("Aut")));
        const Database db = e.db();
        for (const auto& [table, column] : {std::pair {"AutCat", "CatAut"}, {"AutIns", "InsKey"},
                 {"AutRec", "RecKey"}, {"Log", "LogAut"}, {"Aut", "AutKey"}})
            QCOMPARE(rowCount(db, table, column, 1), 0);
    }

    void aRefusalPutsTheFocusOnTheField_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("leading blank") << false << "AutNam"
                                       << " Car"
                                       << "Automobile Name is a required field";
        QTest::newRow("long licence") << false << "AutLicNbr"
                                      << "ABC-123-XYZ"
                                      << "License Number cannot excede 10 characters";
        QTest::newRow("no date") << false << "AutPurDate"
                                 << ""
                                 << "Date Purchased is a required field";
        QTest::newRow("odometer in miles") << false << "AutOdo"
                                           << "lots"
                                           << "Current Mileage is not a valid number";
        QTest::newRow("odometer in kilometres") << true << "AutOdo"
                                                << "lots"
                                                << "Current Kilometers is not a valid number";
        QTest::newRow("purchase in kilometres") << true << "AutStrMile"
                                                << "x"
                                                << "Purchase Kilometers is not a valid number";
    }

    void aRefusalPutsTheFocusOnTheField()
    {
        QFETCH(bool, metric);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Env e;
        e.env.settings->setValue(QStringLiteral("Options"), QStringLiteral("USMeas"),
            metric ? QStringLiteral("1") : QStringLiteral("0"));
        Aut* aut = addAutomobile(e, false);
        e.env.prompts.clear();
        type(aut, "AutNam", QStringLiteral("Sedan"));
        type(aut, "AutPurDate", QStringLiteral("1/2/2025"));
        QLineEdit* edit = child(aut, qPrintable(field));
        edit->setText(text);
        child(aut, "AutVinNbr")->setFocus();
        click(aut, "btnSave");

        QCOMPARE(e.env.prompts.messages(), QStringList {message});
        QCOMPARE(e.env.prompts.shown().first().icon, Prompts::Icon::Information);
        QCOMPARE(aut->focusWidget(), edit);
        QCOMPARE(e.workspace.find<Aut>(QStringLiteral("Aut")), aut);
        QCOMPARE(rowCount(e.db(), "Aut", "AutKey", aut->autKey()), 0);
    }

    void metricCaptions_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("miles") << false
                               << QStringList {
                                      "Purchase Mileage", "Ending Mileage", "Current Mileage"};
        QTest::newRow("kilometres")
            << true
            << QStringList {"Purchase Kilometers", "Ending Kilometers", "Current Kilometers"};
    }

    void metricCaptions()
    {
        QFETCH(bool, metric);
        QFETCH(QStringList, captions);
        Env e;
        e.env.settings->setValue(QStringLiteral("Options"), QStringLiteral("USMeas"),
            metric ? QStringLiteral("1") : QStringLiteral("0"));
        Aut* aut = addAutomobile(e, false);
        QCOMPARE((QStringList {captionOf(aut, "AutStrMile"), captionOf(aut, "AutLseEndMile"),
                     captionOf(aut, "AutOdo")}),
            captions);
        QCOMPARE(captionOf(aut, "AutPurCity"), QStringLiteral("City, State & Zip"));
        QCOMPARE(child<QPushButton>(aut, "btnParts")->text().remove(QRegularExpression("&(?!&)")),
            QStringLiteral("Recommended Parts & Fluids"));
    }

    void tabOrderFollowsTheFields()
    {
        Env e;
        Aut* aut = addAutomobile(e, false);
        const QStringList expected {"AutNam", "AutVinNbr", "AutLicNbr", "AutPurDlr", "AutPurAdr1",
            "AutPurCity", "AutPurSt", "AutPurZip", "AutPurSlsmn", "AutPurSlsmnPh", "AutPurSlsMgr",
            "AutPurSlsMgrPh", "AutPurRepTech", "AutPurRepTechPh", "AutPurDate", "AutPrice",
            "AutStrMile", "AutLseMths", "AutLseEndMile", "AutOdo", "AutProc", "AutStrChk",
            "btnTasks", "btnInsurance", "btnParts", "btnSave", "btnCancel"};
        QStringList order;
        QWidget* w = child<QWidget>(aut, "AutNam");
        for (int i = 0; i < 200 && order.size() < expected.size(); ++i, w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty())
                order.append(w->objectName());
        }
        QCOMPARE(order, expected);
    }

    void insuranceAndPartsKeepTheUnsavedEntries()
    {
        Env e;
        Aut* aut = addAutomobile(e, false);
        type(aut, "AutNam", QStringLiteral("Keep Me"));
        type(aut, "AutOdo", QStringLiteral("1,234"));
        type(aut, "AutPurDate", QStringLiteral("6/7/2021"));

        click(aut, "btnInsurance");
        auto* insurance = e.workspace.find<AutIns>(QStringLiteral("AutIns"));
        QVERIFY(insurance);
        QCOMPARE(insurance->autKey(), aut->autKey());
        // Asked for again while open: the same screen comes forward.
        click(aut, "btnInsurance");
        QCOMPARE(e.workspace.area().subWindowList().size(), 2);
        type(insurance, "InsPlcyNbr", QStringLiteral("P-1"));
        type(insurance, "InsLiab", QStringLiteral("300"));
        click(insurance, "btnSave");
        QVERIFY(!e.workspace.findScreen(QStringLiteral("AutIns")));

        click(aut, "btnParts");
        auto* parts = e.workspace.find<AutRec>(QStringLiteral("AutRec"));
        QVERIFY(parts);
        type(parts, "RecOct", QStringLiteral("87"));
        click(parts, "btnCancel");
        QVERIFY(!e.workspace.findScreen(QStringLiteral("AutRec")));

        QCOMPARE(child(aut, "AutNam")->text(), QStringLiteral("Keep Me"));
        QCOMPARE(child(aut, "AutOdo")->text(), QStringLiteral("1,234"));
        click(aut, "btnSave");
        QCOMPARE(e.env.prompts.messages().size(), 1); // the starter question only
        const Database db = e.db();
        QCOMPARE(storedRow(db, "Aut", "AutKey", 1).value("AutNam").toString(),
            QStringLiteral("Keep Me"));
        QCOMPARE(storedRow(db, "AutIns", "InsKey", 1).value("InsLiab").toDouble(), 300.0);
        QCOMPARE(storedRow(db, "AutIns", "InsKey", 1).value("InsPlcyNbr").toString(),
            QStringLiteral("P-1"));
        QVERIFY(storedRow(db, "AutRec", "RecKey", 1).value("RecOct").isNull());
    }

    // At the main window's first size (640 x 483, less its menu bar) the insurance screen
    // scrolls only downwards.
    void insuranceAtTheFirstWindowSizeScrollsOnlyDownwards()
    {
        Env e;
        e.workspace.area().resize(640, 460);
        Aut* aut = addAutomobile(e, false);
        click(aut, "btnInsurance");
        auto* insurance = e.workspace.find<AutIns>(QStringLiteral("AutIns"));
        QVERIFY(insurance);
        QCoreApplication::processEvents();
        auto* page = insurance->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
        QVERIFY(page);
        QCOMPARE(page->horizontalScrollBar()->maximum(), 0);
        QVERIFY(page->verticalScrollBar()->maximum() > 0);
    }

    void leavingAPremiumUpdatesTheTotal()
    {
        Env e;
        Aut* aut = addAutomobile(e, false);
        click(aut, "btnInsurance");
        auto* insurance = e.workspace.find<AutIns>(QStringLiteral("AutIns"));
        QLabel* total = child<QLabel>(insurance, "lblTotal");
        QCOMPARE(total->text(), QStringLiteral("$0.00"));

        type(insurance, "InsLiab", QStringLiteral("500"));
        QCOMPARE(total->text(), QStringLiteral("$0.00")); // not while typing
        leave(insurance, "InsLiab");
        QCOMPARE(total->text(), QStringLiteral("$500.00"));
        QCOMPARE(child(insurance, "InsLiab")->text(), QStringLiteral("$500.00"));

        type(insurance, "InsComp", QStringLiteral("120.5"));
        leave(insurance, "InsComp");
        QCOMPARE(total->text(), QStringLiteral("$620.50"));

        type(insurance, "InsDed", QStringLiteral("1000"));
        leave(insurance, "InsDed");
        QCOMPARE(total->text(), QStringLiteral("$620.50"));
        QCOMPARE(child(insurance, "InsDed")->text(), QStringLiteral("1000"));

        type(insurance, "InsUP03", QStringLiteral("614"));
        leave(insurance, "InsUP03");
        QCOMPARE(total->text(), QStringLiteral("$1234.50"));
        type(insurance, "InsComp", QStringLiteral("734.5"));
        leave(insurance, "InsComp");
        QCOMPARE(child(insurance, "InsComp")->text(), QStringLiteral("$734.50"));
        type(insurance, "InsComp", QStringLiteral("1234.5"));
        leave(insurance, "InsComp");
        QCOMPARE(child(insurance, "InsComp")->text(), QStringLiteral("$1,234.50"));
        QCOMPARE(total->text(), QStringLiteral("$2348.50"));

        // Cancel keeps the stored row as it was.
        click(insurance, "btnCancel");
        QVERIFY(storedRow(e.db(), "AutIns", "InsKey", 1).value("InsLiab").isNull());
    }

    void insuranceRefusalPutsTheFocusOnTheField()
    {
        Env e;
        Aut* aut = addAutomobile(e, false);
        click(aut, "btnInsurance");
        auto* insurance = e.workspace.find<AutIns>(QStringLiteral("AutIns"));
        e.env.prompts.clear();
        type(insurance, "InsAgtZip", QString(16, QLatin1Char('9')));
        type(insurance, "InsRentCar", QStringLiteral("plenty"));
        click(insurance, "btnSave");
        QCOMPARE(e.env.prompts.messages(), QStringList {"Zip cannot excede 15 characters"});
        QCOMPARE(insurance->focusWidget(), child(insurance, "InsAgtZip"));
        QVERIFY(e.workspace.findScreen(QStringLiteral("AutIns")));
    }

    void partsRefusalNamesTheRearPressure()
    {
        Env e;
        Aut* aut = addAutomobile(e, false);
        click(aut, "btnParts");
        auto* parts = e.workspace.find<AutRec>(QStringLiteral("AutRec"));
        e.env.prompts.clear();
        type(parts, "RecSprkPlg", QString(20, QLatin1Char('S')));
        type(parts, "RecTirePrsR", QStringLiteral("35 psi cold"));
        click(parts, "btnSave");
        QCOMPARE(e.env.prompts.messages(),
            QStringList {"Tire Pressure (Rear) cannot excede 10 characters"});
        QCOMPARE(parts->focusWidget(), child(parts, "RecTirePrsR"));
        type(parts, "RecTirePrsR", QStringLiteral("35 psi"));
        click(parts, "btnSave");
        QVERIFY(!e.workspace.findScreen(QStringLiteral("AutRec")));
        QCOMPARE(storedRow(e.db(), "AutRec", "RecKey", 1).value("RecSprkPlg").toString(),
            QString(20, QLatin1Char('S')));
    }

    void cancellingANewAutomobileClosesItsOpenInsuranceScreen()
    {
        Env e;
        Aut* aut = addAutomobile(e, false);
        click(aut, "btnInsurance");
        QVERIFY(e.workspace.findScreen(QStringLiteral("AutIns")));
        click(aut, "btnCancel");
        QVERIFY(!e.workspace.findScreen(QStringLiteral("AutIns")));
        QCOMPARE(rowCount(e.db(), "AutIns", "InsKey", 1), 0);
    }

    void modifiesAnAutomobile()
    {
        Env e;
        Aut* added = addAutomobile(e, false);
        type(added, "AutNam", QStringLiteral("Coupe"));
        type(added, "AutPurDate", QStringLiteral("1/2/2020"));
        type(added, "AutOdo", QStringLiteral("5000"));
        click(added, "btnSave");
        e.env.clock.set(QDate(2027, 1, 10));
        e.env.ctx->CurrentUseKey = 2;

        QSignalSpy saved(&e.env.ctx->changes, &ChangeNotifier::automobileSaved);
        ModifyAutomobile(e.workspace, 1);
        Aut* aut = e.workspace.find<Aut>(QStringLiteral("Aut"));
        QVERIFY(aut);
        QCOMPARE(aut->mode(), VehicleMode::Modify);
        QCOMPARE(e.env.ctx->AutMode, 2);
        QCOMPARE(child(aut, "AutNam")->text(), QStringLiteral("Coupe"));
        QCOMPARE(child(aut, "AutPurDate")->text(), QStringLiteral("1/2/2020"));
        QCOMPARE(child(aut, "AutOdo")->text(), QStringLiteral("5,000"));
        type(aut, "AutNam", QStringLiteral("Red Coupe"));
        click(aut, "btnSave");
        QCOMPARE(saved.count(), 1);
        QVariantMap row = storedRow(e.db(), "Aut", "AutKey", 1);
        QCOMPARE(row.value("AutNam").toString(), QStringLiteral("Red Coupe"));
        QCOMPARE(row.value("AutOdoDate").toString(), QStringLiteral("2026-12-15"));
        QCOMPARE(row.value("AutUse").toInt(), 2);

        // Cancel in modify mode removes nothing.
        ModifyAutomobile(e.workspace, 1);
        aut = e.workspace.find<Aut>(QStringLiteral("Aut"));
        type(aut, "AutOdo", QStringLiteral("6000"));
        click(aut, "btnCancel");
        row = storedRow(e.db(), "Aut", "AutKey", 1);
        QCOMPARE(row.value("AutOdo").toInt(), 5000);
        QCOMPARE(rowCount(e.db(), "AutIns", "InsKey", 1), 1);
        QCOMPARE(rowCount(e.db(), "Log", "LogAut", 1), 1);
    }

    void aMissingAutomobileIsReportedOnce()
    {
        Env e;
        ModifyAutomobile(e.workspace, 42);
        QVERIFY(!e.workspace.findScreen(QStringLiteral("Aut")));
        QCOMPARE(e.env.prompts.messages().size(), 1);
        QVERIFY(e.env.prompts.lastMessage().contains(QStringLiteral("no longer exists")));
    }

    void helpTopicIsFifty_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("vehicle") << "Aut";
        QTest::newRow("insurance") << "AutIns";
        QTest::newRow("parts") << "AutRec";
    }

    void helpTopicIsFifty()
    {
        QFETCH(QString, screen);
        Env e;
        Aut* aut = addAutomobile(e, false);
        click(aut, "btnInsurance");
        click(aut, "btnParts");
        ChildScreen* shown = e.workspace.findScreen(screen);
        QVERIFY(shown);
        const QList<QMenu*> menus = shown->menus();
        QCOMPARE(menus.size(), 1);
        QAction* topic = menus[0]->actions().value(0);
        QCOMPARE(topic->shortcut(), QKeySequence(Qt::Key_F1));
        topic->trigger();
        QCOMPARE(e.workspace.helpRequests.size(), 1);
        QCOMPARE(e.workspace.helpRequests[0].command, 1);
        QCOMPARE(e.workspace.helpRequests[0].context, 50);
        QCOMPARE(e.workspace.helpRequests[0].section, screen);
    }
};

DRIVETALLY_TEST_MAIN(VehicleScreensTest)
#include "VehicleScreensTest.moc"
