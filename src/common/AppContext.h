#pragma once

#include "common/ChangeNotifier.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class Prompts;
class Clock;
class Settings;

// The process-wide values, under their documented names, and the services every screen
// shares. One object, made in main() (or by a test) and passed by reference; nothing of
// it is saved between runs.
struct AppContext {
    AppContext(Prompts& prompts, const Clock& clock, Settings& settings)
        : prompts(prompts)
        , clock(clock)
        , settings(settings)
    { }
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Prompts& prompts;
    const Clock& clock;
    Settings& settings;
    ChangeNotifier changes;

    QString CurrentDbPath; // the open database; empty when none is open
    QString CurrentDbBase; // during a conversion: where the kept old file lies
    QString HelpFilePath; // empty when the help file is missing
    qint32 CurrentUseKey = 0; // the open usage period
    qint32 CurrentAutKey = 0;
    qint32 CurrentCatKey = 0; // the task the task editor works on, set by it
    qint32 CurrentLogKey = 0;
    qint32 LogFilterAutKey = 0; // 0 = all active automobiles
    qint16 AutMode = 0; // 1 add, 2 modify
    qint16 MntMode = 0;
    qint16 OthMode = 0;
    // The other documented values of the kind are no longer kept here: the screens they
    // described take them as arguments (the task editor's TaskMode, the fuel screen's GasMode,
    // the chooser's AutSelPurpose), every screen is ready once made (the load flags), and the
    // task editor's caller learns of a saved task as every screen does (TaskCaller).

    // Whether a backup that could not be kept was reported since the database was opened:
    // the user hears of it once, and the work goes on.
    bool backupFailureTold = false;

    bool databaseOpen() const { return !CurrentDbPath.isEmpty(); }

    // Called just before the open database is closed or replaced, while it is still open:
    // the main window lets its screens give up their unsaved work.
    std::function<void()> beforeLeavingDatabase;
};
