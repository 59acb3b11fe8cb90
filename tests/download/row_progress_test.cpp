/*
 * Gives the same status and byte counts to the cell text and to the bar's fraction, and expects
 * the fraction to be the cell's whole percent over 100, capped at 1.
 */
#include "download/row_progress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "download/row_texts.h"

namespace {

// The bar a row's numbers draw agrees with the percentage its progress cell shows.
TEST(RowProgress, ShowsTheFractionOfTheCellsWholePercent) {
    // Percentages are cut, not rounded: 1023 of 1024 shows 99%, and 9 of 1000 shows 0% and no bar.
    // With 4096 of 1024 the cell says 400% but the bar stops at 1.0.
    const struct {
        RowStatus status;
        int64_t done;
        int64_t total;
        std::u16string cell;
        std::optional<double> fraction;
    } cases[] = {
        {RowStatus::Waiting, 0, 0, u"0%", std::nullopt},
        {RowStatus::Running, 0, 1024, u"0%", std::nullopt},
        {RowStatus::Running, 9, 1000, u"0%", std::nullopt},
        {RowStatus::Running, 10, 1000, u"1%", 0.01},
        {RowStatus::Running, 512, 1024, u"50%", 0.5},
        {RowStatus::Running, 1023, 1024, u"99%", 0.99},
        {RowStatus::Running, 4096, 1024, u"400%", 1.0},
        {RowStatus::Running, 700, 0, u"0%", std::nullopt},
        {RowStatus::Done, 1024, 1024, u"完成", std::nullopt},
        {RowStatus::Failed, 512, 1024, u"失败", std::nullopt},
    };
    for (const auto& c : cases) {
        const RowProgress progress{c.status, c.done, c.total};
        EXPECT_EQ(row_texts::Progress(c.done, c.total, c.status), c.cell) << c.done;
        EXPECT_EQ(progress.ShownFraction(), c.fraction) << c.done << " of " << c.total;
    }
}

}  // namespace
