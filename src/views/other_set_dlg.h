#pragma once

#include "skin/gray_dialog_ex.h"
#include "store/store_options.h"
#include "views/site_address_fields.h"

class QCheckBox;
class QLineEdit;

// "其他设置": restoring the queue at start, skipping pictures fetched before, an album.json
// beside every album's pictures, retries of failed transfers, the limits on requests and
// bandwidth and how the site is reached; then how the queue page clears, starts and follows its
// rows. It holds, shows and checks values; the caller stores them.
class COtherSetDlg final : public CGrayDialogEx {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(COtherSetDlg)

public:
    explicit COtherSetDlg(QWidget* parent = nullptr);

    void SetValues(const StoreOptions& values);
    const StoreOptions& GetValues() const { return values_; }

    // OK: retries 0 to 5, requests and kilobytes a second from 0 up to their limits, else the
    // range prompt and the dialog stays; so too for an address or certificate file refused.
    void accept() override;

private:
    void BuildLayout();
    void ShowValues();

    StoreOptions values_;
    QCheckBox* restoreCheck_;
    QCheckBox* skipCheck_;
    QLineEdit* retriesEdit_;
    QLineEdit* requestsEdit_;
    QLineEdit* kilobytesEdit_;
    // the queue page
    QCheckBox* confirmClearCheck_;
    QCheckBox* resumeCheck_;
    QCheckBox* followCheck_;
    // how the site is reached
    SiteAddressFields siteFields_;
    QCheckBox* writeInfoCheck_;
};
