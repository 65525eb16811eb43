/*
 * Paints a screen grey through its palette and builds its heading label at twice the size of the
 * label's own font.
 */
#include "ui/ScreenLook.h"

#include <QLabel>
#include <QWidget>

void applyScreenFace(QWidget* screen)
{
    // Qt paints a child widget's Window colour only when this is on.
    screen->setAutoFillBackground(true);
    QPalette grey = screen->palette();
    grey.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    screen->setPalette(grey);
}

QLabel* makeHeading(const QString& text, QWidget* parent)
{
    auto* heading = new QLabel(text, parent);
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    heading->setFont(big);
    heading->setStyleSheet(QStringLiteral("color: #0000c0;"));
    return heading;
}
