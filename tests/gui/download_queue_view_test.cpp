/*
 * Drives the download queue's tab from button presses down to saved files, and tests its table
 * model, row follower and progress delegate apart from the window. The window tests queue the
 * server's answers before the entries, press buttons found by their labels, and run the event loop
 * until the table, status text or buttons reach the wanted state. Row changes reach the model in
 * batches, so tests call Flush before reading cells that must be current. The later tests need
 * neither window nor server: they write rows into the core, whose change notices are passed on to
 * the model.
 */
#include "views/download_queue_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolTip>
#include <QWheelEvent>

#include "download/download_queue.h"
#include "download/naming_rules.h"
#include "download/queue_rows.h"
#include "gui/main_window_fixture.h"
#include "platform/to_qstring.h"
#include "skin/line_color_list_ctrl.h"
#include "skin/norm_tab_ctrl.h"
#include "skin/skinned_message_box.h"
#include "support/closed_port.h"
#include "support/scripted_server.h"
#include "views/image_dlg.h"
#include "views/progress_delegate.h"
#include "views/queue_follower.h"
#include "views/queue_row_source.h"
#include "views/queue_table_model.h"

namespace {

// Registering at namespace scope puts the environment in place before the first test runs.
// GoogleTest takes ownership of it, so nothing here deletes it.
const auto* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

const std::u16string kBar = u"测试";
const std::u16string kAlbum = u"湖边";

// Draws colour bands over the whole picture and then noise over its lower half. The seed is fixed,
// so equal dimensions give the same picture on each call.
QByteArray Png(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int x = 0; x < width; x += 8) {
        // The remainder keeps the hue within 0 to 359, the range fromHsv takes: at x = 120 the
        // product 360 wraps to 0.
        painter.fillRect(x, 0, 8, height, QColor::fromHsv((x * 3) % 360, 160, 220));
    }
    // Painting must be over before the rows are written directly through scanLine.
    painter.end();
    // grain makes the file large enough to arrive in many blocks
    quint32 seed = 7;
    for (int y = height / 2; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps at 32 bits by definition, so the overflow here is well
            // defined and the sequence repeats on each platform.
            seed = seed * 1664525u + 1013904223u;
            // The top byte needs no mask because the shift by 24 leaves at most 255; the two lower
            // ones still carry higher bits and are cut to 8.
            line[x] = qRgb(int(seed >> 24), int(seed >> 16) & 0xFF, int(seed >> 8) & 0xFF);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// A picture answer whose body arrives in pieces, each after a pause.
ScriptedServer::Reply PictureReply(const QByteArray& body, int pieces,
                                   std::chrono::milliseconds pause,
                                   const char* type = "image/png") {
    ScriptedServer::Reply reply;
    // The header is piece 0 and gets no pause here, so the body's pieces start at index 1. A test
    // that holds a piece back has to count from there.
    reply.pieces.push_back({std::string("HTTP/1.0 200 OK\r\nContent-Type: ") + type +
                            "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"});
    // Rounds up so that no rest is left over: 10 bytes in 4 pieces give a step of 3 and pieces of
    // 3, 3, 3 and 1. An empty body gives step 0, but then the loop below is not entered. The
    // number of pieces must be at least 1, as it divides.
    const qsizetype step = (body.size() + pieces - 1) / pieces;
    for (qsizetype at = 0; at < body.size(); at += step) {
        reply.pieces.push_back({body.mid(at, step).toStdString(), pause});
    }
    return reply;
}

// The label the tool tip shows in, while it shows.
QWidget* ToolTipLabel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The tool tip's class is private to Qt and cannot be named as a type here, so it is
        // recognised by its class name. Hidden labels are passed over because Qt may keep one
        // after the tip has gone.
        if (widget->inherits("QTipLabel") && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// GoogleTest builds a new fixture for each test, so the server starts without answers and the
// picture numbers start at 1 again.
class QueueViewTest : public MainWindowTest {
protected:
    CDownloadQueueView& View() { return window_->QueueView(); }
    CLineColorListCtrl& List() { return View().List(); }
    QueueTableModel& Model() { return View().Model(); }

    std::u16string PicturePath(int number) {
        return u"/p/" + QString::number(number).toStdU16String() + u".png";
    }

    // Entries as the album view hands them over, with the server's answers waiting for them.
    void AddPictures(int count, int pieces = 1, std::chrono::milliseconds pause = {},
                     int spareReplies = 0) {
        // Spare replies serve pictures that are fetched a second time, after a cancel or through
        // the row's menu. Without them the repeated request would find no answer waiting.
        for (int i = 0; i < count + spareReplies; ++i) {
            server_.AddReply(PictureReply(picture_, pieces, pause));
        }
        AddEntries(count);
    }

    // Row 0 fetched, row 1 waiting, the queue's tab shown.
    void ShowOneFetchedAndOneWaitingRow() {
        // The second picture is added after the first run has ended, so it stays waiting. Callers
        // wrap this helper in ASSERT_NO_FATAL_FAILURE, because a failed ASSERT in here returns
        // from the helper and not from the test.
        AddPictures(1);
        Press("开始下载");
        ASSERT_TRUE(WaitFor([&] { return AllDone(); }));
        AddPictures(1);
        window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
        // Lets the tab switch and layout take effect, so that visualRect gives the positions the
        // rows really have on screen.
        QCoreApplication::processEvents();
    }

    // Entries only: the test has added the server's answers.
    void AddEntries(int count) {
        for (int i = 0; i < count; ++i) {
            // Numbering goes on across calls: after three entries the next address is /p/4.png.
            // Entries added by this helper in one test therefore never share an address, and
            // Fetches can count them apart.
            const std::u16string url = server_.BaseUrlText() + PicturePath(firstNumber_ + i);
            window_->AddDownload(QueuedAt(
                url, u"图片 " + QString::number(firstNumber_ + i).toStdU16String(), kAlbum, kBar));
        }
        firstNumber_ += count;
        // Brings the new rows into the table now instead of at the model's next batch, so callers
        // can read cells straight away.
        Model().Flush();
    }

    QString Cell(int row, int column) { return Model().index(row, column).data().toString(); }

    int RowsReading(const QString& progress) {
        int rows = 0;
        for (int row = 0; row < Model().rowCount(); ++row) {
            rows += Cell(row, kProgressColumn) == progress ? 1 : 0;
        }
        return rows;
    }

    bool AllDone() {
        // Without the first condition an empty table would count as done, since 0 of 0 rows read
        // 完成.
        return Model().rowCount() > 0 && RowsReading(QStringLiteral("完成")) == Model().rowCount();
    }

    void Press(const char* label) {
        QAbstractButton* button = ButtonLabelled(View(), QString::fromUtf8(label));
        ASSERT_NE(button, nullptr) << label;
        // A click on a disabled button does nothing, and the test would then run into a later
        // timeout. Asserting here names the button at fault instead.
        ASSERT_TRUE(button->isEnabled()) << label;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    bool Enabled(const char* label) {
        QAbstractButton* button = ButtonLabelled(View(), QString::fromUtf8(label));
        // A label that is not found reads as disabled, the same as a button that is greyed out.
        return button != nullptr && button->isEnabled();
    }

    // How often each picture was asked for.
    std::map<std::string, int> Fetches() {
        std::map<std::string, int> fetches;
        for (const std::string& request : server_.Requests()) {
            // Cuts the path out of the request line. In "GET /p/2.png HTTP/1.0" the first space is
            // at 3, so the path starts at 4, and the next space at 12 gives it a length of 8.
            const auto start = request.find(' ') + 1;
            ++fetches[request.substr(start, request.find(' ', start) - start)];
        }
        return fetches;
    }

    void ExpectEveryFileSaved() {
        for (int row = 0; row < Model().rowCount(); ++row) {
            const QString target = Cell(row, kTargetColumn);
            EXPECT_TRUE(QFileInfo(target).isFile()) << target.toStdString();
            // Comparing sizes as well as existence catches a file that was cut short by a pause or
            // a cancel.
            EXPECT_EQ(QFileInfo(target).size(), picture_.size()) << target.toStdString();
        }
    }

    void MoveOver(int row) { MoveTo(List().visualRect(Model().index(row, kTaskColumn)).center()); }

    void MoveTo(const QPoint& at) {
        // The move is sent straight to the viewport, whose coordinates visualRect uses, so the
        // system's real pointer does not matter. The global position is derived from the same
        // point to keep both consistent.
        QMouseEvent move(QEvent::MouseMove, at, List().viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(List().viewport(), &move);
    }

    // As a screen reader presses a button.
    void PressAccessibly(const char* label) {
        QAbstractButton* button = ButtonLabelled(View(), QString::fromUtf8(label));
        ASSERT_NE(button, nullptr) << label;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        // Runs the press through the accessibility interface, without a mouse or key event, so
        // callers wait for the effect instead of expecting it at once.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    // Runs the added pictures to their end.
    void RunToTheEnd() {
        // The recorder may still hold 下载完毕 from an earlier run, which would end the wait below at
        // once.
        status_->Clear();
        Press("开始下载");
        // The buttons can change after the status text, so both are waited for. A caller may then
        // press 清空列表 without a further wait.
        ASSERT_TRUE(WaitFor([&] { return StatusShown("下载完毕") && Enabled("清空列表"); }));
        Model().Flush();
    }

    QByteArray picture_ = Png(600, 400);
    ScriptedServer server_;
    int firstNumber_ = 1;
};

TEST_F(QueueViewTest, ShowsFiveButtonsAndEightColumns) {
    window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
    // With an empty list the start button is enabled all the same, while clearing is not offered.
    const std::pair<const char*, bool> buttons[] = {
        {"开始下载", true}, {"暂停", false}, {"继续", false}, {"取消", false}, {"清空列表", false}};
    for (const auto& [label, enabled] : buttons) {
        EXPECT_EQ(Enabled(label), enabled) << label;
    }
    const std::pair<const char*, int> columns[] = {{"相册", 150}, {"任务", 150},    {"大小", 100},
                                                   {"速度", 100}, {"进度", 100},    {"用时", 100},
                                                   {"序号", 100}, {"目标文件", 300}};
    ASSERT_EQ(Model().columnCount(), 8);
    // The last column is left out of the exact check and tested below for at least 300, since its
    // width may be larger than its listed one.
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QString::fromUtf8(columns[column].first));
        EXPECT_EQ(List().columnWidth(column), columns[column].second) << column;
    }
    EXPECT_GE(List().columnWidth(7), 300);

    AddPictures(1);
    EXPECT_EQ(Cell(0, kAlbumColumn), QStringLiteral("湖边"));
    EXPECT_EQ(Cell(0, kTaskColumn), QStringLiteral("图片 1"));
    EXPECT_EQ(Cell(0, kSizeColumn), QStringLiteral("0KB"));
    EXPECT_EQ(Cell(0, kSpeedColumn), QStringLiteral("0KB/s"));
    EXPECT_EQ(Cell(0, kProgressColumn), QStringLiteral("0%"));
    EXPECT_EQ(Cell(0, kTimeColumn), QStringLiteral("0.00 秒"));
    EXPECT_EQ(Cell(0, kSequenceColumn), QStringLiteral("1"));
    // The list keeps margins of 10 left, right and below and 50 above, which makes 20 off the
    // width and 60 off the height. A view of 800 by 500 gives a list of 780 by 440.
    EXPECT_EQ(List().geometry(), QRect(10, 50, View().width() - 20, View().height() - 60));
}

TEST_F(QueueViewTest, AFailedPictureReadsFailedInRed) {
    // The status is 200 and the address ends in .jpg, so it is the content type that makes this
    // picture fail.
    server_.AddReply(PictureReply("<html>not here</html>", 1, {}, "text/html"));
    const std::u16string url = server_.BaseUrlText() + u"/missing.jpg";
    window_->AddDownload(QueuedAt(url, u"不见了", kAlbum, kBar));
    window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
    Press("开始下载");
    // The start button comes back once the run is over, whether or not its pictures were saved, so
    // it marks the end here.
    ASSERT_TRUE(WaitFor([&] { return Enabled("开始下载"); }));
    Model().Flush();
    ASSERT_EQ(Cell(0, kProgressColumn), QStringLiteral("失败"));

    const QImage shot = List().viewport()->grab().toImage();
    const QRect cell = List().visualRect(Model().index(0, kProgressColumn));
    int red = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // Smoothing mixes the glyphs' edges with the background, so a range of reds counts
            // rather than one exact colour. Black text has no red and grey text has too much
            // green, so neither adds to the sum.
            red += pixel.red() > 150 && pixel.green() < 90 && pixel.blue() < 90 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 5) << "the text 失败 is drawn in red";
}

TEST_F(QueueViewTest, AFailedRowTellsWhyInItsToolTipAndDescription) {
    server_.AddReply(
        ScriptedServer::Whole("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n"
                              "\r\n<html>gone</html>"));
    server_.AddReply(PictureReply("<html>a page</html>", 1, {}, "text/html"));
    AddEntries(2);
    window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
    Press("开始下载");
    ASSERT_TRUE(WaitFor([&] { return Enabled("开始下载"); }));
    Model().Flush();
    // The reasons are counted rather than tied to a row, because with several workers either entry
    // may receive either answer.
    std::map<QString, int> reasons;
    for (int row = 0; row < 2; ++row) {
        ASSERT_EQ(Cell(row, kProgressColumn), QStringLiteral("失败"));
        const QModelIndex task = Model().index(row, kTaskColumn);
        const QString tip = task.data(Qt::ToolTipRole).toString();
        EXPECT_EQ(task.data(Qt::AccessibleDescriptionRole).toString(), tip);
        // In the target column the reason is the last line of a longer tip, so only its end is
        // compared, line break included.
        EXPECT_TRUE(Model()
                        .index(row, kTargetColumn)
                        .data(Qt::ToolTipRole)
                        .toString()
                        .endsWith(QLatin1Char('\n') + tip));
        ++reasons[tip];
    }
    EXPECT_EQ(reasons, (std::map<QString, int>{{QStringLiteral("服务器返回 404"), 1},
                                               {QStringLiteral("不是图片：text/html"), 1}}));

    AddPictures(1);
    Press("开始下载");
    ASSERT_TRUE(WaitFor([&] { return Enabled("开始下载"); }));
    Model().Flush();
    ASSERT_EQ(Cell(2, kProgressColumn), QStringLiteral("完成"));
    // A finished row serves an invalid variant, not an empty string, so there is no tip to show
    // and no description to read out.
    EXPECT_FALSE(Model().index(2, kTaskColumn).data(Qt::ToolTipRole).isValid());
    EXPECT_FALSE(Model().index(2, kTaskColumn).data(Qt::AccessibleDescriptionRole).isValid());

    const QRect cell = List().visualRect(Model().index(0, kProgressColumn));
    // The help event is sent directly, so the test does not depend on the hover delay or on where
    // the real pointer is.
    QHelpEvent help(QEvent::ToolTip, cell.center(), List().viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(List().viewport(), &help);
    ASSERT_TRUE(WaitFor([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), Model().index(0, kProgressColumn).data(Qt::ToolTipRole).toString());
    SaveScreenshot(*window_, QStringLiteral("queue_failed_reason"), ToolTipLabel());
    // The tip belongs to the whole application and could otherwise still be showing when the next
    // test starts.
    QToolTip::hideText();
}

TEST_F(QueueViewTest, PauseThenResumeFetchesEveryPictureOnce) {
    window_->SetThreadCount(2);
    // the server answers one connection at a time: the second picture holds its body back
    // until the pause has been asked for, so the pause always finds tasks still waiting
    for (int i = 0; i < 12; ++i) {
        // Six pieces, each after 40 ms, stretch a body over at least 240 ms, long enough to see
        // rows in transfer.
        ScriptedServer::Reply reply = PictureReply(picture_, 6, std::chrono::milliseconds(40));
        // Piece 0 is the header, so index 2 is the second part of the body. The second picture
        // thus sends its header and about a sixth of its data, then stops until Release.
        reply.pieces[2].held = i == 1;
        server_.AddReply(reply);
    }
    AddEntries(12);
    window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
    Press("开始下载");
    EXPECT_TRUE(Enabled("暂停"));
    EXPECT_TRUE(Enabled("取消"));
    EXPECT_FALSE(Enabled("清空列表"));
    // One finished row means the first connection is through, so the server can turn to the
    // picture that is held back.
    ASSERT_TRUE(WaitFor([&] { return RowsReading(QStringLiteral("完成")) >= 1; }));
    EXPECT_TRUE(WaitFor([&] {
        for (int row = 0; row < Model().rowCount(); ++row) {
            if (Model()
                    .index(row, kProgressColumn)
                    .data(QueueTableModel::kProgressRole)
                    .isValid()) {
                return true;
            }
        }
        return false;
    })) << "a row shows its progress bar while its picture arrives";
    SaveScreenshot(*window_, QStringLiteral("queue_tab_running"));

    Press("暂停");
    // The order matters: the pause is asked for first, then the held body is let go. Without the
    // release the worker on that picture would stay busy and BusyCount could not reach 0.
    server_.Release();
    ASSERT_TRUE(WaitFor([&] { return Enabled("继续") && View().BusyCount() == 0; }));
    EXPECT_TRUE(StatusShown("下载暂停"));
    EXPECT_TRUE(Enabled("继续"));
    EXPECT_FALSE(Enabled("暂停"));
    EXPECT_FALSE(Enabled("开始下载"));
    EXPECT_FALSE(Enabled("清空列表"));
    Model().Flush();
    EXPECT_GT(RowsReading(QStringLiteral("0%")), 0) << "tasks not yet begun wait";

    Press("继续");
    ASSERT_TRUE(WaitFor([&] { return StatusShown("下载完毕"); }));
    ASSERT_TRUE(WaitFor([&] { return AllDone(); }));
    // the buttons reach the window after the report's text
    WaitFor([&] { return Enabled("开始下载") && Enabled("清空列表"); });
    EXPECT_TRUE(Enabled("开始下载"));
    EXPECT_TRUE(Enabled("清空列表"));
    const std::map<std::string, int> fetches = Fetches();
    // Twelve addresses with one request each show that the pause neither dropped a picture nor
    // made one start over; a transfer begun twice would count 2.
    EXPECT_EQ(fetches.size(), 12u);
    for (const auto& [path, count] : fetches) {
        EXPECT_EQ(count, 1) << path;
    }
    ExpectEveryFileSaved();
}

TEST_F(QueueViewTest, CancelThenStartFetchesWhatWasLeft) {
    window_->SetThreadCount(2);
    // A cancelled transfer has already used up its answer, so ten spare replies are ready for the
    // second run to fetch the interrupted pictures again.
    AddPictures(10, 6, std::chrono::milliseconds(40), 10);
    Press("开始下载");
    ASSERT_TRUE(WaitFor([&] { return RowsReading(QStringLiteral("完成")) >= 1; }));
    Press("取消");
    // Read straight after the click, without waiting, so the text must be set before the button's
    // handler returns. The final 下载取消 follows when the run has really stopped.
    EXPECT_EQ(StatusText(*window_), QStringLiteral("取消...."));
    ASSERT_TRUE(WaitFor([&] { return StatusShown("下载取消"); }));
    ASSERT_TRUE(WaitFor([&] { return View().BusyCount() == 0 && Enabled("开始下载"); }));
    Model().Flush();
    // At least one picture has to be left over, or the second start would have nothing to prove.
    EXPECT_LT(RowsReading(QStringLiteral("完成")), 10);
    EXPECT_TRUE(Enabled("清空列表"));

    Press("开始下载");
    ASSERT_TRUE(WaitFor([&] { return StatusShown("下载完毕"); }));
    ASSERT_TRUE(WaitFor([&] { return AllDone(); }));
    ExpectEveryFileSaved();
    const std::u16string barFolder = DownloadFolderText() + u"/" + kBar;
    const std::vector<FakeDesktopServices::Call> calls = desktop_.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), FakeDesktopServices::Call{"open", barFolder}),
              1)
        << "only the finished run opens the bar's folder";
}

TEST_F(QueueViewTest, ClearListEmptiesTheTable) {
    AddPictures(3);
    Press("开始下载");
    ASSERT_TRUE(WaitFor([&] { return AllDone() && Enabled("清空列表"); }));
    Press("清空列表");
    Model().Flush();
    EXPECT_EQ(Model().rowCount(), 0);
    // The core is checked besides the model: a table that merely looked empty would still leave
    // rows to be downloaded.
    EXPECT_EQ(View().Queue().RowCount(), 0u);

    AddPictures(1);
    EXPECT_EQ(Cell(0, kSequenceColumn), QStringLiteral("1")) << "a new list counts from 1 again";
}

TEST_F(QueueViewTest, RedownloadFetchesTheRightClickedRowAgain) {
    // Three pictures take three answers, and the spare one is for the repeated fetch of the second
    // picture.
    AddPictures(3, 1, {}, 1);
    Press("开始下载");
    ASSERT_TRUE(WaitFor([&] { return AllDone() && StatusShown("下载完毕"); }));

    const QPoint at = List().visualRect(Model().index(1, kTaskColumn)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, List().viewport()->mapToGlobal(at));
    QApplication::sendEvent(List().viewport(), &click);
    ASSERT_TRUE(View().RowMenu().isVisible());
    ASSERT_EQ(View().RowMenu().actions().size(), 2);
    QAction* again = View().RowMenu().actions().constFirst();
    EXPECT_EQ(again->text(), QStringLiteral("重新下载"));
    // The popup is closed first and the action triggered by hand, which shows that the action
    // keeps to the row that was clicked even after its menu has gone.
    View().RowMenu().hide();
    status_->Clear();
    again->trigger();

    // Three connections belong to the first run, so the fourth is the repeated download. Row 1
    // holds picture 2, as rows count from 0 and pictures from 1.
    ASSERT_TRUE(WaitFor([&] { return server_.ConnectionCount() == 4; }));
    ASSERT_TRUE(WaitFor([&] { return StatusShown("下载完毕"); }));
    EXPECT_EQ(Fetches()[std::string("/p/2.png")], 2);
    Model().Flush();
    EXPECT_TRUE(AllDone());

    // the menu key opens the same menu for the current row
    List().setCurrentIndex(Model().index(0, 0));
    // A keyboard request goes to the list itself, not to its viewport, and its position says
    // nothing about a row. The row has to come from the current index set above.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0),
                          List().mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(&List(), &key);
    EXPECT_TRUE(View().RowMenu().isVisible());
    View().RowMenu().hide();
}

TEST_F(QueueViewTest, HoveringAFinishedRowPreviewsItBesideTheList) {
    ASSERT_NO_FATAL_FAILURE(ShowOneFetchedAndOneWaitingRow());

    MoveOver(0);
    CImageDlg& preview = window_->Preview();
    ASSERT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.size(), QSize(300, 255));
    // The picture of 600 by 400 is scaled to the popup's width of 300 with its proportions kept,
    // which gives a height of 200. The popup itself is 55 taller than that.
    EXPECT_EQ(preview.DisplaySize(), QSize(300, 200));
    const QPoint listTopLeft = List().mapToGlobal(QPoint(0, 0));
    // QRect::right() is the last column inside the rectangle, so one is added to reach the first
    // column beyond it. With left 100 and width 300 it returns 399, and the list must start at
    // 400.
    EXPECT_EQ(preview.geometry().right() + 1, listTopLeft.x());
    EXPECT_EQ(preview.geometry().top(), listTopLeft.y());
    SaveScreenshot(preview, QStringLiteral("queue_preview"));

    const std::u16string file = Cell(0, kTargetColumn).toStdU16String();
    const std::u16string address = server_.BaseUrlText() + PicturePath(1);
    // The finished run has already opened a folder, so the recorded calls are dropped to leave
    // only those made by the links.
    desktop_.Clear();
    for (const char* link : {"查看大图", "设为壁纸", "定位此图", "复制网址"}) {
        auto* button = preview.findChild<QAbstractButton*>(QString::fromUtf8(link));
        ASSERT_NE(button, nullptr) << link;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    const std::vector<FakeDesktopServices::Call> expected = {
        {"open", file}, {"wallpaper", file}, {"reveal", file}, {"copy", address}};
    EXPECT_EQ(desktop_.Calls(), expected);

    MoveOver(1);
    EXPECT_FALSE(preview.isVisible()) << "a row not yet downloaded has nothing to preview";
    MoveOver(1);
    MoveOver(0);
    EXPECT_TRUE(preview.isVisible());
    preview.hide();
    MoveOver(0);
    EXPECT_FALSE(preview.isVisible()) << "the same row again is no new hover";
    // Leaving the viewport makes the list forget the last row it saw. That is why the same move to
    // row 0, ignored a moment ago, now counts as a new hover.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(List().viewport(), &leave);
    MoveOver(0);
    EXPECT_TRUE(preview.isVisible()) << "coming back onto the row previews it again";
}

TEST_F(QueueViewTest, TheKeyboardDoesWhatThePopupsLinksDoForTheCurrentRow) {
    ASSERT_NO_FATAL_FAILURE(ShowOneFetchedAndOneWaitingRow());
    List().setFocus();

    const std::u16string file = Cell(0, kTargetColumn).toStdU16String();
    desktop_.Clear();
    List().setCurrentIndex(Model().index(0, kTaskColumn));
    QTest::keyClick(&List(), Qt::Key_Return);
    // The Enter key of the number pad carries KeypadModifier, which must not stop Ctrl+Enter from
    // being recognised. Together the three keys cover open, reveal and copy.
    QTest::keyClick(&List(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClick(&List(), Qt::Key_C, Qt::ControlModifier);
    const std::vector<FakeDesktopServices::Call> expected = {
        {"open", file}, {"reveal", file}, {"copy", server_.BaseUrlText() + PicturePath(1)}};
    EXPECT_EQ(desktop_.Calls(), expected);

    // a row without a saved file says so; its address is still there to copy
    desktop_.Clear();
    status_->Clear();
    List().setCurrentIndex(Model().index(1, kTaskColumn));
    QTest::keyClick(&List(), Qt::Key_Return);
    EXPECT_TRUE(StatusShown("这张图片还没有保存的文件"));
    QTest::keyClick(&List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(
        desktop_.Calls(),
        (std::vector<FakeDesktopServices::Call>{{"copy", server_.BaseUrlText() + PicturePath(2)}}));
}

TEST_F(QueueViewTest, ARunWhereEveryPictureFailedSaysSoAndLogsWhy) {
    // the download folder is a file: no picture can be saved
    const std::u16string folder = DownloadFolderText();
    const QString blocker = QDir(ToQString(folder)).filePath(QStringLiteral("a file"));
    QDir().mkpath(ToQString(folder));
    // A plain file where a folder is expected makes saving fail for any user. Taking away write
    // permission would not stop a test run as root.
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    GetSettings().setDownloadFolder(blocker.toStdU16String());
    AddPictures(3);
    window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
    // the test program's earlier runs wrote to the same log
    const qint64 logBefore = QFileInfo(window_->Log().Path()).size();
    RunToTheEnd();
    // The settings outlive this test. The folder is put back before the following assertions,
    // since a failed one returns early and would leave the file as the download folder.
    GetSettings().setDownloadFolder(folder);
    ASSERT_TRUE(
        WaitFor([&] { return StatusText(*window_).startsWith(QStringLiteral("下载完毕")); }));
    EXPECT_EQ(StatusText(*window_), QStringLiteral("下载完毕：完成 0，跳过 0，失败 3"));
    ASSERT_EQ(RowsReading(QStringLiteral("失败")), 3);

    // a screen reader hears each failed row's reason as the cells' description
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&List());
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    QAccessibleInterface* cell = table->tableInterface()->cellAt(1, kProgressColumn);
    ASSERT_NE(cell, nullptr);
    const QString reason = Model().index(1, kProgressColumn).data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(reason.startsWith(QStringLiteral("无法写入"))) << reason.toStdString();
    // The model's description role is compared with what the accessibility layer hands out, which
    // shows that the reason gets through the table's cell interface.
    EXPECT_EQ(cell->text(QAccessible::Description),
              Model().index(1, kProgressColumn).data(Qt::AccessibleDescriptionRole).toString());
    EXPECT_FALSE(cell->text(QAccessible::Description).isEmpty());
    SaveScreenshot(*window_, QStringLiteral("queue_run_all_failed"));

    // the log has the run and each failure, and 帮助 opens it
    QFile log(window_->Log().Path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    ASSERT_TRUE(log.seek(logBefore));
    const QString logged = QString::fromUtf8(log.readAll());
    // The space in front and the line break behind pin the summary to the end of its own log line,
    // after whatever prefix the log puts there.
    EXPECT_TRUE(logged.contains(QStringLiteral(" 下载完毕：完成 0，跳过 0，失败 3\n")));
    EXPECT_EQ(logged.count(QStringLiteral("  失败 [")), 3);
    EXPECT_TRUE(
        logged.contains(ToQString(u"图片 2  " + server_.BaseUrlText() + u"/p/2.png  无法写入")));
    QAction* open = nullptr;
    // Goes through each top menu and compares item texts, so the test does not depend on which
    // menu holds the entry or at what place.
    for (QAction* menu : window_->Menu().actions()) {
        for (QAction* item : menu->menu()->actions()) {
            if (item->text() == QStringLiteral("运行日志(&L)")) {
                open = item;
            }
        }
    }
    ASSERT_NE(open, nullptr);
    desktop_.Clear();
    open->trigger();
    EXPECT_EQ(
        desktop_.Calls(),
        (std::vector<FakeDesktopServices::Call>{{"open", window_->Log().Path().toStdU16String()}}));
}

TEST_F(QueueViewTest, ASiteNoWorkerReachesPausesTheRunUntilItAnswers) {
    // Nothing listens on this port yet, so connections to it fail. The same number is used again
    // below to bring the site back at the addresses already queued.
    const int port = ClosedPort();
    StoreOptions options = View().Queue().Options();
    options.retries = 2;
    View().ApplyOptions(options);
    window_->SetThreadCount(2);
    // A short interval between probes lets the queue notice the returned site soon after the
    // server starts.
    View().Queue().SetHostProbeInterval(std::chrono::milliseconds(20));
    for (int i = 1; i <= 3; ++i) {
        const std::u16string url =
            u"http://127.0.0.1:" + QString::number(port).toStdU16String() + PicturePath(i);
        window_->AddDownload(
            QueuedAt(url, u"图片 " + QString::number(i).toStdU16String(), kAlbum, kBar));
    }
    Model().Flush();
    window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
    Press("开始下载");
    ASSERT_TRUE(
        WaitFor([&] { return StatusText(*window_) == QStringLiteral("站点无法连接，已暂停"); }));
    Model().Flush();
    EXPECT_EQ(RowsReading(QStringLiteral("失败")), 0) << "no picture fails while the site is away";
    EXPECT_TRUE(Enabled("取消"));
    SaveScreenshot(*window_, QStringLiteral("queue_site_unreachable"));

    // Three answers are enough for three pictures, because attempts made while the port was closed
    // reached no server and used none up.
    ScriptedServer back(port);
    for (int i = 0; i < 3; ++i) {
        back.AddReply(PictureReply(picture_, 1, {}));
    }
    ASSERT_TRUE(WaitFor([&] { return StatusShown("下载完毕"); }));
    // The text about the restored connection is soon replaced by later ones, so the recorder of
    // past texts is asked instead of the current status.
    EXPECT_TRUE(status_->Saw(QStringLiteral("站点已恢复连接，继续下载")));
    ASSERT_TRUE(
        WaitFor([&] { return StatusText(*window_).startsWith(QStringLiteral("下载完毕")); }));
    EXPECT_EQ(StatusText(*window_), QStringLiteral("下载完毕：完成 3，跳过 0，失败 0"));
    Model().Flush();
    EXPECT_TRUE(AllDone());
}

TEST_F(QueueViewTest, ThePreviewFollowsTheRowUnderThePointerAndGoesWithIt) {
    AddPictures(1);
    RunToTheEnd();
    AddPictures(1);
    window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
    QCoreApplication::processEvents();
    CImageDlg& preview = window_->Preview();

    MoveOver(0);
    ASSERT_TRUE(preview.isVisible());
    // Two rows do not fill the viewport, so a point 5 pixels above its lower edge lies on empty
    // ground.
    MoveTo(QPoint(5, List().viewport()->height() - 5));
    EXPECT_FALSE(preview.isVisible()) << "below the rows the pointer is over no row";

    // the pointer rests on a row until its picture is saved
    MoveOver(1);
    EXPECT_FALSE(preview.isVisible());
    RunToTheEnd();
    // No mouse event is sent after the run begins. The popup has to appear because the row that
    // was last hovered has now got its file.
    ASSERT_TRUE(WaitFor([&] { return preview.isVisible(); }));
    EXPECT_EQ(Cell(1, kTaskColumn), QStringLiteral("图片 2"));

    Press("清空列表");
    Model().Flush();
    ASSERT_EQ(Model().rowCount(), 0);
    EXPECT_FALSE(preview.isVisible()) << "its row went with the list";
}

TEST_F(QueueViewTest, ClearingAsksFirstWhenUnfinishedRowsWouldGo) {
    server_.AddReply(PictureReply(picture_, 1, {}));
    server_.AddReply(PictureReply("<html>not here</html>", 1, {}, "text/html"));
    // The two answers leave one row done and one failed, and the entry added after the run stays
    // waiting. That gives three rows, two of them unfinished.
    AddEntries(2);
    window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
    RunToTheEnd();
    ASSERT_EQ(RowsReading(QStringLiteral("失败")), 1);
    AddEntries(1);

    QList<SkinnedMessageBox::Request> asked;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    bool enterCancels = false;
    // The handler answers in place of a modal box, which would block the test. It captures locals
    // by reference, so changing answer later changes the reply, and the previous handler must be
    // put back before this test ends.
    const SkinnedMessageBox::Handler previous =
        SkinnedMessageBox::SetHandler([&](QWidget* parent, const SkinnedMessageBox::Request& r) {
            if (asked.isEmpty()) {
                // The real box is built on the first question alone, to read its default button
                // and take a picture; later questions are just recorded and answered.
                std::unique_ptr<QMessageBox> box = SkinnedMessageBox::Build(parent, r);
                enterCancels = box->defaultButton() == box->button(QMessageBox::Cancel);
                box->show();
                SaveScreenshot(*box, QStringLiteral("queue_clear_question"));
            }
            asked.append(r);
            return answer;
        });
    PressAccessibly("清空列表");
    ASSERT_TRUE(WaitFor([&] { return asked.size() == 1; }));
    EXPECT_EQ(asked[0].icon, QMessageBox::Question);
    EXPECT_TRUE(enterCancels) << "Enter would clear the unfinished rows";
    // The two unfinished rows are the waiting one and the failed one. The finished row is not
    // counted, although clearing would remove it too.
    EXPECT_TRUE(asked[0].text.contains(QStringLiteral("2 张")));
    EXPECT_TRUE(asked[0].text.contains(QStringLiteral("未下载 1")));
    EXPECT_TRUE(asked[0].text.contains(QStringLiteral("失败 1")));
    Model().Flush();
    EXPECT_EQ(Model().rowCount(), 3) << "cancelled: nothing goes";

    answer = QMessageBox::Ok;
    View().setFocus();
    // Space on the focused button is the third way to press it here, besides the mouse click and
    // the accessible press.
    ButtonLabelled(View(), QStringLiteral("清空列表"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(WaitFor([&] { return asked.size() == 2; }));
    Model().Flush();
    EXPECT_EQ(Model().rowCount(), 0);
    AddPictures(1);
    // The picture added here is number 4, yet its row reads 1: the sequence belongs to the list
    // and restarts when the list is cleared.
    EXPECT_EQ(Cell(0, kSequenceColumn), QStringLiteral("1")) << "a new list counts from 1 again";

    RunToTheEnd();
    Press("清空列表");
    Model().Flush();
    EXPECT_EQ(Model().rowCount(), 0) << "finished rows clear at once";
    EXPECT_EQ(asked.size(), 2);

    StoreOptions options = View().Queue().Options();
    // Options are read as a whole, changed in one field and applied again, so the other settings
    // stay as they were.
    options.confirmClear = false;
    View().ApplyOptions(options);
    AddEntries(1);
    Press("清空列表");
    Model().Flush();
    EXPECT_EQ(Model().rowCount(), 0) << "with the question turned off";
    EXPECT_EQ(asked.size(), 2);
    SkinnedMessageBox::SetHandler(previous);
}

TEST_F(QueueViewTest, AHundredThousandRowsShowInOneInsertion) {
    constexpr int kRows = 100000;
    window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
    // The spy is attached before the first entry, so an insertion made while rows are still being
    // added would be counted as well.
    QSignalSpy inserted(&Model(), &QAbstractItemModel::rowsInserted);
    for (int i = 0; i < kRows; ++i) {
        View().AddEntry(QueuedAt(u"http://127.0.0.1:9/p.jpg", u"图片", kAlbum, kBar));
    }
    ASSERT_TRUE(WaitFor([&] { return Model().rowCount() == kRows; }, 5000));
    // Additions are gathered until the model's next flush and announced together. One signal per
    // row would make the view work through its layout a hundred thousand times.
    EXPECT_EQ(inserted.count(), 1);
    List().scrollToBottom();
    QCoreApplication::processEvents();
    const QModelIndex last = List().indexAt(QPoint(5, List().viewport()->height() - 5));
    EXPECT_EQ(Cell(last.row(), kSequenceColumn).toInt(), last.row() + 1);
    // The row at the lower edge must be among the last 39, numbers 99961 to 99999, which proves
    // that the view scrolled over the whole inserted range.
    EXPECT_GT(last.row(), kRows - 40);
}

// Rows written straight into the core, as download workers write them.
class WrittenRows final : public QueueRowSource, public IQueueSink {
public:
    // With count Waiting rows, shown.
    explicit WrittenRows(int count = 0) {
        // The sink is set before the first row is added, so the model hears of the additions. Both
        // members already exist, as the constructor's body runs after their initialisation.
        rows.SetSink(this);
        for (int i = 0; i < count; ++i) {
            rows.Add({u"m", u"http://127.0.0.1:9/p.jpg", u"图片", kAlbum, kBar, u""});
        }
        model.Flush();
    }
    std::u16string CellText(std::size_t row, int column) const override {
        return rows.CellText(row, column);
    }
    RowProgress Progress(std::size_t row) const override { return rows.Progress(row); }
    FailureReason Failure(std::size_t row) const override { return rows.Failure(row); }
    // Hands the collected changes over to the model, which asks for them when it flushes.
    RowChanges TakeRowChanges() override { return rows.TakeChanges(); }
    // The core tells this sink that something changed, and the notice goes on to the model. No row
    // data travels with it; the model fetches that later through TakeRowChanges and the readers
    // above.
    void RowChangesPending() override { model.ChangesPending(); }
    void ButtonsChanged() override {}

    // Declared before the model, so the rows are built first and destroyed last. The model reads
    // them through this object and must not outlive them.
    QueueRows rows;
    QueueTableModel model{*this};
};

TEST(QueueTableModelTest, RepaintsChangedRowsInBatches) {
    constexpr int kRows = 100000;
    WrittenRows written(kRows);
    ASSERT_EQ(written.model.rowCount(), kRows);
    QueueTableModel& model = written.model;

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    for (int sequence = 1; sequence <= kRows; ++sequence) {
        // Sequences count from 1 while table rows count from 0. The 50% expected below comes from
        // 512 of 1024 bytes; the last argument is the elapsed time in seconds.
        written.rows.UpdateRow(sequence, 512, 1024, RowStatus::Running, u"", 0.5);
    }
    ASSERT_TRUE(WaitFor([&] { return changed.count() > 0; }, 2000));
    // Waits three more flush intervals after the first signal, so that a second batch would have
    // had time to show up in the count.
    QTest::qWait(3 * QueueTableModel::kFlushIntervalMs);
    ASSERT_EQ(changed.count(), 1) << "most rows changed: one signal for the whole table";
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(0, 0));
    EXPECT_EQ(changed[0][1].toModelIndex(), model.index(kRows - 1, kColumnCount - 1));
    EXPECT_EQ(model.index(kRows - 1, kProgressColumn).data().toString(), QStringLiteral("50%"));
    EXPECT_DOUBLE_EQ(
        model.index(7, kProgressColumn).data(QueueTableModel::kProgressRole).toDouble(), 0.5);
    EXPECT_FALSE(model.index(7, kTaskColumn).data(QueueTableModel::kProgressRole).isValid());

    changed.clear();
    // Two hundred updates touch just four rows. Repeats of a row fold into one change, and
    // neighbours join into a range: sequences 5 to 7 become rows 4 to 6, and 40 becomes row 39.
    for (int repeat = 0; repeat < 50; ++repeat) {
        for (int sequence : {5, 6, 7, 40}) {
            written.rows.UpdateRow(sequence, 1024, 1024, RowStatus::Done, u"/x", 0.5);
        }
    }
    ASSERT_TRUE(WaitFor([&] { return changed.count() > 0; }, 2000));
    QTest::qWait(3 * QueueTableModel::kFlushIntervalMs);
    ASSERT_EQ(changed.count(), 2) << "rows 5 to 7 in one signal, row 40 in another";
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 4);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 6);
    EXPECT_EQ(changed[1][0].toModelIndex().row(), 39);
    EXPECT_EQ(model.index(4, kProgressColumn).data().toString(), QStringLiteral("完成"));
    EXPECT_FALSE(model.index(4, kProgressColumn).data(QueueTableModel::kProgressRole).isValid());

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Clearing and adding happen before the event loop runs, so the model meets both in one batch
    // and answers with a single reset. The count of 1 afterwards shows that the new row was not
    // lost with the old ones.
    written.rows.Clear();
    written.rows.Add({u"m", u"u", u"新的", kAlbum, kBar, u""});
    ASSERT_TRUE(WaitFor([&] { return reset.count() == 1; }, 2000));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, kTaskColumn).data().toString(), QStringLiteral("新的"));
}

TEST(QueueFollowerTest, KeepsTheNewestActiveRowInViewUntilTheUserScrolls) {
    // Far more rows than a list 300 pixels high can show, so a row coming into view proves that
    // the list has scrolled.
    constexpr int kRows = 300;
    WrittenRows written(kRows);
    QTableView list;
    list.setModel(&written.model);
    list.resize(600, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    auto* follower = new QueueFollower(list);
    // Takes a table row and adds 1 for its sequence. A final status gets a file path as well, and
    // the flush makes the model announce the change at once, so the checks need no wait.
    const auto set = [&](int row, RowStatus status) {
        written.rows.UpdateRow(row + 1, 1, 2, status, IsFinal(status) ? u"/x" : u"", 0.1);
        written.model.Flush();
    };
    // A row counts as in view when its middle lies inside the viewport, so one that is cut off at
    // the edge by less than half still passes.
    const auto inView = [&](int row) {
        const QRect cell = list.visualRect(written.model.index(row, 0));
        return cell.isValid() && cell.center().y() >= 0 &&
               cell.center().y() < list.viewport()->height();
    };

    set(150, RowStatus::Running);
    EXPECT_TRUE(inView(150));
    set(151, RowStatus::Retrying);
    set(150, RowStatus::Done);
    EXPECT_TRUE(inView(151)) << "the newest active row, not the one that changed last";

    list.setFocus();
    // Ctrl+End scrolls through the keyboard, as a user would. The follower has to tell this from
    // the scrolling it does itself and then leave the list alone.
    QTest::keyClick(&list, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(inView(kRows - 1));
    set(200, RowStatus::Running);
    EXPECT_TRUE(follower->IsHeldOff());
    EXPECT_TRUE(inView(kRows - 1)) << "the user moved to the end: the list stays there";
    EXPECT_FALSE(inView(200));

    // back where the transfers are, the list follows them again
    list.scrollTo(written.model.index(200, 0), QAbstractItemView::PositionAtTop);
    set(201, RowStatus::Running);
    // Row 200 is still running and was scrolled back into view above, and that ends the hold
    // without any call to the follower.
    EXPECT_FALSE(follower->IsHeldOff());

    const QPoint middle = list.viewport()->rect().center();
    // An angle of 120 is one notch of a usual wheel, here turned upwards.
    QWheelEvent wheel(middle, list.viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &wheel);
    set(260, RowStatus::Running);
    EXPECT_TRUE(follower->IsHeldOff()) << "the wheel is the user's scroll too";
    EXPECT_FALSE(inView(260));
    // The start of a run lifts the hold even though the active rows are out of view, unlike the
    // case above, where the list first had to be scrolled back.
    follower->RunBegins();
    set(261, RowStatus::Running);
    EXPECT_TRUE(inView(261)) << "a new run follows again";

    // Turned off, the follower must leave the list at the top although a row far below becomes
    // active.
    follower->SetEnabled(false);
    list.scrollToTop();
    set(290, RowStatus::Running);
    EXPECT_TRUE(inView(0)) << "following turned off";
}

TEST(QueueTableModelTest, ServesTheRowsNumbersInTheProgressColumn) {
    WrittenRows written;
    written.rows.Add({u"m", u"u", u"图片", kAlbum, kBar, u""});
    written.rows.UpdateRow(1, 300, 1200, RowStatus::Running, u"", 0.5);
    written.model.Flush();
    const QModelIndex progress = written.model.index(0, kProgressColumn);
    // One role hands over the status and both byte counts as a value, so a reader need not parse
    // the shown text. Here 300 of 1200 bytes read as 25%. Other columns give an invalid variant
    // for this role.
    const auto numbers = progress.data(QueueTableModel::kRowProgressRole).value<RowProgress>();
    EXPECT_EQ(numbers.status, RowStatus::Running);
    EXPECT_EQ(numbers.bytesDone, 300);
    EXPECT_EQ(numbers.totalBytes, 1200);
    EXPECT_EQ(progress.data().toString(), QStringLiteral("25%"));
    EXPECT_FALSE(
        written.model.index(0, kSizeColumn).data(QueueTableModel::kRowProgressRole).isValid());
}

// The cells the window words itself read in Chinese exactly as the core writes them.
TEST(QueueTableModelTest, ShowsEveryCellAsTheCoreWritesIt) {
    WrittenRows written(6);
    QueueRows& rows = written.rows;
    // The time 1.125 lies exactly between two hundredths, and is shown as 1.12. Such a value would
    // reveal a difference if the window and the core rounded in different ways.
    rows.UpdateRow(1, 300, 1200, RowStatus::Running, u"", 1.125);
    rows.UpdateRow(2, 1200, 1200, RowStatus::Done, u"/d/2.jpg", 12.5);
    rows.UpdateRow(3, 0, 0, RowStatus::Skipped, u"/d/3.jpg", 0.004);
    // UpdateRow takes a sequence from 1, but At takes an index from 0, so this is the fourth row
    // and the retry below is the fifth. The sixth stays untouched and covers a waiting row.
    rows.FailRow(*rows.At(3), 10, 20, u"/d/4.jpg", 3, {TransferFailure::TimedOut, 0, {}});
    rows.ShowRetry(*rows.At(4), 2, 3, 0.445);
    written.model.Flush();
    for (int row = 0; row < written.model.rowCount(); ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            EXPECT_EQ(written.model.index(row, column).data().toString().toStdU16String(),
                      rows.CellText(std::size_t(row), column))
                << row << " " << column;
        }
    }
    EXPECT_EQ(written.model.index(4, kProgressColumn).data().toString(),
              QStringLiteral("重试 2/3"));
    EXPECT_EQ(written.model.index(0, kTimeColumn).data().toString(), QStringLiteral("1.12 秒"));
}

TEST(QueueTableModelTest, ServesTheRowsStatusInEveryColumn) {
    WrittenRows written;
    written.rows.Add({u"m", u"u", u"图片", kAlbum, kBar, u""});
    written.rows.UpdateRow(1, 0, 0, RowStatus::Failed, u"", 0.5);
    written.model.Flush();
    for (int column = 0; column < kColumnCount; ++column) {
        // Unlike the progress numbers, which are served in one column, the status can be asked of
        // any cell in the row.
        EXPECT_EQ(written.model.index(0, column).data(QueueTableModel::kRowStatusRole).toInt(),
                  static_cast<int>(RowStatus::Failed));
    }
}

TEST(ProgressDelegateTest, PaintsTheBarFromTheRowsNumbersAlone) {
    // A plain item model is enough here: the delegate is given the role to read and must not need
    // anything else from the queue's own model.
    QStandardItemModel cells(2, 1);
    const int role = QueueTableModel::kRowProgressRole;
    // One byte of two is half, so in a cell 200 pixels wide the filled part should end near x =
    // 100.
    cells.setData(cells.index(0, 0), QVariant::fromValue(RowProgress{RowStatus::Running, 1, 2}),
                  role);
    cells.setData(cells.index(1, 0), QVariant::fromValue(RowProgress{RowStatus::Done, 2, 2}), role);
    ProgressDelegate delegate(role, nullptr, nullptr);
    const auto paintCell = [&](int row) {
        QImage image(200, 24, QImage::Format_RGB32);
        // The white ground makes an unpainted pixel recognisable, which the check of the finished
        // row relies on.
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        delegate.paint(&painter, option, cells.index(row, 0));
        return image;
    };
    const QImage running = paintCell(0);
    // The samples at x = 20 and x = 180 lie well to either side of the middle, where the bar ends,
    // so a small shift of that edge does not matter.
    EXPECT_EQ(running.pixelColor(20, 12), QColor(0x9F, 0xD4, 0x9A)) << "the filled half";
    EXPECT_EQ(running.pixelColor(180, 12), QColor(0xE8, 0xEC, 0xF0)) << "the track beyond it";
    EXPECT_EQ(paintCell(1).pixelColor(20, 12), QColor(Qt::white)) << "a finished row has no bar";
}

}  // namespace
