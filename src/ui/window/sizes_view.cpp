/*
 * Shows the stored sizes as a two-column grid of buttons and reports a pick as a zero-based slot
 * index, the numbering the window's menu entries also use. A refresh throws the old buttons away
 * and builds new ones from the settings; the layout step then places them, and runs again whenever
 * the view changes size. Each text label keeps its full wording in its tooltip, so that its
 * visible text can be cut afresh for every new width.
 */
#include "ui/window/sizes_view.h"

#include "profiles/profile_loading.h"
#include "ui/common/fonts.h"
#include "ui/common/size_summary.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace scalora {

namespace {

constexpr int margin = 12;
constexpr int gap = 8;
constexpr int columns = 2;

const char* const button_style =
    "QPushButton { background: #505050; color: white; border: 1px solid #707070; border-radius: 4px; "
    "text-align: left; }"
    "QPushButton:hover { background: #5c5c5c; border-color: #a0a0a0; }"
    "QPushButton:focus { border: 2px solid #ffc080; }"
    "QPushButton:pressed { background: #606060; }";

// A line of a size button: drawn by the button, clicks go through to it.
QLabel* add_line(QPushButton* button, QVBoxLayout* layout, const QString& text, const QFont& font,
                 const QString& colour) {
    auto* line = new QLabel(button);
    line->setTextFormat(Qt::PlainText);
    line->setFont(font);
    line->setStyleSheet("QLabel { color: " + colour + "; background: transparent; }");
    // The labels cover much of the button, so without this they would take the hover and the
    // tooltip from it as well as the click.
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->setMinimumWidth(1);  // long texts are shortened, never widen the button
    line->setText(text);
    line->setToolTip(text);
    layout->addWidget(line);
    return line;
}

// Shortens a line in the middle to the width it has; the whole text stays
// in the button's tooltip.
void fit_line(QLabel* line) {
    // Starts from the tooltip because the visible text may already be cut; a wider button thus
    // gets its letters back.
    const QString whole = line->toolTip();
    line->setText(QFontMetrics(line->font()).elidedText(whole, Qt::ElideMiddle, line->width()));
}

}  // namespace

SizesView::SizesView(QWidget* parent) : QWidget(parent) {
    setObjectName("frmSizesView");
    lblChoose = new QLabel("Choose a size:", this);
    lblChoose->setObjectName("lblChoose");
    lblChoose->setStyleSheet("QLabel { color: #ffc080; }");
    lblChoose->setFont(sans_font(11));
    lblDropHint = new QLabel("Drop pictures or a folder on a size to resize them with it.", this);
    lblDropHint->setObjectName("lblDropHint");
    lblDropHint->setAlignment(Qt::AlignCenter);
    lblDropHint->setWordWrap(true);
    QFont hint_font = sans_font(9.5);
    hint_font.setItalic(true);
    lblDropHint->setFont(hint_font);
    lblDropHint->setStyleSheet("QLabel { color: #c8c8c8; border: 1px dashed #909090; }");
}

void SizesView::refresh(const Settings& settings) {
    for (QPushButton* button : buttons_) delete button;
    buttons_.clear();
    QFont name_font = sans_font(10);
    name_font.setBold(true);
    const QFont text_font = sans_font(9);
    for (int slot = 1; slot <= size_slot_count; ++slot) {
        const std::string section = slot_section(slot);
        // A slot without a name gets no button, so a button's place in the grid is not its slot:
        // with only slots 1 and 4 named, the two buttons carry 0 and 3.
        if (settings.GetProfileString(section, "Name").empty()) continue;
        SizeProfile profile;
        load_profile(settings, section, profile);

        auto* button = new QPushButton(this);
        button->setObjectName("cmdSize");
        button->setProperty("slot", slot - 1);
        button->setStyleSheet(button_style);
        button->setCursor(Qt::PointingHandCursor);
        const QString name = QString::fromStdString(profile.Name);
        const QString description = QString::fromStdString(profile.Description);
        const QString summary = QString::fromStdString(size_summary_line(profile));
        button->setAccessibleName(name);
        button->setToolTip(description.isEmpty() ? name + "\n" + summary : name + "\n" + description + "\n" + summary);
        auto* layout = new QVBoxLayout(button);
        layout->setContentsMargins(10, 4, 10, 4);
        layout->setSpacing(0);
        add_line(button, layout, name, name_font, "white")->setObjectName("lblSizeName");
        add_line(button, layout, description, text_font, "#d8d8d8")->setObjectName("lblSizeDescription");
        add_line(button, layout, summary, text_font, "#ffc080")->setObjectName("lblSizeSummary");
        connect(button, &QPushButton::clicked, this, [this, slot] { emit size_chosen(slot - 1); });
        // A child made after its parent is already on screen stays hidden until it is shown
        // explicitly.
        button->show();
        buttons_.push_back(button);
    }
    // New buttons do not resize the view, so no resize event would place them.
    lay_out();
}

// The point is in this view's own coordinates, as the buttons' geometry is. The heading, the hint
// and the gaps between buttons give -1.
int SizesView::slot_at(const QPoint& pos) const {
    for (QPushButton* button : buttons_) {
        if (button->geometry().contains(pos)) return button->property("slot").toInt();
    }
    return -1;
}

void SizesView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    lay_out();
}

// The row count rounds up, so five buttons take (5 + 1) / 2 = 3 rows. It is at least 1, which
// keeps the height division valid when there are no buttons.
void SizesView::lay_out() {
    const int heading = QFontMetrics(lblChoose->font()).height() + 4;
    lblChoose->setGeometry(margin, margin / 2, width() - 2 * margin, heading);
    const int hint_height = QFontMetrics(lblDropHint->font()).height() * 2 + 6;
    lblDropHint->setGeometry(margin, height() - hint_height - margin / 2, width() - 2 * margin, hint_height);

    // Two columns of buttons between the heading and the hint, as tall as
    // three lines need and no taller than the room allows.
    const int rows = std::max(1, (static_cast<int>(buttons_.size()) + columns - 1) / columns);
    const int top = margin / 2 + heading + 4;
    const int room = lblDropHint->y() - gap - top;
    const int wanted = 3 * QFontMetrics(sans_font(10)).height() + 12;
    // With room 200 and three rows, two gaps of 8 leave 184, so at most 61 pixels each; the floor
    // of 24 wins when the room gives less.
    const int button_height = std::max(24, std::min(wanted, (room - (rows - 1) * gap) / rows));
    // A view 400 wide gives (400 - 24 - 8) / 2 = 184, with columns starting at 12 and 204.
    const int button_width = (width() - 2 * margin - (columns - 1) * gap) / columns;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns;
        QPushButton* button = buttons_[i];
        button->setGeometry(margin + column * (button_width + gap), top + row * (button_height + gap), button_width,
                            button_height);
        // Gives the labels their new widths at once; otherwise the layout could wait for the event
        // loop and the texts would be cut to the old width.
        button->layout()->activate();
        for (QLabel* line : button->findChildren<QLabel*>()) fit_line(line);
    }
}

}  // namespace scalora
