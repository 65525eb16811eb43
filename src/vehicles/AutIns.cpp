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

void AutIns::buildLayout()
{
    auto* content = new QWidget;
    const auto text = [&](const char* name, int chars, QWidget* parent) {
        QLineEdit* edit = ui::textField(name, chars, parent);
        m_fields.insert(QLatin1String(name), edit);
        return edit;
    };
    const auto amount = [&](const char* name, QWidget* parent) {
        FormattedEdit* edit = ui::numberField(name, kAmountPattern, kAmountChars, parent);
        m_fields.insert(QLatin1String(name), edit);
        m_premiums.append(edit);
        edit->installEventFilter(this);
        return edit;
    };

    // Policy line
    auto* policyLine = new QHBoxLayout;
    QLineEdit* policy = text("InsPlcyNbr", 24, content);
    QLineEdit* deductible = text("InsDed", 10, content);
    deductible->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    policyLine->addWidget(ui::caption(tr("Policy &Number"), policy, content));
    policyLine->addWidget(policy);
    policyLine->addSpacing(16);
    policyLine->addWidget(ui::caption(tr("&Deductible"), deductible, content));
    policyLine->addWidget(deductible);
    policyLine->addStretch();

    // Company and agent: the same five lines each.
    const auto addressFrame
        = [&](const QString& title, const char* frameName, const char* nameField,
              const char* street, const char* city, const char* state, const char* zip,
              const char* phone, const char* fax) {
              auto* box = new QGroupBox(title, content);
              box->setObjectName(QLatin1String(frameName));
              auto* grid = new QGridLayout(box);
              grid->setHorizontalSpacing(8);
              const auto row = [&](int r, const QString& label, QWidget* field) {
                  grid->addWidget(ui::caption(label, field, box), r, 0);
                  grid->addWidget(field, r, 1, Qt::AlignLeft);
              };
              row(0, tr("Na&me"), text(nameField, 26, box));
              row(1, tr("Street &Address"), text(street, 26, box));
              QLineEdit* cityField = text(city, 14, box);
              auto* cityLine = new QHBoxLayout;
              cityLine->setSpacing(4);
              cityLine->addWidget(cityField);
              cityLine->addWidget(new QLabel(QStringLiteral(","), box));
              cityLine->addWidget(text(state, 4, box));
              cityLine->addSpacing(4);
              cityLine->addWidget(text(zip, 9, box));
              cityLine->addStretch();
              grid->addWidget(ui::caption(tr("&City, State && Zip"), cityField, box), 2, 0);
              grid->addLayout(cityLine, 2, 1);
              row(3, tr("&Phone"), text(phone, 16, box));
              row(4, tr("&Fax"), text(fax, 16, box));
              grid->setColumnStretch(2, 1);
              return box;
          };
    auto* addresses = new QHBoxLayout;
    addresses->addWidget(
        addressFrame(tr("Company Information"), "fraCompanyInformation", "InsCmpName", "InsCmpAdr1",
            "InsCmpCity", "InsCmpSt", "InsCmpZip", "InsCmpPh", "InsCmpFax"));
    addresses->addSpacing(8);
    addresses->addWidget(addressFrame(tr("Agent Information"), "fraAgentInformation", "InsAgtName",
        "InsAgtAdr1", "InsAgtCity", "InsAgtSt", "InsAgtZip", "InsAgtPh", "InsAgtFax"));
    addresses->addStretch();

    // Annual premiums: the named coverages on the left, towing, rental and the user's own
    // coverages on the right with the total under their amounts.
    auto* premiums = new QGroupBox(tr("Annual Premiums"), content);
    premiums->setObjectName(QStringLiteral("fraAnnualPremiums"));
    auto* grid = new QGridLayout(premiums);
    grid->setHorizontalSpacing(8);
    const auto named = [&](int row, int column, const QString& label, const char* name) {
        FormattedEdit* edit = amount(name, premiums);
        grid->addWidget(ui::caption(label, edit, premiums), row, column);
        grid->addWidget(edit, row, column + 1);
    };
    named(0, 0, tr("&Liability"), "InsLiab");
    named(1, 0, tr("C&omprehensive"), "InsComp");
    named(2, 0, tr("Coll&ision"), "InsColl");
    named(3, 0, tr("P&roperty Damage, Liability"), "InsPropDmg");
    named(4, 0, tr("&Bodily Injury, Liability"), "InsBodInj");
    named(5, 0, tr("Medical Pa&yments"), "InsMedPymt");
    grid->setColumnMinimumWidth(2, 24);
    named(0, 3, tr("&Towing and Labor"), "InsTowLbr");
    named(1, 3, tr("Rental Car E&xpense"), "InsRentCar");
    const auto userDefined = [&](int row, const char* name, const char* premium) {
        QLineEdit* description = text(name, 18, premiums);
        description->setPlaceholderText(tr("Other coverage"));
        grid->addWidget(description, row, 3);
        grid->addWidget(amount(premium, premiums), row, 4);
    };
    userDefined(2, "InsUD01", "InsUP01");
    userDefined(3, "InsUD02", "InsUP02");
    userDefined(4, "InsUD03", "InsUP03");
    m_total = new QLabel(premiums);
    m_total->setObjectName(QStringLiteral("lblTotal"));
    m_total->setFrameShape(QFrame::Box);
    m_total->setFrameShadow(QFrame::Plain);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_total->setMargin(3);
    m_total->setMinimumWidth(m_premiums.first()->width());
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    auto* totalCaption = new QLabel(tr("Total"), premiums);
    totalCaption->setObjectName(QStringLiteral("lblTotalCaption"));
    totalCaption->setFont(bold);
    grid->addWidget(totalCaption, 5, 3, Qt::AlignRight);
    grid->addWidget(m_total, 5, 4);
    grid->setColumnStretch(5, 1);

    auto* premiumLine = new QHBoxLayout;
    premiumLine->addWidget(premiums);
    premiumLine->addStretch();

    m_save = ui::button(tr("Save"), "btnSave", this);
    m_cancel = ui::button(tr("Cancel"), "btnCancel", this);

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
    order << m_save << m_cancel;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_save, &QPushButton::clicked, this, &AutIns::save);
    connect(m_cancel, &QPushButton::clicked, this, &AutIns::cancel);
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
