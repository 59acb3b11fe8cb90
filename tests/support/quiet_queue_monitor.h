#pragma once

#include <string>
#include <string_view>

#include "download/queue_monitor.h"
#include "download/row_texts.h"

// The queue's monitor without a window: every report goes to SetStatusText in the Chinese
// window's words, and is dropped there. Tests and benches derive to record what they need.
class QuietQueueMonitor : public IQueueMonitor {
public:
    void NotifyRunBegins() override {}
    void ReportCount(int) override {}
    void ReportTransfer(const TransferProgress& progress) override {
        SetStatusText(u"正在下载 [" + row_texts::Decimal(progress.sequenceNumber) + u"][" +
                      row_texts::Kilobytes(progress.bytesReceived) + u"KB][" +
                      std::u16string(progress.description) + u"]");
    }
    void ShowWorkerStatus(const TransferBegins& begins) override {
        SetStatusText(u"正在下载图:" + row_texts::Decimal(begins.sequenceNumber));
    }
    void ReportRunEnd(const RunEnded& ended) override { SetStatusText(ended.text); }
    void ReportHost(const HostState& state) override {
        SetStatusText(state.reachable ? u"站点已恢复连接，继续下载" : u"站点无法连接，已暂停");
    }
    void NotifyQueueStopped() override {}

    virtual void SetStatusText(std::u16string_view) {}
};
