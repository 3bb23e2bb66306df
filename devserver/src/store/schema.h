#pragma once

#include "store/db.h"

namespace store {

// Brings the schema to the newest version; each step runs once, in order, inside a transaction.
void migrate(Db& db);
int schema_version(Db& db);
// The version migrate() brings a store to: the number of steps.
int newest_schema_version();

}  // namespace store
