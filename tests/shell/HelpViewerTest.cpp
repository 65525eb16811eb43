#include "TestMain.h"

#include "shell/HelpFile.h"
#include "shell/HelpViewer.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <memory>

namespace {

std::shared_ptr<const HelpFile> fixture()
{
    return std::make_shared<const HelpFile>(HelpFile::parse(QStringLiteral(
        R"(<section class="topic" id="contents" data-context="0" title="Contents">
<h1>Contents</h1><p>Read about <a href="#Options">the options</a> or
<a href="#LogGas">fuel</a>.</p></section>
<section class="topic" id="Aut" data-context="50" title="Vehicles">
<h1>Vehicles</h1><p>The automobile and its fuel tank.</p></section>
<section class="topic" id="LogGas" data-context="50" title="Fuel fill-ups">
<h1>Fuel fill-ups</h1><p>Every fill-up.</p></section>
<section class="topic" id="Options" data-context="70" title="Options">
<h1>Options</h1><p>Units, and the fuel economy variance.</p></section>
<section class="topic" id="AutSel" data-context="80" title="Choosing an automobile">
<h1>Choosing an automobile</h1><p>Pick one.</p></section>)")));
}

struct Viewer {
    Viewer()
        : file(fixture())
        , window(file)
    {
        search = window.findChild<QLineEdit*>(QStringLiteral("helpSearch"));
        topics = window.findChild<QListWidget*>(QStringLiteral("helpTopics"));
        page = window.findChild<QTextBrowser*>(QStringLiteral("helpPage"));
        tester = std::make_unique<QAbstractItemModelTester>(
            topics->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    QStringList listed() const
    {
        QStringList titles;
        for (int row = 0; row < topics->count(); ++row)
            titles << topics->item(row)->text();
        return titles;
    }
    QString selected() const
    {
        return topics->currentItem() ? topics->currentItem()->text() : QString();
    }

    std::shared_ptr<const HelpFile> file;
    HelpViewer window;
    QLineEdit* search = nullptr;
    QListWidget* topics = nullptr;
    QTextBrowser* page = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

const QStringList kAllTitles {
    "Contents", "Vehicles", "Fuel fill-ups", "Options", "Choosing an automobile"};

} // namespace

class HelpViewerTest : public QObject {
    Q_OBJECT

private slots:
    void contextOpensItsTopic_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::newRow("contents") << 0 << QString() << "contents"
                                  << "Contents";
        QTest::newRow("options") << 70 << "Options"
                                 << "Options"
                                 << "Options";
        QTest::newRow("screen with a topic") << 50 << "LogGas"
                                             << "LogGas"
                                             << "Fuel fill-ups";
        QTest::newRow("screen without a topic") << 50 << "LogMnt"
                                                << "Aut"
                                                << "Vehicles";
        QTest::newRow("unknown context: contents") << 100 << "Graph"
                                                   << "contents"
                                                   << "Contents";
    }
    void contextOpensItsTopic()
    {
        QFETCH(int, context);
        QFETCH(QString, section);
        QFETCH(QString, id);
        QFETCH(QString, title);
        Viewer v;
        QCOMPARE(v.window.windowTitle(), QStringLiteral("Drivetally v2.1 Help"));
        v.window.showContext(context, section);
        QCOMPARE(v.window.currentTopicId(), id);
        QVERIFY(v.page->toPlainText().startsWith(title));
        QCOMPARE(v.selected(), title);
        QCOMPARE(v.listed(), kAllTitles);
    }

    void contentsAndFinder()
    {
        Viewer v;
        v.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v.window));
        v.window.showContents();
        QCOMPARE(v.window.currentTopicId(), QStringLiteral("contents"));

        QTest::keyClicks(v.search, QStringLiteral("fuel"));
        QCOMPARE(v.listed(), (QStringList {"Fuel fill-ups", "Contents", "Vehicles", "Options"}));
        QTest::keyClicks(v.search, QStringLiteral(" nothing-like-it"));
        QCOMPARE(v.listed(), QStringList {"No topics found."});
        QVERIFY(!(v.topics->item(0)->flags() & Qt::ItemIsSelectable));

        // The finder starts over: every topic, the search field ready, the page kept.
        v.window.showContext(70, QStringLiteral("Options"));
        v.window.showFinder();
        QVERIFY(v.search->text().isEmpty());
        QCOMPARE(v.listed(), kAllTitles);
        QCOMPARE(v.window.focusWidget(), v.search);
        QCOMPARE(v.window.currentTopicId(), QStringLiteral("Options"));
        QCOMPARE(v.selected(), QStringLiteral("Options"));
    }

    void finderOnAFreshWindowShowsContents()
    {
        Viewer v;
        v.window.showFinder();
        QCOMPARE(v.window.currentTopicId(), QStringLiteral("contents"));
        QCOMPARE(v.window.focusWidget(), v.search);
    }

    void keyboard()
    {
        Viewer v;
        v.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&v.window));
        v.window.showFinder();
        QTest::keyClicks(v.search, QStringLiteral("automobile"));
        QCOMPARE(v.listed(), (QStringList {"Choosing an automobile", "Vehicles"}));
        // Enter opens the first hit and hands over to the list, where arrows walk the hits.
        QTest::keyClick(v.search, Qt::Key_Return);
        QCOMPARE(v.window.currentTopicId(), QStringLiteral("AutSel"));
        QCOMPARE(QApplication::focusWidget(), v.topics);
        QTest::keyClick(v.topics, Qt::Key_Down);
        QCOMPARE(v.window.currentTopicId(), QStringLiteral("Aut"));
        QTest::keyClick(v.topics, Qt::Key_Up);
        QCOMPARE(v.window.currentTopicId(), QStringLiteral("AutSel"));

        // Down from the search field moves into the list.
        v.search->setFocus();
        QTest::keyClick(v.search, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), v.topics);

        // Alt+Left goes back wherever the focus is.
        QTest::keyClick(&v.window, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(v.window.currentTopicId(), QStringLiteral("Aut"));
    }

    void linksBetweenTopicsStayInTheViewer()
    {
        Viewer v;
        v.window.showContents();
        // What the browser reports for a click on <a href="#Options">: the link resolved
        // against the page.
        emit v.page->anchorClicked(v.page->source().resolved(QUrl(QStringLiteral("#Options"))));
        QCOMPARE(v.window.currentTopicId(), QStringLiteral("Options"));
        QVERIFY(v.page->toPlainText().startsWith(QStringLiteral("Options")));
        QCOMPARE(v.selected(), QStringLiteral("Options"));

        auto* back = v.window.findChild<QToolButton*>(QStringLiteral("btnBack"));
        auto* forward = v.window.findChild<QToolButton*>(QStringLiteral("btnForward"));
        QVERIFY(back->isEnabled());
        QVERIFY(!forward->isEnabled());
        back->click();
        QCOMPARE(v.window.currentTopicId(), QStringLiteral("contents"));
        QCOMPARE(v.selected(), QStringLiteral("Contents"));
        forward->click();
        QCOMPARE(v.window.currentTopicId(), QStringLiteral("Options"));

        // A link to a topic that is not there leaves the page as it is.
        emit v.page->anchorClicked(v.page->source().resolved(QUrl(QStringLiteral("#Nowhere"))));
        QCOMPARE(v.window.currentTopicId(), QStringLiteral("Options"));
    }
};

DRIVETALLY_TEST_MAIN(HelpViewerTest)
#include "HelpViewerTest.moc"
