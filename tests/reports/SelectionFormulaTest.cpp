/*
 * Checks how a selection formula typed for a report becomes an SQL condition with bound values, or
 * an error with a position. Two table-driven tests pin exact SQL and exact errors, each fed by its
 * _data method. A third throws random formulas at the same selectionCondition call and runs what
 * is accepted against a real database, so its SQL must be valid to the engine as well as free of
 * formula text. That database is created once in initTestCase, which Qt Test runs before the other
 * slots. The helpers ahead of the class flatten binds for comparison, screen SQL and generate
 * valid formulas.
 */
#include "TestEnv.h"
#include "TestMain.h"

#include "reports/SelectionFormula.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

// The tables a report is said to read, passed to every selectionCondition call here. AutCat is
// left out on purpose of the list's use: one refusal row needs a known table that the report does
// not read.
const QStringList kAutLog = {QStringLiteral("Log"), QStringLiteral("Aut")};

// Joins the binds with a bar so that a test row can state them as one string, as in "1|2|3". An
// empty list and a single empty text both give "", so the rows for empty text and for blanks are
// told apart by their SQL, not by this.
QString bindsText(const QVariantList& binds)
{
    QStringList out;
    for (const QVariant& v : binds)
        out.append(v.toString());
    return out.join(QLatin1Char('|'));
}

// What an accepted formula's SQL may be made of: quoted schema names, placeholders, the
// comparisons, the words we write and parentheses. Anything else would have come from the
// formula's text.
bool onlyOurOwnSql(const QString& sql)
{
    // Every permitted token is removed and nothing may remain. For "Aut"."AutKey" = ? the quoted
    // name, the blanks, the sign and the placeholder all go, leaving an empty string; a literal 12
    // in place of the placeholder would stay behind and fail the check.
    static const QRegularExpression allowed(QStringLiteral(
        "\"[A-Za-z]+\"\\.\"[A-Za-z0-9]+\"|\\?|<>|<=|>=|[=<>()]|\\bAND\\b|\\bOR\\b|\\bNOT\\b|"
        "\\bjulianday\\b|\\bCOLLATE NOCASE\\b|\\s+"));
    QString rest = sql;
    rest.remove(allowed);
    return rest.isEmpty();
}

// A random formula that the language accepts: comparisons of every field kind with every
// operator, under not, parentheses, and and or lists.
QString wellFormed(QRandomGenerator& random, int depth)
{
    // One operator is drawn per call, even when the call goes on to recurse and leaves it unused,
    // because the lambda below captures it.
    static const char* const operators[] = {"=", "<>", "<", "<=", ">", ">="};
    const QString op = QLatin1String(operators[random.bounded(6)]);
    const auto comparison = [&]() -> QString {
        switch (random.bounded(5)) {
        case 0:
            // The upper bound of bounded is exclusive, so the keys run from -5 to 49 and negative
            // numbers are covered too.
            return QStringLiteral("{Aut.AutKey} %1 %2").arg(op).arg(random.bounded(-5, 50));
        case 1:
            // Days stop at 28 and months at 12, so the date exists in every year drawn. A 30
            // February would be refused and break the promise that these formulas are accepted.
            return QStringLiteral("{Log.LogDate} %1 Date(%2,%3,%4)")
                .arg(op)
                .arg(random.bounded(1900, 2100))
                .arg(random.bounded(1, 13))
                .arg(random.bounded(1, 29));
        case 2:
            // Puts the value ahead of the field, and half the time uses a text with a doubled
            // quote, so both operand orders and the quote escape are exercised.
            return QStringLiteral("'%1' %2 {Log.LogType}")
                .arg(random.bounded(2) ? QStringLiteral("Gas") : QStringLiteral("it''s"), op);
        case 3:
            return QStringLiteral("{Aut.AutProc} %1 %2")
                .arg(op, random.bounded(2) ? QStringLiteral("True") : QStringLiteral("false"));
        default:
            return QStringLiteral("{Log.LogCost} %1 {Log.LogOdo}").arg(op);
        }
    };
    // Ends the recursion: at depth 5 a comparison is certain, before that it has a one in three
    // chance. Five levels of splitting give at most 32 comparisons, which keeps the formula well
    // under the limits on nesting and on 4000 characters that the refusal rows pin.
    if (depth > 4 || random.bounded(3) == 0)
        return comparison();
    switch (random.bounded(3)) {
    case 0:
        return QStringLiteral("not ") + wellFormed(random, depth + 1);
    case 1:
        return QStringLiteral("(") + wellFormed(random, depth + 1) + QStringLiteral(")");
    default: {
        // The two halves are joined without parentheses, so mixed lists such as "a and b OR c"
        // reach the parser and rely on its own precedence.
        const QString glue = random.bounded(2) ? QStringLiteral(" and ") : QStringLiteral(" OR ");
        return wellFormed(random, depth + 1) + glue + wellFormed(random, depth + 1);
    }
    }
}

} // namespace

// The formula language of report requests: what each construct becomes, what is refused and
// where, and that no text of any formula, however made, reaches the SQL or crashes the parser.
class SelectionFormulaTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_db = m_env.createOpenDatabase(); }

    // Each row holds a formula, the exact SQL expected and the binds as bindsText writes them. The
    // comparison is literal, so a change in spacing, quoting or parentheses of the generated SQL
    // fails here even if its meaning is the same.
    void conditions_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("binds");
        const auto row
            = [](const char* name, const char* formula, const char* sql, const char* binds) {
                  QTest::newRow(name) << QString::fromUtf8(formula) << QString::fromUtf8(sql)
                                      << QString::fromUtf8(binds);
              };
        row("yes/no field and True", "{Aut.AutProc} = True", "\"Aut\".\"AutProc\" = ?", "-1");
        row("False", "{Aut.AutProc} <> False", "\"Aut\".\"AutProc\" <> ?", "0");
        // True is bound as -1, the number stored for yes, so this row must give the same SQL and
        // bind as the row that writes True.
        row("yes/no field and its stored number", "{Aut.AutProc} = -1", "\"Aut\".\"AutProc\" = ?",
            "-1");
        row("key", "{Aut.AutKey} = 12", "\"Aut\".\"AutKey\" = ?", "12");
        row("names in any case", "{aut.AUTKEY} = 7", "\"Aut\".\"AutKey\" = ?", "7");
        row("less", "{Log.LogOdo} < 5", "\"Log\".\"LogOdo\" < ?", "5");
        row("less or equal", "{Log.LogOdo} <= 5", "\"Log\".\"LogOdo\" <= ?", "5");
        row("greater", "{Log.LogOdo} > 5", "\"Log\".\"LogOdo\" > ?", "5");
        row("greater or equal", "{Log.LogOdo} >= 5", "\"Log\".\"LogOdo\" >= ?", "5");
        row("decimal and sign", "{Log.LogCost}>=-12.5", "\"Log\".\"LogCost\" >= ?", "-12.5");
        // The operands keep the order in which they were written; the comparison is not turned
        // round to put the field first.
        row("number first", "100 < {Log.LogOdo}", "? < \"Log\".\"LogOdo\"", "100");
        row("text without regard to case", "{Log.LogType} <> 'Pur'",
            "\"Log\".\"LogType\" COLLATE NOCASE <> ?", "Pur");
        // Each doubled quote becomes one in the bind, and the semicolon and dashes stay inside the
        // value, where they are data and not SQL.
        row("quotes inside text", "{Log.LogName} = 'O''Brien''s; --'",
            "\"Log\".\"LogName\" COLLATE NOCASE = ?", "O'Brien's; --");
        row("empty text", "{Log.LogComment} = ''", "\"Log\".\"LogComment\" COLLATE NOCASE = ?", "");
        // Both sides go through julianday, so dates are compared as numbers and not as text; the
        // date itself is bound in year-month-day form.
        row("date", "{Log.LogDate} >= Date(1900,1,1)",
            "julianday(\"Log\".\"LogDate\") >= julianday(?)", "1900-01-01");
        row("date words in any case", "{Log.LogDate} <= DATE( 9999 , 12 , 31 )",
            "julianday(\"Log\".\"LogDate\") <= julianday(?)", "9999-12-31");
        // Without parentheses the and pair is grouped first: 1 or (2 and 3). The binds keep the
        // order of the placeholders, which is also the order of the formula.
        row("and binds tighter than or",
            "{Log.LogOdo} = 1 or {Log.LogOdo} = 2 and {Log.LogOdo} = 3",
            "(\"Log\".\"LogOdo\" = ? OR (\"Log\".\"LogOdo\" = ? AND \"Log\".\"LogOdo\" = ?))",
            "1|2|3");
        // The written parentheses override precedence, and not wraps its operand in parentheses of
        // its own, even when that is a single comparison.
        row("parentheses and not",
            "({Log.LogOdo} = 1 Or {Log.LogOdo} = 2) and NOT {Log.LogOdo} = 3",
            "((\"Log\".\"LogOdo\" = ? OR \"Log\".\"LogOdo\" = ?) AND NOT (\"Log\".\"LogOdo\" = ?))",
            "1|2|3");
        row("not not", "not not {Aut.AutKey} = 1", "NOT (NOT (\"Aut\".\"AutKey\" = ?))", "1");
        // Three operands share one pair of parentheses instead of nesting as ((1 and 2) and 3), so
        // a long list does not deepen the SQL.
        row("a list of and stays flat",
            "{Aut.AutKey} = 1 and {Aut.AutKey} = 2 and {Aut.AutKey} = 3",
            "(\"Aut\".\"AutKey\" = ? AND \"Aut\".\"AutKey\" = ? AND \"Aut\".\"AutKey\" = ?)",
            "1|2|3");
        row("combined report for all",
            "{Aut.AutProc} = True and {Log.LogType} <> 'Pur' and {Log.LogDate} >= "
            "Date(2000,2,1) And {Log.LogDate} <= Date(2000,10,1)",
            "(\"Aut\".\"AutProc\" = ? AND \"Log\".\"LogType\" COLLATE NOCASE <> ? AND "
            "julianday(\"Log\".\"LogDate\") >= julianday(?) AND julianday(\"Log\".\"LogDate\") <= "
            "julianday(?))",
            "-1|Pur|2000-02-01|2000-10-01");
        // Blanks give no condition at all and no error. A caller must then leave out WHERE, as the
        // random test does.
        row("blanks only: every row", "  \t ", "", "");
    }

    void conditions()
    {
        QFETCH(QString, formula);
        QFETCH(QString, sql);
        QFETCH(QString, binds);
        const FormulaCondition result = selectionCondition(formula, kAutLog);
        // The conditional keeps message() from being called on an absent error, should the macro
        // evaluate its text even when the check passes.
        QVERIFY2(!result.error, qPrintable(result.error ? result.error->message() : QString()));
        QCOMPARE(result.condition.sql, sql);
        QCOMPARE(bindsText(result.condition.binds), binds);
    }

    // Positions count from 1. In "{Aut.AutKey} = 1; DROP TABLE Aut" the field fills 1 to 12, the
    // sign is at 14, the number at 16, and the semicolon at 17 is what the error points to.
    void refusals_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("what");
        const auto row
            = [](const char* name, const QString& formula, int position, const char* what) {
                  QTest::newRow(name) << formula << position << QString::fromUtf8(what);
              };
        row("unknown table", QStringLiteral("{Foo.Bar} = 1"), 1, "unknown table in {Foo.Bar}");
        row("unknown field", QStringLiteral("{Aut.AutFoo} = 1"), 1, "unknown field {Aut.AutFoo}");
        // AutCat is a table the parser knows, so the error differs from the one for Foo; it is
        // refused because kAutLog does not list it.
        row("a table the layout does not read",
            QStringLiteral("{Log.LogOdo} = 1 and {AutCat.CatDesc} = 'x'"), 22,
            "this report does not read the table AutCat");
        row("statement separator", QStringLiteral("{Aut.AutKey} = 1; DROP TABLE Aut"), 17,
            "\";\" has no place in a selection formula");
        // A minus is accepted directly ahead of a number, as in -12.5 above, but not where an
        // operator or the end should follow.
        row("line comment", QStringLiteral("{Aut.AutKey} = 1 -- or 1 = 1"), 18,
            "\"-\" has no place in a selection formula");
        row("block comment", QStringLiteral("{Aut.AutKey} = 1 /* x */"), 18,
            "\"/\" has no place in a selection formula");
        row("double quotes", QStringLiteral("{Log.LogType} = \"Gas\""), 17,
            "\"\"\" has no place in a selection formula");
        // The text has 17 characters, so an error found at its end is placed at 18, one past the
        // last character.
        row("parenthesis not closed", QStringLiteral("({Aut.AutKey} = 1"), 18,
            "a parenthesis is not closed");
        row("parenthesis too many", QStringLiteral("{Aut.AutKey} = 1)"), 17,
            "\")\" is not expected here");
        row("text where a number is needed", QStringLiteral("{Log.LogAut} = 'abc'"), 16,
            "a number is needed here, not a text");
        row("number where a date is needed", QStringLiteral("{Log.LogDate} >= 20000101"), 18,
            "a date is needed here, not a number");
        row("date where a text is needed", QStringLiteral("{Log.LogType} = Date(2000,1,1)"), 17,
            "a text is needed here, not a date");
        row("True where a number is needed", QStringLiteral("{Log.LogOdo} = True"), 16,
            "a number is needed here, not True or False");
        row("text not closed", QStringLiteral("{Log.LogType} = 'Gas"), 17,
            "a text has no closing quote");
        // A date whose parts are whole numbers but make no real day is reported at the word Date,
        // position 17. A part that is itself wrong, such as 2000.5 two rows below, is reported
        // where that part starts, at 22.
        row("no such day", QStringLiteral("{Log.LogDate} = Date(2000,2,30)"), 17,
            "Date(2000,2,30) is not a valid date");
        row("month out of range", QStringLiteral("{Log.LogDate} = Date(2000,13,1)"), 17,
            "Date(2000,13,1) is not a valid date");
        row("date with a fraction", QStringLiteral("{Log.LogDate} = Date(2000.5,1,1)"), 22,
            "a whole number is expected for the year");
        row("date without its parts", QStringLiteral("{Log.LogDate} = Date"), 21,
            "the formula ends where \"(\" is expected");
        row("field not written so", QStringLiteral("{Aut AutKey} = 1"), 1,
            "a field is written {Table.Field}");
        row("field not closed", QStringLiteral("{Aut.AutKey = 1"), 1, "a field has no closing }");
        row("exponent", QStringLiteral("{Aut.AutKey} = 1e5"), 17,
            "\"e\" does not belong in a number");
        row("unknown word", QStringLiteral("{Aut.AutKey} = 1 xor {Aut.AutKey} = 2"), 18,
            "unknown word \"xor\"");
        row("value missing", QStringLiteral("{Aut.AutKey} = "), 16,
            "the formula ends where a value is expected");
        row("comparison missing", QStringLiteral("{Aut.AutKey}"), 13,
            "the formula ends where a comparison is expected");
        // A yes/no field is not a condition by itself; it needs a comparison such as = True, so
        // the error falls on the word that follows it.
        row("bare yes/no field", QStringLiteral("{Aut.AutProc} and {Aut.AutKey} = 1"), 15,
            "a comparison (= <> < <= > >=) is expected");
        row("two equal signs", QStringLiteral("{Aut.AutKey} == 1"), 15,
            "a field or a value is expected");
        row("dangling and", QStringLiteral("{Aut.AutKey} = 1 and"), 21,
            "the formula ends where a value is expected");
        // Of the 70 opening parentheses the 65th is the one refused. The bound stops deep input
        // before it can exhaust a recursive parser's stack.
        row("too deep", QString(70, QLatin1Char('(')) + QStringLiteral("{Aut.AutKey} = 1"), 65,
            "the formula nests too deeply");
        // The text is 17 + 4000 = 4017 characters long, trailing blanks included, and the error
        // points to the first one beyond the limit.
        row("too long", QStringLiteral("{Aut.AutKey} = 1 ") + QString(4000, QLatin1Char(' ')), 4001,
            "the formula is longer than 4000 characters");
    }

    void refusals()
    {
        QFETCH(QString, formula);
        QFETCH(int, position);
        QFETCH(QString, what);
        const FormulaCondition result = selectionCondition(formula, kAutLog);
        QVERIFY(result.error);
        QCOMPARE(result.error->what, what);
        QCOMPARE(result.error->position, position);
        // The full message is built from the same two parts, so the row's text carries neither the
        // position nor the closing full stop.
        QCOMPARE(result.error->message(),
            QStringLiteral("Selection formula error at position %1: %2.").arg(position).arg(what));
    }

    // Random token soups and mutations of real formulas: every one is refused with a
    // position inside the text, or accepted with SQL of our own words that the engine runs.
    void randomFormulasNeverCrashAndNeverReachTheSql()
    {
        // Mixes whole tokens with broken ones, such as an open field, a lone quote or an
        // unfinished Date, and with characters foreign to the language: a null character, a
        // backslash, an accented letter and a symbol that takes two QChars.
        const QStringList pieces = {QStringLiteral("{Aut.AutKey}"), QStringLiteral("{Log.LogDate}"),
            QStringLiteral("{Log.LogType}"), QStringLiteral("{Aut.AutProc}"),
            QStringLiteral("{Log.LogCost}"), QStringLiteral("{AutCat.CatDesc}"),
            QStringLiteral("{Foo.Bar}"), QStringLiteral("{Aut."), QStringLiteral("}"),
            QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral("<="),
            QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("and"), QStringLiteral("OR"),
            QStringLiteral("not"), QStringLiteral("("), QStringLiteral(")"), QStringLiteral("True"),
            QStringLiteral("false"), QStringLiteral("Date(2000,1,1)"), QStringLiteral("Date("),
            QStringLiteral(","), QStringLiteral("'x'"), QStringLiteral("'it''s'"),
            QStringLiteral("'"), QStringLiteral("12"), QStringLiteral("-3.5"), QStringLiteral(";"),
            QStringLiteral("--"), QStringLiteral("/*"), QStringLiteral("DROP TABLE Aut"),
            QStringLiteral(" "), QStringLiteral("\""), QStringLiteral("\\"), QString(QChar(0)),
            QStringLiteral("\u00e9"), QStringLiteral("Date(2000,13,1)"),
            QStringLiteral("\U0001F697")};
        // Formulas in the accepted form, so that a few edits give near misses that get deep into
        // the parser before failing.
        const QStringList seeds = {
            QStringLiteral("{Aut.AutProc} = True and {Log.LogType} <> 'Pur' and {Log.LogDate} >= "
                           "Date(1900,1,1) And {Log.LogDate} <= Date(9999,12,31)"),
            QStringLiteral("{Log.LogAut} = 2 and {Log.LogType} = 'Gas' and {Log.LogDate} >= "
                           "Date(2000,2,1) And {Log.LogDate} <= Date(2000,10,1)"),
            QStringLiteral("not ({Aut.AutKey} = 1 or {Log.LogName} = 'O''Hara')")};

        // A fixed seed gives the same numbers on each run, so a failing formula can be reproduced.
        QRandomGenerator random(2026);
        const Database db = Database::open(m_db);
        int accepted = 0;
        // A failed QVERIFY or QFAIL returns from this lambda only, not from the test. That is why
        // each loop below asks currentTestFailed after calling it.
        const auto check = [&](const QString& formula) {
            const FormulaCondition result = selectionCondition(formula, kAutLog);
            if (result.error) {
                // The position may be one past the end, for errors such as a missing value, hence
                // size() + 1.
                QVERIFY2(
                    result.error->position >= 1 && result.error->position <= formula.size() + 1,
                    qPrintable(formula));
                QVERIFY(!result.error->what.isEmpty());
                return;
            }
            ++accepted;
            QVERIFY2(onlyOurOwnSql(result.condition.sql), qPrintable(result.condition.sql));
            // Joins the two tables named in kAutLog, so any field an accepted formula may use can
            // be resolved by the engine.
            QString sql = QStringLiteral(
                "SELECT count(*) FROM \"Log\" INNER JOIN \"Aut\" ON \"Log\".\"LogAut\" = "
                "\"Aut\".\"AutKey\"");
            // An accepted formula of blanks alone has empty SQL, and a bare WHERE would be a
            // syntax error.
            if (!result.condition.sql.isEmpty())
                sql += QStringLiteral(" WHERE ") + result.condition.sql;
            try {
                db.scalar(sql, result.condition.binds);
            } catch (const StoreError& e) {
                QFAIL(qPrintable(formula + QStringLiteral(" -> ") + e.text()));
            }
        };

        for (int i = 0; i < 4000; ++i) {
            QString formula;
            // Between 1 and 15 pieces, since the upper bound is exclusive. About one piece in
            // three gets no blank after it, so neighbouring tokens also run together.
            const int count = int(random.bounded(1, 16));
            for (int k = 0; k < count; ++k)
                formula += pieces[random.bounded(qsizetype(pieces.size()))]
                    + (random.bounded(3) ? QStringLiteral(" ") : QString());
            check(formula);
            if (QTest::currentTestFailed())
                return;
        }
        for (int i = 0; i < 4000; ++i) {
            QString formula = seeds[random.bounded(qsizetype(seeds.size()))];
            const int edits = int(random.bounded(1, 5));
            for (int k = 0; k < edits; ++k) {
                // The place may equal the length. Inserting there appends and removing there does
                // nothing, while replacing needs the size check below.
                const qsizetype at = random.bounded(formula.size() + 1);
                // Half the characters are printable ASCII, 32 to 126, likely to matter to the
                // grammar. The rest stay below 0xD800, where surrogates begin, so no lone
                // surrogate is written in.
                const QChar c(char16_t(
                    random.bounded(2) ? random.bounded(32, 127) : random.bounded(0, 0xD800)));
                switch (random.bounded(3)) {
                case 0:
                    formula.insert(at, c);
                    break;
                case 1:
                    formula.remove(at, 1);
                    break;
                default:
                    if (at < formula.size())
                        formula[at] = c;
                }
            }
            check(formula);
            if (QTest::currentTestFailed())
                return;
        }
        // Well-formed formulas of every shape: all of them must be accepted and run.
        const int before = accepted;
        // The earlier loops may have accepted some formulas too, so only the growth of the counter
        // since then is compared. It must be exactly 2000, which also catches a parser that
        // refuses valid input.
        for (int i = 0; i < 2000; ++i) {
            check(wellFormed(random, 0));
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(accepted - before, 2000);
    }

private:
    TestEnv m_env;
    // Path of the database made in initTestCase; the random test opens it.
    QString m_db;
};

// Supplies the program's entry point. The .moc include after it is needed because the Q_OBJECT
// class is declared in a .cpp file.
DRIVETALLY_TEST_MAIN(SelectionFormulaTest)
#include "SelectionFormulaTest.moc"
