#include "TestMain.h"

#include "exchange/CsvFile.h"
#include "exchange/ImportValues.h"

#include <QTest>

Q_DECLARE_METATYPE(std::optional<double>)

// The CSV layer and the reading of other programs' dates and numbers, without a database.
class CsvReadingTest : public QObject {
    Q_OBJECT

private:
    // "line:field|field|..." for each record.
    static QStringList shape(const CsvTable& table)
    {
        QStringList out;
        for (const CsvRecord& r : table.records)
            out << QString::number(r.line) + QLatin1Char(':') + r.fields.join(QLatin1Char('|'));
        return out;
    }

private slots:
    void readsWhatSpreadsheetsWrite_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<char>("separator");

        QTest::newRow("plain, LF")
            << QByteArray("a,b,c\n1,2,3\n") << QStringList {"1:a|b|c", "2:1|2|3"} << ',';
        QTest::newRow("byte-order mark and CRLF")
            << QByteArray("\xEF\xBB\xBF"
                          "Date,Cost\r\n2024-03-02,3.50\r\n")
            << QStringList {"1:Date|Cost", "2:2024-03-02|3.50"} << ',';
        QTest::newRow("semicolons, decimal commas unquoted")
            << QByteArray("Date;Fuel;Cost\n14/03/2024;40,00;74,36\n")
            << QStringList {"1:Date|Fuel|Cost", "2:14/03/2024|40,00|74,36"} << ';';
        QTest::newRow("tabs") << QByteArray("a\tb\n1,5\t2\n") << QStringList {"1:a|b", "2:1,5|2"}
                              << '\t';
        QTest::newRow("quoted comma, quote and line break; the next record's line")
            << QByteArray("n,notes\r\n1,\"Shell, \"\"the big one\"\"\r\nsecond line\"\r\n2,x\r\n")
            << QStringList {"1:n|notes", "2:1|Shell, \"the big one\"\nsecond line", "4:2|x"} << ',';
        QTest::newRow("blank lines and empty rows left out, lines still counted")
            << QByteArray("## Log\n\na,b\n,,\n1,2\n") << QStringList {"1:## Log", "3:a|b", "5:1|2"}
            << ',';
        QTest::newRow("CR alone ends lines")
            << QByteArray("a,b\r1,2\r") << QStringList {"1:a|b", "2:1|2"} << ',';
        QTest::newRow("last line without a line end")
            << QByteArray("a,b\n1,2") << QStringList {"1:a|b", "2:1|2"} << ',';
        QTest::newRow("UTF-16 with its mark") << QByteArray("\xFF\xFE"
                                                            "a\0,\0\xD6\0\n\0",
            10) << QStringList {"1:a|\u00D6"} << ',';
        QTest::newRow("text after a closing quote joins its field, as Drivvo writes headings")
            << QByteArray("\"Volume\",\"Completou o tanque\" 2,\"Terceiro combustível\"\n1,Não,x\n")
            << QStringList {"1:Volume|Completou o tanque 2|Terceiro combustível", "2:1|Não|x"}
            << ',';
        QTest::newRow("a backslash before a quote in a quoted text, as Spritmonitor writes notes")
            << QByteArray("Date;Note;Repetition\n16.10.2026;\"system \\\"A\\\"\nsecond "
                          "\\\"line\\\"\";0\n17.10.2026;\"C:\\\\\";12\n")
            << QStringList {"1:Date|Note|Repetition",
                   "2:16.10.2026|system \"A\"\nsecond \"line\"|0", "4:17.10.2026|C:\\\\|12"}
            << ';';
        QTest::newRow("a backslash before a closing quote in a file that escapes by doubling")
            << QByteArray("a,b,c\n1,\"C:\\\",\"say \"\"hi\"\"\"\n")
            << QStringList {"1:a|b|c", "2:1|C:\\|say \"hi\""} << ',';
        QTest::newRow("not UTF-8: read as Latin-1")
            << QByteArray("name\n\xD6lwechsel\n") << QStringList {"1:name", "2:\u00D6lwechsel"}
            << ',';
    }

    void readsWhatSpreadsheetsWrite()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QFETCH(char, separator);
        const CsvTable table = readCsv(bytes);
        QCOMPARE(shape(table), expected);
        QCOMPARE(table.separator, separator);
    }

    // A file is read in pieces: what falls on the border between two (a CR and its LF, a
    // quoted line break, a character of two bytes) reads as it would in one piece.
    void longFilesReadAcrossThePieces_data()
    {
        QTest::addColumn<QByteArray>("tail"); // what stands across the border
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("lines"); // that the record takes
        QTest::addColumn<bool>("utf16");
        QTest::newRow("CR and LF")
            << QByteArray("last,one\r\n") << QStringList {"last", "one"} << 1 << false;
        QTest::newRow("quoted line break") << QByteArray("\"two\r\nlines\",x\r\n")
                                           << QStringList {"two\nlines", "x"} << 2 << false;
        QTest::newRow("two-byte character") << QByteArray("\xC3\x96l,\xC3\x96l\r\n")
                                            << QStringList {"\u00D6l", "\u00D6l"} << 1 << false;
        QTest::newRow("UTF-16") << QByteArray("\xC3\x96l,\"a\r\nb\"\r\n")
                                << QStringList {"\u00D6l", "a\nb"} << 2 << true;
    }

    void longFilesReadAcrossThePieces()
    {
        QFETCH(QByteArray, tail);
        QFETCH(QStringList, fields);
        QFETCH(int, lines);
        QFETCH(bool, utf16);
        // The file is read 64 KB at a time (UTF-16 after its mark of two bytes): the lines
        // before put the tail on every byte of that border in turn.
        const int border = utf16 ? (64 * 1024 - 2) / 2 : 64 * 1024;
        for (int shift = 0; shift <= tail.size(); ++shift) {
            QByteArray text = "n,text\r\n";
            int line = 1;
            const int before = border - 1 - shift;
            while (text.size() + 80 < before)
                text += QByteArray::number(++line) + ",filler to the border of the piece\r\n";
            const QByteArray number = QByteArray::number(++line) + ',';
            text += number + QByteArray(before - text.size() - number.size() - 2, 'x') + "\r\n";
            QCOMPARE(text.size(), before);
            text += tail;
            const int tailLine = line + 1;
            text += "after,it\r\n";
            QByteArray bytes = text;
            if (utf16) {
                const QString decoded = QString::fromUtf8(text);
                bytes = QByteArray("\xFF\xFE")
                    + QByteArray(
                        reinterpret_cast<const char*>(decoded.utf16()), decoded.size() * 2);
            }
            const CsvTable table = readCsv(bytes);
            QCOMPARE(table.records.size(), line + 2);
            const CsvRecord& record = table.records.at(line);
            QCOMPARE(record.line, tailLine);
            QCOMPARE(record.fields, fields);
            QCOMPARE(table.records.last().line, tailLine + lines);
            QCOMPARE(table.records.last().fields, QStringList({"after", "it"}));
        }
    }

    void anOpenQuoteIsRefusedWithItsLine()
    {
        try {
            readCsv(QByteArray("a,b\n1,2\n3,\"never closed\n4,5\n"));
            QFAIL("an open quote was accepted");
        } catch (const CsvError& e) {
            QCOMPARE(e.line(), 3);
            QVERIFY(e.text().contains(QStringLiteral("line 3")));
        }
    }

    void writtenLinesReadBack()
    {
        const QStringList fields = {QStringLiteral("plain"), QStringLiteral("with, comma"),
            QStringLiteral("say \"hi\""), QStringLiteral("two\nlines"), QStringLiteral(" padded "),
            QString(), QStringLiteral("Ölwechsel; 5W-30")};
        const QByteArray line = csvLine(fields);
        QVERIFY(line.endsWith("\r\n"));
        QVERIFY(line.startsWith("plain,\"with, comma\",\"say \"\"hi\"\"\""));
        QCOMPARE(
            readCsv(QByteArray("h1,h2,h3,h4,h5,h6,h7\r\n") + line).records.at(1).fields, fields);
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("comma");
        QTest::addColumn<std::optional<double>>("expected");
        const std::optional<double> no;

        QTest::newRow("plain") << "3.459" << false << std::optional(3.459);
        QTest::newRow("grouped") << "106,421" << false << std::optional(106421.0);
        QTest::newRow("currency sign") << "$3.969" << false << std::optional(3.969);
        QTest::newRow("sign and grouping") << "$1,234.50" << false << std::optional(1234.5);
        QTest::newRow("negative in parentheses") << "($12.00)" << false << std::optional(-12.0);
        QTest::newRow("minus before the sign") << "-$3.00" << false << std::optional(-3.0);
        QTest::newRow("code after") << "12.50 USD" << false << std::optional(12.5);
        QTest::newRow("decimal comma") << "74,36" << true << std::optional(74.36);
        QTest::newRow("decimal comma, point groups")
            << "1.234,56 €" << true << std::optional(1234.56);
        QTest::newRow("decimal comma, blank groups")
            << "1\u00A0234,5" << true << std::optional(1234.5);
        QTest::newRow("comma mark reads 3.969 as thousands")
            << "3.969" << true << std::optional(3969.0);
        QTest::newRow("bad grouping") << "1,23" << false << no;
        QTest::newRow("a group after a zero") << "0.659" << true << no;
        QTest::newRow("a group after a zero, point") << "0,659" << false << no;
        QTest::newRow("a group of four") << "1.2345,6" << true << no;
        QTest::newRow("two decimal marks") << "1.2.3" << false << no;
        QTest::newRow("a word") << "abc" << false << no;
        QTest::newRow("letters after") << "12 L" << false << no;
        QTest::newRow("empty") << "" << false << no;
    }

    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, comma);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(readFileNumber(text, comma ? DecimalMark::Comma : DecimalMark::Point), expected);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("order");
        QTest::addColumn<QDate>("expected");
        const int dmy = int(DateOrder::DayMonthYear), mdy = int(DateOrder::MonthDayYear),
                  ymd = int(DateOrder::YearMonthDay);

        QTest::newRow("ISO with time, any order") << "2024-03-02 10:15" << dmy << QDate(2024, 3, 2);
        QTest::newRow("day first") << "14/03/2024" << dmy << QDate(2024, 3, 14);
        QTest::newRow("month first") << "3/14/2024" << mdy << QDate(2024, 3, 14);
        QTest::newRow("dots, two-digit year") << "02.03.24" << dmy << QDate(2024, 3, 2);
        QTest::newRow("year first, short") << "24/3/2" << ymd << QDate(2024, 3, 2);
        QTest::newRow("ISO T time") << "2024-03-02T08:15:00Z" << mdy << QDate(2024, 3, 2);
        QTest::newRow("month name, day first") << "14 Mar 2024" << mdy << QDate(2024, 3, 14);
        QTest::newRow("month name first") << "March 14, 2024" << dmy << QDate(2024, 3, 14);
        QTest::newRow("wrong order") << "14/03/2024" << mdy << QDate();
        QTest::newRow("no such day") << "31/02/2024" << dmy << QDate();
        QTest::newRow("not a date") << "soon" << dmy << QDate();
    }

    void dates()
    {
        QFETCH(QString, text);
        QFETCH(int, order);
        QFETCH(QDate, expected);
        QCOMPARE(
            readFileDate(text, DateOrder(order), QDate(2026, 12, 15)).value_or(QDate()), expected);
    }

    void guesses()
    {
        const auto order = [](const QStringList& dates) {
            const DateOrderGuess g = guessDateOrder(dates, DateOrder::MonthDayYear);
            return QStringLiteral("%1 %2").arg(int(g.order)).arg(g.certain);
        };
        QCOMPARE(order({"02/03/2024", "14/03/2024"}), QStringLiteral("0 1")); // day first
        QCOMPARE(order({"02/03/2024", "03/14/2024"}), QStringLiteral("1 1")); // month first
        QCOMPARE(order({"2024-03-02"}), QStringLiteral("2 1"));
        QCOMPARE(order({"02/03/2024", "05/04/2024"}), QStringLiteral("1 0")); // either way
        QCOMPARE(order({"03/03/2024"}), QStringLiteral("1 1")); // reads the same both ways

        const auto mark = [](const QStringList& numbers) {
            const DecimalMarkGuess g = guessDecimalMark(numbers, DecimalMark::Point);
            return QStringLiteral("%1 %2").arg(int(g.mark)).arg(g.certain);
        };
        QCOMPARE(mark({"3.459", "34.59"}), QStringLiteral("0 1"));
        QCOMPARE(mark({"1,859", "40,00"}), QStringLiteral("1 1"));
        QCOMPARE(mark({"1.234,56"}), QStringLiteral("1 1"));
        QCOMPARE(mark({"106,421", "$3.969"}), QStringLiteral("0 0")); // either way
        QCOMPARE(mark({"0,750"}), QStringLiteral("1 1")); // no group starts with 0
        QCOMPARE(mark({"12", "300"}), QStringLiteral("0 1")); // nothing to choose
    }
};

DRIVETALLY_TEST_MAIN(CsvReadingTest)
#include "CsvReadingTest.moc"
