#include "LocaleRoundTrip.h"

#include "store/Database.h"

#include <QSqlQuery>
#include <QTest>

QList<QLocale> roundTripLocales()
{
    return {QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
        QLocale::c()};
}

void addLocaleRows()
{
    QTest::addColumn<QLocale>("locale");
    for (const QLocale& locale : roundTripLocales())
        QTest::newRow(qPrintable(locale.name())) << locale;
}

DefaultLocale::DefaultLocale(const QLocale& locale)
{
    QLocale::setDefault(locale);
}

DefaultLocale::~DefaultLocale()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

QStringList rowImage(const Database& db, const QString& table, const QString& keyColumn, qint64 key)
{
    QStringList columns;
    // Table and column names are the tests' own constants, never user text.
    QSqlQuery info = db.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (info.next())
        columns << info.value(0).toString();
    info.finish();

    QStringList selected;
    for (const QString& column : columns)
        selected << QStringLiteral("typeof(\"%1\"), \"%1\"").arg(column);
    QSqlQuery q = db.query(QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"%3\" = ?")
                               .arg(selected.join(QStringLiteral(", ")), table, keyColumn),
        {key});
    QStringList image;
    if (!q.next())
        return image;
    for (int i = 0; i < columns.size(); ++i) {
        const QString type = q.value(2 * i).toString();
        const QVariant value = q.value(2 * i + 1);
        QString text;
        if (type == QLatin1String("real"))
            text = QString::number(value.toDouble(), 'g', 17);
        else if (type == QLatin1String("integer"))
            text = QString::number(value.toLongLong());
        else if (type == QLatin1String("text"))
            text = QLatin1Char('"') + value.toString() + QLatin1Char('"');
        else if (type == QLatin1String("blob"))
            text = QString::fromLatin1(value.toByteArray().toHex());
        image << QStringLiteral("%1 %2 %3").arg(columns[i], type, text).trimmed();
    }
    q.finish();
    return image;
}
