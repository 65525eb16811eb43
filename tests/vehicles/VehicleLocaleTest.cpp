#include "LocaleRoundTrip.h"
#include "ScreenEnv.h"
#include "TestMain.h"

#include "vehicles/Aut.h"

#include <QPushButton>
#include <QTest>

// The vehicle, insurance and parts screens in every locale: a stored automobile shown and
// saved unchanged keeps every byte of its rows.
class VehicleLocaleTest : public QObject {
    Q_OBJECT

private:
    static constexpr qint32 kAut = 3;
    static constexpr qint32 kPurchase = 7;

    struct Env : ScreenEnv {
        Env() { store(db(), env.ctx->CurrentUseKey); }

        // The rows a save of the three screens may touch.
        QList<QStringList> images() const
        {
            const Database d = db();
            return {rowImage(d, "Aut", "AutKey", kAut), rowImage(d, "AutIns", "InsKey", kAut),
                rowImage(d, "AutRec", "RecKey", kAut), rowImage(d, "Log", "LogKey", kPurchase)};
        }
    };

    // An automobile bought in 1944 (outside the two-digit year window, on a day that can be
    // taken for a month), with amounts that group, a fraction, and a negative premium.
    static void store(const Database& db, qint32 use)
    {
        db.exec(QStringLiteral(
                    "INSERT INTO Aut (AutKey, AutUse, AutNam, AutVinNbr, AutPurDate, AutPurDlr, "
                    "AutPurAdr1, AutPurCity, AutPurSt, AutPurZip, AutPurSlsmn, AutPurSlsmnPh, "
                    "AutPurSlsMgr, AutPurSlsMgrPh, AutPurRepTech, AutPurRepTechPh, AutPrice, "
                    "AutLicNbr, AutOdo, AutOdoDate, AutStrMile, AutLseEndMile, AutLseMths, "
                    "AutProc, AutStrChk) VALUES (?, ?, 'Family Van', '1FTEW1E50KFA12345', "
                    "'1944-03-05', 'Müller Autohaus', '12 Main St.', 'Springfield', 'IL', "
                    "'62701', 'Ann Lee', '555-0101', 'Bob Ray', '555-0102', 'Cy Poe', "
                    "'555-0103', 23456.78, 'ABC 123', 12345, '2026-04-01', 1234, 45000, 36, "
                    "-1, 0)"),
            {kAut, use});
        db.exec(QStringLiteral(
                    "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogOdo, LogName, "
                    "LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost) VALUES (?, ?, "
                    "'Pur', ?, '1944-03-05', 1234, 'Automobile Purchased', 0, 0, 0, 0, 0, 0)"),
            {kPurchase, use, kAut});
        db.exec(QStringLiteral(
                    "INSERT INTO AutIns (InsKey, InsUse, InsPlcyNbr, InsCmpName, InsDed, "
                    "InsLiab, InsComp, InsColl, InsPropDmg, InsBodInj, InsMedPymt, InsTowLbr, "
                    "InsRentCar, InsUD01, InsUP01, InsUD02, InsUP02, InsUD03, InsUP03) VALUES "
                    "(?, ?, 'P-1', 'Acme Mutual', 500.5, 1234.5, 120.25, 0, 98765.43, 0.05, 10, "
                    "0, 0, 'Glass', 45, NULL, 0, 'Refund', -25.5)"),
            {kAut, use});
        db.exec(
            QStringLiteral("INSERT INTO AutRec (RecKey, RecUse, RecOct, RecEngOil, RecWipeL, "
                           "RecSprkPlg, RecTireSize, RecTirePrsF, RecTirePrsR) VALUES (?, ?, '87', "
                           "'5W-30', '22\"', 'NGK 2.5', '215/60 R16', '32 psi', '1,5 bar')"),
            {kAut, use});
    }

    // Opens the stored automobile in the row's locale and, with `button`, the screen that
    // button opens over it; saves that screen unchanged.
    static void saveUnchanged(const char* button, const char* screenName)
    {
        QFETCH(QLocale, locale);
        Env e;
        const QList<QStringList> before = e.images();
        DefaultLocale scope(locale);
        ModifyAutomobile(e.workspace, kAut);
        ChildScreen* aut = e.workspace.findScreen(QStringLiteral("Aut"));
        QVERIFY(aut);
        if (button)
            aut->findChild<QPushButton*>(QLatin1String(button))->click();
        ChildScreen* screen = e.workspace.findScreen(QLatin1String(screenName));
        QVERIFY(screen);
        screen->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        QCOMPARE(e.env.prompts.messages(), QStringList());
        QVERIFY(!e.workspace.findScreen(QLatin1String(screenName)));
        QCOMPARE(e.images(), before);
    }

private slots:
    void vehicleSavesWhatItShows_data() { addLocaleRows(); }
    void vehicleSavesWhatItShows() { saveUnchanged(nullptr, "Aut"); }

    void insuranceSavesWhatItShows_data() { addLocaleRows(); }
    void insuranceSavesWhatItShows() { saveUnchanged("btnInsurance", "AutIns"); }

    void partsSaveWhatTheyShow_data() { addLocaleRows(); }
    void partsSaveWhatTheyShow() { saveUnchanged("btnParts", "AutRec"); }
};

DRIVETALLY_TEST_MAIN(VehicleLocaleTest)
#include "VehicleLocaleTest.moc"
