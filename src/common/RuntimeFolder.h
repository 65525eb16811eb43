#pragma once

// Under cron, a bare ssh login or `env -i` there is no XDG_RUNTIME_DIR, and Qt then picks a
// folder of its own and says so on stderr at every run. Called first thing in main(), before
// Qt asks: the user's systemd runtime folder when it is there (the session bus lives in it),
// otherwise the very folder Qt would pick, so that nothing changes but the noise. Qt still
// checks the folder's owner and permissions as it always does.
void settleRuntimeFolder();
