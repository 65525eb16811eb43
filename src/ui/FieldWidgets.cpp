#include "ui/FieldWidgets.h"

#include "ui/FormattedEdit.h"
#include "ui/ScreenLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ui {

namespace {

int widthForChars(const QWidget* widget, int chars)
{
    // Room for typical text plus the frame; capitals and digits are wider than the average.
    return widget->fontMetrics().averageCharWidth() * chars * 6 / 5 + 14;
}

} // namespace

QLineEdit* textField(const char* name, int chars, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedWidth(widthForChars(edit, chars));
    return edit;
}

FormattedEdit* numberField(const char* name, const QString& pattern, int chars, QWidget* parent)
{
    auto* edit = new FormattedEdit(pattern, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedWidth(widthForChars(edit, chars));
    return edit;
}

QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QBoxLayout* footButtons(QPushButton* save, QPushButton* cancel)
{
    const int width = qMax(save->sizeHint().width(), cancel->sizeHint().width()) + 24;
    save->setMinimumWidth(width);
    cancel->setMinimumWidth(width);
    auto* row = new QHBoxLayout;
    row->addWidget(save);
    row->addWidget(cancel);
    row->addStretch();
    return row;
}

void fillWithScrolling(QWidget* screen, QWidget* content)
{
    applyScreenFace(screen);
    applyScreenFace(content);
    auto* scroll = new QScrollArea(screen);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

} // namespace ui
