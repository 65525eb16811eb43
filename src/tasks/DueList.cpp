#include "tasks/DueList.h"

#include "ui/ScreenLook.h"

#include <QCoreApplication>
#include <QListWidget>

QListWidget* makeDueList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("lstMntChk"));
    list->setAccessibleName(QCoreApplication::translate("DueList", "Tasks due"));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    ui::faceAsBase(list);
    return list;
}
