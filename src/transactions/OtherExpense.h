#pragma once

#include "transactions/ExpenseEntry.h"

// The other-expense screen's fields, as typed.
struct OtherForm : ExpenseFields { };

Validation validateOther(const OtherForm& form, bool metric, const QDate& today);

// Saves an other expense in one transaction: its row and, when `updateOdometer` (decided
// beforehand, adding only), the automobile's odometer. Call with a form that passed
// validateOther.
void saveOther(const Database& db, bool adding, qint32 logKey, qint32 useKey, const OtherForm& form,
    const QDate& today, bool updateOdometer);
