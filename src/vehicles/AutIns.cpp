#include "vehicles/AutIns.h"

#include "common/AppContext.h"
#include "common/Prompts.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/FormattedEdit.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"
#include "vehicles/VehicleRecord.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct InsuranceField {
    const char* name;
    QString InsuranceForm::*member;
};

// The entry fields in their tab order.
constexpr InsuranceField kInsuranceFields[] = {
    {"InsPlcyNbr", &InsuranceForm::InsPlcyNbr},
    {"InsDed", &InsuranceForm::InsDed},
    {"InsCmpName", &InsuranceForm::InsCmpName},
    {"InsCmpAdr1", &InsuranceForm::InsCmpAdr1},
    {"InsCmpCity", &InsuranceForm::InsCmpCity},
    {"InsCmpSt", &InsuranceForm::InsCmpSt},
    {"InsCmpZip", &InsuranceForm::InsCmpZip},
    {"InsCmpPh", &InsuranceForm::InsCmpPh},
    {"InsCmpFax", &InsuranceForm::InsCmpFax},
    {"InsAgtName", &InsuranceForm::InsAgtName},
    {"InsAgtAdr1", &InsuranceForm::InsAgtAdr1},
    {"InsAgtCity", &InsuranceForm::InsAgtCity},
    {"InsAgtSt", &InsuranceForm::InsAgtSt},
    {"InsAgtZip", &InsuranceForm::InsAgtZip},
    {"InsAgtPh", &InsuranceForm::InsAgtPh},
    {"InsAgtFax", &InsuranceForm::InsAgtFax},
    {"InsLiab", &InsuranceForm::InsLiab},
    {"InsComp", &InsuranceForm::InsComp},
    {"InsColl", &InsuranceForm::InsColl},
    {"InsPropDmg", &InsuranceForm::InsPropDmg},
    {"InsBodInj", &InsuranceForm::InsBodInj},
    {"InsMedPymt", &InsuranceForm::InsMedPymt},
    {"InsTowLbr", &InsuranceForm::InsTowLbr},
    {"InsRentCar", &InsuranceForm::InsRentCar},
    {"InsUD01", &InsuranceForm::InsUD01},
    {"InsUP01", &InsuranceForm::InsUP01},
    {"InsUD02", &InsuranceForm::InsUD02},
    {"InsUP02", &InsuranceForm::InsUP02},
    {"InsUD03", &InsuranceForm::InsUD03},
    {"InsUP03", &InsuranceForm::InsUP03},
};

constexpr int kAmountChars = 11;

} // namespace

AutIns::AutIns(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("AutIns"), parent)
    , m_autKey(ctx().CurrentAutKey)
{
    setRecord(m_autKey);
    setWindowTitle(tr("Insurance Information"));
    buildLayout();
    addHelpTopicMenu(50);
    finishFields();
    load();
}

QLineEdit* AutIns::textBox(const char* name, int chars, QWidget* parent)
{
    QLineEdit* edit = ui::textField(name, chars, parent);
    m_fields.insert(QLatin1String(name), edit);
    return edit;
}

FormattedEdit* AutIns::amountBox(const char* name, QWidget* parent)
{
    FormattedEdit* edit = ui::numberField(name, kAmountPattern, kAmountChars, parent);
    m_fields.insert(QLatin1String(name), edit);
    m_premiums.append(edit);
    edit->installEventFilter(this);
    return edit;
}

void AutIns::buildLayout()
{
    auto* content = new QWidget;

    // Policy line
    QLineEdit* policy = textBox("InsPlcyNbr", 24, content);
    QLineEdit* deductible = textBox("InsDed", 10, content);
    deductible->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* policyLine = new QHBoxLayout;
    policyLine->addWidget(ui::caption(tr("Policy &Number"), policy, content));
    policyLine->addWidget(policy);
    policyLine->addSpacing(16);
    policyLine->addWidget(ui::caption(tr("&Deductible"), deductible, content));
    policyLine->addWidget(deductible);
    policyLine->addStretch();

    auto* addresses = new QHBoxLayout;
    addresses->addWidget(
        addressFrame(content, tr("Company Information"), "fraCompanyInformation", "InsCmpName",
            "InsCmpAdr1", "InsCmpCity", "InsCmpSt", "InsCmpZip", "InsCmpPh", "InsCmpFax"));
    addresses->addSpacing(8);
    addresses->addWidget(
        addressFrame(content, tr("Agent Information"), "fraAgentInformation", "InsAgtName",
            "InsAgtAdr1", "InsAgtCity", "InsAgtSt", "InsAgtZip", "InsAgtPh", "InsAgtFax"));
    addresses->addStretch();

    QGroupBox* premiums = premiumsFrame(content);
    auto* premiumLine = new QHBoxLayout;
    premiumLine->addWidget(premiums);
    premiumLine->addStretch();

    m_save = ui::button(tr("Save"), "btnSave", this);
    m_cancel = ui::leavingButton(tr("Cancel"), "btnCancel", this);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(makeHeading(tr("Insurance Information"), content));
    layout->addSpacing(6);
    layout->addLayout(policyLine);
    layout->addLayout(addresses);
    layout->addLayout(premiumLine);
    layout->addSpacing(6);
    layout->addStretch();

    ui::fillWithScrolling(this, content, ui::footButtons(m_save, m_cancel));
    ui::stackWhenNarrow(this, content, {addresses});

    QList<QWidget*> order;
    for (const InsuranceField& def : kInsuranceFields)
        order.append(m_fields.value(QLatin1String(def.name)));
    ui::tabOrder(order << m_save << m_cancel);

    connect(m_save, &QPushButton::clicked, this, &AutIns::save);
    connect(m_cancel, &QPushButton::clicked, this, &AutIns::cancel);
}

// Company and agent: the same five lines each.
QGroupBox* AutIns::addressFrame(QWidget* content, const QString& title, const char* frameName,
    const char* nameField, const char* street, const char* city, const char* state, const char* zip,
    const char* phone, const char* fax)
{
    QGroupBox* box = ui::frame(title, frameName, content);
    ui::FormRows rows(box);
    box->setLayout(rows.grid());
    rows.grid()->setHorizontalSpacing(8);
    rows.add(tr("Na&me"), textBox(nameField, 26, box));
    rows.add(tr("Street &Address"), textBox(street, 26, box));
    QLineEdit* cityField = textBox(city, 14, box);
    rows.add(tr("&City, State && Zip"),
        ui::addressLine(cityField, textBox(state, 4, box), textBox(zip, 9, box), box), cityField);
    rows.add(tr("&Phone"), textBox(phone, 16, box));
    rows.add(tr("&Fax"), textBox(fax, 16, box));
    rows.grid()->setColumnStretch(2, 1);
    return box;
}

// Annual premiums: the named coverages on the left, towing, rental and the user's own
// coverages on the right with the total under their amounts.
QGroupBox* AutIns::premiumsFrame(QWidget* content)
{
    QGroupBox* premiums = ui::frame(tr("Annual Premiums"), "fraAnnualPremiums", content);
    auto* grid = new QGridLayout(premiums);
    grid->setHorizontalSpacing(8);
    ui::FormRows named(grid, premiums, 0);
    named.add(tr("&Liability"), amountBox("InsLiab", premiums));
    named.add(tr("C&omprehensive"), amountBox("InsComp", premiums));
    named.add(tr("Coll&ision"), amountBox("InsColl", premiums));
    named.add(tr("P&roperty Damage, Liability"), amountBox("InsPropDmg", premiums));
    named.add(tr("&Bodily Injury, Liability"), amountBox("InsBodInj", premiums));
    named.add(tr("Medical Pa&yments"), amountBox("InsMedPymt", premiums));
    grid->setColumnMinimumWidth(2, 24);
    ui::FormRows others(grid, premiums, 3);
    others.add(tr("&Towing and Labor"), amountBox("InsTowLbr", premiums));
    others.add(tr("Rental Car E&xpense"), amountBox("InsRentCar", premiums));
    int other = 0;
    for (const auto& [name, premium] : {std::pair {"InsUD01", "InsUP01"},
             std::pair {"InsUD02", "InsUP02"}, std::pair {"InsUD03", "InsUP03"}}) {
        QLineEdit* description = textBox(name, 18, premiums);
        description->setPlaceholderText(tr("Other coverage"));
        // No caption tells these apart: the user names each coverage in the first box.
        const QString coverage = tr("Other coverage %1").arg(++other);
        description->setAccessibleName(coverage);
        QWidget* amount = amountBox(premium, premiums);
        amount->setAccessibleName(tr("%1 premium").arg(coverage));
        others.add(description, amount);
    }
    m_total = ui::boldLabel(QString(), premiums);
    m_total->setObjectName(QStringLiteral("lblTotal"));
    m_total->setFrameShape(QFrame::Box);
    m_total->setFrameShadow(QFrame::Plain);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_total->setMargin(3);
    m_total->setMinimumWidth(m_premiums.first()->width());
    QLabel* totalCaption = ui::boldLabel(tr("Total"), premiums);
    totalCaption->setObjectName(QStringLiteral("lblTotalCaption"));
    others.add(totalCaption, m_total, Qt::AlignRight);
    grid->setColumnStretch(5, 1);

    return premiums;
}

void AutIns::load()
{
    InsuranceForm form;
    if (!onDatabase([&](const Database& db) { form = loadInsurance(db, m_autKey); }))
        return;
    showForm(form);
    Calculate();
    m_loaded = true;
}

void AutIns::showForm(const InsuranceForm& form)
{
    for (const InsuranceField& def : kInsuranceFields)
        m_fields.value(QLatin1String(def.name))->setText(form.*def.member);
}

InsuranceForm AutIns::readForm() const
{
    InsuranceForm form;
    for (const InsuranceField& def : kInsuranceFields)
        form.*def.member = m_fields.value(QLatin1String(def.name))->text();
    return form;
}

void AutIns::Calculate()
{
    m_total->setText(premiumTotalText(readForm()));
}

bool AutIns::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && m_premiums.contains(qobject_cast<QLineEdit*>(watched)))
        Calculate();
    return ChildScreen::eventFilter(watched, event);
}

void AutIns::save()
{
    BusyCursor busy;
    const InsuranceForm form = readForm();
    if (refuse(validateInsurance(form)))
        return;
    if (!onDatabase(
            [&](const Database& db) { saveInsurance(db, m_autKey, ctx().CurrentUseKey, form); }))
        return;
    closeScreen();
}

void AutIns::cancel()
{
    BusyCursor busy;
    closeScreen();
}
