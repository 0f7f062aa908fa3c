#pragma once
// A fresh data set in a folder of its own, removed when the test ends.
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include <memory>

#include "data/database.h"
#include "data/dataset.h"
#include "data/table.h"

namespace quelt::test {

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("quelt-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::filesystem::path freshDataset(const TempFolder& folder) {
    const auto file = folder / "quelt.db";
    createDataset(file);
    return file;
}

// A fresh data set, open, with its critical t table at hand.
class WithTableT : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(db.tryOpen(freshDataset(dir)), Database::OpenStatus::Ok);
        tableT = std::make_unique<Table>(db, "table_t");
    }
    TempFolder dir;
    Database db;
    std::unique_ptr<Table> tableT;
};

}  // namespace quelt::test
