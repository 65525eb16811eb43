#include "shell/Options.h"

#include "common/AppContext.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "shell/OptionsValues.h"
#include "ui/BusyCursor.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kOptions = QStringLiteral("Options");
}

Options::Options(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("Options"), parent)
{
    setWindowTitle(tr("Options"));
    applyScreenFace(this);
    QLabel* heading = makeHeading(tr("Options"), this);

    auto* measurements = new QLabel(tr("Measurements"), this);
    m_mpg = new QCheckBox(tr("Miles/Gallon"), this);
    m_mpg->setObjectName(QStringLiteral("cboxMPG"));
    m_kpl = new QCheckBox(tr("Kilometers/Liter"), this);
    m_kpl->setObjectName(QStringLiteral("cboxKPL"));
    auto* varianceLabel = new QLabel(tr("MPG Variance %"), this);
    m_variance = new QLineEdit(this);
    m_variance->setObjectName(QStringLiteral("tboxMPGVar"));
    m_variance->setMaximumWidth(80);
    varianceLabel->setBuddy(m_variance);
    m_save = new QPushButton(tr("Save"), this);
    m_save->setObjectName(QStringLiteral("btnSave"));
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));

    auto* form = new QGridLayout;
    form->addWidget(measurements, 0, 0, 1, 2);
    form->addWidget(m_mpg, 1, 1);
    form->addWidget(m_kpl, 2, 1);
    form->addWidget(varianceLabel, 3, 0, 1, 2);
    form->addWidget(m_variance, 4, 1, Qt::AlignLeft);
    form->setColumnMinimumWidth(0, 24);
    form->setVerticalSpacing(8);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addSpacing(12);
    layout->addLayout(form);
    layout->addSpacing(16);
    layout->addLayout(buttons);
    layout->addStretch();
    layout->setContentsMargins(24, 16, 24, 16);

    // Exactly one of the two is checked: clicking either sets the other to the opposite.
    connect(
        m_mpg, &QCheckBox::clicked, this, [this](bool checked) { m_kpl->setChecked(!checked); });
    connect(
        m_kpl, &QCheckBox::clicked, this, [this](bool checked) { m_mpg->setChecked(!checked); });
    connect(m_save, &QPushButton::clicked, this, &Options::save);
    connect(m_cancel, &QPushButton::clicked, this, &Options::cancel);

    addHelpTopicMenu(70);
    finishFields();
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    load();
}

void Options::load()
{
    const bool us = ctx().settings.value(kOptions, QStringLiteral("USMeas"), QStringLiteral("0"))
        == QStringLiteral("0");
    m_mpg->setChecked(us);
    m_kpl->setChecked(!us);
    m_variance->setText(
        ctx().settings.value(kOptions, QStringLiteral("MPGCoef"), QStringLiteral("10")));
}

void Options::save()
{
    BusyCursor busy;
    const VarianceCheck check = checkVariance(m_variance->text());
    if (!check.value) {
        ctx().prompts.inform(check.message, Prompts::Icon::None);
        m_variance->setFocus();
        return;
    }
    ctx().settings.setValue(kOptions, QStringLiteral("USMeas"),
        m_mpg->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    ctx().settings.setValue(kOptions, QStringLiteral("MPGCoef"), QString::number(*check.value));
    ctx().settings.sync();
    AppContext& context = ctx();
    closeScreen();
    emit context.changes.optionsSaved();
}

void Options::cancel()
{
    BusyCursor busy;
    closeScreen();
}

bool Options::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return ChildScreen::eventFilter(watched, event);
}

void Options::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    ChildScreen::keyPressEvent(event);
}
