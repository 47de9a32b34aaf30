#include "ui/dialogs/failures_dialog.h"

#include "ui/common/ui_texts.h"
#include "ui/product_info.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace scalora {

namespace {

// A message may run over several lines; in the list it is one, its line
// breaks made blanks and its own blanks kept.
QString one_line(const std::string& text) {
    QString line = QString::fromStdString(text);
    line.replace(QRegularExpression("[\\r\\n]+"), " ");
    return line.trimmed();
}

// The reason without the image's path, which its own column shows: a
// message that starts with the path goes on after it, and one that names it
// inside names the file alone.
QString reason_beside(const std::string& image, const std::string& reason) {
    const QString path = QString::fromStdString(image);
    QString text = one_line(reason);
    if (path.isEmpty()) return text;
    if (text.startsWith(path)) {
        text = text.mid(path.size());
        text.remove(QRegularExpression("^[\\s-]+"));
        return text;
    }
    const QString name = QString::fromStdString(std::filesystem::path(image).filename().string());
    return text.replace(path, name);
}

}  // namespace

std::string failures_text(const std::vector<ImageFailure>& failures) {
    std::string text;
    for (const ImageFailure& failure : failures) {
        text += failure.image + '\t' + one_line(failure.reason).toStdString() + '\n';
    }
    return text;
}

FailuresDialog::FailuresDialog(const std::vector<ImageFailure>& failures, QWidget* parent)
    : QDialog(parent), failures_(failures) {
    setObjectName("frmFailures");
    setWindowTitle(QString::fromUtf8(product::name));
    setModal(true);

    const auto skipped =
        std::count_if(failures.begin(), failures.end(), [](const ImageFailure& failure) { return failure.skipped; });
    const auto without_metadata = std::count_if(failures.begin(), failures.end(),
                                                [](const ImageFailure& failure) { return failure.without_metadata; });
    const auto failed = static_cast<std::ptrdiff_t>(failures.size()) - skipped - without_metadata;
    auto* heading =
        new QLabel(QString::fromStdString(texts::failures_heading(static_cast<int>(failed), static_cast<int>(skipped),
                                                                  static_cast<int>(without_metadata))),
                   this);
    heading->setObjectName("lblFailures");

    lstFailures = new QTreeWidget(this);
    lstFailures->setObjectName("lstFailures");
    lstFailures->setColumnCount(2);
    lstFailures->setHeaderLabels({"Image", "Reason"});
    lstFailures->setRootIsDecorated(false);
    lstFailures->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFailures->setTextElideMode(Qt::ElideMiddle);
    lstFailures->setUniformRowHeights(true);
    // The file's name in one column (its whole path as its tool tip) and the
    // reason whole in the other; a long reason makes the list scroll across.
    for (const ImageFailure& failure : failures) {
        const QString name = QString::fromStdString(std::filesystem::path(failure.image).filename().string());
        auto* row = new QTreeWidgetItem(lstFailures, {name, reason_beside(failure.image, failure.reason)});
        row->setToolTip(0, QString::fromStdString(failure.image));
        row->setToolTip(1, one_line(failure.reason));
    }
    lstFailures->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    lstFailures->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lstFailures->header()->setStretchLastSection(false);
    lstFailures->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstFailures->resizeColumnToContents(0);
    lstFailures->setColumnWidth(0, std::min(lstFailures->columnWidth(0), 300));

    auto* buttons = new QDialogButtonBox(this);
    auto* copy_button = buttons->addButton("&Copy list", QDialogButtonBox::ActionRole);
    copy_button->setObjectName("cmdCopy");
    auto* close_button = buttons->addButton("&Close", QDialogButtonBox::AcceptRole);
    close_button->setObjectName("cmdClose");
    close_button->setDefault(true);
    connect(copy_button, &QPushButton::clicked, this, [this] { copy(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Ctrl+C copies the whole list, whatever rows are selected.
    connect(new QShortcut(QKeySequence::Copy, this), &QShortcut::activated, this, [this] { copy(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(lstFailures, 1);
    layout->addWidget(buttons);
    resize(720, 360);
}

void FailuresDialog::copy() const {
    QApplication::clipboard()->setText(QString::fromStdString(failures_text(failures_)));
}

}  // namespace scalora
