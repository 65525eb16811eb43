#pragma once

#include "TestEnv.h"
#include "TestWorkspace.h"

#include "store/Database.h"

// A screen test's own environment: TestEnv, a workspace for the screens, and a new database
// made the open one.
struct ScreenEnv {
    ScreenEnv()
        : workspace(*env.ctx)
    {
        env.createOpenDatabase();
    }
    Database db() const { return Database::open(env.ctx->CurrentDbPath); }

    TestEnv env;
    TestWorkspace workspace;
};
