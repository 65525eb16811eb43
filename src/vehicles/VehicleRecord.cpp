#include "vehicles/VehicleRecord.h"

#include "common/DateText.h"
#include "common/FieldChecks.h"
#include "common/NumberParse.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "tasks/StarterTasks.h"

#include <QSqlQuery>

namespace {

const QString kPurchase = QStringLiteral("Pur");

QVariant yesNo(bool value)
{
    return value ? -1 : 0;
}

} // namespace

namespace {

// The entry fields in their tab order.
constexpr VehicleFormField kFields[] = {
    {"AutNam", &VehicleForm::AutNam},
    {"AutVinNbr", &VehicleForm::AutVinNbr},
    {"AutLicNbr", &VehicleForm::AutLicNbr},
    {"AutPurDlr", &VehicleForm::AutPurDlr},
    {"AutPurAdr1", &VehicleForm::AutPurAdr1},
    {"AutPurCity", &VehicleForm::AutPurCity},
    {"AutPurSt", &VehicleForm::AutPurSt},
    {"AutPurZip", &VehicleForm::AutPurZip},
    {"AutPurSlsmn", &VehicleForm::AutPurSlsmn},
    {"AutPurSlsmnPh", &VehicleForm::AutPurSlsmnPh},
    {"AutPurSlsMgr", &VehicleForm::AutPurSlsMgr},
    {"AutPurSlsMgrPh", &VehicleForm::AutPurSlsMgrPh},
    {"AutPurRepTech", &VehicleForm::AutPurRepTech},
    {"AutPurRepTechPh", &VehicleForm::AutPurRepTechPh},
    {"AutPurDate", &VehicleForm::AutPurDate},
    {"AutPrice", &VehicleForm::AutPrice},
    {"AutStrMile", &VehicleForm::AutStrMile},
    {"AutLseMths", &VehicleForm::AutLseMths},
    {"AutLseEndMile", &VehicleForm::AutLseEndMile},
    {"AutOdo", &VehicleForm::AutOdo},
};

} // namespace

std::span<const VehicleFormField> vehicleFormFields()
{
    return kFields;
}

VehicleForm newVehicleForm()
{
    VehicleForm form;
    form.AutOdo = QStringLiteral("0");
    return form;
}

Validation validateVehicle(const VehicleForm& f, bool metric, const QDate& today)
{
    const QString distance = metric ? QStringLiteral("Kilometers") : QStringLiteral("Mileage");
    FieldChecks checks;
    checks.required(f.AutNam, QStringLiteral("Automobile Name is a required field"), "AutNam")
        .maxLength(f.AutNam, 30, QStringLiteral("Name cannot excede 30 characters"), "AutNam")
        .maxLength(
            f.AutVinNbr, 30, QStringLiteral("Vin Number cannot excede 30 characters"), "AutVinNbr")
        .maxLength(f.AutLicNbr, 10, QStringLiteral("License Number cannot excede 10 characters"),
            "AutLicNbr")
        .maxLength(f.AutPurDlr, 30, QStringLiteral("Dealership name cannot excede 30 characters"),
            "AutPurDlr")
        .maxLength(f.AutPurAdr1, 30, QStringLiteral("Street Address cannot excede 30 characters"),
            "AutPurAdr1")
        .maxLength(
            f.AutPurCity, 20, QStringLiteral("City cannot excede 20 characters"), "AutPurCity")
        .maxLength(f.AutPurSt, 15, QStringLiteral("State cannot excede 15 characters"), "AutPurSt")
        .maxLength(f.AutPurZip, 15, QStringLiteral("Zip cannot excede 15 characters"), "AutPurZip")
        .maxLength(f.AutPurSlsmn, 30, QStringLiteral("Salesperson cannot excede 30 characters"),
            "AutPurSlsmn")
        .maxLength(f.AutPurSlsmnPh, 25,
            QStringLiteral("Salesperson Phone cannot excede 25 characters"), "AutPurSlsmnPh")
        .maxLength(f.AutPurSlsMgr, 30, QStringLiteral("Sales Manager cannot excede 30 characters"),
            "AutPurSlsMgr")
        .maxLength(f.AutPurSlsMgrPh, 25,
            QStringLiteral("Sales Manager Phone cannot excede 25 characters"), "AutPurSlsMgrPh")
        .maxLength(f.AutPurRepTech, 30,
            QStringLiteral("Repair Technician cannot excede 30 characters"), "AutPurRepTech")
        .maxLength(f.AutPurRepTechPh, 25,
            QStringLiteral("Repair Technician Phone cannot excede 25 characters"),
            "AutPurRepTechPh")
        .required(f.AutPurDate, QStringLiteral("Date Purchased is a required field"), "AutPurDate")
        .date(
            f.AutPurDate, today, QStringLiteral("Date Purchased is not a valid date"), "AutPurDate")
        .number(f.AutPrice, NumberField::Double,
            QStringLiteral("Purchase Price is not a valid number"), "AutPrice",
            NumberReading::Grouped)
        .number(f.AutStrMile, NumberField::Long,
            QStringLiteral("Purchase %1 is not a valid number").arg(distance), "AutStrMile")
        .number(f.AutLseMths, NumberField::Integer,
            QStringLiteral("Loan/Lease Months is not a valid number"), "AutLseMths")
        .number(f.AutLseEndMile, NumberField::Long,
            QStringLiteral("Loan/Lease Ending %1 is not a valid number").arg(distance),
            "AutLseEndMile")
        .number(f.AutOdo, NumberField::Long,
            QStringLiteral("Current %1 is not a valid number").arg(distance), "AutOdo");
    return checks.result();
}

std::optional<LoadedVehicle> loadVehicle(const Database& db, qint32 autKey)
{
    QSqlQuery q = db.query(
        QStringLiteral("SELECT AutNam, AutVinNbr, AutLicNbr, AutPurDlr, AutPurAdr1, AutPurCity, "
                       "AutPurSt, AutPurZip, AutPurSlsmn, AutPurSlsmnPh, AutPurSlsMgr, "
                       "AutPurSlsMgrPh, AutPurRepTech, AutPurRepTechPh, AutPurDate, AutPrice, "
                       "AutStrMile, AutLseMths, AutLseEndMile, AutOdo, AutProc, AutStrChk "
                       "FROM Aut WHERE AutKey = ?"),
        {autKey});
    if (!q.next())
        return std::nullopt;
    const auto text = [&q](int column) { return q.value(column).toString(); };
    LoadedVehicle loaded;
    VehicleForm& f = loaded.form;
    f.AutNam = text(0);
    f.AutVinNbr = text(1);
    f.AutLicNbr = text(2);
    f.AutPurDlr = text(3);
    f.AutPurAdr1 = text(4);
    f.AutPurCity = text(5);
    f.AutPurSt = text(6);
    f.AutPurZip = text(7);
    f.AutPurSlsmn = text(8);
    f.AutPurSlsmnPh = text(9);
    f.AutPurSlsMgr = text(10);
    f.AutPurSlsMgrPh = text(11);
    f.AutPurRepTech = text(12);
    f.AutPurRepTechPh = text(13);
    f.AutPurDate = dateFieldText(q.value(14));
    f.AutPrice = numberFieldText(q.value(15), kAmountPattern);
    f.AutStrMile = numberFieldText(q.value(16), kDistancePattern);
    f.AutLseMths = numberFieldText(q.value(17));
    f.AutLseEndMile = numberFieldText(q.value(18), kDistancePattern);
    f.AutOdo = numberFieldText(q.value(19), kDistancePattern);
    f.AutProc = q.value(20).toInt() == -1;
    f.AutStrChk = q.value(21).toInt() == -1;
    loaded.startingOdometer = q.value(19).toInt();
    q.finish();
    return loaded;
}

void saveVehicle(const Database& db, const VehicleForm& f, const VehicleSave& save)
{
    const QVariant price = storedNumber(f.AutPrice, NumberField::Double, NumberReading::Grouped);
    const QVariant odometer = storedNumber(f.AutOdo, NumberField::Long);
    const QVariant purchaseMileage = storedNumber(f.AutStrMile, NumberField::Long);
    const QVariant months = storedNumber(f.AutLseMths, NumberField::Integer);
    const QVariant endingMileage = storedNumber(f.AutLseEndMile, NumberField::Long);
    const QVariant purchaseDate = dbDate(parseDate(f.AutPurDate, save.today).value_or(QDate()));
    // The reading is dated only when it changed; a new automobile left at 0 has no date.
    const QVariant odometerDate
        = odometer.toInt() != save.startingOdometer ? dbDate(save.today) : QVariant();

    const QVariantList values {save.useKey, nullIfEmpty(f.AutNam), nullIfEmpty(f.AutVinNbr),
        purchaseDate, nullIfEmpty(f.AutPurDlr), nullIfEmpty(f.AutPurAdr1),
        nullIfEmpty(f.AutPurCity), nullIfEmpty(f.AutPurSt), nullIfEmpty(f.AutPurZip),
        nullIfEmpty(f.AutPurSlsmn), nullIfEmpty(f.AutPurSlsmnPh), nullIfEmpty(f.AutPurSlsMgr),
        nullIfEmpty(f.AutPurSlsMgrPh), nullIfEmpty(f.AutPurRepTech), nullIfEmpty(f.AutPurRepTechPh),
        price, nullIfEmpty(f.AutLicNbr), odometer, odometerDate, purchaseMileage, endingMileage,
        months, yesNo(f.AutProc), yesNo(f.AutStrChk), save.autKey};

    Transaction t(db);
    if (save.mode == VehicleMode::Add) {
        db.exec(
            QStringLiteral(
                "INSERT INTO Aut (AutUse, AutNam, AutVinNbr, AutPurDate, AutPurDlr, AutPurAdr1, "
                "AutPurCity, AutPurSt, AutPurZip, AutPurSlsmn, AutPurSlsmnPh, AutPurSlsMgr, "
                "AutPurSlsMgrPh, AutPurRepTech, AutPurRepTechPh, AutPrice, AutLicNbr, AutOdo, "
                "AutOdoDate, AutStrMile, AutLseEndMile, AutLseMths, AutProc, AutStrChk, AutKey) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?)"),
            values);
    } else {
        // An unchanged reading keeps the date it was recorded on.
        const int changed = db.exec(
            QStringLiteral(
                "UPDATE Aut SET AutUse = ?, AutNam = ?, AutVinNbr = ?, AutPurDate = ?, "
                "AutPurDlr = ?, AutPurAdr1 = ?, AutPurCity = ?, AutPurSt = ?, AutPurZip = ?, "
                "AutPurSlsmn = ?, AutPurSlsmnPh = ?, AutPurSlsMgr = ?, AutPurSlsMgrPh = ?, "
                "AutPurRepTech = ?, AutPurRepTechPh = ?, AutPrice = ?, AutLicNbr = ?, AutOdo = ?, "
                "AutOdoDate = coalesce(?, AutOdoDate), AutStrMile = ?, AutLseEndMile = ?, "
                "AutLseMths = ?, AutProc = ?, AutStrChk = ? WHERE AutKey = ?"),
            values);
        if (changed == 0)
            throw StoreError(StoreError::Kind::Missing, QStringLiteral("Saving the automobile"),
                QStringLiteral("the automobile no longer exists"));
    }
    if (purchaseMileage.toInt() > 0) {
        db.exec(QStringLiteral("UPDATE Log SET LogUse = ?, LogDate = ?, LogOdo = ? WHERE LogKey = "
                               "(SELECT min(LogKey) FROM Log WHERE LogAut = ? AND LogType = ?)"),
            {save.useKey, purchaseDate, purchaseMileage, save.autKey, kPurchase});
    }
    t.commit();
}

AutomobileKeys beginAddAutomobile(const Database& db, qint32 useKey)
{
    Transaction t(db);
    const AutomobileKeys keys = takeAutomobileKeys(db);
    db.exec(
        QStringLiteral("INSERT INTO AutIns (InsKey, InsUse) VALUES (?, ?)"), {keys.autKey, useKey});
    db.exec(
        QStringLiteral("INSERT INTO AutRec (RecKey, RecUse) VALUES (?, ?)"), {keys.autKey, useKey});
    db.exec(
        QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogName, LogMileAccr, "
                       "LogGal, LogMPG, LogOct, LogPrice, LogCost) "
                       "VALUES (?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0)"),
        {keys.purchaseLogKey, useKey, kPurchase, keys.autKey,
            QStringLiteral("Automobile Purchased")});
    t.commit();
    return keys;
}

void createStarterTasks(const Database& db, qint32 autKey, qint32 useKey)
{
    Transaction t(db);
    CrtAutTsk(db, autKey, useKey);
    t.commit();
}

void cancelAddAutomobile(const Database& db, qint32 autKey)
{
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM AutCat WHERE CatAut = ?"), {autKey});
    db.exec(QStringLiteral("DELETE FROM AutIns WHERE InsKey = ?"), {autKey});
    db.exec(QStringLiteral("DELETE FROM AutRec WHERE RecKey = ?"), {autKey});
    db.exec(QStringLiteral("DELETE FROM Log WHERE LogAut = ?"), {autKey});
    t.commit();
}
