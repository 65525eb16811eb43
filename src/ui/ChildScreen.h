#pragma once

#include "common/Validation.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class Database;
class QMenu;
class Workspace;
struct AppContext;

// A working screen: a child window of the main window without a close box, left only
// through its own buttons, with a menu bar of its own that replaces the main window's while
// it is active. Its Help > Topic (F1) opens its help context; Escape presses its leaving
// button (ui::leavingButton), and does nothing on a screen without one.
class ChildScreen : public QWidget {
    Q_OBJECT
public:
    // `name` is the screen's documented name, used as objectName and as the help section.
    ChildScreen(Workspace& workspace, const QString& name, QWidget* parent = nullptr);

    // This screen's menu bar, in order.
    const QList<QMenu*>& menus() const { return m_menus; }

    // Closes the screen through its own buttons (the only way it closes).
    void closeScreen();
    // The database is about to close under the screen: give up what is unsaved as Cancel
    // would, so that nothing half-made stays behind. Most screens keep nothing until Save.
    virtual void abandon() { }
    // Whether the screen works on the open database and so closes with it; the options and
    // the calculators stand apart from any database.
    virtual bool belongsToDatabase() const { return true; }
    bool isClosing() const { return m_closing; }

    // The record this screen works on: its key, 0 for a new one not saved yet; none for a
    // screen that works on no single record. Asking for that record again brings this screen
    // forward (ui::bringForward).
    std::optional<qint32> record() const { return m_record; }
    // The screen this one was opened from: it comes back to the front when this one closes.
    ChildScreen* opener() const { return m_opener; }
    void setOpener(ChildScreen* opener) { m_opener = opener; }

signals:
    void screenClosed();

protected:
    Workspace& workspace() const { return m_workspace; }
    AppContext& ctx() const;

    void setRecord(qint32 key) { m_record = key; }

    QMenu* addMenu(const QString& title);
    // A menu bar made for this screen elsewhere (the transaction list's).
    void setMenus(const QList<QMenu*>& menus) { m_menus = menus; }
    // "&Help" with "&Topic" (F1), opening `context` at this screen's section.
    void addHelpTopicMenu(int context);

    // The one door from a screen to the database (see ui::onDatabase below).
    bool onDatabase(const std::function<void(const Database&)>& work, QString* failure = nullptr);
    bool readDatabase(const std::function<void(const Database&)>& work, QString* failure = nullptr);

    // Shows the first failed check of a Save and puts the focus back on its field; true when
    // there was one (and nothing may be written).
    bool refuse(const Validation& failure);

    // Makes every entry field select its text on focus, and gives fields that a screen reader
    // would call alike names of their own (ui::nameFieldsApart); call once the fields exist.
    void finishFields();

    void closeEvent(QCloseEvent* event) override;
    // Escape presses the leaving button. Enter on a focused button presses it, as the space bar
    // does. (A screen that moves on with Enter, as Tab does, takes the key before its buttons
    // see it.)
    void keyPressEvent(QKeyEvent* event) override;

private:
    void leaveByEscape();

    Workspace& m_workspace;
    QList<QMenu*> m_menus;
    bool m_closing = false;
    std::optional<qint32> m_record;
    QPointer<ChildScreen> m_opener;
};

namespace ui {

// The one door from the screens to the database: opens the database at CurrentDbPath (after
// the checks of opening, openDatabaseForWork, for work that may write), runs one piece of work
// on it and closes it. A file that the checks refuse fails as the database does. A failure of the
// database is the one message of the error convention, with the engine's own words as its details;
// or, given `failure`, its message is left there for a screen that shows it in place (or not at
// all). False then, and nothing of the work was kept (its transaction rolled back).
bool onDatabase(
    AppContext& ctx, const std::function<void(const Database&)>& work, QString* failure = nullptr);
// The same on a connection that only reads, for work that writes nothing.
bool readDatabase(
    AppContext& ctx, const std::function<void(const Database&)>& work, QString* failure = nullptr);

} // namespace ui
