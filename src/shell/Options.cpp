#include "shell/Options.h"

#include "common/AppContext.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "shell/OptionsValues.h"
#include "ui/BusyCursor.h"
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
    auto* backupsLabel = new QLabel(tr("Backups"), this);
    m_besideEach = new QRadioButton(tr("Beside each &database"), this);
    m_besideEach->setObjectName(QStringLiteral("optBackupBeside"));
    m_inFolder = new QRadioButton(tr("In this &folder:"), this);
    m_inFolder->setObjectName(QStringLiteral("optBackupFolder"));
    auto* backupChoice = new QButtonGroup(this);
    backupChoice->addButton(m_besideEach);
    backupChoice->addButton(m_inFolder);
    m_backupFolder = new QLineEdit(this);
    m_backupFolder->setObjectName(QStringLiteral("tboxBackupFolder"));
    m_backupFolder->setMinimumWidth(m_backupFolder->fontMetrics().averageCharWidth() * 40);
    m_backupFolder->setMaximumWidth(m_backupFolder->fontMetrics().averageCharWidth() * 72);
    m_browse = new QPushButton(tr("&Browse..."), this);
    m_browse->setObjectName(QStringLiteral("btnBackupFolder"));
    m_browse->setAutoDefault(false);
    auto* backupNote = new QLabel(tr("Drivetally keeps a backup of the database each time it is "
                                     "opened and before work that removes much at once, in a "
                                     "folder named after the database."),
        this);
    backupNote->setWordWrap(true);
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
    form->addWidget(backupsLabel, 5, 0, 1, 2);
    form->addWidget(m_besideEach, 6, 1);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_inFolder);
    folderRow->addWidget(m_backupFolder, 1);
    folderRow->addWidget(m_browse);
    folderRow->addStretch();
    form->addLayout(folderRow, 7, 1);
    form->addWidget(backupNote, 8, 1);
    form->setColumnStretch(1, 1);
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
