#pragma once

#include <optional>

#include "net/network_options.h"

class CGrayDialogEx;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QWidget;

// The rows of "网络设置" that say how the site is reached: the forum's and the image host's
// addresses, a proxy, an extra trusted certificate file and "复用连接". An empty address stands
// for the build's; the reuse box, partly checked, leaves reuse to each address's scheme.
class SiteAddressFields {
public:
    explicit SiteAddressFields(QWidget* parent);
    SiteAddressFields(const SiteAddressFields&) = delete;
    SiteAddressFields& operator=(const SiteAddressFields&) = delete;

    // Puts its rows into grid from row on; answers the row after them.
    int AddRows(QGridLayout& grid, int row);
    // Tab goes from before through these rows to after.
    void ChainTabs(QWidget* before, QWidget* after);

    void Show(const NetworkOptions& options);
    // What was typed, each address in its kept form; nothing when an entry is refused, once the
    // dialog has told why and given that field the focus.
    std::optional<NetworkOptions> Read(CGrayDialogEx& dialog) const;

private:
    QLineEdit* forumEdit_;
    QLineEdit* imageEdit_;
    QLineEdit* proxyEdit_;
    QLineEdit* caCertEdit_;
    QCheckBox* reuseCheck_;
};
