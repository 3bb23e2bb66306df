// A store migrated and seeded with the demo once per test suite, in a folder of its own
// that goes when the suite ends. Suites derive from it and read db_, config_ and services().
#pragma once

#include "api/services.h"
#include "config.h"
#include "core/crypto.h"
#include "seed/demo.h"
#include "store/db.h"
#include "store/schema.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class SeededDemo : public testing::Test {
protected:
    static void SetUpTestSuite() {
        core::crypto_init();
        config_ = new Config();
        config_->data_dir = std::filesystem::temp_directory_path() /
                            ("kelvora-seeded-" + std::string(testing::UnitTest::GetInstance()->current_test_suite()->name()) + "-" +
                             std::to_string(::getpid()));
        std::filesystem::remove_all(config_->data_dir);
        std::filesystem::create_directories(config_->data_dir);
        db_ = new store::Db((config_->data_dir / "db.sqlite3").string());
        store::migrate(*db_);
        seed::seed_demo(*db_, *config_);
        services_ = new api::Services{*db_, *config_};
    }
    static void TearDownTestSuite() {
        delete services_;
        delete db_;
        std::filesystem::remove_all(config_->data_dir);
        delete config_;
        services_ = nullptr;
        db_ = nullptr;
        config_ = nullptr;
    }
    static api::Services& services() { return *services_; }

    static inline Config* config_ = nullptr;
    static inline store::Db* db_ = nullptr;
    static inline api::Services* services_ = nullptr;
};
