#include "vehicles/InsuranceRecord.h"

#include "common/FieldChecks.h"
#include "common/Format.h"
#include "common/NumberParse.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "vehicles/VehicleRecord.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <array>

namespace {

// The columns in the order of the form's members, which is the order of the screen.
const QStringList kColumns {
    QStringLiteral("InsPlcyNbr"),
    QStringLiteral("InsDed"),
    QStringLiteral("InsCmpName"),
    QStringLiteral("InsCmpAdr1"),
    QStringLiteral("InsCmpCity"),
    QStringLiteral("InsCmpSt"),
    QStringLiteral("InsCmpZip"),
    QStringLiteral("InsCmpPh"),
    QStringLiteral("InsCmpFax"),
    QStringLiteral("InsAgtName"),
    QStringLiteral("InsAgtAdr1"),
    QStringLiteral("InsAgtCity"),
    QStringLiteral("InsAgtSt"),
    QStringLiteral("InsAgtZip"),
    QStringLiteral("InsAgtPh"),
    QStringLiteral("InsAgtFax"),
    QStringLiteral("InsLiab"),
    QStringLiteral("InsComp"),
    QStringLiteral("InsColl"),
    QStringLiteral("InsPropDmg"),
    QStringLiteral("InsBodInj"),
    QStringLiteral("InsMedPymt"),
    QStringLiteral("InsTowLbr"),
    QStringLiteral("InsRentCar"),
    QStringLiteral("InsUD01"),
    QStringLiteral("InsUP01"),
    QStringLiteral("InsUD02"),
    QStringLiteral("InsUP02"),
    QStringLiteral("InsUD03"),
    QStringLiteral("InsUP03"),
};

using Member = QString InsuranceForm::*;

constexpr std::array<Member, 30> kMembers {
    &InsuranceForm::InsPlcyNbr,
    &InsuranceForm::InsDed,
    &InsuranceForm::InsCmpName,
    &InsuranceForm::InsCmpAdr1,
    &InsuranceForm::InsCmpCity,
    &InsuranceForm::InsCmpSt,
    &InsuranceForm::InsCmpZip,
    &InsuranceForm::InsCmpPh,
    &InsuranceForm::InsCmpFax,
    &InsuranceForm::InsAgtName,
    &InsuranceForm::InsAgtAdr1,
    &InsuranceForm::InsAgtCity,
    &InsuranceForm::InsAgtSt,
    &InsuranceForm::InsAgtZip,
    &InsuranceForm::InsAgtPh,
    &InsuranceForm::InsAgtFax,
    &InsuranceForm::InsLiab,
    &InsuranceForm::InsComp,
    &InsuranceForm::InsColl,
    &InsuranceForm::InsPropDmg,
    &InsuranceForm::InsBodInj,
    &InsuranceForm::InsMedPymt,
    &InsuranceForm::InsTowLbr,
    &InsuranceForm::InsRentCar,
    &InsuranceForm::InsUD01,
    &InsuranceForm::InsUP01,
    &InsuranceForm::InsUD02,
    &InsuranceForm::InsUP02,
    &InsuranceForm::InsUD03,
    &InsuranceForm::InsUP03,
};

// The eleven premiums, in the order they are added.
constexpr std::array<Member, 11> kPremiums {
    &InsuranceForm::InsLiab,
    &InsuranceForm::InsComp,
    &InsuranceForm::InsColl,
    &InsuranceForm::InsPropDmg,
    &InsuranceForm::InsBodInj,
    &InsuranceForm::InsMedPymt,
    &InsuranceForm::InsTowLbr,
    &InsuranceForm::InsRentCar,
    &InsuranceForm::InsUP01,
    &InsuranceForm::InsUP02,
    &InsuranceForm::InsUP03,
};

bool isPremium(Member member)
{
    return std::find(kPremiums.begin(), kPremiums.end(), member) != kPremiums.end();
}

bool isNumberField(Member member)
{
    return member == &InsuranceForm::InsDed || isPremium(member);
}

} // namespace

Validation validateInsurance(const InsuranceForm& f)
{
    const auto premium = [](const char* name) {
        return QStringLiteral("%1 Premium is not a valid number").arg(QLatin1String(name));
    };
    const QString userDefined = QStringLiteral("User Defined cannot excede 30 characters");
    const QString userPremium = premium("User Defined");
    constexpr auto D = NumberField::Double;
    // The premiums show as amounts, thousands grouped.
    constexpr auto kGrouped = NumberReading::Grouped;
    FieldChecks checks;
    checks
        .maxLength(f.InsPlcyNbr, 30, QStringLiteral("Policy Number cannot excede 30 characters"),
            "InsPlcyNbr")
        .number(f.InsDed, D, QStringLiteral("Deductible is not a valid number"), "InsDed")
        .maxLength(f.InsCmpName, 30, QStringLiteral("Company Name cannot excede 30 characters"),
            "InsCmpName")
        .maxLength(f.InsCmpAdr1, 30, QStringLiteral("Street Address cannot excede 30 characters"),
            "InsCmpAdr1")
        .maxLength(
            f.InsCmpCity, 20, QStringLiteral("City cannot excede 20 characters"), "InsCmpCity")
        .maxLength(f.InsCmpSt, 15, QStringLiteral("State cannot excede 15 characters"), "InsCmpSt")
        .maxLength(f.InsCmpZip, 15, QStringLiteral("Zip cannot excede 15 characters"), "InsCmpZip")
        .maxLength(f.InsCmpPh, 25, QStringLiteral("Phone cannot excede 25 characters"), "InsCmpPh")
        .maxLength(f.InsCmpFax, 25, QStringLiteral("Fax cannot excede 25 characters"), "InsCmpFax")
        .maxLength(f.InsAgtName, 30, QStringLiteral("Agent Name cannot excede 30 characters"),
            "InsAgtName")
        .maxLength(f.InsAgtAdr1, 30, QStringLiteral("Street Address cannot excede 30 characters"),
            "InsAgtAdr1")
        .maxLength(
            f.InsAgtCity, 20, QStringLiteral("City cannot excede 20 characters"), "InsAgtCity")
        .maxLength(f.InsAgtSt, 15, QStringLiteral("State cannot excede 15 characters"), "InsAgtSt")
        .maxLength(f.InsAgtZip, 15, QStringLiteral("Zip cannot excede 15 characters"), "InsAgtZip")
        .maxLength(f.InsAgtPh, 25, QStringLiteral("Phone cannot excede 25 characters"), "InsAgtPh")
        .maxLength(f.InsAgtFax, 25, QStringLiteral("Fax cannot excede 25 characters"), "InsAgtFax")
        .number(f.InsLiab, D, premium("Liability"), "InsLiab", kGrouped)
        .number(f.InsComp, D, premium("Comprehensive"), "InsComp", kGrouped)
        .number(f.InsColl, D, premium("Collision"), "InsColl", kGrouped)
        .number(f.InsPropDmg, D, premium("Property Damage"), "InsPropDmg", kGrouped)
        .number(f.InsBodInj, D, premium("Bodily Injury"), "InsBodInj", kGrouped)
        .number(f.InsMedPymt, D, premium("Medical Payments"), "InsMedPymt", kGrouped)
        .number(f.InsTowLbr, D, premium("Towing and Labor"), "InsTowLbr", kGrouped)
        .number(f.InsRentCar, D, premium("Rental Car Expense"), "InsRentCar", kGrouped)
        .maxLength(f.InsUD01, 30, userDefined, "InsUD01")
        .number(f.InsUP01, D, userPremium, "InsUP01", kGrouped)
        .maxLength(f.InsUD02, 30, userDefined, "InsUD02")
        .number(f.InsUP02, D, userPremium, "InsUP02", kGrouped)
        .maxLength(f.InsUD03, 30, userDefined, "InsUD03")
        .number(f.InsUP03, D, userPremium, "InsUP03", kGrouped);
    return checks.result();
}

double premiumTotal(const InsuranceForm& form)
{
    double total = 0;
    for (Member premium : kPremiums)
        total += parseNumber(form.*premium, QLocale(), NumberReading::Grouped).value_or(0.0);
    return total;
}

QString premiumTotalText(const InsuranceForm& form)
{
    return formatPattern(premiumTotal(form), QStringLiteral("$0.00"));
}

InsuranceForm loadInsurance(const Database& db, qint32 autKey)
{
    InsuranceForm form;
    QSqlQuery q = db.query(QStringLiteral("SELECT %1 FROM AutIns WHERE InsKey = ?")
                               .arg(kColumns.join(QStringLiteral(", "))),
        {autKey});
    if (!q.next())
        return form;
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
        const QVariant value = q.value(static_cast<int>(i));
        const Member member = kMembers[i];
        if (isPremium(member))
            form.*member = numberFieldText(value, kAmountPattern);
        else if (isNumberField(member))
            form.*member = numberFieldText(value);
        else
            form.*member = value.toString();
    }
    q.finish();
    return form;
}

void saveInsurance(const Database& db, qint32 autKey, qint32 useKey, const InsuranceForm& form)
{
    QVariantList values;
    values.reserve(static_cast<qsizetype>(kMembers.size()) + 2);
    values << useKey;
    for (Member member : kMembers) {
        if (isNumberField(member))
            values << storedNumber(form.*member, NumberField::Double,
                isPremium(member) ? NumberReading::Grouped : NumberReading::Any);
        else
            values << nullIfEmpty(form.*member);
    }
    values << autKey;

    Transaction t(db);
    const int changed
        = db.exec(QStringLiteral("UPDATE AutIns SET InsUse = ?, %1 = ? WHERE InsKey = ?")
                      .arg(kColumns.join(QStringLiteral(" = ?, "))),
            values);
    if (changed == 0) {
        if (db.scalar(QStringLiteral("SELECT count(*) FROM Aut WHERE AutKey = ?"), {autKey}).toInt()
            == 0)
            throw StoreError(StoreError::Kind::Missing, QStringLiteral("Saving the insurance"),
                QStringLiteral("the automobile no longer exists"));
        values.prepend(values.takeLast());
        db.exec(QStringLiteral("INSERT INTO AutIns (InsKey, InsUse, %1) VALUES (?, ?%2)")
                    .arg(kColumns.join(QStringLiteral(", ")),
                        QStringLiteral(", ?").repeated(kColumns.size())),
            values);
    }
    t.commit();
}
