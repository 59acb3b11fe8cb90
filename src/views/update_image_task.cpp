/*
 * Runs the image list's loading of missing thumbnails as a pool task and describes it with a GBK
 * caption; the view is held by reference and must outlive the task.
 */
#include "views/update_image_task.h"

#include "net/charset_transfer_util.h"
#include "net/code_page_table.h"
#include "tasks/default_info.h"
#include "views/download_view.h"
#include "views/image_tree_ctrl.h"

UpdateImageTask::UpdateImageTask(CDownloadView& view) : RootMonitor(std::string()), view_(view) {}

void UpdateImageTask::run() {
    view_.ImageList().LoadMissingThumbnails();
}

std::unique_ptr<IInfo> UpdateImageTask::describe() {
    return std::make_unique<DefaultInfo>(
        CharsetTransferUtil::Instance().ToBytes(u"正在加载图片", kGbkCodePage), 0, 0, false, 0,
        false);
}
