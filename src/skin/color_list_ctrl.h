#pragma once

#include <cstdint>
#include <optional>

#include <QWidget>

class QAbstractItemView;
class QListView;
class QPixmap;
class QStackedLayout;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

// The skinned list: rows of cells shown either as large icons (picture with the first cell's text
// under it) or as a report with columns, over one model and one selection. A row's colours (text,
// background) are kept with its first cell, in its foreground and background roles, and every
// cell of the row is drawn in them; they go with the row when rows are inserted or deleted.
class CColorListCtrl : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CColorListCtrl)

public:
    enum class View { LargeIcon, Report };
    struct RowColors {
        std::uint32_t text = 0x000000;
        std::uint32_t background = 0xFFFFFF;
        friend bool operator==(const RowColors&, const RowColors&) = default;
    };

    explicit CColorListCtrl(QWidget* parent = nullptr);
    ~CColorListCtrl() override;

    int InsertColumn(int index, const QString& heading, int width);
    void SetView(View view);
    View GetView() const { return view_; }
    void SetCheckBoxes(bool on);
    void SetGridLines(bool on);
    // Size of the pictures in the large-icon view.
    void SetIconSize(const QSize& size);

    int GetItemCount() const;
    // Inserts a row whose first cell holds the text; answers its index.
    int InsertItem(int row, const QString& text);
    bool DeleteItem(int row);
    void DeleteAllItems();
    void SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    void SetItemImage(int row, const QPixmap& image);
    void SetCheck(int row, bool checked);
    bool GetCheck(int row) const;
    void SetItemData(int row, qint64 value);
    qint64 GetItemData(int row) const;
    void EnsureVisible(int row);
    void RedrawItems(int first, int last);

    void SetRowColors(int row, const RowColors& colours);
    std::optional<RowColors> GetRowColors(int row) const;
    void ClearRowColors();

    // Names both views for assistive technology, as the label beside the list reads.
    void SetAccessibleName(const QString& name);

    QStandardItemModel* model() const { return model_; }
    QListView* iconView() const { return iconView_; }
    QTreeView* reportView() const { return reportView_; }
    QAbstractItemView* currentView() const;

signals:
    void checkChanged(int row, bool checked);
    void itemClicked(int row);
    void itemDoubleClicked(int row);

protected:
    // The custom-draw step: runs for a row when it is inserted and whenever its cells change (a
    // tick, a text, a picture), so a subclass can set the row's colours from its state. Painting
    // only reads them.
    virtual void OnNMCustomdraw(int row);

private:
    QStandardItem* Cell(int row, int column) const;
    QStandardItem* EnsureCell(int row, int column);
    void ConnectView(QAbstractItemView* view);
    void OnCellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                        const QList<int>& roles);
    void EmitColoursChanged(int first, int last);

    QStandardItemModel* model_;
    QListView* iconView_;
    QTreeView* reportView_;
    QStackedLayout* stack_;
    View view_ = View::LargeIcon;
    bool checkBoxes_ = false;
};
