#pragma once

#include "common/Validation.h"
#include "store/KeyCounters.h"

#include <QDate>
#include <QString>
#include <span>
#include <optional>

class Database;

// The display patterns of the vehicle screen's number fields.
inline const QString kAmountPattern = QStringLiteral("$#,##0.00;($#,##0.00)");
inline const QString kDistancePattern = QStringLiteral("#,##0");

// The vehicle screen's fields as the user typed them, and its two flags.
struct VehicleForm {
    QString AutNam;
    QString AutVinNbr;
    QString AutLicNbr;
    QString AutPurDlr;
    QString AutPurAdr1;
    QString AutPurCity;
    QString AutPurSt;
    QString AutPurZip;
    QString AutPurSlsmn;
    QString AutPurSlsmnPh;
    QString AutPurSlsMgr;
    QString AutPurSlsMgrPh;
    QString AutPurRepTech;
    QString AutPurRepTechPh;
    QString AutPurDate;
    QString AutPrice;
    QString AutStrMile;
    QString AutLseMths;
    QString AutLseEndMile;
    QString AutOdo;
    bool AutProc = true; // active: listed and analysed
    bool AutStrChk = true; // in the start-up task check

    bool operator==(const VehicleForm&) const = default;
};

// The vehicle screen's text fields in their tab order: each field's control name and the
// member it fills.
struct VehicleFormField {
    const char* name;
    QString VehicleForm::*member;
};
std::span<const VehicleFormField> vehicleFormFields();

// A new automobile: current mileage 0, active and in the start-up check.
VehicleForm newVehicleForm();

// The first failed check of Save, in the screen's order; `metric` names kilometres in the
// distance messages. `today` completes dates typed without a year.
Validation validateVehicle(const VehicleForm& form, bool metric, const QDate& today);

struct LoadedVehicle {
    VehicleForm form;
    // The current odometer as loaded: a save stamps today's date on the reading only when the
    // user changed it.
    qint32 startingOdometer = 0;
};
// The automobile's row as the screen shows it; no value when there is no such automobile.
std::optional<LoadedVehicle> loadVehicle(const Database& db, qint32 autKey);

enum class VehicleMode { Add = 1, Modify = 2 };

struct VehicleSave {
    VehicleMode mode = VehicleMode::Add;
    qint32 autKey = 0;
    qint32 useKey = 0;
    qint32 startingOdometer = 0; // 0 for a new automobile
    QDate today;
};

// Writes a validated form in one transaction: the automobile row (empty numbers stored as
// 0, the odometer date set to today when the current mileage differs from the starting
// one) and, when the purchase mileage is above 0, the purchase date and mileage into the
// automobile's purchase transaction.
void saveVehicle(const Database& db, const VehicleForm& form, const VehicleSave& save);

// Starts adding an automobile, in one transaction: takes its key and its purchase
// transaction's key, and creates its empty insurance and recommended-parts rows and the
// purchase transaction (no date or odometer yet). The automobile row itself is written by
// saveVehicle.
AutomobileKeys beginAddAutomobile(const Database& db, qint32 useKey);

// Creates the starter task set for the automobile, in one transaction.
void createStarterTasks(const Database& db, qint32 autKey, qint32 useKey);

// Gives up adding the automobile, in one transaction: removes its tasks, its insurance and
// recommended-parts rows and its purchase transaction. Keys already taken stay taken.
void cancelAddAutomobile(const Database& db, qint32 autKey);
