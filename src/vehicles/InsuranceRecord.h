#pragma once

#include "common/Validation.h"

#include <QString>

class Database;

// The insurance screen's fields as typed: the amounts as the user sees them.
struct InsuranceForm {
    QString InsPlcyNbr;
    QString InsDed;
    QString InsCmpName;
    QString InsCmpAdr1;
    QString InsCmpCity;
    QString InsCmpSt;
    QString InsCmpZip;
    QString InsCmpPh;
    QString InsCmpFax;
    QString InsAgtName;
    QString InsAgtAdr1;
    QString InsAgtCity;
    QString InsAgtSt;
    QString InsAgtZip;
    QString InsAgtPh;
    QString InsAgtFax;
    QString InsLiab;
    QString InsComp;
    QString InsColl;
    QString InsPropDmg;
    QString InsBodInj;
    QString InsMedPymt;
    QString InsTowLbr;
    QString InsRentCar;
    QString InsUD01;
    QString InsUP01;
    QString InsUD02;
    QString InsUP02;
    QString InsUD03;
    QString InsUP03;

    bool operator==(const InsuranceForm&) const = default;
};

// The first failed check of Save, in the screen's order.
Validation validateInsurance(const InsuranceForm& form);

// The eleven annual premiums added up; an amount that is not a number counts as nothing.
// The deductible is no premium.
double premiumTotal(const InsuranceForm& form);
// The total as the screen shows it: "$0.00", without group separators.
QString premiumTotalText(const InsuranceForm& form);

// The automobile's insurance row as the screen shows it; empty fields when it has none.
InsuranceForm loadInsurance(const Database& db, qint32 autKey);

// Writes a validated form in one transaction, empty numbers as 0, stamped with the usage
// period. An automobile that lost its row (an old converted file) gets one again.
void saveInsurance(const Database& db, qint32 autKey, qint32 useKey, const InsuranceForm& form);
