#include "vehicles/Aut.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "tasks/AutTsk.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/FormattedEdit.h"
#include "ui/ScreenFront.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"
#include "vehicles/AutIns.h"
#include "vehicles/AutRec.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kStarterQuestion = QStringLiteral(
    "Do you want the program to create a startup set of automotive tasks for this new automobile?");

// The insurance and parts screens belong to one automobile: one open screen per automobile,
// brought forward when asked for again.
template <typename Screen>
void openSatellite(Workspace& workspace, const QString& name, qint32 autKey, Workspace::Size size)
{
    if (ui::bringForward(workspace, name, autKey))
        return;
    workspace.context().CurrentAutKey = autKey;
    auto screen = std::make_unique<Screen>(workspace);
    if (screen->isLoaded())
        workspace.openScreen(screen.release(), size);
}

void closeSatellite(Workspace& workspace, const QString& name, qint32 autKey)
{
    if (ChildScreen* open = workspace.findScreen(name, autKey))
        open->closeScreen();
}

// One vehicle screen at a time: a second request brings the open one forward, so that two
// screens never edit the same automobile against each other.
bool bringOpenScreenForward(Workspace& workspace)
{
    return ui::bringForward(workspace, QStringLiteral("Aut"));
}

} // namespace

void AddAutomobile(Workspace& workspace)
{
    BusyCursor busy;
    if (bringOpenScreenForward(workspace))
        return;
    AppContext& ctx = workspace.context();
    ctx.AutMode = static_cast<qint16>(VehicleMode::Add);
    auto screen = std::make_unique<Aut>(workspace);
    if (!screen->isLoaded())
        return;
    Aut* aut = screen.release();
    workspace.openScreen(aut, Workspace::Size::Maximized);
    aut->offerStarterTasks();
}

void ModifyAutomobile(Workspace& workspace, qint32 autKey)
{
    BusyCursor busy;
    if (bringOpenScreenForward(workspace))
        return;
    AppContext& ctx = workspace.context();
    ctx.AutMode = static_cast<qint16>(VehicleMode::Modify);
    ctx.CurrentAutKey = autKey;
    auto screen = std::make_unique<Aut>(workspace);
    if (screen->isLoaded())
        workspace.openScreen(screen.release(), Workspace::Size::Maximized);
}

Aut::Aut(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("Aut"), parent)
    , m_mode(ctx().AutMode == static_cast<qint16>(VehicleMode::Modify) ? VehicleMode::Modify
                                                                       : VehicleMode::Add)
    , m_metric(ctx().settings.metric())
{
    setWindowTitle(tr("Automobile Information"));
    buildLayout();
    addHelpTopicMenu(50);
    finishFields();
    load();
}

void Aut::buildLayout()
{
    auto* content = new QWidget;
    const auto text = [&](const char* name, int chars) {
        QLineEdit* edit = ui::textField(name, chars, content);
        m_fields.insert(QLatin1String(name), edit);
        return edit;
    };
    const auto number = [&](const char* name, const QString& pattern, int chars) {
        FormattedEdit* edit = ui::numberField(name, pattern, chars, content);
        m_fields.insert(QLatin1String(name), edit);
        return edit;
    };
    const QString distance = m_metric ? tr("Kilom&eters") : tr("Mil&eage");

    // Name line: each caption stays with its field when the line stands as a column.
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(16);
    const auto namePart = [&](const QString& label, QLineEdit* field) {
        auto* part = new QHBoxLayout;
        part->addWidget(ui::caption(label, field, content));
        part->addWidget(field);
        part->addStretch();
        nameLine->addLayout(part);
    };
    namePart(tr("Automobile &Name"), text("AutNam", 26));
    namePart(tr("&VIN"), text("AutVinNbr", 20));
    namePart(tr("&License"), text("AutLicNbr", 10));
    nameLine->addStretch();

    // Purchased Where
    auto* where = new QGroupBox(tr("Purchased Where"), content);
    where->setObjectName(QStringLiteral("fraPurchasedWhere"));
    auto* whereGrid = new QGridLayout(where);
    whereGrid->setHorizontalSpacing(8);
    const auto whereRow = [&](int row, const QString& label, QWidget* field) {
        whereGrid->addWidget(ui::caption(label, field, where), row, 0);
        whereGrid->addWidget(field, row, 1, 1, 3, Qt::AlignLeft);
    };
    QLineEdit* dealer = text("AutPurDlr", 30);
    QLineEdit* street = text("AutPurAdr1", 30);
    whereRow(0, tr("&Dealership"), dealer);
    whereRow(1, tr("Street &Address"), street);
    QLineEdit* city = text("AutPurCity", 16);
    QLineEdit* state = text("AutPurSt", 4);
    QLineEdit* zip = text("AutPurZip", 9);
    auto* cityLine = new QHBoxLayout;
    cityLine->setSpacing(4);
    cityLine->addWidget(city);
    cityLine->addWidget(new QLabel(QStringLiteral(","), where));
    cityLine->addWidget(state);
    cityLine->addSpacing(4);
    cityLine->addWidget(zip);
    cityLine->addStretch();
    whereGrid->addWidget(ui::caption(tr("&City, State && Zip"), city, where), 2, 0);
    whereGrid->addLayout(cityLine, 2, 1, 1, 3);
    const auto personRow
        = [&](int row, const QString& label, const char* person, const char* phone) {
              QLineEdit* who = text(person, 22);
              QLineEdit* number = text(phone, 14);
              whereGrid->addWidget(ui::caption(label, who, where), row, 0);
              whereGrid->addWidget(who, row, 1);
              whereGrid->addWidget(ui::caption(tr("Phone"), number, where), row, 2, Qt::AlignRight);
              whereGrid->addWidget(number, row, 3);
          };
    personRow(3, tr("Sales&person"), "AutPurSlsmn", "AutPurSlsmnPh");
    personRow(4, tr("Sales &Manager"), "AutPurSlsMgr", "AutPurSlsMgrPh");
    personRow(5, tr("Repair &Tech"), "AutPurRepTech", "AutPurRepTechPh");
    whereGrid->setColumnStretch(4, 1);

    // Program Preferences
    auto* preferences = new QGroupBox(tr("Program Preferences"), content);
    preferences->setObjectName(QStringLiteral("fraProgramPreferences"));
    m_proc = new QCheckBox(tr("Include this Auto in program proce&ssing"), preferences);
    m_proc->setObjectName(QStringLiteral("AutProc"));
    m_strChk = new QCheckBox(tr("Include this Auto in the Startup Chec&k function"), preferences);
    m_strChk->setObjectName(QStringLiteral("AutStrChk"));
    m_tasks = ui::button(tr("Automotive Tasks"), "btnTasks", preferences);
    m_insurance = ui::button(tr("Insurance In&formation"), "btnInsurance", preferences);
    m_parts = ui::button(tr("Rec&ommended Parts && Fluids"), "btnParts", preferences);
    auto* preferencesLayout = new QVBoxLayout(preferences);
    preferencesLayout->addWidget(m_proc);
    preferencesLayout->addWidget(m_strChk);
    preferencesLayout->addSpacing(12);
    for (QPushButton* b : {m_tasks, m_insurance, m_parts}) {
        b->setMinimumWidth(m_parts->sizeHint().width() + 24);
        preferencesLayout->addWidget(b, 0, Qt::AlignHCenter);
    }
    preferencesLayout->addStretch();

    auto* middle = new QHBoxLayout;
    middle->addWidget(where, 0, Qt::AlignTop);
    middle->addSpacing(8);
    middle->addWidget(preferences, 0, Qt::AlignTop);
    middle->addStretch();

    // Purchase, loan or lease, current odometer
    const auto frame = [&](const QString& title, const char* objectName) {
        auto* box = new QGroupBox(title, content);
        box->setObjectName(QLatin1String(objectName));
        auto* grid = new QGridLayout(box);
        grid->setHorizontalSpacing(8);
        grid->setColumnStretch(2, 1);
        // The three frames stand equally tall; their lines start at the top.
        grid->setAlignment(Qt::AlignTop);
        return std::pair {box, grid};
    };
    const auto frameRow
        = [](std::pair<QGroupBox*, QGridLayout*> f, int row, const QString& label, QWidget* field) {
              f.second->addWidget(ui::caption(label, field, f.first), row, 0);
              f.second->addWidget(field, row, 1, Qt::AlignLeft);
          };
    auto purchase = frame(tr("Purchase Information"), "fraPurchaseInformation");
    frameRow(purchase, 0, tr("Date P&urchased"), text("AutPurDate", 10));
    frameRow(purchase, 1, tr("Purchase P&rice"), number("AutPrice", kAmountPattern, 12));
    frameRow(
        purchase, 2, tr("Purchase %1").arg(distance), number("AutStrMile", kDistancePattern, 10));
    auto lease = frame(tr("Loan/Lease Info"), "fraLoanLeaseInfo");
    QLineEdit* months = text("AutLseMths", 5);
    months->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    frameRow(lease, 0, tr("Mont&hs"), months);
    frameRow(lease, 1, tr("Endin&g %1").arg(m_metric ? tr("Kilometers") : tr("Mileage")),
        number("AutLseEndMile", kDistancePattern, 10));
    auto current = frame(tr("Current Information"), "fraCurrentInformation");
    frameRow(current, 0, tr("Current %1").arg(m_metric ? tr("K&ilometers") : tr("M&ileage")),
        number("AutOdo", kDistancePattern, 10));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(purchase.first);
    bottom->addSpacing(8);
    bottom->addWidget(lease.first);
    bottom->addSpacing(8);
    bottom->addWidget(current.first);
    bottom->addStretch();

    m_save = ui::button(tr("Save"), "btnSave", this);
    m_cancel = ui::button(tr("Cancel"), "btnCancel", this);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(makeHeading(tr("Automobile Information"), content));
    layout->addSpacing(6);
    layout->addLayout(nameLine);
    layout->addLayout(middle);
    layout->addLayout(bottom);
    layout->addStretch();

    ui::fillWithScrolling(this, content, ui::footButtons(m_save, m_cancel));
    ui::stackWhenNarrow(this, content, {nameLine, middle, bottom});

    // Tab order: the fields as listed, the flags, the buttons beside them, Save, Cancel.
    QList<QWidget*> order;
    for (const VehicleFormField& def : vehicleFormFields())
        order.append(m_fields.value(QLatin1String(def.name)));
    order << m_proc << m_strChk << m_tasks << m_insurance << m_parts << m_save << m_cancel;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_save, &QPushButton::clicked, this, &Aut::save);
    connect(m_cancel, &QPushButton::clicked, this, &Aut::cancel);
    connect(m_tasks, &QPushButton::clicked, this, [this] {
        ctx().CurrentAutKey = m_autKey;
        ShowAutomotiveTasks(workspace());
    });
    connect(m_insurance, &QPushButton::clicked, this, &Aut::openInsurance);
    connect(m_parts, &QPushButton::clicked, this, &Aut::openParts);
}

QLineEdit* Aut::field(const QString& name) const
{
    return m_fields.value(name);
}

void Aut::load()
{
    VehicleForm form;
    if (!onDatabase([&](const Database& db) {
            if (m_mode == VehicleMode::Add) {
                m_autKey = beginAddAutomobile(db, ctx().CurrentUseKey).autKey;
                ctx().CurrentAutKey = m_autKey;
                form = newVehicleForm();
                m_startingOdometer = 0;
            } else {
                m_autKey = ctx().CurrentAutKey;
                const std::optional<LoadedVehicle> loaded = loadVehicle(db, m_autKey);
                if (!loaded)
                    throw StoreError(StoreError::Kind::Missing,
                        QStringLiteral("Reading the automobile"),
                        QStringLiteral("the automobile no longer exists"));
                form = loaded->form;
                m_startingOdometer = loaded->startingOdometer;
            }
        }))
        return;
    showForm(form);
    m_loaded = true;
}

void Aut::showForm(const VehicleForm& form)
{
    for (const VehicleFormField& def : vehicleFormFields())
        field(QLatin1String(def.name))->setText(form.*def.member);
    m_proc->setChecked(form.AutProc);
    m_strChk->setChecked(form.AutStrChk);
}

VehicleForm Aut::readForm() const
{
    VehicleForm form;
    for (const VehicleFormField& def : vehicleFormFields())
        form.*def.member = field(QLatin1String(def.name))->text();
    form.AutProc = m_proc->isChecked();
    form.AutStrChk = m_strChk->isChecked();
    return form;
}

void Aut::offerStarterTasks()
{
    if (m_mode != VehicleMode::Add || !m_loaded)
        return;
    if (!ctx().prompts.askYesNo(kStarterQuestion, Prompts::Icon::Information, Prompts::Answer::Yes))
        return;
    BusyCursor busy;
    if (!onDatabase(
            [&](const Database& db) { createStarterTasks(db, m_autKey, ctx().CurrentUseKey); }))
        return;
    emit ctx().changes.tasksChanged(m_autKey);
}

void Aut::save()
{
    BusyCursor busy;
    const VehicleForm form = readForm();
    if (refuse(validateVehicle(form, m_metric, ctx().clock.today())))
        return;
    if (!onDatabase([&](const Database& db) {
            saveVehicle(db, form,
                {m_mode, m_autKey, ctx().CurrentUseKey, m_startingOdometer, ctx().clock.today()});
        }))
        return;
    emit ctx().changes.automobileSaved();
    closeScreen();
}

void Aut::cancel()
{
    BusyCursor busy;
    if (m_mode == VehicleMode::Add) {
        // On a failure nothing was removed; the screen stays so that the user can save or try
        // again.
        if (!onDatabase([&](const Database& db) { cancelAddAutomobile(db, m_autKey); }))
            return;
        // Their rows are gone with the automobile.
        closeSatellite(workspace(), QStringLiteral("AutIns"), m_autKey);
        closeSatellite(workspace(), QStringLiteral("AutRec"), m_autKey);
    }
    closeScreen();
}

void Aut::abandon()
{
    if (m_mode != VehicleMode::Add)
        return;
    // Nothing to tell: the database is going anyway, and what could not be removed stays as a
    // failed Cancel leaves it.
    QString untold;
    onDatabase([&](const Database& db) { cancelAddAutomobile(db, m_autKey); }, &untold);
}

void Aut::openInsurance()
{
    BusyCursor busy;
    openSatellite<AutIns>(
        workspace(), QStringLiteral("AutIns"), m_autKey, Workspace::Size::Maximized);
}

void Aut::openParts()
{
    BusyCursor busy;
    openSatellite<AutRec>(workspace(), QStringLiteral("AutRec"), m_autKey, Workspace::Size::Normal);
}
