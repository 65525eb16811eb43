#include "shell/Options.h"

#include "common/AppContext.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "shell/OptionsValues.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kOptions = QStringLiteral("Options");
}

Options::Options(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("Options"), parent)
{
    setWindowTitle(tr("Options"));
    applyScreenFace(this);
    m_mpg = ui::checkBox(tr("Miles/Gallon"), "cboxMPG", this);
    m_kpl = ui::checkBox(tr("Kilometers/Liter"), "cboxKPL", this);
    m_variance = ui::textField("tboxMPGVar", 0, this);
    m_variance->setMaximumWidth(80);
    m_besideEach = ui::radioButton(tr("Beside each &database"), "optBackupBeside", this);
    m_inFolder = ui::radioButton(tr("In this &folder:"), "optBackupFolder", this);
    auto* backupChoice = new QButtonGroup(this);
    backupChoice->addButton(m_besideEach);
    backupChoice->addButton(m_inFolder);
    m_backupFolder = ui::textField("tboxBackupFolder", 0, this);
    m_backupFolder->setAccessibleName(tr("Backup folder"));
    m_backupFolder->setMinimumWidth(ui::charWidths(m_backupFolder, 40));
    m_backupFolder->setMaximumWidth(ui::charWidths(m_backupFolder, 72));
    m_browse = ui::button(tr("&Browse..."), "btnBackupFolder", this);
    auto* backupNote = new QLabel(tr("Drivetally keeps a backup of the database each time it is "
                                     "opened and before work that removes much at once, in a "
                                     "folder named after the database."),
        this);
    backupNote->setWordWrap(true);
    m_save = ui::button(tr("Save"), "btnSave", this);
    m_cancel = ui::leavingButton(tr("Cancel"), "btnCancel", this);

    // Each caption over its fields, which stand indented under it.
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_inFolder);
    folderRow->addWidget(m_backupFolder, 1);
    folderRow->addWidget(m_browse);
    folderRow->addStretch();
    ui::FormRows form(this);
    form.wide(new QLabel(tr("Measurements"), this), 2, {});
    form.under(m_mpg);
    form.under(m_kpl);
    form.wide(ui::caption(tr("MPG Variance %"), m_variance, this), 2, {});
    form.under(m_variance, 1, Qt::AlignLeft);
    form.wide(new QLabel(tr("Backups"), this), 2, {});
    form.under(m_besideEach);
    form.under(folderRow);
    form.under(backupNote);
    form.grid()->setColumnStretch(1, 1);
    form.grid()->setColumnMinimumWidth(0, 24);
    form.grid()->setVerticalSpacing(8);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeHeading(tr("Options"), this));
    layout->addSpacing(12);
    layout->addLayout(form.grid());
    layout->addSpacing(16);
    layout->addLayout(ui::buttonRow({m_save, m_cancel}));
    layout->addStretch();
    layout->setContentsMargins(24, 16, 24, 16);

    // Exactly one of the two is checked: clicking either sets the other to the opposite.
    connect(
        m_mpg, &QCheckBox::clicked, this, [this](bool checked) { m_kpl->setChecked(!checked); });
    connect(
        m_kpl, &QCheckBox::clicked, this, [this](bool checked) { m_mpg->setChecked(!checked); });
    connect(m_besideEach, &QRadioButton::toggled, this, &Options::followBackupChoice);
    connect(m_browse, &QPushButton::clicked, this, &Options::chooseBackupFolder);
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
    const QString folder = ctx().settings.backupFolder();
    m_backupFolder->setText(QDir::toNativeSeparators(folder));
    (folder.isEmpty() ? m_besideEach : m_inFolder)->setChecked(true);
    followBackupChoice();
}

void Options::followBackupChoice()
{
    const bool chosen = m_inFolder->isChecked();
    m_backupFolder->setEnabled(chosen);
    m_browse->setEnabled(chosen);
}

void Options::chooseBackupFolder()
{
    const QString start
        = m_backupFolder->text().trimmed().isEmpty() ? QDir::homePath() : m_backupFolder->text();
    const QString folder = ctx().prompts.chooseFolder(tr("Folder for Backups"), start);
    if (folder.isEmpty())
        return;
    m_backupFolder->setText(QDir::toNativeSeparators(folder));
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
    const BackupFolderCheck backups = checkBackupFolder(
        m_besideEach->isChecked(), QDir::fromNativeSeparators(m_backupFolder->text()));
    if (!backups.folder) {
        ctx().prompts.inform(backups.message, Prompts::Icon::None);
        m_backupFolder->setFocus();
        return;
    }
    ctx().settings.setValue(kOptions, QStringLiteral("USMeas"),
        m_mpg->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    ctx().settings.setValue(kOptions, QStringLiteral("MPGCoef"), QString::number(*check.value));
    ctx().settings.setBackupFolder(*backups.folder);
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
