#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

// A synthetic household, written through the program's own schema and rules: automobiles
// with their purchase rows, insurance, recommended parts and the starter tasks; a fill-up
// every few days with plausible odometer steps (now and then a missed or unrecorded one),
// volumes, drifting prices and octane; a maintenance visit every month or two performing some
// of the automobile's tasks; a few other expenses a year; and the fuel chain and the tasks'
// last occurrence computed as the program computes them. The same options and seed give the
// same database.
struct SampleOptions {
    int automobiles = 2;
    int years = 3;
    quint32 seed = 1;
    QDate lastDay; // the household's records end here
    bool metric = false; // kilometres and litres
};

struct SampleSummary {
    int automobiles = 0;
    int fillUps = 0;
    int maintenance = 0;
    int otherExpenses = 0;
    int taskLinks = 0;
    int transactions() const { return fillUps + maintenance + otherExpenses; }
};

// Makes a new database file at `path` (refusing an existing one) holding the household.
// Throws StoreError on failure, leaving no file behind.
SampleSummary writeSampleHousehold(const QString& path, const SampleOptions& options);
