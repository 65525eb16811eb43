#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

class Database;
class Prompts;

// When a transaction is added, the automobile's current odometer follows it: at or above the
// recorded reading it is taken without asking; below it the user is asked (No by default).
// Asked before the save's transaction begins, so that no write waits on the user.
//
// Returns whether the automobile's odometer is to be set to `odometer`; false when the
// automobile is not found, and without asking when no reading was typed (the empty field is
// stored as 0, which is no reading to set the automobile to).
bool decideOdometerUpdate(
    const Database& db, Prompts& prompts, qint32 autKey, std::optional<qint32> odometer);
// Sets the automobile's odometer and the date of that reading (inside the save's transaction).
void applyOdometerUpdate(const Database& db, qint32 autKey, qint32 odometer, const QDate& date);

QString odometerQuestion(qint32 odometer, qint32 current);
