/*
 * Feeds help text to HelpFile and checks the topics it yields, the lookup by id and by context,
 * and the search. The parsing, context and search tests work on strings held here, so their
 * expected results can be worked out from that text. One test gives the loader files it must
 * refuse, and the last reads the file made by the build and checks that its ids and links hold
 * together. Lookups hand back pointers, null where there is no topic, which the tests compare by
 * id.
 */
#include "TestMain.h"

#include "shell/HelpFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small help file in the shape the build makes: header, topics, footer. The topics
// exercise what the reader must cope with: attributes in any order and quoting, entities,
// a nested section, a section that is no topic, a topic without a context.
const QString kFixture = QStringLiteral(R"(<!DOCTYPE html>
<html><head><title>Help</title><style>section { margin: 0; }</style></head><body>
<section class="topic" id="contents" data-context="0" title="Contents">
<h1>Contents</h1><p>See <a href="#Options">Options</a>.</p>
</section>
<section class="intro"><p>Not a topic: no class "topic".</p></section>
<section title="Vehicles &amp; owners" data-context='50' class="wide topic" id="Aut">
<h1>Vehicles</h1><p>The automobile's purchase, loan&nbsp;or lease.</p>
<section id="inner"><p>Odometer reading</p></section>
<p>Fuel is logged elsewhere.</p>
</section>
<section class="topic" id="LogGas" data-context="50" title="Fuel fill-ups">
<h1>Gasoline</h1><p>Distance and economy of every fill-up.<!-- hidden words: zebra --></p>
</section>
<section class="topic" id="AutTsk" data-context="50" title="Tasks">
<h1>Tasks</h1><p>Upkeep that comes round; see the fuel economy warning.</p>
</section>
<section class="topic" id="Options" data-context="70" title="Options">
<h1>Options</h1><p>Units and the fuel economy variance &lt;in percent&gt;.</p>
</section>
<section class="topic" id="AutSel" data-context="80" title="Choosing an automobile">
<p>Pick one.</p>
</section>
<section class="topic" id="DatabaseFiles" title="Database files">
<p>Creating and opening files.</p>
</section>
</body></html>
)");

// Keeps the order of the list, since ranking is part of what the search tests compare.
QStringList idsOf(const QList<const HelpTopic*>& topics)
{
    QStringList ids;
    for (const HelpTopic* topic : topics)
        ids << topic->id;
    return ids;
}

} // namespace

class HelpFileTest : public QObject {
    Q_OBJECT

private slots:
    void parsesTopicsInFileOrder()
    {
        // kFixture opens nine sections, of which seven are topics: the intro one lacks the class
        // and the inner one is part of Aut.
        const HelpFile help = HelpFile::parse(kFixture);
        QStringList ids;
        for (const HelpTopic& topic : help.topics())
            ids << topic.id;
        QCOMPARE(ids,
            (QStringList {QStringLiteral("contents"), QStringLiteral("Aut"),
                QStringLiteral("LogGas"), QStringLiteral("AutTsk"), QStringLiteral("Options"),
                QStringLiteral("AutSel"), QStringLiteral("DatabaseFiles")}));

        const HelpTopic* aut = help.byId(QStringLiteral("Aut"));
        QVERIFY(aut);
        // This topic has its attributes in another order, a single-quoted context and the class
        // "wide topic", so it shows that "topic" is found as one word among several and that the
        // entity in the title is decoded.
        QCOMPARE(aut->title, QStringLiteral("Vehicles & owners"));
        QCOMPARE(aut->context, 50);
        // The nested section belongs to its topic, which runs on past it.
        QVERIFY(aut->html.contains(QStringLiteral("<section id=\"inner\">")));
        QVERIFY(aut->html.endsWith(QStringLiteral("<p>Fuel is logged elsewhere.</p>")));
        // Heading and paragraphs are joined by one blank, the non-breaking space between "loan"
        // and "or" becomes a plain one, and the nested section's text stays in its place.
        QCOMPARE(aut->plainText,
            QStringLiteral("Vehicles The automobile's purchase, loan or lease. Odometer "
                           "reading Fuel is logged elsewhere."));

        // A topic with no data-context attribute gets -1.
        QCOMPARE(help.byId(QStringLiteral("DatabaseFiles"))->context, -1);
        QCOMPARE(help.byId(QStringLiteral("Options"))->plainText,
            QStringLiteral("Options Units and the fuel economy variance <in percent>."));
        // Inline markup does not split words; blocks do.
        QCOMPARE(help.byId(QStringLiteral("contents"))->plainText,
            QStringLiteral("Contents See Options."));
        QVERIFY(!help.byId(QStringLiteral("intro")));
        QVERIFY(!help.byId(QStringLiteral("inner")));
        QVERIFY(!help.byId(QStringLiteral("options"))); // ids keep their case
    }

    void forContext_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("expected"); // empty: no topic

        // A copy in which the LogGas topic goes by the id Fuel but keeps its context of 50, so the
        // section LogGas matches no id and the lookup falls back on the context.
        QString withoutLogGas = kFixture;
        withoutLogGas.replace(QStringLiteral("id=\"LogGas\""), QStringLiteral("id=\"Fuel\""));

        QTest::newRow("contents") << kFixture << 0 << QString() << "contents";
        QTest::newRow("options") << kFixture << 70 << QString() << "Options";
        QTest::newRow("screen's own topic") << kFixture << 50 << "LogGas"
                                            << "LogGas";
        // Aut, LogGas and AutTsk share context 50 and the section decides among them. Aut comes
        // first in the file and so wins when the section does not help.
        QTest::newRow("another screen of the context") << kFixture << 50 << "AutTsk"
                                                       << "AutTsk";
        QTest::newRow("no topic of that screen: first of the context")
            << withoutLogGas << 50 << "LogGas"
            << "Aut";
        QTest::newRow("no section: first of the context") << kFixture << 50 << QString() << "Aut";
        QTest::newRow("context 80") << kFixture << 80 << "AutChk"
                                    << "AutSel";
        QTest::newRow("unknown context") << kFixture << 100 << "Graph" << QString();
        QTest::newRow("unknown context, no section") << kFixture << 210 << QString() << QString();
        // DatabaseFiles carries -1 for its missing context, and asking for -1 must still not find
        // it.
        QTest::newRow("topics without a context are not context -1")
            << kFixture << -1 << QString() << QString();
    }
    void forContext()
    {
        QFETCH(QString, fixture);
        QFETCH(int, context);
        QFETCH(QString, section);
        QFETCH(QString, expected);
        const HelpFile help = HelpFile::parse(fixture);
        const HelpTopic* topic = help.forContext(context, section);
        // A null topic is turned into an empty id, which is how the rows state that nothing is
        // found.
        QCOMPARE(topic ? topic->id : QString(), expected);
    }

    void search_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("expected");
        // LogGas leads because "fuel" is in its title; the other three have it in their text and
        // follow in file order.
        QTest::newRow("one word, title matches first")
            << "fuel" << QStringList {"LogGas", "Aut", "AutTsk", "Options"};
        QTest::newRow("case ignored") << "GASOLINE" << QStringList {"LogGas"};
        // The two blanks must not count as an extra word. LogGas has "fuel" in its title and
        // "economy" in its text, so a topic may collect its words from both; Aut has "fuel" but
        // not "economy" and drops out.
        QTest::newRow("every word must be there")
            << "fuel  economy" << QStringList {"LogGas", "AutTsk", "Options"};
        // The words come in the reverse of the title's order, and the topic's text, "Pick one.",
        // has neither.
        QTest::newRow("all words in the title only")
            << "automobile choosing" << QStringList {"AutSel"};
        QTest::newRow("entity decoded") << "<in percent>" << QStringList {"Options"};
        QTest::newRow("title with entity") << "& owners" << QStringList {"Aut"};
        QTest::newRow("comments are not text") << "zebra" << QStringList {};
        QTest::newRow("tags are not text") << "href" << QStringList {};
        QTest::newRow("no match") << "fuel carburettor" << QStringList {};
    }
    void search()
    {
        QFETCH(QString, words);
        QFETCH(QStringList, expected);
        const HelpFile help = HelpFile::parse(kFixture);
        QCOMPARE(idsOf(help.search(words)), expected);
    }

    void searchRanksByWordsInTheTitle()
    {
        // For "fuel economy", C and D have two title words, B has one and A none. E has "economy"
        // in its title but "fuel" nowhere, so it is left out in spite of its title.
        const HelpFile help = HelpFile::parse(QStringLiteral(
            R"(<section class="topic" id="A" title="Reports"><p>Fuel economy by month.</p></section>
<section class="topic" id="B" title="Fuel prices"><p>What economy costs.</p></section>
<section class="topic" id="C" title="Fuel economy"><p>Distance per gallon.</p></section>
<section class="topic" id="D" title="Economy of fuel"><p>The same.</p></section>
<section class="topic" id="E" title="Economy"><p>No word of the other.</p></section>)"));
        // Both words in the title, then one, then none; the file's order among equals.
        QCOMPARE(
            idsOf(help.search(QStringLiteral("fuel economy"))), (QStringList {"C", "D", "B", "A"}));
        // Every topic for no words at all: the finder's full list.
        QCOMPARE(idsOf(help.search(QStringLiteral("  "))), (QStringList {"A", "B", "C", "D", "E"}));
    }

    void loadRefusesWhatIsNoHelpFile()
    {
        QTemporaryDir dir;
        QVERIFY(!HelpFile::load(dir.filePath(QStringLiteral("missing.hlp"))));
        // A file that can be read but holds no topic is refused just like a missing one.
        const QString empty = dir.filePath(QStringLiteral("empty.hlp"));
        QFile file(empty);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body><p>No topics here.</p></body></html>");
        file.close();
        QVERIFY(!HelpFile::load(empty));
    }

    // The help file the build puts beside the program.
    void builtHelpFile()
    {
        const auto help = HelpFile::load(QStringLiteral(DRIVETALLY_HELP_FILE));
        QVERIFY2(help, DRIVETALLY_HELP_FILE);

        struct Expected {
            const char* id;
            const char* title;
            int context;
        };
        // Here -1 states that the topic must carry no context of its own.
        for (const Expected& e :
            {Expected {"contents", "Contents", 0}, Expected {"MainMenu", "The main window", -1},
                Expected {"DatabaseFiles", "Database files", -1},
                Expected {"Options", "Options", 70}, Expected {"About", "About Drivetally", -1}}) {
            const HelpTopic* topic = help->byId(QString::fromLatin1(e.id));
            QVERIFY2(topic, e.id);
            QCOMPARE(topic->title, QString::fromLatin1(e.title));
            QCOMPARE(topic->context, e.context);
            // More than 200 characters of plain text rule out a topic that is a heading and little
            // else.
            QVERIFY2(topic->plainText.size() > 200, e.id);
        }
        // These results are used without a null check because the loop above has already found
        // topics with the contexts 0 and 70.
        QCOMPARE(help->forContext(0)->id, QStringLiteral("contents"));
        QCOMPARE(help->forContext(70, QStringLiteral("Options"))->id, QStringLiteral("Options"));

        // Every link between topics leads somewhere, and every id is taken once.
        static const QRegularExpression link(QStringLiteral("href=\"#([^\"]*)\""));
        QSet<QString> ids;
        for (const HelpTopic& topic : help->topics()) {
            // Checked before the insert, or an id would be reported as its own duplicate.
            QVERIFY2(!ids.contains(topic.id), qPrintable(topic.id));
            ids.insert(topic.id);
            // The capture is what follows the hash sign, such as Options; links to other places do
            // not match and are passed over.
            auto it = link.globalMatch(topic.html);
            while (it.hasNext()) {
                const QString target = it.next().captured(1);
                // Ids keep their case, so a link that spells Options in lower case fails here.
                QVERIFY2(help->byId(target),
                    qPrintable(topic.id + QStringLiteral(" links to ") + target));
            }
        }
        // The contents page leads to every topic that was there when it was written.
        const QString contents = help->byId(QStringLiteral("contents"))->html;
        for (const char* id : {"MainMenu", "DatabaseFiles", "Options", "About"})
            QVERIFY2(contents.contains(QStringLiteral("href=\"#%1\"").arg(QLatin1String(id))), id);
    }
};

DRIVETALLY_TEST_MAIN(HelpFileTest)
#include "HelpFileTest.moc"
