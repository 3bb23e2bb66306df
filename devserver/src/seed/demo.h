// The bilingual demo: a legal office (Arabic) and a business office (English).
#pragma once

#include "config.h"
#include "store/db.h"

namespace seed {

// Fills an empty store with the demo; a store that already has accounts is left alone.
void seed_demo(store::Db& db, const Config& config);
// Drops every record and seeds the demo again.
void reset_to_demo(store::Db& db, const Config& config);
void clear_all(store::Db& db);

}  // namespace seed
