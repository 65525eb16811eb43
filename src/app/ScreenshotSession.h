#pragma once

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/ScriptedPrompts.h"
#include "common/Settings.h"

#include <QSize>
#include <QTemporaryDir>
#include <memory>

class MainMenu;
class QWidget;

// What a screenshot scene works with: its own settings, a fixed clock, prompts that answer
// by default, an empty database "Family Cars" in a temporary folder, and the main window
// with that database open. A scene opens its screens, fills them, and saves pictures.
class ScreenshotSession {
public:
    explicit ScreenshotSession(QString outputFolder);
    ~ScreenshotSession();

    // Saves `widget` as <output>/<name>.png; a picture that cannot be written is reported
    // and counted.
    void shoot(QWidget* widget, const QString& name);
    int failures() const { return m_failures; }
    // Opens a fresh main window; with `openDatabase`, on a new empty database.
    MainMenu& freshWindow(bool openDatabase);
    MainMenu& window() { return *m_window; }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    FixedClock clock;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<AppContext> ctx;
    // The main window's size in every scene.
    QSize windowSize {1024, 720};

private:
    QString m_output;
    std::unique_ptr<MainMenu> m_window;
    int m_databases = 0;
    int m_failures = 0;
};

// One function per area of the program; each renders the screens of its area.
void shellScenes(ScreenshotSession& session);
void vehicleScenes(ScreenshotSession& session);
void fuelScenes(ScreenshotSession& session);
void transactionScenes(ScreenshotSession& session);
void maintenanceScenes(ScreenshotSession& session);
void databaseMaintenanceScenes(ScreenshotSession& session);
void taskCheckScenes(ScreenshotSession& session);
void shoppingScenes(ScreenshotSession& session);
void reportScenes(ScreenshotSession& session);
void analysisScenes(ScreenshotSession& session);
void exchangeScenes(ScreenshotSession& session);
void backupScenes(ScreenshotSession& session);
