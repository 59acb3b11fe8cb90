/*
 * Points the download folder setting at the test's own temporary folder before creating the queue,
 * and reads results back from the queue's cells and the monitor's records.
 */
#include "queue_test_fixture.h"

#include "download/row_status.h"
#include "settings/settings.h"

QueueTestFixture::QueueTestFixture() {
    GetSettings().setDownloadFolder(folder.Text());
    queue = std::make_unique<DownloadQueue>(monitor, folders);
}

QueueTestFixture::~QueueTestFixture() {
    // Ends the queue while the monitor and folder opener passed to its constructor still exist.
    queue.reset();
}

bool QueueTestFixture::WaitForStops(int count) {
    return WaitUntil([this, count] { return monitor.stops >= count; });
}

int QueueTestFixture::CountProgress(const std::u16string& text) const {
    int count = 0;
    for (std::size_t row = 0; row < queue->RowCount(); ++row) {
        count += Cell(row, kProgressColumn) == text;
    }
    return count;
}

std::u16string QueueTestFixture::LastReport() const {
    const std::vector<std::u16string> texts = monitor.StatusTexts();
    // Searches from the newest text backwards; with no report at all the result is empty.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        if (*it == u"下载完毕" || *it == u"下载暂停" || *it == u"下载取消") {
            return *it;
        }
    }
    return {};
}
