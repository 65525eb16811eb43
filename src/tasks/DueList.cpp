#include "tasks/DueList.h"

#include <QListWidget>

QListWidget* makeDueList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("lstMntChk"));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    QPalette grey = list->palette();
    grey.setColor(QPalette::Base, QColor(0xc0, 0xc0, 0xc0));
    list->setPalette(grey);
    return list;
}
