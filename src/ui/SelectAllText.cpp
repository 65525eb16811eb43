#include "ui/SelectAllText.h"

#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace {

class SelectOnFocus final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // After the event: a mouse click would otherwise place the cursor over the selection.
            if (auto* line = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, line, &QLineEdit::selectAll);
            else if (auto* plain = qobject_cast<QPlainTextEdit*>(watched))
                QTimer::singleShot(0, plain, &QPlainTextEdit::selectAll);
            else if (auto* rich = qobject_cast<QTextEdit*>(watched))
                QTimer::singleShot(0, rich, &QTextEdit::selectAll);
        }
        return false;
    }
};

} // namespace

void SelectAllText(QWidget* root)
{
    auto* filter = new SelectOnFocus(root);
    const auto install = [filter](QWidget* w) {
        if (w->property("selectAllInstalled").toBool())
            return;
        w->setProperty("selectAllInstalled", true);
        w->installEventFilter(filter);
    };
    for (auto* w : root->findChildren<QLineEdit*>()) {
        // A combo box's own edit field is not an entry field of the screen.
        if (!w->parentWidget() || !w->parentWidget()->inherits("QComboBox"))
            install(w);
    }
    for (auto* w : root->findChildren<QPlainTextEdit*>())
        install(w);
    for (auto* w : root->findChildren<QTextEdit*>())
        install(w);
}
