#pragma once

#include <memory>

#include "views/catalog_dlg.h"
#include "views/download_view.h"

// The album page as the main window shows it: the bar-name row, the page row and the album list
// in that order, the bar history in the bar-name list, the catalogue button and the one-key popup
// under its button.
class CSearchView final : public CDownloadView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSearchView)

public:
    explicit CSearchView(QWidget* parent = nullptr,
                         CatalogSource catalogSource = CatalogSource::Site());
    ~CSearchView() override;

    CCatalogDlg& CatalogDialog() { return *catalogDialog_; }

protected:
    void ShowOneKeyPopup() override;

private:
    void BuildLayout();
    void SetTabOrder();
    void FillBarHistory();
    void ChooseFromCatalogue();

    std::unique_ptr<CCatalogDlg> catalogDialog_;
};
