#include "transactions/LogAdd.h"

#include "common/Prompts.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

LogAdd::LogAdd(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("LogAdd"));
    setWindowTitle(programTitle());
    setModal(true);

    const struct {
        const char* name;
        const char* text;
        const char* type;
    } adds[] = {{"btnGas", "Add Gasoline", "Gas"}, {"btnMnt", "Add Maintenance", "Mnt"},
        {"btnOth", "Add Other", "Oth"}};
    auto* layout = new QVBoxLayout(this);
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("Add Maintenance")) * 2;
    for (const auto& add : adds) {
        QPushButton* button = ui::button(tr(add.text), add.name, this);
        // Enter chooses the kind that has the focus, as a click does.
        button->setAutoDefault(true);
        button->setMinimumWidth(width);
        const QString type = QLatin1String(add.type);
        connect(button, &QPushButton::clicked, this, [this, type] { choose(type); });
        layout->addWidget(button);
    }
    QPushButton* cancel = ui::button(tr("Cancel"), "btnCancel", this);
    cancel->setAutoDefault(true);
    connect(cancel, &QPushButton::clicked, this, [this] {
        BusyCursor busy;
        reject();
    });
    layout->addSpacing(6);
    layout->addWidget(cancel);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(18, 18, 18, 18);

    // Centred on the screen, not on the window behind it.
    adjustSize();
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void LogAdd::choose(const QString& type)
{
    m_chosen = type;
    accept();
}
