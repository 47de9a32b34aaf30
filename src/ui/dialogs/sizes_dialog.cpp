#include "ui/dialogs/sizes_dialog.h"

#include "engine/run/core.h"
#include "ui/window/main_window.h"
#include "ui/common/message_boxes.h"
#include "ui/editor/size_checks.h"
#include "ui/editor/size_editor.h"
#include "ui/common/twips.h"
#include "ui/common/ui_texts.h"

#include "profiles/profile_loading.h"
#include "ui/common/size_summary.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace scalora {

namespace {

constexpr double form_width = 4800;
constexpr double form_height = 4005;
constexpr double margin = 120;
constexpr double button_width = 975;
constexpr double button_height = 375;
constexpr double button_gap = 180;
constexpr double buttons_top = 3060;

// What an entry of the list holds besides its name.
constexpr int slot_role = Qt::UserRole;         // the slot index, 0 to 9
constexpr int summary_role = Qt::UserRole + 1;  // the one-line summary

// Draws an entry as its name with the size's summary in a smaller line
// below; both are shortened in the middle when the list is narrow.
class SizeEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(QFontMetrics(option.font).height() + QFontMetrics(small_font(option.font)).height() + 6);
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString name = item.text;
        item.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        const bool selected = option.state & QStyle::State_Selected;
        const QRect area = option.rect.adjusted(4, 2, -4, -2);
        const QFontMetrics name_metrics(option.font);
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(area.left(), area.top() + name_metrics.ascent(),
                          name_metrics.elidedText(name, Qt::ElideMiddle, area.width()));
        const QFont small = small_font(option.font);
        const QFontMetrics small_metrics(small);
        painter->setFont(small);
        if (!selected) painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(area.left(), area.top() + name_metrics.height() + small_metrics.ascent(),
                          small_metrics.elidedText(index.data(summary_role).toString(), Qt::ElideMiddle, area.width()));
        painter->restore();
    }

private:
    static QFont small_font(QFont font) {
        font.setPointSizeF(font.pointSizeF() * 0.85);
        return font;
    }
};

}  // namespace

SizesDialog::SizesDialog(MainWindow& window) : QDialog(&window), window_(window) {
    setObjectName("frmSizes");
    setWindowTitle("Custom Sizes");
    setModal(true);
    // Designed at its classic size; it may be made larger, and the list grows.
    set_form_size(*this, form_width, form_height);
    setMinimumSize(size());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizeGripEnabled(true);

    lstSizes = new QListWidget(this);
    lstSizes->setObjectName("lstSizes");
    lstSizes->setSelectionMode(QAbstractItemView::SingleSelection);
    lstSizes->setItemDelegate(new SizeEntryDelegate(lstSizes));
    lstSizes->setTextElideMode(Qt::ElideMiddle);
    set_twips_geometry(*lstSizes, margin, margin, form_width - form_frame_width - 2 * margin, buttons_top - 2 * margin);

    const auto make_button = [this](const char* object_name, const char* caption, int place) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(QString::fromUtf8(object_name));
        button->setAutoDefault(false);
        set_twips_geometry(*button, margin + place * (button_width + button_gap), buttons_top, button_width,
                           button_height);
        return button;
    };
    cmdAdd = make_button("cmdAdd", "&Add", 0);
    cmdEdit = make_button("cmdEdit", "&Edit", 1);
    cmdDelete = make_button("cmdDelete", "&Delete", 2);
    cmdDone = make_button("cmdDone", "D&one", 3);

    // A click on an entry, or moving the selection with the keys.
    connect(lstSizes, &QListWidget::itemSelectionChanged, this, [this] {
        if (!lstSizes->selectedItems().isEmpty()) {
            cmdEdit->setEnabled(true);
            cmdDelete->setEnabled(true);
        }
    });
    connect(lstSizes, &QListWidget::itemDoubleClicked, this, [this] { edit(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { add(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { edit(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { remove(); });
    connect(cmdDone, &QPushButton::clicked, this, &SizesDialog::reject);

    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    for_edit = false;
    // A list with the focus marks an entry as if chosen; nothing is chosen yet.
    cmdDone->setFocus();
}

void SizesDialog::ShowSizeList() {
    const Settings& settings = window_.core().settings;
    lstSizes->blockSignals(true);
    lstSizes->clear();
    NumSizes = 0;
    for (int slot = 1; slot <= size_slot_count; ++slot) {
        const std::string section = slot_section(slot);
        const std::string name = settings.GetProfileString(section, "Name");
        if (name.empty()) continue;
        SizeProfile profile;
        load_profile(settings, section, profile);
        auto* entry = new QListWidgetItem(QString::fromStdString(name), lstSizes);
        // The entry knows its slot: two sizes may share a name, and a name
        // may not read back as it was stored.
        entry->setData(slot_role, slot - 1);
        const QString summary = QString::fromStdString(size_summary_line(profile));
        entry->setData(summary_role, summary);
        const QString description = QString::fromStdString(profile.Description);
        entry->setToolTip(entry->text() + (description.isEmpty() ? QString() : "\n" + description) + "\n" + summary);
        ++NumSizes;
    }
    lstSizes->setCurrentRow(-1);
    lstSizes->clearSelection();
    lstSizes->blockSignals(false);
    // After a refill nothing is selected, so Edit and Delete have nothing to work on.
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    const bool full = NumSizes == size_slot_count;
    cmdAdd->setEnabled(!full);
    cmdAdd->setToolTip(full ? texts::all_slots_in_use : QString());
}

void SizesDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The list takes the room; the buttons keep their row under it.
    const int gap = twips_to_pixels(margin);
    const int row_height = twips_to_pixels(button_height);
    const int row_top = height() - gap - row_height;
    lstSizes->setGeometry(gap, gap, width() - 2 * gap, row_top - 2 * gap);
    int left = gap;
    for (QPushButton* button : {cmdAdd, cmdEdit, cmdDelete, cmdDone}) {
        button->move(left, row_top);
        left += button->width() + twips_to_pixels(button_gap);
    }
}

void SizesDialog::reject() {
    // Done, Escape and the title bar unload the dialog; the next Custom
    // sizes command makes a new one.
    QDialog::reject();
    deleteLater();
}

void SizesDialog::run() {
    do {
        show_again_ = false;
        exec();
    } while (show_again_);
}

std::string SizesDialog::SelectedSizeNumber() const {
    const QList<QListWidgetItem*> selected = lstSizes->selectedItems();
    // Without a selection nothing is chosen, not the first free slot.
    if (selected.isEmpty()) return "";
    return slot_section(selected.front()->data(slot_role).toInt() + 1);
}

void SizesDialog::add() {
    hide();
    OldSizeNumber.clear();
    window_.state().for_resize = false;
    for_edit = false;
    // The one-off size's settings are where a new size starts from.
    window_.get_size("Resize", true);
    open_editor();
}

void SizesDialog::edit() {
    const std::string section = SelectedSizeNumber();
    if (!section.empty()) {
        window_.get_size(section, true);
        OldSizeNumber = section;
        for_edit = true;
        window_.state().for_resize = false;
        open_editor();  // the editor hides this dialog while it is open
    }
    for_edit = false;
    window_.set_menu();
}

void SizesDialog::remove() {
    const std::string section = SelectedSizeNumber();
    if (!section.empty()) {
        const std::string name = window_.core().settings.GetProfileString(section, "Name");
        // Enter keeps the size: deleting takes a deliberate choice.
        if (ask_yes_no(this, "Are you sure you want to delete the '" + name + "' size command?", BoxAnswer::no) !=
            BoxAnswer::yes) {
            return;
        }
        // The slot keeps its keys, emptied; no other slot moves.
        const Settings& settings = window_.core().settings;
        for (const std::string_view key : profile_keys) {
            if (!settings.WriteProfileString(section, key, "")) {
                show_plain_box(this, texts::settings_not_saved(settings.file().string()));
                break;
            }
        }
    }
    ShowSizeList();
    window_.set_menu();
}

void SizesDialog::open_editor() {
    SizeEditor editor(window_, this);
    editor.exec();
}

}  // namespace scalora
