#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "site/site_urls.h"
#include "support/sample_site_process.h"

// A test suite against the sample forum: one server for the whole suite, and the site addresses
// pointed at it before each test. Fixture is the suite's own base, ::testing::Test or one built on
// it; its SetUp runs after the server is known to listen.
//
// A suite with its own SetUp begins it with ASSERT_NO_FATAL_FAILURE(SampleSiteSuite::SetUp()):
// a failed ASSERT returns only from the function it is in, and the test must stop there.
template <class Fixture = ::testing::Test>
class SampleSiteSuite : public Fixture {
protected:
    static void SetUpTestSuite() {
        Fixture::SetUpTestSuite();
        site_ = std::make_unique<SampleSiteProcess>();
        // members of a test are made before its SetUp and may read the addresses already
        if (site_->Started()) {
            OverrideSiteUrlsForTesting(site_->ForumUrl(), site_->ImageUrl());
        }
    }

    static void TearDownTestSuite() {
        site_.reset();
        Fixture::TearDownTestSuite();
    }

    void SetUp() override {
        ASSERT_TRUE(site_->Started()) << site_->Error();
        OverrideSiteUrlsForTesting(site_->ForumUrl(), site_->ImageUrl());
        Fixture::SetUp();
    }

    static const SampleSiteProcess& Site() { return *site_; }

private:
    static inline std::unique_ptr<SampleSiteProcess> site_;
};
