#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class Database;

struct AutomobileChoice {
    qint32 key;
    QString name;
};

// The active automobiles (included in program processing), by name: what every automobile
// list of the program offers.
QList<AutomobileChoice> activeAutomobiles(const Database& db);
