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

QLineEdit* Aut::textBox(const char* name, int chars, QWidget* parent)
{
    QLineEdit* edit = ui::textField(name, chars, parent);
    m_fields.insert(QLatin1String(name), edit);
    return edit;
}

FormattedEdit* Aut::numberBox(const char* name, const QString& pattern, int chars, QWidget* parent)
{
    FormattedEdit* edit = ui::numberField(name, pattern, chars, parent);
    m_fields.insert(QLatin1String(name), edit);
    return edit;
}

void Aut::buildLayout()
{
    auto* content = new QWidget;
    QBoxLayout* names = nameLine(content);
    auto* middle = new QHBoxLayout;
    middle->addWidget(purchasedWhere(content), 0, Qt::AlignTop);
    middle->addSpacing(8);
    middle->addWidget(programPreferences(content), 0, Qt::AlignTop);
    middle->addStretch();
    QBoxLayout* bottom = purchaseFrames(content);

    m_save = ui::button(tr("Save"), "btnSave", this);
    m_cancel = ui::leavingButton(tr("Cancel"), "btnCancel", this);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(makeHeading(tr("Automobile Information"), content));
    layout->addSpacing(6);
    layout->addLayout(names);
    layout->addLayout(middle);
    layout->addLayout(bottom);
    layout->addStretch();

    ui::fillWithScrolling(this, content, ui::footButtons(m_save, m_cancel));
    ui::stackWhenNarrow(this, content, {names, middle, bottom});

    // Tab order: the fields as listed, the flags, the buttons beside them, Save, Cancel.
    QList<QWidget*> order;
    for (const VehicleFormField& def : vehicleFormFields())
        order.append(m_fields.value(QLatin1String(def.name)));
    ui::tabOrder(
        order << m_proc << m_strChk << m_tasks << m_insurance << m_parts << m_save << m_cancel);

    connect(m_save, &QPushButton::clicked, this, &Aut::save);
    connect(m_cancel, &QPushButton::clicked, this, &Aut::cancel);
    connect(m_tasks, &QPushButton::clicked, this, [this] {
        ctx().CurrentAutKey = m_autKey;
        ShowAutomotiveTasks(workspace());
    });
    connect(m_insurance, &QPushButton::clicked, this, &Aut::openInsurance);
    connect(m_parts, &QPushButton::clicked, this, &Aut::openParts);
}

QBoxLayout* Aut::nameLine(QWidget* content)
{
    // Each caption stays with its field when the line stands as a column.
    auto* line = new QHBoxLayout;
    line->setSpacing(16);
    for (const auto& [label, field] :
        {std::pair {tr("Automobile &Name"), textBox("AutNam", 26, content)},
            std::pair {tr("&VIN"), textBox("AutVinNbr", 20, content)},
            std::pair {tr("&License"), textBox("AutLicNbr", 10, content)}}) {
        QHBoxLayout* part = ui::captionedField(label, field, content);
        part->addStretch();
        line->addLayout(part);
    }
    line->addStretch();
    return line;
}

QGroupBox* Aut::purchasedWhere(QWidget* content)
{
    QGroupBox* where = ui::frame(tr("Purchased Where"), "fraPurchasedWhere", content);
    ui::FormRows rows(where);
    where->setLayout(rows.grid());
    rows.grid()->setHorizontalSpacing(8);
    rows.add(tr("&Dealership"), textBox("AutPurDlr", 30, content), 3);
    rows.add(tr("Street &Address"), textBox("AutPurAdr1", 30, content), 3);
    QLineEdit* city = textBox("AutPurCity", 16, content);
    QLineEdit* state = textBox("AutPurSt", 4, content);
    QLineEdit* zip = textBox("AutPurZip", 9, content);
    rows.add(tr("&City, State && Zip"), ui::addressLine(city, state, zip, where), city, 3);
    const auto person = [&](const QString& label, const char* who, const char* phone) {
        rows.add(label, textBox(who, 22, content));
        rows.then(tr("Phone"), textBox(phone, 14, content), Qt::AlignRight);
    };
    person(tr("Sales&person"), "AutPurSlsmn", "AutPurSlsmnPh");
    person(tr("Sales &Manager"), "AutPurSlsMgr", "AutPurSlsMgrPh");
    person(tr("Repair &Tech"), "AutPurRepTech", "AutPurRepTechPh");
    rows.grid()->setColumnStretch(4, 1);
    return where;
}

QGroupBox* Aut::programPreferences(QWidget* content)
{
    QGroupBox* box = ui::frame(tr("Program Preferences"), "fraProgramPreferences", content);
    m_proc = ui::checkBox(tr("Include this Auto in program proce&ssing"), "AutProc", box);
    m_strChk
        = ui::checkBox(tr("Include this Auto in the Startup Chec&k function"), "AutStrChk", box);
    m_tasks = ui::button(tr("Automotive Tasks"), "btnTasks", box);
    m_insurance = ui::button(tr("Insurance In&formation"), "btnInsurance", box);
    m_parts = ui::button(tr("Rec&ommended Parts && Fluids"), "btnParts", box);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(m_proc);
    layout->addWidget(m_strChk);
    layout->addSpacing(12);
    for (QPushButton* b : {m_tasks, m_insurance, m_parts}) {
        b->setMinimumWidth(m_parts->sizeHint().width() + 24);
        layout->addWidget(b, 0, Qt::AlignHCenter);
    }
    layout->addStretch();
    return box;
}

QBoxLayout* Aut::purchaseFrames(QWidget* content)
{
    // Three frames of rows that stand equally tall, their lines starting at the top.
    const auto rowsOf = [&](const QString& title, const char* name) {
        QGroupBox* box = ui::frame(title, name, content);
        ui::FormRows rows(box);
        box->setLayout(rows.grid());
        rows.grid()->setHorizontalSpacing(8);
        rows.grid()->setColumnStretch(2, 1);
        rows.grid()->setAlignment(Qt::AlignTop);
        return std::pair {box, rows};
    };
    const QString distance = m_metric ? tr("Kilom&eters") : tr("Mil&eage");
    auto [purchase, purchaseRows] = rowsOf(tr("Purchase Information"), "fraPurchaseInformation");
    purchaseRows.add(tr("Date P&urchased"), textBox("AutPurDate", 10, content));
    purchaseRows.add(tr("Purchase P&rice"), numberBox("AutPrice", kAmountPattern, 12, content));
    purchaseRows.add(
        tr("Purchase %1").arg(distance), numberBox("AutStrMile", kDistancePattern, 10, content));
    auto [lease, leaseRows] = rowsOf(tr("Loan/Lease Info"), "fraLoanLeaseInfo");
    QLineEdit* months = textBox("AutLseMths", 5, content);
    months->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    leaseRows.add(tr("Mont&hs"), months);
    leaseRows.add(tr("Endin&g %1").arg(m_metric ? tr("Kilometers") : tr("Mileage")),
        numberBox("AutLseEndMile", kDistancePattern, 10, content));
    auto [current, currentRows] = rowsOf(tr("Current Information"), "fraCurrentInformation");
    currentRows.add(tr("Current %1").arg(m_metric ? tr("K&ilometers") : tr("M&ileage")),
        numberBox("AutOdo", kDistancePattern, 10, content));

    auto* line = new QHBoxLayout;
    line->addWidget(purchase);
    line->addSpacing(8);
    line->addWidget(lease);
    line->addSpacing(8);
    line->addWidget(current);
    line->addStretch();
    return line;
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
