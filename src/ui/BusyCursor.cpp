/*
 * Works on Qt's application-wide stack of override cursors: one class pushes a wait cursor for its
 * scope, the other empties the stack and later refills it to the same depth.
 */
#include "ui/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

NormalCursorWhileShown::NormalCursorWhileShown()
{
    while (QGuiApplication::overrideCursor()) {
        QGuiApplication::restoreOverrideCursor();
        ++m_removed;
    }
}

NormalCursorWhileShown::~NormalCursorWhileShown()
{
    for (int i = 0; i < m_removed; ++i)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}
