#include "app/ScreenshotSession.h"

#include "exchange/ExportScreen.h"
#include "exchange/ImportScreen.h"
#include "shell/MainMenu.h"
#include "store/Database.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Two automobiles with their purchase rows, as the vehicle screen leaves them.
void addAutomobiles(const Database& db)
{
    Transaction t(db);
    const struct {
        qint32 key;
        const char* name;
        int odometer;
    } automobiles[] = {{1, "Family Van", 41250}, {2, "Commuter Sedan", 18800}};
    for (const auto& a : automobiles) {
        db.exec(QStringLiteral("INSERT INTO Aut (AutKey, AutUse, AutNam, AutOdo, AutOdoDate, "
                               "AutStrMile, AutPrice, AutProc, AutStrChk) "
                               "VALUES (?, 1, ?, ?, '2023-05-02', ?, 0, -1, -1)"),
            {a.key, QLatin1String(a.name), a.odometer, a.odometer});
        db.exec(QStringLiteral("INSERT INTO AutIns (InsKey, InsUse) VALUES (?, 1)"), {a.key});
        db.exec(QStringLiteral("INSERT INTO AutRec (RecKey, RecUse, RecOct) VALUES (?, 1, '87')"),
            {a.key});
        db.exec(
            QStringLiteral(
                "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, LogOdo, "
                "LogName, LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost) VALUES "
                "(?, 1, 'Pur', ?, '2023-05-02', 5, ?, 'Automobile Purchased', 0, 0, 0, 0, 0, 0)"),
            {a.key, a.key, a.odometer});
    }
    db.exec(QStringLiteral("UPDATE Opt SET OptLastAut = 2, OptLastLog = 2"));
    t.commit();
}

QString writeFile(ScreenshotSession& session, const QString& name, const QStringList& lines)
{
    QFile file(session.dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return file.fileName();
}

// A year of a van's fill-ups as Fuelly exports them, with a partial and a missed fill-up, a
// service-station note, and a row whose date was typed wrong.
QStringList fuellyHistory()
{
    QStringList lines = {QStringLiteral(
        "car_name,model,mpg,odometer,miles,gallons,price,city_percentage,fuelup_date,date_added,"
        "tags,notes,missed_fuelup,partial_fuelup,latitude,longitude,brand")};
    const char* brands[] = {"Shell", "Costco", "Chevron", "Shell", "Arco"};
    int odometer = 41250;
    QDate date(2024, 1, 6);
    for (int i = 0; i < 30; ++i) {
        const int miles = 280 + (i * 37) % 90;
        odometer += miles + (i == 17 ? 410 : 0);
        const bool partial = i == 9;
        const double gallons = partial ? 6.2 : miles / (21.0 + (i % 5) * 0.7);
        lines << QStringLiteral("Family Van,Odyssey,,%1,%2,%3,%4,40,%5,%5,,%6,%7,%8,,,%9")
                     .arg(odometer)
                     .arg(miles)
                     .arg(gallons, 0, 'f', 3)
                     .arg(3.159 + (i % 7) * 0.04, 0, 'f', 3)
                     .arg(date.toString(QStringLiteral("M/d/yyyy")))
                     .arg(i == 4 ? QStringLiteral("\"Road trip, Tahoe\"") : QString())
                     .arg(i == 17 ? 1 : 0)
                     .arg(partial ? 1 : 0)
                     .arg(QLatin1String(brands[i % 5]));
        date = date.addDays(11 + i % 4);
    }
    lines << QStringLiteral(
        "Family Van,Odyssey,,52400,300,12.500,3.299,40,13/31/2025,13/31/2025,,,0,0,,,Shell");
    return lines;
}

// A sedan's history as Drivvo writes it in Brazil: the headings in Portuguese, the repeated
// ones of the second and third fuel with the number after the quote, "Sim" and "Não", and now
// and then ethanol bought beside the petrol.
QStringList drivvoHistory()
{
    QStringList lines = {QStringLiteral("##Refuelling,,,,,,,,,,,,,,,,,,,,,,,,,,,,,"),
        QStringLiteral(
            "\"Odômetro (km)\",\"Data\",\"Combustível\",\"Preço / L\",\"Valor total\",\"Volume\","
            "\"Completou o tanque\",\"Segundo combustível\",\"Preço / L\",\"Valor total\","
            "\"Volume\",\"Completou o tanque\" 2,\"Terceiro combustível\",\"Preço / L\","
            "\"Valor total\",\"Volume\",\"Completou o tanque\" 3,\"Média\",\"Distância\","
            "\"Tipo de recarga\",\"Bateria inicial (%)\",\"Bateria final (%)\","
            "\"Duração (min)\",\"Posto de combustível\",\"Motorista\",\"Motivo\","
            "\"Forma de pagamento\",\"Observação\",\"Desconto\",\"Veiculo\"")};
    int odometer = 30300;
    QDate date(2024, 2, 3);
    QStringList rows;
    for (int i = 0; i < 12; ++i) {
        odometer += 520 + (i * 53) % 140;
        const double liters = 38.0 + (i % 4) * 1.7;
        const double price = 5.789 + (i % 3) * 0.03;
        const bool ethanol = i % 4 == 2;
        const QString second = ethanol ? QStringLiteral("Etanol,3.890,38.90,10.00,Sim")
                                       : QStringLiteral(",0,0,0,Não");
        rows.prepend(QStringLiteral("%1,%2 08:15,Gasolina,%3,%4,%5,Sim,%6,,0,0,0,Não,,,,,,,%7,,,"
                                    "Crédito,,0,Sedan")
                         .arg(odometer)
                         .arg(date.toString(Qt::ISODate))
                         .arg(price, 0, 'f', 3)
                         .arg(liters * price, 0, 'f', 2)
                         .arg(liters, 0, 'f', 2)
                         .arg(second)
                         .arg(i % 2 ? QStringLiteral("Ipiranga") : QStringLiteral("Shell")));
        date = date.addDays(16);
    }
    lines << rows << QStringLiteral("##Service,,,,,,,,,,,,,,,,,,,,,,,,,,,,,")
          << QStringLiteral("\"Odômetro (km)\",\"Data\",\"Valor total\",\"Tipo de serviço\","
                            "\"Motorista\",\"Forma de pagamento\",\"Observação\",\"Desconto\","
                            "\"Veiculo\"")
          << QStringLiteral("33900,2024-05-12 10:00,189.90,Revisão,,Crédito,Óleo e filtro,0,Sedan");
    return lines;
}

// A household's own spreadsheet of a van's costs, fill-ups, repairs and other expenses in
// one table, told apart by its "Entry" column: no tracker's export.
QStringList spreadsheetHistory()
{
    QStringList lines
        = {QStringLiteral("Date,Mileage,Gallons,Total,Station or shop,Entry,Remarks")};
    int mileage = 52800;
    QDate date(2025, 1, 4);
    for (int i = 0; i < 14; ++i) {
        mileage += 290 + (i * 41) % 80;
        const double gallons = 11.2 + (i % 4) * 0.8;
        lines << QStringLiteral("%1,%2,%3,%4,%5,Fuel,")
                     .arg(date.toString(QStringLiteral("MM/dd/yyyy")))
                     .arg(mileage)
                     .arg(gallons, 0, 'f', 2)
                     .arg(gallons * (3.19 + (i % 3) * 0.06), 0, 'f', 2)
                     .arg(i % 2 ? QStringLiteral("Costco") : QStringLiteral("Shell"));
        if (i == 5)
            lines << QStringLiteral("%1,%2,,89.95,Quick Lube,Repair,\"Oil, filter\"")
                         .arg(date.addDays(2).toString(QStringLiteral("MM/dd/yyyy")))
                         .arg(mileage + 40);
        if (i == 9)
            lines << QStringLiteral("%1,,,612.00,State Farm,Other,Policy for the year")
                         .arg(date.addDays(1).toString(QStringLiteral("MM/dd/yyyy")));
        date = date.addDays(12 + i % 5);
    }
    return lines;
}

void choose(QWidget* screen, const char* box, const QString& text)
{
    auto* combo = screen->findChild<QComboBox*>(QLatin1String(box));
    combo->setCurrentIndex(combo->findText(text));
}

} // namespace

void exchangeScenes(ScreenshotSession& session)
{
    MainMenu& window = session.freshWindow(true);
    addAutomobiles(Database::open(session.ctx->CurrentDbPath));
    emit session.ctx->changes.automobileSaved();

    ShowImport(window);
    auto* screen = qobject_cast<ImportScreen*>(window.findScreen(QStringLiteral("Import")));
    if (!screen)
        return;
    screen->openFile(writeFile(session, QStringLiteral("fuelly-van.csv"), fuellyHistory()));
    session.shoot(&window, QStringLiteral("Import"));

    choose(screen, "AutKey", QStringLiteral("Commuter Sedan"));
    screen->openFile(writeFile(session, QStringLiteral("drivvo-sedan.csv"), drivvoHistory()));
    // Its headings say kilometres (the odometer) and litres (the price per litre).
    session.shoot(&window, QStringLiteral("Import-metric"));

    screen->findChild<QPushButton*>(QStringLiteral("btnImport"))->click();
    session.shoot(&window, QStringLiteral("Import-done"));

    // A spreadsheet of no tracker: the suggested mapping, its rows told apart by a column.
    choose(screen, "AutKey", QStringLiteral("Family Van"));
    screen->openFile(writeFile(session, QStringLiteral("van-costs.csv"), spreadsheetHistory()));
    choose(screen, "cboKind", QStringLiteral("Told by a column"));
    choose(screen, "cboColType", QStringLiteral("6: Entry"));
    const char* words[][2]
        = {{"cboFuelWord", "Fuel"}, {"cboServiceWord", "Repair"}, {"cboExpenseWord", "Other"}};
    for (const auto& [box, word] : words) {
        auto* combo = screen->findChild<QComboBox*>(QLatin1String(box));
        combo->setEditText(QLatin1String(word));
        emit combo->activated(combo->currentIndex());
    }
    screen->findChild<QLineEdit*>(QStringLiteral("tboxMappingName"))
        ->setText(QStringLiteral("Van spreadsheet"));
    session.shoot(&window, QStringLiteral("Import-mapping"));
    screen->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
    session.shoot(&window, QStringLiteral("Log-imported"));

    ShowExport(window);
    if (ChildScreen* exportScreen = window.findScreen(QStringLiteral("Export"))) {
        exportScreen->findChild<QLineEdit*>(QStringLiteral("tboxFrom"))
            ->setText(QStringLiteral("1/1/2024"));
        exportScreen->findChild<QLineEdit*>(QStringLiteral("tboxFile"))
            ->setText(session.dir.filePath(QStringLiteral("Family Cars 2024.csv")));
        session.shoot(&window, QStringLiteral("Export"));
    }
}
