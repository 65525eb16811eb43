#pragma once

#include <QString>

class StoreError;

// Why a piece of work on a database file failed, in plain words that fit after "because":
// "another program is using the database", "a file named DBMntTmp.mdb is already in the
// folder /home/ann/Autos".
QString failureReason(const StoreError& error);
