#pragma once

#include <QObject>

// The one path by which a saved change reaches the screens that show it: whoever writes
// announces what changed, and every open view that shows it re-reads.
class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // Transactions were added, changed or deleted: the transaction list re-queries
    // without touching its filter.
    void transactionsChanged();
    // An automobile was saved: the list rebuilds its filter (back to all active) and
    // the vehicle chooser re-reads.
    void automobileSaved();
    // An automobile was deleted with all its rows.
    void automobileDeleted(int autKey);
    // The tasks of an automobile changed.
    void tasksChanged(int autKey);
    // The options were saved: captions that name the units follow the setting.
    void optionsSaved();
};
