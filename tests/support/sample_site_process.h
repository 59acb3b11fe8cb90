#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// Runs the bundled sample forum (tools/sample-site) for a test: the constructor starts it on
// ephemeral loopback ports and waits until both hosts listen; the destructor stops and reaps it.
// Should the test run end without the destructor (killed, or a time-out), the server is killed
// with the thread that made this object, so make it on a thread that lives as long as it does.
//
//   SampleSiteProcess site;
//   ASSERT_TRUE(site.Started()) << site.Error();
//   OverrideSiteUrlsForTesting(site.ForumUrl(), site.ImageUrl());
//
// Where several tests share one, derive the suite from SampleSiteSuite. What the forum
// holds is in tools/sample-site/sample_forum.h (link vantrel_sample_forum); picture and cover
// bytes are not in that model: fetch them from ImageUrl() to compare.
// Only built usefully when the sample forum is (VANTREL_GUI on); guard tests with
// `if(TARGET vantrel-sample-site)`.
class SampleSiteProcess {
public:
    // Https: the forum serves HTTPS with a certificate made at its start.
    enum class Protocol { Http, Https };

    explicit SampleSiteProcess(Protocol protocol = Protocol::Http);
    // options: more of the server's own, such as {"--busy-pictures", "3"}
    explicit SampleSiteProcess(std::vector<std::string> options);
    SampleSiteProcess(const SampleSiteProcess&) = delete;
    SampleSiteProcess& operator=(const SampleSiteProcess&) = delete;
    ~SampleSiteProcess();

    bool Started() const { return !forumUrl_.empty() && !imageUrl_.empty(); }
    // Why it did not start.
    const std::string& Error() const { return error_; }
    // "http://127.0.0.1:<port>" of the forum site and of the image host.
    const std::u16string& ForumUrl() const { return forumUrl_; }
    const std::u16string& ImageUrl() const { return imageUrl_; }
    // Over HTTPS: the file of the certificate a client trusts to reach it.
    const std::string& AuthorityFile() const { return authorityFile_; }

private:
    SampleSiteProcess(Protocol protocol, const std::vector<std::string>& options);
    bool Spawn(const char* program, Protocol protocol, const std::vector<std::string>& options);
    bool ReadBaseUrls();
    void Stop();

    pid_t pid_ = -1;
    int output_ = -1;
    std::u16string forumUrl_;
    std::u16string imageUrl_;
    std::string authorityFile_;
    bool authorityAwaited_ = false;
    std::string error_;
};
