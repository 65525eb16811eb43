#pragma once

#include <QList>
#include <QLocale>
#include <QStringList>

class Database;

// What a field shows must read back as the same value in every locale users type in. These
// helpers run one screen test over the locales that differ most: month or day first, decimal
// point or comma, grouping with a comma, a full stop or a narrow space, a currency sign before
// or after the amount, and C, which has no currency sign and names its months.

// en_US, en_GB, de_DE, fr_FR and C.
QList<QLocale> roundTripLocales();

// Adds the column "locale" and one row per round-trip locale, named after it, to the current
// _data table.
void addLocaleRows();

// Makes a locale the default for screens and parsing while it lives, and puts back the US
// English that TestEnv sets.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale);
    ~DefaultLocale();
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;
};

// One stored row, column by column, as the engine holds it: "name type value", with text in
// quotes and real numbers to 17 significant digits, so that two images are equal exactly when
// the rows are byte for byte the same, and a difference shows which column moved.
QStringList rowImage(
    const Database& db, const QString& table, const QString& keyColumn, qint64 key);
