#include "ReportFixture.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "common/DateText.h"
#include "reports/Report.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportChoice.h"
#include "reports/ReportDates.h"
#include "reports/ReportPreview.h"
#include "store/StoreError.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>

using namespace reportfixture;

namespace {

// A report whose rows cannot be read: its database breaks as the preview draws it.
class UnreadableReport final : public ReportSource {
public:
    UnreadableReport() { m_head.title = QStringLiteral("Drivetally v2.1 - Other Transactions"); }
    const ReportHead& head() const override { return m_head; }
    bool play(ReportSink& sink) const override
    {
        sink.beginSection({});
        throw unreadable();
    }
    static StoreError unreadable()
    {
        return StoreError(StoreError::Kind::Damaged, QStringLiteral("reading the report's rows"),
            QStringLiteral("database disk image is malformed"), 11);
    }

private:
    ReportHead m_head;
};

} // namespace

// The Reports screen as a user works it: the automobile list, the exclusive report boxes, the
// date boxes in five regions, the checks with their messages and focus, and what reaches the
// print preview.
class ReportScreenTest : public QObject {
    Q_OBJECT

private:
    struct Screen {
        explicit Screen(bool household = true)
            : ws(*env.ctx)
        {
            env.createOpenDatabase(QStringLiteral("Family Cars.mdb"));
            if (household)
                writeHousehold(Database::open(env.ctx->CurrentDbPath));
            ShowReport(ws);
            report = ws.find<Report>(QStringLiteral("Report"));
            if (report)
                report->setPreviewer(
                    [this](Workspace&, const ReportRequest& request) { requests.append(request); });
        }
        template <typename W> W* field(const char* name) const
        {
            return report->findChild<W*>(QLatin1String(name));
        }
        QComboBox* automobile() const { return field<QComboBox>("AutKey"); }
        QLineEdit* start() const { return field<QLineEdit>("tboxDateStart"); }
        QLineEdit* end() const { return field<QLineEdit>("tboxDateEnd"); }
        QCheckBox* box(const char* name) const { return field<QCheckBox>(name); }
        void choose(const QString& name)
        {
            automobile()->setCurrentIndex(automobile()->findText(name));
        }
        void print() { field<QPushButton>("btnPrint")->click(); }
        QString focused() const
        {
            QWidget* w = report->focusWidget();
            return w ? w->objectName() : QString();
        }
        // The preview of the other transactions, as Print Preview makes it.
        std::unique_ptr<ReportPreviewWindow> otherTransactionsPreview()
        {
            PreparedReport prepared
                = prepareReport({QStringLiteral(" - Other Transactions"), env.ctx->CurrentDbPath,
                                    QString(), QStringLiteral("rptoth.rpt")},
                    env.clock.today());
            if (!prepared.report)
                qFatal("no report: %s", qPrintable(prepared.error));
            return std::make_unique<ReportPreviewWindow>(
                std::move(prepared.report), ws.dialogParent(), env.prompts, env.ctx->CurrentDbPath);
        }

        TestEnv env;
        TestWorkspace ws;
        Report* report = nullptr;
        QList<ReportRequest> requests;
    };

private slots:
    void theScreenOpensWithItsControls()
    {
        Screen s;
        QVERIFY(s.report);
        QStringList entries;
        for (int i = 0; i < s.automobile()->count(); ++i)
            entries << QStringLiteral("%1=%2").arg(
                s.automobile()->itemText(i), s.automobile()->itemData(i).toString());
        QCOMPARE(
            entries, (QStringList {"*** All Active ***=0", "Commuter Sedan=2", "Family Van=1"}));
        QCOMPARE(s.automobile()->currentIndex(), -1);
        QCOMPARE(s.start()->text(), QStringLiteral("1/1/1900"));
        QCOMPARE(s.end()->text(), QStringLiteral("12/31/9999"));
        const QStringList types
            = {"cboxMntApp", "cboxMntMnt", "cboxMntRpr", "cboxMntSaf", "cboxMntOth"};
        const QStringList typeCaptions = {"Appearance", "Maintenance", "Repair", "Safety", "Other"};
        for (int i = 0; i < types.size(); ++i) {
            QCOMPARE(s.box(qPrintable(types[i]))->text(), typeCaptions[i]);
            QVERIFY(s.box(qPrintable(types[i]))->isChecked());
        }
        for (const ReportKindInfo& info : reportKinds()) {
            QCOMPARE(s.box(info.checkBox)->text(), QLatin1String(info.caption));
            QVERIFY(!s.box(info.checkBox)->isChecked());
        }
        QStringList labels;
        for (const QLabel* label : s.report->findChildren<QLabel*>())
            labels << label->text();
        for (const char* caption : {"Reports", "Automobile", "Start Date", "End Date", "(+/-)",
                 "Maintenance Type", "Select Which Report", "Required Fields",
                 "Automobile, Start Date, End Date & Maintenance Type"})
            QVERIFY2(labels.contains(QLatin1String(caption)), caption);
        QCOMPARE(s.field<QPushButton>("btnPrint")->text(), QStringLiteral("Print Preview"));

        s.report->findChild<QAction*>(QStringLiteral("mnuHelpTopic"))->trigger();
        QCOMPARE(s.ws.helpRequests.size(), 1);
        QCOMPARE(s.ws.helpRequests[0].context, 100);
        QCOMPARE(s.ws.helpRequests[0].section, QStringLiteral("Report"));

        s.field<QPushButton>("btnExit")->click();
        QVERIFY(!s.ws.findScreen(QStringLiteral("Report")));
    }

    // A saved or deleted automobile reaches the list; the choice stays where it can.
    void theListFollowsTheAutomobiles()
    {
        Screen s;
        s.choose(QStringLiteral("Family Van"));
        {
            const Database db = Database::open(s.env.ctx->CurrentDbPath);
            db.exec(QStringLiteral("UPDATE Aut SET AutProc = -1 WHERE AutKey = 3"));
        }
        emit s.env.ctx->changes.automobileSaved();
        QCOMPARE(s.automobile()->count(), 4);
        QCOMPARE(s.automobile()->itemText(3), QStringLiteral("Old Pickup"));
        QCOMPARE(s.automobile()->currentText(), QStringLiteral("Family Van"));
        {
            const Database db = Database::open(s.env.ctx->CurrentDbPath);
            db.exec(QStringLiteral("UPDATE Aut SET AutProc = 0 WHERE AutKey = 1"));
        }
        emit s.env.ctx->changes.automobileDeleted(1);
        QCOMPARE(s.automobile()->currentIndex(), -1);
    }

    void withNoActiveAutomobileTheListIsEmpty()
    {
        Screen s(false);
        QCOMPARE(s.automobile()->count(), 0);
        s.box("cboxAutInf")->setChecked(true);
        s.print();
        QCOMPARE(s.env.prompts.messages(), QStringList {ReportText::automobileRequired()});
        QCOMPARE(s.focused(), QStringLiteral("AutKey"));
        QVERIFY(s.requests.isEmpty());
    }

    void reportBoxesExcludeEachOtherButMayAllBeClear()
    {
        Screen s;
        s.box("cboxGas")->setChecked(true);
        s.box("cboxMnt")->setChecked(true);
        QVERIFY(!s.box("cboxGas")->isChecked());
        QVERIFY(s.box("cboxMnt")->isChecked());
        s.box("cboxMnt")->setChecked(false);
        for (const ReportKindInfo& info : reportKinds())
            QVERIFY(!s.box(info.checkBox)->isChecked());
        // The type boxes are independent.
        s.box("cboxMntApp")->setChecked(false);
        QVERIFY(s.box("cboxMntMnt")->isChecked());

        // With no report checked, Print Preview does nothing at all.
        s.choose(QStringLiteral("Family Van"));
        s.print();
        QVERIFY(s.env.prompts.messages().isEmpty());
        QVERIFY(s.requests.isEmpty());
    }

    void checksStopAtTheFirstFailureWithTheFocusOnItsField_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("noTypes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("start") << "cboxCost"
                               << "2/30/2000"
                               << "12/31/9999" << false << ReportText::startDateRequired()
                               << "tboxDateStart";
        QTest::newRow("end") << "cboxOth"
                             << "1/1/1900"
                             << "" << false << ReportText::endDateRequired() << "tboxDateEnd";
        QTest::newRow("order") << "cboxGas"
                               << "10/1/2000"
                               << "2/1/2000" << false << ReportText::startAfterEnd()
                               << "tboxDateStart";
        QTest::newRow("types") << "cboxMnt"
                               << "1/1/1900"
                               << "12/31/9999" << true << ReportText::typeRequired()
                               << "cboxMntApp";
        QTest::newRow("nothing to report")
            << "cboxMnt"
            << "1/1/2000"
            << "12/31/2000" << false << ReportText::noMaintenance() << "btnPrint";
    }

    void checksStopAtTheFirstFailureWithTheFocusOnItsField()
    {
        QFETCH(QString, report);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, noTypes);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Screen s;
        s.choose(QStringLiteral("Family Van"));
        s.box(qPrintable(report))->setChecked(true);
        s.start()->setText(start);
        s.end()->setText(end);
        if (noTypes) {
            for (const char* type :
                {"cboxMntApp", "cboxMntMnt", "cboxMntRpr", "cboxMntSaf", "cboxMntOth"})
                s.box(type)->setChecked(false);
        }
        s.field<QPushButton>("btnPrint")->setFocus();
        s.print();
        QCOMPARE(s.env.prompts.messages(), QStringList {message});
        QCOMPARE(s.focused(), focus);
        QVERIFY(s.requests.isEmpty());
        QCOMPARE(s.start()->text(), start);
    }

    void printPreviewHandsOverTheReportsRequest()
    {
        Screen s;
        s.env.settings->setValue(
            QStringLiteral("Options"), QStringLiteral("USMeas"), QStringLiteral("1"));
        // The units are read when the screen opens.
        s.field<QPushButton>("btnExit")->click();
        ShowReport(s.ws);
        s.report = s.ws.find<Report>(QStringLiteral("Report"));
        s.report->setPreviewer(
            [&s](Workspace&, const ReportRequest& request) { s.requests.append(request); });

        s.choose(QStringLiteral("Family Van"));
        s.box("cboxMnt")->setChecked(true);
        s.start()->setText(QStringLiteral("10/1/2026"));
        s.end()->setText(QStringLiteral("11/15/2026"));
        s.box("cboxMntApp")->setChecked(false);
        s.print();
        QVERIFY(s.env.prompts.messages().isEmpty());
        QCOMPARE(s.requests.size(), 1);
        QCOMPARE(s.requests[0],
            (ReportRequest {QStringLiteral(" - Maintenance Performed"), s.env.ctx->CurrentDbPath,
                QStringLiteral("{Aut.AutKey} = 1"), QStringLiteral("rptmntc.rpt")}));
        // The work table holds the visits of that automobile, range and types.
        const Database db = Database::open(s.env.ctx->CurrentDbPath);
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(RptMntTask, ' | ') FROM RptMnt"))
                     .toString(),
            QStringLiteral("Brake Inspection, Change Oil, Rotate Tires | Brake Inspection | "
                           "Change Oil"));
    }

    // What a date box shows reads back as the same day in every region, "+" and "-" step it
    // and write it with four digits, and a box without a date starts from today.
    void dateBoxesInEveryRegion_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("opening");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "1/1/1900";
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "01/01/1900";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "01.01.1900";
        QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France) << "01/01/1900";
        QTest::newRow("C") << QLocale::c() << "1/1/1900";
    }

    void dateBoxesInEveryRegion()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, opening);
        Screen s;
        QLocale::setDefault(locale);
        s.field<QPushButton>("btnExit")->click();
        ShowReport(s.ws);
        s.report = s.ws.find<Report>(QStringLiteral("Report"));
        s.report->setPreviewer(
            [&s](Workspace&, const ReportRequest& request) { s.requests.append(request); });
        const QDate today = s.env.clock.today();
        QCOMPARE(s.start()->text(), opening);
        QCOMPARE(parseDate(s.start()->text(), today), QDate(1900, 1, 1));
        QCOMPARE(parseDate(s.end()->text(), today), QDate(9999, 12, 31));

        s.start()->setFocus();
        QTest::keyClick(s.start(), Qt::Key_Minus);
        QCOMPARE(parseDate(s.start()->text(), today), QDate(1899, 12, 31));
        QVERIFY(s.start()->text().contains(QStringLiteral("1899")));
        QCOMPARE(s.start()->selectedText(), s.start()->text());
        QTest::keyClick(s.start(), Qt::Key_Plus);
        QTest::keyClick(s.start(), Qt::Key_Plus);
        QCOMPARE(parseDate(s.start()->text(), today), QDate(1900, 1, 2));

        s.end()->setText(QStringLiteral("soon"));
        QTest::keyClick(s.end(), Qt::Key_Plus);
        QCOMPARE(parseDate(s.end()->text(), today), today.addDays(1));
        // Other keys type as usual.
        s.end()->clear();
        QTest::keyClicks(s.end(), QStringLiteral("12"));
        QCOMPARE(s.end()->text(), QStringLiteral("12"));

        // What the boxes show is what the report selects.
        s.end()->setText(reportDateText(QDate(2026, 10, 20), locale));
        s.choose(QStringLiteral("Family Van"));
        s.box("cboxGas")->setChecked(true);
        s.print();
        QCOMPARE(s.env.prompts.messages(), QStringList());
        QCOMPARE(s.requests.size(), 1);
        QCOMPARE(s.requests[0].formula,
            QStringLiteral("{Log.LogAut} = 1 and {Log.LogType} = 'Gas' and {Log.LogDate} >= "
                           "Date(1900,1,2) And {Log.LogDate} <= Date(2026,10,20)"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // A layout that cannot be read is one message; the screen stays as it was.
    void aBadLayoutIsOneMessage()
    {
        Screen s;
        previewReport(s.ws,
            {QStringLiteral(" - Gasoline Transactions"), s.env.ctx->CurrentDbPath, QString(),
                QStringLiteral("nosuch.rpt")});
        QCOMPARE(s.env.prompts.messages().size(), 1);
        QVERIFY(s.env.prompts.lastMessage().startsWith(QStringLiteral("The report layout ")));
        QVERIFY(s.env.prompts.lastMessage().endsWith(QStringLiteral("nosuch.rpt was not found.")));
        s.env.prompts.clear();
        previewReport(s.ws,
            {QStringLiteral(" - Gasoline Transactions"), s.env.ctx->CurrentDbPath,
                QStringLiteral("{Log.LogType} = 'Gas'; DELETE FROM Log"),
                QStringLiteral("rptgas.rpt")});
        QCOMPARE(s.env.prompts.messages(),
            QStringList {QStringLiteral("Selection formula error at position 22: \";\" has no "
                                        "place in a selection formula.")});
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(s.ws.findScreen(QStringLiteral("Report")));
    }

    // Rows that fail while the preview draws them are one message, and the preview closes.
    void aPreviewWhoseRowsFailIsOneMessage()
    {
        Screen s;
        ReportPreviewWindow window(std::make_unique<UnreadableReport>(), s.ws.dialogParent(),
            s.env.prompts, s.env.ctx->CurrentDbPath);
        window.dialog().show();
        QTRY_VERIFY(!window.dialog().isVisible());
        QCOMPARE(
            s.env.prompts.messages(), QStringList {UnreadableReport::unreadable().userMessage()});
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // The preview draws the pages and saves the same report as a PDF file.
    void thePreviewShowsThePagesAndSavesThem()
    {
        Screen s;
        const std::unique_ptr<ReportPreviewWindow> made = s.otherTransactionsPreview();
        ReportPreviewWindow& window = *made;
        QCOMPARE(
            window.dialog().windowTitle(), QStringLiteral("Drivetally v2.1 - Other Transactions"));
        window.dialog().show();
        auto* preview = window.dialog().findChild<QPrintPreviewWidget*>();
        QVERIFY(preview);
        QTRY_COMPARE(preview->pageCount(), 1);
        QVERIFY(window.dialog().findChild<QAction*>(QStringLiteral("mnuSavePdf")));
        const QString pdf = s.env.path(QStringLiteral("Other Transactions.pdf"));
        QCOMPARE(window.saveAsPdf(pdf), QString());
        QVERIFY(fileBytes(pdf).startsWith("%PDF"));
        QVERIFY(window.saveAsPdf(s.env.path(QStringLiteral("no/such/folder/x.pdf")))
                    .startsWith(QStringLiteral("The report could not be saved as ")));
        window.dialog().close();
    }

    // By keyboard alone: Tab reaches every tool of the preview's bar in the order they stand
    // (a tool bar's buttons take no focus of their own), and Ctrl+P prints as the Print tool
    // does, with the system's print dialog.
    void thePreviewByKeyboard()
    {
        Screen s;
        const std::unique_ptr<ReportPreviewWindow> window = s.otherTransactionsPreview();
        QPrintPreviewDialog& dialog = window->dialog();
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QTRY_COMPARE(dialog.findChild<QPrintPreviewWidget*>()->pageCount(), 1);

        const auto name = [](const QWidget* w) {
            if (const auto* tool = qobject_cast<const QToolButton*>(w);
                tool && tool->defaultAction())
                return tool->defaultAction()->text();
            return QString::fromLatin1(w->metaObject()->className());
        };
        // The pages have the focus when the preview opens; Tab goes round the tools and back.
        auto* pages = dialog.findChild<QPrintPreviewWidget*>();
        QVERIFY(pages->isAncestorOf(QApplication::focusWidget()));
        for (int i = 0; i < 3 && pages->isAncestorOf(QApplication::focusWidget()); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QStringList ring;
        while (!pages->isAncestorOf(QApplication::focusWidget()) && ring.size() < 40) {
            ring << name(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY2(ring.size() < 40, qPrintable(ring.join(", ")));
        // Every tool button that is on (on the only page, those for other pages are off), in
        // the order of the bar; the zoom and the page number between them.
        QStringList buttons;
        for (QAction* action : dialog.findChild<QToolBar*>()->actions()) {
            if (!action->isSeparator() && action->isEnabled() && !action->text().isEmpty())
                buttons << action->text();
        }
        for (const QString& tool : {QStringLiteral("Fit width"), QStringLiteral("Zoom in"),
                 QStringLiteral("Print"), QStringLiteral("Save as PDF...")})
            QVERIFY2(buttons.contains(tool), qPrintable(tool));
        QStringList buttonsReached = ring;
        buttonsReached.removeIf([&](const QString& n) { return !buttons.contains(n); });
        QCOMPARE(buttonsReached, buttons);
        QCOMPARE(ring.size(), buttons.size() + 2);
        QVERIFY(ring.contains(QStringLiteral("QComboBox")));
        QVERIFY(ring.contains(QStringLiteral("LineEdit")));

        QAction* print = nullptr;
        for (QAction* action : dialog.findChild<QToolBar*>()->actions()) {
            if (action->text() == QLatin1String("Print"))
                print = action;
        }
        QVERIFY(print);
        QCOMPARE(print->shortcut(), QKeySequence(QKeySequence::Print));
        QSignalSpy printed(print, &QAction::triggered);
        QString asked;
        QTimer answer;
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, &dialog, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal && modal != &dialog) {
                asked = QString::fromLatin1(modal->metaObject()->className());
                modal->reject();
            }
        });
        answer.start();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
        answer.stop();
        QCOMPARE(printed.size(), 1);
        QCOMPARE(asked, QStringLiteral("QPrintDialog"));
        QVERIFY(dialog.isVisible());
        dialog.close();
    }
};

DRIVETALLY_TEST_MAIN(ReportScreenTest)
#include "ReportScreenTest.moc"
