#pragma once

#include <qm_dbutils/sqlite_adapter.hpp>
#include <test_support/temporary_folder.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "dot/database/db_script_collector.hpp"
#include "dot/database/init_db.hpp"

// A database of its own in a temporary folder, made by the program's own schema scripts.
class SchemaDb : public ::testing::Test {
protected:
    explicit SchemaDb(std::string_view name) : name_(name) {}

    void SetUp() override {
        auto opened =
            qm_dbutils::SQLiteAdapter::open(name_, temp_.path().string(), dot::database::db_scripts_provider());
        ASSERT_TRUE(opened.has_value()) << opened.error().text();
        db_.emplace(std::move(opened).value());
    }

    const qm_dbutils::SQLiteAdapter& db() const { return *db_; }

    // One column of the single row a query gives, NULL as absent.
    std::optional<std::string> cell(const std::string& sql, const char* column) const {
        auto row = db_->fetch_optional(sql);
        EXPECT_TRUE(row.has_value() && row->has_value()) << sql;
        if (!row.has_value() || !row->has_value())
            return std::nullopt;
        return row.value()->get<std::optional<std::string>>(column).value();
    }

    std::int64_t count(const std::string& sql) const {
        return db_->fetch_optional(sql).value()->get<std::int64_t>("n").value();
    }

private:
    std::string name_;
    test_support::TemporaryFolder temp_;
    std::optional<qm_dbutils::SQLiteAdapter> db_;
};

// The profile database.
class ProfileDb : public SchemaDb {
protected:
    ProfileDb() : SchemaDb(dot::database::kUserDbName) {}
};

// The job-search database.
class JobSearchDb : public SchemaDb {
protected:
    JobSearchDb() : SchemaDb(dot::database::kJobAppsDbName) {}
};
