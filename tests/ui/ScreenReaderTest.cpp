#include "EveryScreen.h"
#include "TestMain.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QGroupBox>
#include <QHash>
#include <QTableView>
#include <QTest>
#include <QWidget>

namespace {

// What a screen reader names when it stands on a control: a field, a list, a choice, a button.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::Slider:
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// A field the user types in or chooses from, whose name must tell it from every other.
bool isInput(QAccessible::Role role)
{
    return isControl(role) && role != QAccessible::PushButton && role != QAccessible::ButtonMenu
        && role != QAccessible::ButtonDropDown;
}

// What a screen reader calls the control. A list box's own name on Linux is what it shows
// chosen; what it is comes from the name it was given.
QString readerName(QAccessibleInterface* node)
{
    if (node->role() == QAccessible::ComboBox) {
        const auto* widget = qobject_cast<const QWidget*>(node->object());
        return widget ? widget->accessibleName().trimmed() : QString();
    }
    return node->text(QAccessible::Name).trimmed();
}

struct Control {
    QAccessibleInterface* node;
    QString name;
    QString widget; // its class and object name, to find it by in a failure
};

// The controls of the tree under `node` that a screen reader reaches, those out of sight left
// out; the rows, cells and headings of lists and tables are theirs, not controls.
void collectControls(QAccessibleInterface* node, QList<Control>& controls)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        const QAccessible::Role role = child->role();
        if (isControl(role)) {
            const QObject* object = child->object();
            controls.append({child, readerName(child),
                object ? QLatin1String(object->metaObject()->className()) + QLatin1Char(' ')
                        + object->objectName()
                       : QString()});
        }
        if (role != QAccessible::List && role != QAccessible::Table && role != QAccessible::Tree
            && role != QAccessible::ComboBox)
            collectControls(child, controls);
    }
}

QList<Control> controlsOf(QWidget* window)
{
    QList<Control> controls;
    if (QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window))
        collectControls(root, controls);
    return controls;
}

// The title of the frame a control stands in, if it stands in one.
QString frameTitle(const QObject* control)
{
    for (const QObject* up = control ? control->parent() : nullptr; up; up = up->parent()) {
        if (const auto* frame = qobject_cast<const QGroupBox*>(up))
            return frame->title().remove(QLatin1Char('&')).trimmed();
    }
    return {};
}

// A table tells of the columns the user sees, each by its heading, and of no other.
QStringList tableFaults(const QString& window, const Control& control)
{
    QStringList faults;
    const auto* view = qobject_cast<const QTableView*>(control.node->object());
    QAccessibleTableInterface* table = control.node->tableInterface();
    if (!view || !view->model() || !table)
        return {QStringLiteral("%1: %2 is no table").arg(window, control.widget)};
    int shown = 0;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        shown += view->isColumnHidden(column) ? 0 : 1;
    if (table->columnCount() != shown)
        faults << QStringLiteral("%1: %2 tells of %3 columns, shows %4")
                      .arg(window, control.widget)
                      .arg(table->columnCount())
                      .arg(shown);
    for (int column = 0; column < table->columnCount(); ++column) {
        if (table->columnDescription(column).trimmed().isEmpty())
            faults << QStringLiteral("%1: %2's column %3 has no heading")
                          .arg(window, control.widget)
                          .arg(column);
    }
    return faults;
}

QString faultsTold(const QStringList& faults)
{
    for (const QString& fault : faults)
        qWarning("%s", qPrintable(fault));
    return QStringLiteral("%1 faults; the first: %2").arg(faults.size()).arg(faults.value(0));
}

} // namespace

// What a screen reader tells of the screens: every control by a name that says what it is,
// no two fields of a screen by the same name, and the tables by what the user sees of them.
class ScreenReaderTest : public QObject {
    Q_OBJECT

private slots:
    void everyControlIsNamed()
    {
        EveryScreen every;
        QStringList faults;
        int inputs = 0;
        for (const EveryScreen::Window& window : every.windows()) {
            QHash<QString, QString> taken; // name, in lower case: the field that has it
            for (const Control& control : controlsOf(window.widget)) {
                const QString& role = control.widget;
                if (control.node->role() == QAccessible::Table)
                    faults << tableFaults(window.name, control);
                if (control.name.isEmpty()) {
                    faults << QStringLiteral("%1: %2 has no name").arg(window.name, role);
                    continue;
                }
                if (!isInput(control.node->role()))
                    continue;
                // Qt's last resort for a field without a caption says where it is, not what.
                if (control.name == frameTitle(control.node->object()))
                    faults << QStringLiteral("%1: %2 is called only by its frame, \"%3\"")
                                  .arg(window.name, role, control.name);
                ++inputs;
                const QString key = control.name.toLower();
                if (taken.contains(key))
                    faults << QStringLiteral("%1: %2 and %3 are both \"%4\"")
                                  .arg(window.name, taken.value(key), role, control.name);
                else
                    taken.insert(key, role);
            }
        }
        QVERIFY2(inputs > 120, qPrintable(QString::number(inputs)));
        QVERIFY2(faults.isEmpty(), qPrintable(faultsTold(faults)));
    }
};

DRIVETALLY_TEST_MAIN(ScreenReaderTest)
#include "ScreenReaderTest.moc"
