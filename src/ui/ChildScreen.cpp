#include "ui/ChildScreen.h"

#include "common/AppContext.h"
#include "common/Prompts.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/StoreError.h"
#include "ui/FieldWidgets.h"
#include "ui/ScreenFront.h"
#include "ui/SelectAllText.h"
#include "ui/Workspace.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

ChildScreen::ChildScreen(Workspace& workspace, const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_workspace(workspace)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
}

void ChildScreen::leaveByEscape()
{
    // The button's own handler runs, so that Escape asks what Cancel asks; a leaving button
    // that is disabled or hidden for now (work under way) leaves the key unused.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (ui::leavesScreen(button) && button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
    }
}

AppContext& ChildScreen::ctx() const
{
    return m_workspace.context();
}

QMenu* ChildScreen::addMenu(const QString& title)
{
    auto* menu = new QMenu(title, this);
    m_menus.append(menu);
    return menu;
}

void ChildScreen::addHelpTopicMenu(int context)
{
    QMenu* help = addMenu(tr("&Help"));
    QAction* topic = help->addAction(tr("&Topic"));
    topic->setObjectName(QStringLiteral("mnuHelpTopic"));
    topic->setShortcut(QKeySequence(Qt::Key_F1));
    connect(topic, &QAction::triggered, this,
        [this, context] { m_workspace.showHelp(1, context, objectName()); });
}

bool ChildScreen::onDatabase(const std::function<void(const Database&)>& work, QString* failure)
{
    return ui::onDatabase(ctx(), work, failure);
}

bool ChildScreen::readDatabase(const std::function<void(const Database&)>& work, QString* failure)
{
    return ui::readDatabase(ctx(), work, failure);
}

bool ChildScreen::refuse(const Validation& failure)
{
    if (!failure)
        return false;
    ctx().prompts.inform(failure->message, Prompts::Icon::Information);
    if (auto* field = findChild<QWidget*>(failure->field))
        field->setFocus();
    return true;
}

void ChildScreen::finishFields()
{
    SelectAllText(this);
    ui::nameFieldsApart(this);
}

void ChildScreen::closeScreen()
{
    m_closing = true;
    emit screenClosed();
    auto* window = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!window) {
        close();
        return;
    }
    if (QMdiArea* area = window->mdiArea()) {
        // Screens opened from this one go back, from now on, to where this one goes back.
        for (QMdiSubWindow* other : area->subWindowList()) {
            auto* screen = qobject_cast<ChildScreen*>(other->widget());
            if (screen && screen->opener() == this)
                screen->setOpener(m_opener);
        }
        // The screen this one was opened from comes back to the front (not whichever screen
        // happens to follow in the area); a screen closed in the background changes nothing.
        if (area->currentSubWindow() == window && m_opener && !m_opener->isClosing())
            ui::bringForward(m_opener);
    }
    // The child window around the screen closes with it.
    window->close();
}

void ChildScreen::keyPressEvent(QKeyEvent* event)
{
    // Escape comes here from whichever field has the focus, as no field uses it. A list that
    // is open (a choice's popup) is a window of its own and keeps Escape for closing itself,
    // which a shortcut of the screen would take from it.
    if (event->key() == Qt::Key_Escape
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        leaveByEscape();
        return;
    }
    // Fields that use Enter themselves (a list, a box of several lines) never pass it on.
    QWidget* focus = focusWidget();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focus) {
        if (auto* button = qobject_cast<QPushButton*>(focus); button && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void ChildScreen::closeEvent(QCloseEvent* event)
{
    // No close box, no Ctrl+F4: a screen is left through its own buttons.
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

namespace ui {

namespace {

bool runOnDatabase(AppContext& ctx, Database::Access access,
    const std::function<void(const Database&)>& work, QString* failure)
{
    try {
        // Work that writes checks the file again as opening does: another program may have
        // changed it since. Reading runs nothing of the file's own.
        const Database db = access == Database::Access::ReadWrite
            ? openDatabaseForWork(ctx.CurrentDbPath, WorkKind::Writing)
            : Database::open(ctx.CurrentDbPath, access);
        work(db);
        return true;
    } catch (const StoreError& e) {
        if (failure)
            *failure = e.userMessage();
        else
            ctx.prompts.inform(e.userMessage(), Prompts::Icon::Information, e.detail());
        return false;
    }
}

} // namespace

bool onDatabase(AppContext& ctx, const std::function<void(const Database&)>& work, QString* failure)
{
    return runOnDatabase(ctx, Database::Access::ReadWrite, work, failure);
}

bool readDatabase(
    AppContext& ctx, const std::function<void(const Database&)>& work, QString* failure)
{
    return runOnDatabase(ctx, Database::Access::ReadOnly, work, failure);
}

} // namespace ui
