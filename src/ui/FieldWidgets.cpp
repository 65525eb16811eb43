#include "ui/FieldWidgets.h"

#include "ui/FormattedEdit.h"
#include "ui/ScreenLook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

namespace {

class RowStacker final : public QObject {
public:
    RowStacker(QWidget* screen, QWidget* content, const QList<QBoxLayout*>& rows)
        : QObject(screen)
        , m_content(content)
        , m_rows(rows)
    {
        screen->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            fit(static_cast<QWidget*>(watched)->width());
        return false;
    }

private:
    void fit(int width)
    {
        // Measured once, while every row still stands side by side.
        if (m_needed.isEmpty()) {
            const QMargins margins
                = m_content->layout() ? m_content->layout()->contentsMargins() : QMargins();
            const int slack = margins.left() + margins.right()
                + m_content->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
            for (const QBoxLayout* row : std::as_const(m_rows))
                m_needed.append(row->sizeHint().width() + slack);
        }
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const auto direction
                = width >= m_needed.at(i) ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
            if (m_rows.at(i)->direction() != direction)
                m_rows.at(i)->setDirection(direction);
        }
    }

    QWidget* m_content;
    QList<QBoxLayout*> m_rows;
    QList<int> m_needed;
};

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

void stackWhenNarrow(QWidget* screen, QWidget* content, const QList<QBoxLayout*>& rows)
{
    new RowStacker(screen, content, rows);
}

void fillWithScrolling(QWidget* screen, QWidget* content, QLayout* foot)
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
    if (foot) {
        // Lined up with the content's own margins.
        const QMargins inner
            = content->layout() ? content->layout()->contentsMargins() : QMargins();
        foot->setContentsMargins(inner.left(), 6, inner.right(), inner.bottom());
        layout->addLayout(foot);
    }
}

} // namespace ui
