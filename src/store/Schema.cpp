#include "store/Schema.h"

#include <QStringList>
#include <stdexcept>

namespace schema {

namespace {

using T = FieldType;

Field lng(const char* n)
{
    return {n, T::Long};
}
Field integer(const char* n)
{
    return {n, T::Integer};
}
Field dbl(const char* n)
{
    return {n, T::Double};
}
Field date(const char* n)
{
    return {n, T::DateTime};
}
Field yesNo(const char* n)
{
    return {n, T::YesNo};
}
Field text(const char* n, int size, bool emptyAllowed = true)
{
    return {n, T::Text, size, emptyAllowed};
}
Field memo(const char* n)
{
    return {n, T::Memo};
}

Index primary(const char* n)
{
    return {n, n, true, true};
}
Index plain(const char* n)
{
    return {n, n, false, false};
}
Index forSpeed(const char* n, const char* field, const char* second = nullptr)
{
    return {n, field, false, false, second, true};
}

std::vector<Table> buildTables()
{
    return {
        {"USysLogUse", {lng("UseKey"), date("UseDateStr"), date("UseDateEnd")},
            {primary("UseKey")}},
        {"USysLogCmp", {date("CmpDate"), lng("CmpYes")}, {}},
        {"Aut",
            {lng("AutKey"), lng("AutUse"), text("AutNam", 30), text("AutVinNbr", 30),
                date("AutPurDate"), text("AutPurDlr", 30), text("AutPurAdr1", 30),
                text("AutPurCity", 20), text("AutPurSt", 15), text("AutPurZip", 15),
                text("AutPurSlsmn", 30), text("AutPurSlsmnPh", 25), text("AutPurSlsMgr", 30),
                text("AutPurSlsMgrPh", 25), text("AutPurRepTech", 30), text("AutPurRepTechPh", 25),
                dbl("AutPrice"), text("AutLicNbr", 10), lng("AutOdo"), date("AutOdoDate"),
                lng("AutStrMile"), lng("AutLseEndMile"), integer("AutLseMths"), yesNo("AutProc"),
                yesNo("AutStrChk")},
            {primary("AutKey")}},
        {"AutCat",
            {lng("CatKey"), lng("CatUse"), integer("CatAut"), text("CatDesc", 50),
                text("CatTyp", 1, false), text("CatChk", 3, false), lng("CatOccMths"),
                lng("CatOccMile"), date("CatLstDate"), lng("CatLstMile")},
            {primary("CatKey"), plain("CatAut")}},
        {"AutRec",
            {lng("RecKey"), lng("RecUse"), text("RecOct", 10, false), text("RecEngOil", 10),
                text("RecWipeL", 10), text("RecWipeR", 10), text("RecWipeB", 10),
                text("RecSprkPlg", 20), text("RecTireSize", 20), text("RecTirePrsF", 10),
                text("RecTirePrsR", 10)},
            {primary("RecKey")}},
        {"AutIns",
            {lng("InsKey"), lng("InsUse"), text("InsPlcyNbr", 30), text("InsCmpName", 30),
                text("InsCmpAdr1", 30), text("InsCmpCity", 20), text("InsCmpSt", 15),
                text("InsCmpZip", 15), text("InsCmpPh", 25), text("InsCmpFax", 25),
                text("InsAgtName", 30), text("InsAgtAdr1", 30), text("InsAgtCity", 20),
                text("InsAgtSt", 15), text("InsAgtZip", 15), text("InsAgtPh", 25),
                text("InsAgtFax", 25), dbl("InsDed"), dbl("InsLiab"), dbl("InsComp"),
                dbl("InsColl"), dbl("InsPropDmg"), dbl("InsBodInj"), dbl("InsMedPymt"),
                dbl("InsTowLbr"), dbl("InsRentCar"), text("InsUD01", 30), dbl("InsUP01"),
                text("InsUD02", 30), dbl("InsUP02"), text("InsUD03", 30), dbl("InsUP03")},
            {primary("InsKey")}},
        {"Log",
            {lng("LogKey"), lng("LogUse"), text("LogType", 3, false), lng("LogAut"),
                date("LogDate"), integer("LogMth"), lng("LogOdo"), text("LogName", 50),
                lng("LogMileAccr"), dbl("LogGal"), dbl("LogMPG"), dbl("LogOct"), dbl("LogPrice"),
                dbl("LogCost"), text("LogComment", 255)},
            // The transaction list reads its first screen newest first, of all automobiles or of
            // one, without sorting the whole table.
            {primary("LogKey"), plain("LogAut"), forSpeed("LogDate", "LogDate"),
                forSpeed("LogAutDate", "LogAut", "LogDate")}},
        {"LogCat", {lng("CatKey"), lng("CatUse"), lng("CatAut"), lng("CatLog"), lng("CatCat")},
            {primary("CatKey"), plain("CatLog")}},
        {"Mth", {integer("MthKey"), text("MthDesc", 9, false)}, {primary("MthKey")}},
        {"Opt",
            {lng("OptKey"), dbl("OptDBVers"), lng("OptLastUse"), lng("OptLastAut"),
                lng("OptLastAutCat"), lng("OptLastLog"), lng("OptLastLogCat")},
            {primary("OptKey")}},
        {"RptChk",
            {lng("RptChkKey"), lng("RptChkAut"), text("RptChkFld", 40), text("RptChkDiff", 50)},
            {primary("RptChkKey"), plain("RptChkAut")}},
        {"RptLn1",
            {integer("RptLn1Key"), dbl("RptLn1Amt"), dbl("RptLn1Rte"), integer("RptLn1Mths"),
                dbl("RptLn1Tax"), dbl("RptLn1Pymt")},
            {primary("RptLn1Key")}},
        {"RptLn2",
            {integer("RptLn2Key"), integer("RptLn2Ln1"), dbl("RptLn2Mth"), dbl("RptLn2Prnc"),
                dbl("RptLn2Int"), dbl("RptLn2Tax"), dbl("RptLn2Amt")},
            {primary("RptLn2Key"), plain("RptLn2Ln1")}},
        {"RptMnt",
            {lng("RptMntKey"), lng("RptMntAut"), date("RptMntDate"), integer("RptMntMth"),
                lng("RptMntOdo"), text("RptMntLoc", 40, false), dbl("RptMntCost"),
                memo("RptMntTask")},
            {primary("RptMntKey"), plain("RptMntAut")}},
    };
}

QString quoted(const char* name)
{
    return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"');
}

QString indexStatement(const Table& t, const Index& i, bool ifNotExists)
{
    QString fields = quoted(i.field);
    if (i.secondField)
        fields += QStringLiteral(", ") + quoted(i.secondField);
    return QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
        .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(),
            ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), quoted(i.name),
            quoted(t.name), fields);
}

// The engine counts a text's length up to its first NUL character only, so a NUL would let
// any length through.
QString noNulCharacter(const QString& column)
{
    return QStringLiteral("instr(CAST(%1 AS BLOB), X'00') = 0").arg(column);
}

QString columnDefinition(const Field& f, bool isPrimaryKey)
{
    const QString n = quoted(f.name);
    QString definition = n + QLatin1Char(' ') + declaredType(f.type);
    if (isPrimaryKey)
        definition += QStringLiteral(" PRIMARY KEY");
    if (f.type == T::Text || f.type == T::Memo)
        definition += QStringLiteral(" COLLATE NOCASE");
    const QString check = checkExpression(f);
    if (!check.isEmpty())
        definition += QStringLiteral(" CHECK (%1)").arg(check);
    return definition;
}

} // namespace

QString checkExpression(const Field& f)
{
    const QString n = quoted(f.name);
    switch (f.type) {
    case T::Long:
        return QStringLiteral("%1 BETWEEN -2147483648 AND 2147483647").arg(n);
    case T::Integer:
        return QStringLiteral("%1 BETWEEN -32768 AND 32767").arg(n);
    case T::Double:
        break;
    case T::DateTime:
        // Only a day of the calendar: moved by no days, a real date (or date and time) comes
        // back from the engine unchanged, while "2026-02-30" moves to March and "0000-00-00"
        // is no date at all.
        return QStringLiteral(
            "%1 >= '0001' AND (date(%1, '+0 days') IS %1 OR datetime(%1, '+0 days') IS %1)")
            .arg(n);
    case T::YesNo:
        return QStringLiteral("%1 IN (-1, 0)").arg(n);
    case T::Text:
        return QStringLiteral("length(%1) BETWEEN %2 AND %3 AND %4")
            .arg(n)
            .arg(f.emptyAllowed ? 0 : 1)
            .arg(f.size)
            .arg(noNulCharacter(n));
    case T::Memo:
        return noNulCharacter(n);
    }
    return {};
}

const std::vector<Table>& tables()
{
    static const std::vector<Table> all = buildTables();
    return all;
}

const Table& table(const QString& name)
{
    for (const Table& t : tables()) {
        if (name == QLatin1String(t.name))
            return t;
    }
    throw std::invalid_argument("no such table: " + name.toStdString());
}

std::vector<QString> createStatements(const Table& t)
{
    QString primaryField;
    for (const Index& i : t.indexes) {
        if (i.primary)
            primaryField = QLatin1String(i.field);
    }
    QStringList columns;
    for (const Field& f : t.fields)
        columns.append(columnDefinition(f, primaryField == QLatin1String(f.name)));

    // STRICT: the engine refuses a value of the wrong type, as the old engine did.
    std::vector<QString> statements;
    statements.push_back(QStringLiteral("CREATE TABLE %1 (%2) STRICT")
                             .arg(quoted(t.name), columns.join(QStringLiteral(", "))));
    for (const Index& i : t.indexes) {
        if (!i.primary) // the primary key is the table's own key
            statements.push_back(indexStatement(t, i, false));
    }
    return statements;
}

QString declaredType(FieldType type)
{
    switch (type) {
    case T::Long:
    case T::Integer:
    case T::YesNo:
        return QStringLiteral("INTEGER");
    case T::Double:
        return QStringLiteral("REAL");
    case T::DateTime:
    case T::Text:
    case T::Memo:
        break;
    }
    return QStringLiteral("TEXT");
}

std::vector<QString> speedIndexStatements()
{
    std::vector<QString> statements;
    for (const Table& t : tables()) {
        for (const Index& i : t.indexes) {
            if (i.forSpeed)
                statements.push_back(indexStatement(t, i, true));
        }
    }
    return statements;
}

} // namespace schema
