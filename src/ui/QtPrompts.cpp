#include "ui/QtPrompts.h"

#include "ui/BusyCursor.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon boxIcon(Prompts::Icon icon)
{
    switch (icon) {
    case Prompts::Icon::None:
        return QMessageBox::NoIcon;
    case Prompts::Icon::Information:
        return QMessageBox::Information;
    case Prompts::Icon::Question:
        return QMessageBox::Question;
    case Prompts::Icon::Warning:
        return QMessageBox::Warning;
    case Prompts::Icon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QtPrompts::QtPrompts(QWidget* parent)
    : m_parent(parent)
{ }

QString QtPrompts::databaseFilter()
{
    return QStringLiteral("Drivetally Data (*.MDB *.mdb);;All Files (*)");
}

void QtPrompts::inform(const QString& text, Icon icon, const QString& detail)
{
    NormalCursorWhileShown normal;
    QMessageBox box(boxIcon(icon), programTitle(), text, QMessageBox::Ok, m_parent);
    // Behind "Show Details...": the plain message is what the user reads.
    box.setDetailedText(detail);
    box.exec();
}

bool QtPrompts::askYesNo(const QString& text, Icon icon, Answer defaultAnswer)
{
    NormalCursorWhileShown normal;
    QMessageBox box(
        boxIcon(icon), programTitle(), text, QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtPrompts::askText(const QString& question, const QString& suggested)
{
    NormalCursorWhileShown normal;
    bool ok = false;
    const QString text = QInputDialog::getText(
        m_parent, programTitle(), question, QLineEdit::Normal, suggested, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtPrompts::chooseOpenFile(const QString& title)
{
    NormalCursorWhileShown normal;
    QFileDialog dialog(m_parent, title, QString(), databaseFilter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtPrompts::chooseFolder(const QString& title, const QString& start)
{
    NormalCursorWhileShown normal;
    return QFileDialog::getExistingDirectory(m_parent, title, start);
}

QString QtPrompts::chooseSaveFile(const QString& title)
{
    NormalCursorWhileShown normal;
    QFileDialog dialog(m_parent, title, QString(), databaseFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing file is refused with the program's own message, not replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(QStringLiteral("MDB"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
