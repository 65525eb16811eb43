#include "app/ScreenshotSession.h"

#include "common/Settings.h"
#include "shell/HelpViewer.h"
#include "shell/MainMenu.h"
#include "vehicles/Aut.h"
#include "vehicles/AutIns.h"
#include "vehicles/AutRec.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Types a value as a user would and leaves the field, so that number fields show their
// display pattern.
void fill(QWidget* screen, const char* name, const QString& text)
{
    auto* edit = screen->findChild<QLineEdit*>(QLatin1String(name));
    if (!edit)
        return;
    edit->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

void click(QWidget* screen, const char* name)
{
    if (auto* button = screen->findChild<QPushButton*>(QLatin1String(name)))
        button->click();
}

void fillVehicle(ChildScreen* aut, bool metric)
{
    fill(aut, "AutNam", metric ? QStringLiteral("Camping Wagon") : QStringLiteral("Family Van"));
    fill(aut, "AutVinNbr", QStringLiteral("2FMDK3GC4BBA12345"));
    fill(aut, "AutLicNbr", QStringLiteral("7TRK214"));
    fill(aut, "AutPurDlr", QStringLiteral("Lakeside Motors"));
    fill(aut, "AutPurAdr1", QStringLiteral("1200 Harbor Boulevard"));
    fill(aut, "AutPurCity", QStringLiteral("Springfield"));
    fill(aut, "AutPurSt", QStringLiteral("IL"));
    fill(aut, "AutPurZip", QStringLiteral("62704"));
    fill(aut, "AutPurSlsmn", QStringLiteral("Dana Whitfield"));
    fill(aut, "AutPurSlsmnPh", QStringLiteral("(217) 555-0142"));
    fill(aut, "AutPurSlsMgr", QStringLiteral("Lee Okafor"));
    fill(aut, "AutPurSlsMgrPh", QStringLiteral("(217) 555-0100"));
    fill(aut, "AutPurRepTech", QStringLiteral("Sam Ruiz"));
    fill(aut, "AutPurRepTechPh", QStringLiteral("(217) 555-0177"));
    fill(aut, "AutPurDate", QStringLiteral("3/14/2025"));
    fill(aut, "AutPrice", QStringLiteral("28450"));
    fill(aut, "AutStrMile", QStringLiteral("12"));
    fill(aut, "AutLseMths", QStringLiteral("60"));
    fill(aut, "AutLseEndMile", metric ? QStringLiteral("120000") : QStringLiteral("75000"));
    fill(aut, "AutOdo", metric ? QStringLiteral("33215") : QStringLiteral("20642"));
}

} // namespace

void vehicleScenes(ScreenshotSession& session)
{
    MainMenu& window = session.freshWindow(true);

    // A new automobile with typical values (the starter question answers itself Yes).
    AddAutomobile(window);
    ChildScreen* aut = window.findScreen(QStringLiteral("Aut"));
    if (!aut)
        return;
    fillVehicle(aut, false);
    session.shoot(&window, QStringLiteral("Aut"));

    // Its insurance, opened over it.
    click(aut, "btnInsurance");
    if (ChildScreen* insurance = window.findScreen(QStringLiteral("AutIns"))) {
        fill(insurance, "InsPlcyNbr", QStringLiteral("PA-4471-0983"));
        fill(insurance, "InsDed", QStringLiteral("500"));
        fill(insurance, "InsCmpName", QStringLiteral("Prairie Mutual Insurance"));
        fill(insurance, "InsCmpAdr1", QStringLiteral("400 State Street"));
        fill(insurance, "InsCmpCity", QStringLiteral("Bloomington"));
        fill(insurance, "InsCmpSt", QStringLiteral("IL"));
        fill(insurance, "InsCmpZip", QStringLiteral("61701"));
        fill(insurance, "InsCmpPh", QStringLiteral("(800) 555-0190"));
        fill(insurance, "InsCmpFax", QStringLiteral("(800) 555-0191"));
        fill(insurance, "InsAgtName", QStringLiteral("Maria Delgado"));
        fill(insurance, "InsAgtAdr1", QStringLiteral("18 Main Street, Suite 2"));
        fill(insurance, "InsAgtCity", QStringLiteral("Springfield"));
        fill(insurance, "InsAgtSt", QStringLiteral("IL"));
        fill(insurance, "InsAgtZip", QStringLiteral("62701"));
        fill(insurance, "InsAgtPh", QStringLiteral("(217) 555-0123"));
        fill(insurance, "InsLiab", QStringLiteral("412.50"));
        fill(insurance, "InsComp", QStringLiteral("186"));
        fill(insurance, "InsColl", QStringLiteral("1,024.75"));
        fill(insurance, "InsPropDmg", QStringLiteral("95"));
        fill(insurance, "InsBodInj", QStringLiteral("230"));
        fill(insurance, "InsMedPymt", QStringLiteral("38"));
        fill(insurance, "InsTowLbr", QStringLiteral("12"));
        fill(insurance, "InsRentCar", QStringLiteral("24"));
        fill(insurance, "InsUD01", QStringLiteral("Glass coverage"));
        fill(insurance, "InsUP01", QStringLiteral("45"));
        session.shoot(&window, QStringLiteral("AutIns"));
        click(insurance, "btnCancel");
    }

    // The recommended parts, a small window over the vehicle screen.
    click(aut, "btnParts");
    if (ChildScreen* parts = window.findScreen(QStringLiteral("AutRec"))) {
        fill(parts, "RecOct", QStringLiteral("87"));
        fill(parts, "RecEngOil", QStringLiteral("5W-20"));
        fill(parts, "RecWipeL", QStringLiteral("26 in"));
        fill(parts, "RecWipeR", QStringLiteral("17 in"));
        fill(parts, "RecWipeB", QStringLiteral("12 in"));
        fill(parts, "RecSprkPlg", QStringLiteral("Iridium SP-546"));
        fill(parts, "RecTireSize", QStringLiteral("P235/65R17"));
        fill(parts, "RecTirePrsF", QStringLiteral("35 psi"));
        fill(parts, "RecTirePrsR", QStringLiteral("35 psi"));
        session.shoot(&window, QStringLiteral("AutRec"));
        click(parts, "btnCancel");
    }
    click(aut, "btnCancel");

    // The same screen in metric units.
    session.settings->setValue(
        QStringLiteral("Options"), QStringLiteral("USMeas"), QStringLiteral("1"));
    AddAutomobile(window);
    if (ChildScreen* metric = window.findScreen(QStringLiteral("Aut"))) {
        fillVehicle(metric, true);
        session.shoot(&window, QStringLiteral("Aut-metric"));
        click(metric, "btnCancel");
    }
    session.settings->setValue(
        QStringLiteral("Options"), QStringLiteral("USMeas"), QStringLiteral("0"));

    // The vehicle screen's help topic, as F1 opens it.
    window.showHelp(1, 50, QStringLiteral("Aut"));
    if (HelpViewer* help = window.helpViewer()) {
        help->resize(900, 650);
        session.shoot(help, QStringLiteral("Help-Aut"));
        help->close();
    }
}
