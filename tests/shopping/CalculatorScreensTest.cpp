#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "common/NumberParse.h"
#include "shopping/Calculators.h"
#include "shopping/Lease.h"
#include "shopping/Loan.h"
#include "shopping/ScheduleTables.h"
#include "store/Database.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QLocale localeNamed(const QString& name)
{
    return name == QLatin1String("C") ? QLocale::c() : QLocale(name);
}

// A number as a user of the locale types it, without grouping.
QString typed(double value, const QLocale& locale)
{
    return locale.toString(value, 'f', QLocale::FloatingPointShortest)
        .remove(locale.groupSeparator());
}

} // namespace

// The loan and lease calculators as a user works them: by keyboard, in their own locale,
// with the print's checks and the work tables it fills.
class CalculatorScreensTest : public QObject {
    Q_OBJECT

private:
    struct Screen {
        explicit Screen(bool lease)
            : ws(*env.ctx)
        {
            if (lease)
                ShowLease(ws);
            else
                ShowLoan(ws);
            screen = ws.findScreen(lease ? QStringLiteral("Lease") : QStringLiteral("Loan"));
            if (screen) {
                QObject::connect(qobject_cast<CalculatorScreen*>(screen.data()),
                    &CalculatorScreen::printRequested, screen,
                    [this](const ReportRequest& r) { requests.append(r); });
                QApplication::setActiveWindow(&ws.area());
            }
        }
        QLineEdit* field(const char* name) const
        {
            return screen->findChild<QLineEdit*>(QLatin1String(name));
        }
        QString text(const char* name) const { return field(name)->text(); }
        void type(const char* name, const QString& value)
        {
            field(name)->setFocus();
            field(name)->clear();
            // A keyboard types the locale's narrow and non-breaking spaces as plain ones.
            QString keys = value;
            keys.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
            QTest::keyClicks(field(name), keys);
        }
        void click(const char* name)
        {
            screen->findChild<QPushButton*>(QLatin1String(name))->click();
        }
        int rows(const char* table) const
        {
            return Database::open(env.ctx->CurrentDbPath)
                .scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table))
                .toInt();
        }

        TestEnv env;
        TestWorkspace ws;
        QPointer<ChildScreen> screen;
        QList<ReportRequest> requests;
    };

private slots:
    void loanFramesCaptionsAndHelp()
    {
        Screen s(false);
        QVERIFY(s.screen);
        QCOMPARE(s.screen->findChild<QLabel*>(QStringLiteral("lblHeading"))->text(),
            QStringLiteral("Loan Calculator"));
        QStringList frames;
        for (const QGroupBox* box : s.screen->findChildren<QGroupBox*>())
            frames << box->title();
        QCOMPARE(frames,
            QStringList({"Calculate Loan Amount (not needed)", "Calculate Monthly Payment"}));
        QStringList captions;
        for (const QLabel* label : s.screen->findChildren<QLabel*>()) {
            if (label->buddy())
                captions << label->text() + QLatin1Char('>') + label->buddy()->objectName();
        }
        QCOMPARE(captions,
            QStringList({"&Deal/Sticker>LoanDeal", "T&rade-in>LoanTradein",
                "Sales &Tax>LoanSalesTax1", "T&itle Cost>LoanTitleCost", "Ta&gs>LoanTags",
                "Do&wnpayment>LoanDwnpymt", "&Loan Amount>LoanAmt", "I&nterest Rate>LoanIntRate",
                "&Months>LoanMths", "Monthly &Payment>LoanMthPymt"}));
        QVERIFY(s.field("LoanSalesTax2")->isReadOnly());
        QVERIFY(s.field("LoanMthPymt")->isReadOnly());
        QVERIFY(!s.field("LoanAmt")->isReadOnly());
        s.screen->findChild<QAction*>(QStringLiteral("mnuHelpTopic"))->trigger();
        QCOMPARE(s.ws.helpRequests.value(0).context, 210);
        QCOMPARE(s.ws.helpRequests.value(0).section, QStringLiteral("Loan"));
        ShowLoan(s.ws);
        QCOMPARE(s.ws.area().subWindowList().size(), 1);
        s.click("btnExit");
        QVERIFY(!s.ws.findScreen(QStringLiteral("Loan")));
    }

    // By keyboard alone: Enter moves on as Tab does and never presses a button.
    void enterMovesOnAndEntryFieldsSelectTheirText()
    {
        Screen s(false);
        QLineEdit* deal = s.field("LoanDeal");
        deal->setFocus();
        QTest::keyClicks(deal, QStringLiteral("20000"));
        QTest::keyClick(deal, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s.field("LoanTradein"));
        QTest::keyClick(s.field("LoanTradein"), Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), s.field("LoanSalesTax1"));
        // On a button Enter moves on too; nothing is calculated.
        auto* calc = s.screen->findChild<QPushButton*>(QStringLiteral("btnCalc1"));
        calc->setFocus();
        QTest::keyClick(calc, Qt::Key_Return);
        QVERIFY(s.env.prompts.messages().isEmpty());
        QVERIFY(QApplication::focusWidget() != calc);

        deal->setFocus();
        QTRY_COMPARE(deal->selectedText(), QStringLiteral("20000"));
        // Tab into a result leaves its text unselected.
        s.field("LoanMthPymt")->setText(QStringLiteral("386.66"));
        s.field("LoanMths")->setFocus();
        QTest::keyClick(s.field("LoanMths"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.field("LoanMthPymt"));
        QTest::qWait(20);
        QCOMPARE(s.field("LoanMthPymt")->selectedText(), QString());
    }

    // Tab and Enter go through the fields in the order they are typed: the tax worked out
    // beside its percent is passed over (a click still reaches it, to copy it), so that the
    // title cost follows the percent.
    void tabOrder_data()
    {
        QTest::addColumn<bool>("lease");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("loan") << false
                              << QStringList {"LoanDeal", "LoanTradein", "LoanSalesTax1",
                                     "LoanTitleCost", "LoanTags", "LoanDwnpymt", "btnCalc1",
                                     "LoanAmt", "LoanIntRate", "LoanMths", "LoanMthPymt",
                                     "btnCalc2", "btnPrint", "btnExit", "LoanDeal"};
        QTest::newRow("lease") << true
                               << QStringList {"LeaseDeal", "LeaseTradein", "LeaseTitle",
                                      "LeaseTags", "LeaseDwnpymt", "LeaseResidual", "btnCalc1",
                                      "LeaseAmt", "LeaseIntRate", "LeaseMths", "LeaseSalesTax1",
                                      "LeaseMthPymt", "btnCalc2", "btnPrint", "btnExit",
                                      "LeaseDeal"};
    }

    void tabOrder()
    {
        QFETCH(bool, lease);
        QFETCH(QStringList, order);
        Screen s(lease);
        QCOMPARE(QApplication::focusWidget()->objectName(), order.first());
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
            QStringList reached {QApplication::focusWidget()->objectName()};
            while (reached.size() < order.size()) {
                QTest::keyClick(QApplication::focusWidget(), key);
                reached << QApplication::focusWidget()->objectName();
            }
            QCOMPARE(reached, order);
        }
        QLineEdit* tax = s.field(lease ? "LeaseSalesTax2" : "LoanSalesTax2");
        QTest::mouseClick(tax, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), tax);
    }

    // Amounts read grouped thousands as such, and a percent the other convention's decimal
    // mark where it can only be one; a percent that could be either is refused with the
    // message that says how to type it.
    void aDecimalMarkTypedByHabit_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("deal");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        const QString point = QStringLiteral(
            "7,750 could mean 7750 or 7.75.  Please type it without a thousands separator, and "
            "with \".\" as the decimal mark.");
        const QString comma = QStringLiteral(
            "7.750 could mean 7750 or 7,75.  Please type it without a thousands separator, and "
            "with \",\" as the decimal mark.");
        QTest::newRow("en_US") << "en_US"
                               << "20,000"
                               << "6,5"
                               << "7,750" << point;
        QTest::newRow("en_GB") << "en_GB"
                               << "20,000"
                               << "6,5"
                               << "7,750" << point;
        QTest::newRow("de_DE") << "de_DE"
                               << "20.000"
                               << "6.5"
                               << "7.750" << comma;
        QTest::newRow("fr_FR") << "fr_FR"
                               << "20 000"
                               << "6.5"
                               << "7.750" << comma;
        QTest::newRow("C") << "C"
                           << "20,000"
                           << "6,5"
                           << "7,750" << point;
    }

    void aDecimalMarkTypedByHabit()
    {
        QFETCH(QString, locale);
        QFETCH(QString, deal);
        QFETCH(QString, tax);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        Screen s(false);
        QLocale::setDefault(localeNamed(locale));
        s.type("LoanDeal", deal);
        s.type("LoanTradein", QStringLiteral("0"));
        s.type("LoanSalesTax1", tax);
        for (const char* name : {"LoanTitleCost", "LoanTags", "LoanDwnpymt"})
            s.type(name, QStringLiteral("0"));
        s.click("btnCalc1");
        QCOMPARE(s.env.prompts.messages(), QStringList());
        QCOMPARE(s.text("LoanSalesTax2"), QStringLiteral("1300"));

        s.type("LoanAmt", QStringLiteral("10000"));
        s.type("LoanIntRate", rate);
        s.type("LoanMths", QStringLiteral("36"));
        s.click("btnCalc2");
        QCOMPARE(s.env.prompts.messages(), QStringList({message}));
        QCOMPARE(QApplication::focusWidget(), s.field("LoanIntRate"));
        QCOMPARE(s.text("LoanMthPymt"), QString());
    }

    // The Part's example, typed in each locale: tax 900, amount 14,975, payment 312.21; what
    // the fields show reads back as the same numbers.
    void loanInEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char* name : {"en_US", "en_GB", "de_DE", "fr_FR", "C"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void loanInEveryLocale()
    {
        QFETCH(QString, locale);
        Screen s(false);
        const QLocale here = localeNamed(locale);
        QLocale::setDefault(here);
        s.type("LoanDeal", here.toString(20000.0, 'f', 2));
        s.type("LoanTradein", typed(5000, here));
        s.type("LoanSalesTax1", typed(6, here));
        s.type("LoanTitleCost", typed(50, here));
        s.type("LoanTags", typed(25, here));
        s.type("LoanDwnpymt", typed(1000, here));
        s.click("btnCalc1");
        QCOMPARE(s.text("LoanSalesTax2"), QStringLiteral("900"));
        QCOMPARE(s.text("LoanAmt"), QStringLiteral("14975"));
        QCOMPARE(QApplication::focusWidget(), s.field("LoanAmt"));

        s.type("LoanAmt", typed(10000, here));
        s.type("LoanIntRate", typed(7.75, here));
        // Months are whole, in the locale's writing too.
        s.type("LoanMths", typed(1.5, here));
        s.click("btnCalc2");
        QCOMPARE(s.env.prompts.messages(), QStringList({CalculatorText::monthsRange()}));
        QCOMPARE(s.screen->focusWidget(), s.field("LoanMths"));
        QCOMPARE(s.text("LoanMthPymt"), QString());
        s.env.prompts.clear();
        s.type("LoanMths", QStringLiteral("36"));
        s.click("btnCalc2");
        QCOMPARE(s.env.prompts.messages(), QStringList());
        QCOMPARE(s.text("LoanMthPymt"), typed(312.21, here));
        QCOMPARE(parseNumber(s.text("LoanMthPymt"), here), std::optional<double>(312.21));

        // Printed from what the fields show.
        s.env.createOpenDatabase();
        s.click("btnPrint");
        QCOMPARE(s.env.prompts.messages(), QStringList());
        QCOMPARE(s.rows("RptLn2"), 37);
        QCOMPARE(Database::open(s.env.ctx->CurrentDbPath)
                     .scalar(QStringLiteral("SELECT RptLn1Pymt FROM RptLn1"))
                     .toDouble(),
            312.21);
    }

    // Results that no longer fit their inputs are cleared, so a print never mixes them.
    void changingAnInputClearsItsResults()
    {
        Screen s(false);
        s.type("LoanAmt", QStringLiteral("10000"));
        s.type("LoanIntRate", QStringLiteral("7.75"));
        s.type("LoanMths", QStringLiteral("36"));
        s.click("btnCalc2");
        QCOMPARE(s.text("LoanMthPymt"), QStringLiteral("312.21"));
        s.type("LoanMths", QStringLiteral("48"));
        QCOMPARE(s.text("LoanMthPymt"), QString());
        s.env.createOpenDatabase();
        s.click("btnPrint");
        QCOMPARE(s.env.prompts.messages(), QStringList({CalculatorText::calculateFirst()}));
        QCOMPARE(s.rows("RptLn1"), 0);
    }

    // Refusals name the field and put the focus there; the tax is shown even when a later
    // field of the amount is refused.
    void refusalsFocusTheirField()
    {
        Screen s(false);
        s.type("LoanDeal", QStringLiteral("20000"));
        s.type("LoanTradein", QStringLiteral("5000"));
        s.type("LoanSalesTax1", QStringLiteral("6"));
        s.type("LoanTitleCost", QStringLiteral("fifty"));
        s.click("btnCalc1");
        QCOMPARE(s.env.prompts.messages(), QStringList({"Title Cost is not a numeric field"}));
        QCOMPARE(s.text("LoanSalesTax2"), QStringLiteral("900"));
        QCOMPARE(s.text("LoanAmt"), QString());
        QCOMPARE(s.screen->focusWidget(), s.field("LoanTitleCost"));

        s.type("LoanAmt", QStringLiteral("10000"));
        s.type("LoanIntRate", QStringLiteral("0.1"));
        s.type("LoanMths", QStringLiteral("36"));
        s.click("btnCalc2");
        QCOMPARE(s.env.prompts.lastMessage(), CalculatorText::rateTyping());
        QCOMPARE(s.screen->focusWidget(), s.field("LoanIntRate"));
        s.type("LoanIntRate", QStringLiteral("0.2"));
        s.type("LoanMths", QStringLiteral("0"));
        s.click("btnCalc2");
        QCOMPARE(s.env.prompts.lastMessage(), CalculatorText::monthsRange());
        QCOMPARE(s.screen->focusWidget(), s.field("LoanMths"));
        QCOMPARE(s.text("LoanMthPymt"), QString());
    }

    // Print Preview: refused without a database; a second print replaces the first schedule
    // and asks for the print again.
    void loanPrint()
    {
        Screen s(false);
        s.type("LoanAmt", QStringLiteral("10000"));
        s.type("LoanIntRate", QStringLiteral("7.75"));
        s.type("LoanMths", QStringLiteral("36"));
        s.click("btnCalc2");
        s.click("btnPrint");
        QCOMPARE(s.env.prompts.messages(), QStringList({CalculatorText::noDatabase()}));
        QVERIFY(s.requests.isEmpty());

        s.env.createOpenDatabase();
        s.click("btnPrint");
        QCOMPARE(s.rows("RptLn2"), 37);
        s.type("LoanMths", QStringLiteral("12"));
        s.click("btnCalc2");
        s.click("btnPrint");
        QCOMPARE(s.rows("RptLn2"), 13);
        QCOMPARE(s.rows("RptLn1"), 1);
        QCOMPARE(s.requests.size(), 2);
        QCOMPARE(s.requests.last(), loanPrintRequest(s.env.ctx->CurrentDbPath));
        QCOMPARE(s.env.prompts.messages(), QStringList());
    }

    void leaseInEveryLocale_data() { loanInEveryLocale_data(); }

    void leaseInEveryLocale()
    {
        QFETCH(QString, locale);
        Screen s(true);
        QVERIFY(s.screen);
        const QLocale here = localeNamed(locale);
        QLocale::setDefault(here);
        s.type("LeaseDeal", typed(30000, here));
        s.type("LeaseTradein", typed(2000, here));
        s.type("LeaseTitle", typed(75.5, here));
        s.type("LeaseTags", typed(40.125, here));
        s.type("LeaseDwnpymt", typed(1500, here));
        s.click("btnCalc1");
        QCOMPARE(s.env.prompts.messages(), QStringList({"Residual Value is not a numeric field"}));
        QCOMPARE(s.screen->focusWidget(), s.field("LeaseResidual"));
        s.type("LeaseResidual", typed(12000, here));
        s.click("btnCalc1");
        QCOMPARE(s.text("LeaseAmt"), typed(14615.62, here));

        s.type("LeaseAmt", typed(12000, here));
        s.type("LeaseIntRate", typed(6, here));
        s.type("LeaseMths", typed(36, here));
        s.type("LeaseSalesTax1", typed(5, here));
        s.click("btnCalc2");
        QCOMPARE(s.text("LeaseSalesTax2"), typed(18.25, here));
        QCOMPARE(s.text("LeaseMthPymt"), typed(383.31, here));

        s.env.createOpenDatabase();
        s.type("LeaseResidual", QString());
        s.click("btnPrint");
        QCOMPARE(s.env.prompts.lastMessage(), CalculatorText::residualFirst());
        s.type("LeaseResidual", typed(9000, here));
        s.click("btnPrint");
        QCOMPARE(s.requests, QList<ReportRequest>({leasePrintRequest(s.env.ctx->CurrentDbPath)}));
        QCOMPARE(Database::open(s.env.ctx->CurrentDbPath)
                     .scalar(QStringLiteral("SELECT RptLn2Amt FROM RptLn2 WHERE RptLn2Key = 0"))
                     .toDouble(),
            21000.0);
    }

    void leaseCaptions()
    {
        Screen s(true);
        QStringList captions;
        for (const QLabel* label : s.screen->findChildren<QLabel*>()) {
            if (label->buddy())
                captions << label->text() + QLatin1Char('>') + label->buddy()->objectName();
        }
        QCOMPARE(captions,
            QStringList({"&Deal/Sticker>LeaseDeal", "T&rade-in>LeaseTradein",
                "T&itle Cost>LeaseTitle", "Ta&gs>LeaseTags", "Do&wnpayment>LeaseDwnpymt",
                "R&esidual Value at End>LeaseResidual", "&Lease Amount>LeaseAmt",
                "I&nterest Rate>LeaseIntRate", "&Months>LeaseMths", "Sales &Tax>LeaseSalesTax1",
                "Monthly &Payment>LeaseMthPymt"}));
        QVERIFY(s.field("LeaseSalesTax2")->isReadOnly());
        QCOMPARE(s.screen->findChild<QLabel*>(QStringLiteral("lblHeading"))->text(),
            QStringLiteral("Lease Calculator"));
    }
};

DRIVETALLY_TEST_MAIN(CalculatorScreensTest)
#include "CalculatorScreensTest.moc"
