#include "vehicles/AutRec.h"

#include "common/AppContext.h"
#include "common/Prompts.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct PartsField {
    const char* name;
    const char* caption;
    int chars; // width of the box
    QString PartsForm::*member;
};

// The fields in their tab order.
constexpr PartsField kPartsFields[] = {
    {"RecOct", QT_TRANSLATE_NOOP("AutRec", "&Octane Minimum"), 10, &PartsForm::RecOct},
    {"RecEngOil", QT_TRANSLATE_NOOP("AutRec", "&Engine Oil"), 10, &PartsForm::RecEngOil},
    {"RecWipeL", QT_TRANSLATE_NOOP("AutRec", "Wiper Size (&Left)"), 10, &PartsForm::RecWipeL},
    {"RecWipeR", QT_TRANSLATE_NOOP("AutRec", "Wiper Size (&Right)"), 10, &PartsForm::RecWipeR},
    {"RecWipeB", QT_TRANSLATE_NOOP("AutRec", "Wiper Size (&Back)"), 10, &PartsForm::RecWipeB},
    {"RecSprkPlg", QT_TRANSLATE_NOOP("AutRec", "&Spark Plug"), 20, &PartsForm::RecSprkPlg},
    {"RecTireSize", QT_TRANSLATE_NOOP("AutRec", "&Tire Size"), 20, &PartsForm::RecTireSize},
    {"RecTirePrsF", QT_TRANSLATE_NOOP("AutRec", "Tire Pressure (&Front)"), 10,
        &PartsForm::RecTirePrsF},
    {"RecTirePrsR", QT_TRANSLATE_NOOP("AutRec", "Tire Pressure (Re&ar)"), 10,
        &PartsForm::RecTirePrsR},
};

} // namespace

AutRec::AutRec(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("AutRec"), parent)
    , m_autKey(ctx().CurrentAutKey)
{
    setRecord(m_autKey);
    setWindowTitle(tr("Manufacturer Recommended"));
    applyScreenFace(this);

    QGroupBox* frame = ui::frame(tr("Miscellaneous"), "fraMiscellaneous", this);
    ui::FormRows rows(frame, ui::FormRows::Captions::Right);
    frame->setLayout(rows.grid());
    rows.grid()->setHorizontalSpacing(10);
    QList<QWidget*> order;
    for (const PartsField& def : kPartsFields) {
        QLineEdit* edit = ui::textField(def.name, def.chars + 4, frame);
        m_fields.insert(QLatin1String(def.name), edit);
        rows.add(tr(def.caption), edit);
        order.append(edit);
    }
    m_save = ui::button(tr("Save"), "btnSave", this);
    m_cancel = ui::leavingButton(tr("Cancel"), "btnCancel", this);
    ui::tabOrder(order << m_save << m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(10);
    layout->addWidget(makeHeading(tr("Manufacturer Recommended"), this));
    // The frame keeps its own width when the window is wider.
    auto* frameLine = new QHBoxLayout;
    frameLine->addWidget(frame);
    frameLine->addStretch();
    layout->addLayout(frameLine);
    layout->addLayout(ui::footButtons(m_save, m_cancel));
    layout->addStretch();

    connect(m_save, &QPushButton::clicked, this, &AutRec::save);
    connect(m_cancel, &QPushButton::clicked, this, &AutRec::cancel);

    addHelpTopicMenu(50);
    finishFields();
    load();
}

void AutRec::load()
{
    PartsForm form;
    if (!onDatabase([&](const Database& db) { form = loadParts(db, m_autKey); }))
        return;
    for (const PartsField& def : kPartsFields)
        m_fields.value(QLatin1String(def.name))->setText(form.*def.member);
    m_loaded = true;
}

PartsForm AutRec::readForm() const
{
    PartsForm form;
    for (const PartsField& def : kPartsFields)
        form.*def.member = m_fields.value(QLatin1String(def.name))->text();
    return form;
}

void AutRec::save()
{
    BusyCursor busy;
    const PartsForm form = readForm();
    if (refuse(validateParts(form)))
        return;
    if (!onDatabase(
            [&](const Database& db) { saveParts(db, m_autKey, ctx().CurrentUseKey, form); }))
        return;
    closeScreen();
}

void AutRec::cancel()
{
    BusyCursor busy;
    closeScreen();
}
